"""What an art module hands to build_art.py: atlases made of frames drawn by SVG documents."""


class Frame:
    """One atlas frame drawn by an SVG document.

    trim: crop the frame to its painted pixels; the crop's top-left in the document's
    coordinates is kept (Result.origin) so model parts can be placed relative to each other.
    border: 9-slice insets in pixels (left, bottom, right, top).
    """

    def __init__(self, name, doc, pivot=(0.5, 0.5), border=(0, 0, 0, 0), trim=False):
        self.name, self.doc, self.pivot, self.border, self.trim = name, doc, pivot, border, trim


class Atlas:
    """repeat: one power-of-two frame that wraps horizontally (scrolling layers).
    whole: one power-of-two frame that is the whole image and is never packed with others.
    after(results, builder) runs once the atlas is built (layout files, previews)."""

    def __init__(self, name, frames, ppu=160, repeat=False, whole=False, after=None):
        self.name, self.frames, self.ppu, self.repeat, self.after = name, frames, ppu, repeat, after
        self.whole = whole or repeat
