#!/usr/bin/env python3
"""Writes the battle's level templates (assets/Prefabs/Levels/Level, LevelDefense, LevelBoss), the
boss level's enemy statue and the battle scene with its HUD (assets/Scenes/LevelScene.json).

The field, in the level view's own units: the player's statue at x 6 before his base zone at 1.5 (where miners
bring their gold and retreats end), the enemy's statue at 34 before his base zone at 38.5; units walk on rows y 0..3, the ground lies below y 0."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# The field's rows start this high above the view's origin, so the front row stands clear of the
# train buttons.
ROW = 1.2


def point(name, x, y=0.0):
    return {"name": name, "position": [x, y + ROW]}


def zone(name, kind, side, x, width):
    return {"name": name, "position": [x, 2 + ROW],
            "components": [{"type": kind}, {"type": "FactionComponent", "Faction": side},
                           {"type": "Rigidbody2D", "bodyType": "Static"},
                           {"type": "BoxCollider2D", "size": [width, 8], "isTrigger": True}]}


def mine(name, x, y, ally):
    return {"template": "Prefabs/Entities/Mine", "name": name, "position": [x, y + ROW],
            "fields": {"Mine": {"IsFromAlly": ally}}}


def statue(name, template, x, side):
    return {"template": template, "name": name, "position": [x, ROW],
            "fields": {"FactionComponent": {"Faction": side}}}


def level(name, control, enemy_statue, golds, max_soldier):
    return {
        "name": name,
        "components": [{
            "type": "LevelView", "maxSoldier": max_soldier, "Golds": golds, "maxCatchUpSteps": 8,
            "AllyStatue": "AllyStatue", "EnemyStatue": "EnemyStatue",
            "centerPoint": "Points/Center", "basePoint": "Points/Base", "enemyBasePoint": "Points/EnemyBase",
            "providerPosition": "Points/Provider", "enemyProviderPosition": "Points/EnemyProvider",
            "defensePosition": "Points/Defense", "enemyDefensePosition": "Points/EnemyDefense",
            "towerPosition": "Points/Tower", "enemyTowerPosition": "Points/EnemyTower",
            "creatorTemplate": "Prefabs/Levels/Creator"}],
        "children": [
            {"name": "Ground", "position": [20, 0.9, 20],
             "components": [{"type": "WorldSprite", "sprite": "UI/Square", "size": [80, 7.6],
                             "color": [0.47, 0.62, 0.33, 1]}]},
            {"name": "Horizon", "position": [20, 4.75, 19.9],
             "components": [{"type": "WorldSprite", "sprite": "UI/Square", "size": [80, 0.12],
                             "color": [0.36, 0.5, 0.25, 1]}]},
            {"name": "Points", "children": [
                point("Center", 20), point("Base", 2), point("EnemyBase", 38),
                point("Provider", 0.5, 1.5), point("EnemyProvider", 39.5, 1.5),
                point("Defense", 9, 0.2), point("EnemyDefense", 31, 0.2),
                point("Tower", 2.6, 3.2), point("EnemyTower", 37.4, 3.2)]},
            statue("AllyStatue", "Prefabs/Entities/Statue", 6, "Ally"),
            statue("EnemyStatue", enemy_statue, 34, "Enemy"),
            zone("AllyBase", "Base", "Ally", 1.5, 3), zone("EnemyBaseZone", "Base", "Enemy", 38.5, 3),
            zone("AllyRear", "RearArea", "Ally", -2.5, 4), zone("EnemyRear", "RearArea", "Enemy", 42.5, 4),
            mine("MineA", 11, 0.2, True), mine("MineB", 12.2, 1.4, True), mine("MineC", 11.4, 2.6, True),
            mine("MineD", 13.4, 0.8, True),
            mine("MineE", 29, 0.2, False), mine("MineF", 27.8, 1.4, False), mine("MineG", 28.6, 2.6, False),
            mine("MineH", 26.6, 0.8, False),
            {"template": control, "name": "EnemyControl"},
            {"template": "Prefabs/Levels/BoosterControl", "name": "BoosterControl"},
        ],
    }


def boss_statue():
    with open(os.path.join(ROOT, "Prefabs/Entities/Statue.json")) as f:
        data = json.load(f)
    data["name"] = "StatueBoss"
    for c in data["components"]:
        if c["type"] == "StatueDropper":
            c["type"] = "StatueBossDropper"
    return data


# ---- the scene ----

def rect(x, y, w, h, ax=0.5, ay=0.5, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": list(pivot),
            "anchoredPosition": [x, y], "sizeDelta": [w, h]}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}


def image(color, sprite="UI/RoundedRect", **extra):
    c = {"type": "Image", "color": color, "sprite": sprite}
    c.update(extra)
    return c


def text(value, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=True, key=None):
    c = {"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignment": align,
         "fontStyle": "Bold" if bold else "Normal", "raycastTarget": False}
    if key:
        c["translationKey"] = key
    return c


SHADOW = {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [0, -4]}
OUTLINE = {"type": "Outline", "effectColor": [0, 0, 0, 0.55], "effectDistance": [2, -2]}

UNITS = [  # code, type, skeleton
    (1, "Miner", "Miner"), (2, "Sword", "Sword"), (3, "Archer", "Archer"), (4, "Spear", "Spear"),
    (5, "Wizard", "Wizard"), (6, "Giant", "Giant"), (7, "Catapult", "Catapult"),
    (8, "Minotaur", "Minotaur"), (9, "Troll", "Troll"), (10, "Werewolf", "Werewolf")]
# Which train buttons each army has (the roman army trains catapults instead of giants, the
# viking and mongolian armies have no mage).
SETS = {
    "Basic": ["Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Minotaur", "Troll", "Werewolf"],
    "Roman": ["Miner", "Sword", "Archer", "Spear", "Wizard", "Catapult", "Minotaur", "Troll", "Werewolf"],
    "Viking": ["Miner", "Sword", "Archer", "Spear", "Giant", "Minotaur", "Troll", "Werewolf"],
    "Japan": ["Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Minotaur", "Troll", "Werewolf"],
    "Egypt": ["Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Minotaur", "Troll", "Werewolf"],
    "Mongolia": ["Miner", "Sword", "Archer", "Spear", "Giant", "Minotaur", "Troll", "Werewolf"],
}


def train_button(kind, skeleton, x):
    name = "Train" + kind
    at = "Hud/Buttons/" + name
    return {
        "name": name, "transform": rect(x, 78, 104, 124, 0, 0),
        "components": [image([0.16, 0.22, 0.33, 0.92]), {"type": "Button"}, SHADOW,
                       {"type": "CreateButton", "m_EntityType": kind, "button": at, "costText": at + "/Cost/Amount",
                        "totalPanel": at + "/Total", "totalText": at + "/Total/Count", "createProgress": at + "/Ring",
                        "cancelButton": at + "/Cancel"}],
        "children": [
            {"name": "Figure", "transform": rect(0, 12, 84, 84),
             "components": [{"type": "SkeletonGraphic", "skeleton": "Skeletons/" + skeleton, "raycastTarget": False}]},
            {"name": "Ring", "transform": rect(0, 12, 92, 92),
             "components": [image([1, 0.86, 0.3, 0.85], "UI/Ring", imageType="Filled", fillMethod="Radial360",
                                  fillAmount=0, raycastTarget=False)],
             "children": [{"name": "Queued", "transform": rect(0, 0, 60, 40), "components": [text("", 26), OUTLINE]}]},
            {"name": "Cost", "transform": rect(0, -46, 96, 28),
             "components": [image([0, 0, 0, 0.35], "UI/Pill", raycastTarget=False)],
             "children": [
                 {"name": "Coin", "transform": rect(-30, 0, 22, 22),
                  "components": [image([1, 1, 1, 1], "Icons/Coin", raycastTarget=False)]},
                 {"name": "Amount", "transform": rect(10, 0, 60, 26), "components": [text("0", 20)]}]},
            {"name": "Total", "active": False, "transform": rect(40, 50, 34, 34),
             "components": [image([0.2, 0.62, 0.3, 1], "UI/Circle", raycastTarget=False)],
             "children": [{"name": "Count", "transform": rect(0, 0, 34, 30), "components": [text("0", 18)]}]},
            {"name": "Cancel", "active": False, "transform": rect(-40, 50, 36, 36),
             "components": [image([0.82, 0.22, 0.2, 1], "UI/Circle"), {"type": "Button"}, SHADOW],
             "children": [{"name": "Cross", "transform": rect(0, 0, 18, 18),
                           "components": [image([1, 1, 1, 1], "UI/Cross", raycastTarget=False)]}]},
        ]}


def fitted(c):
    """A text that shrinks to its box (a wallet amount between an icon and a plus)."""
    return dict(c, bestFit=True, minSize=12)


def plus(x):
    """The green plus that marks a currency pill as the way to its shop."""
    return {"name": "Plus", "transform": rect(x, 0, 26, 26),
            "components": [image([0.33, 0.63, 0.24, 1], "UI/Circle", raycastTarget=False)],
            "children": [{"name": "Cross", "transform": rect(0, 0, 13, 13), "rotation": 45,
                          "components": [image([1, 1, 1, 1], "UI/Cross", raycastTarget=False)]}]}


def command_button(name, key, color, x, y):
    return {
        "name": name, "transform": rect(x, y, 150, 64, 1, 0),
        "components": [image(color), {"type": "Button"}, SHADOW],
        "children": [
            {"name": "Highlight", "active": name == "Defense", "transform": rect(0, 0, 162, 76),
             "components": [image([1, 0.9, 0.35, 1], "UI/RoundedOutline", raycastTarget=False)]},
            {"name": "Label", "transform": rect(0, 0, 140, 54), "components": [text("", 24, key=key), OUTLINE]}]}


def scene():
    buttons = []
    x = 70
    for code, kind, skeleton in UNITS:
        buttons.append(train_button(kind, skeleton, x))
        x += 112
    hud = {
        "name": "Hud", "transform": stretch(), "components": [{"type": "Canvas", "sortingOrder": 0}, {"type": "CanvasScaler"}],
        "children": [
            # Behind every widget: a drag that starts on the field pans the camera.
            {"name": "Field", "transform": stretch(),
             "components": [image([0, 0, 0, 0], "UI/Square"), {"type": "FieldPan", "m_LevelScene": "LevelScene"}]},
            {"name": "Gold", "transform": rect(120, -44, 200, 56, 0, 1),
             "components": [image([0.16, 0.22, 0.33, 0.9], "UI/Pill"), SHADOW, {"type": "GoldBar", "displayText": "Hud/Gold/Amount"}],
             "children": [
                 {"name": "Icon", "transform": rect(-70, 0, 40, 40), "components": [image([1, 1, 1, 1], "Icons/Coin", raycastTarget=False)]},
                 {"name": "Amount", "transform": rect(16, 0, 140, 44), "components": [text("0", 30), OUTLINE]}]},
            {"name": "Population", "transform": rect(120, -108, 200, 52, 0, 1),
             "components": [image([0.16, 0.22, 0.33, 0.9], "UI/Pill"), SHADOW,
                            {"type": "SoldierCount", "displayText": "Hud/Population/Amount", "maxSoldier": 30}],
             "children": [
                 {"name": "Icon", "transform": rect(-70, 0, 34, 34),
                  "components": [{"type": "SkeletonGraphic", "skeleton": "Skeletons/Sword", "raycastTarget": False}]},
                 {"name": "Amount", "transform": rect(16, 0, 150, 40), "components": [text("0 / 30", 26), OUTLINE]}]},
            {"name": "Wallet", "transform": rect(-262, -44, 352, 56, 1, 1),
             "components": [{"type": "GemBar", "gemsText": "Hud/Wallet/Gems/Amount", "coinsText": "Hud/Wallet/Coins/Amount",
                             "gemIcon": "Hud/Wallet/Gems/Icon", "coinIcon": "Hud/Wallet/Coins/Icon",
                             "gemsButton": "Hud/Wallet/Gems", "coinsButton": "Hud/Wallet/Coins"}],
             "children": [
                 {"name": "Gems", "transform": rect(-90, 0, 168, 50),
                  "components": [image([0.16, 0.22, 0.33, 0.9], "UI/Pill"), {"type": "Button"}, SHADOW],
                  "children": [
                      {"name": "Icon", "transform": rect(-60, 0, 34, 34), "components": [image([1, 1, 1, 1], "Icons/Gem", raycastTarget=False)]},
                      {"name": "Amount", "transform": rect(4, 0, 84, 40), "components": [fitted(text("0", 24)), OUTLINE]},
                      plus(66)]},
                 {"name": "Coins", "transform": rect(90, 0, 168, 50),
                  "components": [image([0.16, 0.22, 0.33, 0.9], "UI/Pill"), {"type": "Button"}, SHADOW],
                  "children": [
                      {"name": "Icon", "transform": rect(-60, 0, 34, 34), "components": [image([1, 1, 1, 1], "Icons/Coin", raycastTarget=False)]},
                      {"name": "Amount", "transform": rect(4, 0, 84, 40), "components": [fitted(text("0", 24)), OUTLINE]},
                      plus(66)]}]},
            {"name": "Pause", "transform": rect(-46, -44, 64, 64, 1, 1),
             "components": [image([0.24, 0.46, 0.74, 1], "UI/Circle"), {"type": "Button"}, SHADOW],
             "children": [
                 {"name": "BarA", "transform": rect(-8, 0, 9, 28), "components": [image([1, 1, 1, 1], "UI/Square", raycastTarget=False)]},
                 {"name": "BarB", "transform": rect(8, 0, 9, 28), "components": [image([1, 1, 1, 1], "UI/Square", raycastTarget=False)]}]},
            # Clear of the train buttons' row (up to 140) with their highlights, at any width.
            command_button("Retreat", "battle_retreat", [0.58, 0.36, 0.2, 1], -90, 344),
            command_button("Defense", "battle_defense", [0.24, 0.46, 0.74, 1], -90, 264),
            command_button("Attack", "battle_attack", [0.74, 0.24, 0.22, 1], -90, 184),
            {"name": "Buttons", "transform": stretch(), "children": buttons},
            {"name": "Blood", "transform": stretch(),
             "components": [{"type": "BlinkEffect", "blinker": "Hud/Blood/Tint"}],
             "children": [{"name": "Tint", "active": False, "transform": stretch(),
                           "components": [image([0.75, 0.02, 0.02, 0], "UI/GradientV", raycastTarget=False)]}]},
            {"name": "Blocker", "active": False, "transform": stretch(),
             "components": [image([0, 0, 0, 0.01], "UI/Square")]},
        ]}

    def refs(names):
        return ["Hud/Buttons/Train" + n for n in names]

    all_kinds = [k for _, k, _ in UNITS]
    controller = {
        "name": "LevelScene",
        "components": [{
            "type": "LevelScene",
            "BackgroundLayers": ["Background/Near", "Background/Far", "Background/Faraway", "Background/Farfaraway"],
            "minScrollX": 0,
            "HightLights": ["Hud/Retreat/Highlight", "Hud/Defense/Highlight", "Hud/Attack/Highlight"],
            "goldBar": "Hud/Gold", "soldierCount": "Hud/Population", "gemBar": "Hud/Wallet",
            "canvasDialog": "CanvasDialog", "blinkBlood": "Hud/Blood", "myCamera": "Main Camera",
            "m_CreateButtons": refs(all_kinds),
            "m_CreateButtonsBasic": refs(SETS["Basic"]), "m_CreateButtonsRoman": refs(SETS["Roman"]),
            "m_CreateButtonsViking": refs(SETS["Viking"]), "m_CreateButtonsJapan": refs(SETS["Japan"]),
            "m_CreateButtonsEgypt": refs(SETS["Egypt"]), "m_CreateButtonsMongolia": refs(SETS["Mongolia"]),
            "m_Blocker": "Hud/Blocker", "panTarget": "Main Camera",
            "retreatButton": "Hud/Retreat", "defenseButton": "Hud/Defense", "attackButton": "Hud/Attack",
            "pauseButton": "Hud/Pause", "m_GameplayBanner": "GameplayBanner"}]}
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -10],
              "components": [{"type": "Camera", "orthographicSize": 5.5, "backgroundColor": [0.62, 0.8, 0.93, 1]}]}
    background = {"name": "Background", "children": [
        {"name": "Near", "position": [0, 0, 8]}, {"name": "Far", "position": [0, 0, 9]},
        {"name": "Faraway", "position": [0, 0, 10]}, {"name": "Farfaraway", "position": [0, 0, 11]}]}
    # Tagged so that a dialog closing over another leaves the battle paused.
    dialogs = {"name": "CanvasDialog", "tag": "LevelScene", "transform": stretch(),
               "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "CanvasScaler"}]}
    banner = {"template": "Prefabs/UI/GameplayBanner", "name": "GameplayBanner"}
    return {"name": "LevelScene",
            "objects": [camera, background, hud, dialogs, banner, controller] + tutorial_objects(hud)}


def tutorial_objects(hud):
    """The tutorials of levels 2 and 3: their widgets on the HUD (hidden) and the tutorial objects.
    The booster bar is made at run time, so the level-2 widgets' real buttons are found then."""
    gold, ink = [1, 0.86, 0.3, 1], [0.24, 0.14, 0.07, 1]

    def hint(key, x, y, w, align="MiddleCenter"):
        return {"name": "Hint", "transform": rect(x, y, w, 50),
                "components": [text("", 28, align=align, key=key),
                               {"type": "Outline", "effectColor": ink, "effectDistance": [2, -2]}]}

    def hand(down):
        return {"name": "Hand", "transform": rect(0, 0, 110, 110, pivot=(0.4, 0.03 if down else 0.97)),
                "components": [{"type": "TutorialHand", "pointDown": down, "raycastTarget": False},
                               {"type": "Shadow", "effectColor": [0, 0, 0, 0.35], "effectDistance": [4, -5]}]}

    def highlight(name, kind, fields, original, size, down, key, hint_at, align="MiddleCenter"):
        comp = {"type": kind, fields[0]: "Hud/%s/Highlight" % name}
        if original:
            comp[fields[1]] = original
        return {"name": name, "active": False, "transform": stretch(), "components": [comp],
                "children": [{"name": "Highlight", "transform": rect(0, 0, size[0], size[1]),
                              "components": [image(gold, "UI/RoundedOutline", imageType="Sliced", raycastTarget=False)],
                              "children": [hand(down), hint(key, *hint_at, align=align)]}]}

    ambush = {
        "name": "TutorialLevel2Step2", "active": False, "transform": stretch(),
        "components": [{"type": "WidgetTutorialLevel2Step2", "m_AmbushClone": "Hud/TutorialLevel2Step2/Clone",
                        "m_Blocker": "Hud/TutorialLevel2Step2/Blocker", "m_Center": "Hud/TutorialLevel2Step2/Clone/Center"}],
        "children": [
            {"name": "Blocker", "transform": stretch(), "components": [image([0, 0, 0, 0], "UI/Square", raycastTarget=False)]},
            {"name": "Clone", "transform": rect(0, 0, 64, 64),
             "children": [
                 {"name": "Ring", "transform": dict(stretch(), sizeDelta=[18, 18]),
                  "components": [image(gold, "UI/RoundedOutline", imageType="Sliced", raycastTarget=False)]},
                 {"name": "Center", "transform": rect(0, 0, 0, 0), "children": [hand(False), hint("tutorial_ambush", 0, 100, 760)]}]}]}
    hud["children"] += [
        highlight("TutorialLevel2Step1", "WidgetTutorialLevel2Step1", ("m_BoosterButton", "m_BoosterButtonOriginal"), None,
                  (86, 86), False, "tutorial_boosters", (390, 0, 600), "MiddleLeft"),
        ambush,
        highlight("TutorialLevel3Step1", "WidgetTutorialLevel3Step1", ("m_RetreatButton", "m_RetreatButtonOriginal"),
                  "Hud/Retreat", (172, 86), True, "tutorial_retreat", (-450, 80, 700), "MiddleRight"),
        highlight("TutorialLevel3Step3", "WidgetTutorialLevel3Step3", ("m_AttackButton", "m_AttackButtonOriginal"),
                  "Hud/Attack", (172, 86), False, "tutorial_counter", (-450, 0, 700), "MiddleRight"),
    ]
    return [
        {"name": "TutorialBattle", "components": [{"type": "Tutorial.SceneBattle", "m_LevelScene": "LevelScene"}]},
        {"name": "TutorialLevel2", "components": [{
            "type": "TutoroalLevel2", "m_LevelScene": "TutorialBattle",
            "m_WidgetTutorialLevel2Step1": "Hud/TutorialLevel2Step1", "m_WidgetTutorialLevel2Step2": "Hud/TutorialLevel2Step2"}]},
        {"name": "TutorialLevel3", "components": [{
            "type": "TutoroalLevel3", "m_LevelScene": "TutorialBattle",
            "m_WidgetTutorialLevel2Step1": "Hud/TutorialLevel3Step1", "m_WidgetTutorialLevel2Step3": "Hud/TutorialLevel3Step3"}]},
    ]


write("Prefabs/Entities/StatueBoss.json", boss_statue())
write("Prefabs/Levels/Level.json", level("Level", "Prefabs/Levels/EnemyControlDual", "Prefabs/Entities/Statue", [400, 400], 30))
write("Prefabs/Levels/LevelDefense.json",
      level("LevelDefense", "Prefabs/Levels/EnemyControlDefense", "Prefabs/Entities/Statue", [2000, 0], 30))
write("Prefabs/Levels/LevelBoss.json", level("LevelBoss", "Prefabs/Levels/EnemyControlDual", "Prefabs/Entities/StatueBoss", [400, 400], 30))
write("Scenes/LevelScene.json", scene())
