#!/usr/bin/env python3
"""Writes the balance tables under assets/Configs/ from the design rules of assets/Configs/README.md:
the six empires' unit tables, the mercenaries, the seven skill tables and the enemy plans of the
120 levels (the modes come from level_mode.json, which is edited by hand).

It also runs the battle-economy model of the README over every level and empire, prints the
figures, and stops with an error when a rule is broken (a first-ten level the plain strategy does
not win, a level easier than the one before, a plan naming a kind its empire lacks).

Run from anywhere:  python3 tools/make_balance.py           (writes the files, prints the figures)
                    python3 tools/make_balance.py --check   (writes nothing; fails when a file differs)
"""

import json
import math
import os
import sys

CONFIGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Configs")
LEVELS = 120

# ---------------------------------------------------------------- units (world units, seconds, gold)

FIELDS = ["type", "health", "damage", "damage_charge", "speed_move", "speed_attack", "range", "cost", "time"]
KEYS = {"Statue": "statue", "Miner": "miner", "Sword": "sword", "Archer": "archer", "ArcherTower": "archer_tower",
        "Spear": "spear", "Wizard": "wizard", "Giant": "giant", "Minion": "minion", "Boss": "boss",
        "Healer": "healer", "SpearLegend": "spear_legend", "Catapult": "catapult", "Minotaur": "minotaur",
        "Troll": "troll", "Werewolf": "werewolf"}

# The basic army: health, damage [min, max], charged damage, pace (world units a second, see
# speed_of), seconds between attacks, reach, gold, training seconds. A soldier is about 1.4 high;
# the statues stand about 40 apart.
BASE = {
    "Statue":      [3000, [30, 45], 0, 0.0, 0.5, 12, 0, 0],
    "Miner":       [90, [3, 5], 0, 1.125, 1.2, 1, 150, 4],
    "Sword":       [160, [14, 20], 30, 1.125, 1.0, 1, 125, 4],
    "Archer":      [95, [12, 16], 20, 1.0, 1.6, 8, 300, 6],
    "ArcherTower": [700, [12, 16], 0, 0.0, 1.8, 10, 0, 0],
    "Spear":       [320, [20, 28], 40, 0.95, 1.3, 2, 450, 8],
    "Wizard":      [140, [30, 40], 60, 0.9, 2.4, 6, 700, 12],
    "Giant":       [1500, [60, 85], 150, 0.65, 2.6, 2, 1400, 20],
    "Minion":      [70, [7, 10], 0, 1.35, 0.9, 1, 75, 3],
    "Boss":        [1800, [32, 45], 70, 0.6, 2.4, 3, 0, 0],
    "Healer":      [110, [10, 14], 0, 0.9, 1.8, 5, 500, 9],
    "SpearLegend": [1200, [45, 60], 90, 1.125, 1.0, 2, 0, 0],
}
BASE_MINE = {"max_gold": 3000, "max_miner": 3, "bag_gold": 40, "gold_dig": 8, "time_dig": 1.0}
BASE_MINION = {"minion": 3, "delay": 6}

# The mercenaries fight for every empire: dearer than a giant, stronger in one way each.
MERCENARIES = {
    "Minotaur": [2400, [60, 90], 140, 1.125, 1.6, 2, 1600, 24],
    "Troll":    [3200, [50, 70], 110, 0.75, 2.0, 2, 1900, 28],
    "Werewolf": [1700, [40, 60], 90, 1.8, 0.8, 1, 1300, 20],
}

# How each empire differs from the basic army: factors on every unit ("all"), then on single kinds;
# "set" replaces values outright. Stats: health, damage, move, attack (seconds: lower is faster),
# range, cost, time.
EMPIRES = {
    "base": {"file": "entity_creator_v3", "all": {}, "kinds": {}, "mine": {}, "minion": {}},
    # Sturdy and slow to train; the phalanx (spearmen) holds; the catapult hits from afar; rich,
    # slow digging.
    "roman": {"file": "entity_creator_rome", "all": {"health": 1.15, "damage": 0.95, "time": 1.15},
              "kinds": {"Spear": {"health": 1.2}, "Archer": {"set": {"range": 7}}},
              "extra": {"Catapult": [380, [55, 80], 100, 0.55, 4.5, 14, 1100, 16]},
              "mine": {"max_gold": 3600, "bag_gold": 44, "gold_dig": 11, "time_dig": 1.2}, "minion": {}},
    # Hard hitters with thin armour; the archers throw axes, short and heavy.
    "viking": {"file": "entity_creator_viking", "all": {"damage": 1.15, "health": 0.95},
               "kinds": {"Sword": {"attack": 0.9}, "Archer": {"damage": 1.35, "attack": 1.1, "set": {"range": 6}},
                         "Giant": {"health": 1.1}, "Miner": {"health": 1.2, "cost": 1.07}},
               "mine": {"bag_gold": 50, "gold_dig": 10, "time_dig": 1.25}, "minion": {}},
    # Fast and fragile; the mages throw darts; fewer but deadlier minions.
    "japan": {"file": "entity_creator_japan", "all": {"move": 1.15, "attack": 0.88, "health": 0.88, "damage": 1.08},
              "kinds": {"Sword": {"cost": 0.9}, "Wizard": {"attack": 0.8, "set": {"range": 7}},
                        "Minion": {"damage": 1.4}},
              "mine": {"bag_gold": 35, "gold_dig": 7, "time_dig": 0.85}, "minion": {"minion": 2, "delay": 5}},
    # Many and cheap; strong mages with a crowd of minions; healers cost less.
    "egypt": {"file": "entity_creator_egypt", "all": {"cost": 0.9, "time": 0.9, "health": 0.95},
              "kinds": {"Wizard": {"damage": 1.2}, "Healer": {"cost": 0.85, "damage": 1.2}, "Giant": {"health": 0.9}},
              "mine": {"max_miner": 4}, "minion": {"minion": 5, "delay": 5}},
    # Riders (the battle paces mongolian swordsmen, archers and spearmen 2.5 times): the best archers,
    # light spears, quick miners.
    "mongolia": {"file": "entity_creator_mongolia", "all": {},
                 "kinds": {"Spear": {"health": 0.9, "damage": 0.95},
                           "Archer": {"damage": 1.2, "set": {"range": 9}},
                           "Miner": {"cost": 0.93, "time": 0.75}, "Statue": {"health": 0.93}},
                 "mine": {"bag_gold": 36, "gold_dig": 9, "time_dig": 1.0}, "minion": {}},
}
ORDER = ["Statue", "Miner", "Sword", "Archer", "ArcherTower", "Spear", "Wizard", "Giant", "Minion", "Boss",
         "Healer", "SpearLegend"]


def round_to(value, step):
    return int(step * round(value / step))


def speed_of(pace):
    """The walking speed that gives `pace`: a walk draws speed x r x 0.9 for a speed of exactly 1
    and speed x r x 0.7 for any other, r from 1 to 1.5 (1.25 on average)."""
    if pace <= 0:
        return 0.0
    if abs(pace - 1.125) < 1e-9:
        return 1.0
    speed = round(pace / (0.7 * 1.25), 2)
    return 1.01 if speed == 1.0 else speed


def pace_of(speed):
    return speed * 1.25 * (0.9 if abs(speed - 1) < 1e-6 else 0.7)


def unit_record(kind, stats, all_factors, kind_rule):
    health, damage, charge, move, attack, reach, cost, time = stats
    f = dict(all_factors)
    for key, factor in kind_rule.items():
        if key != "set":
            f[key] = f.get(key, 1.0) * factor
    health = round_to(health * f.get("health", 1), 5)
    damage = [max(0, round(d * f.get("damage", 1))) for d in damage]
    charge = round(charge * f.get("damage", 1))
    move = speed_of(move * f.get("move", 1))
    attack = round(attack * f.get("attack", 1), 2)
    reach = round(reach * f.get("range", 1))
    cost = round_to(cost * f.get("cost", 1), 5)
    time = round(time * f.get("time", 1))
    record = dict(zip(FIELDS, [kind, health, damage, charge, move, attack, reach, cost, time]))
    record.update(kind_rule.get("set", {}))
    return record


def creator_table(empire):
    rules = EMPIRES[empire]
    table = {}
    for kind in ORDER:
        table[KEYS[kind]] = unit_record(kind, BASE[kind], rules["all"], rules["kinds"].get(kind, {}))
    for kind, stats in rules.get("extra", {}).items():
        table[KEYS[kind]] = unit_record(kind, stats, rules["all"], rules["kinds"].get(kind, {}))
    mine = dict(BASE_MINE, **rules["mine"])
    table["mine"] = mine
    table["magic_minion"] = dict(BASE_MINION, **rules["minion"])
    return table


def mercenary_table():
    return {KEYS[kind]: unit_record(kind, stats, {}, {}) for kind, stats in MERCENARIES.items()}


# ---------------------------------------------------------------- skills

# Four skills per kind, slot order: [id, amount per level, max level, first price]. "target" is the
# kind's own unless given as a fifth entry.
SKILLS = {
    "Statue":      [["health", 300, 10, 800], ["camp_size", 2, 5, 1000], ["defense", 2, 10, 900], ["gold", 2, 5, 1200]],
    "Miner":       [["bag", 4, 10, 500], ["speed_attack", 8, 10, 600], ["health", 15, 10, 500], ["speed_buy", -150, 5, 700]],
    "Sword":       [["health", 16, 10, 500], ["damage", 2, 10, 600], ["speed_attack", 6, 5, 700], ["speed_move", 5, 5, 800]],
    "Archer":      [["health", 10, 10, 500], ["damage", 2, 10, 600], ["speed_attack", 6, 5, 700], ["speed_move", 5, 5, 800]],
    "ArcherTower": [["damage", 2, 10, 700], ["health", 60, 10, 700], ["speed_attack", 6, 5, 800], ["defense", 2, 5, 900]],
    "Spear":       [["health", 30, 10, 500], ["damage", 3, 10, 600], ["speed_attack", 6, 5, 700], ["defense", 2, 5, 800]],
    "Wizard":      [["health", 14, 10, 500], ["damage", 4, 10, 600], ["speed_attack", 6, 5, 700], ["minion", 1, 5, 800]],
    "Giant":       [["health", 140, 10, 500], ["damage", 8, 10, 600], ["speed_attack", 6, 5, 700], ["defense", 3, 5, 800]],
    "Catapult":    [["damage", 6, 10, 1000], ["health", 35, 10, 1000], ["range", 1, 5, 1100], ["speed_buy", -500, 5, 1200]],
    "Minotaur":    [["health", 220, 10, 750], ["damage", 9, 10, 900], ["speed_attack", 6, 5, 1050], ["speed_move", 5, 5, 1200]],
    "Troll":       [["health", 300, 10, 750], ["damage", 7, 10, 900], ["speed_attack", 6, 5, 1050], ["speed_move", 5, 5, 1200]],
    "Werewolf":    [["health", 160, 10, 750], ["damage", 8, 10, 900], ["speed_attack", 6, 5, 1050], ["speed_move", 5, 5, 1200]],
}
SKILLED = ["Statue", "Miner", "Sword", "Archer", "ArcherTower", "Spear", "Wizard", "Giant"]

# Each empire's skill table: prices by a factor, and its own strength grows faster: (kind, slot) ->
# amount per level.
SKILL_TABLES = {
    "entity_skills_lang": {"price": 1.0, "kinds": SKILLED, "amounts": {}},
    "roman_entity_skills": {"price": 1.1, "kinds": SKILLED + ["Catapult"],
                            "amounts": {("Spear", 3): 3, ("Spear", 0): 36, ("Statue", 2): 3}},
    "viking_entity_skills": {"price": 1.05, "kinds": SKILLED,
                             "amounts": {("Sword", 1): 3, ("Archer", 1): 3, ("Giant", 1): 10}},
    "japan_entity_skills": {"price": 1.05, "kinds": SKILLED,
                            "amounts": {("Sword", 2): 8, ("Wizard", 2): 8, ("Archer", 3): 7}},
    "egypt_entity_skills": {"price": 0.95, "kinds": SKILLED,
                            "amounts": {("Wizard", 1): 5, ("Miner", 0): 5, ("Statue", 3): 3}},
    "mongolia_entity_skills": {"price": 1.05, "kinds": SKILLED,
                               "amounts": {("Archer", 1): 3, ("Archer", 3): 7, ("Sword", 3): 7}},
    "mercenary_entity_skills": {"price": 1.0, "kinds": ["Minotaur", "Troll", "Werewolf"], "amounts": {}},
}


def skill_table(name):
    rules = SKILL_TABLES[name]
    entities = []
    for kind in rules["kinds"]:
        skills = []
        for slot, spec in enumerate(SKILLS[kind]):
            sid, amount, top, price = spec[:4]
            amount = rules["amounts"].get((kind, slot), amount)
            key = "skill_%s_%d" % (kind.lower(), slot)
            skills.append({"name": key, "description": key + "_desc", "price": round_to(price * rules["price"], 50),
                           "max": top, "elements": [{"id": sid, "target": spec[4] if len(spec) > 4 else "",
                                                     "amount": amount}]})
        entities.append({"type": kind, "skills": skills})
    return {"entities": entities}


def skill_of(table, kind):
    for entity in table["entities"]:
        if entity["type"] == kind:
            return entity["skills"]
    return []


# ---------------------------------------------------------------- enemy plans

SLOTS = ["Miner", "Sword", "Archer", "Spear", "Wizard", "Giant", "Minion"]
# The level from which the enemy fields a kind, and its share of the army's gold.
UNLOCK = {"Sword": 1, "Archer": 2, "Spear": 5, "Wizard": 12, "Giant": 20}
SHARE = {"Sword": 3.0, "Archer": 2.0, "Spear": 2.0, "Wizard": 1.5, "Giant": 1.2}
LOW_LEVEL = 25  # above it the controller keeps at most half of each target alive, and sends a tenth per wave


def army_value(level):
    """Gold of the enemy army that stands at once on a dual level."""
    n = level - 1
    return 300 + 110 * n + 0.1 * n * n


MINER_GOLD = 420  # what one enemy miner brings in before the plain strategy attacks (model below)


def boss_share(level):
    """The part of a dual level's army that a boss level fields: half at the first boss, nine tenths
    from level 40 on."""
    return min(0.9, 0.5 + 0.4 * (level - 10) / 30)


def enemy_miners(alive_value):
    """Enough miners to pay for the army by the time the player attacks, 3 to 12 (four mines of
    three places a side)."""
    return max(3, min(12, math.ceil((alive_value - 400) / MINER_GOLD)))


def compose(value, level, kinds_from, costs):
    """The army worth about `value` gold: each kind the level has takes its share of the gold in
    whole units, the remainder going to the kinds nearest to one more unit; at least one swordsman."""
    kinds = [k for k in SHARE if kinds_from[k] <= level]
    total = sum(SHARE[k] for k in kinds)
    ideal = {k: value * SHARE[k] / total / costs[k] for k in kinds}
    counts = {k: int(ideal[k]) for k in kinds}
    left = value - sum(counts[k] * costs[k] for k in kinds)
    for k in sorted(kinds, key=lambda k: ideal[k] - counts[k], reverse=True):
        if left >= costs[k] / 2:
            counts[k] += 1
            left -= costs[k]
    counts["Sword"] = max(1, counts["Sword"])
    return counts


def skill_points(level):
    points = [(level - 1) // 10]  # miners
    for kind in SLOTS[1:6]:
        points.append((level - UNLOCK[kind]) // 6 if level >= UNLOCK[kind] else 0)
    points.append((level - 1) // 8)  # statue
    return points


def load_modes():
    with open(os.path.join(CONFIGS, "level_mode.json")) as f:
        modes = json.load(f)["level_mode"]
    return set(modes["defense"]), set(modes["boss"])


def mode_of(level, defense, boss):
    return "defense" if level in defense else "boss" if level in boss else "dual"


def plan(level, mode, previous_strength):
    soldiers = [0] * 7
    reinforcements = [0] * 7
    attack_time, attack_delay = 0, 0.0
    costs = {k: BASE[k][6] for k in SHARE}
    value = army_value(level)
    if mode == "boss":
        value *= boss_share(level)  # the boss stands behind the statue
    if mode == "defense":
        value *= 0.55  # each wave; the player fights at home, by the statue and the towers
    counts = compose(value, level, UNLOCK, costs)
    points = skill_points(level)
    # Rounding never makes a level weaker than the one before of its mode.
    while previous_strength is not None and enemy_strength(BASIC, counts, points) < previous_strength:
        counts["Sword"] += 1
    alive_value = sum(counts[k] * costs[k] for k in counts)
    times = 1
    if level > LOW_LEVEL:
        times = 10 if mode == "defense" else 2
    for kind, n in counts.items():
        soldiers[SLOTS.index(kind)] = n * times
    if mode == "defense":
        attack_time = 2 + level // 25
        attack_delay = float(max(18, round(40 - level / 6)))
    else:
        soldiers[0] = enemy_miners(alive_value)
        if level >= 8:
            wave = compose(0.3 * army_value(level), level, {"Sword": 1, "Archer": 1, "Spear": 5, "Wizard": 200,
                                                              "Giant": 40}, costs)
            for kind, n in wave.items():
                reinforcements[SLOTS.index(kind)] = n
    return {"level": level, "mode": mode, "soldiers": soldiers, "skills": points,
            "reinforcements": reinforcements, "attack_time": attack_time,
            "attack_delay": attack_delay}, enemy_strength(BASIC, counts, points)


def enemy_plans():
    defense, boss = load_modes()
    levels = []
    previous = {}
    for level in range(1, LEVELS + 1):
        mode = mode_of(level, defense, boss)
        p, strength = plan(level, mode, previous.get(mode))
        previous[mode] = strength
        levels.append(p)
    return {"levels": levels}


# ---------------------------------------------------------------- the economy model

FIELD_TO_MINE = 10.0  # distance from a base to its nearest mine
ATTACK_AT = 240.0      # seconds into the battle when the plain strategy attacks
START_GOLD = 400       # each side's starting gold (the level template's)
PLAYER_MINERS = 8      # the plain strategy trains miners up to this many first
MIX = ["Sword", "Sword", "Archer", "Spear", "Sword", "Archer", "Wizard", "Spear", "Giant"]


def miner_income(table):
    mine = table["mine"]
    pace = pace_of(table["miner"]["speed_move"])
    digs = math.ceil(mine["bag_gold"] / mine["gold_dig"])
    trip = digs * mine["time_dig"] + 2 * FIELD_TO_MINE / pace
    return mine["bag_gold"] / trip


def unit_power(table, skills, kind, levels):
    """sqrt(effective health x damage per second) of one unit with `levels` in each of its skills."""
    r = table[KEYS[kind]]
    health = r["health"]
    damage = sum(r["damage"]) / 2
    attack = r["speed_attack"]
    for slot, skill in enumerate(skill_of(skills, kind)):
        level = min(levels[slot] if slot < len(levels) else 0, skill["max"])
        for e in skill["elements"]:
            if e["id"] == "health":
                health += level * e["amount"]
            elif e["id"] == "damage":
                damage += level * e["amount"]
            elif e["id"] == "speed_attack":
                attack /= 1 + e["amount"] / 100 * level
            elif e["id"] == "defense":
                health /= max(0.5, 1 - level * e["amount"] / 100)
    if kind == "Wizard":  # the minions a mage keeps fight beside it
        m = table["minion"]
        damage += table["magic_minion"]["minion"] * sum(m["damage"]) / 2 / m["speed_attack"] * attack
        health += table["magic_minion"]["minion"] * m["health"]
    return math.sqrt(health * damage / attack)


def spread(points, skills):
    n = len(skills)
    if n == 0:
        return []
    q, r = divmod(points, n)
    return [q + 1 if j < r else q for j in range(n)]


def player_levels(level):
    """Skill levels of a player who spends the coins of the levels won on upgrades, one a level."""
    return [min(10, level // 8), min(10, level // 10), min(5, level // 16), min(5, level // 20)]


def tables_of(empire):
    table = creator_table(empire)
    table.update(mercenary_table())
    return table, skill_table(SKILL_TABLE_OF[empire])


def battle_ratio(level, mode, empire, plans, upgraded):
    """The plain strategy's army strength over the enemy's at ATTACK_AT, each the sum of
    sqrt(health x dps) over the units; the player with no upgrades, or with `upgraded` ones."""
    table, skills = tables_of(empire)
    income = miner_income(table)
    p = plans["levels"][level - 1]
    # The player: miners first (one after another), then the mix of the kinds the level has.
    gold, miners, t = START_GOLD, 2, 0.0
    miner = table["miner"]
    while miners < PLAYER_MINERS:
        wait = max(0.0, (miner["cost"] - gold) / (income * miners)) + miner["time"]
        gold += income * miners * wait - miner["cost"]
        t += wait
        miners += 1
    gold += income * miners * max(0.0, ATTACK_AT - t)
    kinds = [k for k in MIX if UNLOCK[k] <= level]
    army = []
    i = 0
    while True:
        kind = kinds[i % len(kinds)]
        if gold < table[KEYS[kind]]["cost"]:
            break
        gold -= table[KEYS[kind]]["cost"]
        army.append(kind)
        i += 1
    mine = player_levels(level) if upgraded else [0, 0, 0, 0]
    player = sum(unit_power(table, skills, k, mine) for k in army)
    # The enemy: the army its targets keep alive (a tenth of a defence target per wave above the low
    # levels, half of a dual one), with its skill points.
    soldiers = p["soldiers"]
    alive = 1
    if level > LOW_LEVEL:
        alive = 10 if mode == "defense" else 2
    counts = {SLOTS[slot]: soldiers[slot] // alive for slot in range(1, 6)}
    enemy = enemy_strength((table, skills), counts, p["skills"])
    if mode == "boss":
        enemy += unit_power(table, skills, "Boss", [])  # released when the statue falls
    if mode == "defense":
        enemy *= 1 + p["attack_time"] * 0.12  # later waves meet a thinned army
    return player / max(enemy, 1.0)


def enemy_strength(tables, counts, points):
    table, skills = tables
    strength = 0.0
    for kind, n in counts.items():
        levels = spread(points[SLOTS.index(kind)], skill_of(skills, kind))
        strength += n * unit_power(table, skills, kind, levels)
    return strength


SKILL_TABLE_OF = {"base": "entity_skills_lang", "roman": "roman_entity_skills", "viking": "viking_entity_skills",
                  "japan": "japan_entity_skills", "egypt": "egypt_entity_skills",
                  "mongolia": "mongolia_entity_skills"}


BASIC = tables_of("base")

# ---------------------------------------------------------------- writing and checking


def dumps(value, indent=0):
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ['%s  %s: %s' % (pad, json.dumps(k), dumps(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def outputs():
    files = {}
    for empire, rules in EMPIRES.items():
        files[rules["file"]] = creator_table(empire)
    files["entity_creator_mercenary"] = mercenary_table()
    for name in SKILL_TABLES:
        files[name] = skill_table(name)
    files["enemy_strategy"] = enemy_plans()
    return files


def check_rules(plans):
    errors = []
    defense, boss = load_modes()
    figures, upgraded = {}, {}
    for empire in EMPIRES:
        row, up = [], []
        for level in range(1, LEVELS + 1):
            mode = mode_of(level, defense, boss)
            row.append(battle_ratio(level, mode, empire, plans, False))
            up.append(battle_ratio(level, mode, empire, plans, True))
        figures[empire] = row
        upgraded[empire] = up
        for level in range(1, 11):
            if row[level - 1] < 1.3:
                errors.append("%s level %d: the plain strategy is only %.2f times as strong" %
                              (empire, level, row[level - 1]))
        # Difficulty rises steadily: the ratio of a mode's levels never goes up by more than the
        # rounding of a unit.
        for mode in ("dual", "boss", "defense"):
            levels = [l for l in range(1, LEVELS + 1) if mode_of(l, defense, boss) == mode]
            slack = 1.03 if empire == "base" else 1.10
            for a, b in zip(levels, levels[1:]):
                if row[b - 1] > row[a - 1] * slack:
                    errors.append("%s: %s level %d (%.2f) is easier than level %d (%.2f)" %
                                  (empire, mode, b, row[b - 1], a, row[a - 1]))
    return errors, figures, upgraded


def main():
    check = "--check" in sys.argv
    files = outputs()
    errors, figures, upgraded = check_rules(files["enemy_strategy"])
    stale = []
    for name, value in files.items():
        path = os.path.join(CONFIGS, name + ".json")
        text = dumps(value) + "\n"
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(name)
            if not check:
                with open(path, "w") as f:
                    f.write(text)
    defense, boss = load_modes()
    print("strength of the plain strategy over the enemy's: no upgrades / the upgrade schedule")
    print("level  mode    " + " ".join("%13s" % e for e in EMPIRES))
    for level in [1, 2, 5, 7, 10, 15, 20, 25, 26, 30, 40, 50, 60, 70, 80, 90, 100, 110, 119, 120]:
        print("%5d  %-7s " % (level, mode_of(level, defense, boss)) +
              " ".join("  %5.2f / %4.2f" % (figures[e][level - 1], upgraded[e][level - 1]) for e in EMPIRES))
    print()
    print("the basic army's enemy: miners, gold of the army standing at once, minutes its miners need to raise it")
    income = miner_income(BASIC[0])
    for level in [1, 5, 10, 20, 25, 26, 40, 60, 80, 100, 120]:
        p = files["enemy_strategy"]["levels"][level - 1]
        if p["mode"] == "defense":
            continue
        alive = 2 if level > LOW_LEVEL else 1
        value = sum(p["soldiers"][s] // alive * BASE[SLOTS[s]][6] for s in range(1, 6))
        minutes = max(0.0, value - START_GOLD) / (income * p["soldiers"][0]) / 60
        print("%5d  %-7s %3d miners %6d gold %5.1f min" % (level, p["mode"], p["soldiers"][0], value, minutes))
    for e in errors:
        print("rule broken:", e, file=sys.stderr)
    if check and stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
    return 1 if errors or (check and stale) else 0


if __name__ == "__main__":
    sys.exit(main())
