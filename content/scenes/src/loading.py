"""The loading overlay's objects, laid over the whole screen as children of the camera, and
the controller fields that point at them. Scenes 1, 4 and 7 open behind it; its cover takes
every tap while it shows, so nothing under it reacts."""
from common import r

BAR_LEFT = -0.9        # the bar grows to the right from here, to 1.8 units and a frame more
BAR_Y = -0.78


def loading_overlay(parent="Main Camera", root="loading_overlay"):
    return [
        {"name": root, "parent": parent, "position": [0, 0, 10]},
        {"name": "loading_cover", "parent": root,
         "sprite": {"atlas": "common", "frame": "white", "size": [17, 7.2], "tint": [0.84, 0.94, 1.0, 1], "order": 100},
         "collider": {"size": [17, 7.2]},
         "behaviours": [{"type": "CoverView"}]},
        {"name": "loading_panel", "parent": root, "position": [0, 0.05],
         "sprite": {"atlas": "common", "frame": "panel", "size": [3.6, 2.9], "order": 101}},
        {"name": "loading", "parent": root, "position": [0, 0.45],
         "sprite": {"atlas": "common", "frame": "online", "order": 102}},
        {"name": "loading_track", "parent": root, "position": [0, BAR_Y],
         "sprite": {"atlas": "common", "frame": "bar_bg", "size": [2.2, 0.5], "order": 102}},
        {"name": "bar", "parent": root, "position": [r(BAR_LEFT), BAR_Y],
         "sprite": {"atlas": "delivery", "frame": "loading_bar", "size": [0, 0.28], "order": 103}},
    ]


def overlay_fields(root="loading_overlay"):
    return {"Obj": root, "bar": "bar", "loading": "loading",
            "loadingSprite": "common/offline", "loadingAdSprite": "common/online"}
