#!/usr/bin/env python3
"""Writes the battle's dialog and HUD-offer templates and the quantity glyphs.

    python3 tools/make_battle_dialogs.py

Dialogs go to assets/Prefabs/Dialog/, the HUD widgets (booster bar, offers) to assets/Prefabs/UI/,
the eleven quantity glyphs (0-4, x, 5-9) to assets/Textures/UI/Glyphs/. The look follows the
menu's dialogs: a dimmed backdrop, a brown panel with a cream inside and a header tab.
"""
import json
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

BROWN = [0.36, 0.22, 0.12, 1]
CREAM = [0.96, 0.91, 0.8, 1]
TITLE = [0.98, 0.92, 0.76, 1]
INK = [0.22, 0.14, 0.08, 1]
GREEN = [0.3, 0.62, 0.26, 1]
ORANGE = [0.92, 0.52, 0.16, 1]
BLUE = [0.24, 0.46, 0.74, 1]
RED = [0.8, 0.24, 0.2, 1]
WHITE = [1, 1, 1, 1]
GOLD = [0.98, 0.78, 0.22, 1]
DARK = [0.22, 0.14, 0.08, 1]


def rect(anchor=(0.5, 0.5), size=(0, 0), pos=(0, 0), pivot=None, stretch=False, inset=0):
    if stretch:
        t = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
             "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
        if inset:
            t["offsetMin"] = [inset, inset]
            t["offsetMax"] = [-inset, -inset]
        return t
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot) if pivot else [0.5, 0.5],
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def node(name, transform, components=(), children=(), active=True):
    n = {"name": name, "transform": transform, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(color, sprite="UI/RoundedRect", raycast=False, **extra):
    c = {"type": "Image", "color": color, "sprite": sprite}
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def shadow(alpha=0.35, dy=-3):
    return {"type": "Shadow", "effectColor": [0, 0, 0, alpha], "effectDistance": [0, dy]}


def text(value="", size=28, color=INK, align="MiddleCenter", key=None, bold=False, **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
         "raycastTarget": False, "bestFit": True, "minSize": 10}
    if key:
        c["translationKey"] = key
    if bold:
        c["fontStyle"] = "Bold"
    c.update(extra)
    return c


def label(name, size, pos=(0, 0), anchor=(0.5, 0.5), **kw):
    return node(name, rect(anchor, size, pos), [text(**kw)])


def button(name, size, pos, color, caption_key=None, caption_name="Label", anchor=(0.5, 0.5), children=(),
           sprite="UI/RoundedRect", font=28):
    kids = []
    if caption_key is not None:
        kids.append(node(caption_name, rect(stretch=True),
                         [text(size=font, color=WHITE, key=caption_key or None, bold=True), shadow(0.4, -2)]))
    kids.extend(children)
    return node(name, rect(anchor, size, pos), [image(color, sprite, raycast=True), {"type": "Button"}, shadow()],
                kids)


def close_button():
    return node("Close", rect((1, 1), (56, 56), (-10, -10)),
                [image(RED, "UI/Circle", raycast=True), {"type": "Button"}, shadow()],
                [node("Cross", rect(size=(26, 26)), [image(WHITE, "UI/Cross", preserveAspect=True)])])


def header(key, width):
    return node("Header", rect((0.5, 1), (width, 64), (0, -8), pivot=(0.5, 1)), [image(BROWN)],
                [node("Title", rect(size=(width - 28, 56)),
                      [text(size=34, color=TITLE, key=key, bold=True), shadow(0.45, -2)])])


def dialog(name, component, panel_size, panel_children, outside=True):
    root = {"name": name, "transform": rect(stretch=True),
            "components": [{"type": "CanvasGroup"}, component],
            "children": []}
    if outside:
        root["children"].append(node("Outside", rect(stretch=True),
                                     [image([0.02, 0.02, 0.06, 0.62], None, raycast=True), {"type": "Button", "transition": "None"}]))
    else:
        root["children"].append(node("Backdrop", rect(stretch=True), [image([0.02, 0.02, 0.06, 0.62], None, raycast=True)]))
    root["children"][0]["components"][0].pop("sprite")
    panel = node("Panel", rect(size=panel_size), [image(BROWN), shadow(0.5, -8)],
                 [node("Inner", rect(stretch=True, inset=6), [image(CREAM)])] + list(panel_children))
    root["children"].append(panel)
    return root


def banner_placeholder(pos=(-30, -10)):
    return node("Banner", rect((1, 0.5), (300, 250), pos, pivot=(1, 0.5)), [image([0.85, 0.8, 0.7, 1])],
                [node("Crest", rect(size=(150, 150), pos=(0, 0)), [image([0.36, 0.22, 0.12, 0.25], "UI/Star")])],
                active=False)


def icon_amount(name, pos, sprite, color, amount_name="Amount", width=200, size=44, font=38):
    return node(name, rect((0, 0.5), (width, 60), pos, pivot=(0, 0.5)), [],
                [node("Icon", rect((0, 0.5), (size, size), (size / 2 + 4, 0)), [image(color, sprite, preserveAspect=True)]),
                 node(amount_name, rect((0, 0.5), (width - size - 16, 56), (size + 12 + (width - size - 16) / 2, 0)),
                      [text("0", size=font, color=INK, align="MiddleLeft", bold=True)])])


# ---- Begin.

def begin_game():
    comp = {"type": "DialogBeginGame", "canvasGroup": ".", "outsideButton": "Outside", "title": "Panel/Paper/Title",
            "description": "Panel/Paper/Description", "paper": "Panel/Paper", "leftHand": "Panel/LeftHand",
            "rightHand": "Panel/RightHand"}
    hand = lambda n, x: node(n, rect(size=(70, 70), pos=(x, 150)), [image([0.93, 0.74, 0.55, 1], "UI/Circle"), shadow(0.3, -3)])
    root = {"name": "DialogBeginGame", "transform": rect(stretch=True), "components": [{"type": "CanvasGroup"}, comp],
            "children": [
                node("Outside", rect(stretch=True), [image([0.02, 0.02, 0.06, 0.5], raycast=True), {"type": "Button", "transition": "None"}]),
                node("Panel", rect(size=(640, 340)), [], [
                    node("Paper", rect(size=(600, 300)), [image([0.95, 0.88, 0.7, 1]), shadow(0.45, -8)], [
                        node("Edge", rect(stretch=True, inset=10), [image([0.75, 0.6, 0.4, 1], "UI/RoundedOutline")]),
                        node("Title", rect((0.5, 1), (520, 70), (0, -55)), [text(size=44, color=[0.45, 0.16, 0.08, 1], bold=True), shadow(0.25, -2)]),
                        node("Rule", rect(size=(420, 4), pos=(0, 50)), [image([0.6, 0.42, 0.25, 1], "UI/Square")]),
                        node("Description", rect(size=(520, 110), pos=(0, -15)), [text(size=30, color=INK)]),
                        node("Hint", rect((0.5, 0), (520, 40), (0, 34)), [text(size=22, color=[0.45, 0.35, 0.25, 1], key="tap_to_begin")]),
                    ]),
                    hand("LeftHand", -300), hand("RightHand", 300),
                ]),
            ]}
    root["children"][0]["components"][0]["sprite"] = None
    root["children"][0]["components"][0].pop("sprite")
    return root


# ---- Pause.

def pause():
    comp = {"type": "DialogPause", "canvasGroup": ".", "outsideButton": "Outside", "pause": "Panel/Header/Title",
            "resume": "Panel/Buttons/Resume/Label", "restart": "Panel/Buttons/Restart/Label",
            "quit": "Panel/Buttons/Quit/Label", "dialog": "Panel", "localBanner": "Panel/Banner",
            "resumeButton": "Panel/Buttons/Resume", "restartButton": "Panel/Buttons/Restart",
            "quitButton": "Panel/Buttons/Quit", "m_Music": "Panel/Buttons/Switches/Music",
            "m_SFX": "Panel/Buttons/Switches/Sound", "m_Toggle": ["UI/RoundedOutline", "UI/Circle"]}
    switch = lambda n, x, icon: node(n, rect(size=(84, 84), pos=(x, 0)),
                                     [image(BLUE, "UI/Circle", raycast=True), {"type": "Button"}, shadow()],
                                     [node("Icon", rect(size=(48, 48)), [image(WHITE, icon, preserveAspect=True)])])
    buttons = node("Buttons", rect((0, 0.5), (400, 480), (50, -10), pivot=(0, 0.5)), [], [
        button("Resume", (340, 76), (0, 150), GREEN, ""),
        button("Restart", (340, 76), (0, 55), BLUE, ""),
        button("Quit", (340, 76), (0, -40), RED, ""),
        node("Switches", rect(size=(340, 100), pos=(0, -150)), [], [switch("Music", -60, "Icons/Music"), switch("Sound", 60, "Icons/Sound")]),
    ])
    d = dialog("DialogPause", comp, (820, 610), [header(None, 320), buttons, banner_placeholder()])
    # The title is set in code.
    d["children"][1]["children"][1]["children"][0]["components"][0].pop("translationKey", None)
    return d


# ---- Reinforcements.

def buy_reinforcements():
    comp = {"type": "DialogBuyReinforcements", "canvasGroup": ".", "closeButton": "Panel/Close",
            "gemsText": "Panel/Gems/Price", "gemsButton": "Panel/Gems", "adsButton": "Panel/Ads"}
    gems = button("Gems", (220, 80), (-125, -80), BLUE, None, children=[
        node("Icon", rect((0.5, 0.5), (40, 40), (-40, 0)), [image(WHITE, "Icons/Gem", preserveAspect=True)]),
        node("Price", rect((0.5, 0.5), (90, 60), (25, 0)), [text("12", size=34, color=WHITE, bold=True), shadow(0.4, -2)])])
    ads = button("Ads", (220, 80), (125, -80), GREEN, None, children=[
        node("Icon", rect((0.5, 0.5), (34, 34), (-62, 0)), [image(WHITE, "UI/Triangle", preserveAspect=True)]),
        node("Label", rect((0.5, 0.5), (130, 60), (20, 0)), [text(size=28, color=WHITE, key="watch_ad", bold=True), shadow(0.4, -2)])])
    return dialog("DialogBuyReinforcements", comp, (560, 360), [
        header("reinforcements", 360),
        node("Description", rect(size=(480, 110), pos=(0, 45)), [text(size=28, color=INK, key="buy_reinforcements_hint")]),
        gems, ads, close_button()])


def reinforcements_notice():
    comp = {"type": "DialogReinforcements", "canvasGroup": ".", "warning": "Banner/Warning",
            "call_reinforcements": "Banner/Text"}
    return {"name": "DialogReinforcements", "transform": rect(stretch=True), "components": [{"type": "CanvasGroup"}, comp],
            "children": [node("Banner", rect((0.5, 1), (760, 120), (0, -150), pivot=(0.5, 1)),
                              [image([0.5, 0.1, 0.08, 0.92]), shadow(0.5, -6)], [
                                  node("Stripe", rect(stretch=True, inset=6), [image([0.98, 0.78, 0.22, 0.9], "UI/RoundedOutline")]),
                                  node("Warning", rect((0.5, 1), (600, 50), (0, -30)), [text(size=36, color=GOLD, bold=True), shadow(0.5, -2)]),
                                  node("Text", rect((0.5, 0), (680, 50), (0, 32)), [text(size=28, color=WHITE), shadow(0.5, -2)])])]}


# ---- Victory.

def victory():
    comp = {"type": "DialogVictory", "canvasGroup": ".", "adsButton": "Panel/Left/Ads", "next_level": "Panel/Left/Next/Label",
            "dialog": "Panel", "localBanner": "Panel/Banner", "CoinsText": "Panel/Left/Rewards/Coins/Amount",
            "StarsText": "Panel/Left/Rewards/Stars/Amount", "AdsCoinText": "Panel/Left/Ads/Coins/Amount",
            "AdsStarText": "Panel/Left/Ads/Stars/Amount", "nextButton": "Panel/Left/Next", "shiny": "Panel/Left/Ads/Shine"}
    rewards = node("Rewards", rect(size=(400, 150), pos=(0, 105)), [image([0.88, 0.8, 0.64, 1])], [
        icon_amount("Coins", (40, 32), "Icons/Coin", WHITE, width=320),
        icon_amount("Stars", (40, -36), "UI/Star", GOLD, width=320)])
    ads = node("Ads", rect(size=(400, 110), pos=(0, -75)), [image(ORANGE, raycast=True), {"type": "Button"}, shadow(), {"type": "RectMask2D"}], [
        node("Play", rect((0, 0.5), (40, 40), (38, 16)), [image(WHITE, "UI/Triangle", preserveAspect=True)]),
        node("Label", rect((0, 0.5), (150, 40), (140, 16)), [text(size=26, color=WHITE, key="watch_x2", bold=True, align="MiddleLeft"), shadow(0.4, -2)]),
        node("Coins", rect((0, 0.5), (170, 44), (20, -26), pivot=(0, 0.5)), [], [
            node("Icon", rect((0, 0.5), (34, 34), (17, 0)), [image(WHITE, "Icons/Coin", preserveAspect=True)]),
            node("Amount", rect((0, 0.5), (120, 42), (104, 0)), [text("0", size=30, color=WHITE, align="MiddleLeft", bold=True), shadow(0.4, -2)])]),
        node("Stars", rect((0, 0.5), (150, 44), (220, -26), pivot=(0, 0.5)), [], [
            node("Icon", rect((0, 0.5), (34, 34), (17, 0)), [image(GOLD, "UI/Star", preserveAspect=True)]),
            node("Amount", rect((0, 0.5), (100, 42), (94, 0)), [text("0", size=30, color=WHITE, align="MiddleLeft", bold=True), shadow(0.4, -2)])]),
        node("Shine", rect((0.5, 0.5), (36, 130), (-200, 0)), [image([1, 1, 1, 0], "UI/Square")]),
    ])
    nxt = button("Next", (300, 74), (0, -205), GREEN, "")
    left = node("Left", rect((0, 0.5), (440, 520), (40, -10), pivot=(0, 0.5)), [], [rewards, ads, nxt])
    ribbon = node("Ribbon", rect((0.5, 1), (420, 90), (0, 40), pivot=(0.5, 1)), [image(RED), shadow(0.45, -5)], [
        node("Title", rect(stretch=True), [text(size=44, color=TITLE, key="victory_title", bold=True), shadow(0.5, -2)]),
        node("StarL", rect((0, 0.5), (56, 56), (-10, 0)), [image(GOLD, "UI/Star", preserveAspect=True)]),
        node("StarR", rect((1, 0.5), (56, 56), (10, 0)), [image(GOLD, "UI/Star", preserveAspect=True)])])
    return dialog("DialogVictory", comp, (820, 610), [ribbon, left, banner_placeholder()], outside=False)


# ---- Defeat.

BONUS_LOOK = [("MinerArmy", "Miner", 0, [0.55, 0.42, 0.25, 1]), ("Reinforcement", "Sword", 2, [0.35, 0.5, 0.7, 1]),
              ("Spearmen", "Spear", 0, [0.45, 0.55, 0.35, 1]), ("Giant", "Giant", 1, [0.6, 0.35, 0.3, 1])]


def defeated():
    comp = {"type": "DialogDefeated", "canvasGroup": ".", "m_Banner": "Panel/Banner", "m_Dialog": "Panel",
            "m_Text": ["Panel/Left/Info/Name", "Panel/Left/Info/Description"],
            "defeatedButton": ["Panel/Left/Bonuses/B%d" % i for i in range(4)],
            "m_LayoutButton": "Panel/Left/Info/Buy", "m_AdEffect": "Panel/Left/Info/Buy/Ads/Shine",
            "payButton": "Panel/Left/Info/Buy/Pay", "adsButton": "Panel/Left/Info/Buy/Ads",
            "retryButton": "Panel/Left/Retry"}
    bonuses = []
    for i, (bonus, skeleton, kind, color) in enumerate(BONUS_LOOK):
        types = ["Damage", "Giant", "Healer", "Coins"]
        at = "Panel/Left/Bonuses/B%d/" % i
        kids = [node("Highlight", rect(stretch=True, inset=-6), [image(GOLD, "UI/RoundedOutline")], active=False),
                node("Face", rect(stretch=True, inset=8), [image([0.96, 0.91, 0.8, 1])]),
                node("Figure", rect((0.5, 0.5), (140, 130), (0, 12)),
                     [{"type": "SkeletonGraphic", "skeleton": "Skeletons/" + skeleton, "raycastTarget": False}])]
        for t, name in enumerate(types):
            kids.append(node(name, rect((1, 1), (44, 44), (-22, -22)),
                             [image(GOLD if name != "Healer" else [0.4, 0.8, 0.4, 1],
                                    {"Damage": "UI/Star", "Giant": "UI/Triangle", "Healer": "UI/Circle", "Coins": "Icons/Coin"}[name],
                                    preserveAspect=True)], active=(t == kind)))
        kids.append(node("Count", rect((0.5, 0), (160, 40), (0, 26)),
                         [text({"MinerArmy": "+10", "Reinforcement": "+10 / +2", "Spearmen": "+10", "Giant": "+1"}[bonus],
                               size=26, color=WHITE, bold=True), shadow(0.5, -2)]))
        bonuses.append(node("B%d" % i, rect(size=(176, 200), pos=(-294 + i * 196, 0)),
                            [image(color, raycast=True), {"type": "Button"}, shadow(),
                             {"type": "DefeatedButton", "_defeatBonus": bonus, "m_Highlight": at + "Highlight",
                              "DefeatedTypes": [at + t for t in types]}], kids))
    buy = node("Buy", rect(size=(560, 80), pos=(0, -80)), [], [
        button("Pay", (250, 76), (-135, 0), BLUE, None, children=[
            node("Icon", rect((0.5, 0.5), (40, 40), (-40, 0)), [image(WHITE, "Icons/Gem", preserveAspect=True)]),
            node("Price", rect((0.5, 0.5), (90, 56), (25, 0)), [text("15", size=34, color=WHITE, bold=True), shadow(0.4, -2)])]),
        node("Ads", rect(size=(250, 76), pos=(135, 0)), [image(GREEN, raycast=True), {"type": "Button"}, shadow(), {"type": "RectMask2D"}], [
            node("Icon", rect((0.5, 0.5), (32, 32), (-70, 0)), [image(WHITE, "UI/Triangle", preserveAspect=True)]),
            node("Label", rect((0.5, 0.5), (150, 56), (20, 0)), [text(size=28, color=WHITE, key="watch_ad", bold=True), shadow(0.4, -2)]),
            node("Shine", rect((0.5, 0.5), (30, 100), (-125, 0)), [image([1, 1, 1, 0], "UI/Square")])]),
    ])
    info = node("Info", rect(size=(780, 230), pos=(0, -110)), [image([0.88, 0.8, 0.64, 1])], [
        node("Name", rect((0.5, 1), (700, 46), (0, -30)), [text(size=34, color=[0.45, 0.16, 0.08, 1], bold=True)]),
        node("Description", rect((0.5, 1), (700, 60), (0, -86)), [text(size=26, color=INK)]),
        buy])
    retry = button("Retry", (300, 74), (0, -282), GREEN, "retry")
    left = node("Left", rect((0, 0.5), (800, 600), (40, 0), pivot=(0, 0.5)), [], [
        node("Hint", rect((0.5, 1), (760, 40), (0, -50)), [text(size=26, color=[0.45, 0.35, 0.25, 1], key="defeat_bonus_hint")]),
        node("Bonuses", rect(size=(800, 210), pos=(0, 130)), [], bonuses), info, retry])
    ribbon = node("Ribbon", rect((0.5, 1), (380, 72), (0, 14), pivot=(0.5, 1)), [image([0.32, 0.3, 0.34, 1]), shadow(0.45, -5)], [
        node("Title", rect(stretch=True), [text(size=40, color=TITLE, key="defeat_title", bold=True), shadow(0.5, -2)])])
    return dialog("DialogDefeated-New", comp, (1207, 677), [ribbon, left, banner_placeholder()], outside=False)


# ---- HUD widgets.

BOOSTER_ICONS = [("Icons/Coin", WHITE, [0.55, 0.42, 0.25, 1]), ("UI/Triangle", WHITE, [0.75, 0.22, 0.2, 1]),
                 ("UI/Cross", WHITE, [0.3, 0.62, 0.35, 1]), ("UI/Arrow", WHITE, [0.3, 0.45, 0.7, 1]),
                 ("UI/Triangle", GOLD, [0.45, 0.3, 0.55, 1]), ("UI/Arrow", GOLD, [0.6, 0.48, 0.12, 1]),
                 ("UI/Square", WHITE, [0.45, 0.45, 0.5, 1]), ("UI/Star", WHITE, [0.2, 0.55, 0.6, 1]),
                 ("UI/Ring", WHITE, [0.3, 0.35, 0.25, 1]), ("UI/Spinner", WHITE, [0.7, 0.4, 0.15, 1])]


def booster_container():
    buttons = []
    for i, (sprite, tint, color) in enumerate(BOOSTER_ICONS):
        buttons.append(node("Booster%d" % i, rect((0, 0.5), (64, 64), (104 + 32 + i * 69, 12)),
                            [image(color, "UI/Circle", raycast=True), {"type": "Button"}, shadow(),
                             {"type": "BoosterButton", "index": i, "valueBox": "Container/Booster%d/Value" % i,
                              "boosterText": "Container/Booster%d/Value/Count" % i, "process": "Container/Booster%d/Process" % i}],
                            [node("Icon", rect(size=(38, 38)), [image(tint, sprite, preserveAspect=True)]),
                             node("Process", rect(stretch=True), [image([0, 1, 0, 0.55], "UI/Circle", imageType="Filled",
                                                                         fillMethod="Radial360", fillAmount=0)]),
                             node("Value", rect((0.5, 0), (48, 30), (0, -22)), [image(DARK, "UI/Pill")],
                                  [node("Count", rect(stretch=True), [text("0", size=20, color=WHITE, bold=True)])])]))
    comp = {"type": "BoosterContainer", "buttons": ["Container/Booster%d" % i for i in range(10)],
            "buttonShop": "Shop", "Container": "Container", "foldButton": "Fold"}
    # Laid out at the 1080-unit scale of the battle's layouts, drawn at 2/3.
    # Above the train buttons' row (up to 140): unfolded, the bar is 120 high about its middle.
    return {"name": "BoosterContainer", "transform": rect((0, 0), (96, 96), (16, 182), pivot=(0, 0)),
            "scale": [2 / 3, 2 / 3], "components": [comp],
            "children": [
                node("Container", rect((0, 0.5), (0, 0), (0, 0), pivot=(0, 0.5)),
                     [image([0.22, 0.14, 0.08, 0.85]), {"type": "RectMask2D"}], buttons),
                node("Shop", rect((0, 0.5), (80, 80), (0, 0), pivot=(0, 0.5)),
                     [image(ORANGE, "UI/Circle", raycast=True), {"type": "Button"}, shadow()],
                     [node("Icon", rect(size=(44, 44)), [image(WHITE, "Icons/Gem", preserveAspect=True)])]),
                node("Fold", rect(stretch=True), [image(BROWN, "UI/Circle", raycast=True), {"type": "Button"}, shadow()],
                     [node("Icon", rect(size=(50, 50)), [image(GOLD, "UI/Star", preserveAspect=True)])]),
            ]}


def reforcement_button():
    comp = {"type": "ReforcementButton", "button": "Button", "reinforcementsText": "Button/Label",
            "reforcementInfos": [{"type": 2, "count": 10}, {"type": 3, "count": 6}]}
    # Left of the command buttons.
    return {"name": "ReforcementButton", "transform": rect((1, 0.5), (220, 90), (-300, 60)), "components": [comp],
            "children": [node("Button", rect(stretch=True), [image(RED, "UI/Pill", raycast=True), {"type": "Button"}, shadow()], [
                node("Icon", rect((0, 0.5), (44, 44), (36, 0)), [image(WHITE, "UI/Star", preserveAspect=True)]),
                node("Label", rect((0, 0.5), (150, 70), (135, 0)), [text(size=24, color=WHITE, key="reinforcements", bold=True), shadow(0.4, -2)])],
                active=False)]}


def ad_soldiers():
    glyphs = ["Textures/UI/Glyphs/g%d" % i for i in range(11)]
    comp = {"type": "AdSoldiers", "icon": "Card/Icon", "m_Quantity": "Card/Quantity", "button": "Card",
            "icons": ["Icons/Sword", "Icons/Archer", "Icons/Spear", "Icons/Wizard"]}
    comp["icons"] = ["UI/Cross", "UI/Arrow", "UI/Triangle", "UI/Star"]
    # Between the booster bar's end and the command buttons, under the reinforcement offer.
    return {"name": "AdSoldiers", "transform": rect((1, 0.5), (130, 130), (-240, -50)), "components": [comp],
            "children": [node("Card", rect(stretch=True), [image(BLUE, "UI/Circle", raycast=True), {"type": "Button"}, shadow()], [
                node("Icon", rect(size=(60, 60), pos=(0, 12)), [image(WHITE, "UI/Triangle", preserveAspect=True)]),
                node("Quantity", rect((0.5, 0), (110, 36), (0, 24)), [text("", size=30, color=WHITE, richText=True, sprites=glyphs, bestFit=False)]),
                node("Ad", rect((1, 1), (40, 40), (-12, -12)), [image(GREEN, "UI/Circle")], [
                    node("Play", rect(size=(20, 20)), [image(WHITE, "UI/Triangle", preserveAspect=True)])])])]}


def gem_free_gameplay():
    comp = {"type": "GemShopFreeGamePlay", "item": 1, "amountText": "Button/Amount", "adsButton": "Button",
            "remainText": "Remain", "gemBar": "GemBar"}
    return {"name": "GemShopFreeGamePlay", "transform": rect((1, 1), (150, 110), (-100, -160)), "components": [comp],
            "children": [
                node("Button", rect((0.5, 1), (130, 70), (0, -35)), [image(GREEN, "UI/Pill", raycast=True), {"type": "Button"}, shadow()], [
                    node("Icon", rect((0, 0.5), (34, 34), (28, 0)), [image(WHITE, "Icons/Gem", preserveAspect=True)]),
                    node("Amount", rect((0, 0.5), (70, 50), (85, 0)), [text("+5", size=28, color=WHITE, bold=True), shadow(0.4, -2)])]),
                node("Remain", rect((0.5, 0), (130, 30), (0, 15)), [text("(0/5)", size=20, color=WHITE), shadow(0.6, -2)]),
                node("GemBar", rect((0.5, 1), (200, 56), (0, 80)), [image(DARK, "UI/Pill")], [
                    node("Icon", rect((0, 0.5), (36, 36), (30, 0)), [image(WHITE, "Icons/Gem", preserveAspect=True)]),
                    node("Amount", rect((0, 0.5), (130, 48), (120, 0)), [text("", size=28, color=WHITE, bold=True)])],
                     active=False),
            ]}


# ---- Glyphs.

FONT = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}
GLYPH_ORDER = "01234x56789"


def png(width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def glyph_png(rows, scale=6, border=1):
    w, h = (5 + 2 * border) * scale, (7 + 2 * border) * scale
    on = lambda x, y: 0 <= y < 7 and 0 <= x < 5 and rows[y][x] == "1"
    px = [0] * (w * h * 4)
    for y in range(h):
        for x in range(w):
            cx, cy = x // scale - border, y // scale - border
            fill = on(cx, cy)
            edge = not fill and any(on(cx + dx, cy + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            i = (y * w + x) * 4
            if fill:
                px[i:i + 4] = [255, 236, 170, 255]
            elif edge:
                px[i:i + 4] = [60, 34, 16, 255]
    return png(w, h, px)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def main():
    dialogs = {"DialogBeginGame": begin_game(), "DialogPause": pause(), "DialogBuyReinforcements": buy_reinforcements(),
               "DialogReinforcements": reinforcements_notice(), "DialogVictory": victory(), "DialogDefeated-New": defeated()}
    for name, tree in dialogs.items():
        write(os.path.join(ROOT, "Prefabs", "Dialog", name + ".json"), json.dumps(tree, indent=1) + "\n")
    widgets = {"BoosterContainer": booster_container(), "ReforcementButton": reforcement_button(),
               "AdSoldiers": ad_soldiers(), "GemShopFreeGamePlay": gem_free_gameplay()}
    for name, tree in widgets.items():
        write(os.path.join(ROOT, "Prefabs", "UI", name + ".json"), json.dumps(tree, indent=1) + "\n")
    for i, c in enumerate(GLYPH_ORDER):
        write(os.path.join(ROOT, "Textures", "UI", "Glyphs", "g%d.png" % i), glyph_png(FONT[c]))


if __name__ == "__main__":
    main()
