"""Scenes 2 and 3: the train's and the wagon's colour. Four bright cards, each showing the
model in one colour (1 yellow, 2 green, 3 black, 4 red), under the palette that drops in as
the title."""
from common import COLOURS, camera_and_background, clicks, write

PICKERS = [(2, "seltraincolor", "train"), (3, "selbogiecolor", "wagon")]
CARD_X = [-3.75, -1.25, 1.25, 3.75]
CARD_Y = -0.55
TITLE_AWAY = 5.4  # above a 5:4 screen's view


def objects(controller, model):
    objs = camera_and_background()
    objs.append({"name": controller, "behaviours": [{"type": controller}]})
    objs.append({"name": "title", "position": [0, TITLE_AWAY],
                 "sprite": {"atlas": "choose", "frame": "palette", "order": 30}})
    for n, (colour, x) in enumerate(zip(COLOURS, CARD_X), start=1):
        objs.append({"name": "color%d" % n, "position": [x, CARD_Y],
                     "sprite": {"atlas": "choose", "frame": "tile_%s_%s" % (model, colour), "order": 40},
                     "collider": "sprite",
                     "button": {"target": controller, "method": "tap_colr%d" % n, "enabled": False}})
    objs += clicks()
    return objs


if __name__ == "__main__":
    for index, controller, model in PICKERS:
        write(index, objects(controller, model))
