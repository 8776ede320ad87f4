"""Scenery of the driving levels: stations with platforms, canopies and buildings, trees of
several kinds in clusters, rocks, fences, level crossings, bridges under high lines, a tunnel
through a hill on a long straight, and rolling hills away from the line. Everything here is
looked at, never touched: no colliders, no tags, so the trains and the bots run as before.
Placement is seeded by the level number, so the output is stable."""
import math
import random

from scene_kit import mesh, obj

GLASS = "#2a4153"


def part(name, shape, color, size, position=None, rotation=None, material=None, **extra):
    if material:
        extra["material"] = material
    return obj(name, [mesh(shape, color, size, **extra)], position=position, rotation=rotation)


class Line:
    """The main line as a polyline with arc lengths, and every other line of the level."""

    def __init__(self, pts, acc, others, point_at, side):
        self.pts, self.acc, self.others = pts, acc, others
        self._point_at, self._side = point_at, side
        # points of every line, every 10 m, bucketed for distance queries
        self.samples = {}
        for line in [pts] + others:
            for a, b in zip(line, line[1:]):
                n = max(1, int(math.dist(a, b) // 10))
                for k in range(n + 1):
                    q = tuple(a[i] + (b[i] - a[i]) * k / n for i in range(3))
                    self.samples.setdefault((int(q[0] // 60), int(q[2] // 60)), []).append(q)

    def at(self, s):
        return self._point_at(self.pts, self.acc, s)

    def side(self, p, h, off):
        return self._side(p, h, off)

    def clearance_others(self, x, z):
        """Distance across the ground from (x, z) to the nearest line other than the main one."""
        best = 1e9
        for other in self.others:
            for a, b in zip(other, other[1:]):
                ax, az, bx, bz = a[0], a[2], b[0], b[2]
                l2 = (bx - ax) ** 2 + (bz - az) ** 2
                t = 0.0 if l2 < 1e-9 else max(0.0, min(1.0, ((x - ax) * (bx - ax) + (z - az) * (bz - az)) / l2))
                best = min(best, math.hypot(x - ax - t * (bx - ax), z - az - t * (bz - az)))
        return best

    def clearance(self, x, z, reach=180.0):
        """Distance across the ground from (x, z) to the nearest line, up to `reach`."""
        best = reach
        r = int(math.ceil(reach / 60))
        cx, cz = int(x // 60), int(z // 60)
        for i in range(cx - r, cx + r + 1):
            for j in range(cz - r, cz + r + 1):
                for q in self.samples.get((i, j), ()):
                    d = math.hypot(q[0] - x, q[2] - z)
                    if d < best:
                        best = d
        return best


# ---------------------------------------------------------------------------------------------
# Rolling hills: the ground rises only well away from every line, so the ground under a line
# and next to it stays flat whatever the size of the ground's cells.

HILLS_FROM = 75.0
HILLS_FULL = 170.0


def hill_height(x, z, seed):
    h = 0.0
    for k, (wl, amp) in enumerate(((420.0, 34.0), (230.0, 16.0), (110.0, 5.0))):
        ph = seed * 1.7 + k * 2.3
        h += amp * (0.5 + 0.5 * math.sin(x / wl + ph) * math.cos(z / wl * 1.3 - ph * 0.7))
    return h


def terrain_heights(line, centre, ext, segments, seed):
    cx, cz = centre
    n = segments
    out = []
    for j in range(n + 1):
        z = cz - ext / 2 + ext * j / n
        for i in range(n + 1):
            x = cx - ext / 2 + ext * i / n
            d = line.clearance(x, z, HILLS_FULL + 10)
            t = max(0.0, min(1.0, (d - HILLS_FROM) / (HILLS_FULL - HILLS_FROM)))
            t = t * t * (3 - 2 * t)
            out.append(round(hill_height(x, z, seed) * t, 1))
    return out


# ---------------------------------------------------------------------------------------------
# Trees, bushes and rocks. `fine=False` draws them with fewer facets, for scenes that place
# them by the dozen within view (the truck roads): the same shapes for a third fewer triangles.

def pine(name, x, y, z, k, rng, fine=True):
    trunk, cone = (6, 9) if fine else (5, 7)
    h = 7.5 * k
    shade = rng.choice(("#2c5a2e", "#2f6634", "#264f2a"))
    return obj(name, children=[
        part("Trunk", "cylinder", "#5b3a1e", (0.45 * k, 2.2 * k, 0.45 * k), (0, 1.1 * k, 0), segments=trunk, material="wood"),
        part("Lower", "cone", shade, (4.2 * k, h * 0.55, 4.2 * k), (0, 1.6 * k + h * 0.27, 0), segments=cone,
             material="foliage"),
        part("Upper", "cone", shade, (3.0 * k, h * 0.5, 3.0 * k), (0, 1.6 * k + h * 0.62, 0), segments=cone,
             material="foliage"),
    ], position=(x, y, z), rotation=(0, rng.uniform(0, 360), 0))


def broadleaf(name, x, y, z, k, rng, fine=True):
    trunk, big, small = (6, 9, 8) if fine else (5, 7, 6)
    shade = rng.choice(("#3f7a35", "#4b8a3a", "#5a8f3c", "#6f8f34"))
    crown = 5.2 * k
    return obj(name, children=[
        part("Trunk", "cylinder", "#5e4128", (0.55 * k, 3.0 * k, 0.55 * k), (0, 1.5 * k, 0), segments=trunk, material="wood"),
        part("Crown", "sphere", shade, (crown, crown * 0.85, crown), (0, 3.0 * k + crown * 0.32, 0), segments=big,
             material="foliage"),
        part("Crown2", "sphere", shade, (crown * 0.7, crown * 0.6, crown * 0.7),
             (crown * 0.28, 3.0 * k + crown * 0.55, crown * 0.1), segments=small, material="foliage"),
    ], position=(x, y, z), rotation=(0, rng.uniform(0, 360), 0))


def birch(name, x, y, z, k, rng, fine=True):
    trunk, crown = (6, 8) if fine else (5, 6)
    return obj(name, children=[
        part("Trunk", "cylinder", "#e4e0d6", (0.3 * k, 5.0 * k, 0.3 * k), (0, 2.5 * k, 0), segments=trunk),
        part("Crown", "sphere", rng.choice(("#7fa646", "#8cb04d")), (2.6 * k, 3.8 * k, 2.6 * k), (0, 5.4 * k, 0),
             segments=crown, material="foliage"),
    ], position=(x, y, z))


def bush(name, x, y, z, k, rng, fine=True):
    return part(name, "sphere", rng.choice(("#3d6e32", "#4a7d36", "#56803a")), (2.4 * k, 1.5 * k, 2.0 * k),
                (x, y + 0.5 * k, z), rotation=(0, rng.uniform(0, 360), 0), segments=8 if fine else 6,
                material="foliage")


def rock(name, x, y, z, k, rng):
    c = rng.choice(("#7a746a", "#6c665e", "#857d70"))
    return part(name, "sphere", c, (1.8 * k, 1.1 * k, 1.4 * k), (x, y + 0.25 * k, z),
                rotation=(rng.uniform(-10, 10), rng.uniform(0, 360), rng.uniform(-10, 10)), segments=6, material="rock")


KINDS = ((pine, 0.35), (broadleaf, 0.3), (birch, 0.15), (bush, 0.2))


def pick_kind(rng, kinds=KINDS):
    r = rng.random()
    for kind, p in kinds:
        if r < p:
            return kind
        r -= p
    return bush


# ---------------------------------------------------------------------------------------------
# Stations.

def station(name, p, h, raised, ground_kids):
    """A platform beside the line with its edge line, a canopy on pillars, benches and lamps, a
    brick building with a hipped roof, windows and a door, and a name board."""
    kids = list(ground_kids)
    kids += [
        part("Edge", "box", "#e8c547", (0.3, 0.04, 60.0), (-1.75, 0.52, 0), material="paint"),
        part("Kerb", "box", "#9c978d", (0.25, 1.0, 60.0), (-1.9, 0, 0), material="concrete"),
        part("Roof", "box", "#5a4a3e", (5.2, 0.25, 40.0), (0.2, 4.5, 0), material="roof"),
        part("Fascia", "box", "#d9d2c2", (5.3, 0.45, 40.2), (0.2, 4.25, 0), material="paint"),
    ]
    for k in range(6):
        z = -17.5 + k * 7
        kids.append(part(f"Pillar{k + 1}", "cylinder", "#4a4d52", (0.28, 3.8, 0.28), (0.8, 2.4, z), segments=8,
                         material="steel"))
    for k, z in enumerate((-10.5, 0, 10.5)):
        kids.append(obj(f"Bench{k + 1}", children=[
            part("Seat", "box", "#8a5a34", (0.5, 0.08, 1.8), (1.2, 0.95, z), material="wood"),
            part("Back", "box", "#8a5a34", (0.08, 0.45, 1.8), (1.45, 1.2, z), material="wood"),
            part("Legs", "box", "#333333", (0.45, 0.45, 1.6), (1.2, 0.72, z), material="steel"),
        ]))
    for k, z in enumerate((-26, 26)):
        kids.append(obj(f"Lamp{k + 1}", children=[
            part("Post", "cylinder", "#3b3e42", (0.16, 4.2, 0.16), (-0.6, 2.6, z), segments=6, material="steel"),
            obj("Head", [mesh("sphere", "#fff4c8", (0.4, 0.4, 0.4), unlit=True, segments=8)], position=(-0.6, 4.75, z)),
        ]))
    kids.append(obj("NameBoard", children=[
        part("Board", "box", "#1f3b63", (0.1, 0.8, 3.2), (1.0, 3.3, 14.0), material="paint"),
        part("Frame", "box", "#e6e6e6", (0.08, 0.95, 3.35), (1.03, 3.3, 14.0), material="paint"),
    ]))
    bx = 7.0
    kids += [
        part("Building", "box", "#b5654a", (8.0, 5.0, 20.0), (bx, 3.0, 0), material="brick"),
        part("Plinth", "box", "#8f8a80", (8.2, 0.6, 20.2), (bx, 0.8, 0), material="concrete"),
        part("BuildingRoof", "cone", "#5b3b2e", (8.6 * 1.42, 3.0, 20.6 * 1.42), (bx, 7.0, 0), rotation=(0, 45, 0),
             segments=4, material="roof"),
        part("Chimney", "box", "#9a5440", (0.7, 1.6, 0.7), (bx + 1.5, 8.0, 5.0), material="brick"),
        part("Door", "box", "#5a3a22", (0.1, 2.3, 1.4), (bx - 4.02, 1.65, 0), material="wood"),
    ]
    for k, z in enumerate((-7, -3.5, 3.5, 7)):
        kids.append(part(f"Window{k + 1}", "box", GLASS, (0.1, 1.3, 1.5), (bx - 4.02, 3.0, z)))
        kids.append(part(f"Sill{k + 1}", "box", "#e0dbd0", (0.2, 0.12, 1.7), (bx - 4.05, 2.3, z), material="concrete"))
    return obj(name, [mesh("box", "#b3ada2", (4.0, 1.0, 60.0), material="concrete")], children=kids, position=p,
               rotation=(0, h, 0))


# ---------------------------------------------------------------------------------------------
# Level crossings, fences, bridges and the tunnel.

# Road markings, 15 cm wide, are drawn out to here; farther out they would only flicker as
# lines of less than a pixel right across the view.
PAINT_REACH = 150.0


def crossing(name, p, h, ground_y):
    """A road across the line: asphalt with edge and centre lines on both sides, a deck between
    and beside the rails, barriers with raised booms, crossbucks and warning lamps."""
    kids = []
    y = ground_y - p[1]
    for sx, tag in ((-1, "L"), (1, "R")):
        c = sx * 43.0
        kids += [
            part(f"Road{tag}", "box", "#45474b", (80.0, 0.12, 6.5), (c, y + 0.03, 0), material="asphalt"),
            part(f"EdgeA{tag}", "box", "#e8e8e0", (80.0, 0.02, 0.15), (c, y + 0.1, 3.0), material="paint",
                 drawDistance=PAINT_REACH),
            part(f"EdgeB{tag}", "box", "#e8e8e0", (80.0, 0.02, 0.15), (c, y + 0.1, -3.0), material="paint",
                 drawDistance=PAINT_REACH),
        ]
        for k in range(8):
            kids.append(part(f"Dash{tag}{k + 1}", "box", "#e8e8e0", (3.0, 0.02, 0.15), (c + sx * (-36 + k * 10), y + 0.1, 0),
                             material="paint", drawDistance=PAINT_REACH))
        bz = -4.2 * sx
        bxp = sx * 4.5
        kids += [
            part(f"BarrierPost{tag}", "box", "#e6e6e6", (0.35, 1.3, 0.35), (bxp, y + 0.65, bz), material="paint"),
            part(f"BoomWhite{tag}", "box", "#f2f2f2", (0.12, 3.2, 0.12), (bxp, y + 2.9, bz), material="paint"),
            part(f"BoomRed{tag}", "box", "#d62828", (0.13, 1.0, 0.13), (bxp, y + 2.3, bz), material="paint"),
            part(f"BoomRed2{tag}", "box", "#d62828", (0.13, 0.8, 0.13), (bxp, y + 3.9, bz), material="paint"),
            part(f"SignPost{tag}", "cylinder", "#8a8d91", (0.14, 3.0, 0.14), (bxp + sx * 1.2, y + 1.5, -bz), segments=6,
                 material="steel"),
            part(f"CrossA{tag}", "box", "#f4f4f4", (0.08, 0.28, 1.9), (bxp + sx * 1.2, y + 2.7, -bz), rotation=(45, 0, 0),
                 material="paint"),
            part(f"CrossB{tag}", "box", "#f4f4f4", (0.08, 0.28, 1.9), (bxp + sx * 1.2, y + 2.7, -bz), rotation=(-45, 0, 0),
                 material="paint"),
        ]
        kids.append(obj(f"WarnLamp{tag}", [mesh("cylinder", "#ff3a2a", (0.3, 0.05, 0.3), unlit=True, segments=10)],
                        position=(bxp + sx * 1.2, y + 2.0, -bz), rotation=(0, 0, 90)))
    kids.append(part("Deck", "box", "#8d8a84", (6.0, 0.1, 6.5), (0, 0.19, 0), material="concrete"))
    # the crossing's frame is turned so its x axis runs across the line
    return obj(name, children=kids, position=p, rotation=(0, h, 0))


def fence(name, line, s0, s1, off, ground_y):
    kids = []
    step = 6.0
    s = s0
    k = 0
    prev = None
    while s <= s1:
        p, h = line.at(s)
        q = line.side(p, h, off)
        kids.append(part(f"Post{k + 1}", "box", "#6b5137", (0.14, 1.3, 0.14), (q[0], ground_y + 0.65, q[2]), material="wood"))
        if prev is not None:
            mx, mz = (prev[0] + q[0]) / 2, (prev[2] + q[2]) / 2
            ln = math.hypot(q[0] - prev[0], q[2] - prev[2])
            yaw = math.degrees(math.atan2(q[0] - prev[0], q[2] - prev[2]))
            for j, y in enumerate((0.55, 1.05)):
                kids.append(part(f"Bar{k}_{j + 1}", "box", "#7a5e40", (0.06, 0.12, ln), (mx, ground_y + y, mz),
                                 rotation=(0, yaw, 0), material="wood"))
        prev = q
        s += step
        k += 1
    return obj(name, children=kids)


def tunnel(name, p, h, length, ground_y):
    """A tunnel through a hill: lined walls and roof, stone portals at both mouths and the hill
    over it, whose slopes never reach the line outside the tunnel."""
    y = ground_y - p[1]
    high = 9.5
    kids = [
        part("WallL", "box", "#6f6a62", (0.9, high, length), (-4.6, y + high / 2, 0), material="rock"),
        part("WallR", "box", "#6f6a62", (0.9, high, length), (4.6, y + high / 2, 0), material="rock"),
        part("Lining", "box", "#5e5a54", (10.1, 0.8, length), (0, y + high + 0.4, 0), material="concrete"),
    ]
    for k, sz in ((1, 1), (2, -1)):
        z = sz * (length / 2 + 0.4)
        kids += [
            part(f"Portal{k}L", "box", "#8b8378", (3.0, high + 2.5, 1.2), (-6.1, y + (high + 2.5) / 2, z), material="rock"),
            part(f"Portal{k}R", "box", "#8b8378", (3.0, high + 2.5, 1.2), (6.1, y + (high + 2.5) / 2, z), material="rock"),
            part(f"Portal{k}Top", "box", "#8b8378", (15.2, 2.2, 1.2), (0, y + high + 1.3, z), material="rock"),
            part(f"Keystone{k}", "box", "#a39a8c", (1.4, 1.0, 1.3), (0, y + high + 0.2, z), material="rock"),
        ]
    kids.append(part("Hill", "sphere", "#5b7f3a", (110.0, 52.0, length + 2.0), (0, y, 0), segments=20))
    kids.append(part("Crag", "sphere", "#7d766b", (26.0, 30.0, length * 0.5), (-30.0, y + 12.0, 0), segments=8,
                     material="rock"))
    return obj(name, children=kids, position=p, rotation=(0, h, 0))


def bridge_block(name, mid, run, pitch, yaw, depth):
    """One span of a viaduct under a high line: a deck on a pier down to the ground."""
    top = mid[1] - 0.2
    kids = [
        part("Deck", "box", "#9a958c", (5.6, 0.9, run + 0.6), (0, -0.45, 0), material="concrete"),
    ]
    pier_h = depth - 0.9
    if pier_h > 0.5:
        kids.append(part("Pier", "box", "#8f8a81", (3.6, pier_h, 1.8), (0, -0.9 - pier_h / 2, 0), material="concrete"))
    return obj(name, children=kids, position=(mid[0], top, mid[2]), rotation=(pitch, yaw, 0))


# ---------------------------------------------------------------------------------------------

def dress(n, line, total, ground_y, stations, busy, cam_effect):
    """Scenery objects for level `n`. `stations` are the arc lengths of the platforms, `busy` the
    arc lengths of junctions, signals and crossing lines, where nothing stands by the line."""
    rng = random.Random(1000 + n)
    out = []

    def free(s, margin):
        return all(abs(s - b) > margin for b in busy) and all(abs(s - b) > margin + 30 for b in stations)

    # a tunnel on the longest clear straight, well away from everything else
    tunnel_span = None
    best = None
    for a in range(200, int(total) - 300, 20):
        ln = 130.0
        mid = a + ln / 2
        if not free(mid, ln / 2 + 60) or abs(mid - cam_effect) < 200:
            continue
        p0, h0 = line.at(a)
        p1, h1 = line.at(a + ln)
        pm, hm = line.at(mid)
        if abs(h1 - h0) > 0.5 or abs(p1[1] - p0[1]) > 0.05 or abs(pm[1] - ground_y) > 0.05:
            continue
        # no other line may pass under the hill
        ok = True
        for other in line.others:
            for q in other:
                dx, dz = q[0] - pm[0], q[2] - pm[2]
                along = dx * math.sin(math.radians(hm)) + dz * math.cos(math.radians(hm))
                across = dx * math.cos(math.radians(hm)) - dz * math.sin(math.radians(hm))
                if (along / (ln / 2 + 10)) ** 2 + (across / 62) ** 2 < 1:
                    ok = False
                    break
            if not ok:
                break
        if ok:
            best = (a, ln)
            break
    if best and n >= 3:
        a, ln = best
        pm, hm = line.at(a + ln / 2)
        out.append(tunnel("Tunnel", pm, hm, ln, ground_y))
        tunnel_span = (a, a + ln, pm, hm, ln)

    def in_hill(x, z):
        if not tunnel_span:
            return False
        _a, _b, pm, hm, ln = tunnel_span
        dx, dz = x - pm[0], z - pm[2]
        along = dx * math.sin(math.radians(hm)) + dz * math.cos(math.radians(hm))
        across = dx * math.cos(math.radians(hm)) - dz * math.sin(math.radians(hm))
        return (along / (ln / 2 + 8)) ** 2 + (across / 60) ** 2 < 1

    # level crossings on clear straights
    crossings = []
    s = 420.0
    while s < total - 400 and len(crossings) < (1 if n < 6 else 2):
        if free(s, 110) and not (tunnel_span and tunnel_span[0] - 100 < s < tunnel_span[1] + 100):
            p, h = line.at(s)
            p2, h2 = line.at(s + 20)
            ends = [line.side(p, h, off) for off in (-82, -10, 10, 82)]
            clear_of_others = all(line.clearance_others(e[0], e[2]) > 12 for e in ends)
            if abs(h2 - h) < 0.5 and abs(p[1] - ground_y) < 0.05 and clear_of_others:
                crossings.append(s)
                out.append(crossing(f"LevelCrossing{len(crossings)}", p, h, ground_y))
                s += 700
                continue
        s += 40

    # fences along a few stretches by the stations (on the side away from the platform) and by
    # the crossings (both sides, with a gap for the road)
    runs = [(st - 90, st + 90, -8.5) for st in stations]
    for cs in crossings:
        for off in (-8.5, 8.5):
            runs += [(cs - 90, cs - 7, off), (cs + 7, cs + 90, off)]
    fences = []
    for a, b, off in runs:
        a, b = max(10.0, a), min(total - 10, b)
        if b - a < 12 or (tunnel_span and not (b < tunnel_span[0] - 20 or a > tunnel_span[1] + 20)):
            continue
        posts_ok = True
        for s in range(int(a), int(b), 8):
            p, h = line.at(s)
            q = line.side(p, h, off)
            if line.clearance_others(q[0], q[2]) < 6:
                posts_ok = False
                break
        if posts_ok:
            fences.append(fence(f"Fence{len(fences) + 1}", line, a, b, off, ground_y))
    if fences:
        out.append(obj("Fences", children=fences))

    # trees in clusters, bushes and rocks
    trees = []
    rocks = []
    s = 20.0
    k = 0
    while s < total + 40:
        p, h = line.at(min(s, total))
        for sd in (-1, 1):
            if rng.random() < 0.5:
                continue
            off = sd * rng.uniform(13, 62)
            c = line.side(p, h, off)
            near_station = (any(abs(s - st) < 45 for st in stations) and sd > 0) or any(abs(s - cs) < 16 for cs in crossings)
            count = rng.randint(2, 5)
            for j in range(count):
                x = c[0] + rng.uniform(-9, 9)
                z = c[2] + rng.uniform(-9, 9)
                if line.clearance(x, z, 12) < 11.5 or in_hill(x, z) or near_station:
                    continue
                kind = pick_kind(rng)
                trees.append(kind(f"Tree{k}", x, ground_y, z, rng.uniform(0.7, 1.35), rng))
                k += 1
        if rng.random() < 0.4:
            sd = rng.choice((-1, 1))
            c = line.side(p, h, sd * rng.uniform(9, 45))
            for j in range(rng.randint(1, 3)):
                x, z = c[0] + rng.uniform(-3, 3), c[2] + rng.uniform(-3, 3)
                if line.clearance(x, z, 12) < 8 or in_hill(x, z):
                    continue
                rocks.append(rock(f"Rock{len(rocks)}", x, ground_y, z, rng.uniform(0.5, 1.4), rng))
        s += rng.uniform(45, 70)
    out.append(obj("Trees", children=trees))
    out.append(obj("Rocks", children=rocks))
    return out, crossings
