"""Scene 4, the train delivery level: a long line of cargo racks, one per colour, above a
conveyor that runs the whole width of the landscape. The camera pans over it; the child drags
the pieces of the train's colour onto the conveyor, which carries them away to the right."""
import json
import os

from common import *
from conveyor import BELT_TOP, DELIVERY, conveyor, on_camera
from loading import loading_overlay, overlay_fields

CAMERA_X = 0.48
KIND = {1: "crate", 2: "barrel", 3: "parcel"}
TAG = {"green": "greens", "yellow": "yellows", "red": "reds", "black": "blacks"}

# Where each piece rests on its rack, and so where the scene places it: the controller lifts the
# pieces out of sight at the load and drops them back here (the racks are built to fit).
REST = {
    "green": [(-1.9, 1.46), (-1.9, 0.18), (-0.7, -0.78)],
    "yellow": [(2.88, 1.46), (2.88, 0.18), (2.8, -1.3)],
    "red": [(7.28, 1.46), (7.4, 0.18), (7.0, -0.76)],
    "black": [(11.93, 1.46), (11.89, 0.18), (10.5, -1.27)],
}

POST_W = 0.225
SHELF_H = 0.16              # thin, so a shelf fits between the red barrel and the red gift
POST_FOOT = BELT_TOP - 0.15   # hidden behind the conveyor


def piece_frame(colour, i):
    return "%s_%s" % (KIND[i], colour)


def shelf_top(colour, i):
    """The shelf a piece stands on: just under its frame's painted bottom."""
    _, h = frame_size("delivery", piece_frame(colour, i))
    return REST[colour][i - 1][1] - h / 2 + 0.03


def piece_span(colour, i):
    w, _ = frame_size("delivery", piece_frame(colour, i))
    x = REST[colour][i - 1][0]
    return x - w / 2, x + w / 2


def rack(colour):
    """Posts and shelves under the group's three pieces. Pieces that stand one above another
    share a column; a piece off to the side gets a column of its own, sharing the post
    between them. The group's pennant flies from its tallest post."""
    columns = []  # [x0, x1, piece indices]
    for i in (1, 2, 3):
        x0, x1 = piece_span(colour, i)
        for col in columns:
            if x0 < col[1] - 0.3 and x1 > col[0] + 0.3:
                col[0], col[1] = min(col[0], x0), max(col[1], x1)
                col[2].append(i)
                break
        else:
            columns.append([x0, x1, [i]])
    columns.sort()
    posts = {}  # x -> top
    ends = []
    for x0, x1, pieces in columns:
        top = max(shelf_top(colour, i) for i in pieces) + 0.3
        pair = []
        for px in (x0 - 0.14, x1 + 0.14):
            near = next((q for q in posts if abs(q - px) < 0.35), px)
            posts[near] = max(posts.get(near, top), top)
            pair.append(near)
        ends.append(pair)
    objs = []
    for n, (px, top) in enumerate(sorted(posts.items()), start=1):
        h = top - POST_FOOT
        objs.append({"name": "%s_post%d" % (colour, n), "position": [r(px), r(POST_FOOT + h / 2)],
                     "sprite": {"atlas": "delivery", "frame": "post", "size": [POST_W, r(h)], "order": 11}})
    for (left, right), (_, _, pieces) in zip(ends, columns):
        for i in pieces:
            objs.append({"name": "%s_shelf%d" % (colour, i),
                         "position": [r((left + right) / 2), r(shelf_top(colour, i) + 0.02 - SHELF_H / 2)],
                         "sprite": {"atlas": "delivery", "frame": "shelf", "size": [r(right - left + 0.3), r(SHELF_H)],
                                    "order": 12}})
    # The board behind the rack: what a dimmed piece shows through.
    top = max(REST[colour][i - 1][1] + frame_size("delivery", piece_frame(colour, i))[1] / 2 for i in (1, 2, 3))
    left, right = min(posts) - POST_W / 2, max(posts) + POST_W / 2
    objs.append(backdrop_board("%s_board" % colour, (left, POST_FOOT), (right, top), 9))
    tallest = max(posts.values())
    px = max(q for q, top in posts.items() if top == tallest)
    objs.append({"name": "%s_flag" % colour, "position": [r(px), r(tallest - 0.05)],
                 "sprite": {"atlas": "delivery", "frame": "flag_%s" % colour, "order": 10}})
    return objs


def finger_box(colour, i):
    """At least a finger's size, but never past half way to a neighbour's picture."""
    x, y = REST[colour][i - 1]
    w, h = frame_size("delivery", piece_frame(colour, i))
    half = [max(w / 2 - 0.04, FINGER / 2), max(h / 2 - 0.04, FINGER / 2)]
    for j in (1, 2, 3):
        if j == i:
            continue
        qx, qy = REST[colour][j - 1]
        qw, qh = frame_size("delivery", piece_frame(colour, j))
        d = (abs(qx - x), abs(qy - y))
        # Only the axis on which they stand apart is narrowed (side by side: x; stacked: y).
        axis = 0 if d[0] - (w + qw) / 2 > d[1] - (h + qh) / 2 else 1
        if d[1 - axis] < [w + qw, h + qh][1 - axis] / 2 + FINGER / 2:
            half[axis] = min(half[axis], max([w, h][axis] / 2 - 0.04, d[axis] / 2))
    return [r(2 * half[0]), r(2 * half[1])]


def cargo():
    objs = []
    for colour, places in REST.items():
        for i, (x, y) in enumerate(places, start=1):
            frame = piece_frame(colour, i)
            w, h = frame_size("delivery", frame)
            objs.append({"name": "%s%d" % (colour, i), "tag": TAG[colour], "position": [x, y],
                         "sprite": {"atlas": "delivery", "frame": frame, "order": 45},
                         "collider": {"size": finger_box(colour, i)},
                         "behaviours": [{"type": "CollisionScript", "Yes": False}]})
    return objs


def landscape():
    return [
        # The hills twice, the second mirrored so they join without a seam.
        {"name": "background2", "position": [16, 0, 5], "scale": [-1, 1],
         "sprite": {"atlas": "bg", "frame": "bg", "order": 0}},
        {"name": "workshop", "position": [-4.35, -0.98], "sprite": {"atlas": "delivery", "frame": "house", "order": 6}},
        # Between the yellow and the red racks, its turning sails clear of the yellow pennant
        # and of the red rack's board.
        {"name": "windmill", "position": [5.2, 0.87], "scale": 0.72,
         "sprite": {"atlas": "delivery", "frame": "windmill", "order": 4}},
        {"name": "sails", "position": [5.2, 1.39], "scale": 0.72,
         "sprite": {"atlas": "delivery", "frame": "sails", "order": 5}, "behaviours": [{"type": "LoopRotate"}]},
        {"name": "signal", "position": [14.1, -1.25], "sprite": {"atlas": "delivery", "frame": "signal", "order": 9}},
    ]


objects = camera_and_background()
objects[0]["position"] = [CAMERA_X, 0, -10]
fields = {"type": "scene1_train"}
fields.update(overlay_fields())
objects.append({"name": "scene1_train", "behaviours": [fields]})
objects += landscape()
for colour in REST:
    objects += rack(colour)
objects += conveyor()
objects += cargo()
objects.append({"name": "delivered", "position": [DELIVERY[0], DELIVERY[1]]})

# What must stay on screen wherever the camera is rides on the camera.
objects += [on_camera(o) if "particles" in o else o for o in celebration(stars_at=(0, -1.0), end_stars_at=(0, 0.4))]
objects.append(on_camera(next_button((3.39, NEXT_WAITING_Y), "scene1_train")))
objects += loading_overlay()
write(4, objects)
