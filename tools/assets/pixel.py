"""Palette and small drawing helpers shared by every placeholder recipe: flat colours, a dark
1-pixel outline and no anti-aliasing, so all generated art reads as one pixel-art set."""

import colorsys
import zlib
import random

from PIL import Image, ImageChops, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
OUTLINE = (26, 28, 44, 255)
WHITE = (244, 244, 244, 255)
BLACK = (12, 12, 20, 255)
SHADOW = (0, 0, 0, 90)

# light, base, dark for each named colour family.
FAMILIES = {
    "green": ((146, 220, 96), (56, 183, 100), (37, 113, 81)),
    "blue": ((115, 190, 255), (59, 93, 201), (41, 54, 111)),
    "red": ((255, 140, 120), (214, 58, 58), (130, 30, 40)),
    "yellow": ((255, 232, 120), (247, 182, 38), (176, 106, 20)),
    "orange": ((255, 190, 120), (239, 125, 47), (160, 70, 30)),
    "purple": ((204, 156, 255), (133, 76, 200), (78, 40, 120)),
    "grey": ((206, 210, 222), (134, 140, 158), (78, 82, 100)),
    "cream": ((255, 248, 226), (240, 222, 184), (170, 140, 104)),
    "brown": ((200, 140, 90), (140, 88, 52), (86, 52, 30)),
    "white": ((255, 255, 255), (244, 244, 244), (190, 190, 200)),
}


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def family(name):
    if name not in FAMILIES:
        raise ValueError(f"unknown colour {name!r} (known: {', '.join(sorted(FAMILIES))})")
    light, base, dark = FAMILIES[name]
    return rgba(light), rgba(base), rgba(dark)


def shade(c, k):
    """k > 1 lightens towards white, k < 1 darkens."""
    if k >= 1:
        t = k - 1
        return tuple(int(v + (255 - v) * t) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)
    return tuple(int(v * k) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)


def hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def rng(name):
    """A generator seeded from the asset's name, so every build draws the same pixels."""
    return random.Random(zlib.crc32(name.encode()))


def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def draw(img):
    return ImageDraw.Draw(img)


def outline(img, color=OUTLINE, diagonal=False):
    """Puts a 1-pixel ring of `color` around every opaque pixel, under the art."""
    offsets = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        offsets += [(1, 1), (-1, -1), (1, -1), (-1, 1)]
    w, h = img.size
    alpha = img.getchannel("A").point(lambda a: 255 if a > 0 else 0)
    # Padding first: ImageChops.offset wraps around the edges.
    padded = Image.new("L", (w + 2, h + 2), 0)
    padded.paste(alpha, (1, 1))
    grown = padded.copy()
    for dx, dy in offsets:
        grown = ImageChops.lighter(grown, ImageChops.offset(padded, dx, dy))
    ring = ImageChops.subtract(grown.crop((1, 1, w + 1, h + 1)), alpha)
    base = Image.new("RGBA", img.size, color)
    base.putalpha(ring)
    return Image.alpha_composite(base, img)


def nearest_scale(img, k):
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


_font_cache = {}


def ttf(file, size):
    key = (file, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(f"{FONT_DIR}/{file}", size)
    return _font_cache[key]


def text_image(text, size=7, color=WHITE, bold=True, with_outline=True):
    """Crisp (un-smoothed) text on its own transparent image, trimmed to its pixels."""
    font = ttf("DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf", size)
    left, top, right, bottom = font.getbbox(text)
    img = new(right - left + 4, bottom - top + 4)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text((2 - left, 2 - top), text, font=font, fill=color)
    if with_outline:
        img = outline(img, diagonal=True)
    box = img.getbbox()
    return img.crop(box) if box else img


def paste_center(dst, src, cx, cy):
    dst.alpha_composite(src, (int(round(cx - src.width / 2)), int(round(cy - src.height / 2))))


def strip(frames):
    w, h = frames[0].size
    out = new(w * len(frames), h)
    for i, f in enumerate(frames):
        out.paste(f, (i * w, 0))
    return out
