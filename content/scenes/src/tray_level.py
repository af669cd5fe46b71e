"""What the two build levels on the tray cycle share (scene 6, the wagon; scene 7, the
train): a track under the model, the model's slots, the tray "pick" outside the view and the
parts waiting far off for their turn on it."""
from common import *

# The level reads the tray's waiting place from "pick" and a part's place on it from the card.
TRAY_OUT = (8.26, -1.02)     # where "pick" waits off screen; it slides in to x 0
ON_TRAY = (8.26, 1.05)       # where the card lies, and a part on it: 2.07 above the tray
WAITING_X = 20.0             # parts not yet brought in wait far off screen
TRACK_RAIL = 0.1937          # rail top above the centre of an enginefix track frame
TRACK_STEP = 6.0             # a length of rail is 6 wide: end to end, without a seam


def model_on_track(model, at, atlas, layout, parts):
    """A toy track laid from three pieces (it runs off both sides at 21:9), the model's empty
    root, and one invisible slot per part at its place on the model."""
    objs = []
    track_y = at[1] + layout["rail_top"] - TRACK_RAIL
    # Lengths of rail laid end to end, so the rails run on unbroken under the model.
    for n, x in enumerate((-TRACK_STEP, 0, TRACK_STEP), start=1):
        objs.append({"name": "rail%d" % n, "position": [x, r(track_y)],
                     "sprite": {"atlas": "enginefix", "frame": "track_tile", "order": 18}})
    objs.append({"name": model, "position": [at[0], at[1]]})
    w, h = layout["size"]
    objs.append(backdrop_board(model + "_board", (at[0] - w / 2, at[1] - h / 2), (at[0] + w / 2, at[1] + h / 2), 10))
    for name in parts:
        slot = layout["slots"][name]
        objs.append({"name": name + "a", "parent": model, "position": slot["offset"],
                     "sprite": {"atlas": atlas, "frame": slot["frame"], "order": 20 + slot["order"],
                                "tint": [1, 1, 1, 0]}})
    return objs


def tray_and_parts(backdrop, atlas, layout, parts, tag):
    """The tray with what it shows behind the part on offer, and the parts waiting off screen."""
    backdrop = {"name": backdrop["name"], "parent": "pick", "position": [0, r(ON_TRAY[1] - TRAY_OUT[1])],
                "sprite": backdrop["sprite"]}
    objs = [{"name": "pick", "position": [TRAY_OUT[0], TRAY_OUT[1]]}, backdrop]
    for name in parts:
        frame = layout["slots"][name]["frame"]
        w, h = frame_size(atlas, frame)
        objs.append({"name": name, "tag": tag, "position": [WAITING_X, ON_TRAY[1]],
                     "sprite": {"atlas": atlas, "frame": frame, "order": 45},
                     "collider": {"size": [r(max(w, FINGER)), r(max(h, FINGER))]}})
    return objs
