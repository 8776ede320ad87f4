#!/usr/bin/env python3
"""Manage-train content generator: the three train templates, the fifteen traffic-puzzle levels
and the mode's level selection, from the compact descriptions in tools/manage_train_levels.json.

    python3 tools/make_manage_train_levels.py [--check]

Writes assets/prefabs/manage_train/{SmallTrain,LargeTrain,VeryLongTrain}.json,
assets/scenes/ManageTrain_Level1..15.json, ManageTrainLevelSelection.json and
TrainManagerLevelSelection.json. With --check it only reports whether the checked-in files are
what the descriptions make.

A level is a set of lines. Each line starts at a spawn point with a heading (degrees, 0 along +z,
90 along +x) and follows a path of tokens: "s<len>" a straight, "r<deg>/<radius>" and
"l<deg>/<radius>" arcs to the right and left, "signal:red" or "signal:green" a signal at that
point, "hint" the signal hint's volume, "finish" a finish (the line runs on into a tunnel), and
{"switch": [branch1, branch2]} a switch whose two branches are token lists of their own; a
branch that ends in "obstacle" is blocked. Lines run out of a tunnel behind their spawn point, so
that a train's cars have track under them when it appears."""
import json
import math
import os
import sys

from frontend_scenes import (BLUE, BOTTOM, BOTTOM_RIGHT, CENTER, GREEN, INK, ORANGE, PAPER, RED, SHADE, TOP,
                             TOP_LEFT, TOP_RIGHT, background, call, fade_in, image, level_button, pop_in, portrait, rect,
                             stretch, title_text)
from frontend_scenes import obj as ui
from frontend_scenes import text as frontend_text
from scene_kit import box, mesh, obj, r3, write_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

CAR_PITCH = 2.8   # from one car's centre to the next
CAR_LEN = 2.3
CAR_Y = 0.45
SIGNAL_SIDE = 2.2  # from the middle of the track to a signal's mast
SIGNAL_HEAD_Y = 3.0
OBSTACLE_SIZE = (2.4, 1.6)  # the footprint of an obstacle's collider, across and along its track
OBSTACLE_CLEAR = 1.4  # from an obstacle's footprint to the middle of any other track: a car and a margin
TUNNEL = 18.0     # track hidden in the tunnels behind a spawn point and beyond a finish
RIDGE = 60.0      # the hill over a tunnel runs on this far behind it
TRAINS = {
    # kind: template name, cars (engine included), body colour, roof colour
    "small": ("SmallTrain", 2, "#d64933", "#f4d35e"),
    "large": ("LargeTrain", 4, "#2f6db5", "#e8e8e8"),
    "very_long": ("VeryLongTrain", 6, "#f0a202", "#3b3f45"),
}

INK = "#1d2b3a"
PAPER = "#f4f1e8"
GREEN = "#2f7d32"
BLUE = "#3a6ea5"
ORANGE = "#e08e1b"
RED = "#b03a2e"
SHADE = "#0b1624c0"


# ---------------------------------------------------------------------------------------------
# Trains: an engine and its cars along -z; every car is moved by its own AddForce and kept on the
# track by its own position-driven consist. All car names carry "TrainEngine", which the switch
# occupancy rule reads.

def car_object(root, kind, i, n, body, roof):
    name = "TrainEngine" if i == 0 else f"TrainEngine_Car{i}"
    engine = i == 0
    comps = [{"type": "AddForce", "isEngine": engine, "isLastBogi": i == n - 1},
             {"type": "RailConsist", "drivenByPosition": True},
             {"type": "RailCar", "frontBogie": 0.8, "rearBogie": -0.8},
             {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             box((1.2, 1.0, CAR_LEN - 0.2), (0, 0.5, 0)),
             box((1.3, 1.1, CAR_LEN), (0, 0.5, 0), trigger=True)]
    kids = [obj("Frontdir", position=(0, 0, 1)), obj("Backdir", position=(0, 0, -1))]
    if engine:
        comps.append({"type": "DetectChild", "child": [f"{root}/TrainEngine_Car{k}" for k in range(1, n)]})
        comps.append({"type": "AudioSource", "clip": "engine_idle", "loop": True, "volume": 0.25})
        comps.append({"type": "SoundManagerPaperTrain"})
        kids += [
            obj("Capsule", [{"type": "CapsuleCollider", "isTrigger": True, "radius": 0.45, "height": 1.2,
                             "direction": 2}], position=(0, 0.5, CAR_LEN / 2 - 0.3), tag="TrainBody"),
            obj("Hood", [mesh("box", body, (1.3, 0.9, 1.5))], position=(0, 0.55, 0.35)),
            obj("Cab", [mesh("box", roof, (1.35, 1.25, 0.8))], position=(0, 0.72, -0.7)),
            obj("Nose", [mesh("box", "#1d2b3a", (1.0, 0.35, 0.25))], position=(0, 0.35, CAR_LEN / 2 - 0.1)),
            obj("Lamp", [mesh("sphere", "#fff3b0", (0.3, 0.3, 0.3), unlit=True)], position=(0, 0.85, CAR_LEN / 2 - 0.05)),
        ]
    else:
        kids += [
            obj("Tank", [mesh("cylinder", body, (1.1, CAR_LEN - 0.3, 1.1))], position=(0, 0.75, 0), rotation=(90, 0, 0)),
            obj("Frame", [mesh("box", "#2b2d33", (1.2, 0.25, CAR_LEN - 0.1))], position=(0, 0.2, 0)),
            obj("Band", [mesh("cylinder", roof, (1.15, 0.25, 1.15))], position=(0, 0.75, 0), rotation=(90, 0, 0)),
        ]
    return obj(name, comps, kids, position=(0, CAR_Y, -CAR_PITCH * i), tag="TrainBody")


def train_template(kind):
    name, n, body, roof = TRAINS[kind]
    t = obj(name, None, [car_object(name, kind, i, n, body, roof) for i in range(n)])
    t["comment"] = f"Manage-train template: {n} cars. Written by tools/make_manage_train_levels.py."
    return t


def train_length(kind):
    return CAR_PITCH * (TRAINS[kind][1] - 1) + CAR_LEN


# ---------------------------------------------------------------------------------------------
# Track laying.

def heading_vec(h):
    a = math.radians(h)
    return math.sin(a), math.cos(a)


def right_vec(h):
    a = math.radians(h)
    return math.cos(a), -math.sin(a)


class Level:
    def __init__(self, n, desc):
        self.n = n
        self.desc = desc
        self.pieces = []
        self.signals = []
        self.switches = []
        self.finishes = []
        self.obstacles = []
        self.hints = []
        self.tunnels = []
        self.points = []
        self.samples = []  # (line, x, z) along the middle of every piece
        self.obstacle_lines = []
        self.count = 0

    def piece(self, x, z, h, length, angle=0.0, name=None, bright=False, outline=False, line=""):
        self.count += 1
        steps = max(1, int(length / 0.5))
        for i in range(steps + 1):
            px, pz, _ = self.advance(x, z, h, length * i / steps, angle * i / steps)
            self.samples.append((line, px, pz))
        name = name or f"Rail{self.count}"
        rails = {"type": "MeshRenderer", "mesh": "rail", "color": "#f7f3e3" if bright else "#9aa1a8",
                 "size": [2.2, 0.3, round(length, 3)], "bend": round(angle, 3),
                 "sleeperColor": "#6b4a2f", "sleeperSpacing": 0.7}
        if bright:
            rails["unlit"] = True
        kids = [obj("Rails", [rails])]
        if outline:
            kids.append(obj("Outline", [{"type": "MeshRenderer", "mesh": "rail", "color": "#c9c3ae",
                                         "size": [2.2, 0.3, round(length, 3)], "bend": round(angle, 3),
                                         "sleeperColor": "#b9b39e", "sleeperSpacing": 2.4, "unlit": True}],
                            position=(0, -0.12, 0)))
        p = obj(name, [{"type": "RailPiece", "length": round(length, 3), "angle": round(angle, 3)},
                       {"type": "MeshCollider"}], kids, position=(x, 0, z), rotation=(0, h, 0))
        self.pieces.append(p)
        return name

    def advance(self, x, z, h, length, angle):
        if abs(angle) < 1e-6:
            dx, dz = heading_vec(h)
            return x + dx * length, z + dz * length, h
        radius = length / math.radians(abs(angle))
        rx, rz = right_vec(h)
        side = 1 if angle > 0 else -1
        cx, cz = x + side * radius * rx, z + side * radius * rz
        h2 = h + angle
        rx2, rz2 = right_vec(h2)
        return cx - side * radius * rx2, cz - side * radius * rz2, h2

    def lay(self, line_id, x, z, h, tokens, first_name=None, bright=False):
        """Lays tokens from (x, z, h); returns the name of the first piece laid."""
        first = None
        for tok in tokens:
            self.points.append((x, z))
            if isinstance(tok, dict):
                self.switch(line_id, x, z, h, tok["switch"])
                return first
            kind = tok.split(":")[0]
            if tok[0] in "srl" and kind not in ("signal",):
                if tok[0] == "s":
                    length, angle = float(tok[1:]), 0.0
                else:
                    deg, radius = (float(v) for v in tok[1:].split("/"))
                    angle = deg if tok[0] == "r" else -deg
                    length = radius * math.radians(deg)
                name = self.piece(x, z, h, length, angle, first_name if first is None else None, bright and first is None,
                                  outline=bright and first is None, line=line_id)
                first = first or name
                x, z, h = self.advance(x, z, h, length, angle)
            elif kind == "signal":
                self.signals.append((x, z, h, tok.split(":")[1] == "red"))
            elif kind == "hint":
                self.hints.append((x, z, h))
            elif kind == "finish":
                self.finishes.append((x, z, h))
                self.piece(x, z, h, TUNNEL, line=line_id)
                self.tunnels.append((x, z, h))
            elif kind == "obstacle":
                self.obstacles.append((x, z, h))
                self.obstacle_lines.append(line_id)
                self.piece(x, z, h, 6, line=line_id)
            else:
                raise ValueError(f"level {self.n}: unknown token {tok!r}")
        self.points.append((x, z))
        return first

    def check_obstacles(self):
        """An obstacle blocks its own branch only: every other track passes it with room to spare."""
        for (x, z, h), line_id in zip(self.obstacles, self.obstacle_lines):
            dx, dz = heading_vec(h)
            rx, rz = right_vec(h)
            ox, oz = x + dx * 2.5, z + dz * 2.5
            for line, px, pz in self.samples:
                # Distance from the track's middle to the obstacle's footprint.
                along = abs((px - ox) * dx + (pz - oz) * dz) - OBSTACLE_SIZE[1] / 2
                across = abs((px - ox) * rx + (pz - oz) * rz) - OBSTACLE_SIZE[0] / 2
                gap = math.hypot(max(along, 0), max(across, 0))
                if line != line_id and gap < OBSTACLE_CLEAR:
                    raise ValueError(f"level {self.n}: the obstacle of {line_id} stands {gap:.1f} from the track of {line}")

    def switch(self, line_id, x, z, h, branches):
        k = len(self.switches) + 1
        names = []
        for b, tokens in enumerate(branches, start=1):
            names.append(self.lay(f"{line_id}{b}", x, z, h, tokens, first_name=f"Switch{k}Branch{b}", bright=True))
        # With the colour-blind aid, arrows on the branch that is set point the way a train goes.
        for p in self.pieces:
            if p["name"] in (f"Switch{k}Branch1", f"Switch{k}Branch2"):
                rails = next(c for c in p["children"] if c["name"] == "Rails")
                rails["children"] = [obj("Mark", None, [
                    obj(f"Arrow{n + 1}", None, [obj(f"Bar{m + 1}", [mesh("box", "#1d2b3a", (0.16, 0.08, 0.9), unlit=True)],
                                                     position=(0.3 * side, 0.2, 0), rotation=(0, -35 * side, 0))
                                                 for m, side in enumerate((1, -1))], position=(0, 0, 1.2 + 1.3 * n))
                    for n in range(2)], active=False)]
        self.switches.append((k, x, z, h, names))


def striped(name, length, across, colours, y, x0):
    """A bar of alternating colours along local x, from x0 towards -x."""
    n = len(colours)
    seg = length / n
    return [obj(f"{name}{k}", [mesh("box", c, (seg, across, across), unlit=True)], position=(x0 - seg * (k + 0.5), y, 0))
            for k, c in enumerate(colours)]


def signal_object(i, x, z, h, red, k):
    """A signal beside its track. Red lays a striped barrier across the track and shows a square
    head; green raises the barrier, shows a round head and draws an arrow on the track ahead: the
    two differ in shape as well as colour. The head sits on a tap pad that is larger than the
    signal itself and hangs above the trains, so it stops nothing."""
    rx, rz = right_vec(h)
    px, pz = x + rx * SIGNAL_SIDE, z + rz * SIGNAL_SIDE
    y0 = SIGNAL_HEAD_Y
    track = -SIGNAL_SIDE
    stripes = ["#d81e1e", "#f4f1e8", "#d81e1e", "#f4f1e8", "#d81e1e"]
    return obj("Signal", [
        {"type": "SignalManagerPaperTrain", "SignalOff": red},
        mesh("sphere", "#d81e1e" if red else "#27c93f", (0.75 * k, 0.75 * k, 0.75 * k), unlit=True),
        # The volume that holds a train: across the track, from the ground to above the cars.
        box((4.4, 2.4, 1.6), (-1.4, 1.2 - y0, 0), trigger=True),
        # The tap pad: from above the cars upwards, around the head.
        box((3.4 * k, 2.6 * k, 3.4 * k), (0, 2.2 - y0 + 1.3 * k, 0), trigger=True),
    ], [
        obj("Mast", [mesh("cylinder", "#4a4f57", (0.28, y0, 0.28))], position=(0, -y0 / 2, 0)),
        obj("Foot", [mesh("box", "#3b3f45", (0.8, 0.3, 0.8))], position=(0, 0.15 - y0, 0)),
        obj("Stop", None, [
            obj("Rim", [mesh("box", "#f4f1e8", (1.9 * k, 0.16, 1.9 * k), unlit=True)], position=(0, -0.25 * k, 0)),
            obj("Head", [mesh("box", "#c81818", (1.55 * k, 0.22, 1.55 * k), unlit=True)], position=(0, -0.2 * k, 0)),
            obj("Barrier", None, striped("Stripe", 4.6, 0.32, stripes, 1.3 - y0, 0.1)),
            obj("StopLine", [mesh("box", "#d81e1e", (3.0, 0.06, 0.55), unlit=True)], position=(track, 0.14 - y0, -0.9)),
        ]),
        obj("Go", None, [
            obj("Rim", [mesh("cylinder", "#f4f1e8", (1.95 * k, 0.16, 1.95 * k), unlit=True)], position=(0, -0.25 * k, 0)),
            obj("Head", [mesh("cylinder", "#1fae3a", (1.6 * k, 0.22, 1.6 * k), unlit=True)], position=(0, -0.2 * k, 0)),
            obj("Barrier", None, [obj(f"Stripe{n}", [mesh("box", c, (0.32, 0.92, 0.32), unlit=True)],
                                      position=(0.1, 1.3 - y0 + 0.46 + 0.92 * n, 0))
                                  for n, c in enumerate(stripes)]),
            obj("Arrow", None, [
                obj("Left", [mesh("box", "#27c93f", (0.4, 0.06, 2.2), unlit=True)], position=(track - 0.65, 0.14 - y0, 2.0),
                    rotation=(0, 35, 0)),
                obj("Right", [mesh("box", "#27c93f", (0.4, 0.06, 2.2), unlit=True)], position=(track + 0.65, 0.14 - y0, 2.0),
                    rotation=(0, -35, 0)),
            ]),
        ]),
    ], position=(px, y0, pz), rotation=(0, h, 0))


def switch_objects(k, x, z, h, names, scale):
    """The switch's marker beside the track: a drum that shows the switch's colour under a fork,
    on a pad that is easy to hit; its hint cone; and the sensor over the switch's track."""
    rx, rz = right_vec(h)
    dx, dz = heading_vec(h)
    mx, mz = x - rx * 3.4 + dx * 1.5, z - rz * 3.4 + dz * 1.5
    help_obj = obj(f"SwitchHelp{k}", [mesh("cone", "#ffd23f", (1.1 * scale, 1.4 * scale, 1.1 * scale), unlit=True),
                                      {"type": "Rotation"}],
                   position=(mx, 2.2 + 2.2 * scale, mz), rotation=(180, 0, 0))
    top = 0.45 * scale + 0.05
    fork = [obj("Stem", [mesh("box", "#f4f1e8", (0.26 * scale, 0.08, 0.8 * scale), unlit=True)],
                position=(0, top, -0.35 * scale)),
            obj("Branch1", [mesh("box", "#f4f1e8", (0.26 * scale, 0.08, 0.8 * scale), unlit=True)],
                position=(0, top, 0.4 * scale)),
            obj("Branch2", [mesh("box", "#f4f1e8", (0.26 * scale, 0.08, 0.85 * scale), unlit=True)],
                position=(0.25 * scale, top, 0.35 * scale), rotation=(0, 30, 0))]
    marker = obj(f"Switch{k}", [
        {"type": "SwithchManager", "track1": f"Track/Switch{k}Branch1", "track2": f"Track/Switch{k}Branch2",
         "track1_render": f"Track/Switch{k}Branch1/Rails", "track2_render": f"Track/Switch{k}Branch2/Rails",
         "Help": f"Switches/SwitchHelp{k}"},
        {"type": "ColourBlindMarks",
         "marks": [f"Track/Switch{k}Branch1/Rails/Mark", f"Track/Switch{k}Branch2/Rails/Mark"]},
        mesh("cylinder", "#ff0000", (1.7 * scale, 0.9 * scale, 1.7 * scale), unlit=True),
        box((3.4 * scale, 3.0, 3.4 * scale), (0, 0.6, 0), trigger=True),
    ], [obj("Base", [mesh("box", "#3b3f45", (2.3 * scale, 0.3, 2.3 * scale))], position=(0, 0.15 - 1.0, 0))] + fork,
        position=(mx, 1.0, mz), rotation=(0, h, 0))
    sensor = obj(f"SwitchPiece{k}", [box((7.0, 2.0, 9.0), (0, 1.0, 3.5), trigger=True), {"type": "SwitchCollision"}],
                 position=(x, 0, z), rotation=(0, h, 0))
    return [marker, help_obj, sensor]


def tunnel(name, x, z, h, mouth_ahead):
    """A grassy hill over the hidden end of a line, its stone mouth towards the network. Behind
    the tunnel it runs on as a ridge far past the edge of any window's picture, so that its end
    never stands just below the banner or a window edge."""
    dx, dz = heading_vec(h)
    sign = 1 if mouth_ahead else -1
    return obj(name, [mesh("box", "#6a9a48", (5.2, 2.8, TUNNEL))], [
        obj("Top", [mesh("box", "#79aa55", (4.2, 0.6, TUNNEL - 1))], position=(0, 1.6, 0)),
        # It starts a unit inside the tunnel's hill, so that no end faces meet in a visible seam.
        obj("Ridge", [mesh("box", "#6a9a48", (5.2, 2.8, RIDGE + 1))], [
            obj("Top", [mesh("box", "#79aa55", (4.2, 0.6, RIDGE + 1))], position=(0, 1.6, 0)),
        ], position=(0, 0, -sign * (TUNNEL / 2 + (RIDGE - 1) / 2))),
        obj("Arch", [mesh("box", "#a39a8b", (3.6, 2.9, 0.5))], position=(0, 0.05, sign * (TUNNEL / 2 + 0.1))),
        obj("Mouth", [mesh("box", "#141312", (2.5, 2.2, 0.2), unlit=True)], position=(0, -0.3, sign * (TUNNEL / 2 + 0.3))),
    ], position=(x, 1.4, z), rotation=(0, h, 0))


def finish_objects(i, x, z, h, colour):
    dx, dz = heading_vec(h)
    tx, tz = x + dx * (TUNNEL / 2 + 1.0), z + dz * (TUNNEL / 2 + 1.0)
    return [
        obj("Finish", [box((3.0, 3.0, 1.2), (0, 1.5, 0.6), trigger=True)], [
            obj("PostL", [mesh("box", colour, (0.5, 3.2, 0.5))], position=(-1.7, 1.6, 0.6)),
            obj("PostR", [mesh("box", colour, (0.5, 3.2, 0.5))], position=(1.7, 1.6, 0.6)),
            obj("Lintel", [mesh("box", colour, (3.9, 0.6, 0.6))], position=(0, 3.3, 0.6)),
            obj("Flag", None, [obj(f"Check{a}{b}", [mesh("box", "#f4f1e8" if (a + b) % 2 == 0 else "#1d2b3a",
                                                        (0.6, 0.5, 0.08), unlit=True)],
                                   position=(-0.9 + 0.6 * a, 4.0 + 0.5 * b, 0.6))
                               for a in range(4) for b in range(2)]),
        ], position=(x, 0, z), rotation=(0, h, 0)),
        tunnel(f"Tunnel{i}", tx, tz, h, False),
    ]


def obstacle_object(i, x, z, h):
    dx, dz = heading_vec(h)
    return obj(f"Obstacle{i}", [box((OBSTACLE_SIZE[0], 2.0, OBSTACLE_SIZE[1]), (0, 1.0, 0)),
                                mesh("box", "#7a6a58", (2.4, 1.6, 1.4))], [
        obj("Rock", [mesh("sphere", "#8d7b68", (1.6, 1.4, 1.6))], position=(0.5, 1.2, 0.2)),
        obj("Bar", [mesh("box", "#d81e1e", (3.0, 0.3, 0.2), unlit=True)], position=(0, 1.9, -0.9)),
        obj("BarStripe", [mesh("box", "#f4f1e8", (1.0, 0.32, 0.22), unlit=True)], position=(0, 1.9, -0.9)),
    ], position=(x + dx * 2.5, 0, z + dz * 2.5), rotation=(0, h, 0), tag="Obstacle")


# ---------------------------------------------------------------------------------------------
# Screens (reference pixels of a 1280x720 canvas).



def text(t, size=30, color="#ffffff", bold=True, align=4):
    """The overlay's texts are bold unless told otherwise."""
    return frontend_text(t, size, color, bold, align)


def button(name, calls, caption=None, anchor=CENTER, pos=(0, 0), size=(240, 76), color=GREEN, icon=None,
           caption_size=30, escape=False, extra=None, button_id=None):
    kids = []
    if icon:
        inset = 14 if caption is None else None
        if caption is None:
            kids.append(ui("Icon", stretch(inset), image(icon, raycast=False)))
        else:
            kids.append(ui("Icon", rect((0, 0.5), (14, 0), (size[1] - 24, size[1] - 24)), image(icon, raycast=False)))
    if caption is not None:
        off = (size[1] - 24) / 2 if icon else 0
        kids.append(ui("Text", rect(CENTER, (off, 0), (size[0] - (size[1] if icon else 16), size[1])),
                       text(caption, caption_size)))
    b = {"type": "Button", "onClick": calls}
    if button_id:
        b["id"] = button_id
    if extra:
        b.update(extra)
    comps = [rect(anchor, pos, size), image("button", color), b]
    if escape:
        comps.append({"type": "KeyShortcut", "key": "Escape"})
    return ui(name, *comps, children=kids)


def canvas(*children, name="Canvas", order=0, reference=(1280, 720)):
    return ui(name, {"type": "Canvas", "referenceResolution": list(reference), "matchWidthOrHeight": 0.5,
                     "screenMatchMode": "Expand", "sortingOrder": order}, stretch(), children=children)


def result_screen(name, comp, title, colour, lines, buttons):
    panel = ui("Panel", rect(CENTER, (0, 0), (680, 430)), image("panel", PAPER), pop_in(),
               children=[ui("Banner", rect(TOP, (0, -10), (640, 90), pivot=TOP), image("rounded", colour),
                            children=[ui("Heading", stretch(), text(title, 44))])] + lines + buttons)
    return ui(name, stretch(), image("", SHADE), fade_in(0.25, 0.75), comp, children=[panel], active=False)


def screen_buttons(target, comp, specs, first):
    """Buttons side by side along the panel's bottom: (identifier, caption, icon, colour). The
    keys' and the gamepad's focus shows first on the button `first`, the panel's way on."""
    out = []
    w = 200
    x0 = -(len(specs) - 1) * (w + 16) / 2
    for i, (ident, caption, icon, colour) in enumerate(specs):
        out.append(button(ident, [call(target, comp, "OnButtonClick", ident)], caption, BOTTOM,
                          (x0 + i * (w + 16), 30), (w, 76), colour, icon=icon, caption_size=26,
                          extra={"focusFirst": True} if ident == first else None))
    return out


def level_ui(n, has_help1, has_help3, hint):
    ig = "InGameManager"
    lc, lf, ps = "LevelComplete", "LevelFail", "Pause"
    complete = result_screen(lc, {"type": "LevelCompleteScript", "TrainsTxt": f"Canvas/{lc}/Panel/Reward/TrainsTxt",
                                  "LevelBonusTxt": f"Canvas/{lc}/Panel/Total/LevelBonusTxt"},
                             "Level complete!", GREEN, [
        ui("Reward", rect(CENTER, (0, 60), (480, 70)), children=[
            ui("Coin", rect((0, 0.5), (20, 0), (60, 60), pivot=(0, 0.5)), image("coin", raycast=False)),
            ui("Label", rect((0, 0.5), (96, 0), (190, 60), pivot=(0, 0.5)), text("Reward", 32, INK, True, 3)),
            ui("TrainsTxt", rect((1, 0.5), (-20, 0), (170, 60), pivot=(1, 0.5)), text("0", 40, "#b8860b", True, 5))]),
        ui("Total", rect(CENTER, (0, -10), (480, 60)), children=[
            ui("Label", rect((0, 0.5), (96, 0), (190, 50), pivot=(0, 0.5)), text("Coins", 28, INK, False, 3)),
            ui("LevelBonusTxt", rect((1, 0.5), (-20, 0), (170, 50), pivot=(1, 0.5)), text("0", 32, INK, True, 5))]),
    ], screen_buttons(lc, "LevelCompleteScript", [("Home", "Home", "icon_home", BLUE),
                                                   ("Next", "Next", "icon_play", GREEN)], "Next"))
    fail = result_screen(lf, {"type": "LevelFailScript", "totalCoinText": f"Canvas/{lf}/Panel/Total/totalCoinText"},
                         "Crash!", RED, [
        ui("Body", rect(CENTER, (0, 70), (560, 60)), text("Keep the trains apart and off blocked track.", 28, INK, False)),
        ui("Total", rect(CENTER, (0, -5), (480, 60)), children=[
            ui("Coin", rect((0, 0.5), (20, 0), (50, 50), pivot=(0, 0.5)), image("coin", raycast=False)),
            ui("Label", rect((0, 0.5), (96, 0), (190, 50), pivot=(0, 0.5)), text("Coins", 28, INK, False, 3)),
            ui("totalCoinText", rect((1, 0.5), (-20, 0), (170, 50), pivot=(1, 0.5)), text("0", 32, INK, True, 5))]),
    ], screen_buttons(lf, "LevelFailScript", [("Home", "Home", "icon_home", BLUE),
                                               ("Retry", "Retry", "icon_restart", ORANGE)], "Retry"))
    pause = result_screen(ps, {"type": "PauseScreenScript"}, "Paused", BLUE, [
        ui("Body", rect(CENTER, (0, 50), (560, 80)), text("The trains wait for you.", 30, INK, False)),
    ], screen_buttons(ps, "PauseScreenScript", [("Home", "Home", "icon_home", BLUE),
                                                 ("Retry", "Retry", "icon_restart", ORANGE),
                                                 ("Resume", "Resume", "icon_play", GREEN)], "Resume"))
    helps = []
    if has_help1:
        helps += [
            ui("Help1", rect(TOP, (0, -112), (740, 60)), image("panel", "#1d2b3acc", raycast=False),
               children=[ui("Text", stretch(8), text("Trains roll on their own. Get each one to its tunnel.", 24))]),
            ui("Help2", rect(BOTTOM, (-110, 24), (640, 60), pivot=BOTTOM), image("panel", "#1d2b3acc", raycast=False),
               children=[ui("Text", stretch(8), text("Tap the signal: red holds the train, green lets it go.", 24))]),
            ui("HelpArrow", rect(CENTER, (0, 0), (70, 70)), image("arrow_right", "#ffd23f", raycast=False),
               {"type": "UIAnimator", "amplitude": 0.12, "period": 0.8},
               {"type": "HelpPin", "target": "Signals/Signal", "offset": [0, 90]}, rotation=(0, 0, -90)),
            ui("Help4", rect(BOTTOM_RIGHT, (-20, 140), (220, 56), pivot=BOTTOM_RIGHT), image("panel", "#1d2b3acc", raycast=False),
               children=[ui("Text", stretch(6), text("Hold for speed", 24))]),
            ui("HelpArrow1", rect(BOTTOM_RIGHT, (-176, 45), (60, 60), pivot=BOTTOM_RIGHT), image("arrow_right", "#ffd23f", raycast=False),
               {"type": "UIAnimator", "amplitude": 0.12, "period": 0.8}),
        ]
    if has_help3:
        helps += [
            ui("Help3", rect(TOP, (0, -112), (740, 60)), image("panel", "#1d2b3acc", raycast=False),
               children=[ui("Text", stretch(8), text("Tap the switch to send trains the other way.", 24))]),
            ui("HelpArrow", rect(CENTER, (0, 0), (70, 70)), image("arrow_right", "#ffd23f", raycast=False),
               {"type": "UIAnimator", "amplitude": 0.12, "period": 0.8},
               {"type": "HelpPin", "target": "Switches/Switch1", "offset": [0, 90]}, rotation=(0, 0, -90)),
        ]
    if hint:
        helps += [ui("SignalTip", rect(BOTTOM, (-110, 24), (640, 60), pivot=BOTTOM), image("panel", "#1d2b3acc", raycast=False),
                     children=[ui("Text", stretch(8), text("Red signals hold trains. Watch the crossing!", 24))]),
                  ui("GreenHint", rect(TOP, (0, -112), (840, 60)), image("panel", "#2f7d32e6", raycast=False),
                     children=[ui("Text", stretch(8), text("A train is coming! Tap the green signal to turn it red.", 24))],
                     active=False)]
    fields = {"type": ig, "Pause": f"Canvas/{ps}", "LevelComplete": f"Canvas/{lc}", "LevelFail": f"Canvas/{lf}",
              "TrainsTxt": "Canvas/InGameUI/TrainsTxt", "LevelCounterTxt": "Canvas/InGameUI/LevelCounterTxt"}
    for h in ("Help1", "Help2", "Help3", "HelpArrow", "Help4", "HelpArrow1"):
        if any(x["name"] == h for x in helps):
            fields[h] = f"Canvas/InGameUI/{h}"
    overlay = ui("InGameUI", stretch(), children=[
        ui("TallyPanel", rect(TOP_LEFT, (20, -20), (220, 74)), image("panel", "#00000080", raycast=False), children=[
            ui("Icon", rect((0, 0.5), (12, 0), (50, 50), pivot=(0, 0.5)), image("icon_play", "#ffd23f", raycast=False))]),
        ui("TrainsTxt", rect(TOP_LEFT, (80, -20), (150, 74)), text("0/0", 38)),
        ui("LevelCounterTxt", rect(TOP, (0, -24), (360, 60)), text("", 34)),
        button("PauseBtn", [call("InGameManager", ig, "OnButtonClick", "Pause")], None, TOP_RIGHT, (-20, -20),
               (84, 84), BLUE, icon="icon_pause", escape=False, button_id="Pause"),
        button("Boost", [], "Boost", BOTTOM_RIGHT, (-20, 20), (150, 110), ORANGE, caption_size=30,
               extra={"onDown": [call("InGameManager", ig, "OnButtonClick", "BoostPressed")],
                      "onUp": [call("InGameManager", ig, "OnButtonClick", "BoostReleased")]},
               button_id="BoostPressed"),
    ] + helps)
    # A narrower reference than the menus' keeps the overlay large in tall windows; every group
    # fits 900 reference pixels across.
    return [ui("InGameManager", fields), canvas(overlay, complete, fail, pause, reference=(900, 720))]


# ---------------------------------------------------------------------------------------------

def first_signal_distance(tokens):
    d = 0.0
    for tok in tokens:
        if isinstance(tok, dict):
            return None
        if tok.startswith("signal"):
            return d
        if tok[0] == "s" and not tok.startswith("signal"):
            d += float(tok[1:])
        elif tok[0] in "rl":
            deg, radius = (float(v) for v in tok[1:].split("/"))
            d += radius * math.radians(deg)
    return None


def build_level(n, desc):
    lv = Level(n, desc)
    spawns = []
    for li, line in enumerate(desc["lines"], start=1):
        # A train must be wholly out of its spawn point while it waits at the first signal.
        first = first_signal_distance(line["path"])
        longest = max(train_length(k) for k in line["trains"])
        if first is not None and first < longest + 1:
            raise ValueError(f"level {n} line {li}: first signal {first} from the spawn point, train {longest:.1f} long")
        x, z = line["from"]
        h = line["heading"]
        dx, dz = heading_vec(h)
        back = (x - dx * TUNNEL, z - dz * TUNNEL)
        lv.piece(back[0], back[1], h, TUNNEL, line=f"L{li}")
        lv.lay(f"L{li}", x, z, h, line["path"])
        spawns.append((li, x, z, h, line["trains"]))
    lv.check_obstacles()
    objs = [
        obj("GameManager1", [{"type": "GameManager1"}]),
        obj("RenderSettings", [{"type": "RenderSettings", "fogStart": 320, "fogEnd": 1100, "skyTopColor": "#5b8fd6",
                                "skyHorizonColor": "#cfe3f2", "groundColor": "#6d8f4e"}]),
        obj("Sun", [{"type": "Light", "intensity": 1.05}], rotation=(55, 30, 0)),
    ]
    xs = [p[0] for p in lv.points] or [0]
    zs = [p[1] for p in lv.points] or [0]
    cx, cz = (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2
    width, depth = max(xs) - min(xs) + 10, max(zs) - min(zs) + 10
    # Signals and switches grow with the network, so that they read as well in the largest level
    # as in the first.
    k = round(min(1.7, max(1.0, max(width, depth) / 60)), 2)
    objs.append(obj("Ground", [mesh("plane", "#7fae5a", (max(width, depth) * 8 + 200, 1, max(width, depth) * 8 + 200))],
                    position=(cx, -0.05, cz)))
    objs.append(obj("Field", [mesh("plane", "#8cbc63", (width + 6, 1, depth + 6))], position=(cx, -0.03, cz)))
    objs.append(obj("Track", None, lv.pieces))
    objs.append(obj("Signals", None, [signal_object(i, *s, k) for i, s in enumerate(lv.signals)]))
    sw = []
    for num, x, z, h, names in lv.switches:
        sw += switch_objects(num, x, z, h, names, k)
    objs.append(obj("Switches", None, sw))
    fin = []
    colours = ["#2f7d32", "#3a6ea5", "#8e44ad", "#b03a2e"]
    for i, f in enumerate(lv.finishes):
        fin += finish_objects(i + 1, *f, colours[i % len(colours)])
    objs.append(obj("Finishes", None, fin))
    portals = []
    for li, x, z, h, _ in spawns:
        dx, dz = heading_vec(h)
        portals.append(tunnel(f"Portal{li}", x - dx * (TUNNEL / 2 + 0.5), z - dz * (TUNNEL / 2 + 0.5), h, True))
    objs.append(obj("Portals", None, portals))
    objs.append(obj("Obstacles", None, [obstacle_object(i + 1, *o) for i, o in enumerate(lv.obstacles)]))
    sp = []
    for li, x, z, h, trains in spawns:
        comp = {"type": "AI_Spawn"}
        if k != 1:
            comp["carScale"] = k
        for kind, field, timef, templf in (("small", "is_smallTrain", "small_train_time", "small_Train"),
                                           ("large", "is_largeTrain", "large_train_time", "large_Train"),
                                           ("very_long", "is_very_longTrain", "very_long_train_time", "Very_long_Train")):
            if kind in trains:
                comp[field] = True
                comp[timef] = trains[kind]
                comp[templf] = "@manage_train/" + TRAINS[kind][0]
        sp.append(obj(f"Spawn{li}", [comp], position=(x, 0, z), rotation=(0, h, 0)))
    objs.append(obj("Spawns", None, sp))
    hint = bool(lv.hints)
    for (x, z, h) in lv.hints:
        objs.append(obj("SignalHelpManager", [box((3.0, 2.4, 1.0), (0, 1.2, 0), trigger=True),
                                              {"type": "SignalHelpManager", "greenButton": "Canvas/InGameUI/GreenHint",
                                               "help1": "Canvas/InGameUI/SignalTip"}],
                        position=(x, 0, z), rotation=(0, h, 0)))
    objs.append(obj("LevelManagerPaperTrain", [
        {"type": "LevelManagerPaperTrain", "total_train": desc["total_train"], "current_level": n},
        {"type": "AudioSource", "clip": "", "volume": 0.8},
        {"type": "SoundManagerPaperTrain"},
        {"type": "Audios"}]))
    ring = 4.6 * k
    objs.append(obj("FocusRing", None, [
        obj(f"Side{i}", [mesh("box", "#ffd23f", size, unlit=True)], position=pos)
        for i, (size, pos) in enumerate([((ring, 0.12, 0.4), (0, 0, ring / 2)), ((ring, 0.12, 0.4), (0, 0, -ring / 2)),
                                         ((0.4, 0.12, ring), (ring / 2, 0, 0)), ((0.4, 0.12, ring), (-ring / 2, 0, 0))])],
                    active=False))
    objs.append(obj("ManageTrainKeys", [{"type": "ManageTrainKeys", "focusMarker": "FocusRing"}]))
    # A high three-quarter view that frames the whole network; the camera places itself for the
    # window's shape, and this is where it stands in a 16:9 window.
    fov, pitch = 40.0, 50.0
    ext = (round(width / 2, 2), round(depth / 2, 2))
    dist = max(ext[0] / math.tan(math.atan(math.tan(math.radians(fov / 2)) * 16 / 9)), ext[1] / math.tan(math.radians(fov / 2))) * 1.3
    objs.append(obj("Main Camera", [{"type": "Camera", "fieldOfView": fov, "farClipPlane": 1500},
                                    {"type": "AudioListener"},
                                    {"type": "ManageTrainCamera", "baseFov": fov, "pitch": pitch, "centre": r3((cx, 0, cz)),
                                     "extent": list(ext), "height": 3.5}],
                    position=(cx, dist * math.sin(math.radians(pitch)), cz - dist * math.cos(math.radians(pitch))),
                    rotation=(pitch, 0, 0)))
    objs += level_ui(n, n == 1, n == 3, hint)
    return {"scene": f"ManageTrain_Level{n}",
            "comment": "Written by tools/make_manage_train_levels.py from tools/manage_train_levels.json.",
            "objects": objs}


def level_selection(scene):
    s = "ManageTrainLevelSelectionScript"
    buttons = []
    for n in range(1, 16):
        row, col = divmod(n - 1, 5)
        b = level_button(n, s, (-300 + col * 150, 140 - row * 140), (124, 124), 48)
        # A tall window shows four columns of larger buttons, as the driving grid does.
        trow, tcol = divmod(n - 1, 4)
        buttons.append(portrait(b, pos=(-390 + tcol * 260, 450 - trow * 230), scale=1.7))
    return {
        "scene": scene,
        "comment": "Written by tools/make_manage_train_levels.py.",
        "objects": [
            obj("GameManager1", [{"type": "GameManager1"}]),
            obj(s, [{"type": s, "LevelButton": [f"Canvas/Levels/LevelButton{n}" for n in range(1, 16)],
                     "_sprites": ["button", "lock"]}]),
            canvas(background(),
                   portrait(ui("Title", rect(TOP, (0, -60), (800, 70), pivot=CENTER), title_text("Manage Trains", 48)),
                            pos=(0, -90), scale=1.4),
                   portrait(ui("Subtitle", rect(TOP, (0, -112), (800, 40), pivot=CENTER),
                               text("Tap signals and switches so every train gets home", 26, "#e8f0ff", False)),
                            pos=(0, -170), scale=1.4),
                   portrait(button("OnBackClick", [call(s, s, "OnBackClick")], None, TOP_LEFT, (24, -24), (84, 84), BLUE,
                                   icon="icon_back", escape=True), scale=1.5),
                   portrait(ui("Levels", rect(CENTER, (0, -40), (800, 440)), pop_in(0.4), children=buttons),
                            pos=(0, 0), size=(1200, 1200))),
        ],
    }


def write(path, data, check, stale):
    write_text(path, json.dumps(data, indent=1) + "\n", check, stale)


def main():
    check = "--check" in sys.argv
    stale = []
    with open(os.path.join(ROOT, "tools", "manage_train_levels.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    for kind in TRAINS:
        write(os.path.join(ASSETS, "prefabs", "manage_train", TRAINS[kind][0] + ".json"), train_template(kind), check, stale)
    for n, desc in enumerate(levels, start=1):
        write(os.path.join(ASSETS, "scenes", f"ManageTrain_Level{n}.json"), build_level(n, desc), check, stale)
    for scene in ("ManageTrainLevelSelection", "TrainManagerLevelSelection"):
        write(os.path.join(ASSETS, "scenes", scene + ".json"), level_selection(scene), check, stale)
    if check and stale:
        print("out of date:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
