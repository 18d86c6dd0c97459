#!/usr/bin/env python3
"""Writes the battle's skeleton files under assets/Skeletons/ (one per unit kind and effect).

Every unit is drawn from vector shapes on a small bone rig, side view, facing +x, feet at y = 0,
in world units (a soldier stands about 1.4 high). Each file carries the clips the battle plays
for that kind, a "hit" event where a blow lands, and the skins the battle names (side, empire and
upgrade tier). Run from the repository root:  python3 tools/make_skeletons.py
"""

import json
import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Skeletons")
INK = "ink"
OW = 0.022  # outline width

# ---------------------------------------------------------------- shapes


def box(x, y, w, h, color, r=0.0, outline=INK, ow=OW):
    s = {"box": [round(x, 4), round(y, 4), round(w, 4), round(h, 4)], "color": color}
    if r:
        s["radius"] = round(r, 4)
    if outline:
        s["outline"], s["outlineWidth"] = outline, ow
    return s


def poly(points, color, outline=INK, ow=OW):
    s = {"polygon": [[round(x, 4), round(y, 4)] for x, y in points], "color": color}
    if outline:
        s["outline"], s["outlineWidth"] = outline, ow
    return s


def circle(cx, cy, r, color, outline=INK, ow=OW):
    s = {"circle": [round(cx, 4), round(cy, 4)], "radius": round(r, 4), "color": color}
    if outline:
        s["outline"], s["outlineWidth"] = outline, ow
    return s


def line(points, width, color, outline=None, ow=OW):
    s = {"line": [[round(x, 4), round(y, 4)] for x, y in points], "width": round(width, 4), "color": color}
    if outline:
        s["outline"], s["outlineWidth"] = outline, ow
    return s


def arc(cx, cy, r, a0, a1, n=10):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def limb(length, w0, w1, color, dx=0.0):
    """A tapering limb hanging down from its bone's origin."""
    return poly([(-w0 / 2, 0.02), (w0 / 2, 0.02), (dx + w1 / 2, -length), (dx - w1 / 2, -length)], color)


# ---------------------------------------------------------------- skeleton builder


class Rig:
    def __init__(self, name):
        self.name = name
        self.palette = {}
        self.bones = []
        self.slots = []
        self.skins = {}
        self.anims = {}
        self.fore_rest = 0.0

    def bone(self, name, parent=None, x=0.0, y=0.0, rot=0.0, sx=1.0, sy=1.0):
        b = {"name": name}
        if parent:
            b["parent"] = parent
        if x:
            b["x"] = round(x, 4)
        if y:
            b["y"] = round(y, 4)
        if rot:
            b["rotation"] = rot
        if sx != 1:
            b["scaleX"] = sx
        if sy != 1:
            b["scaleY"] = sy
        self.bones.append(b)

    def has_bone(self, name):
        return any(b["name"] == name for b in self.bones)

    def slot(self, name, bone, attachments, shown=True):
        """attachments: {name: [shapes]}; the first one is shown in the setup pose when `shown`."""
        s = {"name": name, "bone": bone, "attachments": attachments}
        if shown is True:
            s["attachment"] = next(iter(attachments))
        elif isinstance(shown, str):
            s["attachment"] = shown
        self.slots.append(s)

    def has_slot(self, name):
        return any(s["name"] == name for s in self.slots)

    def write(self):
        doc = {"name": self.name, "palette": self.palette, "bones": self.bones, "slots": self.slots,
               "skins": self.skins, "animations": self.anims}
        path = os.path.join(OUT, self.name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, separators=(",", ":"))
            f.write("\n")
        return path


class Clip:
    def __init__(self, duration, loop=False):
        self.duration = duration
        self.loop = loop
        self.bones = {}
        self.slots = {}
        self.events = []

    def rot(self, bone, keys, curve="easeInOut"):
        self.bones.setdefault(bone, {})["rotate"] = [
            {"time": round(t, 4), "value": round(v, 3), "curve": c}
            for t, v, c in ((k + (curve,)) if len(k) == 2 else k for k in keys)]
        return self

    def move(self, bone, keys, curve="easeInOut"):
        self.bones.setdefault(bone, {})["translate"] = [
            {"time": round(t, 4), "x": round(x, 4), "y": round(y, 4), "curve": c}
            for t, x, y, c in ((k + (curve,)) if len(k) == 3 else k for k in keys)]
        return self

    def scale(self, bone, keys, curve="easeInOut"):
        self.bones.setdefault(bone, {})["scale"] = [
            {"time": round(t, 4), "x": round(x, 4), "y": round(y, 4), "curve": c}
            for t, x, y, c in ((k + (curve,)) if len(k) == 3 else k for k in keys)]
        return self

    def show(self, slot, keys):
        self.slots[slot] = [{"time": round(t, 4), "attachment": a} for t, a in keys]
        return self

    def hit(self, *times):
        for t in times:
            self.events.append({"time": round(t, 4), "name": "hit"})
        return self

    def json(self):
        d = {"duration": self.duration}
        if self.loop:
            d["loop"] = True
        if self.bones:
            d["bones"] = self.bones
        if self.slots:
            d["slots"] = self.slots
        if self.events:
            d["events"] = sorted(self.events, key=lambda e: e["time"])
        return d


def keep(rig, clip, name):
    """Adds the clip, dropping timelines of bones or slots this rig lacks."""
    clip.bones = {b: t for b, t in clip.bones.items() if rig.has_bone(b)}
    clip.slots = {s: t for s, t in clip.slots.items() if rig.has_slot(s)}
    if rig.fore_rest and "rotate" in clip.bones.get("foreF", {}):
        # Keys add to the setup angle: take the resting bend off so the clip poses as written.
        for k in clip.bones["foreF"]["rotate"]:
            k["value"] = round(k["value"] - rig.fore_rest, 3)
    rig.anims[name] = clip.json()


def cycle(values, duration, loop_back=True):
    """Keys spread evenly over the duration, back to the first value at the end."""
    vals = list(values) + ([values[0]] if loop_back else [])
    n = len(vals) - 1
    return [(duration * i / n, v) for i, v in enumerate(vals)]


def cycle2(values, duration):
    vals = list(values) + [values[0]]
    n = len(vals) - 1
    return [(duration * i / n, x, y) for i, (x, y) in enumerate(vals)]


# ---------------------------------------------------------------- skins

TIERS = ["#7D858C", "#B87333", "#D5D9DE", "#F0C040"]  # iron, bronze, silver, gold

THEMES = {
    "Level": ("#3470D0", "#1F4C94", "#F2C94C"),
    "Enemy": ("#C9382F", "#8C221C", "#2B2B2B"),
    "lama": ("#B02A2A", "#6E1414", "#E8B84A"),
    "Enemy_lama": ("#5B3A7A", "#37204D", "#C9A13B"),
    "viking": ("#3F8F8A", "#275C58", "#D9E6EC"),
    "Enemy_viking": ("#6E5B3A", "#463823", "#B8B8B8"),
    "ice": ("#5FA8C8", "#2E6E8A", "#EAF6FB"),
    "japan": ("#2B2B35", "#B3202A", "#E0C060"),
    "Enemy_japan": ("#EEE8D8", "#3B3B8F", "#C0392B"),
    "egypt": ("#E8D9A8", "#2A8FA0", "#D4A017"),
    "Enemy_egypt": ("#C9A86A", "#7A2A2A", "#3A3A3A"),
    "mongolia": ("#4F7A3A", "#7A5230", "#D0A040"),
    "Enemy_mongolia": ("#8A6A3A", "#4A2F1A", "#B03030"),
}


def side_skins(rig, extra=()):
    """Skins "<prefix><tier>" for every side and empire prefix, with the tier's metal and crest."""
    crest = rig.has_slot("crest")
    for prefix, (primary, secondary, accent) in list(THEMES.items()) + list(extra):
        for tier in range(4):
            skin = {"colors": {"primary": primary, "secondary": secondary, "accent": accent,
                               "trim": TIERS[tier]}}
            if crest and tier < 2:
                skin["attachments"] = {"crest": None}
            rig.skins[f"{prefix}{tier}"] = skin


def named_skin(rig, name, primary, secondary, accent, trim=TIERS[1], hide=()):
    skin = {"colors": {"primary": primary, "secondary": secondary, "accent": accent, "trim": trim}}
    if hide:
        skin["attachments"] = {s: None for s in hide if rig.has_slot(s)}
    rig.skins[name] = skin


def base_palette(rig, **over):
    rig.palette.update({
        "ink": "#1E1E24", "primary": "#3470D0", "secondary": "#1F4C94", "accent": "#F2C94C",
        "trim": "#7D858C", "skin": "#E9B98E", "hair": "#4A3222", "metal": "#C9CED4",
        "wood": "#8B5A2B", "leather": "#6B4226", "dark": "#3A3A44", "glow": "#7FE3FF",
        "gold": "#F0C040", "white": "#F6F4EE",
    })
    rig.palette.update(over)


# ---------------------------------------------------------------- humanoid


class Body:
    """Proportions of a humanoid rig."""

    def __init__(self, scale=1.0, hip=0.70, thigh=0.34, shin=0.33, torso=0.46, chest=0.30, limb=0.11,
                 head=0.14, arm=0.27, fore=0.25, robe=False, hunch=0.0, fore_rest=0.0):
        self.scale, self.hip, self.thigh, self.shin = scale, hip, thigh, shin
        # The weapon arm's elbow bend at rest (degrees forward), so a long weapon held low points
        # forward instead of into the ground; clips that key the forearm keep their own angles.
        self.fore_rest = fore_rest
        self.torso, self.chest, self.limb, self.head = torso, chest, limb, head
        self.arm, self.fore, self.robe, self.hunch = arm, fore, robe, hunch


def humanoid(rig, b, head_parts, weapon_parts, back_parts=(), shield_parts=None, root_parent=None,
             root_y=0.0, torso_parts=None, leg_color="secondary", arm_color="skin", boots="leather",
             back_hand_parts=(), weapon_rot=0.0, extra_bones=(), shield_on_torso=False):
    s = b.scale
    rig.bone("root", root_parent, 0, root_y)
    for name, parent in extra_bones:
        rig.bone(name, parent)
    rig.bone("body", "root", 0, 0, sx=s, sy=s)
    rig.bone("hip", "body", 0, b.hip)
    rig.bone("legB", "hip", -0.05, 0)
    rig.bone("shinB", "legB", 0, -b.thigh)
    rig.bone("legF", "hip", 0.05, 0)
    rig.bone("shinF", "legF", 0, -b.thigh)
    rig.bone("torso", "hip", 0, 0, rot=-b.hunch)
    rig.bone("head", "torso", 0.02 + b.hunch * 0.004, b.torso + 0.06)
    rig.bone("armB", "torso", -0.03, b.torso - 0.05)
    rig.bone("foreB", "armB", 0, -b.arm)
    rig.bone("handB", "foreB", 0, -b.fore)
    rig.bone("armF", "torso", 0.03, b.torso - 0.05)
    rig.bone("foreF", "armF", 0, -b.arm, rot=b.fore_rest)
    rig.fore_rest = b.fore_rest
    rig.bone("handF", "foreF", 0, -b.fore)
    rig.bone("weapon", "handF", 0, 0, rot=weapon_rot)
    rig.bone("back", "torso", -b.chest * 0.45, b.torso * 0.55)
    if shield_parts and shield_on_torso:
        rig.bone("shieldBone", "torso", b.chest * 0.45, b.torso * 0.62)

    L = b.limb
    thigh = lambda: [limb(b.thigh, L * 1.15, L, leg_color)]
    shin = lambda: [limb(b.shin - 0.05, L, L * 0.85, leg_color),
                    box(-L * 0.55, -b.shin - 0.01, L * 1.9, 0.07, boots, r=0.025)]
    arm = lambda: [limb(b.arm, L * 0.95, L * 0.8, arm_color)]
    fore = lambda: [limb(b.fore, L * 0.8, L * 0.7, "skin"), circle(0, -b.fore, L * 0.48, "skin")]

    for p in back_parts:
        rig.slot(*p)
    rig.slot("armB", "armB", {"armB": arm()})
    rig.slot("foreB", "foreB", {"foreB": fore()})
    if back_hand_parts:
        rig.slot("gripB", "handB", {"gripB": list(back_hand_parts)})
    if shield_parts and not shield_on_torso:
        rig.slot("shield", "foreB", {"shield": shield_parts})
    rig.slot("legB", "legB", {"legB": thigh()})
    rig.slot("shinB", "shinB", {"shinB": shin()})
    w = b.chest
    tp = torso_parts or [
        poly([(-w / 2, -0.02), (w / 2, -0.02), (w / 2 + 0.02, b.torso * 0.75), (w * 0.3, b.torso + 0.02),
              (-w * 0.35, b.torso + 0.02), (-w / 2 - 0.02, b.torso * 0.75)], "primary"),
        box(-w / 2 - 0.01, -0.04, w + 0.02, 0.07, "leather", r=0.02),
        box(-0.03, -0.045, 0.06, 0.08, "trim", r=0.01),
        poly([(-w * 0.35, b.torso * 0.55), (w * 0.45, b.torso * 0.55), (w * 0.35, b.torso - 0.02),
              (-w * 0.3, b.torso - 0.02)], "secondary"),
    ]
    if b.robe:
        rig.slot("robe", "hip", {"robe": [
            poly([(-w * 0.55, 0.02), (w * 0.55, 0.02), (w * 0.95, -b.thigh - b.shin + 0.08),
                  (-w * 0.95, -b.thigh - b.shin + 0.08)], "primary"),
            poly([(-w * 0.12, 0.0), (w * 0.12, 0.0), (w * 0.2, -b.thigh - b.shin + 0.09),
                  (-w * 0.2, -b.thigh - b.shin + 0.09)], "accent", outline=None)]})
    rig.slot("torso", "torso", {"torso": tp})
    rig.slot("legF", "legF", {"legF": thigh()}) if not b.robe else None
    rig.slot("shinF", "shinF", {"shinF": shin()})
    rig.slot("head", "head", {"head": [circle(0, 0.08, b.head, "skin"),
                                        circle(b.head * 0.55, 0.1, b.head * 0.13, "ink", outline=None)]})
    for name, parts, shown in head_parts:
        rig.slot(name, "head", {name: parts}, shown)
    if shield_parts and shield_on_torso:
        rig.slot("shield", "shieldBone", {"shield": shield_parts})
    rig.slot("armF", "armF", {"armF": arm()})
    for name, bone, parts in weapon_parts:
        rig.slot(name, bone, {name: parts} if isinstance(parts, list) else parts)
    rig.slot("foreF", "foreF", {"foreF": fore()})


def helmet(r, kind="dome"):
    if kind == "dome":
        return [poly(arc(0, 0.08, r * 1.12, -10, 190, 14) + [(-r * 1.1, 0.04), (r * 1.1, 0.04)], "trim"),
                box(-r * 1.15, 0.02, r * 2.3, 0.05, "trim", r=0.02),
                box(r * 0.35, -0.06, 0.035, 0.12, "trim")]
    if kind == "hood":
        return [poly([(r * 0.35, 0.08 + r * 1.15)] + arc(0, 0.08, r * 1.2, 75, 250, 14) + [(-r * 0.1, -0.06),
                     (-r * 0.25, 0.08), (0, 0.08 + r * 0.8)], "secondary")]
    if kind == "wizard":
        return [box(-r * 1.6, 0.05, r * 3.2, 0.05, "primary", r=0.02),
                poly([(-r * 1.0, 0.08), (r * 1.0, 0.08), (r * 0.2, r * 4.0), (-r * 0.6, r * 3.4)], "primary"),
                circle(-r * 0.55, r * 3.4, 0.03, "accent")]
    if kind == "miner":
        return [poly(arc(0, 0.09, r * 1.1, 0, 180, 12), "accent"),
                box(-r * 1.2, 0.06, r * 2.6, 0.05, "accent", r=0.02),
                circle(r * 0.9, 0.16, 0.035, "#FFF6B0")]
    raise ValueError(kind)


def crest(r):
    return [poly([(-r * 0.9, r * 1.05), (-r * 0.2, r * 2.1), (r * 0.5, r * 1.9), (r * 0.3, r * 1.15)],
                 "accent")]


def hair(r):
    return [poly(arc(0, 0.09, r * 1.05, 60, 200, 10) + [(-r * 0.6, -0.02)], "hair", outline=None)]


def sword_blade(len_=0.55):
    return [box(-0.022, -0.11, 0.044, 0.12, "leather", r=0.01),
            box(-0.07, -0.13, 0.14, 0.03, "trim", r=0.01),
            poly([(-0.025, -0.13), (0.025, -0.13), (0.02, -0.13 - len_), (0, -0.17 - len_),
                  (-0.02, -0.13 - len_)], "metal")]


def round_shield(r=0.2):
    return [circle(0.02, -0.18, r, "primary"), circle(0.02, -0.18, r * 0.72, "secondary", outline=None),
            circle(0.02, -0.18, r * 0.22, "trim")]


def tall_shield():
    return [box(-0.06, -0.5, 0.2, 0.62, "primary", r=0.05),
            box(-0.02, -0.44, 0.12, 0.5, "secondary", r=0.03, outline=None),
            circle(0.04, -0.19, 0.05, "trim")]


def spear(len_=1.45, head="metal", glow=False):
    """Along the hand's -y axis, point first (the rig turns it upright at rest)."""
    tip = -len_ * 0.62
    parts = [line([(0, len_ * 0.38), (0, tip)], 0.035, "wood", outline=INK),
             poly([(-0.045, tip), (0.045, tip), (0, tip - 0.25)], head)]
    if glow:
        parts.insert(0, line([(0, tip + 0.05), (0, tip - 0.31)], 0.12, "glow"))
    return parts


def staff(top, len_=1.25):
    parts = [line([(0, 0.35), (0, -len_ + 0.35)], 0.04, "wood", outline=INK)]
    return [{**p, "line": [[x, -y] for x, y in p["line"]]} for p in parts] + top


def bow():
    pts = arc(-0.42, 0.0, 0.42, -70, 70, 12)
    return [line(pts, 0.05, "wood", outline=INK),
            line([pts[0], pts[-1]], 0.012, "white")]


def pick():
    return [line([(0, 0.1), (0, -0.62)], 0.04, "wood", outline=INK),
            poly([(-0.03, -0.55), (0.26, -0.62), (0.34, -0.7), (0.0, -0.66), (-0.3, -0.7), (-0.24, -0.62)],
                 "metal")]


def club(size=1.0, spikes=False):
    parts = [poly([(-0.04 * size, 0.08), (0.04 * size, 0.08), (0.12 * size, -0.72 * size),
                   (0.0, -0.8 * size), (-0.12 * size, -0.72 * size)], "wood")]
    if spikes:
        for t in (0.45, 0.58, 0.7):
            parts.append(poly([(0.1 * size, -t * size), (0.2 * size, -(t + 0.03) * size),
                               (0.1 * size, -(t + 0.06) * size)], "metal"))
            parts.append(poly([(-0.1 * size, -t * size), (-0.2 * size, -(t + 0.03) * size),
                               (-0.1 * size, -(t + 0.06) * size)], "metal"))
    return parts


def hammer(size=1.0):
    return [line([(0, 0.12), (0, -0.95 * size)], 0.06 * size, "wood", outline=INK),
            box(-0.26 * size, -1.12 * size, 0.52 * size, 0.26 * size, "metal", r=0.05),
            box(-0.28 * size, -1.04 * size, 0.56 * size, 0.08 * size, "gold", r=0.02)]


def axe(double=False, size=1.0):
    parts = [line([(0, 0.1), (0, -0.85 * size)], 0.045 * size, "wood", outline=INK),
             poly([(0.02, -0.58 * size), (0.3 * size, -0.5 * size), (0.34 * size, -0.82 * size),
                   (0.02, -0.78 * size)], "metal")]
    if double:
        parts.append(poly([(-0.02, -0.58 * size), (-0.3 * size, -0.5 * size), (-0.34 * size, -0.82 * size),
                           (-0.02, -0.78 * size)], "metal"))
    return parts


def claws():
    return [poly([(-0.04, -0.02), (0.03, -0.12), (0.0, -0.03)], "white"),
            poly([(0.0, -0.02), (0.08, -0.11), (0.04, -0.02)], "white"),
            poly([(0.04, -0.0), (0.12, -0.08), (0.07, 0.0)], "white")]


def horse():
    """A spirit horse for the mongolian riders' last gallop, standing on the ground."""
    body = [(-0.55, 0.78), (0.35, 0.8), (0.55, 1.05), (0.74, 1.1), (0.82, 0.94), (0.52, 0.8), (0.45, 0.56), (-0.5, 0.58)]
    return [line([(-0.38, 0.6), (-0.5, 0.3), (-0.42, 0.02)], 0.08, "#7A4E30", outline=INK),
            line([(0.32, 0.6), (0.45, 0.3), (0.38, 0.02)], 0.08, "#7A4E30", outline=INK),
            poly(body, "#8B5E3C"),
            line([(-0.3, 0.6), (-0.25, 0.3), (-0.32, 0.02)], 0.08, "#8B5E3C", outline=INK),
            line([(0.42, 0.6), (0.3, 0.3), (0.36, 0.02)], 0.08, "#8B5E3C", outline=INK),
            poly([(-0.55, 0.78), (-0.85, 0.5), (-0.62, 0.74)], "#3A2A1A"),
            poly([(0.42, 1.0), (0.6, 1.22), (0.66, 1.04)], "#3A2A1A")]


# ---------------------------------------------------------------- empire looks
#
# Each empire's units share its colours (the setup pose; the side and tier skins recolour them),
# its headgear, shields and weapons. The basic army keeps the plain look.


def galea(r):
    """A legionary's helmet: a bowl with a transverse red crest, cheek guards and a neck guard."""
    return [poly(arc(0, 0.09, r * 1.12, -5, 185, 14) + [(-r * 1.05, 0.03), (r * 1.05, 0.03)], "trim"),
            poly([(-r * 1.1, 0.06), (-r * 1.25, -0.02), (-r * 0.95, -0.02)], "trim"),
            box(r * 0.45, -0.07, 0.05, 0.14, "trim", r=0.015),
            poly([(-r * 0.75, r * 1.15), (-r * 0.55, r * 1.75), (r * 0.55, r * 1.8), (r * 0.8, r * 1.15)], "#C0392B"),
            line([(-r * 0.5, r * 1.2), (-r * 0.45, r * 1.65)], 0.01, "#8E2218"),
            line([(r * 0.1, r * 1.2), (r * 0.1, r * 1.72)], 0.01, "#8E2218")]


def horned(r):
    """A viking helmet: a rounded bowl with a nasal bar and two horns."""
    return [poly(arc(0, 0.08, r * 1.1, -5, 185, 14) + [(-r * 1.05, 0.04), (r * 1.05, 0.04)], "trim"),
            box(r * 0.55, -0.06, 0.035, 0.13, "trim", r=0.01),
            poly([(-r * 0.7, r * 1.0), (-r * 1.25, r * 1.6), (-r * 1.5, r * 2.3), (-r * 1.0, r * 1.55), (-r * 0.45, r * 1.15)],
                 "#EDE3C8"),
            poly([(r * 0.5, r * 1.1), (r * 0.95, r * 1.7), (r * 1.05, r * 2.4), (r * 1.25, r * 1.6), (r * 0.8, r * 1.0)],
                 "#EDE3C8")]


def kabuto(r):
    """A samurai helmet: a wide lacquered bowl, a flaring neck guard and a golden crescent."""
    return [poly(arc(0, 0.1, r * 1.1, 0, 180, 14), "secondary"),
            poly([(-r * 1.2, 0.1), (-r * 1.7, -0.08), (-r * 1.4, -0.12), (-r * 0.9, 0.02), (r * 0.2, 0.06),
                  (r * 1.15, 0.1)], "secondary"),
            line([(-r * 1.55, -0.04), (-r * 0.95, 0.06)], 0.012, "accent"),
            poly([(-r * 0.1, r * 1.0), (-r * 1.1, r * 2.1), (-r * 0.35, r * 1.35), (r * 0.35, r * 1.35), (r * 1.1, r * 2.1),
                  (r * 0.1, r * 1.0)], "gold")]


def kasa(r):
    """A straw hat, wide and low."""
    return [poly([(-r * 2.1, 0.1), (0, r * 1.8), (r * 2.1, 0.1), (r * 1.6, 0.06), (-r * 1.6, 0.06)], "#C9A86A"),
            line([(-r * 1.2, 0.2), (0, r * 1.6)], 0.01, "#9A7A45"), line([(r * 1.2, 0.2), (0, r * 1.6)], 0.01, "#9A7A45")]


def nemes(r):
    """The striped headcloth of Egypt, falling behind the neck, with a gold band."""
    parts = [poly([(-r * 1.15, 0.16), (-r * 0.9, r * 1.2)] + arc(0, 0.1, r * 1.1, 150, 30, 10)[1:-1] +
                  [(r * 0.95, r * 1.05), (r * 1.05, 0.12), (r * 0.55, 0.08), (-r * 0.4, 0.02), (-r * 1.6, -0.3),
                   (-r * 1.9, -0.28)], "accent"),
             box(-r * 1.05, 0.1, r * 2.1, 0.04, "gold", r=0.01)]
    for i in range(3):
        y = r * (0.35 + 0.28 * i)
        parts.append(line([(-r * 1.0, y + 0.08), (r * 0.9, y + 0.08)], 0.012, "primary"))
    parts.append(circle(r * 0.95, 0.16, 0.03, "gold"))
    return parts


def spired(r):
    """A steppe helmet: a pointed bowl on a fur brim, a spike and a red plume."""
    return [poly(arc(0, 0.08, r * 1.0, 0, 180, 12) + [(0, r * 1.75)], "trim"),
            box(-r * 1.2, 0.03, r * 2.4, 0.07, "#7A5230", r=0.03),
            line([(0, r * 1.7), (0, r * 2.2)], 0.02, "trim"),
            poly([(0, r * 2.15), (-r * 0.7, r * 2.45), (-r * 0.5, r * 2.05)], "#C0392B"),
            poly([(-r * 1.15, 0.06), (-r * 1.3, -0.18), (-r * 0.9, -0.12), (-r * 0.85, 0.05)], "#7A5230")]


def laurel(r):
    return [poly(arc(0, 0.09, r * 1.08, 20, 200, 12), "hair", outline=None)] + [
        poly([(math.cos(math.radians(a)) * r * 1.08, 0.09 + math.sin(math.radians(a)) * r * 1.08),
              (math.cos(math.radians(a + 14)) * r * 1.3, 0.09 + math.sin(math.radians(a + 14)) * r * 1.3),
              (math.cos(math.radians(a + 22)) * r * 1.08, 0.09 + math.sin(math.radians(a + 22)) * r * 1.08)],
             "#5E9E3A") for a in range(20, 180, 26)]


def fur_hat(r):
    return [box(-r * 1.15, 0.06, r * 2.3, r * 0.9, "#7A5230", r=0.05),
            poly([(-r * 0.8, r * 0.9 + 0.05), (0, r * 1.9), (r * 0.8, r * 0.9 + 0.05)], "primary"),
            line([(0, r * 1.85), (-r * 0.6, r * 2.5)], 0.015, "#E8E8E8")]


def hood_fur(r):
    return helmet(r, "hood") + [box(-r * 1.25, 0.0, r * 2.2, 0.06, "#D9CBB0", r=0.03)]


def gladius():
    return [box(-0.022, -0.1, 0.044, 0.11, "leather", r=0.01), circle(0, -0.0, 0.03, "gold"),
            box(-0.075, -0.12, 0.15, 0.03, "gold", r=0.01),
            poly([(-0.035, -0.12), (0.035, -0.12), (0.035, -0.48), (0, -0.56), (-0.035, -0.48)], "metal")]


def katana():
    blade = [(0.0, -0.12)] + [(0.09 * (t / 0.8) ** 2, -0.12 - t) for t in (0.2, 0.4, 0.6, 0.8)]
    back = [(x - 0.035, y) for x, y in reversed(blade)]
    return [box(-0.02, -0.12, 0.04, 0.2, "#2B2B35", r=0.01), line([(0, 0.06), (0, -0.1)], 0.02, "white"),
            circle(0, -0.12, 0.05, "gold"), poly(blade + [(0.1, -0.96)] + back, "metal")]


def khopesh():
    return [box(-0.022, -0.1, 0.044, 0.12, "gold", r=0.01),
            poly([(-0.02, -0.1), (0.02, -0.1), (0.03, -0.38)] + arc(0.14, -0.42, 0.13, 180, 330, 8) +
                 [(0.17, -0.5), (0.0, -0.44), (-0.02, -0.38)], "#C9A23A")]


def saber():
    blade = [(0.0, -0.12)] + [(-0.12 * (t / 0.66) ** 2, -0.12 - t) for t in (0.22, 0.44, 0.66)]
    back = [(x + 0.04, y) for x, y in reversed(blade)]
    return [box(-0.022, -0.1, 0.044, 0.1, "leather", r=0.01), box(-0.06, -0.12, 0.12, 0.025, "gold", r=0.01),
            poly(blade + [(-0.16, -0.82)] + back, "metal")]


def scutum():
    return [box(-0.1, -0.5, 0.26, 0.62, "primary", r=0.04), box(-0.08, -0.48, 0.22, 0.58, "primary", r=0.03, outline="gold"),
            line([(0.03, -0.46), (0.03, 0.08)], 0.02, "gold"), line([(-0.07, -0.19), (0.13, -0.19)], 0.02, "gold"),
            circle(0.03, -0.19, 0.055, "trim")]


def viking_shield(r=0.24):
    return [circle(0.02, -0.18, r, "#8B5A2B"), line([(0.02 - r * 0.9, -0.18), (0.02 + r * 0.9, -0.18)], 0.05, "primary"),
            line([(0.02, -0.18 - r * 0.9), (0.02, -0.18 + r * 0.9)], 0.05, "primary"),
            circle(0.02, -0.18, r, "#00000000", outline="trim", ow=0.03), circle(0.02, -0.18, r * 0.25, "trim")]


def egypt_shield():
    return [poly([(-0.09, -0.48), (0.15, -0.48), (0.15, -0.02)] + arc(0.03, -0.02, 0.12, 0, 180, 8)[1:] +
                 [(-0.09, -0.02)], "#E8D9A8"),
            circle(0.03, -0.16, 0.05, "accent"), line([(-0.06, -0.35), (0.12, -0.35)], 0.02, "secondary")]


def wicker_shield(r=0.17):
    return [circle(0.02, -0.18, r, "#B08A4A"), circle(0.02, -0.18, r * 0.68, "#9A7238", outline=None),
            circle(0.02, -0.18, r * 0.3, "#C0392B")]


def spearhead(kind, len_=1.45):
    """A spear of the empire's pattern, along the hand's -y axis, point first."""
    tip = -len_ * 0.62
    shaft = line([(0, len_ * 0.38), (0, tip)], 0.035, "wood", outline=INK)
    if kind == "pilum":
        return [shaft, line([(0, tip + 0.02), (0, tip - 0.3)], 0.018, "metal", outline=INK),
                poly([(-0.03, tip - 0.28), (0.03, tip - 0.28), (0, tip - 0.38)], "metal")]
    if kind == "leaf":
        return [shaft, poly([(0, tip + 0.02), (0.07, tip - 0.1), (0, tip - 0.32), (-0.07, tip - 0.1)], "metal")]
    if kind == "yari":
        return [shaft, box(-0.03, tip - 0.02, 0.06, 0.05, "gold", r=0.01),
                poly([(-0.025, tip - 0.02), (0.025, tip - 0.02), (0.012, tip - 0.4), (0, tip - 0.46), (-0.012, tip - 0.4)],
                     "metal")]
    if kind == "lance":
        return [shaft, poly([(-0.04, tip), (0.04, tip), (0, tip - 0.3)], "metal"),
                poly([(0, tip + 0.02), (-0.09, tip + 0.16), (0.0, tip + 0.12), (0.09, tip + 0.18)], "#C0392B")]
    if kind == "egypt":
        return [shaft, box(-0.03, tip - 0.01, 0.06, 0.04, "gold", r=0.01),
                poly([(-0.05, tip - 0.02), (0.05, tip - 0.02), (0.015, tip - 0.2), (0, tip - 0.3), (-0.015, tip - 0.2)], "#C9A23A")]
    return spear(len_)


def recurve_bow(big=False):
    h = 0.5 if big else 0.42
    pts = [(-0.1 * math.cos(math.radians(a)) - 0.05, h * math.sin(math.radians(a))) for a in range(-90, 91, 15)]
    pts = [(x - 0.08 * (abs(y) / h) ** 3 * (1 if abs(y) > h * 0.8 else 0), y) for x, y in pts]
    return [line(pts, 0.045, "wood", outline=INK), line([pts[0], pts[-1]], 0.012, "white")]


def yumi():
    pts = arc(-0.6, 0.12, 0.62, -62, 78, 14)
    return [line(pts, 0.04, "#2B2B35", outline=INK), line([pts[0], pts[-1]], 0.012, "white"),
            box(-0.03, -0.06, 0.05, 0.12, "#C0392B", r=0.01, outline=None)]


class Look:
    """An empire's look: where its skeletons go, its colours, headgear, arms and beasts of burden."""

    def __init__(self, folder, theme=None, head="dome", crest=True, blade=None, shield="round", spear="plain",
                 bow="plain", mage_hat="wizard", healer_hat="hood", giant_head=None, giant_weapon=None,
                 minion=None, palette=None):
        self.folder, self.theme, self.head, self.has_crest = folder, theme, head, crest
        self.blade_kind, self.shield_kind, self.spear_kind, self.bow_kind = blade, shield, spear, bow
        self.mage_hat, self.healer_hat, self.giant_head, self.giant_weapon = mage_hat, healer_hat, giant_head, giant_weapon
        self.minion_kind = minion
        self.extra = palette or {}

    def name(self, kind):
        return self.folder + kind

    def palette(self):
        pal = dict(self.extra)
        if self.theme:
            primary, secondary, accent = THEMES[self.theme]
            pal.update(primary=primary, secondary=secondary, accent=accent)
        return pal

    def headgear(self, r):
        if self.head == "galea":
            return galea(r)
        if self.head == "horned":
            return horned(r)
        if self.head == "kabuto":
            return kabuto(r)
        if self.head == "nemes":
            return nemes(r)
        if self.head == "spired":
            return spired(r)
        return helmet(r, self.head)

    def soldier_head(self, b):
        parts = [("hair", hair(b.head), True), ("helmet", self.headgear(b.head), True)]
        if self.has_crest:
            parts.append(("crest", crest(b.head), True))
        return parts

    def blade(self):
        return {"gladius": gladius, "katana": katana, "khopesh": khopesh, "saber": saber,
                "axe": lambda: axe(size=0.8)}.get(self.blade_kind, sword_blade)()

    def shield(self, big=False):
        k = self.shield_kind
        if k == "none":
            return None
        if k == "scutum":
            return scutum()
        if k == "viking":
            return viking_shield(0.28 if big else 0.24)
        if k == "egypt":
            return egypt_shield()
        if k == "wicker":
            return wicker_shield(0.2 if big else 0.17)
        return tall_shield() if big else round_shield()

    def spear(self, len_, head="metal", glow=False):
        if self.spear_kind == "plain" or glow:
            return spear(len_, head, glow)
        return spearhead(self.spear_kind, len_)

    def bow(self):
        if self.bow_kind == "yumi":
            return yumi()
        if self.bow_kind == "recurve":
            return recurve_bow()
        if self.bow_kind == "composite":
            return recurve_bow(True)
        return bow()


BASIC = Look("")
LOOKS = [
    BASIC,
    Look("Rome/", "lama", head="galea", crest=False, blade="gladius", shield="scutum", spear="pilum",
         mage_hat="laurel", healer_hat="laurel", giant_head="galea", giant_weapon="gladius", minion="legion"),
    Look("Viking/", "viking", head="horned", crest=False, blade="axe", shield="viking", spear="leaf", bow="throw",
         mage_hat="hood_fur", healer_hat="hood_fur", giant_head="horned", giant_weapon="axe", minion="ice"),
    Look("Japan/", "japan", head="kabuto", crest=False, blade="katana", shield="none", spear="yari", bow="yumi",
         mage_hat="kasa", healer_hat="kasa", giant_head="oni", giant_weapon="kanabo", minion="ninja",
         palette={"skin": "#E9C29E"}),
    Look("Egypt/", "egypt", head="nemes", crest=False, blade="khopesh", shield="egypt", spear="egypt", bow="composite",
         mage_hat="nemes", healer_hat="nemes", giant_head="jackal", giant_weapon="mace", minion="mummy",
         palette={"skin": "#C98F5E"}),
    Look("Mongolia/", "mongolia", head="spired", crest=False, blade="saber", shield="wicker", spear="lance",
         bow="recurve", mage_hat="fur", healer_hat="fur", giant_head="topknot", giant_weapon="mace", minion="wolf",
         palette={"skin": "#D9A77A"}),
]


def hat(look, kind, r):
    if kind == "laurel":
        return laurel(r)
    if kind == "hood_fur":
        return hood_fur(r)
    if kind == "kasa":
        return kasa(r)
    if kind == "nemes":
        return nemes(r)
    if kind == "fur":
        return fur_hat(r)
    return helmet(r, kind)


# ---------------------------------------------------------------- clips for humanoids


def locomotion(rig, walk=0.8, run=0.5, stride=28, heavy=False):
    bob = 0.03 if not heavy else 0.05
    for name, d, st, lean in (("Walk", walk, stride, 3), ("Run", run, stride * 1.35, 12),
                              ("Move_slowly", walk * 1.6, stride * 0.6, 2)):
        c = Clip(d, True)
        c.rot("legF", cycle([st, -st], d)).rot("legB", cycle([-st, st], d))
        c.rot("shinF", cycle([0, -st * 0.9, 0, -st * 0.3], d)).rot("shinB", cycle([0, -st * 0.3, 0, -st * 0.9], d))
        c.rot("armB", cycle([st * 0.8, -st * 0.8], d)).rot("armF", cycle([-st * 0.5, st * 0.5], d))
        c.rot("torso", cycle([-lean, -lean - 2], d))
        c.move("hip", cycle2([(0, 0), (0, bob), (0, 0), (0, bob)], d))
        keep(rig, c, name)
    for name, armf in (("Defense_run1", 40), ("Defense_run2", 70)):
        c = Clip(run * 1.2, True)
        st = stride
        c.rot("legF", cycle([st, -st], run * 1.2)).rot("legB", cycle([-st, st], run * 1.2))
        c.rot("shinF", cycle([0, -st, 0, -st * 0.3], run * 1.2)).rot("shinB", cycle([0, -st * 0.3, 0, -st], run * 1.2))
        c.rot("armF", [(0, armf), (run * 1.2, armf)]).rot("armB", [(0, 60), (run * 1.2, 60)])
        c.rot("foreB", [(0, 40), (run * 1.2, 40)]).rot("torso", [(0, -8), (run * 1.2, -8)])
        c.move("hip", cycle2([(0, -0.02), (0, 0.01)], run * 1.2))
        keep(rig, c, name)
    idle(rig)


def idle(rig):
    c = Clip(1.6, True)
    c.move("hip", cycle2([(0, 0), (0, -0.012)], 1.6)).rot("torso", cycle([0, 1.5], 1.6))
    c.rot("armF", cycle([8, 12], 1.6)).rot("armB", cycle([-6, -3], 1.6)).rot("head", cycle([0, -2], 1.6))
    keep(rig, c, "Idle")
    c = Clip(2.0, True)
    c.rot("head", cycle([0, 10, 0, -6], 2.0)).rot("armF", cycle([8, 30, 8], 2.0)).rot("foreF", cycle([0, 40, 0], 2.0))
    c.move("hip", cycle2([(0, 0), (0, -0.015)], 2.0))
    keep(rig, c, "Idle2")
    for name, armf in (("Defense_idle1", 45), ("Defense_idle2", 75)):
        c = Clip(1.4, True)
        c.rot("armF", [(0, armf), (1.4, armf)]).rot("armB", cycle([55, 60], 1.4)).rot("foreB", [(0, 40), (1.4, 40)])
        c.rot("legF", [(0, 18), (1.4, 18)]).rot("legB", [(0, -16), (1.4, -16)]).rot("shinF", [(0, -14), (1.4, -14)])
        c.move("hip", cycle2([(0, -0.04), (0, -0.05)], 1.4))
        keep(rig, c, name)
    c = Clip(1.0)
    c.rot("armF", [(0, 10), (0.3, 60), (1.0, 40)]).rot("armB", [(0, -5), (0.3, 50), (1.0, 40)])
    c.rot("legF", [(0, 0), (0.3, 16), (1.0, 16)]).rot("legB", [(0, 0), (0.3, -14), (1.0, -14)])
    c.move("hip", [(0, 0, 0), (0.3, 0, -0.04), (1.0, 0, -0.04)])
    keep(rig, c, "Ready")


def reactions(rig, horse_ride=True):
    """Knock-downs, throws, breaks and deaths; the body turns about its hips, so it lies where it stood."""
    lie = -0.56  # the hip's drop when lying on the ground
    c = Clip(1.2)
    c.rot("hip", [(0, 0), (0.25, 84, "easeOut"), (0.75, 86), (1.2, 0)])
    c.move("hip", [(0, 0, 0), (0.25, -0.1, lie, "easeIn"), (0.75, -0.1, lie), (1.2, 0, 0)])
    c.rot("armF", [(0, 0), (0.25, 150), (0.9, 60), (1.2, 8)]).rot("legF", [(0, 0), (0.25, 40), (0.8, 30), (1.2, 0)])
    c.rot("shinF", [(0, 0), (0.25, -50), (0.8, -60), (1.2, 0)])
    keep(rig, c, "Fall")
    c = Clip(1.2)
    c.rot("head", cycle([0, 14, -10, 12, -6], 1.2, False) + [(1.2, 0)])
    c.rot("torso", cycle([0, -6, 5, -4], 1.2)).rot("armF", [(0, 0), (0.2, -20), (1.2, -20)])
    c.move("hip", [(0, 0, 0), (0.3, 0, -0.05), (1.2, 0, -0.03)])
    keep(rig, c, "Stun")
    c = Clip(1.0)
    c.rot("hip", [(0, 0), (0.5, 200, "linear"), (1.0, 360, "easeOut")])
    c.move("hip", [(0, 0, 0), (0.5, 0, 0.2), (1.0, 0, 0)])
    c.rot("armF", [(0, 0), (0.5, 160), (1.0, 10)]).rot("armB", [(0, 0), (0.5, -150), (1.0, -10)])
    c.rot("legF", [(0, 0), (0.5, 60), (1.0, 0)]).rot("shinF", [(0, 0), (0.5, -80), (1.0, 0)])
    keep(rig, c, "Thrown")
    c = Clip(1.6)
    c.rot("armF", [(0, 8), (0.5, 170), (1.1, 170), (1.6, 8)]).rot("armB", [(0, -6), (0.5, 175), (1.1, 175), (1.6, -6)])
    c.rot("head", [(0, 0), (0.5, 12), (1.1, 12), (1.6, 0)]).move("hip", [(0, 0, 0), (0.5, 0, 0.03), (1.6, 0, 0)])
    keep(rig, c, "Relax")
    c = Clip(1.2, True)
    c.rot("hip", [(0, -86, "stepped"), (1.2, -86)])
    c.move("hip", [(0, 0, -0.42), (0.6, 0, -0.32), (1.2, 0, -0.42)])
    c.rot("armF", [(0, 90), (0.6, 120), (1.2, 90)]).rot("foreF", [(0, -80), (0.6, -10), (1.2, -80)])
    c.rot("armB", [(0, 90), (0.6, 120), (1.2, 90)]).rot("foreB", [(0, -80), (0.6, -10), (1.2, -80)])
    keep(rig, c, "Push_up")
    for name, sign, d in (("Die", 1, 1.0), ("Die1", -1, 1.1), ("Die2", 1, 1.3), ("Die3", -1, 0.9)):
        c = Clip(d)
        c.rot("hip", [(0, 0), (d * 0.55, 90 * sign, "easeIn"), (d * 0.7, 84 * sign, "easeOut"), (d, 90 * sign)])
        c.move("hip", [(0, 0, 0), (d * 0.55, 0.1 * sign, lie, "easeIn"), (d * 0.7, 0.1 * sign, lie + 0.03), (d, 0.1 * sign, lie)])
        c.rot("armF", [(0, 0), (d * 0.4, 120 * sign), (d, 100 * sign)]).rot("head", [(0, 0), (d, 20 * sign)])
        c.rot("legF", [(0, 0), (d * 0.6, 30), (d, 20)])
        if name == "Die2":
            c.rot("shinF", [(0, 0), (d * 0.3, -70), (d, -10)]).rot("shinB", [(0, 0), (d * 0.3, -60), (d, -5)])
        keep(rig, c, name)
    if horse_ride and rig.has_slot("horse"):
        c = Clip(0.5, True)
        c.show("horse", [(0, "horse")])
        c.move("hip", cycle2([(0.05, 0.36), (0.05, 0.42)], 0.5)).rot("legF", [(0, 60), (0.5, 60)])
        c.rot("legB", [(0, 45), (0.5, 45)]).rot("shinF", [(0, -75), (0.5, -75)]).rot("shinB", [(0, -75), (0.5, -75)])
        c.rot("armF", cycle([40, 55], 0.5)).rot("torso", cycle([-10, -4], 0.5))
        c.move("horseBone", cycle2([(0, 0), (0, 0.05)], 0.5))
        keep(rig, c, "Horse_Run")


def swing(rig, name, d, up, down, hit, body_lean=10, fore=(20, -10), extra=None, hits=None):
    c = Clip(d)
    c.rot("armF", [(0, 10), (hit * 0.7, up, "easeOut"), (hit, down, "easeIn"), (d, 10)])
    c.rot("foreF", [(0, 0), (hit * 0.7, fore[0]), (hit, fore[1]), (d, 0)])
    c.rot("torso", [(0, 0), (hit * 0.7, body_lean), (hit, -body_lean), (d, 0)])
    c.rot("armB", [(0, -5), (hit * 0.7, -30), (hit, 40), (d, -5)])
    c.rot("legF", [(0, 0), (hit, 22), (d, 0)]).rot("legB", [(0, 0), (hit, -18), (d, 0)])
    c.move("hip", [(0, 0, 0), (hit, 0.04, -0.04), (d, 0, 0)])
    if extra:
        extra(c)
    c.hit(*(hits or [hit]))
    keep(rig, c, name)


def thrust(rig, name, d, hit, reach=0.18, arm=(60, 95), extra=None):
    c = Clip(d)
    c.rot("armF", [(0, arm[0]), (hit * 0.6, arm[0] - 25, "easeOut"), (hit, arm[1], "easeIn"), (d, arm[0])])
    c.rot("foreF", [(0, 30), (hit * 0.6, 60), (hit, 0), (d, 30)])
    c.rot("armB", [(0, 55), (hit, 70), (d, 55)]).rot("foreB", [(0, 40), (d, 40)])
    c.move("hip", [(0, 0, 0), (hit * 0.6, -0.06, -0.02), (hit, reach, -0.05), (d, 0, 0)])
    c.rot("legF", [(0, 10), (hit, 35), (d, 10)]).rot("legB", [(0, -10), (hit, -30), (d, -10)])
    c.rot("torso", [(0, 0), (hit * 0.6, 6), (hit, -12), (d, 0)])
    if extra:
        extra(c)
    c.hit(hit)
    keep(rig, c, name)


# ---------------------------------------------------------------- unit kinds


def make_miner(look=BASIC):
    r = Rig(look.name("Miner"))
    base_palette(r, **{**dict(primary="#8C6A43", secondary="#5C4630", accent="#E0A020"), **look.palette()})
    b = Body(hip=0.64, thigh=0.31, shin=0.3, torso=0.42, chest=0.3, fore_rest=65)
    bag = [poly([(-0.2, -0.02), (0.05, 0.02), (0.08, -0.3), (-0.05, -0.36), (-0.24, -0.28)], "leather"),
           circle(-0.06, -0.2, 0.05, "gold", outline=None), circle(0.0, -0.27, 0.04, "gold", outline=None)]
    miner_hat = helmet(b.head, "miner") if look is BASIC else look.headgear(b.head)
    humanoid(r, b, head_parts=[("hair", hair(b.head), True), ("helmet", miner_hat, True)],
             weapon_parts=[("weapon", "weapon", pick())],
             back_parts=[("bag", "back", {"bag": bag, "bagFull": bag + [circle(-0.1, -0.05, 0.07, "gold")]})])
    r.slot("gold", "handB", {"gold": [circle(0, -0.05, 0.07, "gold")]}, shown=False)
    locomotion(r)
    reactions(r)
    for name, d in (("Working", 0.9), ("Working1", 1.1), ("Working2", 0.8)):
        c = Clip(d, True)
        c.rot("armF", [(0, 150), (d * 0.45, 175, "easeOut"), (d * 0.7, 40, "easeIn"), (d, 150)])
        c.rot("armB", [(0, 140), (d * 0.45, 165), (d * 0.7, 50), (d, 140)])
        c.rot("torso", [(0, 0), (d * 0.45, 10), (d * 0.7, -25), (d, 0)])
        c.move("hip", [(0, 0, 0), (d * 0.7, 0.02, -0.06), (d, 0, 0)])
        c.rot("legF", [(0, 18), (d, 18)]).rot("shinF", [(0, -12), (d, -12)]).rot("foreF", [(0, 0), (d, 0)])
        c.hit(d * 0.7)
        keep(r, c, name)
    for name, clip in (("Go out", 0.8), ("Go back", 0.8)):
        c = Clip(clip, True)
        st = 26
        c.rot("legF", cycle([st, -st], clip)).rot("legB", cycle([-st, st], clip))
        c.rot("shinF", cycle([0, -st, 0, -st * 0.3], clip)).rot("shinB", cycle([0, -st * 0.3, 0, -st], clip))
        c.rot("armF", cycle([-15, 15], clip)).rot("armB", [(0, 30), (clip, 30)]).rot("foreB", [(0, 60), (clip, 60)])
        c.move("hip", cycle2([(0, 0), (0, 0.03)], clip))
        if name == "Go back":
            c.show("bag", [(0, "bagFull")]).show("gold", [(0, "gold")]).rot("torso", [(0, -8), (clip, -8)])
        keep(r, c, name)
    swing(r, "Attack", 0.7, 200, 60, 0.42)
    swing(r, "Slash_combo", 1.4, 190, 55, 0.3, hits=[0.3, 0.75, 1.15],
          extra=lambda c: c.rot("armF", [(0, 10), (0.2, 190), (0.3, 55), (0.55, 180), (0.75, 50), (0.95, 195),
                                         (1.15, 40), (1.4, 10)]))
    side_skins(r)
    return r


def soldier(name, palette, head, weapon, shield=None, back=(), body=None, extra=None, weapon_rot=0.0,
            shield_on_torso=False):
    r = Rig(name)
    base_palette(r, **palette)
    b = body or Body()
    humanoid(r, b, head_parts=head(b), weapon_parts=weapon, shield_parts=shield, back_parts=back,
             weapon_rot=weapon_rot, extra_bones=[("horseBone", "root")], shield_on_torso=shield_on_torso)
    locomotion(r)
    reactions(r)
    if extra:
        extra(r)
    return r


def std_head(b):
    return [("hair", hair(b.head), True), ("helmet", helmet(b.head, "dome"), True), ("crest", crest(b.head), True)]


def make_sword(look=BASIC):
    r = soldier(look.name("Sword"), look.palette(), look.soldier_head, [("weapon", "weapon", look.blade())],
                shield=look.shield(), back=[("horse", "horseBone", {"horse": horse()}, False)], body=Body(fore_rest=50))
    swing(r, "Slash", 0.6, 200, 60, 0.36)
    swing(r, "Slash1", 0.6, 170, 90, 0.34, fore=(60, 0))
    swing(r, "Slash2", 0.65, 210, 40, 0.4)
    thrust(r, "Stab", 0.55, 0.32, arm=(70, 95))
    thrust(r, "Stab2", 0.6, 0.36, arm=(50, 100))
    swing(r, "Attack", 0.6, 195, 70, 0.34)
    swing(r, "Slash_combo", 1.5, 200, 60, 0.3, hits=[0.3, 0.8, 1.25],
          extra=lambda c: c.rot("armF", [(0, 10), (0.2, 200), (0.3, 60), (0.6, 190), (0.8, 70), (1.05, 205),
                                         (1.25, 40), (1.5, 10)]))

    def jump(c):
        # The unit itself moves forward for the jump; the clip hops and lunges, back in place at its end.
        c.move("root", [(0, 0, 0), (0.25, 0.15, 0.45, "easeOut"), (0.45, 0.25, 0.0, "easeIn"), (0.8, 0, 0)])
    swing(r, "Jump_slash", 0.8, 210, 50, 0.45, extra=jump)
    c = Clip(0.6)
    c.rot("armB", [(0, 20), (0.15, 95), (0.45, 95), (0.6, 20)]).rot("foreB", [(0, 20), (0.15, 60), (0.6, 20)])
    c.move("hip", [(0, 0, 0), (0.15, -0.06, -0.03), (0.6, 0, 0)])
    keep(r, c, "Defend")
    side_skins(r)
    return r


def make_spear(name="Spear", legend=False, look=BASIC):
    pal = {"glow": "#FFE27A"} if legend else {}
    back = [("horse", "horseBone", {"horse": horse()}, False)]
    if legend:
        back = back + [("cape", "back", {"cape": [poly([(0.0, 0.05), (0.12, 0.0), (-0.05, -0.75), (-0.3, -0.7)],
                                                         "accent")]}, True)]
    pal.update(look.palette())
    r = soldier(look.name(name), pal, look.soldier_head,
                [("weapon", "weapon", look.spear(1.6 if legend else 1.45, "gold" if legend else "metal", glow=legend))],
                shield=look.shield(big=True) or (tall_shield() if legend else None), back=back, weapon_rot=180,
                shield_on_torso=True)

    def level(c):
        c.rot("weapon", [(0, -180, "stepped"), (c.duration, -180)])
    for c_name, d, hit in (("Stab", 0.6, 0.36), ("Stab2", 0.7, 0.42), ("Attack", 0.65, 0.38)):
        thrust(r, c_name, d, hit, reach=0.22, arm=(80, 92), extra=level)

    def charge(c):
        level(c)
        c.move("root", [(0, 0, 0), (0.5, 0.45, 0, "easeIn"), (0.9, 0, 0)])
    thrust(r, "Charge_Attack", 0.9, 0.5, reach=0.3, arm=(85, 95), extra=charge)
    c = Clip(0.6)
    c.rot("armB", [(0, 40), (0.15, 80), (0.45, 80), (0.6, 40)]).move("hip", [(0, 0, 0), (0.15, -0.08, -0.04), (0.6, 0, 0)])
    c.move("shieldBone", [(0, 0, 0), (0.15, 0.12, 0.06), (0.45, 0.12, 0.06), (0.6, 0, 0)])
    keep(r, c, "Defend")
    if legend:
        named_skin(r, "Legend", "#F5F0E0", "#D4AF37", "#C0392B", trim="#F0C040")
        named_skin(r, "default", "#F5F0E0", "#D4AF37", "#C0392B", trim="#F0C040")
    side_skins(r, extra=[("Legend", ("#F5F0E0", "#D4AF37", "#C0392B"))] if legend else [])
    return r


def make_archer(name="Archer", head=None, look=BASIC):
    quiver = [box(-0.07, -0.3, 0.12, 0.34, "leather", r=0.03),
              line([(-0.04, 0.02), (-0.07, 0.14)], 0.015, "white"), line([(0.0, 0.02), (0.0, 0.15)], 0.015, "white")]
    arrow = [line([(0, 0), (0.55, 0)], 0.014, "wood"), poly([(0.55, -0.025), (0.55, 0.025), (0.62, 0)], "metal")]
    if head is None and look is not BASIC:
        head = lambda b: [("hair", hair(b.head), True), ("helmet", look.headgear(b.head), True)]
    head = head or (lambda b: [("hair", hair(b.head), True), ("helmet", helmet(b.head, "hood"), True)])
    thrower = look.bow_kind == "throw"
    weapon = {"axe": axe(size=0.6), "bow": look.bow()} if thrower else {"bow": look.bow(), "axe": axe(size=0.6)}
    r = soldier(look.name(name), look.palette(), head,
                [("weapon", "weapon", weapon)],
                back=[("horse", "horseBone", {"horse": horse()}, False), ("quiver", "back", {"quiver": quiver}, True)])
    r.slot("arrow", "handB", {"arrow": arrow}, shown=False)
    d = 0.9
    for name, rel in (("Aim1", None), ("Aim2", None)):
        c = Clip(0.8 if name == "Aim1" else 0.6)
        dd = c.duration
        c.rot("armF", [(0, 88), (dd, 88)]).rot("armB", [(0, 80), (dd, 80)]).rot("foreB", [(0, -40), (dd * 0.7, -95), (dd, -95)])
        c.rot("weapon", [(0, -88), (dd, -88)])
        c.show("arrow", [(0, "arrow")]).rot("torso", [(0, -4), (dd, -4)])
        keep(r, c, name)
    c = Clip(d)
    if thrower:
        # The axe thrower's shot is an overarm throw: the axe leaves the hand at the hit.
        c.rot("armF", [(0, 30), (0.35, 200, "easeOut"), (0.55, 60, "easeIn"), (d, 20)])
        c.rot("torso", [(0, 0), (0.35, 12), (0.55, -10), (d, 0)])
        c.show("weapon", [(0, "axe"), (0.55, None), (d - 0.05, "axe")])
    else:
        c.rot("armF", [(0, 60), (0.25, 88), (d, 88)]).rot("armB", [(0, 40), (0.25, 80), (d, 80)])
        c.rot("foreB", [(0, -30), (0.5, -100, "easeOut"), (0.55, -20, "easeOut"), (d, -20)])
        c.show("arrow", [(0, "arrow"), (0.55, None)]).rot("torso", [(0, 0), (0.5, -6), (0.55, 2), (d, 0)])
        c.rot("weapon", [(0, -60), (0.25, -88), (d, -88)])
    c.hit(0.55)
    keep(r, c, "Shot")
    c2 = json.loads(json.dumps(c.json()))
    c2["loop"] = False
    r.anims["Run_Shot"] = c2
    c = Clip(0.7)
    c.show("weapon", [(0, "axe")])
    c.rot("armF", [(0, 30), (0.3, 200, "easeOut"), (0.45, 60, "easeIn"), (0.7, 20)])
    c.show("weapon", [(0, "axe"), (0.45, None), (0.69, "axe")]).hit(0.45)
    keep(r, c, "Throw")
    swing(r, "Attack", 0.6, 180, 80, 0.34)
    side_skins(r)
    return r


def make_wizard(look=BASIC):
    orb = [circle(0, 0.98, 0.16, "glow", outline=None), circle(0, 0.98, 0.1, "white", outline=None)]
    r = Rig(look.name("Wizard"))
    base_palette(r, **{**dict(primary="#5B3F9E", secondary="#3A2870", accent="#F2C94C", glow="#A98BFF"), **look.palette()})
    b = Body(robe=True, chest=0.32)
    top = [circle(0, 0.95, 0.07, "accent")]
    if look.theme == "egypt":  # an ankh
        top = [circle(0, 1.02, 0.06, "#00000000", outline="gold", ow=0.025), box(-0.07, 0.93, 0.14, 0.03, "gold", outline=None)]
    elif look.theme == "japan":  # a bundle of darts at the belt instead of an orb
        top = [poly([(-0.04, 0.88), (0.04, 0.88), (0, 1.02)], "metal")]
    humanoid(r, b, head_parts=[("beard", [poly([(-0.02, 0.02), (0.16, 0.0), (0.08, -0.22), (-0.04, -0.1)], "white")], True),
                               ("helmet", hat(look, look.mage_hat, b.head), True)],
             weapon_parts=[("weapon", "weapon", staff(top))],
             back_parts=[("aura", "root", {"aura": [circle(0, 0.8, 0.75, "#A98BFF60", outline=None)]}, False)])
    r.slot("orb", "weapon", {"orb": orb, "darts": [poly([(0.0, 0.0), (0.3, 0.03), (0.0, 0.06)], "metal")]}, shown=False)
    r.slot("spark", "handB", {"spark": [circle(0, -0.05, 0.12, "glow", outline=None), circle(0, -0.05, 0.06, "white", outline=None)]}, shown=False)
    locomotion(r)
    reactions(r)
    for name, d, hit in (("Magic", 1.0, 0.55), ("Magic2", 1.2, 0.7), ("Attack", 0.8, 0.45)):
        c = Clip(d)
        c.rot("armF", [(0, 20), (hit * 0.8, 170, "easeOut"), (hit, 110, "easeIn"), (d, 20)])
        c.rot("weapon", [(0, -20), (hit * 0.8, -150, "easeOut"), (hit, -100, "easeIn"), (d, -20)])
        c.rot("armB", [(0, -10), (hit * 0.8, 120), (hit, 80), (d, -10)])
        c.rot("torso", [(0, 0), (hit * 0.8, 10), (hit, -8), (d, 0)])
        c.show("orb", [(0, None), (hit * 0.5, "orb"), (hit + 0.2, None)])
        if name == "Magic2":
            c.show("aura", [(0, None), (hit * 0.6, "aura"), (hit + 0.3, None)])
            c.scale("body", [(0, 1, 1), (hit, 1.05, 1.05), (d, 1, 1)])
        c.show("spark", [(0, None), (hit * 0.7, "spark"), (hit + 0.1, None)])
        c.hit(hit)
        keep(r, c, name)
    c = Clip(0.8)
    c.rot("armF", [(0, 30), (0.3, 190, "easeOut"), (0.45, 70, "easeIn"), (0.8, 20)])
    c.show("orb", [(0, "darts"), (0.45, None)]).hit(0.45)
    keep(r, c, "Thrown_darts")
    side_skins(r)
    return r


def make_healer(look=BASIC):
    top = [circle(0, 0.98, 0.09, "accent"), box(-0.025, 0.9, 0.05, 0.16, "white", outline=None),
           box(-0.08, 0.955, 0.16, 0.05, "white", outline=None)]
    r = Rig(look.name("Healer"))
    pal = dict(primary="#F0EDE4", secondary="#3470D0", accent="#3FBF6F", glow="#9CFFB8")
    if look.theme:
        pal.update(secondary=THEMES[look.theme][0])
        pal.update(look.extra)
    base_palette(r, **pal)
    b = Body(robe=True, chest=0.3)
    humanoid(r, b, head_parts=[("hair", hair(b.head), True), ("helmet", hat(look, look.healer_hat, b.head), True)],
             weapon_parts=[("weapon", "weapon", staff(top, 1.15))])
    r.slot("glowHand", "handB", {"glowHand": [circle(0, -0.05, 0.14, "#9CFFB880", outline=None),
                                              circle(0, -0.05, 0.07, "glow", outline=None)]}, shown=False)
    locomotion(r)
    reactions(r)
    for name, d, hit in (("Healing", 1.0, 0.5), ("Magic", 1.0, 0.5)):
        c = Clip(d)
        c.rot("armF", [(0, 15), (hit, 150, "easeOut"), (d, 15)]).rot("armB", [(0, -10), (hit, 100), (d, -10)])
        c.rot("weapon", [(0, -15), (hit, -140, "easeOut"), (d, -15)])
        c.rot("foreB", [(0, 0), (hit, -30), (d, 0)]).rot("head", [(0, 0), (hit, 10), (d, 0)])
        c.show("glowHand", [(0, None), (hit * 0.6, "glowHand"), (hit + 0.25, None)])
        c.hit(hit)
        keep(r, c, name)
    side_skins(r)
    return r


def giant_head(kind, r):
    if kind == "galea":
        return galea(r)
    if kind == "horned":
        return horned(r)
    if kind == "oni":  # two short horns and a wild mane
        return [poly(arc(0, 0.09, r * 1.1, 60, 210, 10) + [(-r * 0.8, -0.05)], "#2B2B35", outline=None),
                poly([(-r * 0.5, r * 1.1), (-r * 0.7, r * 1.9), (-r * 0.15, r * 1.2)], "#EDE3C8"),
                poly([(r * 0.3, r * 1.15), (r * 0.45, r * 1.95), (r * 0.7, r * 1.1)], "#EDE3C8")]
    if kind == "jackal":  # tall pointed ears over a striped cloth
        return nemes(r) + [poly([(-r * 0.5, r * 1.0), (-r * 0.35, r * 2.3), (0, r * 1.1)], "#2B2B35"),
                           poly([(r * 0.1, r * 1.05), (r * 0.35, r * 2.3), (r * 0.6, r * 1.0)], "#2B2B35")]
    if kind == "topknot":
        return [poly(arc(0, 0.09, r * 1.05, 40, 200, 10) + [(-r * 0.6, -0.02)], "hair", outline=None),
                circle(-r * 0.1, r * 1.45, r * 0.35, "hair"), line([(-r * 0.1, r * 1.7), (-r * 0.9, r * 2.1)], 0.02, "hair")]
    return None


def giant_weapon(kind, boss):
    if kind == "gladius":
        return [{**p, **({"polygon": [[x * 1.6, y * 1.6] for x, y in p["polygon"]]} if "polygon" in p else {}),
                 **({"box": [v * 1.6 for v in p["box"]]} if "box" in p else {}),
                 **({"circle": [v * 1.6 for v in p["circle"]], "radius": p["radius"] * 1.6} if "circle" in p else {})}
                for p in gladius()]
    if kind == "axe":
        return axe(double=boss, size=1.0)
    if kind == "kanabo":
        return club(1.1, spikes=True)
    if kind == "mace":
        return [line([(0, 0.1), (0, -0.75)], 0.05, "wood", outline=INK), circle(0, -0.85, 0.16, "trim"),
                circle(0, -0.85, 0.07, "accent", outline=None)]
    return None


def make_giant(name="Giant", boss=False, look=BASIC):
    r = Rig(look.name(name))
    base_palette(r, skin="#C9A27A" if not boss else "#9C8A7A", primary="#7A5A3A", secondary="#4E3A28")
    if look.theme:
        primary, secondary, accent = THEMES[look.theme]
        r.palette.update(primary=primary, secondary=secondary, accent=accent)
    b = Body(scale=2.05 if not boss else 2.5, chest=0.4, limb=0.15, head=0.13, torso=0.5, hunch=8, fore_rest=60)
    head = [("hair", hair(b.head), True)]
    if look.giant_head:
        head.append(("helmet", giant_head(look.giant_head, b.head), True))
    elif boss:
        head.append(("helmet", [poly([(-0.15, 0.16), (-0.12, 0.3), (-0.06, 0.22), (0.0, 0.33), (0.06, 0.22),
                                      (0.12, 0.3), (0.15, 0.16)], "gold")], True))
        head.append(("band", [box(-0.16, 0.13, 0.32, 0.07, "trim", r=0.03)], True))
    torso = [poly([(-0.22, -0.03), (0.22, -0.03), (0.26, 0.3), (0.16, 0.52), (-0.18, 0.52), (-0.26, 0.3)], "skin"),
             poly([(-0.23, -0.06), (0.23, -0.06), (0.18, 0.12), (-0.2, 0.12)], "primary")]
    if boss:
        torso.append(poly([(-0.2, 0.18), (0.22, 0.18), (0.2, 0.5), (-0.17, 0.5)], "trim"))
        torso.append(circle(0.02, 0.36, 0.06, "accent"))
    weapon = giant_weapon(look.giant_weapon, boss) or (hammer(0.8) if boss else club(1.0, spikes=False))
    humanoid(r, b, head_parts=head,
             weapon_parts=[("weapon", "weapon", weapon)],
             torso_parts=torso, leg_color="skin", boots="leather", extra_bones=[("horseBone", "root")],
             back_parts=[] if boss else [("horse", "horseBone", {"horse": [
                 {**p, **({"polygon": [[x * 1.9, y * 1.9] for x, y in p["polygon"]]} if "polygon" in p else {}),
                  **({"line": [[x * 1.9, y * 1.9] for x, y in p["line"]], "width": p["width"] * 1.9} if "line" in p else {})}
                 for p in horse()]}, False)])
    r.bone("effect", "root", 1.4 if not boss else 1.8, 0.05)
    r.slot("effect", "effect", {"effect": [poly([(-0.5, 0), (-0.3, 0.25), (0, 0.1), (0.3, 0.3), (0.5, 0)], "#D8C8A0A0",
                                                  outline=None)],
                                "foot": [poly([(-0.9, 0), (-0.6, 0.35), (0, 0.15), (0.6, 0.4), (0.9, 0)], "#D8C8A0A0",
                                              outline=None)]}, shown=False)
    locomotion(r, walk=1.1, run=0.75, stride=22, heavy=True)
    reactions(r)
    for c_name, d, up, down, hit, fx in (("Attack1", 1.0, 200, 50, 0.58, "effect"), ("Attack2", 1.1, 170, 30, 0.62, "effect"),
                                         ("Attack1_1", 0.9, 150, 100, 0.5, None), ("Attack1_2", 0.9, 190, 80, 0.52, None)):
        def fxc(c, fx=fx, hit=hit):
            if fx:
                c.show("effect", [(0, None), (hit, fx), (hit + 0.25, None)])
        swing(r, c_name, d, up, down, hit, body_lean=14, extra=fxc)

    def stomp(c):
        c.rot("legF", [(0, 0), (0.5, 70, "easeOut"), (0.7, 0, "easeIn"), (1.2, 0)])
        c.rot("shinF", [(0, 0), (0.5, -60), (0.7, 0), (1.2, 0)])
        c.move("hip", [(0, 0, 0), (0.5, 0, 0.06), (0.7, 0, -0.05), (1.2, 0, 0)])
        c.show("effect", [(0, None), (0.7, "foot"), (1.0, None)])
    c = Clip(1.2)
    stomp(c)
    c.rot("armF", [(0, 10), (0.5, 120), (0.7, 60), (1.2, 10)]).rot("armB", [(0, -5), (0.5, 100), (0.7, 40), (1.2, -5)])
    c.hit(0.7)
    keep(r, c, "Attack3")
    side_skins(r)
    return r


def minion_head(kind, r):
    """The summoned fighter of each empire."""
    ears = ("ears", [poly([(-0.12, 0.14), (-0.3, 0.26), (-0.1, 0.2)], "skin")], True)
    if kind == "legion":
        return [ears, ("helmet", galea(r), True)]
    if kind == "ice":  # an ice imp: icicle horns
        return [("ears", [poly([(-0.1, 0.22), (-0.2, 0.48), (-0.02, 0.26)], "#EAF6FB"),
                          poly([(0.04, 0.24), (0.12, 0.5), (0.16, 0.22)], "#EAF6FB")], True)]
    if kind == "ninja":  # a hood with a slit for the eyes
        return [("helmet", [poly(arc(0, 0.08, r * 1.12, -80, 260, 16), "primary"),
                            box(r * 0.1, 0.07, r * 1.0, r * 0.32, "skin", r=0.02, outline=None),
                            circle(r * 0.55, 0.1, r * 0.12, "ink", outline=None),
                            line([(-r * 0.9, 0.05), (-r * 1.7, -0.1)], 0.025, "accent")], True)]
    if kind == "mummy":  # wrapped in bandages
        return [("helmet", [circle(0, 0.08, r * 1.02, "#E8DCC0")] +
                 [line([(-r, 0.08 + r * k), (r, 0.04 + r * k)], 0.02, "#B8A888") for k in (-0.5, 0.0, 0.5)] +
                 [circle(r * 0.55, 0.1, r * 0.13, "#C0392B", outline=None)], True)]
    if kind == "wolf":  # a goblin under a wolf-pelt cap
        return [ears, ("helmet", [poly(arc(0, 0.1, r * 1.1, 10, 200, 10) + [(-r * 0.7, 0.0)], "#7A6A5A"),
                                  poly([(-r * 0.3, r * 1.0), (-r * 0.2, r * 1.6), (r * 0.15, r * 1.05)], "#7A6A5A")], True)]
    return [ears, ("helmet", [poly(arc(0, 0.1, 0.18, 20, 200, 10) + [(-0.1, 0.0)], "secondary")], True)]


def make_minion(look=BASIC):
    r = Rig(look.name("Minion"))
    base_palette(r, skin="#9FB86A", primary="#5A4A6A", secondary="#3A2E48")
    looks = {"legion": ("#B02A2A", "#6E1414", "#E8B84A", "#E9B98E"), "ice": ("#5FA8C8", "#2E6E8A", "#EAF6FB", "#BFE3F2"),
             "ninja": ("#2A2A36", "#15151C", "#C0392B", "#E9C29E"), "mummy": ("#E8D9A8", "#2A8FA0", "#D4A017", "#D8CCB0"),
             "wolf": ("#4F7A3A", "#7A5230", "#D0A040", "#9FB86A")}
    if look.minion_kind in looks:
        primary, secondary, accent, skin = looks[look.minion_kind]
        r.palette.update(primary=primary, secondary=secondary, accent=accent, skin=skin)
    b = Body(scale=0.78, chest=0.26, head=0.17, torso=0.38)
    dagger = [box(-0.018, -0.08, 0.036, 0.09, "leather"), poly([(-0.022, -0.08), (0.022, -0.08), (0, -0.36)], "metal")]
    humanoid(r, b, head_parts=minion_head(look.minion_kind, b.head),
             weapon_parts=[("weapon", "weapon", dagger)], back_hand_parts=dagger)
    locomotion(r, walk=0.6, run=0.4)
    reactions(r)
    swing(r, "Slash", 0.5, 190, 60, 0.3)
    swing(r, "Slash1", 0.5, 170, 80, 0.28)
    swing(r, "Slash2", 0.55, 200, 40, 0.32)
    for name, pal in (("Minion", ("#5A4A6A", "#3A2E48", "#F2C94C")), ("Enemy_minion", ("#8A3A3A", "#5A2020", "#2B2B2B")),
                      ("Egypt", ("#E8D9A8", "#2A8FA0", "#D4A017")), ("Enemy_Egypt", ("#C9A86A", "#7A2A2A", "#3A3A3A")),
                      ("ninja", ("#2A2A36", "#15151C", "#C0392B")), ("lama", ("#B02A2A", "#6E1414", "#E8B84A")),
                      ("Enemy_lama", ("#5B3A7A", "#37204D", "#C9A13B")), ("Ice", ("#5FA8C8", "#2E6E8A", "#EAF6FB")),
                      ("Enemy_ice", ("#6E5B3A", "#463823", "#B8B8B8"))):
        named_skin(r, name, *pal)
    r.skins["ninja"]["colors"]["skin"] = "#4A4A5C"
    r.skins["ninja"]["colors"]["primary"] = "#2A2A36"
    side_skins(r)
    return r


def make_beast(name, palette, head_parts, weapon, b, extra_back=(), tail=None):
    r = Rig(name)
    base_palette(r, **palette)
    back = list(extra_back)
    if tail:
        back.append(("tail", "hip", {"tail": tail}, True))
    humanoid(r, b, head_parts=head_parts, weapon_parts=[("weapon", "weapon", weapon)], back_parts=back,
             leg_color="skin", arm_color="skin", boots="dark")
    locomotion(r, walk=0.9, run=0.55, stride=26, heavy=True)
    reactions(r)
    swing(r, "Attack1", 0.8, 200, 50, 0.46, body_lean=12)
    swing(r, "Attack2", 0.85, 170, 30, 0.5, body_lean=14)

    def leap(c):
        c.move("root", [(0, 0, 0), (0.3, 0.2, 0.5, "easeOut"), (0.55, 0.3, 0, "easeIn"), (1.0, 0, 0)])
    swing(r, "Attack4", 1.0, 210, 40, 0.55, extra=leap)
    swing(r, "Attack", 0.8, 190, 60, 0.46)
    r.skins["default"] = {"colors": {}}
    named_skin(r, "Enemy", palette.get("primary", "#7A5A3A"), palette.get("secondary", "#4E3A28"), "#C9382F")
    return r


def make_minotaur():
    horns = [poly([(-0.05, 0.17), (-0.25, 0.3), (-0.32, 0.45), (-0.18, 0.28), (0.0, 0.2)], "white"),
             poly([(0.06, 0.18), (0.22, 0.32), (0.24, 0.48), (0.12, 0.3), (0.02, 0.22)], "white")]
    snout = [box(0.06, -0.02, 0.16, 0.12, "#A0705A", r=0.04), circle(0.2, 0.02, 0.015, "ink", outline=None)]
    return make_beast("Minotaur", {"skin": "#7A4A30", "primary": "#5A3A28", "secondary": "#3A2418", "accent": "#D4A017"},
                      [("snout", snout, True), ("horns", horns, True)], axe(double=True, size=1.1),
                      Body(scale=1.45, chest=0.38, limb=0.14, head=0.15, torso=0.5, hunch=6, fore_rest=50),
                      tail=[line([(-0.1, 0.0), (-0.3, -0.25), (-0.35, -0.45)], 0.03, "skin", outline=INK)])


def make_troll():
    nose = [poly([(0.08, 0.08), (0.28, 0.0), (0.1, -0.04)], "skin")]
    tusk = [poly([(0.1, -0.02), (0.16, 0.08), (0.13, -0.03)], "white")]
    return make_beast("Troll", {"skin": "#6E9A5A", "primary": "#6B4A2A", "secondary": "#4A321C"},
                      [("nose", nose, True), ("tusk", tusk, True), ("hair", hair(0.15), True)], club(1.2, spikes=True),
                      Body(scale=1.6, chest=0.42, limb=0.15, head=0.15, torso=0.48, hunch=18, fore_rest=85))


def make_werewolf():
    snout = [poly([(0.05, 0.14), (0.32, 0.06), (0.3, 0.0), (0.05, 0.0)], "skin"),
             circle(0.31, 0.06, 0.02, "ink", outline=None)]
    ears = [poly([(-0.08, 0.17), (-0.14, 0.36), (0.0, 0.22)], "skin"), poly([(0.0, 0.19), (0.02, 0.38), (0.08, 0.2)], "skin")]
    return make_beast("Werewolf", {"skin": "#6A6A72", "primary": "#4A4A52", "secondary": "#34343A", "accent": "#F2C94C"},
                      [("snout", snout, True), ("ears", ears, True)], claws(),
                      Body(scale=1.4, chest=0.34, limb=0.13, head=0.15, torso=0.48, hunch=14),
                      tail=[poly([(-0.05, 0.0), (-0.35, -0.15), (-0.45, -0.35), (-0.25, -0.25), (-0.02, -0.08)], "skin")])


def make_catapult(look=BASIC):
    r = Rig(look.name("Catapult"))
    base_palette(r, **{**dict(wood="#8B5A2B", primary="#3470D0"), **look.palette()})
    r.bone("root")
    r.bone("frame", "root", 0, 0.28)
    r.bone("wheelB", "root", -0.55, 0.26)
    r.bone("wheelF", "root", 0.55, 0.26)
    r.bone("arm", "frame", 0.05, 0.55, rot=-35)
    r.bone("bucket", "arm", -1.05, 0)
    r.bone("piece", "frame", 0.3, 0.2)
    wheel = [circle(0, 0, 0.26, "wood"), circle(0, 0, 0.16, "leather", outline=None), circle(0, 0, 0.05, "trim"),
             line([(-0.24, 0), (0.24, 0)], 0.03, "dark"), line([(0, -0.24), (0, 0.24)], 0.03, "dark")]
    r.slot("wheelB", "wheelB", {"wheelB": wheel})
    r.slot("frame", "frame", {"frame": [box(-0.85, -0.08, 1.7, 0.16, "wood", r=0.03),
                                        poly([(-0.25, 0.05), (0.0, 0.65), (0.15, 0.65), (0.4, 0.05)], "wood"),
                                        box(-0.7, 0.08, 0.3, 0.12, "primary", r=0.02),
                                        box(-0.05, 0.55, 0.22, 0.1, "trim", r=0.02)]})
    r.slot("arm", "arm", {"arm": [box(-1.1, -0.04, 1.3, 0.08, "wood", r=0.03)]})
    r.slot("bucket", "bucket", {"bucket": [poly([(-0.16, 0.0), (0.12, 0.0), (0.08, 0.14), (-0.14, 0.14)], "leather")]})
    r.slot("rock", "bucket", {"rock": [circle(-0.02, 0.15, 0.11, "#8A8A8A")]})
    r.slot("piece", "piece", {"piece": [box(-0.1, -0.05, 0.5, 0.1, "wood", r=0.02)]})
    r.slot("wheelF", "wheelF", {"wheelF": wheel})
    for name in ("Idle",):
        c = Clip(1.5, True)
        c.rot("arm", cycle([0, 2], 1.5))
        keep(r, c, name)
    c = Clip(0.8, True)
    c.rot("wheelB", [(0, 0, "linear"), (0.8, -360, "linear")]).rot("wheelF", [(0, 0, "linear"), (0.8, -360, "linear")])
    c.move("frame", cycle2([(0, 0), (0, 0.02)], 0.8))
    keep(r, c, "appear")
    c = Clip(1.2)
    c.rot("arm", [(0, 0), (0.25, -10, "easeOut"), (0.45, -105, "easeIn"), (0.6, -95), (1.2, 0)])
    c.show("rock", [(0, "rock"), (0.45, None), (1.15, "rock")]).move("frame", [(0, 0, 0), (0.45, -0.04, 0), (0.7, 0, 0)])
    c.hit(0.45)
    keep(r, c, "shot")
    c = Clip(1.4)
    c.rot("arm", [(0, 0), (0.4, 60, "easeIn"), (1.4, 75)]).move("arm", [(0, 0, 0), (0.5, 0.2, -0.5, "easeIn"), (1.4, 0.3, -0.6)])
    c.rot("piece", [(0, 0), (0.5, -50), (1.4, -80)]).move("piece", [(0, 0, 0), (0.6, 0.3, -0.25, "easeIn"), (1.4, 0.4, -0.3)])
    c.rot("frame", [(0, 0), (0.6, -8), (1.4, -10)]).move("wheelF", [(0, 0, 0), (0.5, 0.3, 0), (1.4, 0.5, -0.05)])
    c.rot("wheelF", [(0, 0), (1.4, -120)])
    keep(r, c, "broken")
    side_skins(r)
    return r


# The enemy's statues (the "statueN" skins of his levels, "Enemy0") fly this flag.
ENEMY_FLAG = "#C9382F"


def make_statue():
    r = Rig("Statue")
    # The flag is the side's colour: the player's blue; the enemy's skins turn it red.
    base_palette(r, primary="#9A9A9A", secondary="#6E6E6E", accent="#C8C8C8", trim="#B0B0B0", flag="#3470D0")
    r.bone("root")
    r.bone("pedestal", "root", 0, 0)
    r.bone("figure", "pedestal", 0, 1.0)
    r.bone("spear", "figure", 0.55, 1.1)
    r.bone("banner", "figure", -0.45, 2.6)
    r.slot("pedestal", "pedestal", {"pedestal": [box(-1.0, 0, 2.0, 0.35, "secondary", r=0.05),
                                                 box(-0.8, 0.3, 1.6, 0.72, "primary", r=0.05),
                                                 box(-0.9, 0.95, 1.8, 0.12, "secondary", r=0.03)]})
    r.slot("banner", "banner", {"banner": [line([(0, -1.6), (0, 0.7)], 0.05, "wood", outline=INK),
                                           poly([(0.02, 0.65), (0.02, 0.1), (-0.55, 0.25), (-0.45, 0.45), (-0.6, 0.65)], "flag")]})
    r.slot("figure", "figure", {"figure": [
        poly([(-0.3, 0.05), (0.3, 0.05), (0.22, 0.9), (-0.22, 0.9)], "primary"),
        poly([(-0.42, 0.9), (0.42, 0.9), (0.48, 1.7), (0.25, 2.1), (-0.25, 2.1), (-0.48, 1.7)], "primary"),
        poly([(-0.35, 1.2), (0.38, 1.2), (0.3, 1.9), (-0.3, 1.9)], "accent"),
        circle(0.0, 2.42, 0.3, "primary"),
        poly(arc(0, 2.45, 0.34, -5, 185, 12), "accent"),
        poly([(-0.05, 2.75), (0.1, 3.1), (0.3, 3.0), (0.15, 2.72)], "secondary"),
        box(-0.65, 1.45, 0.3, 0.55, "secondary", r=0.08)]})
    r.slot("spear", "spear", {"spear": [line([(0, -1.1), (0, 2.4)], 0.07, "secondary", outline=INK),
                                        poly([(-0.1, 2.35), (0.1, 2.35), (0, 2.8)], "accent")]})
    c = Clip(3.0, True)
    c.rot("banner", cycle([0, 3, -2], 3.0))
    keep(r, c, "Idle")
    c = Clip(2.0)
    c.rot("figure", [(0, 0), (1.2, -18, "easeIn"), (2.0, -85, "easeIn")]).move("figure", [(0, 0, 0), (2.0, -0.6, -0.6, "easeIn")])
    c.rot("spear", [(0, 0), (2.0, -30)]).rot("banner", [(0, 0), (1.5, 40), (2.0, 70)])
    keep(r, c, "Die")
    stones = [("statue1", "#9A9A9A", "#6E6E6E", "#C8C8C8"), ("statue2", "#C9A86A", "#8E7446", "#E8D3A0"),
              ("statue3", "#E6E6EA", "#B4B4BC", "#FFFFFF"), ("statue4", "#B87333", "#7A4A20", "#E0A060"),
              ("statue5", "#E8C050", "#A88428", "#FFF0A0")]
    for name, p, s, a in stones:
        r.skins[name] = {"colors": {"primary": p, "secondary": s, "accent": a, "flag": ENEMY_FLAG}}
    r.skins["Level0"] = {"colors": {}}
    r.skins["Enemy0"] = {"colors": {"primary": "#8A7A7A", "secondary": "#5E4E4E", "flag": ENEMY_FLAG}}
    return r


def make_tower(look=BASIC):
    """The tower archer: an armoured archer who walks to his tower's stand and shoots from it."""
    tower_look = Look(look.folder, look.theme, head=look.head, crest=look.has_crest, bow=look.bow_kind
                      if look.bow_kind != "throw" else "plain", palette=look.extra)
    r = make_archer("ArcherTower", tower_look.soldier_head if look is not BASIC else std_head, look=tower_look)
    r.skins.clear()
    side_skins(r)
    return r


def make_heal_effect():
    r = Rig("HealEffect")
    r.palette = {"glow": "#9CFFB8", "core": "#E8FFF0", "ink": "#1E1E24"}
    r.bone("root")
    r.bone("ring", "root", 0, 0.6)
    r.bone("plus", "root", 0, 0.6)
    r.slot("ring", "ring", {"ring": [circle(0, 0, 0.5, "#9CFFB850", outline="glow", ow=0.04)]})
    r.slot("plus", "plus", {"plus": [box(-0.06, -0.22, 0.12, 0.44, "core", r=0.03, outline="glow", ow=0.03),
                                     box(-0.22, -0.06, 0.44, 0.12, "core", r=0.03, outline="glow", ow=0.03)]})
    c = Clip(0.8)
    c.scale("ring", [(0, 0.2, 0.2, "easeOut"), (0.5, 1.2, 1.2), (0.8, 1.4, 1.4)]).scale("plus", [(0, 0.3, 0.3), (0.3, 1.1, 1.1), (0.8, 0.0, 0.0, "easeIn")])
    c.move("plus", [(0, 0, 0), (0.8, 0, 0.6)]).hit(0.3)
    keep(r, c, "Healing")
    keep(r, Clip(0.5, True), "Idle")
    return r


def make_magic_burst():
    r = Rig("MagicBurst")
    r.palette = {"glow": "#A98BFF", "core": "#FFFFFF", "ink": "#1E1E24", "spark": "#FFD36B"}
    r.bone("root")
    r.bone("burst", "root", 0, 0.4)
    r.slot("burst", "burst", {"burst": [
        poly([(math.cos(math.radians(a)) * (0.6 if i % 2 == 0 else 0.28), math.sin(math.radians(a)) * (0.6 if i % 2 == 0 else 0.28))
              for i, a in enumerate(range(0, 360, 30))], "#A98BFFC0", outline="glow", ow=0.03),
        circle(0, 0, 0.22, "core", outline=None)]})
    c = Clip(0.7)
    c.scale("burst", [(0, 0.1, 0.1, "easeOut"), (0.25, 1.3, 1.3), (0.7, 0.0, 0.0, "easeIn")])
    c.rot("burst", [(0, 0, "linear"), (0.7, 90, "linear")]).hit(0.25)
    keep(r, c, "Magic")
    keep(r, Clip(0.5, True), "Idle")
    return r


def upgrade_screen_skins(rig):
    """The menu figures' "Level0" to "Level3" for kinds without side skins (the statue and the
    mercenaries): each tier a brighter metal on the accent and trim; skins already made are kept."""
    if rig.name not in ("Statue", "Minotaur", "Troll", "Werewolf"):
        return
    for tier, metal in enumerate(TIERS):
        colors = {} if tier == 0 else {"accent": metal, "trim": metal}
        rig.skins.setdefault(f"Level{tier}", {"colors": colors})


def army_makers(look):
    """Every kind an army fields, in the empire's look."""
    makers = [lambda: make_miner(look), lambda: make_sword(look), lambda: make_spear("Spear", look=look),
              lambda: make_archer(look=look), lambda: make_wizard(look), lambda: make_giant(look=look),
              lambda: make_healer(look), lambda: make_tower(look), lambda: make_minion(look),
              lambda: make_giant("Boss", boss=True, look=look), lambda: make_spear("SpearLegend", legend=True, look=look)]
    if look.folder == "Rome/":
        makers.append(lambda: make_catapult(look))
    return makers


MAKERS = [make_catapult, make_statue, make_minotaur, make_troll, make_werewolf, make_heal_effect, make_magic_burst]
for _look in LOOKS:
    MAKERS.extend(army_makers(_look))


def main():
    os.makedirs(OUT, exist_ok=True)
    for make in MAKERS:
        rig = make()
        upgrade_screen_skins(rig)
        path = rig.write()
        print(f"{os.path.relpath(path)}: {len(rig.bones)} bones, {len(rig.slots)} slots, "
              f"{len(rig.anims)} clips, {len(rig.skins)} skins")
    return 0


if __name__ == "__main__":
    sys.exit(main())
