"""Placeholder sprite recipes. Each recipe takes a manifest sprite entry and returns its frames
(PIL RGBA images of the entry's size); the manifest's art= key picks the recipe."""

import math

from PIL import Image

from . import figures
from .pixel import (BLACK, OUTLINE, WHITE, draw, family, hsv, new, outline,
                    paste_center, rgba, rng, shade, text_image)

RECIPES = {}


def recipe(name):
    def register(fn):
        RECIPES[name] = fn
        return fn
    return register


def same_frames(e, fn):
    return [fn(i) for i in range(e.frames)]


# ---------------------------------------------------------------- plain shapes

@recipe("solid")
def solid(e):
    light, base, dark = family(e.get("color", "white"))
    return same_frames(e, lambda i: Image.new("RGBA", (e.w, e.h), base))


@recipe("touch_box")
def touch_box(e):
    # Never drawn by the game; a faint frame keeps it visible in debug views.
    def frame(i):
        img = new(e.w, e.h)
        draw(img).rectangle((0, 0, e.w - 1, e.h - 1), outline=(255, 255, 255, 70))
        return img
    return same_frames(e, frame)


@recipe("particle")
def particle(e):
    colours = [(255, 90, 90), (255, 214, 70), (90, 200, 255), (140, 230, 110), (230, 120, 255)]
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        c = rgba(colours[i % len(colours)])
        # A tumbling paper square: full, half-turned, edge-on, half-turned.
        phase = i % 4
        if phase == 0:
            d.rectangle((0, 0, e.w - 1, e.h - 1), fill=c)
        elif phase in (1, 3):
            d.rectangle((0, 1, e.w - 1, e.h - 2), fill=shade(c, 0.8))
        else:
            d.rectangle((0, e.h // 2 - 1, e.w - 1, e.h // 2), fill=shade(c, 0.6))
        frames.append(img)
    return frames


@recipe("noise")
def noise(e):
    # Smooth value noise in red and green, wrapping at the edges, used as a displacement map.
    r = rng(e.name)
    cells = 8
    grid_r = [[r.random() for _ in range(cells)] for _ in range(cells)]
    grid_g = [[r.random() for _ in range(cells)] for _ in range(cells)]

    def sample(grid, x, y):
        gx, gy = x * cells / e.w, y * cells / e.h
        x0, y0 = int(gx), int(gy)
        fx, fy = gx - x0, gy - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[y0 % cells][x0 % cells]
        b = grid[y0 % cells][(x0 + 1) % cells]
        c = grid[(y0 + 1) % cells][x0 % cells]
        d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy

    img = Image.new("RGBA", (e.w, e.h))
    px = img.load()
    for y in range(e.h):
        for x in range(e.w):
            px[x, y] = (int(sample(grid_r, x, y) * 255), int(sample(grid_g, x, y) * 255), 128, 255)
    return [img] * e.frames


# ---------------------------------------------------------------- icons

def icon_image(kind, size):
    """A small icon drawn inside size x size, outlined."""
    s = size
    img = new(s, s)
    d = draw(img)
    m = s // 2
    if kind == "heart":
        r = max(2, s // 4)
        d.ellipse((1, 2, 1 + 2 * r, 2 + 2 * r), fill=rgba((230, 60, 80)))
        d.ellipse((s - 2 - 2 * r, 2, s - 2, 2 + 2 * r), fill=rgba((230, 60, 80)))
        d.polygon([(1, 2 + r + 1), (s - 2, 2 + r + 1), (m - 0.5, s - 2)], fill=rgba((230, 60, 80)))
        d.point((1 + r - 1, 3), fill=rgba((255, 170, 180)))
    elif kind == "ammo":
        # Two cartridges: brass cases with grey tips.
        for x0 in (m - 4, m + 1):
            d.rectangle((x0, 5, x0 + 2, s - 2), fill=rgba((214, 170, 60)))
            d.polygon([(x0, 5), (x0 + 2, 5), (x0 + 1, 1)], fill=rgba((200, 200, 210)))
            d.line((x0, 6, x0, s - 3), fill=rgba((255, 226, 130)))
            d.line((x0, s - 3, x0 + 2, s - 3), fill=rgba((150, 110, 30)))
    elif kind == "coin":
        d.ellipse((1, 1, s - 2, s - 2), fill=rgba((247, 190, 40)))
        d.ellipse((3, 3, s - 4, s - 4), outline=rgba((255, 226, 110)))
        d.line((m - 1, 4, m - 1, s - 5), fill=rgba((190, 120, 20)))
    elif kind == "play":
        d.polygon([(3, 2), (3, s - 3), (s - 3, m)], fill=WHITE)
    elif kind == "video":
        d.rounded_rectangle((1, 2, s - 2, s - 3), radius=2, fill=rgba((230, 60, 60)))
        d.polygon([(m - 2, 4), (m - 2, s - 5), (m + 2, m)], fill=WHITE)
    elif kind == "shop":
        d.rectangle((2, 6, s - 3, s - 2), fill=rgba((240, 222, 184)))
        for i in range(2, s - 2, 3):
            d.rectangle((i, 3, i + 1, 6), fill=rgba((214, 58, 58)))
            d.rectangle((i + 2 if i + 2 < s - 2 else i, 3, i + 2 if i + 2 < s - 2 else i, 6), fill=WHITE)
        d.rectangle((m - 2, 9, m + 1, s - 2), fill=rgba((140, 88, 52)))
    elif kind == "gift":
        d.rectangle((2, 6, s - 3, s - 2), fill=rgba((214, 58, 58)))
        d.rectangle((1, 4, s - 2, 6), fill=rgba((240, 80, 80)))
        d.rectangle((m - 1, 4, m, s - 2), fill=rgba((255, 214, 70)))
        d.ellipse((m - 5, 1, m - 1, 4), outline=rgba((255, 214, 70)))
        d.ellipse((m, 1, m + 4, 4), outline=rgba((255, 214, 70)))
    elif kind == "notification":
        d.ellipse((1, 1, s - 2, s - 2), fill=rgba((230, 50, 50)))
        d.point((3, 3), fill=rgba((255, 160, 160)))
    elif kind == "check":
        w = max(1, s // 8)
        d.line((2, m, m - 1, s - 3), fill=WHITE, width=w + 1)
        d.line((m - 1, s - 3, s - 2, 2), fill=WHITE, width=w + 1)
    elif kind == "cross":
        w = max(2, s // 6)
        d.line((2, 2, s - 3, s - 3), fill=WHITE, width=w)
        d.line((2, s - 3, s - 3, 2), fill=WHITE, width=w)
    elif kind == "pause":
        d.rectangle((3, 2, m - 2, s - 3), fill=WHITE)
        d.rectangle((m + 1, 2, s - 4, s - 3), fill=WHITE)
    elif kind == "gear":
        for k in range(8):
            a = k * math.pi / 4
            x, y = m - 0.5 + math.cos(a) * (s / 2 - 2), m - 0.5 + math.sin(a) * (s / 2 - 2)
            d.rectangle((x - 1, y - 1, x + 1, y + 1), fill=WHITE)
        d.ellipse((3, 3, s - 4, s - 4), fill=WHITE)
        d.ellipse((m - 2, m - 2, m + 1, m + 1), fill=(0, 0, 0, 0))
    elif kind == "info":
        d.rectangle((m - 1, 2, m, 3), fill=WHITE)
        d.rectangle((m - 1, 5, m, s - 3), fill=WHITE)
        d.line((m - 2, 5, m - 1, 5), fill=WHITE)
        d.line((m - 2, s - 3, m + 1, s - 3), fill=WHITE)
    elif kind == "pencil":
        d.line((3, s - 4, s - 4, 3), fill=rgba((255, 214, 70)), width=3)
        d.line((s - 5, 2, s - 3, 4), fill=rgba((230, 120, 140)), width=2)
        d.point((2, s - 3), fill=BLACK)
    elif kind == "back":
        d.polygon([(2, m), (m, 2), (m, s - 3)], fill=WHITE)
        d.rectangle((m, m - 2, s - 3, m + 1), fill=WHITE)
    elif kind == "sound":
        d.rectangle((2, m - 2, 4, m + 1), fill=WHITE)
        d.polygon([(4, m - 2), (m, 2), (m, s - 3), (4, m + 1)], fill=WHITE)
        d.arc((m - 3, m - 4, m + 3, m + 3), -60, 60, fill=WHITE)
        d.arc((m - 5, m - 7, m + 6, m + 6), -60, 60, fill=WHITE)
    elif kind == "music":
        d.ellipse((1, s - 6, 5, s - 2), fill=WHITE)
        d.ellipse((s - 7, s - 8, s - 3, s - 4), fill=WHITE)
        d.rectangle((4, 3, 5, s - 4), fill=WHITE)
        d.rectangle((s - 4, 1, s - 3, s - 6), fill=WHITE)
        d.polygon([(4, 3), (s - 3, 1), (s - 3, 4), (4, 6)], fill=WHITE)
    elif kind == "vibration":
        d.rounded_rectangle((m - 3, 2, m + 2, s - 3), radius=1, fill=WHITE)
        d.rectangle((m - 2, 4, m + 1, s - 6), fill=rgba((59, 93, 201)))
        for x in (2, s - 3):
            d.line((x, m - 3, x, m + 2), fill=WHITE)
    elif kind == "trophy":
        d.rectangle((m - 3, 2, m + 2, 6), fill=rgba((247, 190, 40)))
        d.rectangle((m - 1, 7, m, 9), fill=rgba((247, 190, 40)))
        d.rectangle((m - 3, 10, m + 2, 11), fill=rgba((190, 120, 20)))
        d.point((m - 4, 3), fill=rgba((247, 190, 40)))
        d.point((m + 3, 3), fill=rgba((247, 190, 40)))
    elif kind == "star":
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = (s / 2 - 1) if k % 2 == 0 else (s / 4)
            pts.append((m - 0.5 + math.cos(a) * r, m - 0.5 + math.sin(a) * r))
        d.polygon(pts, fill=rgba((255, 214, 70)))
    elif kind == "magnet":
        d.arc((2, 2, s - 3, s - 3), 180, 360, fill=rgba((214, 58, 58)), width=3)
        d.rectangle((2, m - 1, 4, s - 4), fill=rgba((214, 58, 58)))
        d.rectangle((s - 5, m - 1, s - 3, s - 4), fill=rgba((214, 58, 58)))
        d.rectangle((2, s - 5, 4, s - 3), fill=WHITE)
        d.rectangle((s - 5, s - 5, s - 3, s - 3), fill=WHITE)
    elif kind == "legs":
        d.rectangle((m - 3, 1, m + 2, 5), fill=rgba((56, 183, 100)))
        d.rectangle((m - 3, 5, m - 2, s - 4), fill=rgba((37, 113, 81)))
        d.rectangle((m + 1, 5, m + 2, s - 4), fill=rgba((37, 113, 81)))
        d.rectangle((m - 5, s - 3, m - 2, s - 2), fill=rgba((214, 58, 58)))
        d.rectangle((m + 1, s - 3, m + 4, s - 2), fill=rgba((214, 58, 58)))
    else:
        raise ValueError(f"unknown icon {kind!r}")
    return outline(img)


@recipe("icon")
def icon(e):
    img = icon_image(e.get("icon"), min(e.w, e.h))
    def frame(i):
        f = new(e.w, e.h)
        paste_center(f, img, e.w / 2, e.h / 2)
        return f
    return same_frames(e, frame)


# ---------------------------------------------------------------- buttons and panels

def button_face(w, h, colour, pressed, icon_kind=None):
    light, base, dark = family(colour)
    if pressed:
        light, base, dark = shade(light, 0.82), shade(base, 0.82), shade(dark, 0.82)
    img = new(w, h)
    d = draw(img)
    r = max(1, min(4, h // 5))
    lip = max(2, h // 8)
    sink = 1 if pressed else 0
    # The lip under the face gives the press its depth: the face drops by one pixel, as the
    # label does (five overlay pixels at scale 5).
    d.rounded_rectangle((0, sink, w - 1, h - 1), radius=r, fill=OUTLINE)
    d.rounded_rectangle((1, 1 + sink, w - 2, h - 2), radius=max(1, r - 1), fill=dark)
    face_bottom = h - 2 - lip + sink
    d.rounded_rectangle((1, 1 + sink, w - 2, face_bottom), radius=max(1, r - 1), fill=base)
    if h >= 12:
        d.line((r + 1, 2 + sink, w - r - 2, 2 + sink), fill=light)
    if not pressed and w >= 16:
        d.point((2, 3 + sink), fill=light)
    if icon_kind:
        size = min(w, face_bottom - sink) - 4
        size = max(6, min(size, 24))
        ic = icon_image(icon_kind, size)
        paste_center(img, ic, w / 2, (1 + sink + face_bottom) / 2 + 0.5)
    return img


@recipe("button")
def button(e):
    if e.frames != 2:
        raise ValueError("a button has 2 frames (idle, pressed)")
    return [button_face(e.w, e.h, e.get("color", "green"), i == 1, e.get("icon")) for i in range(2)]


@recipe("toggle")
def toggle(e):
    # 0 on idle, 1 on pressed, 2 off idle, 3 off pressed.
    if e.frames != 4:
        raise ValueError("a toggle has 4 frames (on, on pressed, off, off pressed)")
    frames = []
    for i in range(4):
        on = i < 2
        img = button_face(e.w, e.h, "blue" if on else "grey", i % 2 == 1, e.get("icon"))
        if not on:
            d = draw(img)
            sink = i % 2
            d.line((4, 4 + sink, e.w - 5, e.h - 8 + sink), fill=rgba((214, 58, 58)), width=2)
        frames.append(img)
    return frames


def panel_image(w, h, colour):
    light, base, dark = family(colour)
    img = new(w, h)
    d = draw(img)
    r = max(1, min(6, min(w, h) // 6))
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=r, fill=OUTLINE)
    d.rounded_rectangle((1, 1, w - 2, h - 2), radius=max(1, r - 1), fill=light)
    d.rounded_rectangle((2, 2, w - 3, h - 3), radius=max(1, r - 1), fill=base)
    if h >= 40:
        # A slightly darker inner field where the texts go.
        inner = shade(base, 0.88)
        d.rounded_rectangle((5, 5, w - 6, h - 6), radius=max(1, r - 2), fill=inner)
    return img


@recipe("panel")
def panel(e):
    img = panel_image(e.w, e.h, e.get("color", "blue"))
    return [img] * e.frames


@recipe("banner")
def banner(e):
    # Nine-slice in x: columns 0-15 left cap, 16-17 the stretched middle, the last 16 the right cap.
    img = new(e.w, e.h)
    d = draw(img)
    light, base, dark = family("orange")
    d.rectangle((0, 0, e.w - 1, e.h - 1), fill=OUTLINE)
    d.rectangle((1, 1, e.w - 2, e.h - 2), fill=base)
    d.line((1, 1, e.w - 2, 1), fill=light)
    d.line((1, e.h - 2, e.w - 2, e.h - 2), fill=dark)
    for x in (3, e.w - 4):
        d.line((x, 3, x, e.h - 4), fill=light)
    for x in (5, e.w - 6):
        d.ellipse((x - 1, e.h // 2 - 1, x + 1, e.h // 2 + 1), fill=rgba((255, 232, 120)))
    return [img] * e.frames


@recipe("bar_frame")
def bar_frame(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        c = WHITE if i == 1 else OUTLINE
        d.rectangle((0, 0, e.w - 1, e.h - 1), outline=c)
        frames.append(img)
    return frames


@recipe("shine")
def shine(e):
    # A slanted light band crossing the button; the last frame stays empty (code shows 0..n-2).
    frames = []
    moving = e.frames - 1
    for i in range(e.frames):
        img = new(e.w, e.h)
        if i < moving:
            d = draw(img)
            band = max(6, e.w // 8)
            slant = e.h * 0.6
            centre = -slant / 2 + (e.w + slant) * (i + 0.5) / moving
            for dx, a in ((-band / 4, 110), (band / 2, 70)):
                x = centre + dx - slant / 2
                d.polygon([(x, e.h), (x + slant, 0), (x + slant + band / 2, 0),
                           (x + band / 2, e.h)], fill=(255, 255, 255, a))
            # Keep the band on the button's face.
            mask = new(e.w, e.h)
            draw(mask).rounded_rectangle((1, 1, e.w - 2, e.h - 2), radius=3, fill=(255, 255, 255, 255))
            img.putalpha(Image.composite(img.getchannel("A"), Image.new("L", img.size, 0), mask.getchannel("A")))
        frames.append(img)
    return frames


@recipe("meter")
def meter(e):
    img = new(e.w, e.h)
    d = draw(img)
    c = e.w // 2
    bands = [(85, "orange", "x1.5"), (54, "yellow", "x2"), (18, "green", "x3")]
    d.rectangle((0, 0, e.w - 1, e.h - 1), fill=OUTLINE)
    for half, colour, label in bands:
        light, base, dark = family(colour)
        d.rectangle((max(1, c - half), 1, min(e.w - 2, c + half - 1), e.h - 2), fill=base)
        d.line((max(1, c - half), 1, min(e.w - 2, c + half - 1), 1), fill=light)
    for x in (c - 54, c - 18, c + 18, c + 54):
        d.line((x, 1, x, e.h - 2), fill=OUTLINE)
    for centre, label in ((c - 70, "x1.5"), (c - 36, "x2"), (c, "x3"), (c + 36, "x2"), (c + 69, "x1.5")):
        paste_center(img, text_image(label, 7), centre, e.h / 2)
    return [img] * e.frames


@recipe("pointer")
def pointer(e):
    img = new(e.w, e.h)
    draw(img).polygon([(1, 1), (e.w - 2, 1), (e.w / 2 - 0.5, e.h - 2)], fill=WHITE)
    return [outline(img)] * e.frames


@recipe("arrow_down")
def arrow_down(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        bob = [0, 1, 2, 1][i % 4]
        light, base, dark = family("red")
        d.polygon([(2, 2 + bob), (e.w - 3, 2 + bob), (e.w / 2 - 0.5, e.h - 3 + bob - 2)], fill=base)
        d.line((4, 3 + bob, e.w - 5, 3 + bob), fill=light)
        frames.append(outline(img))
    return frames


@recipe("spinner")
def spinner(e):
    dots = e.frames - 1  # the code cycles frames 0..n-2; the last repeats the first
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        for k in range(dots):
            a = -math.pi / 2 + 2 * math.pi * k / dots
            x = e.w / 2 - 0.5 + math.cos(a) * (e.w / 2 - 3)
            y = e.h / 2 - 0.5 + math.sin(a) * (e.h / 2 - 3)
            lit = k == i % dots
            d.ellipse((x - 1.5, y - 1.5, x + 1.5, y + 1.5), fill=WHITE if lit else (150, 156, 176, 255))
        frames.append(outline(img))
    return frames


@recipe("badge")
def badge(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        light, base, dark = family("green" if i == 1 else "red")
        draw(img).ellipse((0, 0, e.w - 1, e.h - 1), fill=OUTLINE)
        draw(img).ellipse((1, 1, e.w - 2, e.h - 2), fill=base)
        frames.append(img)
    return frames


@recipe("boosters")
def boosters(e):
    kinds = ["heart", "ammo", "magnet", "legs"]
    style = e.get("style", "plain")
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        if style == "on":
            light, base, dark = family("yellow")
        elif style == "off":
            light, base, dark = family("grey")
        else:
            light, base, dark = family("blue")
        d.rounded_rectangle((0, 0, e.w - 1, e.h - 1), radius=4, fill=OUTLINE)
        d.rounded_rectangle((1, 1, e.w - 2, e.h - 2), radius=3, fill=base)
        d.rounded_rectangle((3, 3, e.w - 4, e.h - 4), radius=2, fill=shade(base, 1.25) if style == "on" else dark)
        paste_center(img, icon_image(kinds[i % 4], e.w - 10), e.w / 2, e.h / 2)
        frames.append(img)
    return frames


@recipe("score_plate")
def score_plate(e):
    img = panel_image(e.w, e.h, "blue")
    paste_center(img, icon_image(e.get("icon"), e.h - 2), e.origin[0] / 2, e.h / 2)
    return [img] * e.frames


@recipe("cell")
def cell(e):
    img = panel_image(e.w, e.h, "cream")
    return [img] * e.frames


@recipe("cell_outline")
def cell_outline(e):
    img = new(e.w, e.h)
    d = draw(img)
    d.rounded_rectangle((0, 0, e.w - 1, e.h - 1), radius=5, outline=WHITE, width=2)
    return [img] * e.frames


@recipe("padlock")
def padlock(e):
    img = new(e.w, e.h)
    d = draw(img)
    cx = e.w // 2
    d.arc((cx - 6, e.h // 2 - 10, cx + 5, e.h // 2 + 2), 180, 360, fill=(170, 176, 196, 255), width=3)
    d.rectangle((cx - 6, e.h // 2 - 4, cx + 5, e.h // 2 - 2 + 8), fill=rgba((247, 182, 38)))
    d.line((cx - 5, e.h // 2 - 3, cx + 4, e.h // 2 - 3), fill=rgba((255, 232, 120)))
    d.rectangle((cx - 1, e.h // 2, cx, e.h // 2 + 3), fill=OUTLINE)
    return [outline(img)] * e.frames


@recipe("social")
def social(e):
    # Icon frames 0-6: the five networks, the shop, the web site.
    looks = [((59, 89, 182), "f"), ((230, 40, 40), "play"), ((200, 60, 160), "cam"),
             ((20, 20, 30), "note"), ((40, 160, 240), "bird"), ((240, 125, 47), "bag"),
             ((56, 183, 100), "globe")]
    frames = []
    for i in range(e.frames):
        colour, mark = looks[i % len(looks)]
        img = new(e.w, e.h)
        d = draw(img)
        d.rounded_rectangle((0, 0, e.w - 1, e.h - 1), radius=6, fill=OUTLINE)
        d.rounded_rectangle((1, 1, e.w - 2, e.h - 2), radius=5, fill=rgba(colour))
        c = e.w / 2
        if mark == "f":
            paste_center(img, text_image("f", 16, with_outline=False), c + 1, c)
        elif mark == "play":
            d.polygon([(c - 4, c - 5), (c - 4, c + 5), (c + 5, c)], fill=WHITE)
        elif mark == "cam":
            d.rounded_rectangle((6, 6, e.w - 7, e.h - 7), radius=4, outline=WHITE, width=2)
            d.ellipse((c - 4, c - 4, c + 3, c + 3), outline=WHITE, width=2)
        elif mark == "note":
            d.rectangle((c, 6, c + 2, c + 5), fill=WHITE)
            d.ellipse((c - 5, c + 1, c + 2, c + 7), fill=WHITE)
            d.line((c + 2, 7, c + 6, 9), fill=WHITE, width=2)
        elif mark == "bird":
            d.ellipse((7, 9, e.w - 9, e.h - 7), fill=WHITE)
            d.ellipse((e.w - 12, 7, e.w - 6, 13), fill=WHITE)
            d.polygon([(e.w - 6, 9), (e.w - 3, 8), (e.w - 6, 11)], fill=WHITE)
        elif mark == "bag":
            d.rectangle((7, 10, e.w - 8, e.h - 6), fill=WHITE)
            d.arc((10, 5, e.w - 11, 14), 180, 360, fill=WHITE, width=2)
        else:
            d.ellipse((5, 5, e.w - 6, e.h - 6), outline=WHITE, width=2)
            d.line((c, 5, c, e.h - 6), fill=WHITE, width=2)
            d.line((5, c, e.w - 6, c), fill=WHITE, width=2)
        frames.append(img)
    return frames


@recipe("game_icons")
def game_icons(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        bg = hsv(i / e.frames, 0.55, 0.85)
        d.rounded_rectangle((0, 0, e.w - 1, e.h - 1), radius=7, fill=OUTLINE)
        d.rounded_rectangle((1, 1, e.w - 2, e.h - 2), radius=6, fill=bg)
        d.rounded_rectangle((1, e.h // 2 + 6, e.w - 2, e.h - 2), radius=6, fill=shade(bg, 0.75))
        motif = ["star", "heart", "coin", "gift", "trophy", "magnet"][i % 6]
        paste_center(img, icon_image(motif, 18), e.w / 2, e.h / 2 - 1)
        frames.append(img)
    return frames


# ---------------------------------------------------------------- wheels

COIN_PRIZES = ["700", "700", "1400", "700", "1400", "3500", "700", "350"]
REVIVE_PRIZES = [("heart", "+2"), ("heart", "+1"), ("heart", "+2"), ("heart", "+1"),
                 ("magnet", "+2"), ("magnet", "+6"), ("magnet", "+2"), ("heart", "+1")]


@recipe("wheel")
def wheel(e):
    img = new(e.w, e.h)
    d = draw(img)
    cx, cy = e.w / 2 - 0.5, e.h / 2 - 0.5
    r = min(e.w, e.h) / 2 - 1
    colours = [family(c)[1] for c in ("red", "yellow", "blue", "green", "orange", "purple", "blue", "yellow")]
    box = (cx - r, cy - r, cx + r, cy + r)
    d.ellipse(box, fill=OUTLINE)
    inner = (cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2)
    for i in range(8):
        # Sector i spans bearings 45i..45i+45 clockwise from the top; Pillow's angles start at
        # three o'clock and also run clockwise on screen.
        d.pieslice(inner, 45 * i - 90, 45 * i - 45, fill=colours[i])
    for i in range(8):
        a = math.radians(45 * i - 90)
        d.line((cx, cy, cx + math.cos(a) * (r - 2), cy + math.sin(a) * (r - 2)), fill=OUTLINE, width=1)
    for i in range(8):
        bearing = 45 * i + 22.5
        label = new(40, 34)
        if e.get("prizes") == "revive":
            kind, text = REVIVE_PRIZES[i]
            paste_center(label, icon_image(kind, 14), 20, 8)
            paste_center(label, text_image(text, 9), 20, 24)
        else:
            paste_center(label, icon_image("coin", 12), 20, 8)
            paste_center(label, text_image(COIN_PRIZES[i], 9), 20, 23)
        # Turn the picture so its top faces the rim.
        turned = label.rotate(-bearing, resample=Image.NEAREST, expand=True)
        rad = math.radians(bearing)
        px, py = cx + math.sin(rad) * r * 0.6, cy - math.cos(rad) * r * 0.6
        paste_center(img, turned, px + 0.5, py + 0.5)
    d.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), fill=OUTLINE)
    d.ellipse((cx - 6, cy - 6, cx + 6, cy + 6), fill=rgba((244, 244, 244)))
    d.ellipse((cx - 2, cy - 2, cx + 2, cy + 2), fill=rgba((247, 182, 38)))
    return [img] * e.frames


# ---------------------------------------------------------------- level objects

@recipe("bloques")
def bloques(e):
    # 0 left end, 1 middle, 2 right end; the top rows are the solid walking surface.
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        d.rectangle((0, 0, e.w - 1, e.h - 1), fill=rgba((140, 88, 52)))
        d.rectangle((0, 0, e.w - 1, 4), fill=rgba((56, 183, 100)))
        d.line((0, 0, e.w - 1, 0), fill=rgba((146, 220, 96)))
        d.line((0, 5, e.w - 1, 5), fill=rgba((37, 113, 81)))
        for x, y in ((3, 8), (10, 11), (6, 13), (12, 7)):
            d.point((x, y), fill=rgba((110, 66, 38)))
        d.line((0, e.h - 1, e.w - 1, e.h - 1), fill=OUTLINE)
        d.line((0, 0, e.w - 1, 0), fill=rgba((146, 220, 96)))
        if i == 0:
            d.line((0, 0, 0, e.h - 1), fill=OUTLINE)
        if i == e.frames - 1:
            d.line((e.w - 1, 0, e.w - 1, e.h - 1), fill=OUTLINE)
        frames.append(img)
    return frames


@recipe("bloque_saltar")
def bloque_saltar(e):
    img = new(e.w, e.h)
    d = draw(img)
    light, base, dark = family("purple")
    d.rectangle((0, 0, e.w - 1, e.h - 1), fill=OUTLINE)
    d.rectangle((1, 1, e.w - 2, e.h - 2), fill=base)
    d.line((1, 1, e.w - 2, 1), fill=light)
    # Spring coil and an up arrow: this block throws the player up.
    d.polygon([(e.w / 2 - 0.5, 3), (3, 8), (e.w - 4, 8)], fill=WHITE)
    d.rectangle((6, 8, 9, 12), fill=WHITE)
    d.line((2, e.h - 3, e.w - 3, e.h - 3), fill=dark)
    return [img] * e.frames


@recipe("picos")
def picos(e):
    # Spikes on all four sides, so the same tile reads right in floors, columns and ceilings.
    img = new(e.w, e.h)
    d = draw(img)
    metal, light, dark = (170, 176, 196, 255), (230, 234, 244, 255), (96, 100, 120, 255)
    d.rectangle((4, 4, e.w - 5, e.h - 5), fill=dark)
    for k in (4, 8):
        d.polygon([(k, 4), (k + 4, 4), (k + 2, 0)], fill=metal)
        d.polygon([(k, e.h - 5), (k + 4, e.h - 5), (k + 2, e.h - 1)], fill=metal)
        d.polygon([(4, k), (4, k + 4), (0, k + 2)], fill=metal)
        d.polygon([(e.w - 5, k), (e.w - 5, k + 4), (e.w - 1, k + 2)], fill=metal)
        d.point((k + 2, 1), fill=light)
    d.rectangle((6, 6, 9, 9), fill=metal)
    d.point((6, 6), fill=light)
    return [outline(img)] * e.frames


@recipe("captus")
def captus(e):
    img = new(e.w, e.h)
    d = draw(img)
    light, base, dark = family("green")
    d.rounded_rectangle((5, 2, 10, e.h - 2), radius=2, fill=base)
    d.rounded_rectangle((1, 9, 4, 17), radius=1, fill=base)
    d.rectangle((3, 16, 5, 18), fill=base)
    d.rounded_rectangle((11, 5, 14, 13), radius=1, fill=base)
    d.rectangle((10, 12, 12, 14), fill=base)
    d.line((7, 3, 7, e.h - 3), fill=light)
    d.line((9, 4, 9, e.h - 3), fill=dark)
    for y in range(5, e.h - 3, 4):
        d.point((5, y), fill=WHITE)
        d.point((10, y + 2), fill=WHITE)
    d.rectangle((4, e.h - 3, 11, e.h - 2), fill=rgba((200, 140, 90)))
    return [outline(img)] * e.frames


@recipe("cactus_bonus")
def cactus_bonus(e):
    img = new(e.w, e.h)
    d = draw(img)
    light, base, dark = family("green")
    d.rounded_rectangle((8, 8, 23, e.h - 2), radius=6, fill=base)
    for y0 in range(40, e.h - 60, 70):
        d.rounded_rectangle((1, y0, 7, y0 + 26), radius=3, fill=base)
        d.rounded_rectangle((24, y0 + 30, 30, y0 + 56), radius=3, fill=base)
    d.line((12, 12, 12, e.h - 4), fill=light)
    d.line((19, 12, 19, e.h - 4), fill=dark)
    for y in range(14, e.h - 6, 9):
        d.point((9, y), fill=WHITE)
        d.point((22, y + 4), fill=WHITE)
    # A gold star on top marks the bonus.
    paste_center(img, icon_image("star", 12), 16, 6)
    for y in range(60, e.h - 20, 80):
        paste_center(img, icon_image("coin", 8), 16, y)
    return [outline(img)] * e.frames


@recipe("coin")
def coin(e):
    frames = []
    widths = [12, 8, 3, 8]
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        w = widths[i % 4]
        cx = e.w / 2
        d.ellipse((cx - w / 2, 2, cx + w / 2 - 1, e.h - 3), fill=rgba((247, 190, 40)))
        if w > 4:
            d.ellipse((cx - w / 2 + 2, 4, cx + w / 2 - 3, e.h - 5), outline=rgba((255, 226, 110)))
            d.line((cx - 1, 6, cx - 1, e.h - 7), fill=rgba((190, 120, 20)))
        else:
            d.line((cx - 1, 3, cx - 1, e.h - 4), fill=rgba((255, 226, 110)))
        frames.append(outline(img))
    return frames


@recipe("diamante")
def diamante(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        top, mid, low = (150, 240, 255, 255), (70, 190, 240, 255), (40, 120, 200, 255)
        d.polygon([(4, 3), (11, 3), (14, 6), (7.5, 13), (1, 6)], fill=mid)
        d.polygon([(4, 3), (11, 3), (12, 6), (3, 6)], fill=top)
        d.polygon([(3, 6), (12, 6), (7.5, 13)], fill=low)
        d.line((7, 6, 7, 12), fill=mid)
        if i % 2 == 1:
            d.point((5, 4), fill=WHITE)
            d.point((12, 1), fill=WHITE)
            d.point((13, 2), fill=WHITE)
            d.point((11, 2), fill=WHITE)
        frames.append(outline(img))
    return frames


@recipe("cofre")
def cofre(e):
    img = new(e.w, e.h)
    d = draw(img)
    wood, light, dark = (170, 104, 56, 255), (210, 146, 86, 255), (110, 64, 34, 255)
    gold = (247, 190, 40, 255)
    opened = e.get("open") == "1"
    d.rectangle((3, 16, 28, 29), fill=wood)
    d.line((3, 22, 28, 22), fill=dark)
    if opened:
        d.rectangle((3, 10, 28, 15), fill=rgba((40, 20, 14)))
        d.polygon([(3, 10), (28, 10), (26, 2), (5, 2)], fill=dark)
        d.line((5, 3, 26, 3), fill=light)
        for x in (9, 14, 19, 23):
            d.ellipse((x - 2, 11, x + 2, 15), fill=gold)
    else:
        d.rounded_rectangle((3, 6, 28, 16), radius=4, fill=wood)
        d.line((5, 8, 26, 8), fill=light)
        d.rectangle((14, 13, 17, 19), fill=gold)
        d.point((15, 16), fill=OUTLINE)
    for x in (3, 26):
        d.rectangle((x, 16 if opened else 7, x + 2, 29), fill=gold)
    return [outline(img)] * e.frames


@recipe("canon")
def canon(e):
    img = new(e.w, e.h)
    d = draw(img)
    metal, light, dark = (90, 96, 120, 255), (150, 156, 176, 255), (50, 52, 70, 255)
    # Barrel tilted up and to the right, on a wooden carriage with two wheels.
    d.polygon([(6, 9), (24, 2), (27, 7), (9, 13)], fill=metal)
    d.line((8, 9, 24, 3), fill=light)
    d.rectangle((24, 1, 28, 8), fill=dark)
    d.rectangle((3, 10, 20, 13), fill=rgba((140, 88, 52)))
    for x in (6, 16):
        d.ellipse((x - 3, 9, x + 3, 15), fill=dark)
        d.point((x, 12), fill=light)
    return [outline(img)] * e.frames


@recipe("misil")
def misil(e):
    # Faces left: the nose is at x 0.
    img = new(e.w, e.h)
    d = draw(img)
    body, light, red = (200, 204, 214, 255), (244, 244, 250, 255), (214, 58, 58, 255)
    d.rounded_rectangle((5, 5, 26, 10), radius=2, fill=body)
    d.polygon([(1, 7.5), (6, 4), (6, 11)], fill=red)
    d.line((6, 5, 25, 5), fill=light)
    d.polygon([(21, 5), (27, 1), (29, 1), (27, 5)], fill=red)
    d.polygon([(21, 10), (27, 14), (29, 14), (27, 10)], fill=red)
    d.rectangle((27, 6, 29, 9), fill=rgba((255, 200, 60)))
    d.point((30, 7), fill=rgba((255, 120, 40)))
    d.point((30, 8), fill=rgba((255, 120, 40)))
    return [outline(img)] * e.frames


@recipe("misil_bazuca")
def misil_bazuca(e):
    # The friendly missile, also facing left; the game turns it to its direction.
    img = new(e.w, e.h)
    d = draw(img)
    body, light = (70, 190, 110, 255), (150, 240, 170, 255)
    d.rounded_rectangle((4, 3, 19, 6), radius=1, fill=body)
    d.polygon([(1, 4.5), (5, 2), (5, 7)], fill=rgba((240, 240, 250)))
    d.line((5, 3, 18, 3), fill=light)
    d.polygon([(16, 3), (20, 1), (21, 1), (19, 3)], fill=rgba((59, 93, 201)))
    d.polygon([(16, 6), (20, 8), (21, 8), (19, 6)], fill=rgba((59, 93, 201)))
    d.rectangle((20, 4, 21, 5), fill=rgba((255, 200, 60)))
    return [outline(img)] * e.frames


@recipe("aviso_misil")
def aviso_misil(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        c = (255, 214, 70, 255) if i % 2 == 0 else (214, 58, 58, 255)
        d.polygon([(7.5, 1), (14, 14), (1, 14)], fill=c)
        d.rectangle((7, 5, 8, 10), fill=OUTLINE)
        d.rectangle((7, 12, 8, 12), fill=OUTLINE)
        frames.append(outline(img))
    return frames


@recipe("bala")
def bala(e):
    img = new(e.w, e.h)
    d = draw(img)
    d.rounded_rectangle((1, 1, e.w - 2, e.h - 2), radius=1, fill=rgba((255, 226, 110)))
    d.point((e.w - 2, 1), fill=WHITE)
    return [outline(img)] * e.frames


@recipe("meta")
def meta(e):
    img = new(e.w, e.h)
    d = draw(img)
    floor = 320
    # A chequered finish post from the top of the view down to the floor, so the goal reads at
    # every height the player can pass it, with a flag on top and a stone base.
    for row, y in enumerate(range(8, floor, 4)):
        for col, x in enumerate((11, 15)):
            c = WHITE if (row + col) % 2 == 0 else BLACK
            d.rectangle((x, y, x + 3, min(y + 3, floor - 1)), fill=c)
    d.ellipse((11, 1, 18, 8), fill=rgba((247, 190, 40)))
    d.point((13, 3), fill=rgba((255, 232, 120)))
    flag_red = rgba((214, 58, 58))
    d.polygon([(19, 10), (30, 14), (19, 19)], fill=flag_red)
    d.line((20, 12, 26, 14), fill=rgba((255, 140, 120)))
    d.rectangle((6, floor - 6, 23, floor + 10), fill=rgba((134, 140, 158)))
    d.line((7, floor - 5, 22, floor - 5), fill=rgba((206, 210, 222)))
    return [outline(img)] * e.frames


@recipe("piso")
def piso(e):
    img = new(e.w, e.h)
    d = draw(img)
    r = rng(e.name)
    d.rectangle((0, 0, e.w - 1, e.h - 1), fill=rgba((150, 96, 56)))
    d.rectangle((0, 0, e.w - 1, 5), fill=rgba((56, 183, 100)))
    d.line((0, 0, e.w - 1, 0), fill=rgba((146, 220, 96)))
    d.line((0, 6, e.w - 1, 6), fill=rgba((37, 113, 81)))
    for x in range(0, e.w, 4):
        d.point((x + (x // 4) % 2, 6 + (x // 4) % 2), fill=rgba((37, 113, 81)))
    for _ in range(60):
        x, y = r.randrange(e.w), r.randrange(10, e.h - 2)
        d.rectangle((x, y, x + 1, y), fill=rgba((120, 74, 42)))
    for _ in range(14):
        x, y = r.randrange(e.w), r.randrange(14, e.h - 4)
        d.ellipse((x, y, x + 3, y + 2), fill=rgba((180, 170, 160)))
    return [img] * e.frames


@recipe("sign")
def sign(e):
    frames = []
    kind = e.get("kind")
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        # Wooden board on a post, with a hand showing the gesture.
        d.rectangle((e.w // 2 - 2, 30, e.w // 2 + 1, e.h - 1), fill=rgba((140, 88, 52)))
        d.rounded_rectangle((1, 1, e.w - 2, 32), radius=3, fill=rgba((210, 150, 90)))
        d.rounded_rectangle((3, 3, e.w - 4, 30), radius=2, fill=rgba((240, 222, 184)))
        hand = hand_image(i == 1 and kind in ("tocar", "doble"))
        if kind in ("tocar", "doble"):
            paste_center(img, hand, e.w / 2, 18 + (1 if i == 1 else 0))
            if i == 1:
                d.arc((e.w / 2 - 9, 5, e.w / 2 + 3, 15), 200, 340, fill=rgba((214, 58, 58)))
            if kind == "doble":
                paste_center(img, text_image("x2", 8), e.w - 10, 10)
        elif kind == "derecha":
            shift = 4 if i == 1 else -4
            paste_center(img, hand, e.w / 2 + shift, 20)
            d.line((10, 9, e.w - 12, 9), fill=rgba((214, 58, 58)), width=2)
            d.polygon([(e.w - 12, 5), (e.w - 12, 13), (e.w - 7, 9)], fill=rgba((214, 58, 58)))
        else:
            shift = 4 if i == 1 else -3
            paste_center(img, hand, e.w / 2 - 6, 16 + shift)
            d.line((e.w - 12, 6, e.w - 12, 22), fill=rgba((214, 58, 58)), width=2)
            d.polygon([(e.w - 16, 22), (e.w - 8, 22), (e.w - 12, 27)], fill=rgba((214, 58, 58)))
        frames.append(outline(img))
    return frames


def hand_image(pressed=False):
    img = new(12, 14)
    d = draw(img)
    skin = (255, 214, 170, 255)
    d.rectangle((4, 0 if not pressed else 1, 6, 8), fill=skin)
    d.rounded_rectangle((2, 6, 10, 13), radius=2, fill=skin)
    d.line((7, 6, 7, 8), fill=shade(skin, 0.8))
    d.line((9, 7, 9, 9), fill=shade(skin, 0.8))
    return outline(img)


@recipe("hand")
def hand(e):
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        h = hand_image(i % 2 == 1)
        img.alpha_composite(h, (1, 1 + (i % 2)))
        frames.append(img)
    return frames


# ---------------------------------------------------------------- banners and screens

@recipe("bonus_banner")
def bonus_banner(e):
    # Frames 0-7 unroll the banner, the game holds frame 7, the rest roll it away.
    full = new(e.w, e.h)
    d = draw(full)
    light, base, dark = family("purple")
    d.polygon([(0, 10), (16, 10), (16, e.h - 6), (0, e.h - 6), (6, e.h / 2 + 2)], fill=dark)
    d.polygon([(e.w - 1, 10), (e.w - 17, 10), (e.w - 17, e.h - 6), (e.w - 1, e.h - 6),
               (e.w - 7, e.h / 2 + 2)], fill=dark)
    d.rounded_rectangle((10, 4, e.w - 11, e.h - 10), radius=4, fill=base)
    d.line((12, 5, e.w - 13, 5), fill=light)
    paste_center(full, text_image("BONUS", 15, color=(255, 232, 120, 255)), e.w / 2, 15)
    paste_center(full, text_image("INVENCIBLE", 8), e.w / 2, 29)
    full = outline(full)
    frames = []
    opening = 8
    closing = e.frames - opening
    for i in range(e.frames):
        if i < opening:
            k = (i + 1) / opening
        else:
            k = 1 - (i - opening + 1) / (closing + 1)
        w = max(1, int(e.w * k))
        img = new(e.w, e.h)
        part = full.crop(((e.w - w) // 2, 0, (e.w - w) // 2 + w, e.h))
        img.alpha_composite(part, ((e.w - w) // 2, 0))
        frames.append(img)
    return frames


@recipe("superar")
def superar(e):
    # A ribbon with stars popping in; plays once and holds the last frame.
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        k = min(1.0, (i + 1) / (e.frames - 2))
        light, base, dark = family("yellow")
        rays = 12
        cx, cy = e.w / 2, e.h / 2
        for r in range(rays):
            a = 2 * math.pi * r / rays + i * 0.08
            rr = (min(e.w, e.h) / 2) * k
            d.polygon([(cx, cy), (cx + math.cos(a) * rr * 1.2, cy + math.sin(a) * rr),
                       (cx + math.cos(a + 0.18) * rr * 1.2, cy + math.sin(a + 0.18) * rr)],
                      fill=(255, 240, 170, 110))
        rw = int((e.w - 8) * k)
        d.rounded_rectangle((cx - rw / 2, cy - 10, cx + rw / 2, cy + 10), radius=3, fill=family("red")[1])
        d.line((cx - rw / 2 + 2, cy - 9, cx + rw / 2 - 2, cy - 9), fill=family("red")[0])
        stars = min(3, max(0, i - 2))
        for s in range(stars):
            paste_center(img, icon_image("star", 14 if s != 1 else 18), cx + (s - 1) * 22, cy - 22 + (4 if s != 1 else 0))
        frames.append(outline(img))
    return frames


@recipe("dialoguefinished")
def dialoguefinished(e):
    # Drawn unscaled on the overlay, so it is authored as pixel art at scale 5.
    frames = []
    small_w, small_h = e.w // 5, e.h // 5
    for i in range(e.frames):
        img = new(small_w, small_h)
        bob = [0, 1, 1, 0][i % 4]
        draw(img).polygon([(1, 1 + bob), (small_w - 2, 1 + bob), (small_w / 2 - 0.5, small_h - 4 + bob)],
                          fill=WHITE)
        img = outline(img)
        frames.append(img.resize((e.w, e.h), Image.NEAREST))
    return frames


@recipe("emotes")
def emotes(e):
    # Frame 0 is the "no emote" marker and stays empty.
    marks = [None, "!", "?", "heart", "...", "#"]
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        mark = marks[i % len(marks)]
        if mark:
            d = draw(img)
            d.rounded_rectangle((1, 1, e.w - 2, e.h - 5), radius=4, fill=WHITE)
            d.polygon([(5, e.h - 5), (9, e.h - 5), (6, e.h - 2)], fill=WHITE)
            if mark == "heart":
                paste_center(img, icon_image("heart", 9), e.w / 2, (e.h - 4) / 2)
            else:
                colour = {"!": (214, 58, 58, 255), "?": (59, 93, 201, 255), "#": (214, 58, 58, 255)}.get(mark, OUTLINE)
                paste_center(img, text_image(mark, 9, color=colour, with_outline=False), e.w / 2, (e.h - 4) / 2)
            img = outline(img)
        frames.append(img)
    return frames


@recipe("portrait")
def portrait(e):
    skin = int(e.get("skin", "1"))
    frames = []
    for i in range(e.frames):
        img = new(e.w, e.h)
        d = draw(img)
        d.rectangle((0, 0, e.w - 1, e.h - 1), fill=hsv(skin * 0.13, 0.3, 0.95))
        fig = figures.figure(skin, "stand", 0)
        big = fig.resize((fig.width * 2, fig.height * 2), Image.NEAREST)
        img.alpha_composite(big, ((e.w - big.width) // 2 - 2, e.h - big.height + 12))
        d = draw(img)
        # Emotion marks over the face: 0 calm, 1 happy, 2 sad, 3 surprised.
        if i == 1:
            paste_center(img, icon_image("heart", 8), e.w - 6, 6)
        elif i == 2:
            d.line((e.w - 8, 3, e.w - 8, 8), fill=(90, 160, 255, 255), width=2)
        elif i == 3:
            paste_center(img, text_image("!", 10, color=(214, 58, 58, 255)), e.w - 6, 7)
        frames.append(img)
    return frames


@recipe("portraitframe")
def portraitframe(e):
    img = new(e.w, e.h)
    d = draw(img)
    d.rectangle((0, 0, e.w - 1, e.h - 1), outline=OUTLINE)
    d.rectangle((1, 1, e.w - 2, e.h - 2), outline=family("orange")[1])
    d.rectangle((2, 2, e.w - 3, e.h - 3), outline=OUTLINE)
    return [img] * e.frames


@recipe("skin")
def skin(e):
    n = int(e.get("skin"))
    pose = e.get("pose", "walk")
    frames = [figures.figure(n, pose, i) for i in range(e.frames)]
    for f in frames:
        if f.size != (e.w, e.h):
            raise ValueError(f"figures are {f.size[0]}x{f.size[1]}")
    return frames


# ---------------------------------------------------------------- backgrounds and pictures

from . import scenes  # noqa: E402  (scenes uses the helpers above)

RECIPES["fondo"] = scenes.fondo
RECIPES["picture"] = scenes.picture
