"""Building blocks of the generated scene files: objects, meshes and box colliders as the
scene loader reads them, with coordinates rounded so that the output is stable."""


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
