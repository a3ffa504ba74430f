"""The three sprite fonts: one frame per character code from `first`, white glyphs with a dark
outline, left-aligned in equal cells and sharing one baseline, so the runtime can measure each
glyph's width from its opaque columns."""

from PIL import Image, ImageDraw

from .pixel import OUTLINE, WHITE, new, outline, ttf

# Face, pixel size and drop shadow per style: capitals 7 pixels tall (9 with the outline) on a
# 12-pixel cell, which matches the 11-12 font-pixel line pitches the texts are laid out with.
STYLES = {
    "main": {"file": "DejaVuSans-Bold.ttf", "size": 9, "shadow": False},
    "accents": {"file": "DejaVuSans-Bold.ttf", "size": 9, "shadow": False},
    "v2": {"file": "DejaVuSans-Bold.ttf", "size": 11, "shadow": True},
}
# The accent font draws these codes as accented letters (texts store them that way).
ACCENTS = {'"': "á", "#": "é", "$": "í", "%": "ó", "&": "ú", "<": "ñ"}


def characters(style, first, count):
    chars = [chr(first + i) for i in range(count)]
    if style == "accents":
        chars = [ACCENTS.get(c, c) for c in chars]
    return chars


def glyph_masks(chars, file, size):
    font = ttf(file, size)
    ascent, descent = font.getmetrics()
    masks = []
    for c in chars:
        img = Image.new("L", (size * 2 + 4, ascent + descent + 4), 0)
        d = ImageDraw.Draw(img)
        d.fontmode = "1"  # no smoothing: hard pixels
        d.text((2, 2), c, font=font, fill=255)
        masks.append(img)
    return masks


def build(e):
    style = e.get("style", "main")
    if style not in STYLES:
        raise ValueError(f"unknown font style {style!r}")
    first = int(e.get("first", "33"))
    chars = characters(style, first, e.frames)
    masks = glyph_masks(chars, STYLES[style]["file"], STYLES[style]["size"])
    shadow = STYLES[style]["shadow"]
    # One vertical window for every glyph keeps the baseline shared.
    tops, bottoms = [], []
    for m in masks:
        box = m.getbbox()
        if box:
            tops.append(box[1])
            bottoms.append(box[3])
    top, bottom = min(tops), max(bottoms)
    need_h = bottom - top + 2 + (1 if shadow else 0)
    if need_h > e.h:
        raise ValueError(f"glyphs need {need_h} px of height, the manifest gives {e.h}")
    frames = []
    for c, m in zip(chars, masks):
        cell = new(e.w, e.h)
        box = m.getbbox()
        if box:
            glyph = m.crop((box[0], top, box[2], bottom))
            need_w = glyph.width + 2 + (1 if shadow else 0)
            if need_w > e.w:
                raise ValueError(f"glyph {c!r} needs {need_w} px of width, the manifest gives {e.w}")
            white = Image.new("RGBA", glyph.size, WHITE)
            white.putalpha(glyph)
            cell.alpha_composite(white, (1, 1))
            if shadow:
                dark = Image.new("RGBA", glyph.size, OUTLINE)
                dark.putalpha(glyph)
                base = new(e.w, e.h)
                base.alpha_composite(dark, (2, 2))
                base.alpha_composite(cell)
                cell = base
            cell = outline(cell, diagonal=True)
        frames.append(cell)
    return frames
