"""Scene 1: the train or the wagon, each on its rails under a grey shade with a padlock
hanging in front of it, and the workshop's ribbon as the heading. Opens behind the loading
overlay.

The padlocks hang from a hook above their picture (the frame's pivot), so the wobble swings
them and the fall to (0, -4) takes them wholly below even a 5:4 screen's view.
"""
from common import camera_and_background, clicks, r, write
from loading import loading_overlay, overlay_fields

MODELS = [  # number, picture, x, picture y, shade size
    (1, "train_pic", -2.8, -0.52, [4.3, 2.9]),  # the engine's picture has room below its wheels
    (2, "wagon_pic", 2.8, -0.42, [4.1, 2.7]),
]
RAILS_Y = -1.58
LOCK_HOOK_ABOVE = 1.62  # the padlock's body then sits on the model's middle
HEADING_AWAY = 5.4   # above a 5:4 screen's view


def objects():
    objs = camera_and_background()
    fields = overlay_fields()
    objs.append({"name": "selection", "behaviours": [dict(type="selection", **fields)]})
    for n, picture, x, y, shade in MODELS:
        objs += [
            {"name": "rails%d" % n, "position": [x, RAILS_Y], "sprite": {"atlas": "choose", "frame": "rails", "order": 18}},
            {"name": "train%d" % n, "position": [x, y], "sprite": {"atlas": "choose", "frame": picture, "order": 22},
             "collider": "sprite", "button": {"target": "selection", "method": "tap_train" if n == 1 else "tap_bogie",
                                              "enabled": False}},
            {"name": "shadow%d" % n, "position": [x, y + 0.05],
             "sprite": {"atlas": "choose", "frame": "shade", "size": shade, "order": 24}},
            {"name": "lock%d" % n, "position": [x, r(y + LOCK_HOOK_ABOVE)],
             "sprite": {"atlas": "choose", "frame": "lock", "order": 26},
             "collider": {"size": [1.3, 1.75], "offset": [0, -1.33]},
             "button": {"target": "selection", "method": "tap_lock%d" % n, "enabled": False}},
        ]
    objs.append({"name": "select", "position": [0, HEADING_AWAY], "sprite": {"atlas": "choose", "frame": "select", "order": 30}})
    objs.append({"name": "letsplay", "audio": {"clip": "letsplay"}})
    objs += clicks()
    objs += loading_overlay()
    return objs


if __name__ == "__main__":
    write(1, objects())
