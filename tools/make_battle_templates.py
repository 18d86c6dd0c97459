#!/usr/bin/env python3
"""Writes the battle-object templates of the gold and statue side of the battle under assets/Prefabs/:

- the miner, statue and archer tower of the basic army and of each empire's folder (the unit
  factories' template paths), identical but for the empire's folder and the miner's and tower's
  skeleton, the army's own;
- the statue's falling ghost, the broken catapult's ghost and the mine;
- the seven projectile and effect templates the pooled factories load, and the boulder's explosion;
- the health bar, the floating "+N" gold text and the damage-number pool with its text;
- the ambush speaker's object.

Balance values (health, damage, speeds, ranges) come from the balance records when the battle makes
a unit; the numbers here are the template's own, used where no record applies. Run from the
repository root:  python3 tools/make_battle_templates.py
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
EMPIRES = ["", "Rome/", "Viking/", "Japan/", "Egypt/", "Mongolia/"]


def dumps(value, indent=0):
    """JSON with one component or short leaf per line, the way the hand-written templates read."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not any(isinstance(v, (dict, list)) and v and not _short(v) for v in value.values()):
            return _inline(value)
        items = [f'{pad}  "{k}": {dumps(v, indent + 1).lstrip()}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if _short(value):
            return _inline(value)
        items = [pad + "  " + dumps(v, indent + 1).lstrip() for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def _inline(value):
    return json.dumps(value, separators=(", ", ": "))


def _short(value):
    return len(_inline(value)) <= 110 and not any(isinstance(v, dict) and "components" in v for v in value)


def write(path, obj):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(dumps(obj) + "\n")


def skeleton(path, skin, order=0):
    c = {"type": "SkeletonAnimation", "skeleton": path}
    if skin:
        c["skin"] = skin
    if order:
        c["sortingOrder"] = order
    return {"name": "Skeleton", "components": [c]}


def health_bar(y, width=1.0):
    child = {"template": "Prefabs/UI/HealthBar", "name": "HealthBar", "position": [0, y]}
    if width != 1.0:
        child["scale"] = [width, 1]
    return child


def body_parts(collider_size, trigger=True, kind="Kinematic"):
    return [
        {"type": "Rigidbody2D", "bodyType": kind, "freezeRotation": True},
        {"type": "BoxCollider2D", "size": collider_size, "offset": [0, collider_size[1] / 2], "isTrigger": trigger},
    ]


# ---------------------------------------------------------------- units


def miner(folder=""):
    return {
        "name": "Miner",
        "components": [
            {"type": "Miner", "Type": "Miner", "addGoldText": "Prefabs/UI/AddGoldText"},
            {"type": "Updater"},
            {"type": "FactionComponent", "Receiver": "Other"},
            {"type": "Health", "maxValue": 80, "bar": "HealthBar"},
            {"type": "DamageReceiver"},
            {"type": "Shootable", "Amount": [2, 4], "Speed": 1},
            {"type": "MeleeDamageDealer", "Range": 1.5},
            {"type": "PointComponent"},
            {"type": "Mining", "speedEffect": "Body/DigEffect", "IsCombo": False, "IsBeatenThrown": True,
             "IsAttackRandomY": True, "isChangeTarget": True, "BagGolds": 25, "GoldsEachDig": 5, "TimeForEachDig": 1},
            {"type": "Move", "Speed": 1.5},
            {"type": "HasBody", "Body": "Body"},
            {"type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton"},
            {"type": "CommonBehavior"},
            {"type": "HasBehavior"},
            {"type": "BehaviorTree", "tree": "Behaviors/Miner"},
            {"type": "BeatenComponent"},
            {"type": "Dropper"},
            {"type": "CountDown"},
            *body_parts([0.6, 1.2]),
            {"type": "CollisionDetector"},
        ],
        "children": [
            {"name": "Body", "children": [
                skeleton(f"Skeletons/{folder}Miner", "Level0"),
                {"name": "DigEffect", "position": [0.55, 0.15], "components": [
                    {"type": "ParticleSystem", "playOnAwake": False, "duration": 1, "looping": True,
                     "startLifetime": 0.5, "startSpeed": 2.5, "startSize": 0.07, "startColor": [1, 0.85, 0.3, 1],
                     "endColor": [1, 0.6, 0.1, 0], "gravityModifier": 0.6, "rateOverTime": 24, "coneAngle": 35}]},
            ]},
            health_bar(1.75),
        ],
    }


def statue():
    return {
        "name": "Statue",
        "components": [
            {"type": "Statue", "Type": "Statue", "sunBeam": "SunBeam", "addGoldText": "Prefabs/UI/AddGoldText"},
            {"type": "Updater"},
            {"type": "FactionComponent", "Receiver": "Statue"},
            {"type": "Health", "maxValue": 1000, "bar": "HealthBar", "TimeToHideBar": 2},
            {"type": "DamageReceiver"},
            {"type": "Shootable", "Amount": [8, 12]},
            {"type": "GoldSpawnable", "Speed": 20, "Amount": 1},
            {"type": "PointComponent"},
            {"type": "HasBody", "Body": "Body"},
            {"type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton"},
            {"type": "StatueDropper", "ghostTemplate": "Prefabs/Entities/StatueGhost"},
            {"type": "Rigidbody2D", "bodyType": "Static"},
            {"type": "BoxCollider2D", "size": [2, 4], "offset": [0, 2]},
        ],
        "children": [
            {"name": "Body", "children": [skeleton("Skeletons/Statue", "statue1")]},
            {"name": "SunBeam", "position": [0, 4.2, -1], "components": [
                {"type": "ParticleSystem", "playOnAwake": False, "duration": 2, "looping": False,
                 "startLifetime": 1.2, "startSpeed": 1.6, "startSize": 0.09, "startColor": [1, 0.95, 0.6, 1],
                 "endColor": [1, 0.85, 0.3, 0], "rateOverTime": 40, "coneAngle": 60}]},
            health_bar(4.6, 2.0),
        ],
    }


def archer_tower(folder=""):
    return {
        "name": "ArcherTower",
        "components": [
            {"type": "ArcherTower", "Type": "ArcherTower"},
            {"type": "Updater"},
            {"type": "FactionComponent", "Receiver": "NotReceiver"},
            {"type": "Health", "maxValue": 100, "bar": "HealthBar"},
            {"type": "DamageReceiver"},
            {"type": "Shootable", "Amount": [4, 6], "Speed": 1.5},
            {"type": "RangeDamageDealer", "Range": 9},
            {"type": "PointComponent"},
            {"type": "Move", "Speed": 1.5},
            {"type": "HasBody", "Body": "Body"},
            {"type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton"},
            {"type": "CommonBehavior"},
            {"type": "HasBehavior"},
            {"type": "Towering"},
            {"type": "BehaviorTree", "tree": "Behaviors/ArcherTower"},
            *body_parts([0.6, 1.3]),
            {"type": "CollisionDetector"},
        ],
        "children": [
            {"name": "Body", "children": [skeleton(f"Skeletons/{folder}ArcherTower", "Level0", 1)]},
            health_bar(1.8),
        ],
    }


# ---------------------------------------------------------------- ghosts and mines


def statue_ghost():
    return {
        "name": "StatueGhost",
        "components": [
            {"type": "Ghost"},
            {"type": "HasBody", "Body": "Body"},
            {"type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton"},
        ],
        "children": [{"name": "Body", "children": [skeleton("Skeletons/Statue", "statue1")]}],
    }


def catapult_ghost():
    return {
        "name": "CatapultGhost",
        "components": [
            {"type": "CatapultGhost", "m_Action": 53},
            {"type": "HasBody", "Body": "Body"},
            {"type": "SpineAnimation", "skeletonAnimation": "Body/Skeleton"},
        ],
        "children": [{"name": "Body", "children": [skeleton("Skeletons/Catapult", "Level0")]}],
    }


def mine():
    return {
        "name": "Mine",
        "components": [
            {"type": "Mine", "Type": "Mine", "maxGold": 4000, "maxMiner": 3, "IsFromAlly": True, "Gold": "Pile"},
            {"type": "Rigidbody2D", "bodyType": "Static"},
            {"type": "BoxCollider2D", "size": [1.0, 1.6], "offset": [0, 0.4], "isTrigger": True},
        ],
        "children": [
            {"name": "Rock", "position": [0, 0.35, 0.2], "components": [
                {"type": "WorldSprite", "sprite": "UI/RoundedRect", "size": [1.6, 0.7], "color": [0.42, 0.38, 0.34, 1]}]},
            {"name": "Pile", "position": [0, 0.55, 0.1], "components": [
                {"type": "WorldSprite", "sprite": "Icons/Coin", "size": [0.8, 0.8]}]},
        ],
    }


# ---------------------------------------------------------------- projectiles and effects


def flying(entity, pool, dealer, radius, look, trail=False):
    components = [
        {"type": entity},
        {"type": "Updater"},
        {"type": "FactionComponent", "SideLayer": "Shot"},
        {"type": dealer},
        {"type": "Shootable", "Amount": [3, 5]},
        {"type": "Poolable", "PoolId": pool},
        {"type": "ArrowMove"},
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 1, "freezeRotation": True},
        {"type": "CircleCollider2D", "radius": radius, "isTrigger": True},
        {"type": "CollisionDetector"},
    ]
    if trail:
        components.append({"type": "TrailRenderer", "enabled": False, "time": 0.25, "startWidth": 0.06,
                           "startColor": [1, 0.95, 0.8, 0.8], "endColor": [1, 0.95, 0.8, 0]})
    return {"name": pool, "components": components, "children": look}


def sprite(name, path, size, color, position=(0, 0), rotation=0, layer=3, order=0):
    c = {"type": "WorldSprite", "sprite": path, "size": size, "color": color, "sortingLayer": layer}
    if order:
        c["sortingOrder"] = order
    child = {"name": name, "components": [c]}
    if position != (0, 0):
        child["position"] = list(position)
    if rotation:
        child["rotation"] = rotation
    return child


def arrow():
    return flying("Arrow", "Arrow", "InstantDamageDealer", 0.12, [
        sprite("Shaft", "UI/Square", [0.55, 0.045], [0.45, 0.3, 0.16, 1]),
        sprite("Tip", "UI/Triangle", [0.12, 0.1], [0.75, 0.75, 0.78, 1], position=(0.3, 0), rotation=-90, order=1),
    ], trail=True)


def japan_arrow():
    return flying("Arrow", "JapanArrow", "InstantDamageDealer", 0.1, [
        sprite("Dart", "UI/Triangle", [0.12, 0.36], [0.2, 0.2, 0.24, 1], rotation=-90),
    ])


def viking_axe():
    return flying("Arrow", "VikingAxe", "InstantDamageDealer", 0.16, [
        sprite("Haft", "UI/Square", [0.42, 0.06], [0.5, 0.33, 0.18, 1]),
        sprite("Blade", "UI/Circle", [0.22, 0.26], [0.72, 0.74, 0.78, 1], position=(0.18, 0.04), order=1),
    ])


def catapult_projectile():
    return {
        "name": "CatapultProjectile",
        "components": [
            {"type": "CatapultProjectile", "Radius": 1.5, "m_Collider": ".", "m_Shootable": ".", "m_Dealer": ".",
             "m_CatapultProjectileExplosionOriginal": "Prefabs/Effects/CatapultExplosion"},
            {"type": "Updater"},
            {"type": "FactionComponent", "SideLayer": "Shot"},
            {"type": "CatapultDamageDealer"},
            {"type": "Shootable", "Amount": [20, 30]},
            {"type": "Poolable", "PoolId": "CatapultProjectile"},
            {"type": "CatapultProjectileMove", "m_Projectile": "."},
            {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 1, "freezeRotation": True},
            {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": True},
        ],
        "children": [sprite("Stone", "UI/Circle", [0.6, 0.6], [0.46, 0.44, 0.42, 1])],
    }


def catapult_explosion():
    return {
        "name": "CatapultExplosion",
        "components": [
            {"type": "ParticleSystem", "duration": 0.25, "looping": False, "startLifetime": 0.7, "startSpeed": 4,
             "startSize": 0.13, "startColor": [1, 0.65, 0.2, 1], "endColor": [0.35, 0.32, 0.3, 0],
             "gravityModifier": 0.4, "rateOverTime": 160, "coneAngle": 80, "sortingOrder": 5}],
    }


def pooled_effect(name, entity, dealer, look):
    """A pooled effect dealing its side's blow where its skeleton plays."""
    return {
        "name": name,
        "components": [
            {"type": entity},
            {"type": "Updater"},
            {"type": "FactionComponent"},
            {"type": dealer},
            {"type": "Poolable", "PoolId": name},
            {"type": "SpineAnimation", "skeletonAnimation": "Skeleton"},
        ],
        "children": [skeleton(look, "", 2)],
    }


def healee():
    return pooled_effect("Healee", "Entity", "HealerDamageDealer", "Skeletons/HealEffect")


def magic():
    return pooled_effect("Magic", "Magic", "MagicDamageDealer", "Skeletons/MagicBurst")


def laser_ray():
    return {
        "name": "LaserRay",
        "components": [
            {"type": "Ray", "head": "Head", "body": "Body", "maxLength": 10},
            {"type": "Updater"},
            {"type": "FactionComponent", "SideLayer": "Shot"},
            {"type": "CastDamageDealer"},
            {"type": "Shootable", "Amount": [8, 12]},
            {"type": "Poolable", "PoolId": "LaserRay"},
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "freezeRotation": True},
            {"type": "BoxCollider2D", "size": [0.3, 10], "offset": [0, 5], "isTrigger": True},
            {"type": "CollisionDetector"},
        ],
        "children": [
            sprite("Body", "UI/Square", [10, 0.16], [1, 0.3, 0.18, 0.9], position=(0, 5), rotation=90, layer=4),
            sprite("Head", "UI/Circle", [0.45, 0.45], [1, 0.85, 0.5, 1], position=(0, 10), layer=4, order=1),
        ],
    }


# ---------------------------------------------------------------- displays and the ambush speaker


def health_bar_template():
    return {
        "name": "HealthBar",
        "active": False,
        "components": [{"type": "HealthBar", "background": "Background", "bar": "Fill"}],
        "children": [
            {"name": "Background", "components": [
                {"type": "WorldSprite", "sprite": "Textures/UI/health_bar_background", "size": [1.0, 0.16],
                 "sortingLayer": 5}]},
            {"name": "Fill", "components": [
                {"type": "WorldSprite", "sprite": "Textures/UI/health_bar_green", "size": [1.0, 0.1],
                 "sortingLayer": 5, "sortingOrder": 1}]},
        ],
    }


def add_gold_text():
    return {
        "name": "AddGoldText",
        "components": [
            {"type": "Text", "text": "+0", "color": [1, 0.84, 0.2, 1], "raycastTarget": False},
            {"type": "WorldText", "size": 0.45, "sortingLayer": 6},
        ],
    }


def damage_text_pool():
    return {
        "name": "DamageTextPool",
        "components": [{"type": "DamageTextPool", "text": "Text", "amount": 10, "populateOnStart": True,
                        "growOverAmount": True}],
        "children": [{"name": "Text", "active": False, "components": [
            {"type": "Text", "text": "0", "color": [1, 0.92, 0.86, 1], "raycastTarget": False},
            {"type": "WorldText", "size": 0.5, "outline": [0.35, 0, 0, 0.9], "sortingLayer": 6}]}],
    }


def ambush_speaker():
    return {
        "name": "AmbushAmbientSpeaker",
        "components": [{"type": "AudioSource", "clip": "Audio/SFX_Sword_Charge", "loop": True, "playOnAwake": False,
                        "volume": 0.8, "spatialBlend": 1, "minDistance": 2, "maxDistance": 12}],
    }


def main():
    for folder in EMPIRES:
        write(f"Prefabs/Entities/{folder}Miner", miner(folder))
        write(f"Prefabs/Entities/{folder}Statue", statue())
        write(f"Prefabs/Entities/{folder}ArcherTower", archer_tower(folder))
    write("Prefabs/Entities/StatueGhost", statue_ghost())
    write("Prefabs/Entities/Rome/CatapultGhost", catapult_ghost())
    write("Prefabs/Entities/Mine", mine())
    write("Prefabs/Entities/Arrow", arrow())
    write("Prefabs/Entities/Japan/Arrow", japan_arrow())
    write("Prefabs/Entities/Viking/Axe", viking_axe())
    write("Prefabs/Entities/CatapultProjectile", catapult_projectile())
    write("Prefabs/Effects/CatapultExplosion", catapult_explosion())
    write("Prefabs/Entities/Healee", healee())
    write("Prefabs/Entities/Magic", magic())
    write("Prefabs/Entities/LaserRay", laser_ray())
    write("Prefabs/UI/HealthBar", health_bar_template())
    write("Prefabs/UI/AddGoldText", add_gold_text())
    write("Prefabs/UI/DamageTextPool", damage_text_pool())
    write("Prefabs/Other/AmbushAmbientSpeaker", ambush_speaker())


if __name__ == "__main__":
    main()
