"""Scene 5, the parts level: a toy cabinet full of wagon parts in the four colours above the
conveyor. The camera sweeps right and back; the child drags the parts of the wagon's colour
and the two common ones onto the conveyor, which carries them off; after eight the camera
moves on to the right.

The cabinet stands where both camera places see it whole on every screen shape: the view is
at least the 16:9 design area (x +-5.69 around the camera, y +-3.2), and the camera plays at
x 4.29 and, after the pan, x 9.6, so every part lies inside x 3.91 .. 9.98."""
from common import *
from conveyor import DELIVERY, conveyor, on_camera

CAMERA_START_X = 0.0
COLUMNS, ROWS = 7, 6
CABINET = (3.95, 9.93)             # inner edges of its end posts: inside both views
CELL_W, CELL_H = (CABINET[1] - CABINET[0] - 2 * 0.225) / 7, 0.73
CABINET_X0, ROW0_Y = CABINET[0] + 0.225 + CELL_W / 2, -1.05    # centre of the bottom-left cell
COMMON_CELLS = [(2, 3), (3, 3)]      # (row, column) of the nut and the bolt, in the middle
COLOURS = ["red", "green", "yellow", "black"]
TAG = {"red": "reds", "green": "greens", "yellow": "yellows", "black": "blacks"}
KINDS = ["wheel", "door", "roof", "window", "buffer", "lamp", "ladder", "wheelset", "pennant", "bench"]
COMMONS = ["nut", "bolt"]
START_SCALE = 0.05                   # the intro pops them in to 1
SHELF_H = 38 / 160
POST_W = 0.225


def cell(row, col):
    return CABINET_X0 + col * CELL_W, ROW0_Y + row * CELL_H


def item(name, frame, at, tag=None):
    obj = {"name": name, "position": [r(at[0]), r(at[1])], "scale": START_SCALE,
           "sprite": {"atlas": "parts", "frame": frame, "order": 45},
           # No wider than a cell, so no part's box lies over its neighbour's.
           "collider": {"size": [r(CELL_W - 0.02), r(CELL_H - 0.03)]},
           "behaviours": [{"type": "s2_collision"}]}
    if tag:
        obj["tag"] = tag
    return obj


def items():
    """Colours dealt in turn along the rows, so each colour lies spread across the cabinet."""
    objs, dealt = [], {c: 0 for c in COLOURS}
    k = 0
    for row in range(ROWS):
        for col in range(COLUMNS):
            if (row, col) in COMMON_CELLS:
                n = COMMON_CELLS.index((row, col)) + 1
                objs.append(item("common_item%d" % n, COMMONS[n - 1], cell(row, col)))
                continue
            colour = COLOURS[k % 4]
            k += 1
            dealt[colour] += 1
            n = dealt[colour]
            objs.append(item("%s_item%d" % (colour, n), "%s_%s" % (KINDS[n - 1], colour), cell(row, col), TAG[colour]))
    assert all(v == 10 for v in dealt.values())
    return objs


def cabinet():
    """Wooden posts at both ends and a shelf under each row."""
    x0, x1 = CABINET
    bottom = -2.35
    top = ROW0_Y + (ROWS - 1) * CELL_H + CELL_H / 2 + 0.05
    objs = [{"name": "cabinet_back", "position": [r((x0 + x1) / 2), r((top + bottom) / 2)],
             "sprite": {"atlas": "common", "frame": "panel", "size": [r(x1 - x0), r(top - bottom)],
                        "tint": [0.98, 0.9, 0.78, 0.55], "order": 10}}]
    for n, x in enumerate((x0 + POST_W / 2, x1 - POST_W / 2), start=1):
        objs.append({"name": "cabinet_post%d" % n, "position": [r(x), r((top + bottom) / 2)],
                     "sprite": {"atlas": "delivery", "frame": "post", "size": [POST_W, r(top - bottom + 0.1)],
                                "order": 12}})
    for row in range(ROWS):
        y = ROW0_Y + row * CELL_H - CELL_H / 2 + 0.02
        objs.append({"name": "cabinet_shelf%d" % (row + 1), "position": [r((x0 + x1) / 2), r(y)],
                     "sprite": {"atlas": "delivery", "frame": "shelf", "size": [r(x1 - x0 - 0.1), r(SHELF_H)],
                                "order": 11}})
    return objs


def landscape():
    return [
        {"name": "background2", "position": [16, 0, 5], "scale": [-1, 1],
         "sprite": {"atlas": "bg", "frame": "bg", "order": 0}},
        {"name": "workshop", "position": [-3.6, -0.98], "sprite": {"atlas": "delivery", "frame": "house", "order": 6}},
        {"name": "windmill", "position": [1.2, 1.0], "scale": 0.85,
         "sprite": {"atlas": "delivery", "frame": "windmill", "order": 4}},
        {"name": "sails", "position": [1.2, 1.62], "scale": 0.85,
         "sprite": {"atlas": "delivery", "frame": "sails", "order": 5}, "behaviours": [{"type": "LoopRotate"}]},
        {"name": "signal", "position": [12.6, -1.25], "sprite": {"atlas": "delivery", "frame": "signal", "order": 9}},
        {"name": "shed", "position": [15.6, -0.98], "scale": [-0.9, 0.9],
         "sprite": {"atlas": "delivery", "frame": "house", "order": 6}},
    ]


objects = camera_and_background()
objects[0]["position"] = [CAMERA_START_X, 0, -10]
objects.append({"name": "scene2_parts", "behaviours": [{"type": "scene2_parts"}]})
objects += landscape()
objects += cabinet()
objects += conveyor()
objects += items()
objects.append({"name": "delivered", "position": [DELIVERY[0], DELIVERY[1]]})
# The hint arrow points from the held part down at the conveyor, in the middle of the view; it
# bobs away from its spot, so the level brings it back to "arrow_spot" each time a part is held.
ARROW_SPOT = [0.09, -1.65]
objects.append(on_camera({"name": "arrow_spot", "position": ARROW_SPOT}))
objects.append(on_camera({"name": "Arrow", "position": ARROW_SPOT, "scale": 0.6,
                          "sprite": {"atlas": "common", "frame": "arrow_down", "order": 78, "tint": [1, 1, 1, 0]}}))
objects += [on_camera(o) if "particles" in o else o for o in celebration(stars_at=(0, -1.0), end_stars_at=(0, 0.4))]
objects.append(on_camera(next_button((3.63, NEXT_WAITING_Y), "scene2_parts")))
write(5, objects)
