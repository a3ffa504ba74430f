"""View-sized pictures: the level background layers (they tile in x because they scroll), the
menu backdrops, and the boot, title and story pictures."""

import math

from PIL import Image

from . import figures
from .pixel import draw, new, nearest_scale, paste_center, rgba, rng, shade

FLOOR = 320

# Sky top, sky bottom, far hills, near hills for each "Fondo_1" frame: day, dusk, night, desert.
SKIES = [
    ((90, 170, 240), (190, 230, 255), (120, 170, 200), (80, 150, 110)),
    ((90, 70, 150), (250, 160, 110), (130, 90, 130), (90, 70, 110)),
    ((16, 20, 50), (50, 60, 110), (40, 50, 90), (30, 40, 70)),
    ((120, 190, 240), (250, 230, 180), (220, 170, 110), (190, 130, 80)),
]


def ridge(w, seed, base, amp, cycles):
    """A skyline height per column made of whole sine cycles, so column w meets column 0."""
    r = rng(seed)
    waves = [(r.choice(cycles), r.random() * 2 * math.pi, r.uniform(0.4, 1.0)) for _ in range(3)]
    total = sum(k for _, _, k in waves)
    out = []
    for x in range(w):
        v = sum(k * math.sin(2 * math.pi * c * x / w + p) for c, p, k in waves) / total
        out.append(int(base - amp * v))
    return out


def gradient(img, top, bottom, y0, y1, bands=8):
    d = draw(img)
    for i in range(bands):
        t = i / (bands - 1)
        c = tuple(int(top[k] + (bottom[k] - top[k]) * t) for k in range(3))
        ya = y0 + (y1 - y0) * i // bands
        yb = y0 + (y1 - y0) * (i + 1) // bands
        d.rectangle((0, ya, img.width - 1, yb), fill=rgba(c))


def fill_below(img, heights, colour, bottom):
    d = draw(img)
    for x, y in enumerate(heights):
        d.line((x, y, x, bottom), fill=colour)


def sky_picture(w, h, frame, name):
    top, low, far, near = SKIES[frame % len(SKIES)]
    img = Image.new("RGBA", (w, h), rgba(top))
    gradient(img, top, low, 0, FLOOR, bands=10)
    d = draw(img)
    r = rng(f"{name}:{frame}")
    if frame % 4 == 2:
        for _ in range(40):
            x, y = r.randrange(w), r.randrange(0, 200)
            d.point((x, y), fill=(255, 255, 230, 255))
        d.ellipse((150, 40, 171, 61), fill=(240, 240, 220, 255))
        d.ellipse((158, 38, 177, 57), fill=rgba(top))
    else:
        sun = (255, 240, 150, 255) if frame % 4 != 1 else (255, 200, 120, 255)
        d.ellipse((140, 50, 171, 81), fill=sun)
    fill_below(img, ridge(w, f"{name}:{frame}:far", 230, 40, (1, 2, 3)), rgba(far), h - 1)
    nearc = rgba(near)
    fill_below(img, ridge(w, f"{name}:{frame}:near", 275, 22, (2, 3, 4)), nearc, h - 1)
    if frame % 4 == 3:
        # Desert: a few far cacti on the dunes.
        for x in (30, 120, 190):
            d.rectangle((x, 250, x + 2, 266), fill=shade(nearc, 0.8))
            d.rectangle((x - 3, 255, x - 2, 260), fill=shade(nearc, 0.8))
    return img


def bushes(w, h, name):
    img = new(w, h)
    d = draw(img)
    heights = ridge(w, f"{name}:bush", 304, 8, (4, 6, 9))
    light, base = (110, 200, 110, 255), (56, 150, 90, 255)
    fill_below(img, heights, base, FLOOR + 2)
    for x in range(w):
        d.point((x, heights[x]), fill=light)
    r = rng(name)
    for _ in range(10):
        x = r.randrange(w)
        y = heights[x] + r.randrange(2, 8)
        d.point((x, y), fill=(255, 230, 120, 255))
    return img


def clouds(w, h, name):
    img = new(w, h)
    d = draw(img)
    r = rng(name)
    for i in range(5):
        cx, cy = r.randrange(w), r.randrange(30, 200)
        width = r.randrange(24, 46)
        for dx in (-w, 0, w):  # wrap so the layer tiles
            x = cx + dx
            d.ellipse((x, cy, x + width, cy + 10), fill=(255, 255, 255, 230))
            d.ellipse((x + width // 4, cy - 6, x + width * 3 // 4, cy + 8), fill=(255, 255, 255, 230))
            d.line((x + 3, cy + 10, x + width - 3, cy + 10), fill=(210, 225, 240, 230))
    return img


def fondo(e):
    layer = e.get("layer")
    if layer == "1":
        return [sky_picture(e.w, e.h, i, e.name) for i in range(e.frames)]
    if layer == "2":
        return [bushes(e.w, e.h, e.name)] * e.frames
    if layer == "3":
        return [clouds(e.w, e.h, e.name)] * e.frames
    if layer == "menu":
        img = Image.new("RGBA", (e.w, e.h))
        gradient(img, (60, 40, 120), (130, 80, 170), 0, e.h, bands=12)
        d = draw(img)
        for y in range(0, e.h, 24):
            for x in range((y // 24) % 2 * 12, e.w, 24):
                d.point((x, y), fill=(200, 170, 255, 255))
        return [img] * e.frames
    if layer == "creditos":
        img = Image.new("RGBA", (e.w, e.h))
        gradient(img, (16, 20, 50), (60, 40, 100), 0, e.h, bands=12)
        d = draw(img)
        r = rng(e.name)
        for _ in range(70):
            d.point((r.randrange(e.w), r.randrange(e.h)), fill=(255, 255, 230, 255))
        return [img] * e.frames
    raise ValueError(f"unknown background layer {layer!r}")


# ---------------------------------------------------------------- pictures

def big_figure(n, pose, frame, k):
    return nearest_scale(figures.figure(n, pose, frame), k)


def object_art(recipe_name, w, h, **keys):
    from .sprites import RECIPES

    class Stub:
        def __init__(self):
            self.name, self.w, self.h, self.frames = f"scene_{recipe_name}", w, h, 1
            self.keys = keys
            self.origin = (0, 0)

        def get(self, key, default=None):
            return self.keys.get(key, default)

    return RECIPES[recipe_name](Stub())[0]


def ground(img, y=FLOOR):
    strip = object_art("piso", img.width, img.height - y)
    img.alpha_composite(strip, (0, y))


def story_frame(i, w, h):
    # The dinosaur's story, one picture per tap: home at night, the coin trail at dawn, the run
    # through the hazards, the missiles, and the goal with the treasure.
    night = i == 0
    img = sky_picture(w, h, 2 if night else (0 if i != 3 else 1), "historia")
    d = draw(img)
    dino = 1
    if i == 0:
        # A cave with the dinosaur asleep.
        d.ellipse((20, 200, 140, 360), fill=(70, 60, 70, 255))
        d.ellipse((40, 240, 120, 360), fill=(20, 16, 24, 255))
        ground(img)
        sleeper = big_figure(dino, "stand", 0, 3).rotate(90, expand=True)
        img.alpha_composite(sleeper, (44, FLOOR - sleeper.height))
        for k, (x, y) in enumerate(((120, 250), (132, 236), (146, 220))):
            paste_center(img, object_art_text("z" if k < 2 else "Z", 8 + 2 * k), x, y)
    elif i == 1:
        ground(img)
        fig = big_figure(dino, "stand", 0, 3)
        img.alpha_composite(fig, (20, FLOOR - fig.height))
        for k in range(5):
            coin = nearest_scale(object_art("coin", 16, 16), 2)
            img.alpha_composite(coin, (90 + 24 * k, FLOOR - 40 - (k % 2) * 10))
        paste_center(img, emote_mark("!"), 44, FLOOR - 84)
    elif i == 2:
        ground(img)
        fig = big_figure(dino, "jump", 1, 3)
        img.alpha_composite(fig, (30, FLOOR - fig.height - 50))
        cactus = nearest_scale(object_art("captus", 16, 32), 2)
        img.alpha_composite(cactus, (60, FLOOR - cactus.height))
        spikes = nearest_scale(object_art("picos", 16, 16), 2)
        img.alpha_composite(spikes, (140, FLOOR - 32))
        img.alpha_composite(spikes, (172, FLOOR - 32))
    elif i == 3:
        ground(img)
        fig = big_figure(dino, "walk", 0, 3)
        img.alpha_composite(fig, (20, FLOOR - fig.height))
        missile = nearest_scale(object_art("misil", 32, 16), 2)
        for k, y in enumerate((150, 220, 270)):
            img.alpha_composite(missile, (110 + 30 * k, y))
        warn = nearest_scale(object_art("aviso_misil", 16, 16), 2)
        img.alpha_composite(warn, (180, 100))
    else:
        ground(img)
        goal = object_art("meta", 32, 336)
        img.alpha_composite(goal.crop((0, 150, 32, 336)), (150, 150))
        chest = nearest_scale(object_art("cofre", 32, 32, open="1"), 2)
        img.alpha_composite(chest, (70, FLOOR - chest.height))
        fig = big_figure(dino, "jump", 1, 3)
        img.alpha_composite(fig, (18, FLOOR - fig.height - 30))
        for k in range(6):
            x, y = 80 + 10 * k, 230 - 14 * (k % 3)
            coin = object_art("coin", 16, 16)
            img.alpha_composite(coin, (x, y))
    return img


def object_art_text(text, size):
    from .pixel import text_image
    return text_image(text, size)


def emote_mark(mark):
    from .pixel import text_image
    return text_image(mark, 20, color=(214, 58, 58, 255))


def picture(e):
    scene = e.get("scene")
    if scene == "historia":
        return [story_frame(i, e.w, e.h) for i in range(e.frames)]
    if scene == "intro":
        img = Image.new("RGBA", (e.w, e.h), (20, 22, 40, 255))
        d = draw(img)
        d.ellipse((48, 132, 168, 252), fill=(56, 183, 100, 255))
        d.ellipse((56, 140, 160, 244), fill=(37, 113, 81, 255))
        fig = big_figure(1, "stand", 0, 4)
        img.alpha_composite(fig, (108 - fig.width // 2, 236 - fig.height))
        return [img] * e.frames
    if scene == "titulo":
        img = sky_picture(e.w, e.h, 0, "titulo")
        img.alpha_composite(clouds(e.w, e.h, "titulo_nubes"))
        ground(img)
        fig = big_figure(1, "jump", 1, 5)
        img.alpha_composite(fig, (108 - fig.width // 2, 150))
        for k, x in enumerate((30, 60, 150, 180)):
            img.alpha_composite(nearest_scale(object_art("coin", 16, 16), 2), (x, 110 + 20 * (k % 2)))
        cactus = nearest_scale(object_art("captus", 16, 32), 2)
        img.alpha_composite(cactus, (170, FLOOR - cactus.height))
        return [img] * e.frames
    raise ValueError(f"unknown scene {scene!r}")
