#!/usr/bin/env python3
"""Writes the menu's templates: the booster hub, the empire dialog and carousel, the debug screen
and the menu scene, in the look of the upgrade screen (brown frame, cream panels, pill buttons).

    python3 tools/make_menu_templates.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

BROWN = [0.36, 0.22, 0.12, 1]
DARK = [0.24, 0.15, 0.08, 1]
CREAM = [0.96, 0.91, 0.8, 1]
PAPER = [0.99, 0.97, 0.91, 1]
INK = [0.3, 0.18, 0.09, 1]
LIGHT = [0.98, 0.92, 0.76, 1]
GREEN = [0.33, 0.63, 0.24, 1]
GOLD = [0.96, 0.72, 0.22, 1]
BLUE = [0.24, 0.46, 0.74, 1]
RED = [0.8, 0.24, 0.2, 1]
PURPLE = [0.52, 0.36, 0.7, 1]
WHITE = [1, 1, 1, 1]
SHADOW = {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -3]}

EMPIRES = ["base", "roman", "viking", "japan", "egypt", "mongolia"]
SKIN_PREFIX = {"base": "Level", "roman": "lama", "viking": "viking", "japan": "japan", "egypt": "egypt",
               "mongolia": "mongolia"}
BOOSTERS = ["MinerHarder", "SwordRage", "Healer", "RainArrow", "SpearMadness", "GoldenSpear", "StatueTurret",
            "Griffon", "Ambush", "Training"]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None, offsets=None):
    t = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if offsets:
        t["offsetMin"], t["offsetMax"] = list(offsets[0]), list(offsets[1])
    return t


def stretch(inset=0):
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1), offsets=((inset, inset), (-inset, -inset)))


def node(name, transform, components=(), children=(), active=True, rotation=None):
    n = {"name": name, "transform": transform, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    if rotation is not None:
        n["rotation"] = rotation
    return n


def image(color, sprite="UI/RoundedRect", raycast=False, **extra):
    c = {"type": "Image", "color": color, "sprite": sprite}
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(size, color=INK, key=None, align="MiddleCenter", bold=True, value="", wrap=False):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False,
         "bestFit": True, "minSize": 10}
    if key:
        c["translationKey"] = key
    if bold:
        c["fontStyle"] = "Bold"
    if wrap:
        c["wrap"] = True
    return c


def label(name, transform, size, color=WHITE, key=None, value="", align="MiddleCenter", bold=True, wrap=False):
    comps = [text(size, color, key, align, bold, value, wrap)]
    if color == WHITE:
        comps.append({"type": "Shadow", "effectColor": [0, 0, 0, 0.3], "effectDistance": [2, -2]})
    return node(name, transform, comps)


def button(name, transform, color, caption_key=None, caption_size=28, sprite="UI/Pill", children=(), active=True,
           caption=""):
    kids = list(children)
    if caption_key or caption:
        kids.append(label("Label", stretch(6), caption_size, WHITE, caption_key, caption))
    return node(name, transform, [image(color, sprite, raycast=True), {"type": "Button"}, SHADOW], kids, active)


def icon(name, transform, sprite, color=WHITE):
    return node(name, transform, [image(color, sprite, preserveAspect=True)])


def panel(name, transform, children=(), active=True):
    return node(name, transform, [image(BROWN), {"type": "Shadow", "effectColor": [0, 0, 0, 0.35],
                                                   "effectDistance": [0, -4]}],
                [node("Inner", stretch(5), [image(PAPER)])] + list(children), active)


def gem_bar(base):
    def pill(kind, pos, sprite):
        return node(kind, rect((1, 0.5), pos, (190, 50), (1, 0.5)), [image(DARK, "UI/Pill", raycast=True),
                                                                       {"type": "Button"}],
                    [icon("Icon", rect((0, 0.5), (24, 0), (42, 42)), sprite),
                     node("Amount", rect((1, 0.5), (-18, 0), (110, 40), (1, 0.5)),
                          [text(24, LIGHT, align="MiddleRight", value="0")]),
                     node("Plus", rect((1, 0.5), (-2, 0), (30, 30)), [image(GREEN, "UI/Circle")],
                          [node("Cross", rect(size=(14, 14)), [image(WHITE, "UI/Cross")], rotation=45)])])

    return node("GemBar", rect((1, 1), (-24, -38), (420, 56), (1, 0.5)),
                [{"type": "GemBar", "gemsText": base + "/GemBar/Gems/Amount", "coinsText": base + "/GemBar/Coins/Amount",
                  "coinIcon": base + "/GemBar/Coins/Icon", "gemIcon": base + "/GemBar/Gems/Icon",
                  "gemsButton": base + "/GemBar/Gems", "coinsButton": base + "/GemBar/Coins"}],
                [pill("Coins", (-214, 0), "Icons/Coin"), pill("Gems", (0, 0), "Icons/Gem")])


def header(key, width=360):
    return node("Header", rect((0.5, 1), (0, -38), (width, 60)), [image(BROWN)],
                [node("Title", rect(size=(width - 30, 54)), [text(34, LIGHT, key),
                                                             {"type": "Shadow", "effectColor": [0, 0, 0, 0.45],
                                                              "effectDistance": [3, -3]}])])


def back_button(name="Back", active=True):
    return node(name, rect((0, 1), (48, -38), (60, 60)), [image(BLUE, "UI/Circle", raycast=True), {"type": "Button"},
                                                          SHADOW],
                [node("Icon", rect(size=(28, 28)), [image(WHITE, "UI/Arrow")], rotation=180)], active)


def frame(children):
    return node("Frame", stretch(), [image(BROWN, "UI/Square", raycast=True)],
                [node("Inner", stretch(8), [image(CREAM)])] + children)


def dialog_root(name, component, children):
    return {"name": name, "transform": stretch(), "components": [{"type": "CanvasGroup"}, component],
            "children": children}


# ---- The booster hub

def booster_card(i, name):
    base = "Frame/Boosters/" + name
    col, row = i % 5, i // 5
    return node(name, rect((0, 1), (84 + 166 * col, -94 - 168 * row), (150, 160)),
                [{"type": "ShopBoosterButton", "ball": base + "/Ball", "m_BoosterType": i, "m_Price": base + "/Price/Amount",
                  "highlight": base + "/Highlight", "icon": base + "/Icon", "ValueText": base + "/Count/Amount",
                  "button": base + "/Ball"}],
                [node("Highlight", rect(size=(150, 160)), [image(GOLD)], active=False),
                 node("Ball", rect((0.5, 0.5), (0, 4), (138, 148)), [image(PAPER, raycast=True), {"type": "Button",
                                                                                                    "transition": "None"}]),
                 icon("Icon", rect((0.5, 0.5), (0, 24), (78, 78)), "Icons/Booster/" + name),
                 node("Price", rect((0.5, 0), (0, 24), (120, 36)), [image(DARK, "UI/Pill")],
                      [icon("Gem", rect((0, 0.5), (20, 0), (28, 28)), "Icons/Gem"),
                       node("Amount", rect((0.5, 0.5), (14, 0), (76, 32)), [text(22, LIGHT, value="0")])]),
                 node("Count", rect((1, 1), (-18, -18), (40, 40)), [image(RED, "UI/Circle")],
                      [node("Amount", stretch(4), [text(20, WHITE, value="0")])])])


# Where a gift button's picture rests, left of its caption (the button's centre is 0, 0).
BOX_AT = (-146, 0)


def gift_box():
    """A wrapped gift: the box, its lid, the ribbon across both and a bow on top."""
    return node("Box", rect((0.5, 0.5), BOX_AT, (48, 48)), [], [
        node("Body", rect((0.5, 0.5), (0, -7), (40, 30)), [image(GOLD, "UI/RoundedRectSmall")]),
        node("Lid", rect((0.5, 0.5), (0, 10), (48, 13)), [image([0.98, 0.8, 0.3, 1], "UI/RoundedRectSmall")]),
        node("Ribbon", rect((0.5, 0.5), (0, -2), (9, 42)), [image(RED, "UI/Square")]),
        node("BowLeft", rect((0.5, 0.5), (-7, 20), (14, 11)), [image(RED, "UI/Circle")]),
        node("BowRight", rect((0.5, 0.5), (7, 20), (14, 11)), [image(RED, "UI/Circle")])])


def gift_button(name, y, color, caption_key, picture):
    """A shortcut to a gift screen: its picture at the left, the caption beside it and the reminder
    dot at the corner."""
    caption = rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1), offsets=((70, 6), (-30, -6)))
    return button(name, rect((0.5, 1), (0, y), (372, 64)), color, None, 30, children=[
        picture, label("Label", caption, 30, WHITE, caption_key),
        node("Notify", rect((1, 1), (-12, -8), (22, 22)), [image(RED, "UI/Circle")], active=False)])


def hub():
    f = "Frame"
    home_next = panel("Next", rect((0, 0), (16, 16), (392, 330), (0, 0)), [
        node("Level", rect((0.5, 1), (0, -44), (340, 56)), [text(40, INK)]),
        node("Cost", rect((0.5, 1), (0, -100), (220, 48)), [], [
            icon("Icon", rect((0.5, 0.5), (-50, 0), (40, 40)), "Icons/Coin"),
            node("Amount", rect((0.5, 0.5), (30, 0), (120, 44)), [text(30, INK, align="MiddleLeft")])]),
        button("Play", rect((0.5, 0), (0, 70), (300, 84)), GREEN, "play", 40),
        node("Cheat", rect((0.5, 1), (0, -150), (220, 40)), [], [
            node("Level", rect((0.5, 0.5), (0, 0), (80, 36)),
                 [text(24, INK), {"type": "CheatLevelNameDisplay", "text": f + "/Next/Cheat/Level"}]),
            node("Steps", rect((0.5, 0.5), (0, 0), (220, 40)),
                 [{"type": "CheatChangeLevelButton", "lvDisplay": f + "/Next/Cheat/Level",
                   "upButton": f + "/Next/Cheat/Steps/Up", "downButton": f + "/Next/Cheat/Steps/Down"}],
                 [button("Down", rect((0, 0.5), (20, 0), (40, 40)), PURPLE, sprite="UI/Circle", caption="-"),
                  button("Up", rect((1, 0.5), (-20, 0), (40, 40)), PURPLE, sprite="UI/Circle", caption="+")])])])
    shortcuts = node("Shortcuts", rect((0, 1), (16, -84), (392, 250), (0, 1)), [], [
        button("Upgrade", rect((0.5, 1), (0, -36), (372, 64)), GOLD, "upgrade", 30),
        gift_button("HourlyGift", -114, BLUE, None, gift_box()),
        gift_button("GiftTrack", -192, PURPLE, "subscription_gift",
                    icon("Box", rect((0.5, 0.5), BOX_AT, (44, 44)), "UI/Star", GOLD))])
    hourly = f + "/Shortcuts/HourlyGift"
    shortcuts["children"][1]["components"].append(
        {"type": "HourlyGiftButton", "reminderIcon": hourly + "/Notify", "boxImage": hourly + "/Box",
         "originBoxImagePosition": [BOX_AT[0], BOX_AT[1], 0], "hopOnStart": True})
    shortcuts["children"][2]["components"].append(
        {"type": "SubscriptionGiftButton", "reminderIcon": f + "/Shortcuts/GiftTrack/Notify"})
    boosters = node("Boosters", rect((0, 1), (424, -76), (840, 350), (0, 1)), [image(BROWN)],
                    [node("Inner", stretch(5), [image(PAPER)])] +
                    [booster_card(i, n) for i, n in enumerate(BOOSTERS)])
    d = "Frame/Detail"
    detail = panel("Detail", rect((1, 0), (-16, 16), (840, 258), (1, 0)), [
        node("IconBox", rect((0, 1), (84, -84), (120, 120)), [image(CREAM, "UI/Circle")],
             [icon("Icon", rect(size=(92, 92)), "Icons/Booster/MinerHarder")]),
        node("Title", rect((0, 1), (164, -22), (420, 44), (0, 1)), [text(32, INK, align="MiddleLeft")]),
        node("Description", rect((0, 1), (164, -70), (420, 160), (0, 1)),
             [text(22, INK, align="UpperLeft", bold=False, wrap=True)]),
        node("Price", rect((1, 1), (-120, -46), (180, 48)), [], [
            icon("Gem", rect((0.5, 0.5), (-50, 0), (40, 40)), "Icons/Gem"),
            node("Amount", rect((0.5, 0.5), (30, 0), (110, 44)), [text(30, INK, align="MiddleLeft")])]),
        button("Buy", rect((1, 1), (-120, -112), (200, 70)), GREEN, "buy", 32),
        node("FreeGems", rect((1, 0), (-120, 56), (200, 80)),
             [image(CREAM), {"type": "GemShopFreeBooster", "item": 1, "amountText": d + "/FreeGems/Amount",
                             "adsButton": d + "/FreeGems/Ads", "remainText": d + "/FreeGems/Remain"}],
             [icon("Icon", rect((0, 1), (22, -20), (30, 30)), "Icons/Gem"),
              node("Amount", rect((0, 1), (70, -20), (60, 30)), [text(22, INK, value="0")]),
              node("Remain", rect((1, 1), (-34, -20), (64, 28)), [text(18, INK, value="(0/5)", bold=False)]),
              button("Ads", rect((0.5, 0), (0, 22), (180, 40)), GREEN, "free", 22)])])
    top = [
        back_button(),
        button("Settings", rect((0, 1), (116, -38), (60, 60)), BROWN, sprite="UI/Circle",
               children=[icon("Icon", rect(size=(34, 34)), "Icons/Gear", LIGHT)]),
        button("Empire", rect((0, 1), (180, -38), (170, 56), (0, 0.5)), GOLD, "empire", 24),
        button("Like", rect((0, 1), (366, -38), (56, 56), (0, 0.5)), BLUE, sprite="UI/Circle",
               children=[icon("Icon", rect(size=(30, 30)), "UI/Star", WHITE)]),
        header("boosters"),
        gem_bar(f),
        button("Debug", rect((0.5, 1), (250, -38), (110, 44)), PURPLE, "cheat_button", 20),
    ]
    close = node("Close", rect((0, 1), (48, -38), (60, 60)),
                 [image(RED, "UI/Circle", raycast=True), {"type": "Button"}, SHADOW],
                 [node("Cross", rect(size=(26, 26)), [image(WHITE, "UI/Cross")])])
    children = top[:1] + [close] + top[1:] + [home_next, shortcuts, boosters, detail]
    home = [f + "/" + n for n in ("Back", "Settings", "Empire", "Like", "Next", "Shortcuts")]
    comp = {"type": "DialogBooster", "canvasGroup": ".", "closeButton": f + "/Close", "gemBar": f + "/GemBar",
            "levelText": f + "/Next/Level", "playCostText": f + "/Next/Cost/Amount",
            "hourlyGiftText": f + "/Shortcuts/HourlyGift/Label", "hourlyGiftNotify": f + "/Shortcuts/HourlyGift/Notify",
            "m_Boosters": [f + "/Boosters/" + n for n in BOOSTERS],
            "boosterTitle": d + "/Title", "boosterIcon": d + "/IconBox/Icon", "boosterDescription": d + "/Description",
            "boosterPrice": d + "/Price/Amount", "m_LayoutGameplay": [f + "/Close"], "m_LayoutHome": home,
            "playButton": f + "/Next/Play", "buyButton": d + "/Buy", "upgradeButton": f + "/Shortcuts/Upgrade",
            "hourlyGiftButton": f + "/Shortcuts/HourlyGift", "subscriptionGiftButton": f + "/Shortcuts/GiftTrack",
            "empireButton": f + "/Empire", "settingsButton": f + "/Settings", "likeButton": f + "/Like",
            "backButton": f + "/Back"}
    root = dialog_root("DialogBooster", comp, [frame(children)])
    # The debug button knows its hub.
    for c in root["children"][0]["children"]:
        if c["name"] == "Debug":
            c["components"].append({"type": "CheatOpenDialogCheatBtn", "dialogBooster": ".", "button": f + "/Debug"})
    return root


# ---- The empire dialog

def soldier_layout(empire):
    base = "Frame/Layouts/Pages/" + empire
    units = ["Sword", "Archer", "Spear", "Wizard", "Giant"] if empire != "viking" else ["Sword", "Archer", "Spear",
                                                                                        "Giant"]
    soldiers = [node(u, rect(size=(260, 260)), [{"type": "SkeletonGraphic", "skeleton": "Skeletons/" + u,
                                                 "skin": SKIN_PREFIX[empire] + "1", "raycastTarget": False}])
                for u in units]
    return node(empire, stretch(), [], [
        icon("Emblem", rect((0, 0.5), (150, 30), (200, 200)), "Icons/Empire/" + empire),
        node("Name", rect((0, 0.5), (150, -110), (280, 50)), [text(34, INK, "empire_" + empire)]),
        node("Description", rect((0.5, 0.5), (30, 120), (440, 70)),
             [text(22, INK, "empire_" + empire + "_desc", bold=False, wrap=True)]),
        node("Preview", rect((0.5, 0.5), (30, -50), (440, 280)), [image(CREAM),
                                                                   {"type": "UILayoutEmpire",
                                                                    "m_LayoutSoldier": base + "/Preview/Soldiers",
                                                                    "nextButton": base + "/Preview/Next",
                                                                    "prevButton": base + "/Preview/Prev"}],
             [node("Soldiers", rect(size=(260, 260)), [], soldiers),
              button("Prev", rect((0, 0.5), (30, 0), (48, 48)), BLUE, sprite="UI/Circle",
                     children=[node("Icon", rect(size=(22, 22)), [image(WHITE, "UI/Arrow")], rotation=180)]),
              button("Next", rect((1, 0.5), (-30, 0), (48, 48)), BLUE, sprite="UI/Circle",
                     children=[icon("Icon", rect(size=(22, 22)), "UI/Arrow")])]),
    ])


def empire_dialog():
    f = "Frame"
    tabs = node("Tabs", rect((0.5, 1), (-90, -172), (1200, 200)), [{"type": "ToggleGroup"}],
                [node(e, rect((0.5, 0.5), (-437.5 + 175 * i, 0), (153, 153)),
                      [image([0.88, 0.8, 0.64, 1], "UI/Circle", raycast=True), {"type": "Toggle", "group": f + "/Tabs"}],
                      [node("On", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [image(GOLD, "UI/Ring")]),
                       icon("Emblem", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1), offsets=((22, 22), (-22, -22))),
                            "Icons/Empire/" + e)])
                 for i, e in enumerate(EMPIRES)])
    # Each toggle lights its ring.
    for t in tabs["children"]:
        t["components"][1]["graphic"] = f + "/Tabs/" + t["name"] + "/On"
    layouts = node("Layouts", rect((0.5, 0), (-90, 20), (1060, 420), (0.5, 0)), [image(BROWN)],
                   [node("Inner", stretch(5), [image(PAPER)]),
                    node("Pages", stretch(), [], [soldier_layout(e) for e in EMPIRES])])
    actions = node("Actions", rect((1, 0), (-24, 40), (170, 400), (1, 0)), [], [
        button("Select", rect((0.5, 1), (0, -40), (170, 70)), GREEN, "select", 28),
        button("Free", rect((0.5, 1), (0, -120), (170, 70)), GOLD, "free", 28),
        button("Unlock", rect((0.5, 1), (0, -200), (170, 70)), BLUE, None, 28, children=[
            icon("Gem", rect((0, 0.5), (30, 0), (34, 34)), "Icons/Gem"),
            label("Label", rect((0.5, 0.5), (18, 0), (100, 50)), 28, WHITE, value="150")]),
        button("Trial", rect((0.5, 1), (0, -280), (170, 70)), PURPLE, "trial", 28)])
    children = [back_button(), header("empire", 420), gem_bar(f), tabs, layouts, actions]
    comp = {"type": "DialogEmpire", "canvasGroup": ".", "m_ButtonBack": f + "/Back",
            "m_ButtonFree": f + "/Actions/Free", "m_ButtonSelect": f + "/Actions/Select",
            "m_ButtonTrial": f + "/Actions/Trial", "m_ButtonUnlock": f + "/Actions/Unlock",
            "m_LayoutEmpire": f + "/Layouts/Pages", "m_Toggles": [f + "/Tabs/" + e for e in EMPIRES],
            "gemBar": f + "/GemBar"}
    return dialog_root("DialogEmpire", comp, [frame(children)])


def empire_carousel():
    f = "Frame"
    c = f + "/Scroll/Content"
    cards = []
    for i, e in enumerate(EMPIRES):
        base = c + "/" + e
        cards.append(node(e, rect((0, 0.5), (271 + 502 * i, 0), (460, 380)),
                          [{"type": "UIEmpireSelectionToggle", "m_Graphic": base + "/Card/Emblem",
                            "m_GraphicTransform": ".", "m_Transform": base + "/Card/Emblem", "toggle": base,
                            "button": base + "/Card", "m_Id": e, "m_Layout": base + "/Card"},
                           {"type": "Toggle", "interactable": False, "group": f + "/Scroll/Content"}],
                          [node("Card", rect(size=(440, 360)), [image(BROWN, raycast=True), {"type": "Button",
                                                                                           "transition": "None"}],
                                [node("Inner", stretch(5), [image(PAPER)]),
                                 icon("Emblem", rect((0.5, 0.5), (0, 40), (160, 144)), "Icons/Empire/" + e),
                                 node("Name", rect((0.5, 0), (0, 90), (400, 50)), [text(34, INK, "empire_" + e)]),
                                 node("Selected", rect((0.5, 0), (0, 40), (300, 40)),
                                      [text(24, GREEN), {"type": "UIEmpireSelectionSelect", "m_Id": e,
                                                         "m_Text": base + "/Card/Selected"}])])]))
    for card in cards:
        card["components"][0]["toggle"] = c + "/" + card["name"]
        card["components"][0]["m_GraphicTransform"] = c + "/" + card["name"]
    content = node("Content", rect((0, 0), (-40, 0), (3012, 0), (0, 0.5), anchor_max=(0, 1)),
                   [{"type": "ToggleGroup"}], cards)
    scroll = node("Scroll", rect((0.5, 0.5), (0, -30), (1180, 420)),
                  [image([0, 0, 0, 0], "UI/Square", raycast=True), {"type": "RectMask2D"},
                   {"type": "ScrollRect", "content": c, "vertical": False, "movementType": "Unrestricted"}],
                  [node("FrameImg", rect((0, 0.5), (231, 0), (462, 388)), [image(GOLD, "UI/RoundedOutline")]),
                   content])
    children = [back_button(), header("empire_selection", 520), scroll]
    comp = {"type": "DialogEmpireSelection", "canvasGroup": ".", "scrollRect": f + "/Scroll",
            "frameImg": f + "/Scroll/FrameImg", "backButton": f + "/Back",
            "empireBaseToggle": c + "/base", "empireRomanToggle": c + "/roman", "empireVikingToggle": c + "/viking",
            "empireJapanToggle": c + "/japan", "empireEgyptToggle": c + "/egypt",
            "empireMongoliaToggle": c + "/mongolia"}
    return dialog_root("DialogEmpireSelection", comp, [frame(children)])


# ---- The debug screen

def cheat_dialog():
    p = "Panel"
    switches = [("skipAdsToggle", "cheat_skip_ads"), ("zeroDelayBuyToggle", "cheat_zero_delay_buy"),
                ("alwaysReEnforcementToggle", "cheat_always_reinforcement"),
                ("unlimitedGoldToggle", "cheat_unlimited_gold"), ("unlimitedArmyToggle", "cheat_unlimited_army"),
                ("instantMercenaryToggle", "cheat_instant_mercenary")]
    rows = []
    comp = {"type": "DialogCheat", "canvasGroup": ".", "closeButton": p + "/Close", "outsideButton": "Outside"}
    for i, (field, key) in enumerate(switches):
        name = field[0].upper() + field[1:-len("Toggle")]
        path = p + "/Rows/" + name + "/Switch"
        comp[field] = path
        rows.append(node(name, rect((0.5, 1), (0, -34 - 62 * i), (620, 54)), [image(CREAM)], [
            node("Label", rect((0, 0.5), (24, 0), (440, 44), (0, 0.5)), [text(24, INK, key, align="MiddleLeft")]),
            node("Switch", rect((1, 0.5), (-50, 0), (48, 48)),
                 [image([0.88, 0.8, 0.64, 1], "UI/RoundedRectSmall", raycast=True),
                  {"type": "Toggle", "graphic": path + "/On"}],
                 [node("On", rect(size=(38, 38)), [image(GREEN, "UI/Check")])])]))
    panel_node = node(p, rect(size=(720, 520)), [image(BROWN), {"type": "Shadow", "effectColor": [0, 0, 0, 0.5],
                                                                 "effectDistance": [0, -8]}], [
        node("Inner", stretch(6), [image(PAPER)]),
        node("Header", rect((0.5, 1), (0, -8), (440, 64), (0.5, 1)), [image(BROWN)],
             [node("Title", rect(size=(410, 56)), [text(34, LIGHT, "cheat_title")])]),
        node("Close", rect((1, 1), (-10, -10), (56, 56)), [image(RED, "UI/Circle", raycast=True), {"type": "Button"},
                                                           SHADOW],
             [node("Cross", rect(size=(26, 26)), [image(WHITE, "UI/Cross")])]),
        node("Rows", rect((0.5, 0.5), (0, -40), (660, 420)), [], rows)])
    outside = node("Outside", stretch(), [image([0.02, 0.02, 0.06, 0.62], "UI/Square", raycast=True),
                                          {"type": "Button", "transition": "None"}])
    return {"name": "DialogCheat", "transform": stretch(), "components": [{"type": "CanvasGroup"}, comp],
            "children": [outside, panel_node]}


# ---- The menu scene

def talent_entry():
    f = "DialogEmpireTalenEntry"
    return node(f, rect((0.5, 0.5), (0, 0), (520, 96)), [image(PAPER),
                {"type": "DialogEmpireTalentEntry", "m_Icon": "Icon", "m_HeaderText": "Header",
                 "m_Text": "Text"}], [
        node("Icon", rect((0, 0.5), (52, 0), (72, 72)), [image(WHITE, preserveAspect=True)]),
        label("Header", rect((0, 1), (100, -26), (400, 36), (0, 0.5)), 26, INK, align="MiddleLeft"),
        label("Text", rect((0, 0), (100, 28), (400, 40), (0, 0.5)), 20, INK, align="MiddleLeft", bold=False,
              wrap=True)])


def troop_entry():
    f = "DialogEmpireTroopEntry"
    return node(f, rect((0.5, 0.5), (0, 0), (520, 72)), [image(PAPER),
                {"type": "DialogEmpireTroopEntry", "m_Icon": "Icon", "m_Text": "Text"}], [
        node("Icon", rect((0, 0.5), (40, 0), (56, 56)), [image(WHITE, preserveAspect=True)]),
        label("Text", rect((0, 0.5), (84, 0), (420, 48), (0, 0.5)), 22, INK, align="MiddleLeft", bold=False,
              wrap=True)])


def menu_scene():
    canvas = {"name": "Canvas", "transform": stretch(), "components": [{"type": "Canvas", "sortingOrder": 0},
                                                                        {"type": "CanvasScaler"}],
              "children": [
                  node("Backdrop", stretch(), [{"type": "LauncherBackdrop", "raycastTarget": False}]),
                  node("Title", rect((0.5, 0.5), (0, 200), (900, 100)),
                       [text(72, [0.99, 0.82, 0.38, 1], "main_menu"),
                        {"type": "Outline", "effectColor": [0.3, 0.12, 0.04, 1], "effectDistance": [3, -3]},
                        {"type": "Shadow", "effectColor": [0, 0, 0, 0.5], "effectDistance": [4, -4]}]),
                  button("PlayButton", rect((0.5, 0.5), (0, 0), (320, 96)), GREEN, "play", 44),
              ]}
    dialogs = {"name": "DialogCanvas", "transform": stretch(),
               "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScaler"}]}
    menu = {"name": "MainMenu", "components": [{"type": "MainMenu", "canvasDialog": "DialogCanvas",
                                                 "playButton": "Canvas/PlayButton"}]}
    return {"name": "MainMenu", "objects": [canvas, dialogs, menu]}


def write(path, data):
    full = os.path.join(ROOT, path)
    with open(full, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("Prefabs/Dialog/DialogBooster.json", hub())
    write("Prefabs/Dialog/DialogEmpire.json", empire_dialog())
    write("Prefabs/Dialog/DialogEmpireSelection.json", empire_carousel())
    write("Prefabs/Dialog/DialogCheat.json", cheat_dialog())
    write("Scenes/MainMenu.json", menu_scene())
    write("Prefabs/UI/DialogEmpireTalenEntry.json", talent_entry())
    write("Prefabs/UI/DialogEmpireTroopEntry.json", troop_entry())
