#!/usr/bin/env python3
"""Tanker-truck content generator: the truck menu "MainMenu", the gameplay scene "TruckLevel" with
its ten levels, the tanker rig's template and the explosion template, from the compact level
descriptions in tools/truck_levels.json.

    python3 tools/make_truck_levels.py [--check]

With --check it only reports whether the checked-in files are what the descriptions make."""
import json
import math
import os
import random
import sys

import dressing
from scene_kit import box, dumps, mesh, obj, r3, write_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

ROAD_W = 7.5        # asphalt between the verges
NARROW_W = 5.6
SHOULDER = 1.5      # drivable verge each side
LANE = 1.8          # the rig keeps this far right of the centre line
START_S = 22.0      # where the rig stands: room behind it for the trailer
ROAD_UP = 0.25      # a flat road's top above the ground

# The rig's tuning: masses, wheels, engine, brakes and steering (the Vehicle fields).
TRACTOR = {"mass": 7000, "wheelRadius": 0.55, "suspensionRestLength": 0.35, "suspensionStiffness": 32,
           "suspensionCompression": 4.4, "suspensionDamping": 2.6, "maxSuspensionTravel": 0.3, "frictionSlip": 1.4,
           "rollInfluence": 0.05, "maxEngineForce": 34000,
           "torqueCurve": [[0, 1], [8, 0.95], [16, 0.72], [24, 0.38], [30, 0]], "reverseShare": 0.45,
           "maxReverseSpeed": 5, "maxBrakeForce": 90000, "rollingResistance": 900, "maxSteerAngle": 34,
           "steerEaseSpeed": 14, "steerRate": 110}
TRAILER = {"mass": 9000, "wheelRadius": 0.55, "suspensionRestLength": 0.35, "suspensionStiffness": 30,
           "suspensionCompression": 4.4, "suspensionDamping": 2.6, "maxSuspensionTravel": 0.3, "frictionSlip": 1.4,
           "rollInfluence": 0.05, "maxBrakeForce": 110000, "rollingResistance": 1100}
HITCH_Z = -1.2      # the fifth wheel on the tractor
TRAILER_Z = -5.9    # the trailer's origin behind the tractor's
KINGPIN = HITCH_Z - TRAILER_Z
# The roadside trees: the driving levels' kinds, mostly firs as on mountain roads.
TREE_KINDS = ((dressing.pine, 0.55), (dressing.broadleaf, 0.2), (dressing.birch, 0.15), (dressing.bush, 0.1))


def kinematic():
    return {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1}


# ---------------------------------------------------------------------------------------------
# The rig: a tractor on four wheels and a tanker trailer on four rear wheels, hitched.

def wheel(name, x, y, z, r):
    return obj(name, children=[obj("Tyre", [mesh("cylinder", "#1c1c1c", (2 * r, 0.45, 2 * r), segments=14)],
                                   rotation=(0, 0, 90)),
                               obj("Hub", [mesh("cylinder", "#c9ccd1", (0.5, 0.47, 0.5), segments=8)],
                                   rotation=(0, 0, 90))],
               position=(x, y, z))


def sensor(name, length, back, path, horn_clip="horn"):
    """A traffic sensor beside the rig: two boxes left and right of it. They begin a car's length
    beyond the road's edge wherever the rig keeps in the road, so a car already on the road
    drives on, and a car stopped with its end in a box never stands in the rig's way."""
    half = (17 - 7.5) / 2
    mid = 7.5 + half
    z = (length - back) / 2
    return obj(name, [kinematic(), {"type": "carAi2", "horn": path},
                      {"type": "AudioSource", "clip": horn_clip, "volume": 0.7}],
               [obj("Left", [box((2 * half, 3, length + back), (0, 1.5, 0), True)], position=(-mid, 0, z)),
                obj("Right", [box((2 * half, 3, length + back), (0, 1.5, 0), True)], position=(mid, 0, z))])


def oncoming_sensor(name, path):
    """A traffic sensor over the oncoming lane ahead of the rig: a car coming the other way waits
    there, clear of the rig, until the rig has gone by."""
    return obj(name, [kinematic(), {"type": "carAi2", "horn": path},
                      {"type": "AudioSource", "clip": "horn", "volume": 0.7}],
               [obj("Lane", [box((2.6, 3, 34), (0, 1.5, 0), True)], position=(-(LANE + 2.1), 0, 22))])


def vehicle(t, wheels, steered, driven, wheel_paths):
    v = {"type": "Vehicle", "wheels": [r3(w) for w in wheels], "steeredWheels": steered, "driven": driven,
         "wheelObjects": wheel_paths}
    for k, val in t.items():
        if k != "mass":
            v[k] = val
    return v


def rig(name, prefix, paint, trim, tank, active=False, second=False, scene=True):
    """The tanker rig. `prefix` is the rig's path in the scene (for its own references)."""
    r = TRACTOR["wheelRadius"]
    wy = 0.0
    tw = [(-1.05, wy, 2.2), (1.05, wy, 2.2), (-1.05, wy, -1.5), (1.05, wy, -1.5)]
    names = ["WheelFL", "WheelFR", "WheelRL", "WheelRR"]
    truck_parts = [
        obj("Frame", [mesh("box", "#2a2a2a", (1.6, 0.35, 6.4))], position=(0, 0.25, 0.2)),
        obj("Cab", [mesh("box", paint, (2.5, 2.2, 2.3))], position=(0, 1.75, 1.95)),
        obj("Hood", [mesh("box", paint, (2.3, 1.0, 1.1))], position=(0, 1.0, 3.35)),
        obj("Windscreen", [mesh("box", "#9fd3f5", (2.3, 0.8, 0.1))], position=(0, 2.2, 3.12)),
        obj("Stripe", [mesh("box", trim, (2.52, 0.22, 2.32))], position=(0, 1.1, 1.95)),
        obj("Bumper", [mesh("box", "#b8bcc2", (2.5, 0.35, 0.25))], position=(0, 0.55, 3.95)),
        obj("LampL", [mesh("sphere", "#fff6c0", (0.3, 0.3, 0.3), unlit=True)], position=(-0.9, 0.9, 3.92)),
        obj("LampR", [mesh("sphere", "#fff6c0", (0.3, 0.3, 0.3), unlit=True)], position=(0.9, 0.9, 3.92)),
        obj("FifthWheel", [mesh("cylinder", "#333333", (1.2, 0.15, 1.2))], position=(0, 0.5, HITCH_Z)),
        obj("Exhaust", [mesh("cylinder", "#8a8d91", (0.18, 1.6, 0.18))], position=(1.2, 2.6, 0.7)),
        obj("CamPos", position=(0, 1.5, -7.5)),
        obj("pos", position=(0, 2.2, 1.0)),
        # the diesel under the hood, run by the Vehicle (not named "Engine": a charging truck
        # looks for its target by that name)
        obj("EngineSound", [{"type": "AudioSource", "clip": "engine_idle", "loop": True, "volume": 0.55}],
            position=(0, 1.0, 3.0)),
    ] + [wheel(n, x, y, z, r) for n, (x, y, z) in zip(names, tw)]
    hz = "doubleindicator2" if second else "doubleindicator"
    lamps = [obj(f"Lamp{i}", [mesh("sphere", "#ffa21a", (0.32, 0.32, 0.32), unlit=True)], position=p, active=(i % 2 == 0))
             for i, p in enumerate([(-1.2, 1.1, 3.9), (1.2, 1.1, 3.9), (-1.2, 0.9, -2.9), (1.2, 0.9, -2.9)])]
    truck_parts.append(obj(hz, [{"type": "CollisionItemCar", "AlarmLights": [f"{prefix}/Truck/{hz}/Lamp{i}" for i in range(4)],
                                 "AlarmDelay": 0.5}], lamps, active=False))
    truck_parts.append(sensor("vehicle1triger", 46, 4, f"{prefix}/Truck/vehicle1triger"))
    truck_parts.append(oncoming_sensor("oncomingtriger", f"{prefix}/Truck/oncomingtriger"))
    truck_parts.append(obj("TrafficSwitch", [kinematic(), box((1, 1, 1), (0, 1, 0), True),
                                             {"type": "PlayerTrafficTrigger",
                                              "vehicle1triger": f"{prefix}/Truck/vehicle1triger",
                                              "vehicle2triger": f"{prefix}/Tanker/vehicle2triger"},
                                             {"type": "OncomingSensor", "sensor": f"{prefix}/Truck/oncomingtriger"}]))
    truck_comps = [{"type": "Rigidbody", "mass": TRACTOR["mass"], "angularDrag": 0.3},
                   box((2.5, 2.6, 5.2), (0, 1.55, 1.3)),
                   dict(vehicle(TRACTOR, tw, 2, True, [f"{prefix}/Truck/{n}" for n in names]),
                        engineSound=f"{prefix}/Truck/EngineSound")]
    if scene:
        ps = {"type": "PlayerScript", "truckmat": [f"{prefix}/Truck/Cab"], "n": f"{prefix}/Tanker/Tank",
              "explosion": "@TruckExplosion", "pos": f"{prefix}/Truck/pos"}
        if not second:
            ps.update({"dramascene": "levels/Level2/dramascene", "oilfillinganim": "levels/Level2/oilfillinganim",
                       "lvl1ins": "Canvas/levels_instruction/Ins1"})
        truck_comps.append(ps)
        truck_comps.append({"type": "bodymatchanger", "bodymat": [f"{prefix}/Truck/Cab", f"{prefix}/Truck/Hood",
                                                                   f"{prefix}/Tanker/Tank", f"{prefix}/Tanker/TankEndF"]})
    truck = obj("Truck", truck_comps, truck_parts, position=(0, 1.0, 0), tag="ptank")

    rw = [(-1.05, wy, -3.2), (1.05, wy, -3.2), (-1.05, wy, -4.5), (1.05, wy, -4.5)]
    rnames = ["WheelL1", "WheelR1", "WheelL2", "WheelR2"]
    tank_parts = [
        obj("Chassis", [mesh("box", "#2a2a2a", (1.7, 0.4, 10.6))], position=(0, 0.45, -0.2)),
        obj("Tank", [mesh("cylinder", tank, (2.5, 9.6, 2.5), segments=24)], position=(0, 1.95, -0.2), rotation=(90, 0, 0)),
        obj("TankEndF", [mesh("sphere", tank, (2.5, 2.5, 0.8), segments=16)], position=(0, 1.95, 4.6)),
        obj("TankEndR", [mesh("sphere", tank, (2.5, 2.5, 0.8), segments=16)], position=(0, 1.95, -5.0)),
        obj("Band", [mesh("box", trim, (2.56, 0.3, 0.3))], position=(0, 1.95, 2.0)),
        obj("Band2", [mesh("box", trim, (2.56, 0.3, 0.3))], position=(0, 1.95, -2.4)),
        obj("Walkway", [mesh("box", "#8a8d91", (0.6, 0.08, 8.0))], position=(0, 3.22, -0.2)),
        obj("Kingpin", [mesh("cylinder", "#333333", (0.4, 0.3, 0.4))], position=(0, 0.4, KINGPIN)),
        obj("TailL", [mesh("box", "#d62828", (0.4, 0.2, 0.08), unlit=True)], position=(-1.0, 0.7, -5.45)),
        obj("TailR", [mesh("box", "#d62828", (0.4, 0.2, 0.08), unlit=True)], position=(1.0, 0.7, -5.45)),
    ] + [wheel(n, x, y, z, r) for n, (x, y, z) in zip(rnames, rw)]
    tank_parts.append(sensor("vehicle2triger", 12, 14, f"{prefix}/Tanker/vehicle2triger"))
    tank_comps = [{"type": "Rigidbody", "mass": TRAILER["mass"], "angularDrag": 0.3},
                  box((2.5, 2.7, 10.4), (0, 1.85, -0.2)),
                  vehicle(TRAILER, rw, 0, False, [f"{prefix}/Tanker/{n}" for n in rnames]),
                  {"type": "VehicleHitch", "tractor": f"{prefix}/Truck", "pivot": r3((0, 0.5, KINGPIN)),
                   "tractorPivot": r3((0, 0.5, HITCH_Z)), "maxSwing": 80, "maxPitch": 12, "maxRoll": 6}]
    tanker = obj("Tanker", tank_comps, tank_parts, position=(0, 1.0, TRAILER_Z), tag="tankfallen")
    return obj(name, children=[truck, tanker], active=active)


# a falling stone trails dust, started when the stones are let go
STONE_DUST = {"type": "ParticleSystem", "emitting": False, "rate": 14, "lifetime": 1.2, "velocity": [0, 0.5, 0],
              "velocitySpread": [0.8, 0.4, 0.8], "spawnRadius": 0.6, "drag": 1.5, "startSize": 0.8, "endSize": 2.4,
              "startColor": "#9c8a70b0", "endColor": "#b8a88e00", "maxParticles": 24}


def explosion():
    # the flash of a stone hit: a fireball that grows and goes, a spray of flames and a plume of
    # smoke from the engine's particle emitters
    fire = {"type": "ParticleSystem", "emitting": False, "burst": 70, "playOnEnable": True, "lifetime": 0.8,
            "lifetimeSpread": 0.35, "velocity": [0, 3, 0], "velocitySpread": [7, 5, 7], "spawnRadius": 0.8, "drag": 2.5,
            "gravity": -2, "startSize": 1.8, "endSize": 3.4, "startColor": "#fff0a0", "endColor": "#ff3a0a00",
            "additive": True, "maxParticles": 80}
    smoke = {"type": "ParticleSystem", "emitting": False, "burst": 36, "playOnEnable": True, "lifetime": 1.6,
             "lifetimeSpread": 0.3, "velocity": [0, 4, 0], "velocitySpread": [2.5, 1.5, 2.5], "spawnRadius": 1.0,
             "drag": 1.2, "startSize": 1.6, "endSize": 5.5, "startColor": "#2e2e2ee0", "endColor": "#6a6a6a00",
             "maxParticles": 40}
    balls = [obj("Core", [mesh("sphere", "#fff3b0", (1.6, 1.6, 1.6), unlit=True)]),
             obj("Fire", [fire], position=(0, 0.6, 0)),
             obj("Smoke", [smoke], position=(0, 1.4, 0))]
    return obj("TruckExplosion", [{"type": "ExplosionFlash", "growth": 2.0, "lifetime": 1.8},
                                  {"type": "AudioSource", "clip": "explosion", "playOnAwake": True, "volume": 0.9}],
               balls)


# ---------------------------------------------------------------------------------------------
# Roads. A turtle walks the route; heading 0 runs along +z and a positive turn goes right (+x).

class Road:
    def __init__(self):
        self.samples = []  # (s, point, heading, narrow)
        self.p = [0.0, ROAD_UP, 0.0]
        self.h = 0.0
        self.s = 0.0
        self.add(False)

    def add(self, narrow):
        self.samples.append((self.s, tuple(self.p), self.h, narrow))

    def dirv(self, h):
        return math.sin(math.radians(h)), math.cos(math.radians(h))

    def straight(self, length, rise=0.0, narrow=False):
        n = max(1, int(math.ceil(length / (8.0 if rise else 24.0))))
        for _ in range(n):
            dx, dz = self.dirv(self.h)
            step = length / n
            self.p = [self.p[0] + dx * step, self.p[1] + rise / n, self.p[2] + dz * step]
            self.s += step
            self.add(narrow)

    def curve(self, angle, radius, rise=0.0):
        length = abs(math.radians(angle)) * radius
        n = max(2, int(math.ceil(length / 5.0)))
        for k in range(n):
            h = self.h + angle * (k + 0.5) / n
            dx, dz = self.dirv(h)
            step = length / n
            self.p = [self.p[0] + dx * step, self.p[1] + rise / n, self.p[2] + dz * step]
            self.s += step
            if k == n - 1:
                self.h += angle
            self.add(False)

    def at(self, s):
        """Point and heading at arc length s (clamped)."""
        sm = self.samples
        s = max(0.0, min(s, sm[-1][0]))
        for i in range(1, len(sm)):
            if sm[i][0] >= s:
                a, b = sm[i - 1], sm[i]
                f = (s - a[0]) / max(1e-9, b[0] - a[0])
                p = tuple(a[1][k] + (b[1][k] - a[1][k]) * f for k in range(3))
                h = math.degrees(math.atan2(b[1][0] - a[1][0], b[1][2] - a[1][2]))
                return p, h
        return sm[-1][1], sm[-1][2]

    def narrow_at(self, s):
        for (s0, _p, _h, nar), nxt in zip(self.samples, self.samples[1:]):
            if s0 <= s <= nxt[0]:
                return nxt[3]
        return False


def side(p, h, off, up=0.0):
    rx, rz = math.cos(math.radians(h)), -math.sin(math.radians(h))
    return (p[0] + rx * off, p[1] + up, p[2] + rz * off)


def below(p, pa, pb, d):
    """`d` metres under p, square to the road piece from pa to pb (along its tilted up axis)."""
    f = [pb[k] - pa[k] for k in range(3)]
    fl = math.sqrt(sum(x * x for x in f)) or 1.0
    f = [x / fl for x in f]
    hl = math.hypot(f[0], f[2]) or 1.0
    r = (f[2] / hl, 0.0, -f[0] / hl)
    up = (f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0])
    return (p[0] - up[0] * d, p[1] - up[1] * d, p[2] - up[2] * d)


def near(p, pts, d):
    return any(math.hypot(p[0] - q[0], p[2] - q[2]) < d for q in pts)


def trigger(name, p, h, size, tag=None, comps=None, active=None):
    return obj(name, [box(size, (0, size[1] / 2, 0), trigger=True)] + (comps or []), position=p, rotation=(0, h, 0),
               tag=tag, active=active)


def runs(items, key, fits):
    """Consecutive items with the same key, cut wherever `fits(first, item)` says the run would
    stray too far from a straight box."""
    out = []
    for it in items:
        if out and key(out[-1][-1]) == key(it) and it["i"] == out[-1][-1]["i"] + 1 and fits(out[-1][0], it):
            out[-1].append(it)
        else:
            out.append([it])
    return out


def chord_box(run, out_off):
    """The box over a run of road pieces, `out_off` metres beside the centre line: from the start
    of the first piece to the end of the last, straight."""
    a = side(run[0]["pa"], run[0]["yaw"], out_off)
    b = side(run[-1]["pb"], run[-1]["yaw"], out_off)
    mid = [(a[k] + b[k]) / 2 for k in range(3)]
    yaw = math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))
    return mid, yaw, math.hypot(b[0] - a[0], b[2] - a[2])


def straight_enough(first, it):
    # a chord over at most 5 degrees of bend and 48 m strays half a metre from the road's curve
    dyaw = abs((it["yaw"] - first["yaw"] + 180) % 360 - 180)
    return dyaw <= 5.0 and it["s1"] - first["s0"] <= 48.0


def oncoming_car(n, k, road, near_s, far_s, delay):
    """A car coming the other way in the left lane from `far_s` down to `near_s`, where it pulls
    off into a lay-by and stays. It sets off `delay` seconds into the level, timed to meet a rig
    that keeps to the road's pace about halfway."""
    pts = []
    s = far_s
    while s > near_s:
        p, h = road.at(s)
        q = side(p, h, -LANE)
        pts.append(r3((q[0], q[1] + 0.05, q[2])))
        s -= 8.0
    lay = []
    for back, off in ((8, ROAD_W / 2 + 1.0), (16, ROAD_W / 2 + SHOULDER + 3.5), (26, ROAD_W / 2 + SHOULDER + 3.5)):
        p, h = road.at(near_s - back)
        q = side(p, h, -off)
        lay.append(r3((q[0], q[1] + 0.05, q[2])))
    pts += lay
    p, h = road.at(near_s - 21)
    pad = side(p, h, -(ROAD_W / 2 + SHOULDER + 3.5))
    colour = ["#2f6db5", "#e9ecef", "#d62828", "#2e8b57"][(n + k) % 4]
    car = obj(f"OncomingCar{k + 1}", [kinematic(), box((2.0, 1.6, 4.3), (0, 0.9, 0)),
                                      {"type": "PathFollower", "waypoints": pts, "speed": 6.5, "loop": False,
                                       "startDelay": delay},
                                      mesh("box", colour, (2.0, 0.9, 4.3))],
              [obj("Cabin", [mesh("box", "#9fd3f5", (1.8, 0.7, 2.2))], position=(0, 0.75, -0.2)),
               obj("Roof", [mesh("box", colour, (1.85, 0.1, 2.0))], position=(0, 1.15, -0.2))],
              tag="tcar")
    layby = obj(f"LayBy{k + 1}", [mesh("box", "#4a4d52", (5.0, 0.3, 16.0), material="asphalt")],
                position=(pad[0], pad[1] - 0.22, pad[2]), rotation=(0, h, 0))
    return [car, layby]


def build_level(n, desc, road):
    kids = []
    pieces, fails, walls = [], [], []
    sm = road.samples
    segs = []
    for i, (a, b) in enumerate(zip(sm, sm[1:])):
        pa, pb = a[1], b[1]
        narrow = b[3]
        w = NARROW_W if narrow else ROAD_W
        run = math.hypot(pb[0] - pa[0], pb[2] - pa[2])
        mid = [(pa[k] + pb[k]) / 2 for k in range(3)]
        yaw = math.degrees(math.atan2(pb[0] - pa[0], pb[2] - pa[2]))
        pitch = -math.degrees(math.atan2(pb[1] - pa[1], run))
        length = math.dist(pa, pb) + (0.8 if abs(b[2] - a[2]) > 0.01 or abs(a[2] - b[2]) > 0.01 else 0.4)
        top = mid[1]
        segs.append({"i": i, "pa": pa, "pb": pb, "yaw": yaw, "w": w, "top": top, "narrow": narrow, "s0": a[0],
                     "s1": b[0]})
        # one object per piece: the verge box it stands on, with asphalt and centre line on top;
        # where the road is raised the box reaches down into the ground as its embankment
        drawn = 0.6 if top <= 0.35 else top + 1.0
        pieces.append(obj(f"Road{i}", [box((w + 2 * SHOULDER, 0.6, length), (0, drawn / 2 - 0.3, 0)),
                                       mesh("road", "#9c8b66" if drawn == 0.6 else "#8a7756",
                                            (w + 2 * SHOULDER, drawn, length), roadWidth=w,
                                            roadColor="#3b3e44", lineColor="#f2d14e" if narrow else "#f4f4f4",
                                            lineDash=1.0 if narrow else 0.55)],
                          position=below(mid, pa, pb, 0.02 + drawn / 2), rotation=(pitch, yaw, 0)))
        if narrow:
            for sgn in (-1, 1):
                wp = side(mid, yaw, sgn * (w / 2 + SHOULDER + 1.4))
                walls.append(obj(f"Wall{i}{'L' if sgn < 0 else 'R'}", [box((2.6, 7, length), (0, 3.5, 0)),
                                                                        mesh("box", "#6f675d", (2.6, 7, length))],
                                 position=(wp[0], wp[1] - 0.6, wp[2]), rotation=(0, yaw, 0)))
    # beyond the verge of high road the rig would go over the edge
    edge = [g for g in segs if g["top"] > 2.5]
    for r in runs(edge, lambda g: g["w"], straight_enough):
        w = r[0]["w"]
        height = max(g["top"] for g in r) - 1.0
        for sgn in (-1, 1):
            mid, yaw, chord = chord_box(r, sgn * (w / 2 + SHOULDER + 3.5))
            fails.append(trigger(f"Edge{r[0]['i']}{'L' if sgn < 0 else 'R'}", (mid[0], 0, mid[2]), yaw,
                                 (5.0, height, chord + 0.9), comps=[{"type": "lvlfailonexit"}]))
    total = sm[-1][0]
    finish_s = total - 30
    route_pts, route_speeds = [], []
    # features first, for the lane the route keeps
    stones = desc.get("stones", [])
    crossings = desc.get("crossings", [])

    def lane(s):
        if road.narrow_at(s):
            return 0.0
        for (st, sd) in stones:
            if st - 60 <= s <= st + 22 and sd > 0:
                return -LANE
        return LANE

    def limit(s):
        v = 15.0
        if road.narrow_at(s) or road.narrow_at(s + 20):
            v = 8.0
        for (st, _sd) in stones:
            if st - 70 <= s <= st + 25:
                v = min(v, 9.0)
        if s > finish_s - 40:
            v = min(v, 9.0)
        if desc.get("fill") and desc["fill"] - 60 <= s <= desc["fill"] + 5:
            v = min(v, 7.0)
        return v

    # curvature limits from the road's heading change over 10 m
    s = 0.0
    while s <= total:
        p, h = road.at(s)
        p2, h2 = road.at(min(total, s + 10))
        dh = abs((h2 - h + 180) % 360 - 180)
        v = limit(s)
        if dh > 0.5:
            radius = 10 / math.radians(dh)
            v = min(v, max(6.0, math.sqrt(2.0 * radius)))
        route_pts.append(r3(side(p, h, lane(s), 0.3)))
        route_speeds.append(round(v, 2))
        s += 5.0
    kids.append(obj("Route", [{"type": "TruckRoute", "points": route_pts, "speeds": route_speeds}]))

    # ground and terrain
    xs = [q[1][0] for q in sm]
    zs = [q[1][2] for q in sm]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    ext = max(max(xs) - min(xs), max(zs) - min(zs)) + 500
    seg = 30
    coarse = [q[1] for q in sm[::2]]
    heights = []
    for iz in range(seg + 1):
        for ix in range(seg + 1):
            x = cx - ext / 2 + ext * ix / seg
            z = cz - ext / 2 + ext * iz / seg
            d = min(math.hypot(x - q[0], z - q[2]) for q in coarse)
            hill = 0.0
            if d > 40:
                k = min(1.0, (d - 40) / 80)
                hill = k * (14 + 10 * math.sin(x * 0.021 + n) * math.cos(z * 0.017 - n))
            heights.append(round(max(0.0, hill), 2))
    # The ground between grid points is drawn straight across a cell, so a raised corner of a
    # cell that the road runs through would lift the ground over the road: the corners of every
    # such cell stay flat.
    cell = ext / seg
    half = ROAD_W / 2 + SHOULDER + 1.0
    along = 0.0
    while along <= sm[-1][0]:
        p, hd = road.at(along)
        for off in (-half, 0.0, half):
            q = side(p, hd, off)
            ix = int((q[0] - (cx - ext / 2)) // cell)
            iz = int((q[2] - (cz - ext / 2)) // cell)
            for jz in (iz, iz + 1):
                for jx in (ix, ix + 1):
                    if 0 <= jx <= seg and 0 <= jz <= seg:
                        heights[jz * (seg + 1) + jx] = 0.0
        along += 2.0
    ground = desc.get("ground", "#5f8a3c")
    # the hills are solid: a rig that leaves the road climbs them instead of driving on under them
    kids.append(obj("Terrain", [mesh("terrain", ground, (ext, 1, ext), segments=seg, heights=heights,
                                     lowColor=ground, highColor="#8a7f62"), {"type": "MeshCollider"}],
                    position=(cx, -0.02, cz)))
    kids.append(obj("Ground", [box((ext + 400, 1, ext + 400), (0, -0.5, 0))], position=(cx, 0, cz)))
    kids.append(obj("Roads", children=pieces))
    if walls:
        kids.append(obj("RockWalls", children=walls))
    if fails:
        kids.append(obj("FailVolumes", children=fails))

    hazards = []
    for k, (st, sd) in enumerate(stones):
        p, h = road.at(st)
        names = []
        rocks = []
        for j, off in enumerate((-5.0, 0.0, 5.0)):
            q, qh = road.at(st + off)
            sp = side(q, qh, sd * 2.7, 10.0 + j)
            nm = f"Stone{j + 1}"
            names.append(f"levels/Level{n}/Hazards/Stones{k + 1}/{nm}")
            rocks.append(obj(nm, [{"type": "Rigidbody", "mass": 600, "isKinematic": True, "useGravity": False,
                                   "drag": 0.6, "angularDrag": 3},
                                  box((1.4, 1.4, 1.4)), mesh("sphere", "#6b5e4e", (1.8, 1.6, 1.8), segments=10)],
                             [obj("Dust", [STONE_DUST])], position=sp, tag="stone"))
        cliff = side(p, h, sd * (ROAD_W / 2 + SHOULDER + 4.5))
        rocks.append(obj("Cliff", [box((6, 16, 34), (0, 8, 0)), mesh("box", "#7a6e60", (6, 16, 34))],
                         [obj("Overhang", [mesh("box", "#6d6255", (4, 2, 30))], position=(-sd * 3.2, 13.5, 0))],
                         position=(cliff[0], cliff[1] - 0.5, cliff[2]), rotation=(0, h, 0)))
        signs = []
        for j, back in enumerate((70, 50)):
            q, qh = road.at(st - back)
            sg = side(q, qh, ROAD_W / 2 + SHOULDER + 1.2)
            signs.append(obj("camt" if j == 0 else "camt2", [mesh("cylinder", "#8a8d91", (0.15, 2.4, 0.15))],
                             [obj("Board", [mesh("box", "#f2c14e", (1.3, 1.1, 0.08))], position=(0, 1.6, 0)),
                              obj("Mark", [mesh("box", "#1d1d1d", (0.2, 0.6, 0.1))], position=(0, 1.6, -0.02))],
                             position=(sg[0], sg[1] + 1.2, sg[2]), rotation=(0, qh + 180, 0)))
        rocks += signs
        tp, th = road.at(st - 42)
        rocks.append(trigger("stonestrigger", tp, th, (ROAD_W + 2 * SHOULDER, 5, 4),
                             comps=[{"type": "stonestrigger", "stones": names,
                                     "camt": f"levels/Level{n}/Hazards/Stones{k + 1}/camt",
                                     "camt2": f"levels/Level{n}/Hazards/Stones{k + 1}/camt2"}]))
        hazards.append(obj(f"Stones{k + 1}", children=rocks))
    kids.append(obj("Hazards", children=hazards))

    traffic = []
    for k, cs in enumerate(crossings):
        p, h = road.at(cs)
        fx, fz = math.sin(math.radians(h)), math.cos(math.radians(h))

        def at(across, along):
            q = side(p, h, across)
            return (q[0] + fx * along, q[1] + 0.05, q[2] + fz * along)
        sr = at(0, 3.5)
        traffic.append(obj(f"SideRoad{k + 1}", [mesh("box", "#3b3e44", (100, 0.6, 10))],
                           position=(sr[0], sr[1] - 0.39, sr[2]), rotation=(0, h, 0)))
        loop = [r3(at(-46, 1.5)), r3(at(46, 1.5)), r3(at(48, 3.5)), r3(at(46, 5.5)), r3(at(-46, 5.5)), r3(at(-48, 3.5))]
        colour = ["#d62828", "#2f6db5", "#f2c14e", "#2e8b57", "#6c757d"][(n + k) % 5]
        car = obj(f"TrafficCar{k + 1}", [kinematic(), box((2.0, 1.6, 4.3), (0, 0.9, 0)),
                                         {"type": "PathFollower", "waypoints": loop, "speed": 7.5, "loop": True,
                                          "startIndex": (n + k) % 4},
                                         mesh("box", colour, (2.0, 0.9, 4.3))],
                  [obj("Cabin", [mesh("box", "#9fd3f5", (1.8, 0.7, 2.2))], position=(0, 0.75, -0.2)),
                   obj("Roof", [mesh("box", colour, (1.85, 0.1, 2.0))], position=(0, 1.15, -0.2))],
                  tag="tcar")
        traffic.append(car)
        ap, ah = road.at(max(cs - 110, START_S + 10))  # ahead of the start: the rig passes every marker
        dp, dh = road.at(cs + 70)
        traffic.append(trigger(f"tta{k + 1}", ap, ah, (ROAD_W + 2 * SHOULDER, 4, 3), tag="tta"))
        traffic.append(trigger(f"ttd{k + 1}", dp, dh, (ROAD_W + 2 * SHOULDER, 4, 3), tag="ttd"))
    for k, (near_s, far_s, delay) in enumerate(desc.get("oncoming", [])):
        traffic += oncoming_car(n, k, road, near_s, far_s, delay)
    kids.append(obj("Traffic", children=traffic))

    scenery = []
    for k, al in enumerate(desc.get("alarm", [])):
        p, h = road.at(al)
        cp = side(p, h, ROAD_W / 2 + SHOULDER + 3.0)
        base = f"levels/Level{n}/Scenery/AlarmCar{k + 1}"
        scenery.append(obj(f"AlarmCar{k + 1}", [{"type": "CollisionItemCar", "AlarmLights": [f"{base}/AlarmL", f"{base}/AlarmR"],
                                                 "AlarmDelay": 0.6}, mesh("box", "#e9ecef", (2.0, 0.9, 4.3))],
                           [obj("Cabin", [mesh("box", "#9fd3f5", (1.8, 0.7, 2.2))], position=(0, 0.75, -0.2)),
                            obj("AlarmL", [mesh("sphere", "#ff3b30", (0.35, 0.35, 0.35), unlit=True)], position=(-0.5, 1.25, -0.2)),
                            obj("AlarmR", [mesh("sphere", "#3b82ff", (0.35, 0.35, 0.35), unlit=True)], position=(0.5, 1.25, -0.2),
                                active=False)],
                           position=(cp[0], cp[1] + 0.5, cp[2]), rotation=(0, h + 8, 0)))
    if "blast" in desc:
        p, h = road.at(desc["blast"])
        bp = side(p, h, ROAD_W / 2 + SHOULDER + 9)
        scenery.append(obj("BlastTruck", [{"type": "BlastTruck", "isActive": False, "speed": 20,
                                           "_blastEffect": "@TruckExplosion"},
                                          mesh("box", "#5c2a6e", (2.4, 2.2, 6.0))],
                           [obj("Cab", [mesh("box", "#3a1a48", (2.4, 1.2, 1.8))], position=(0, 1.6, 2.0))],
                           position=(bp[0], 1.1, bp[2]), rotation=(0, h + 90, 0)))
    # trees away from every part of the road, of the driving levels' kinds in a mountain mix
    # (mostly firs), some with a bush at their foot; seeded by the level number so that the
    # output is stable
    pts = [q[1] for q in sm]
    rng = random.Random(n)
    k = 0
    s = 15.0
    while s < total:
        p, h = road.at(s)
        for sgn in (-1, 1):
            off = sgn * (13 + (k * 7) % 11)
            tp = side(p, h, off)
            if not near(tp, pts, 11):
                name = f"Tree{k}{'L' if sgn < 0 else 'R'}"
                kind = dressing.pick_kind(rng, TREE_KINDS)
                tree = kind(name, tp[0], 0.2, tp[2], rng.uniform(0.95, 1.3), rng, fine=False)
                if kind is not dressing.bush and rng.random() < 0.3:
                    a, d = rng.uniform(0, 2 * math.pi), rng.uniform(2.2, 3.2)
                    tree["children"].append(dressing.bush("Bush", d * math.cos(a), 0, d * math.sin(a),
                                                          rng.uniform(0.7, 1.0), rng, fine=False))
                scenery.append(tree)
        k += 1
        s += 38.0
    # the depot at the finish
    fp, fh = road.at(finish_s)
    dp = side(fp, fh, ROAD_W / 2 + SHOULDER + 9)
    scenery.append(obj("Depot", [mesh("box", "#d8c3a5", (10, 6, 16))],
                       [obj("Roof", [mesh("box", "#7a4e2d", (11, 0.4, 17))], position=(0, 3.2, 0)),
                        obj("TankA", [mesh("cylinder", "#e3e3e3", (5, 7, 5))], position=(0, 0.5, 13))],
                       position=(dp[0], 3, dp[2]), rotation=(0, fh, 0)))
    gp = side(fp, fh, 0)
    scenery.append(obj("FinishBanner", [mesh("box", "#2f7d32", (ROAD_W + 4, 0.9, 0.3))],
                       [obj("PostL", [mesh("cylinder", "#e9ecef", (0.3, 6.0, 0.3))], position=(-(ROAD_W / 2 + 2), -2.6, 0)),
                        obj("PostR", [mesh("cylinder", "#e9ecef", (0.3, 6.0, 0.3))], position=(ROAD_W / 2 + 2, -2.6, 0))],
                       position=(gp[0], gp[1] + 5.6, gp[2]), rotation=(0, fh, 0)))
    kids.append(obj("Scenery", children=scenery))

    kids.append(trigger("Finish", fp, fh, (ROAD_W + 2 * SHOULDER, 5, 8), tag="finish"))
    if "safety" in desc:
        sp, sh = road.at(desc["safety"])
        kids.append(trigger("CamTrigger", sp, sh, (ROAD_W + 2 * SHOULDER, 5, 4),
                            comps=[{"type": "CamTrigger", "saftyins": "Canvas/saftyins"}]))
    if n == 1:
        arrows = []
        for j, s in enumerate((40, 60, 80, 100)):
            p, h = road.at(s)
            ap = side(p, h, LANE, 0.08)
            arrows.append(obj(f"Arrow{j + 1}", [mesh("cone", "#f2c14e", (1.4, 2.2, 0.2), unlit=True)],
                              position=ap, rotation=(90, h, 0)))
        kids.append(obj("level1arrows", children=arrows, active=False))
    if n == 2:
        kids += filling_station(road, desc["fill"])
    return obj(f"Level{n}", children=kids, active=False)


def filling_station(road, s):
    p, h = road.at(s)
    st = side(p, h, ROAD_W / 2 + SHOULDER + 6)
    fx, fz = math.sin(math.radians(h)), math.cos(math.radians(h))
    cam = side(p, h, -14, 7)
    station = obj("FillingStation", [mesh("box", "#e9ecef", (8, 5, 12))],
                  [obj("Canopy", [mesh("box", "#c0392b", (14, 0.5, 16))], position=(-6, 3.2, 0)),
                   obj("Pillar1", [mesh("cylinder", "#e9ecef", (0.4, 5.6, 0.4))], position=(-11, 0.2, -6)),
                   obj("Pillar2", [mesh("cylinder", "#e9ecef", (0.4, 5.6, 0.4))], position=(-11, 0.2, 6)),
                   obj("Sign", [mesh("box", "#f2c14e", (0.3, 1.4, 4))], position=(-4.2, 4.4, 0))],
                  position=(st[0], 2.5, st[2]), rotation=(0, h, 0))
    # the filling scene: a rig at the pump, the hose and its gauge, and a camera on them
    pump = side(p, h, LANE)
    drama = obj("dramascene", [], [
        obj("FillCam", [{"type": "Camera", "fieldOfView": 55, "farClipPlane": 600, "depth": 1}],
            position=cam, rotation=(18, h + 60, 0)),
        obj("ParkedRig", [mesh("box", "#ffffff", (2.5, 2.2, 2.3))],
            [obj("Tank", [mesh("cylinder", "#d9d9d9", (2.5, 9.6, 2.5), segments=24)], position=(0, 0.6, -7.2),
                 rotation=(90, 0, 0))], position=(pump[0], 2.1, pump[2]), rotation=(0, h, 0)),
    ], active=False)
    hose = side(p, h, LANE + 1.7)
    anim = obj("oilfillinganim", [], [
        obj("Hose", [mesh("cylinder", "#1d1d1d", (0.25, 3.5, 0.25))], position=(hose[0], 3.6, hose[2]), rotation=(0, 0, 60)),
        obj("Oil", [mesh("cylinder", "#2b1d0e", (0.3, 1.6, 0.3))], position=(hose[0] - 0.2, 4.6, hose[2])),
        obj("Gauge", [mesh("cylinder", "#f2c14e", (1.2, 0.15, 1.2)), {"type": "wheelrotate"}],
            position=(hose[0] + 0.6, 3.2, hose[2]), rotation=(0, 0, 90)),
    ], active=False)
    ex, eh = road.at(s + 32)
    second = rig("secondveh", "levels/Level2/secondveh", "#ffffff", "#2f7d32", "#2b2d33", active=False, second=True)
    second["position"] = r3(side(ex, eh, LANE))
    second["rotation"] = r3((0, eh, 0))
    a2 = []
    for j, d in enumerate((50, 70, 90)):
        q, qh = road.at(s + d)
        ap = side(q, qh, LANE, 0.08)
        a2.append(obj(f"Arrow{j + 1}", [mesh("cone", "#2f7d32", (1.4, 2.2, 0.2), unlit=True)], position=ap, rotation=(90, qh, 0)))
    fill = trigger("FillVolume", side(p, h, LANE), h, (4.5, 5, 7), tag="fill",
                   comps=[{"type": "dramascript", "enabled": False,
                           "dramascene": "levels/Level2/dramascene", "oilfillinganim": "levels/Level2/oilfillinganim",
                           "level2arrows": "levels/Level2/level2arrows",
                           "instruction_lvl2": "Canvas/gameplay_panel/instruction_lvl2",
                           "secondveh": "levels/Level2/secondveh", "truckCamera": "Main Camera",
                           "secondTruckCamPos": "levels/Level2/secondveh/Truck/CamPos"}])
    return [station, drama, anim, second, obj("level2arrows", children=a2, active=False), fill]


# ---------------------------------------------------------------------------------------------
# The driving screen and its panels (reference 1280x720; anchors keep groups at their edges).

def rect(amin, amax=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "UIRect", "anchorMin": list(amin), "anchorMax": list(amax or amin), "anchoredPosition": list(pos),
            "sizeDelta": list(size), "pivot": list(pivot)}


FULL = dict(amin=(0, 0), amax=(1, 1), size=(0, 0))


def text(name, s, amin, pos, size, font=28, color="#ffffff", bold=False, align=4, active=None, shadow=False):
    t = {"type": "Text", "text": s, "fontSize": font, "color": color, "bold": bold, "alignment": align}
    if shadow:
        t["shadowColor"] = "#000000a0"
    return obj(name, [rect(amin, amin, pos, size), t], active=active)


def label(s, font=28, color="#ffffff"):
    return obj("Text", [rect((0, 0), (1, 1), size=(0, 0)),
                        {"type": "Text", "text": s, "fontSize": font, "color": color, "bold": True, "alignment": 4}])


def call(target, comp, op, arg=None):
    c = {"target": target, "component": comp, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, amin, pos, size, sprite="button", color="#ffffff", caption=None, on_click=None, font=28,
           caption_color="#ffffff", key=None, extra=None, interactable=True, action=None):
    b = {"type": "Button"}
    if on_click:
        b["onClick"] = on_click
    if not interactable:
        b["interactable"] = False
    comps = [rect(amin, amin, pos, size), {"type": "Image", "sprite": sprite, "color": color}, b]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})
    if action:  # a rebindable key: the key-binding service's action
        comps.append({"type": "KeyShortcut", "action": action})
    kids = [label(caption, font, caption_color)] if caption else []
    kids += extra or []
    return obj(name, comps, kids or None)


def gm(id_):
    return [call("GameManager", "GameManager", "inlevelscenebtn", id_)]


def gm_op(op):
    return [call("GameManager", "GameManager", op)]


def panel(name, title, children, color="#f4f1e8", size=(680, 440), active=False, title_color="#1d2b3a"):
    return obj(name, [rect(**FULL), {"type": "Image", "color": "#0b1624b0"}],
               [obj("Panel", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), size), {"type": "Image", "sprite": "panel", "color": color}],
                    [text("Title", title, (0.5, 1), (0, -55), (600, 70), 44, title_color, True)] + children)],
               active=active)


def menu_button(name, pos, caption, color="#3a6ea5", size=(240, 70), key=None):
    return button(name, (0.5, 0.5), pos, size, "button", color, caption=caption, on_click=gm(name), key=key)


def instruction(name, title, body, ok_name, ok_op, cam=True, active=False):
    """An instruction screen: it freezes the game until its button closes it; the first one of a
    level leads on to the camera instruction."""
    screen = obj("Panel", [rect(**FULL), {"type": "Image", "color": "#0b1624c8"}],
                 [obj("Card", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 400)), {"type": "Image", "sprite": "panel",
                                                                                 "color": "#f4f1e8"}],
                      [text("Title", title, (0.5, 1), (0, -55), (700, 60), 40, "#1d2b3a", True),
                       text("Body", body, (0.5, 0.5), (0, 10), (680, 170), 28, "#26384a"),
                       button(ok_name, (0.5, 0), (0, 70), (220, 70), "button", "#2f7d32", "OK",
                              on_click=[call(f"Canvas/{name}" if not name.startswith("gameplay") else name,
                                             "instructinscript", ok_op)], key="Escape")])])
    comps = [rect(**FULL), {"type": "instructinscript"}]
    kids = [screen]
    if cam:
        camins = obj("_Camerainstruction", [rect(**FULL), {"type": "Image", "color": "#0b1624c8"}],
                     [obj("Card", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 380)),
                                   {"type": "Image", "sprite": "panel", "color": "#e9f5e1"}],
                          [text("Title", "Camera and steering", (0.5, 1), (0, -55), (700, 60), 38, "#2f7d32", True),
                           text("Body", "The camera follows from behind the rig. The Steer button switches between "
                                        "buttons, tilt and the steering wheel; E lights the hazard lamps.",
                                (0.5, 0.5), (0, 10), (680, 170), 27, "#26384a"),
                           button("closecaminsok", (0.5, 0), (0, 70), (220, 70), "button", "#2f7d32", "OK",
                                  on_click=[call(f"Canvas/{name}", "instructinscript", "closecaminsok")], key="Escape")])],
                     active=False)
        kids.append(camins)
        comps[1]["_Camerainstruction"] = f"Canvas/{name}/_Camerainstruction"
    return obj(name, comps, kids, active=active)


def driving_ui(levels):
    pedals = [
        button("throttle", (1, 0), (-95, 150), (130, 230), "button", "#2f7d32", "GO", font=30),
        button("brake", (1, 0), (-245, 110), (140, 150), "icon_brake", "#ffffff"),
        button("drive", (1, 0), (-95, 330), (110, 80), "button", "#ffffff", "D", on_click=gm("drive"), font=34,
               caption_color="#1d2b3a"),
        button("reverse", (1, 0), (-215, 330), (110, 80), "button", "#ffffff", "R", on_click=gm("reverse"), font=34,
               caption_color="#1d2b3a"),
        obj("_gear", [rect((1, 0), (1, 0), (-155, 405), (200, 26)), {"type": "Image", "sprite": "panel", "color": "#0b1624b0"},
                      {"type": "Scrollbar", "value": 0, "handleSize": 0.5, "direction": 0, "interactable": False,
                       "handle": "Canvas/gameplay_panel/_gear/Handle"}],
            [obj("Handle", [rect((0, 0), (0.5, 1), size=(0, 0)), {"type": "Image", "sprite": "button", "color": "#f2c14e",
                                                                  "raycastTarget": False}])]),
    ]
    steering = [
        obj("buttonSteering", [rect(**FULL)], [
            button("steerLeft", (0, 0), (100, 110), (150, 150), "arrow_left", "#ffffff"),
            button("steerRight", (0, 0), (270, 110), (150, 150), "arrow_right", "#ffffff"),
        ]),
        obj("steeringWheel", [rect((0, 0), (0, 0), (190, 170), (250, 250)), {"type": "Image", "sprite": "circle",
                                                                             "color": "#1d2b3ad0"}],
            [obj("Rim", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (200, 200)), {"type": "Image", "sprite": "circle",
                                                                            "color": "#8a8d91", "raycastTarget": False}]),
             obj("Hub", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150)), {"type": "Image", "sprite": "circle",
                                                                           "color": "#1d2b3a", "raycastTarget": False}]),
             # three spokes, so that the whole wheel is seen to turn
             obj("SpokeL", [rect((0.5, 0.5), (0.5, 0.5), (-62, 0), (56, 22)), {"type": "Image", "color": "#8a8d91",
                                                                              "raycastTarget": False}]),
             obj("SpokeR", [rect((0.5, 0.5), (0.5, 0.5), (62, 0), (56, 22)), {"type": "Image", "color": "#8a8d91",
                                                                             "raycastTarget": False}]),
             obj("SpokeB", [rect((0.5, 0.5), (0.5, 0.5), (0, -62), (22, 56)), {"type": "Image", "color": "#8a8d91",
                                                                              "raycastTarget": False}]),
             obj("HubCap", [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (62, 62)), {"type": "Image", "sprite": "circle",
                                                                            "color": "#8a8d91", "raycastTarget": False}]),
             obj("wheelKnob", [rect((0.5, 0.5), (0.5, 0.5), (0, 95), (46, 46)), {"type": "Image", "sprite": "circle",
                                                                                "color": "#f2c14e", "raycastTarget": False}])],
            active=False),
        text("titltins", "Tilt to steer (no tilt sensor: move the mouse left and right)", (0.5, 0), (0, 60), (620, 60),
             24, "#ffffff", True, active=False, shadow=True),
    ]
    top = [
        obj("ClockBacking", [rect((0.5, 1), (0.5, 1), (0, -44), (220, 64)), {"type": "Image", "sprite": "panel",
                                                                            "color": "#0b1624a0", "raycastTarget": False}]),
        text("timer", "0:00", (0.5, 1), (0, -44), (220, 60), 38, "#ffffff", True),
        button("pause", (1, 1), (-60, -60), (90, 90), "icon_pause", "#ffffff", on_click=gm("pause"), key="Escape"),
        button("horn", (0, 1), (60, -60), (90, 90), "icon_horn", "#ffffff", on_click=gm("horn"), action="truck_horn"),
        button("doubleindicator_fn", (0, 1), (165, -60), (90, 90), "button", "#ffffff", "\u26a0", on_click=gm_op("doubleindicator_fn"),
               font=40, caption_color="#e08e1b", action="truck_hazard"),
        button("controlswithch", (1, 1), (-190, -60), (130, 90), "button", "#3a6ea5", "Steer", on_click=gm_op("controlswithch"),
               font=28, action="truck_steering"),
        obj("GoalHint", [rect((0.5, 1), (0.5, 1), (0, -120), (640, 50)), {"type": "insdeactivator"},
                         {"type": "deactivatetrigger"}],
            [text("Text", "Deliver the oil to the depot before the clock runs out", (0.5, 0.5), (0, 0), (640, 50), 24,
                  "#ffffff", True, shadow=True)]),
        obj("instruction_lvl2", [rect((0.5, 1), (0.5, 1), (0, -120), (640, 50)), {"type": "insdeactivator"}],
            [text("Text", "Loaded! Now drive the full tanker to the depot", (0.5, 0.5), (0, 0), (640, 50), 26,
                  "#f2c14e", True, shadow=True)], active=False),
    ]
    gameplay = obj("gameplay_panel", [rect(**FULL)], top + steering + pedals)
    display = obj("displaypanel", [rect(**FULL), {"type": "Image", "color": "#1d2b3a"}],
                  [text("Title", "Tanker Truck", (0.5, 0.5), (0, 40), (800, 90), 64, "#f2c14e", True),
                   text("Sub", "Level 1", (0.5, 0.5), (0, -40), (600, 60), 36, "#ffffff")], active=False)
    pause = panel("pasue_panel", "Paused", [
        menu_button("resume", (0, 60), "Resume", "#2f7d32", key="Escape"),
        menu_button("restart", (0, -25), "Restart"),
        menu_button("Home", (0, -110), "Home", "#6c757d"),
    ], size=(520, 420))
    complete = panel("levelcomplete_panel", "Level Complete!", [
        text("CoinsLabel", "Coins earned", (0.5, 0.5), (-110, 60), (300, 50), 32, "#26384a", align=5),
        obj("Coin", [rect((0.5, 0.5), (0.5, 0.5), (70, 60), (48, 48)), {"type": "Image", "sprite": "coin", "raycastTarget": False}]),
        text("levelcoinsearned", "0", (0.5, 0.5), (170, 60), (160, 50), 36, "#2f7d32", True, align=3),
        menu_button("next", (0, -30), "Next", "#2f7d32", (300, 76), key="Return"),
        menu_button("restart", (-140, -125), "Restart", "#3a6ea5", (240, 66)),
        menu_button("Home", (140, -125), "Home", "#6c757d", (240, 66), key="Escape"),
    ], color="#e9f5e1", title_color="#2f7d32")
    failed = panel("levelfailed_panel", "Level Failed", [
        text("Reason", "The delivery did not make it.", (0.5, 0.5), (0, 60), (600, 50), 28, "#26384a"),
        menu_button("restart", (0, -30), "Restart", "#c0392b", (300, 76), key="Return"),
        menu_button("Home", (0, -125), "Home", "#6c757d", (240, 66), key="Escape"),
    ], color="#fbe9e7", title_color="#c0392b")
    rate = panel("rateuspanel", "Enjoying the drive?", [
        text("Ask", "Rate the game in the store: it helps us a lot.", (0.5, 0.5), (0, 50), (600, 60), 28, "#26384a"),
        button("rateus", (0.5, 0.5), (-130, -70), (230, 76), "button", "#2f7d32", "Rate us", on_click=gm("rateus")),
        button("later", (0.5, 0.5), (130, -70), (230, 76), "button", "#6c757d", "Later", on_click=gm("later"), key="Escape"),
    ])
    ins = []
    for n, desc in enumerate(levels, start=1):
        ins.append(instruction(f"levels_instruction/Ins{n}", f"Level {n}", desc["brief"], "closeit", "closeit"))
    for i in ins:
        i["name"] = i["name"].split("/")[-1]
    levels_ins = obj("levels_instruction", [rect(**FULL)], [dict(i, active=False) for i in ins])
    safety = instruction("saftyins", "Safety first",
                         "Slow down before bends and narrow passes, keep the trailer straight, and watch the cliffs "
                         "for falling rocks.", "close2ndins", "close2ndins", cam=False)
    canvas = obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                            rect(**FULL)], [gameplay, display, levels_ins, safety, pause, complete, failed, rate])
    return canvas


def truck_level(levels):
    roads = []
    for desc in levels:
        road = Road()
        for seg in desc["route"]:
            if seg[0] == "S":
                road.straight(seg[1], seg[2] if len(seg) > 2 else 0.0)
            elif seg[0] == "N":
                road.straight(seg[1], 0.0, narrow=True)
            elif seg[0] == "C":
                road.curve(seg[1], seg[2], seg[3] if len(seg) > 3 else 0.0)
        roads.append(road)
    objects = [
        obj("RenderSettings", [{"type": "RenderSettings", "fogStart": 140, "fogEnd": 700, "skyTopColor": "#4a7cc4"}]),
        obj("Sun", [{"type": "Light", "intensity": 1.05}], rotation=(50, 30, 0)),
    ]
    starts = []
    for n, road in enumerate(roads, start=1):
        p, h = road.at(START_S)
        starts.append(obj(f"Start{n}", position=side(p, h, LANE, 0.0), rotation=(0, h, 0)))
    objects.append(obj("lvlpos", children=starts))
    objects.append(obj("levels", children=[build_level(n, d, roads[n - 1]) for n, d in enumerate(levels, start=1)]))
    objects.append(rig("trailor", "trailor", "#ffffff", "#c0392b", "#d9d9d9"))
    objects.append(obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 900, "depth": 0},
                                       {"type": "AudioListener"},
                                       {"type": "FollowCamera", "player": "trailor/Truck/CamPos", "height": 5, "distance": 10}],
                       position=(0, 8, -20)))
    objects.append(driving_ui(levels))
    objects.append(obj("VehicleControls", [{"type": "VehicleControls",
                                            "vehicles": ["trailor/Truck", "levels/Level2/secondveh/Truck"],
                                            "throttlePedal": "Canvas/gameplay_panel/throttle",
                                            "brakePedal": "Canvas/gameplay_panel/brake",
                                            "steerLeft": "Canvas/gameplay_panel/buttonSteering/steerLeft",
                                            "steerRight": "Canvas/gameplay_panel/buttonSteering/steerRight",
                                            "gear": "Canvas/gameplay_panel/_gear",
                                            "buttonSteering": "Canvas/gameplay_panel/buttonSteering",
                                            "steeringWheel": "Canvas/gameplay_panel/steeringWheel"}]))
    objects.append(obj("Timer_Script", [{"type": "Timer_Script", "timer": "Canvas/gameplay_panel/timer", "Count": 170}]))
    objects.append(obj("GameManager", [{"type": "GameManager",
                                        "levelcomplete_panel": "Canvas/levelcomplete_panel",
                                        "levelfailed_panel": "Canvas/levelfailed_panel",
                                        "pasue_panel": "Canvas/pasue_panel",
                                        "gameplay_panel": "Canvas/gameplay_panel",
                                        "rateuspanel": "Canvas/rateuspanel",
                                        "displaypanel": "Canvas/displaypanel",
                                        "trailor": "trailor", "lvlpos": "lvlpos", "levels": "levels",
                                        "levels_instruction": "Canvas/levels_instruction",
                                        "level1arrows": "levels/Level1/level1arrows",
                                        "level1ins": "Canvas/levels_instruction/Ins1",
                                        "titltins": "Canvas/gameplay_panel/titltins",
                                        "secondary": "#f2c14e",
                                        "_gear": "Canvas/gameplay_panel/_gear",
                                        "forward": "Canvas/gameplay_panel/drive",
                                        "reverse": "Canvas/gameplay_panel/reverse",
                                        "doubleindicatores": "Canvas/gameplay_panel/doubleindicator_fn",
                                        "horn": "GameManager/horn", "reversebeep": "GameManager/reversebeep",
                                        "doubleindicator": "trailor/Truck/doubleindicator",
                                        "doubleindicator2": "levels/Level2/secondveh/Truck/doubleindicator2",
                                        "levelcoinsearned": "Canvas/levelcomplete_panel/Panel/levelcoinsearned"},
                                       {"type": "TruckKeys"}],
                       [obj("horn", [{"type": "AudioSource", "clip": "horn"}]),
                        obj("reversebeep", [{"type": "AudioSource", "clip": "reverse_beep", "loop": True, "volume": 0.6}])]))
    return {"scene": "TruckLevel", "comment": "made by tools/make_truck_levels.py from tools/truck_levels.json",
            "objects": objects}


def main_menu():
    buttons = []
    for i in range(10):
        col, row = i % 5, i // 5
        x = -400 + col * 200
        y = 70 - row * 170
        buttons.append(obj(f"LevelButton{i + 1}",
                           [rect((0.5, 0.5), (0.5, 0.5), (x, y), (170, 150)), {"type": "Image", "sprite": "button", "color": "#3a6ea5"},
                            {"type": "Button", "interactable": False,
                             "onClick": [call("MM_Manager", "MM_Manager", "levelSelection_btn", str(i + 1))]}],
                           [obj("Number", [rect((0, 0), (1, 1), size=(0, 0)),
                                           {"type": "Text", "text": str(i + 1), "fontSize": 54, "bold": True, "alignment": 4}]),
                            obj("Lock", [rect((1, 1), (1, 1), (-28, -28), (44, 44)), {"type": "Image", "sprite": "lock",
                                                                                   "raycastTarget": False}])]))
    levels_panel = obj("levels_panel", [rect((0, 0), (1, 1), size=(0, 0)), {"type": "Image", "color": "#0b1624f2"}],
                       [text("Title", "Choose a level", (0.5, 1), (0, -60), (800, 70), 46, "#f2c14e", True),
                        obj("Grid", [rect((0.5, 0.5), (0.5, 0.5), (0, -10), (1060, 400))], buttons),
                        button("CloseLevels", (0, 1), (70, -60), (90, 90), "icon_back", "#ffffff", key="Escape",
                               on_click=[call("Canvas/levels_panel", "ActiveSwitch", "SetActive", "0")])],
                       active=False)
    levels_panel["components"].append({"type": "ActiveSwitch"})
    loading = obj("loading_panel", [rect((0, 0), (1, 1), size=(0, 0)), {"type": "Image", "color": "#1d2b3a"}],
                  [text("Text", "Loading...", (0.5, 0.5), (0, 0), (600, 80), 48, "#ffffff", True)], active=False)

    def message(name, title, close_op):
        return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (620, 300)), {"type": "Image", "sprite": "panel", "color": "#f4f1e8"}],
                   [text("Title", title, (0.5, 0.5), (0, 50), (560, 90), 30, "#1d2b3a", True),
                    button(close_op, (0.5, 0), (0, 60), (200, 66), "button", "#3a6ea5", "Close",
                           on_click=[call("MM_Manager", "MM_Manager", close_op)])], active=False)
    canvas_kids = [
        obj("Background", [rect((0, 0), (1, 1), size=(0, 0)), {"type": "Image", "sprite": "sky_gradient", "raycastTarget": False}]),
        obj("Road", [rect((0, 0), (1, 0), (0, 0), (0, 200), (0.5, 0)), {"type": "Image", "color": "#3b3e44", "raycastTarget": False}],
            [obj("Line", [rect((0, 0.5), (1, 0.5), size=(0, 8)), {"type": "Image", "color": "#f4f4f4", "raycastTarget": False}])]),
        text("Title", "Tanker Truck", (0.5, 1), (0, -110), (900, 110), 76, "#ffffff", True, shadow=True),
        text("Subtitle", "Ten deliveries on mountain roads", (0.5, 1), (0, -190), (900, 50), 30, "#f4f1e8", shadow=True),
        button("selectionplay", (0.5, 0.5), (0, -20), (320, 96), "button", "#2f7d32", "Play", font=40,
               on_click=[call("MM_Manager", "MM_Manager", "MM_Buttons", "selectionplay")], key="Return"),
        button("OnBackClick", (0, 1), (70, -60), (90, 90), "icon_back", "#ffffff",
               on_click=[call("MM_Manager", "MM_Manager", "OnBackClick")], key="Escape"),
        message("errorpanel", "Something went wrong. Please try again.", "closeerror"),
        message("sorrypanel", "Sorry, this level is not open yet.", "closesorrypanle"),
    ]
    return {"scene": "MainMenu", "comment": "made by tools/make_truck_levels.py",
            "objects": [obj("MM_Manager", [{"type": "MM_Manager", "levels_panel": "Canvas/levels_panel",
                                            "loading_panel": "Canvas/loading_panel",
                                            "levelsObject": [f"Canvas/levels_panel/Grid/LevelButton{i + 1}" for i in range(10)]}]),
                        obj("Canvas", [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                        "screenMatchMode": "Expand"},
                                       rect((0, 0), (1, 1), size=(0, 0))], canvas_kids + [levels_panel, loading])]}


def lean(v):
    """Leaves out what the loader takes by default (no rotation, a solid collider, a collider at
    its object's origin) and writes whole numbers without a fraction: the scene is parsed at every
    level load, and this is a good part of its size."""
    if isinstance(v, float):
        return int(v) if v == int(v) and abs(v) < 1e9 else v
    if isinstance(v, list):
        return [lean(x) for x in v]
    if not isinstance(v, dict):
        return v
    out = {}
    for k, x in v.items():
        if k == "rotation" and isinstance(x, list) and all(c == 0 for c in x):
            continue
        if v.get("type") == "BoxCollider" and ((k == "isTrigger" and x is False) or
                                               (k == "center" and all(c == 0 for c in x))):
            continue
        out[k] = lean(x)
    return out


def write(path, data, check, stale):
    write_text(path, dumps(lean(data)), check, stale)


def main():
    check = "--check" in sys.argv
    stale = []
    with open(os.path.join(ROOT, "tools", "truck_levels.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    write(os.path.join(ASSETS, "scenes", "TruckLevel.json"), truck_level(levels), check, stale)
    write(os.path.join(ASSETS, "scenes", "MainMenu.json"), main_menu(), check, stale)
    write(os.path.join(ASSETS, "prefabs", "TruckExplosion.json"), explosion(), check, stale)
    template = rig("TankerRig", "TankerRig", "#ffffff", "#c0392b", "#d9d9d9", active=True, scene=False)
    write(os.path.join(ASSETS, "prefabs", "trucks", "TankerRig.json"), template, check, stale)
    if check and stale:
        print("out of date:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
