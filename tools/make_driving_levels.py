#!/usr/bin/env python3
"""Driving content generator: the nine train models and their driving templates, and the sixteen
driving levels, from the compact level descriptions in tools/driving_levels.json.

    python3 tools/make_driving_levels.py [--check]

Writes assets/prefabs/trains/model0..8.json, train0..8.json and assets/scenes/Level1..16.json.
With --check it only reports whether the checked-in files are what the descriptions make."""
import json
import math
import os
import sys

import dressing
from scene_kit import box, mesh, obj, r3, write_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")


# ---------------------------------------------------------------------------------------------
# Trains. Each model is an engine followed by oil-tanker wagons along -z; the engine's centre is
# the model's origin. Tuning (mass, wheel radius, driven wheels) goes into the driving template.

TRAINS = [
    # name, engine style, body colour, trim colour, tank colour, wagons, engine length, wheel radius
    {"style": "diesel", "body": "#c8402e", "trim": "#f2c14e", "tank": "#2b2d33", "wagons": 2, "len": 14, "r": 0.5,
     "roof": "#3b3e44"},
    {"style": "diesel", "body": "#2f6db5", "trim": "#e8e8e8", "tank": "#d9d9d9", "wagons": 3, "len": 15, "r": 0.5},
    {"style": "steam", "body": "#1f2326", "trim": "#b8262b", "tank": "#3b3f45", "wagons": 2, "len": 13, "r": 0.55},
    {"style": "electric", "body": "#2e8b57", "trim": "#f5f5dc", "tank": "#e3b23c", "wagons": 3, "len": 16, "r": 0.5},
    {"style": "diesel", "body": "#f0a202", "trim": "#202020", "tank": "#6b6e73", "wagons": 4, "len": 15, "r": 0.52},
    {"style": "bullet", "body": "#e9ecef", "trim": "#d62828", "tank": "#adb5bd", "wagons": 3, "len": 18, "r": 0.48},
    {"style": "steam", "body": "#5c2a6e", "trim": "#d4af37", "tank": "#1c1c1c", "wagons": 4, "len": 14, "r": 0.55},
    {"style": "electric", "body": "#8d99ae", "trim": "#ef233c", "tank": "#2b2d42", "wagons": 5, "len": 17, "r": 0.5},
    {"style": "bullet", "body": "#14213d", "trim": "#fca311", "tank": "#e5e5e5", "wagons": 5, "len": 19, "r": 0.5},
]
WAGON_LEN = 12.0
START = 100.0  # where the front of the train stands on the first piece: room behind for the longest train
GAP = 1.2


def wheel_set(name, z, r, color="#2b2b2b"):
    parts = []
    for side in (-0.72, 0.72):
        parts.append(obj(f"{name}{'L' if side < 0 else 'R'}", [mesh("cylinder", color, (2 * r, 0.16, 2 * r), segments=16,
                                                                 material="steel")],
                         position=(side, r, z), rotation=(0, 0, 90)))
    return parts


GLASS = "#1f3547"
LAMP = "#fff8d8"
STEEL = "#3a3c40"


def part(name, shape, color, size, position, rotation=None, material="paint", **extra):
    if material:
        extra["material"] = material
    return obj(name, [mesh(shape, color, size, **extra)], position=position, rotation=rotation)


def darker(color, k):
    """The colour `#rrggbb` with each channel scaled by k."""
    return "#" + "".join(f"{min(255, int(int(color[i:i + 2], 16) * k)):02x}" for i in (1, 3, 5))


def bogie(name, z, r, span):
    """A bogie's frame round its two wheel sets: side frames with axle boxes and springs, and
    the bolster across under the body."""
    kids = []
    for sx, tag in ((-0.9, "L"), (0.9, "R")):
        kids.append(part(f"Side{tag}", "box", STEEL, (0.14, 0.38, span + 1.3), (sx, r + 0.05, 0), material="steel"))
        for dz, k in ((-span / 2, 1), (span / 2, 2)):
            kids.append(part(f"Axlebox{tag}{k}", "box", "#25272a", (0.24, 0.3, 0.36), (sx + 0.07 * (1 if sx > 0 else -1), r, dz),
                             material="steel"))
        kids.append(part(f"Spring{tag}", "cylinder", "#555a60", (0.26, 0.36, 0.26), (sx, r + 0.38, 0), material="steel",
                         segments=8))
    kids.append(part("Bolster", "box", STEEL, (1.9, 0.26, 0.5), (0, r + 0.3, 0), material="steel"))
    return obj(name, children=kids, position=(0, 0, z))


def ends(L, r, trim):
    """Couplers and buffers at both ends of a car, and a buffer beam in the livery's trim."""
    out = []
    y = 2 * r + 0.2
    for k, sz in ((1, 1), (2, -1)):
        z = sz * L / 2
        out.append(part(f"Beam{k}", "box", trim, (2.7, 0.45, 0.18), (0, y, z)))
        out.append(part(f"Coupler{k}", "box", "#222222", (0.32, 0.26, 0.6), (0, y - 0.05, z + sz * 0.3), material="steel"))
        for bx in (-0.75, 0.75):
            out.append(part(f"Buffer{k}{'L' if bx < 0 else 'R'}", "cylinder", "#2a2a2a", (0.32, 0.42, 0.32),
                            (bx, y + 0.02, z + sz * 0.2), rotation=(90, 0, 0), material="steel", segments=10))
    return out


def handrails(length, z, y, x, posts=4, name="Rail"):
    """A handrail along each side: a bar on posts."""
    out = []
    for side, tag in ((-x, "L"), (x, "R")):
        out.append(part(f"{name}{tag}", "box", "#d8d8d0", (0.05, 0.05, length), (side, y, z), material="steel"))
        for k in range(posts):
            pz = z - length / 2 + length * k / (posts - 1)
            out.append(part(f"{name}{tag}Post{k + 1}", "box", "#d8d8d0", (0.04, 0.9, 0.04), (side, y - 0.45, pz),
                            material="steel"))
    return out


def lamps(z, y, spread, facing, name="HeadLamp", color=LAMP):
    """A pair of lamps on an end: unlit discs that read as lit by day."""
    out = []
    for x, tag in ((-spread, "L"), (spread, "R")):
        out.append(obj(f"{name}{tag}", [mesh("cylinder", color, (0.34, 0.06, 0.34), unlit=True, segments=12)],
                       position=(x, y, z), rotation=(90 * facing, 0, 0)))
        out.append(part(f"{name}{tag}Rim", "cylinder", "#1c1c1c", (0.44, 0.05, 0.44), (x, y, z - 0.02 * facing),
                        rotation=(90, 0, 0), material="steel", segments=12))
    return out


def engine_parts(t):
    L, r, body, trim = t["len"], t["r"], t["body"], t["trim"]
    roof = t.get("roof", darker(body, 0.55))
    style = t["style"]
    base = 2 * r + 0.45
    parts = [part("Frame", "box", "#2a2a2a", (2.6, 0.5, L), (0, 2 * r + 0.2, 0), material="steel"),
             part("Skirt", "box", trim, (2.66, 0.16, L * 0.98), (0, 2 * r + 0.42, 0))]
    front = L / 2
    if style == "diesel":
        hood_len, cab_len = L * 0.6, L * 0.24
        hz = -L * 0.13
        cz = front - cab_len / 2 - 0.6
        parts += [
            part("Hood", "roundbox", body, (2.3, 2.15, hood_len), (0, base + 1.07, hz)),
            part("HoodStripe", "box", trim, (2.34, 0.22, hood_len * 0.98), (0, base + 0.5, hz)),
            part("Cab", "roundbox", body, (2.8, 2.7, cab_len), (0, base + 1.35, cz)),
            part("CabRoof", "roundbox", roof, (2.9, 0.35, cab_len + 0.3), (0, base + 2.8, cz)),
            part("CabStripe", "box", trim, (2.84, 0.22, cab_len * 0.98), (0, base + 0.5, cz)),
            part("Windscreen", "box", GLASS, (2.3, 0.85, 0.06), (0, base + 2.05, cz + cab_len / 2 + 0.01), material=""),
            part("Mullion", "box", body, (0.12, 0.85, 0.08), (0, base + 2.05, cz + cab_len / 2 + 0.02)),
            part("RearWindow", "box", GLASS, (1.6, 0.7, 0.06), (0, base + 2.1, cz - cab_len / 2 - 0.01), material=""),
            part("SideWindowL", "box", GLASS, (0.06, 0.8, cab_len * 0.6), (-1.41, base + 2.0, cz), material=""),
            part("SideWindowR", "box", GLASS, (0.06, 0.8, cab_len * 0.6), (1.41, base + 2.0, cz), material=""),
            part("Nose", "roundbox", body, (2.2, 1.3, 0.55), (0, base + 0.65, front - 0.3)),
            part("Stack", "cylinder", "#2b2b2b", (0.42, 0.55, 0.42), (0, base + 2.4, -L * 0.2), material="steel",
                 segments=12),
            part("Horn", "cylinder", "#9a9a9a", (0.12, 0.5, 0.12), (0.5, base + 3.05, cz), rotation=(90, 0, 0),
                 material="steel", segments=8),
        ]
        for k in range(3):
            parts.append(part(f"GrilleL{k + 1}", "box", "#242628", (0.05, 1.0, 1.2), (-1.16, base + 1.2, hz - hood_len * 0.3 + k * 1.6),
                              material="steel"))
            parts.append(part(f"GrilleR{k + 1}", "box", "#242628", (0.05, 1.0, 1.2), (1.16, base + 1.2, hz - hood_len * 0.3 + k * 1.6),
                              material="steel"))
        parts += handrails(hood_len, hz, base + 1.0, 1.27)
        parts += lamps(front + 0.01, base + 1.0, 0.7, 1)
        parts += lamps(-front - 0.01, base + 1.0, 0.7, -1, name="TailLamp", color="#ff3a2a")
    elif style == "steam":
        bl = L * 0.58
        bz = L * 0.1
        cab_len = L * 0.26
        cz = -L * 0.3
        parts += [
            part("Boiler", "cylinder", body, (2.1, bl, 2.1), (0, base + 1.2, bz), rotation=(90, 0, 0), segments=24),
            part("Smokebox", "cylinder", "#1a1a1a", (2.2, 1.3, 2.2), (0, base + 1.2, bz + bl / 2 + 0.35), rotation=(90, 0, 0),
                 material="steel", segments=24),
            part("SmokeboxDoor", "cylinder", "#262626", (1.7, 0.12, 1.7), (0, base + 1.2, bz + bl / 2 + 1.05),
                 rotation=(90, 0, 0), material="steel", segments=20),
            part("Chimney", "cylinder", "#111111", (0.6, 1.3, 0.6), (0, base + 2.75, L * 0.33), material="steel", segments=14),
            part("ChimneyLip", "cylinder", "#111111", (0.8, 0.15, 0.8), (0, base + 3.4, L * 0.33), material="steel", segments=14),
            part("Dome", "sphere", trim, (0.9, 0.9, 0.9), (0, base + 2.3, L * 0.05), segments=14),
            part("SandDome", "sphere", trim, (0.7, 0.6, 0.7), (0, base + 2.25, L * 0.2), segments=12),
            part("BoilerBand1", "cylinder", trim, (2.16, 0.12, 2.16), (0, base + 1.2, bz - bl * 0.25), rotation=(90, 0, 0),
                 segments=24),
            part("BoilerBand2", "cylinder", trim, (2.16, 0.12, 2.16), (0, base + 1.2, bz + bl * 0.25), rotation=(90, 0, 0),
                 segments=24),
            part("Cab", "box", body, (2.7, 2.6, cab_len), (0, base + 1.3, cz)),
            part("CabRoof", "roundbox", roof, (2.95, 0.3, cab_len + 0.5), (0, base + 2.75, cz)),
            part("CabWindowL", "box", GLASS, (0.06, 0.7, cab_len * 0.45), (-1.36, base + 1.95, cz + 0.2), material=""),
            part("CabWindowR", "box", GLASS, (0.06, 0.7, cab_len * 0.45), (1.36, base + 1.95, cz + 0.2), material=""),
            part("Spectacle", "cylinder", GLASS, (0.5, 0.06, 0.5), (0.7, base + 2.1, cz + cab_len / 2 + 0.01),
                 rotation=(90, 0, 0), material="", segments=12),
            part("Running", "box", "#202020", (2.9, 0.08, L * 0.9), (0, base + 0.05, 0), material="steel"),
            part("Cowcatcher", "box", trim, (2.2, 0.7, 0.7), (0, 2 * r - 0.1, front + 0.1), rotation=(-35, 0, 0)),
            obj("HeadLamp", [mesh("sphere", LAMP, (0.45, 0.45, 0.45), unlit=True, segments=12)],
                position=(0, base + 2.15, bz + bl / 2 + 0.9)),
        ]
        for side, tag in ((-1.0, "L"), (1.0, "R")):
            parts.append(part(f"Rod{tag}", "box", "#b8b8b0", (0.06, 0.12, L * 0.55), (side * 1.02, r, 0), material="steel"))
        parts += handrails(bl * 0.9, bz, base + 1.9, 1.12, posts=3)
        parts += lamps(-front - 0.01, base + 1.0, 0.7, -1, name="TailLamp", color="#ff3a2a")
    elif style == "electric":
        bl = L * 0.94
        parts += [
            part("Body", "roundbox", body, (2.9, 2.9, bl), (0, base + 1.45, 0)),
            part("Band", "box", trim, (2.94, 0.4, bl * 0.98), (0, base + 0.75, 0)),
            part("RoofPlate", "box", roof, (2.0, 0.12, bl * 0.7), (0, base + 2.93, 0), material="steel"),
            part("Windscreen", "box", GLASS, (2.4, 0.9, 0.06), (0, base + 2.05, bl / 2 + 0.01), material=""),
            part("RearScreen", "box", GLASS, (2.4, 0.9, 0.06), (0, base + 2.05, -bl / 2 - 0.01), material=""),
            part("WindowsL", "box", GLASS, (0.06, 0.6, bl * 0.55), (-1.46, base + 2.0, 0), material=""),
            part("WindowsR", "box", GLASS, (0.06, 0.6, bl * 0.55), (1.46, base + 2.0, 0), material=""),
        ]
        for k, pz in enumerate((bl * 0.22, -bl * 0.22)):
            parts += [
                part(f"PantoBase{k + 1}", "box", "#333333", (1.2, 0.15, 1.0), (0, base + 3.05, pz), material="steel"),
                part(f"PantoArm{k + 1}", "box", "#5a5a5a", (0.08, 0.08, 1.6), (0, base + 3.45, pz + 0.2), rotation=(-30, 0, 0),
                     material="steel"),
                part(f"PantoArmUpper{k + 1}", "box", "#5a5a5a", (0.08, 0.08, 1.5), (0, base + 3.95, pz + 0.15), rotation=(35, 0, 0),
                     material="steel"),
                part(f"PantoHead{k + 1}", "box", "#777777", (1.6, 0.06, 0.12), (0, base + 4.3, pz - 0.05), material="steel"),
            ]
            for ix in (-0.6, 0.6):
                parts.append(part(f"Insulator{k + 1}{'L' if ix < 0 else 'R'}", "cylinder", "#c9a96e", (0.14, 0.3, 0.14),
                                  (ix, base + 3.05, pz - 1.1), material="", segments=8))
        for k in range(4):
            for side, tag in ((-1.46, "L"), (1.46, "R")):
                parts.append(part(f"Grille{tag}{k + 1}", "box", "#2b2d30", (0.05, 0.7, 0.9), (side, base + 1.35, -bl * 0.3 + k * bl * 0.2),
                                  material="steel"))
        parts += lamps(bl / 2 + 0.02, base + 0.9, 0.85, 1)
        parts += lamps(-bl / 2 - 0.02, base + 0.9, 0.85, -1, name="TailLamp", color="#ff3a2a")
    else:  # high-speed nose
        bl = L * 0.7
        bz = -L * 0.15
        nl = L * 0.3
        parts += [
            part("Body", "roundbox", body, (2.9, 2.8, bl), (0, base + 1.4, bz)),
            part("Nose", "cone", body, (2.9, nl, 2.7), (0, base + 1.2, bz + bl / 2 + nl / 2), rotation=(90, 0, 0), segments=24),
            part("NoseCap", "sphere", trim, (0.9, 0.9, 0.9), (0, base + 1.2, bz + bl / 2 + nl - 0.2), segments=14),
            part("Windscreen", "box", GLASS, (2.3, 0.8, 1.6), (0, base + 2.25, bz + bl / 2 + 0.45), rotation=(-28, 0, 0),
                 material=""),
            part("WindowBandL", "box", GLASS, (0.06, 0.55, bl * 0.8), (-1.46, base + 1.95, bz), material=""),
            part("WindowBandR", "box", GLASS, (0.06, 0.55, bl * 0.8), (1.46, base + 1.95, bz), material=""),
            part("Band", "box", trim, (2.94, 0.35, bl * 0.99), (0, base + 0.9, bz)),
            part("SkirtLow", "box", body, (2.8, 0.55, L * 0.9), (0, 2 * r + 0.05, 0)),
            part("RoofFairing", "roundbox", roof, (1.6, 0.3, bl * 0.6), (0, base + 2.9, bz)),
        ]
        parts += lamps(bz + bl / 2 + nl * 0.45, base + 0.75, 0.75, 1)
        parts += lamps(-front - 0.01, base + 1.0, 0.7, -1, name="TailLamp", color="#ff3a2a")
    wheel_z = (L * 0.35, L * 0.2, -L * 0.2, -L * 0.35)
    for i, z in enumerate(wheel_z):
        parts += wheel_set(f"Wheel{i + 1}", z, r)
    parts.append(bogie("BogieFront", (wheel_z[0] + wheel_z[1]) / 2, r, wheel_z[0] - wheel_z[1]))
    parts.append(bogie("BogieRear", (wheel_z[2] + wheel_z[3]) / 2, r, wheel_z[2] - wheel_z[3]))
    parts += ends(L, r, trim)
    parts += engine_effects(t)
    return parts


def wagon_parts(t, idx):
    r = t["r"]
    base = 2 * r + 0.45
    tank = t["tank"]
    W = WAGON_LEN
    tl = W * 0.84
    ty = base + 1.35
    parts = [
        part("Frame", "box", "#2a2a2a", (2.6, 0.45, W), (0, 2 * r + 0.2, 0), material="steel"),
        part("Tank", "cylinder", tank, (2.6, tl, 2.6), (0, ty, 0), rotation=(90, 0, 0), segments=28),
        part("TankEndFront", "sphere", tank, (2.6, 2.6, 0.9), (0, ty, tl / 2), segments=20),
        part("TankEndRear", "sphere", tank, (2.6, 2.6, 0.9), (0, ty, -tl / 2), segments=20),
        part("Dome", "cylinder", tank, (0.95, 0.55, 0.95), (0, base + 2.75, 0), segments=16),
        part("Hatch", "cylinder", "#303030", (0.7, 0.12, 0.7), (0, base + 3.07, 0), material="steel", segments=14),
        part("Walkway", "box", "#5a5c60", (0.7, 0.06, W * 0.5), (0, base + 2.68, 0), material="steel"),
        part("Band", "box", t["trim"], (2.68, 0.28, 0.22), (0, ty, W * 0.3)),
        part("Band2", "box", t["trim"], (2.68, 0.28, 0.22), (0, ty, -W * 0.3)),
        part("Stripe", "box", t["trim"], (2.64, 0.2, tl * 0.7), (0, ty - 0.2, 0)),
        part("Saddle1", "box", "#2a2a2a", (2.0, 0.5, 0.4), (0, base + 0.2, W * 0.3), material="steel"),
        part("Saddle2", "box", "#2a2a2a", (2.0, 0.5, 0.4), (0, base + 0.2, -W * 0.3), material="steel"),
        part("Outlet", "cylinder", "#303030", (0.25, 0.5, 0.25), (0, base - 0.05, 0), material="steel", segments=8),
        part("LadderL", "box", "#9a9a90", (0.05, 2.4, 0.4), (-1.38, base + 1.3, W * 0.42), material="steel"),
        part("LadderR", "box", "#9a9a90", (0.05, 2.4, 0.4), (1.38, base + 1.3, -W * 0.42), material="steel"),
    ]
    parts += handrails(W * 0.5, 0, base + 3.3, 0.4, posts=3)
    wheel_z = (W * 0.38, W * 0.26, -W * 0.26, -W * 0.38)
    for i, z in enumerate(wheel_z):
        parts += wheel_set(f"Wheel{i + 1}", z, r)
    parts.append(bogie("BogieFront", (wheel_z[0] + wheel_z[1]) / 2, r, wheel_z[0] - wheel_z[1]))
    parts.append(bogie("BogieRear", (wheel_z[2] + wheel_z[3]) / 2, r, wheel_z[2] - wheel_z[3]))
    parts += ends(W, r, t["trim"])
    return parts


# Effects of the engine layer's particle emitters: exhaust over a diesel's stack or a steam
# engine's chimney (electric and high-speed engines run clean), and brake sparks at the wheels,
# which the driving train switches on while its brakes bite.
def exhaust_at(t):
    L, r = t["len"], t["r"]
    base = 2 * r + 0.45
    if t["style"] == "diesel":
        return (0, base + 2.9, -L * 0.2)
    if t["style"] == "steam":
        return (0, base + 3.45, L * 0.33)
    return None


def engine_effects(t):
    L, r = t["len"], t["r"]
    out = []
    at = exhaust_at(t)
    if at:
        steam = t["style"] == "steam"
        out.append(obj("ExhaustSmoke", [{
            "type": "ParticleSystem", "rate": 6, "lifetime": 1.8 if steam else 1.4, "lifetimeSpread": 0.3,
            "velocity": [0, 3.2, 0], "velocitySpread": [0.5, 0.6, 0.5], "spawnRadius": 0.12, "drag": 0.9,
            "gravity": -0.6, "startSize": 0.6 if steam else 0.45, "endSize": 3.2 if steam else 2.4,
            "startColor": "#e6e6e6d0" if steam else "#3c3c3cc0", "endColor": "#f4f4f400" if steam else "#8a8a8a00",
            "maxParticles": 64}], position=at))
    for k, (x, z) in enumerate(((-0.72, L * 0.35), (0.72, L * 0.35), (-0.72, -L * 0.35), (0.72, -L * 0.35))):
        out.append(obj(f"BrakeSparks{k + 1}", [{
            "type": "ParticleSystem", "emitting": False, "rate": 110, "lifetime": 0.4, "lifetimeSpread": 0.4,
            "velocity": [0, 1.8, -3.0], "velocitySpread": [1.8, 1.4, 1.8], "gravity": 9.8, "startSize": 0.32,
            "endSize": 0.1, "startColor": "#fff2a0", "endColor": "#ff6a1000", "additive": True,
            "maxParticles": 32}], position=(x, 0.12, z)))
    return out


def car_offsets(t):
    offs = []
    z = t["len"] / 2 + GAP + WAGON_LEN / 2
    for _ in range(t["wagons"]):
        offs.append(z)
        z += WAGON_LEN + GAP
    return offs


def engine_model(i):
    return obj(f"model{i}_engine", children=engine_parts(TRAINS[i]))


def wagon_model(i):
    return obj(f"model{i}_wagon", children=wagon_parts(TRAINS[i], 0))


def model(i):
    t = TRAINS[i]
    children = [obj("Engine", prefab=f"trains/model{i}_engine")]
    for w, z in enumerate(car_offsets(t)):
        children.append(obj(f"Wagon{w + 1}", prefab=f"trains/model{i}_wagon", position=(0, 0, -z)))
    return obj(f"model{i}", children=children)


def driving_train(i):
    t = TRAINS[i]
    offs = car_offsets(t)
    r = t["r"]
    L = t["len"]
    wagons = t["wagons"]
    mass = 45000 + 22000 * wagons
    driven = [f"DrivenWheel{k + 1}" for k in range(4)]
    wheels = [obj(n, [{"type": "Rigidbody", "mass": 800, "isKinematic": True}, {"type": "RailWheel", "radius": r},
                      {"type": "WheelManager", "dragspeed": 0.15}], position=(0, r, z))
              for n, z in zip(driven, (L * 0.35, L * 0.2, -L * 0.2, -L * 0.35))]
    # Each wagon carries its own collider, so that trigger volumes see the whole train pass and an
    # obstacle that meets a wagon stops the train as one that meets the engine does.
    cars = [obj(f"Wagon{k + 1}", [{"type": "RailCar", "frontBogie": round(WAGON_LEN * 0.32, 3),
                                    "rearBogie": round(-WAGON_LEN * 0.32, 3), "load": 20000},
                                   box((2.8, 3.6, WAGON_LEN), (0, 2.4, 0)), {"type": "BogiCollision"}],
                [obj("Body", prefab=f"trains/model{i}_wagon")], position=(0, 0, -z), tag="TrainBody")
            for k, z in enumerate(offs)]
    tail = offs[-1] + WAGON_LEN / 2
    children = [obj("Body", prefab=f"trains/model{i}_engine")] + wheels + cars + [
        # The follow camera stands `distance` (10) behind its anchor and `height` (3.5 at first)
        # above it, looking at the anchor. The chase anchor floats over the rear half of the
        # engine, so the camera rides a few metres behind the engine's tail, above the first wagon,
        # and sees the engine from behind with the line ahead; the top anchor does the same from
        # high over the second wagon. The cab anchor puts the eye at the windscreen.
        obj("CamPos", position=(0, 4.5, -L / 2 + 2)),
        obj("DriverPos", position=(0, -0.3, L / 2 + 10.4)),
        obj("SidePos", position=(7.0, 0.5, -4.0)),
        obj("TopPos", position=(0, 16.5, -L / 2 - 6)),
        obj("RevCam", [{"type": "Camera", "fieldOfView": 55, "depth": 1, "rect": [0.7, 0.56, 0.27, 0.28],
                         "clearFlags": 0}], position=(0, 3.2, -tail - 0.5), rotation=(8, 180, 0), active=False),
    ]
    body_mass = mass - 20000 * wagons
    comps = [
        {"type": "Rigidbody", "mass": body_mass, "drag": 0.1, "isKinematic": True},
        box((2.8, 3.6, L), (0, 2.4, 0)),
        {"type": "RailCar", "frontBogie": round(L * 0.3, 3), "rearBogie": round(-L * 0.3, 3)},
        {"type": "RailConsist"},
        {"type": "TrainManager", "wheelBody": [f"Train/{n}" for n in driven], "RevCam": "Train/RevCam"},
        train_effects(i),
    ]
    return obj("Train", comps, children, tag="Engine")


def train_effects(i):
    t = TRAINS[i]
    wheels = [f"Train/Body/Wheel{k}{s}" for k in range(1, 5) for s in "LR"]
    for w in range(t["wagons"]):
        wheels += [f"Train/Wagon{w + 1}/Body/Wheel{k}{s}" for k in range(1, 5) for s in "LR"]
    fx = {"type": "TrainEffects", "wheels": wheels, "wheelRadius": t["r"],
          "sparks": [f"Train/Body/BrakeSparks{k}" for k in range(1, 5)]}
    if exhaust_at(t):
        fx["exhaust"] = "Train/Body/ExhaustSmoke"
    return fx


def train_length(i):
    t = TRAINS[i]
    return t["len"] / 2 + car_offsets(t)[-1] + WAGON_LEN / 2


# ---------------------------------------------------------------------------------------------
# Track layout. The main route is a chain of segments followed like a turtle; heading 0 runs
# along +z and a positive turn goes to the right (+x).

class Turtle:
    def __init__(self):
        self.p = [0.0, 0.0, 0.0]
        self.h = 0.0
        self.pts = [tuple(self.p)]
        self.segs = []  # (start point, heading, length, bend, slope)
        self.s = 0.0

    def dir(self, h=None):
        h = self.h if h is None else h
        return (math.sin(math.radians(h)), 0.0, math.cos(math.radians(h)))

    def straight(self, length, rise=0.0):
        start, h = tuple(self.p), self.h
        d = self.dir()
        n = max(1, int(length // 20))
        for k in range(1, n + 1):
            f = k / n
            self.pts.append((start[0] + d[0] * length * f, start[1] + rise * f, start[2] + d[2] * length * f))
        self.p = list(self.pts[-1])
        self.segs.append((start, h, length, 0.0, rise))
        self.s += length

    def curve(self, angle, radius, rise=0.0):
        start, h0 = tuple(self.p), self.h
        length = abs(math.radians(angle)) * radius
        n = max(2, int(length // 3))
        cx, cz = self.p[0], self.p[2]
        for k in range(1, n + 1):
            f = k / n
            # exact arc: integrate the heading
            hh = h0 + angle * f
            self_len = length / n
            d = self.dir(h0 + angle * (k - 0.5) / n)
            cx += d[0] * self_len
            cz += d[2] * self_len
            self.pts.append((cx, start[1] + rise * f, cz))
        self.h = h0 + angle
        self.p = list(self.pts[-1])
        self.segs.append((start, h0, length, angle, rise))
        self.s += length


def arclen(pts):
    acc = [0.0]
    for a, b in zip(pts, pts[1:]):
        acc.append(acc[-1] + math.dist(a, b))
    return acc


def point_at(pts, acc, s):
    s = max(0.0, min(s, acc[-1]))
    for i in range(1, len(pts)):
        if acc[i] >= s:
            seg = acc[i] - acc[i - 1]
            f = (s - acc[i - 1]) / seg if seg > 1e-9 else 0
            a, b = pts[i - 1], pts[i]
            p = tuple(a[k] + (b[k] - a[k]) * f for k in range(3))
            h = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
            return p, h
    a, b = pts[-2], pts[-1]
    return pts[-1], math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def split(pts, acc, cuts):
    """Pieces of the polyline between the arc lengths in `cuts`."""
    pieces = []
    bounds = [0.0] + sorted(cuts) + [acc[-1]]
    for a, b in zip(bounds, bounds[1:]):
        piece = [point_at(pts, acc, a)[0]]
        for p, s in zip(pts, acc):
            if a + 1e-6 < s < b - 1e-6:
                piece.append(p)
        piece.append(point_at(pts, acc, b)[0])
        pieces.append(piece)
    return pieces


def rail_visual(name, start, h, length, bend, rise, drop=0.0):
    """Rails and sleepers; `drop` lowers a line that lies over another (a branch leaving the main
    line, a crossing), so that the two sets of sleepers do not flicker where they overlap."""
    pitch = -math.degrees(math.atan2(rise, length)) if rise else 0
    start = (start[0], start[1] - drop, start[2])
    return obj(name, [mesh("rail", "#7b736c", (2.0, 0.2, length), bend=round(bend, 3), gauge=1.435, sleeperSpacing=0.7,
                           segments=max(2, int(length // 3)), ballast=0.04, sleeperColor="#6e5a48")],
               position=start, rotation=(pitch, h, 0))


def trigger(name, p, h, size, tag=None, comps=None, active=None):
    c = [box(size, (0, size[1] / 2, 0), trigger=True)] + (comps or [])
    return obj(name, c, position=p, rotation=(0, h, 0), tag=tag, active=active)


def side(p, h, off):
    """A point `off` metres to the right of p on a track of heading h."""
    rx, rz = math.cos(math.radians(h)), -math.sin(math.radians(h))
    return (p[0] + rx * off, p[1], p[2] + rz * off)


def near_line(p, line, d):
    """Whether p lies within d metres (across the ground) of the polyline."""
    for a, b in zip(line, line[1:]):
        ax, az, bx, bz = a[0], a[2], b[0], b[2]
        l2 = (bx - ax) ** 2 + (bz - az) ** 2
        t = 0.0 if l2 < 1e-9 else max(0.0, min(1.0, ((p[0] - ax) * (bx - ax) + (p[2] - az) * (bz - az)) / l2))
        if math.hypot(p[0] - ax - t * (bx - ax), p[2] - az - t * (bz - az)) < d:
            return True
    return False


# ---------------------------------------------------------------------------------------------
# AI traffic. At each signal a waypoint train crosses the player's line: it waits with its front
# CROSSING_WAIT metres short of the line and starts when the player's train passes its start
# marker, MARKER_BEFORE metres before the crossing. It is long and quick enough that a train
# running the red signal at any speed above RUNNER_SPEED meets it on the crossing, and its
# enabler stands so far past the line that the signal turns green only once its tail has cleared.

CROSSING_AFTER_SIGNAL = 30.0  # the crossing line lies this far past the signal
CROSSING_WAIT = 20.0
CROSSING_SPEED = 10.0
MARKER_BEFORE = 130.0
CLEARANCE = 3.0  # between the tail of a crossing train and the player's train
SIGNAL_WAIT = 15  # seconds the clock allows for each stop at a red signal
RUNNER_SPEED = 12.0  # m/s


def crossing_consist(model_i, wagons):
    """A waypoint train made of a model's engine and wagons, its origin at its front."""
    t = TRAINS[model_i]
    cars = [obj("Engine", prefab=f"trains/model{model_i}_engine", position=(0, 0, -t["len"] / 2))]
    z = t["len"] + GAP
    for w in range(wagons):
        cars.append(obj(f"Wagon{w + 1}", prefab=f"trains/model{model_i}_wagon", position=(0, 0, -z - WAGON_LEN / 2)))
        z += WAGON_LEN + GAP
    return cars, z - GAP


def crossing_traffic(n, k, cp, sh, s):
    cross_h = sh + 90
    model_i = (n + 3 * k) % 9
    wagons = 1
    while True:
        cars, length = crossing_consist(model_i, wagons)
        # the front reaches the line before the fastest train can, the tail leaves it after a
        # runner at RUNNER_SPEED has arrived
        if (CROSSING_WAIT + length + CLEARANCE) / CROSSING_SPEED >= MARKER_BEFORE / RUNNER_SPEED:
            break
        wagons += 1
    enabler_len = 8.0
    enabler_at = length + CLEARANCE + 1.5 + enabler_len / 2  # the front meets it with the tail clear
    rest_at = enabler_at + 14.0
    half = max(CROSSING_WAIT + length, rest_at) + 8.0
    rail = [side(cp, sh, -half), side(cp, sh, half)]
    wait_p = side(cp, sh, -CROSSING_WAIT)
    y = wait_p[1] + 0.05
    waypoints = [r3((q[0], y, q[2])) for q in (cp, side(cp, sh, rest_at))]
    train = obj(f"CrossingTrain{k + 1}",
                [{"type": "Rigidbody", "mass": 40000 + 30000 * wagons, "isKinematic": True, "useGravity": False},
                 box((3.0, 4.0, length), (0, 2.2, -length / 2)),
                 {"type": "AITrainMovement", "_WayPoints": waypoints, "_Speed": CROSSING_SPEED, "_fWayPointRadius": 1.0}],
                children=cars, position=(wait_p[0], y, wait_p[2]), rotation=(0, cross_h, 0), tag="Obstacle")
    en = side(cp, sh, enabler_at)
    enabler = trigger(f"GreenSignalEnabler{k + 1}", en, cross_h, (6, 5, enabler_len),
                      comps=[{"type": "GreenSignalEnabler", "_signal": f"Signal{k + 1}"}])
    return {"objects": [train, enabler], "rail": rail, "rail_len": 2 * half, "marker_before": MARKER_BEFORE}


# A physics AI train runs from the level's start on a line of its own, AI_LINE_OFFSET metres to
# the left of the player's first straight, and turns away from it at its two junctions, which it
# switches itself at its "AITrackStart" and "AITrackEnd" markers. Its line never meets the
# player's, so its junctions switch nothing the player needs.

AI_LINE_OFFSET = -14.0
AI_WHEEL_SPIN = 30.0  # rad/s: with 0.5 m wheels the AI train runs at up to 15 m/s


def physics_ai_line(model_i, main_pts, main_acc):
    p0, h0 = point_at(main_pts, main_acc, 5.0)
    t = Turtle()
    t.p, t.h, t.pts = list(side(p0, h0, AI_LINE_OFFSET)), h0, [side(p0, h0, AI_LINE_OFFSET)]
    t.straight(200)
    pieces, visuals, lines, objects = [], [], [], []

    def lay(name, turtle_pts, segs):
        pieces.append(obj(name, [{"type": "RailPiece", "points": [r3(q) for q in turtle_pts]}, {"type": "MeshCollider"}]))
        for si, (a, b, c, d, e) in enumerate(segs):
            visuals.append(rail_visual(f"{name}Rail{si}", a, b, c, d, e))
        lines.append(turtle_pts)

    lay("AIPiece0", t.pts, t.segs)
    at = (list(t.p), t.h)
    junctions = []
    for j, (marker, bend, run) in enumerate((("AITrackStart", -15, 220), ("AITrackEnd", -15, 260))):
        stub = Turtle()
        stub.p, stub.h, stub.pts = list(at[0]), at[1], [tuple(at[0])]
        stub.straight(40)
        branch = Turtle()
        branch.p, branch.h, branch.pts = list(at[0]), at[1], [tuple(at[0])]
        branch.curve(bend, 200)
        branch.straight(run)
        lay(f"AIStub{j + 1}", stub.pts, stub.segs)
        lay(f"AIPiece{j + 1}", branch.pts, branch.segs)
        junctions.append((marker, at, f"AIPiece{j + 1}", f"AIStub{j + 1}"))
        sp_, sh_ = point_at(stub.pts, arclen(stub.pts), 39.5)
        objects.append(obj(f"AIBufferStop{j + 1}", [mesh("box", "#a33a2a", (3.0, 1.6, 1.0))], position=sp_,
                           rotation=(0, sh_, 0)))
        at = (list(branch.p), branch.h)
    for marker, (jp, jh), new, current in junctions:
        before = (jp[0] - math.sin(math.radians(jh)) * 30, jp[1], jp[2] - math.cos(math.radians(jh)) * 30)
        objects.append(trigger(marker, before, jh, (6, 5, 4),
                               comps=[{"type": "AITrackChanger", "NewTrack": f"AITrains/AITrack/{new}",
                                       "CurrentTrack": f"AITrains/AITrack/{current}"}]))
    objects.insert(0, obj("AITrack", children=pieces))
    tr = TRAINS[model_i]
    r = 0.5
    L = tr["len"]
    wagons = 3
    driven = [f"DrivenWheel{k + 1}" for k in range(4)]
    root = "AITrains/AITrain1"
    wheels = [obj(nm, [{"type": "Rigidbody", "mass": 800, "isKinematic": True, "maxAngularVelocity": AI_WHEEL_SPIN},
                       {"type": "RailWheel", "radius": r}], position=(0, r, z))
              for nm, z in zip(driven, (L * 0.35, L * 0.2, -L * 0.2, -L * 0.35))]
    cars = []
    z = L / 2 + GAP + WAGON_LEN / 2
    for w in range(wagons):
        cars.append(obj(f"Wagon{w + 1}", [{"type": "RailCar", "frontBogie": round(WAGON_LEN * 0.32, 3),
                                            "rearBogie": round(-WAGON_LEN * 0.32, 3), "load": 20000},
                                           box((2.8, 3.6, WAGON_LEN), (0, 2.4, 0))],
                        [obj("Body", prefab=f"trains/model{model_i}_wagon")], position=(0, 0, -z), tag="Obstacle"))
        z += WAGON_LEN + GAP
    fp, fh = point_at(t.pts, arclen(t.pts), z + L / 2 + 5)
    objects.append(obj("AITrain1", [{"type": "Rigidbody", "mass": 45000, "drag": 0.1, "isKinematic": True},
                                    box((2.8, 3.6, L), (0, 2.4, 0)),
                                    {"type": "RailCar", "frontBogie": round(L * 0.3, 3), "rearBogie": round(-L * 0.3, 3)},
                                    {"type": "RailConsist"},
                                    {"type": "AITrainManager", "wheelBody": [f"{root}/{nm}" for nm in driven]}],
                       [obj("Body", prefab=f"trains/model{model_i}_engine")] + wheels + cars,
                       position=fp, rotation=(0, fh, 0), tag="Obstacle"))
    return {"objects": objects, "visuals": visuals, "lines": lines}


def build_level(n, desc):
    t = Turtle()
    junction_at = []
    curve_starts = []
    signals = []
    for seg in desc["route"]:
        kind = seg[0]
        if kind == "S":
            t.straight(seg[1], seg[2] if len(seg) > 2 else 0.0)
        elif kind == "C":
            curve_starts.append(t.s)
            t.curve(seg[1], seg[2], seg[3] if len(seg) > 3 else 0.0)
        elif kind == "G":
            signals.append(t.s + seg[1])
            continue
        elif kind == "J":
            # a junction here; the route goes on to the branch side (or straight on)
            junction_at.append((t.s, seg[1], seg[2]))
            if seg[2] == "branch":
                t.curve(12 if seg[1] == "right" else -12, 180)
            else:
                t.straight(40)
    main_pts, main_acc = t.pts, arclen(t.pts)
    total = main_acc[-1]
    station_s = total - desc.get("after_station", 170)

    objects = []
    objects.append(obj("GameManager1", [{"type": "GameManager1"}]))
    objects.append(obj("RenderSettings", [{"type": "RenderSettings", "fogStart": 120, "fogEnd": 650,
                                           "skyTopColor": desc.get("sky", "#3f73c0")}]))
    objects.append(obj("Sun", [{"type": "Light", "intensity": 1.05}], rotation=(48, 35, 0)))

    # ground under the whole route
    xs = [p[0] for p in main_pts]
    zs = [p[2] for p in main_pts]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    ext = max(max(xs) - min(xs), max(zs) - min(zs)) + 600
    ys = min(p[1] for p in main_pts)
    # A grid rather than one quad: the renderer fogs per vertex, and a quad whose corners lie a
    # kilometre away is fogged all over, right up to the rails.
    ground = desc.get("ground", "#5d8a3a")
    objects.append(obj("Terrain", [mesh("terrain", ground, (ext, 1, ext), segments=max(8, int(ext // 40)),
                                        lowColor=ground, highColor=ground)], position=(cx, ys - 0.05, cz)))

    # main route pieces, split at the junctions
    cuts = [j[0] for j in junction_at]
    pieces = split(main_pts, main_acc, cuts)
    track_children = []
    wrong_children = []
    piece_names = []
    for i, pc in enumerate(pieces):
        name = f"Piece{i}"
        piece_names.append(name)
        track_children.append(obj(name, [{"type": "RailPiece", "points": [r3(p) for p in pc]}, {"type": "MeshCollider"}]))
    visuals = [rail_visual(f"Rail{i}", s, h, L, b, rise) for i, (s, h, L, b, rise) in enumerate(t.segs)]
    ground_y = min(p[1] for p in main_pts)
    banks = []

    def embank(pts, bridges=False):
        """Embankment under a raised line, one block per stretch between its points: each block is
        pitched with the rails and reaches below the ground, so ramps and curves stay on it."""
        dense = [pts[0]]
        for a, b in zip(pts, pts[1:]):
            n = max(1, int(math.ceil(math.dist(a, b) / 20.0)))
            dense += [tuple(a[k] + (b[k] - a[k]) * f / n for k in range(3)) for f in range(1, n + 1)]
        for a, b in zip(dense, dense[1:]):
            if max(a[1], b[1]) - ground_y < 0.3:
                continue
            run = math.hypot(b[0] - a[0], b[2] - a[2])
            if run < 1e-6:
                continue
            mid = [(a[k] + b[k]) / 2 for k in range(3)]
            depth = mid[1] - ground_y + 1.0
            pitch = -math.degrees(math.atan2(b[1] - a[1], run))
            yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
            if bridges and depth > 5.0:
                # where the bank would stand high, the line crosses on a viaduct
                banks.append(dressing.bridge_block(f"Bridge{len(banks)}", mid, run, pitch, yaw, depth - 1.0))
                continue
            banks.append(obj(f"Embankment{len(banks)}", [mesh("box", "#7d6b4f", (7.0, depth, run + 0.6), material="rock")],
                             position=(mid[0], mid[1] - 0.2 - depth / 2, mid[2]), rotation=(pitch, yaw, 0)))

    embank(main_pts, bridges=True)
    side_lines = []  # the wrong ways and crossing lines, kept clear of trees

    junction_objs = []
    hazard_objs = []
    for k, (s, sidename, choice) in enumerate(junction_at):
        jp, jh = point_at(main_pts, main_acc, s)
        # the wrong way: straight on when the route branches, else a branch to `sidename`
        wt = Turtle()
        wt.p, wt.h, wt.pts = list(jp), jh, [jp]
        if choice == "branch":
            wt.straight(110)
        else:
            wt.curve(12 if sidename == "right" else -12, 180)
            wt.straight(70)
        embank(wt.pts)
        side_lines.append(wt.pts)
        wname = f"Wrong{k}"
        wrong_children.append(obj(wname, [{"type": "RailPiece", "points": [r3(p) for p in wt.pts]}, {"type": "MeshCollider"}]))
        for si, (a, b, c, d, e) in enumerate(wt.segs):
            visuals.append(rail_visual(f"WrongRail{k}_{si}", a, b, c, d, e, drop=0.015))
        wacc = arclen(wt.pts)
        bp, bh = point_at(wt.pts, wacc, wacc[-1] - 45)
        hazard_objs.append(obj("barricade", [box((4.0, 2.0, 0.6), (0, 1.0, 0)),
                                             mesh("box", "#d9d9d9", (4.0, 1.2, 0.3))],
                               children=[obj("Stripe", [mesh("box", "#d62828", (4.05, 0.3, 0.35))], position=(0, 0.3, 0))],
                               position=bp, rotation=(0, bh, 0)))
        op, oh = point_at(wt.pts, wacc, wacc[-1] - 15)
        # a heap of boulders that stands out over the engine's roof line, so a train that stops
        # against it is seen to have hit it; no part reaches beyond the collider towards the train
        hazard_objs.append(obj(f"Rockfall{k}", [box((6.0, 4.0, 4.0), (0, 2.0, 0)), mesh("sphere", "#6b5e4e", (5.5, 4.0, 4.0))],
                               children=[obj("Boulder1", [mesh("sphere", "#7a6b58", (3.2, 3.2, 3.2))],
                                             position=(1.6, 2.4, 0.3)),
                                         obj("Boulder2", [mesh("sphere", "#5e5244", (2.8, 2.8, 2.8))],
                                             position=(-1.5, 2.1, 0.5))],
                               position=op, rotation=(0, oh, 0), tag="Obstacle"))
        ep, eh = point_at(wt.pts, wacc, wacc[-1] - 0.5)
        hazard_objs.append(obj(f"BufferStop{k}", [mesh("box", "#a33a2a", (3.0, 1.6, 1.0))], position=ep, rotation=(0, eh, 0)))
        through = f"Track/{piece_names[k + 1]}" if choice == "through" else f"WrongTrack/{wname}"
        branch = f"Track/{piece_names[k + 1]}" if choice == "branch" else f"WrongTrack/{wname}"
        tp, th = point_at(main_pts, main_acc, s - 22)
        turn = 2 if sidename == "right" else 1
        junction_objs.append(obj(f"Junction{k + 1}", [{"type": "TrackChanger", "NewTrack": branch, "CurrentTrack": through,
                                                      "_turnManager": f"Junction{k + 1}/JunctionTrigger"}],
                                 children=[trigger("JunctionTrigger", (0, 0, 0), 0, (6, 5, 34),
                                                   comps=[{"type": "TurnManager", "_turn": turn,
                                                           "_trackChanger": f"Junction{k + 1}"}])],
                                 position=tp, rotation=(0, th, 0)))
        # a lever box beside the switch
        # With the colour-blind aid, an arrow on the flag points the branch's way.
        turn = -1 if sidename == "right" else 1
        chevron = obj("Mark", None, [obj(f"Bar{n + 1}", [mesh("box", "#ffffff", (0.3, 0.07, 0.14), unlit=True)],
                                         position=(0, 0.065 * dy, 0), rotation=(0, 0, -32 * dy * turn))
                                     for n, dy in enumerate((1, -1))], active=False)
        hazard_objs.append(obj(f"SwitchStand{k + 1}", [mesh("box", "#444444", (0.6, 1.2, 0.6)),
                                                       {"type": "ColourBlindMarks",
                                                        "marks": [f"SwitchStand{k + 1}/Flag/Mark"]}],
                               children=[obj("Flag", [mesh("box", "#f2c14e" if sidename == "right" else "#3a86ff",
                                                           (0.8, 0.5, 0.1), unlit=True)], [chevron],
                                             position=(0, 0.9, 0))],
                               position=side(jp, jh, -3.2 if sidename == "right" else 3.2), rotation=(0, jh, 0)))

    # signals with the crossing traffic that releases them
    signal_objs = []
    for k, s in enumerate(signals):
        sp, sh = point_at(main_pts, main_acc, s)
        cp, ch = point_at(main_pts, main_acc, s + CROSSING_AFTER_SIGNAL)
        # the lamps face the oncoming train, on the near side of the head
        # With the colour-blind aid, a bar across the red lamp says stop and an upright one on the
        # green lamp says go, as position lights do.
        lamp_red = obj("Red", [mesh("sphere", "#ff2a2a", (0.55, 0.55, 0.55), unlit=True)],
                       [obj("Mark", [mesh("box", "#ffffff", (0.66, 0.15, 0.08), unlit=True)], position=(0, 0, -0.3),
                            active=False)], position=(0, 3.75, -0.15))
        lamp_green = obj("Green", [mesh("sphere", "#2aff6a", (0.55, 0.55, 0.55), unlit=True)],
                         [obj("Mark", [mesh("box", "#ffffff", (0.15, 0.66, 0.08), unlit=True)], position=(0, 0, -0.3),
                              active=False)], position=(0, 2.9, -0.15), active=False)
        signal_objs.append(obj(f"Signal{k + 1}", [{"type": "SignalManager", "Green": f"Signal{k + 1}/Green",
                                                   "Red": f"Signal{k + 1}/Red"},
                                                  {"type": "ColourBlindMarks",
                                                   "marks": [f"Signal{k + 1}/Red/Mark", f"Signal{k + 1}/Green/Mark"]}],
                               children=[obj("Post", [mesh("cylinder", "#3a3a3a", (0.25, 4.0, 0.25))], position=(0, 2, 0)),
                                         obj("Head", [mesh("box", "#1a1a1a", (0.8, 1.6, 0.4))], position=(0, 3.3, 0.1)),
                                         lamp_red, lamp_green],
                               position=side(sp, sh, 3.0), rotation=(0, sh, 0)))
        traffic = crossing_traffic(n, k, cp, sh, s)
        visuals.append(rail_visual(f"CrossingRail{k + 1}", traffic["rail"][0], sh + 90, traffic["rail_len"], 0, 0,
                                   drop=0.03))
        embank(traffic["rail"])
        side_lines.append(traffic["rail"])
        signal_objs += traffic["objects"]
        mp, mh = point_at(main_pts, main_acc, s + CROSSING_AFTER_SIGNAL - traffic["marker_before"])
        signal_objs.append(trigger(f"AIStart{k + 1}", mp, mh, (8, 5, 4), tag="AI_Start",
                                   comps=[{"type": "AIStartColliderManager", "_Train": f"Signals/CrossingTrain{k + 1}"}]))

    ai_objs = []
    if desc.get("ai_train") is not None:
        line = physics_ai_line(desc["ai_train"], main_pts, main_acc)
        ai_objs = line["objects"]
        visuals += line["visuals"]
        side_lines += line["lines"]
        ai_clear_of = [main_pts] + side_lines[:-len(line["lines"])]
        for pts in line["lines"]:
            for q in pts:
                if any(near_line(q, other, 9.0) for other in ai_clear_of):
                    raise SystemExit(f"Level{n}: the AI train's line comes within 9 m of another line at {r3(q)}")

    # track triggers
    trig = []

    def at(name, s, size=(8, 5, 4), tag=None):
        p, h = point_at(main_pts, main_acc, s)
        trig.append(trigger(name, p, h, size, tag=tag))

    for s in curve_starts:
        at("OverspeedTrigger", s - 40)
    at("OverspeedTrigger", station_s - 160)
    at("applybreakscollider", station_s - 130)
    at("CamTrigger", START + 60)
    first_j = junction_at[0][0] if junction_at else 200
    at("TurnTrigger", max(START + 40, first_j - 90))
    at("StationTrigger", station_s - 260)
    at("BrakeTrigger", station_s - 200)
    at("CamEffectTrigger", desc.get("cam_effect", total * 0.5))
    if n == 1:
        # The guided drive: "stopTrain" lies under the train where it stands, so its second
        # introduction begins with the first and ends before the train can move; the stop
        # prompt comes just before the crossing train's start marker, so the signal turns green
        # only after the player was asked to stop; the station prompt lies so close to the
        # station that a train braked at it still rolls into the station's volume.
        at("stopTrain", START)
        for (s, sidename, _c) in junction_at:
            at("TrackStartLeft" if sidename == "left" else "TrackStartRight", s - 60)
        if signals:
            at("SignalInfront", signals[0] + CROSSING_AFTER_SIGNAL - MARKER_BEFORE - 10)
        at("StationAhead", station_s - 50)
    # the guided drive's station volume covers the whole platform, so a train braked at the
    # prompt comes to a stand inside it
    at("EndStation", station_s, size=(10, 6, 60 if n == 1 else 30), tag="EndStation")

    # stations: platforms at the start and the end
    scenery = []
    for name, s in (("StartStation", START - 40), ("Station", station_s)):
        p, h = point_at(main_pts, main_acc, s)
        raised = p[1] - ground_y
        # a station on raised ground stands on a base of its own, under platform and building
        base = [obj("Base", [mesh("box", "#7d6b4f", (13.0, raised, 60.0), material="rock")],
                    position=(4.5, -raised / 2, 0))] if raised > 0.3 else []
        scenery.append(dressing.station(name, side(p, h, 3.6), h, raised, base))
    ep, eh = point_at(main_pts, main_acc, total - 0.5)
    scenery.append(obj("EndBuffer", [box((3.0, 2.0, 1.0), (0, 1, 0)), mesh("box", "#a33a2a", (3.0, 1.6, 1.0))],
                       position=ep, rotation=(0, eh, 0)))
    # trees, rocks, fences, level crossings, a tunnel and hills: scenery that nothing touches
    line = dressing.Line(main_pts, main_acc, side_lines, point_at, side)
    busy = [j[0] for j in junction_at] + signals + [g + CROSSING_AFTER_SIGNAL for g in signals]
    dressed, _crossings = dressing.dress(n, line, total, ground_y, [START - 40, station_s], busy,
                                         desc.get("cam_effect", total * 0.5))
    scenery += dressed
    terrain = objects[3]["components"][0]
    terrain["heights"] = dressing.terrain_heights(line, (cx, cz), ext, terrain["segments"], n)
    terrain["highColor"] = "#8a9a4c"

    sp, sh = point_at(main_pts, main_acc, START)
    trains = [obj(f"Train{i}", prefab=f"trains/train{i}", active=False, position=sp, rotation=(0, sh, 0))
              for i in range(9)]

    # the clock: the station distance at the level's required pace, plus time to get going
    level_time = int(math.ceil((station_s / desc["pace"] + 25 + SIGNAL_WAIT * len(signals) + desc.get("extra_time", 0))
                               / 5.0) * 5)
    objects += [
        obj("Track", children=track_children),
        obj("WrongTrack", children=wrong_children),
        obj("Rails", children=visuals),
        obj("Embankments", children=banks),
        obj("Junctions", children=junction_objs),
        obj("Hazards", children=hazard_objs),
        obj("Signals", children=signal_objs),
        obj("AITrains", children=ai_objs),
        obj("Triggers", children=trig),
        obj("Scenery", children=scenery),
        obj("Trains", children=trains),
        obj("LevelManager", [{"type": "LevelManager", "LevelTime": level_time}]),
        sound_manager(),
        obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 1200, "depth": 0},
                            {"type": "AudioListener"}, {"type": "Orbit"}],
            position=(0, 6, -10)),
    ]
    objects += driving_ui(n)
    if n == 1:
        objects.append(cut_scene_manager(sp))
    objects.append(obj("TrainController", [train_controller()], ))
    objects[-1]["components"].append(driving_keys())
    return {"scene": f"Level{n}", "comment": "made by tools/make_driving_levels.py from tools/driving_levels.json",
            "objects": objects}


def sound_manager():
    srcs = [("TrainSource", "engine_idle", True), ("BrakeSource", "brake", True), ("HornSource", "horn", True),
            ("GameOverSource", "jingle_win", False), ("popSound", "pop", False), ("rewardPopUp", "pop", False),
            ("rewardSound", "reward", False), ("TrainIdle", "engine_idle", True)]
    children = [obj(n, [{"type": "AudioSource", "clip": c, "loop": loop, "volume": 0.8}]) for n, c, loop in srcs]
    comp = {"type": "SoundManager", "_trainIDLE": "engine_idle", "_trainFAST": "engine_fast", "_trainSLOW": "engine_slow",
            "_gameOVER": "jingle_win"}
    for n, _c, _l in srcs:
        comp[n] = f"SoundManager/{n}"
    return obj("SoundManager", [comp], children)


def train_controller():
    return {
        "type": "TrainController",
        "scrollbar": "Canvas/GameUI/scrollbar",
        "Dashboard_Scrollbar": "Canvas/Dashboard/Dashboard_Scrollbar",
        "PausePopUp": "Canvas/PausePopUp",
        "LC_PopUp": "Canvas/LC_PopUp",
        "LF_PopUp": "Canvas/LF_PopUp",
        "NextLevelPopUp": "Canvas/NextLevelPopUp",
        "Speed_text": "Canvas/Readouts/Speed_text",
        "Time_text": "Canvas/Readouts/Time_text",
        "LC_Distance": "Canvas/LC_PopUp/Panel/LC_Distance",
        "LC_Score": "Canvas/LC_PopUp/Panel/LC_Score",
        "LC_TotalScore": "Canvas/LC_PopUp/Panel/LC_TotalScore",
        "trains": [f"Trains/Train{i}" for i in range(9)],
        "Rev_DriveBtn": "Canvas/GameUI/Rev_DriveBtn",
        "Rev_DriveDashboardBtn": "Canvas/Dashboard/Rev_DriveDashboardBtn",
        "mainCam": "Main Camera",
        "levelNo": "Canvas/Readouts/levelNo",
        "applyBreaksText": "Canvas/Readouts/applyBreaksText",
        "Dashboard": "Canvas/Dashboard",
        "GameUI": "Canvas/GameUI",
    }


def driving_keys():
    return {"type": "DrivingKeys", "leverSpeed": 1.0}


# ---------------------------------------------------------------------------------------------
# The driving screen.

def rect(amin, amax, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "UIRect", "anchorMin": list(amin), "anchorMax": list(amax), "anchoredPosition": list(pos),
            "sizeDelta": list(size), "pivot": list(pivot)}


FULL = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


def text(name, s, amin, pos, size, font=28, color="#ffffff", bold=False, align=4, active=None, amax=None):
    return obj(name, [rect(amin, amax or amin, pos, size), {"type": "Text", "text": s, "fontSize": font, "color": color,
                                                           "bold": bold, "alignment": align}], active=active)


def label(s, font=28, color="#ffffff"):
    return obj("Text", [rect((0, 0), (1, 1), size=(0, 0)),
                        {"type": "Text", "text": s, "fontSize": font, "color": color, "bold": True, "alignment": 4}])


def call(target, comp, op, arg=None):
    c = {"target": target, "component": comp, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, amin, pos, size, sprite="button", color="#ffffff", caption=None, on_click=None, on_down=None, on_up=None,
           font=28, caption_color="#ffffff"):
    b = {"type": "Button"}
    if on_click:
        b["onClick"] = on_click
    if on_down:
        b["onDown"] = on_down
    if on_up:
        b["onUp"] = on_up
    kids = [label(caption, font, caption_color)] if caption else None
    return obj(name, [rect(amin, amin, pos, size), {"type": "Image", "sprite": sprite, "color": color}, b], kids)


def click(id_):
    return [call("TrainController", "TrainController", "OnClick", id_)]


def op(name):
    return [call("TrainController", "TrainController", name)]


def lever(name, amin, pos):
    return obj(name, [rect(amin, amin, pos, (84, 330)), {"type": "Image", "sprite": "panel", "color": "#1d2b3ae0"},
                      {"type": "Scrollbar", "value": 0, "handleSize": 0.22, "direction": 2,
                       "handle": f"{name}/Handle"}],
               [obj("Track", [rect((0.5, 0.05), (0.5, 0.95), size=(14, 0)), {"type": "Image", "color": "#0b1624",
                                                                            "raycastTarget": False}]),
                obj("Handle", [rect((0, 0), (1, 0.22), size=(0, 0)), {"type": "Image", "sprite": "button",
                                                                      "color": "#f2c14e"}],
                    # The word fits inside the handle; its box is a little wider, so that it never
                    # wraps in a small window.
                    [obj("Text", [rect((0, 0), (1, 1), size=(24, 0)),
                                  {"type": "Text", "text": "THROTTLE", "fontSize": 12, "color": "#1d2b3a", "bold": True,
                                   "alignment": 4, "raycastTarget": False}])])])


def gear(name, pos, helped=False):
    # the face shows the gear a press selects: forward gear at the start, so "reverse"
    calls = op("ToggleGear") + ([call("HelpManager", "HelpManager", "OnReverseDisable")] if helped else [])
    return obj(name, [rect((0, 0), (0, 0), pos, (110, 110)), {"type": "Image", "sprite": "hud_gear_reverse", "color": "#ffffff"},
                      {"type": "Toggle", "isOn": False, "onValueChanged": calls}])


def key_cap(key, pos):
    w = 30 + 13 * len(key)
    return obj("KeyCap", [rect((0.5, 1), (0.5, 1), pos, (w, 30)),
                          {"type": "Image", "sprite": "button", "color": "#f2c14e", "raycastTarget": False}],
               [obj("Text", [rect((0, 0), (1, 1), size=(0, 0)),
                             {"type": "Text", "text": key, "fontSize": 18, "color": "#1d2b3a", "bold": True,
                              "alignment": 4, "raycastTarget": False}])])


def chosen_mark(b):
    # The chosen branch shows a white bar low in its button, under the icon, as well as the
    # button's gold tint, so that players who cannot tell the colours apart see it too (inside the
    # button it stays on screen however the controls are placed); TrainController shows the bar.
    b.setdefault("children", []).append(
        obj("ChosenMark", [rect((0.5, 0), (0.5, 0), (0, 17), (46, 9)),
                           {"type": "Image", "sprite": "rounded", "color": "#ffffff", "raycastTarget": False}],
            active=False))
    return b


def control_set(prefix_lever, gear_name, y0=0, helped=False, guided=False):
    horn_down = [call("SoundManager", "SoundManager", "StartHorn")]
    horn_up = [call("SoundManager", "SoundManager", "StopHorn")]
    brake_down = op("BrakePressed")
    if helped:
        horn_down.append(call("HelpManager", "HelpManager", "OnHornDisable"))
    if guided:
        horn_up.append(call("CutSceneManager", "CutSceneManager", "hornPressedDone"))
        brake_down.append(call("CutSceneManager", "CutSceneManager", "stopButtonPress"))
    controls = [
        lever(prefix_lever, (1, 0), (-80, 215 + y0)),
        button("BrakePressed", (1, 0), (-215, 95 + y0), (130, 130), "hud_icon_brake", "#ffffff",
               on_down=brake_down, on_up=op("BrakeReleased")),
        button("StartHorn", (1, 0), (-215, 245 + y0), (100, 100), "hud_icon_horn", "#ffffff",
               on_down=horn_down, on_up=horn_up),
        chosen_mark(button("TurnLeft", (0, 0), (95, 95 + y0), (120, 120), "hud_arrow_left", "#ffffff",
                           on_click=op("TurnLeft"))),
        chosen_mark(button("TurnNone", (0, 0), (225, 95 + y0), (100, 100), "hud_icon_straight", "#ffffff",
                           on_click=op("TurnNone"))),
        chosen_mark(button("TurnRight", (0, 0), (355, 95 + y0), (120, 120), "hud_arrow_right", "#ffffff",
                           on_click=op("TurnRight"))),
        gear(gear_name, (95, 255 + y0), helped),
        button("CameraCheck", (1, 1), (-170, -60), (90, 90), "hud_icon_camera", "#ffffff", on_click=op("CameraCheck")),
        button("PauseBtn", (1, 1), (-60, -60), (90, 90), "hud_icon_pause", "#ffffff", on_click=click("PauseBtn")),
    ]
    if guided:
        # The guided drive reveals its controls one by one, each with its key; the ones it never
        # introduces stay away for the whole drive.
        keys = {prefix_lever: ("W", (0, 18)), "BrakePressed": ("Space", (0, 18)), "StartHorn": ("H", (0, 18)),
                "TurnLeft": ("A", (0, 18)), "TurnRight": ("D", (0, 18))}
        for c in controls:
            if c["name"] in keys:
                c["active"] = False
                c.setdefault("children", []).append(key_cap(*keys[c["name"]]))
            elif c["name"] in ("TurnNone", "CameraCheck", gear_name):
                c["active"] = False
    return controls


def panel(name, title, children, color="#f4f1e8", size=(720, 460), active=False, title_color="#1d2b3a"):
    return obj(name, [rect(**FULL), {"type": "Image", "color": "#0b1624b0"}],
               [obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), size), {"type": "Image", "sprite": "panel", "color": color}],
                    [text("Title", title, (0.5, 1), (0, -55), (640, 70), 46, title_color, True)] + children)],
               active=active)


def menu_button(name, pos, caption, color="#3a6ea5", size=(260, 70), on_click=None):
    return button(name, (0.5, 0.5), pos, size, "button", color, caption=caption, on_click=on_click or click(name))


# The help prompts of levels 2 to 16: each a small tag beside the control it explains, naming
# its key, that never takes a touch meant for the control beneath.
HELP_PROMPTS = [
    # field, text, key, anchor, position, size, shown at the start
    ("horn", "Blow the horn", "H", (1, 0), (-420, 245), (270, 50), True),
    ("speed", "Drag the lever up to drive", "W", (1, 0), (-240, 430), (380, 50), True),
    ("brake", "Brake now!", "Space", (1, 0), (-440, 95), (270, 50), False),
    ("cam", "Change the view", "C", (1, 1), (-250, -140), (290, 50), False),
    ("reverse", "Reverse gear", "R", (0, 0), (310, 275), (250, 50), True),
    ("turn", "Pick the branch at the junction", "A / D", (0, 0), (470, 190), (450, 50), False),
]


def help_prompt(name, caption, key, anchor, pos, size, active):
    w, h = size
    key_w = 34 + 16 * len(key)
    return obj(name, [rect(anchor, anchor, pos, size), {"type": "Image", "sprite": "panel", "color": "#0b1624d8",
                                                        "raycastTarget": False}],
               [obj("Text", [rect((0, 0), (1, 1), (-(key_w + 10) / 2, 0), (-(key_w + 24), -8)),
                             {"type": "Text", "text": caption, "fontSize": 20, "color": "#ffffff", "bold": True,
                              "alignment": 3, "raycastTarget": False}]),
                obj("Key", [rect((1, 0.5), (1, 0.5), (-key_w / 2 - 8, 0), (key_w, h - 16)),
                            {"type": "Image", "sprite": "button", "color": "#f2c14e", "raycastTarget": False}],
                    [obj("Text", [rect((0, 0), (1, 1), size=(0, 0)),
                                  {"type": "Text", "text": key, "fontSize": 20, "color": "#1d2b3a", "bold": True,
                                   "alignment": 4, "raycastTarget": False}])])],
               active=active)


def help_canvas():
    prompts = [help_prompt(*p) for p in HELP_PROMPTS]
    prompts.append(obj("WarningText", [rect((0.5, 0.56), (0.5, 0.56), (-90, 0), (540, 60)),
                                       {"type": "Image", "sprite": "panel", "color": "#c0392be0", "raycastTarget": False}],
                       [obj("Text", [rect((0, 0), (1, 1), size=(0, 0)),
                                     {"type": "Text", "text": "Station ahead! Slow down and stop.", "fontSize": 26,
                                      "color": "#ffffff", "bold": True, "alignment": 4, "raycastTarget": False}])],
                       active=False))
    overlay = obj("HelpCanvas", [rect(**FULL)], prompts, active=False)
    manager = obj("HelpManager", [dict({"type": "HelpManager"},
                                       **{p[0]: f"Canvas/HelpCanvas/{p[0]}" for p in HELP_PROMPTS},
                                       WarningText="Canvas/HelpCanvas/WarningText", HelpCanvas="Canvas/HelpCanvas")])
    return overlay, manager


# The guided first drive: Ziruz's trays (a drawn portrait beside the line), the gift box and
# the skip controls. The trays stand between the clock and the controls, so they never cover a
# control that the drive reveals.

def portrait(pos):
    return obj("Portrait", [rect((0, 0.5), (0, 0.5), pos, (104, 104)),
                            {"type": "Image", "sprite": "circle", "color": "#3a6ea5", "raycastTarget": False}], [
        obj("Face", [rect((0.5, 0.5), (0.5, 0.5), (0, -6), (70, 74)),
                     {"type": "Image", "sprite": "circle", "color": "#e9b98f", "raycastTarget": False}]),
        obj("Cap", [rect((0.5, 0.5), (0.5, 0.5), (0, 30), (80, 28)),
                    {"type": "Image", "sprite": "rounded", "color": "#1d2b3a", "raycastTarget": False}]),
        obj("Badge", [rect((0.5, 0.5), (0.5, 0.5), (0, 32), (14, 12)),
                      {"type": "Image", "sprite": "circle", "color": "#f2c14e", "raycastTarget": False}]),
        obj("EyeL", [rect((0.5, 0.5), (0.5, 0.5), (-13, 0), (9, 11)),
                     {"type": "Image", "sprite": "circle", "color": "#1d1d1d", "raycastTarget": False}]),
        obj("EyeR", [rect((0.5, 0.5), (0.5, 0.5), (13, 0), (9, 11)),
                     {"type": "Image", "sprite": "circle", "color": "#1d1d1d", "raycastTarget": False}]),
        obj("Moustache", [rect((0.5, 0.5), (0.5, 0.5), (0, -18), (36, 9)),
                          {"type": "Image", "sprite": "rounded", "color": "#5b3a1e", "raycastTarget": False}]),
        obj("Smile", [rect((0.5, 0.5), (0.5, 0.5), (0, -29), (20, 5)),
                      {"type": "Image", "sprite": "rounded", "color": "#a33a2a", "raycastTarget": False}]),
    ])


def ziruz_tray(name, text_name, anchor, pos, size):
    w, h = size
    return obj(name, [rect(anchor, anchor, pos, size), {"type": "Image", "sprite": "panel", "color": "#f4f1e8f0"}], [
        portrait((64, 0)),
        text("Name", "ZIRUZ", (0, 1), (240, -20), (180, 30), 18, "#3a6ea5", True, align=3),
        obj(text_name, [rect((0, 0), (1, 1), (60, -8), (-150, -36)),
                        {"type": "Text", "text": "", "fontSize": 26, "color": "#1d2b3a", "bold": True, "alignment": 3}]),
    ], active=False)


def tutorial_ui():
    tray = ziruz_tray("ziruzTray", "ziruzText", (0.5, 1), (0, -200), (760, 130))
    complete = ziruz_tray("ziruzCompleteTray", "ziruzTextLC", (0.5, 0.5), (0, 90), (760, 150))
    gift = obj("giftBox", [rect((0.5, 0.5), (0.5, 0.5), (0, -80), (150, 140)),
                           {"type": "Image", "sprite": "rounded", "color": "#c0392b"},
                           {"type": "Button", "onClick": [call("CutSceneManager", "CutSceneManager", "showLevelComplete")]}], [
        obj("Lid", [rect((0.5, 1), (0.5, 1), (0, -8), (170, 36)),
                    {"type": "Image", "sprite": "rounded", "color": "#e74c3c", "raycastTarget": False}]),
        obj("RibbonV", [rect((0.5, 0), (0.5, 1), (0, 0), (26, 0)),
                        {"type": "Image", "sprite": "solid", "color": "#f2c14e", "raycastTarget": False}]),
        obj("RibbonH", [rect((0, 0.5), (1, 0.5), (0, -10), (0, 22)),
                        {"type": "Image", "sprite": "solid", "color": "#f2c14e", "raycastTarget": False}]),
        obj("Bow", [rect((0.5, 1), (0.5, 1), (0, 10), (60, 34)),
                    {"type": "Image", "sprite": "circle", "color": "#f2c14e", "raycastTarget": False}]),
        text("Tap", "Tap to open", (0.5, 0), (0, -24), (220, 34), 22, "#ffffff", True),
    ], active=False)
    skips = obj("SkipControls", [rect((0.5, 1), (0.5, 1), (0, -112), (420, 52))], [
        button("skipScenetrainScene", (0, 0.5), (100, 0), (196, 46), "button", "#6c757d", caption="Skip drive-in",
               font=18, on_click=[call("CutSceneManager", "CutSceneManager", "skipScene", "trainScene")]),
        button("skipScenestationInChargeDialogue", (1, 0.5), (-100, 0), (196, 46), "button", "#6c757d",
               caption="Skip dispatcher", font=18,
               on_click=[call("CutSceneManager", "CutSceneManager", "skipScene", "stationInChargeDialogue")]),
    ])
    return [tray, complete, gift, skips]


def cut_scene_manager(train_at):
    ui = "Canvas/GameUI"
    return obj("CutSceneManager", [{
        "type": "CutSceneManager", "ziruzTray": "Canvas/ziruzTray", "ziruzText": "Canvas/ziruzTray/ziruzText",
        "scrollBarUI": f"{ui}/scrollbar", "brakesUI": f"{ui}/BrakePressed", "hornUI": f"{ui}/StartHorn",
        "leftUI": f"{ui}/TurnLeft", "rightUI": f"{ui}/TurnRight", "ziruzCompleteTray": "Canvas/ziruzCompleteTray",
        "ziruzTextLC": "Canvas/ziruzCompleteTray/ziruzTextLC", "giftBox": "Canvas/giftBox",
        "trainScenePosition": r3(train_at)}])


TALL_SCALE = 1.25  # how much larger the controls and readouts are drawn in a window taller than wide


def tall_layout(group, panel_scale=1.5):
    """In a window taller than wide (a PortraitRect): the widgets of a group pinned to a point of
    the screen grow about that point, and a band across the screen grows with them; a pop-up's
    panel grows about the middle."""
    for o in group.get("children", []):
        r = next((c for c in o["components"] if c["type"] == "UIRect"), None)
        if r is None:
            continue
        t = dict(r, type="PortraitRect")
        if o["name"] == "Panel":
            t["scale"] = panel_scale
        elif r["anchorMin"] == r["anchorMax"]:
            # The clock moves a little right, clear of the larger speed readout.
            shift = 40 if o["name"] in ("ClockBacking", "Time_text") else 0
            t["anchoredPosition"] = [round(r["anchoredPosition"][0] * TALL_SCALE + shift, 2),
                                     round(r["anchoredPosition"][1] * TALL_SCALE, 2)]
            t["scale"] = TALL_SCALE
        elif r["anchorMin"][1] == r["anchorMax"][1]:
            t["sizeDelta"] = [r["sizeDelta"][0], round(r["sizeDelta"][1] * TALL_SCALE, 2)]
        else:
            continue
        o["components"].append(t)
    return group


def driving_ui(n):
    dash_bg = obj("DashPanel", [rect((0, 0), (1, 0), (0, 0), (0, 200), (0.5, 0)),
                                {"type": "Image", "sprite": "panel", "color": "#2b2118f0", "raycastTarget": False}],
                  [obj("Gauge", [rect((0.5, 0), (0.5, 0), (0, 100), (240, 150)), {"type": "Image", "sprite": "panel",
                                                                                 "color": "#101010", "raycastTarget": False}],
                       [text("CabLabel", "DRIVER'S CAB", (0.5, 0.5), (0, 40), (220, 40), 22, "#f2c14e", True),
                        text("CabHint", "C: camera   Space: brake", (0.5, 0.5), (0, -20), (230, 40), 16, "#c8c8c8")])])
    helped = n >= 2
    game_ui = obj("GameUI", [rect(**FULL)], control_set("scrollbar", "Rev_DriveBtn", helped=helped, guided=n == 1))
    dashboard = obj("Dashboard", [rect(**FULL)],
                    [dash_bg] + control_set("Dashboard_Scrollbar", "Rev_DriveDashboardBtn", helped=helped), active=False)
    readouts = obj("Readouts", [rect(**FULL)], [
        obj("Backing", [rect((0, 1), (0, 1), (190, -70), (360, 130)), {"type": "Image", "sprite": "panel",
                                                                       "color": "#0b1624a0", "raycastTarget": False}]),
        text("Speed_text", "Speed: 0", (0, 1), (190, -45), (340, 50), 32, "#ffffff", True),
        text("levelNo", f"Level : {n}", (0, 1), (190, -95), (340, 40), 26, "#f2c14e", True),
        obj("ClockBacking", [rect((0.5, 1), (0.5, 1), (0, -45), (280, 64)), {"type": "Image", "sprite": "panel",
                                                                             "color": "#0b1624a0", "raycastTarget": False}]),
        text("Time_text", "Time 00:00", (0.5, 1), (0, -45), (280, 56), 34, "#ffffff", True),
        text("applyBreaksText", "Station ahead: apply the brakes!", (0.5, 0.72), (0, 0), (900, 60), 38, "#ffdd57", True,
             active=False),
    ])
    pause = panel("PausePopUp", "Paused", [
        menu_button("pResume", (0, 70), "Resume", "#2f7d32"),
        menu_button("pRestart", (0, -10), "Restart"),
        menu_button("pHome", (0, -90), "Home"),
        menu_button("pSound", (0, -170), "Sound", "#6c757d"),
    ], size=(520, 480))
    complete = panel("LC_PopUp", "Level Complete!", [
        text("DistanceLabel", "Distance", (0.5, 0.5), (-150, 80), (260, 50), 30, "#26384a", align=3),
        text("LC_Distance", "0.00 Km", (0.5, 0.5), (150, 80), (260, 50), 30, "#26384a", True, align=5),
        text("ScoreLabel", "Score", (0.5, 0.5), (-150, 20), (260, 50), 30, "#26384a", align=3),
        text("LC_Score", "0", (0.5, 0.5), (150, 20), (260, 50), 30, "#26384a", True, align=5),
        text("TotalLabel", "Coins", (0.5, 0.5), (-150, -40), (260, 50), 30, "#26384a", align=3),
        text("LC_TotalScore", "0", (0.5, 0.5), (150, -40), (260, 50), 30, "#26384a", True, align=5),
        menu_button("LC_Home", (0, -150), "Home"),
    ], color="#e9f5e1", title_color="#2f7d32")
    nxt = panel("NextLevelPopUp", "Ready for the next run?", [
        menu_button("Next", (0, 80), "Next Level", "#2f7d32", (320, 80)),
        menu_button("Garage", (-170, -20), "Garage"),
        menu_button("levelSelect", (170, -20), "Levels"),
        button("playBonusLevel", (0.5, 0.5), (0, -110), (320, 70), "button", "#8e44ad", caption="Bonus Puzzle",
               on_click=op("playBonusLevel")),
        menu_button("More Games", (-170, -190), "More Games", "#6c757d"),
        menu_button("Rate Us", (170, -190), "Rate Us", "#6c757d"),
    ], size=(720, 520))
    failed = panel("LF_PopUp", "Level Failed", [
        text("Reason", "The train did not reach the station.", (0.5, 0.5), (0, 60), (640, 50), 28, "#26384a"),
        menu_button("Retry", (0, -30), "Retry", "#c0392b", (320, 80)),
        menu_button("LF_Home", (0, -130), "Home"),
    ], color="#fbe9e7", title_color="#c0392b")
    help_objs, managers = [], []
    if helped:
        overlay, manager = help_canvas()
        help_objs, managers = [overlay], [manager]
    if n == 1:
        help_objs = tutorial_ui()
    for group in [game_ui, dashboard, readouts, pause, complete, nxt, failed]:
        tall_layout(group)
    # The help prompts stand in their overlay; the guided drive's trays on the canvas itself.
    tall_layout(help_objs[0] if helped else {"children": help_objs})
    # Expand keeps the whole reference rectangle inside a tall or wide window.
    canvas = obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                             "screenMatchMode": "Expand"},
                            rect(**FULL)], [game_ui, dashboard, readouts] + help_objs + [pause, complete, nxt, failed])
    return [canvas] + managers


# ---------------------------------------------------------------------------------------------

def dump(v, ind=0):
    """JSON with one level of indent per level of nesting, where a value that is short or a list
    of numbers stands on one line: readable, and a level with its scenery stays small."""
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if not isinstance(v, (dict, list)) or len(flat) <= 150 or all(isinstance(x, (int, float)) for x in v):
        return flat
    pad = " " * (ind + 1)
    if isinstance(v, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dump(x, ind + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * ind + "}"
    return "[\n" + ",\n".join(pad + dump(x, ind + 1) for x in v) + "\n" + " " * ind + "]"


def write(path, data, check, stale):
    write_text(path, dump(data) + "\n", check, stale)


def main():
    check = "--check" in sys.argv
    stale = []
    with open(os.path.join(ROOT, "tools", "driving_levels.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    for i in range(9):
        write(os.path.join(ASSETS, "prefabs", "trains", f"model{i}.json"), model(i), check, stale)
        write(os.path.join(ASSETS, "prefabs", "trains", f"model{i}_engine.json"), engine_model(i), check, stale)
        write(os.path.join(ASSETS, "prefabs", "trains", f"model{i}_wagon.json"), wagon_model(i), check, stale)
        write(os.path.join(ASSETS, "prefabs", "trains", f"train{i}.json"), driving_train(i), check, stale)
    for n, desc in enumerate(levels, start=1):
        write(os.path.join(ASSETS, "scenes", f"Level{n}.json"), build_level(n, desc), check, stale)
    if check and stale:
        print("out of date:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
