"""Building blocks of the generated scene files: objects, meshes and box colliders as the
scene loader reads them, with coordinates rounded so that the output is stable."""
import json
import os


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, tag=None, active=None,
        prefab=None):
    o = {"name": name}
    if prefab:
        o["prefab"] = prefab
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(shape, color, size, **extra):
    m = {"type": "MeshRenderer", "mesh": shape, "color": color, "size": r3(size)}
    m.update(extra)
    return m


def box(size, center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider", "isTrigger": trigger, "center": r3(center), "size": r3(size)}


def dumps(doc):
    """A scene as text with one line per object: an object's own keys and components stand on
    its line and its children follow, indented beneath it. Readable and diffable like an indented
    file, and a fraction of its size, which the game parses at every level load."""
    def one(v):
        return json.dumps(v, ensure_ascii=False, separators=(",", ":"))

    def obj_text(o, pad):
        kids = o.get("children")
        own = {k: v for k, v in o.items() if k != "children"}
        if not kids:
            return pad + one(own)
        head = one(own)[:-1] + ',"children":[\n'
        body = ",\n".join(obj_text(c, pad + " ") for c in kids)
        return pad + head + body + "\n" + pad + "]}"

    top = {k: v for k, v in doc.items() if k != "objects"}
    head = one(top)[:-1] + ',"objects":[\n' if top else '{"objects":[\n'
    objects = doc.get("objects")
    if objects is None:
        return obj_text(doc, "") + "\n"
    return head + ",\n".join(obj_text(o, " ") for o in objects) + "\n]}\n"


def write_text(path, text, check, stale):
    """Writes a generated file, or with `check` only notes in `stale` that it differs on disk."""
    if check:
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() != text:
                    stale.append(path)
        except OSError:
            stale.append(path)
        return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
