"""The player figures, one per skin number: 16 x 24 frames facing right with the feet on the
bottom row. Skins 1-7 and 25 are dinosaurs, 8-14 hens, 15-17 rats, 18-24 dogs; 51-75 are
the premium foods, objects and characters."""

from .pixel import BLACK, WHITE, draw, hsv, new, outline, shade

W, H = 16, 24

DINO_HUES = {1: 0.33, 2: 0.58, 3: 0.0, 4: 0.78, 5: 0.08, 6: 0.9, 7: 0.48, 25: None}
HEN_LOOKS = {8: (0.1, 0.05, 1.0), 9: (0.07, 0.6, 0.65), 10: (0.0, 0.0, 0.3), 11: (0.12, 0.75, 0.95),
             12: (0.6, 0.08, 0.75), 13: (0.02, 0.7, 0.8), 14: (0.3, 0.3, 0.85)}
RAT_LOOKS = {15: (0.6, 0.06, 0.62), 16: (0.08, 0.35, 0.55), 17: (0.0, 0.0, 0.92)}
DOG_LOOKS = {18: (0.08, 0.55, 0.75), 19: (0.1, 0.2, 0.95), 20: (0.05, 0.6, 0.45), 21: (0.0, 0.0, 0.35),
             22: (0.11, 0.7, 0.9), 23: (0.6, 0.1, 0.7), 24: (0.03, 0.45, 0.85)}
# Premium skins: 53 instant soup, 56 taco, 60 premium dino, 64 avocado; the rest are free picks.
PREMIUM = {51: ("burger", 0.08), 52: ("donut", 0.92), 53: ("soup", 0.0), 54: ("robot", 0.58),
           55: ("icecream", 0.9), 56: ("taco", 0.12), 57: ("donut", 0.55), 58: ("robot", 0.0),
           59: ("ghost", 0.7), 60: ("dino_gold", 0.09), 61: ("burger", 0.3), 62: ("icecream", 0.3),
           63: ("ghost", 0.45), 64: ("avocado", 0.28), 65: ("robot", 0.33), 66: ("donut", 0.12),
           67: ("soup", 0.58), 68: ("icecream", 0.08), 69: ("ghost", 0.95), 70: ("taco", 0.02),
           71: ("burger", 0.6), 72: ("robot", 0.8), 73: ("avocado", 0.2), 74: ("dino_gold", 0.58),
           75: ("donut", 0.75)}


def family_of(n):
    if n in DINO_HUES:
        return "dino"
    if n in HEN_LOOKS:
        return "hen"
    if n in RAT_LOOKS:
        return "rat"
    if n in DOG_LOOKS:
        return "dog"
    if n in PREMIUM:
        return PREMIUM[n][0]
    raise ValueError(f"no figure for skin {n}")


def pose_offsets(pose, frame):
    """Body bob and the two legs' (dx, length) for a pose frame."""
    if pose == "walk":
        return [(0, (-1, 4), (1, 3)), (-1, (0, 4), (0, 4)), (0, (1, 3), (-1, 4)), (-1, (0, 4), (0, 4))][frame % 4]
    if pose == "jump":
        return [(-1, (-1, 2), (1, 2)), (-1, (-1, 4), (1, 3))][frame % 2]
    return (0, (0, 4), (0, 4))


def legs(d, bob, left, right, colour, x0=5, x1=9, thin=False):
    top = 19 + bob
    width = 0 if thin else 1
    for x, (dx, length) in ((x0, left), (x1, right)):
        bottom = 22 - (4 - length)
        d.rectangle((x + dx, top, x + dx + width, bottom), fill=colour)
        d.rectangle((x + dx, bottom, x + dx + width + 1, bottom), fill=shade(colour, 0.75))


def eye(d, x, y):
    d.rectangle((x, y, x + 1, y + 1), fill=WHITE)
    d.point((x + 1, y), fill=BLACK)


def dino(d, bob, body, belly, accent, crown=False):
    b = bob
    d.polygon([(1, 15 + b), (5, 11 + b), (6, 17 + b)], fill=body)
    d.ellipse((3, 10 + b, 11, 19 + b), fill=body)
    d.rounded_rectangle((7, 3 + b, 14, 10 + b), radius=2, fill=body)
    d.ellipse((6, 13 + b, 10, 18 + b), fill=belly)
    # Three back plates from the neck down towards the tail.
    for x, y in ((6, 9), (4, 10), (2, 12)):
        d.polygon([(x, y + 2 + b), (x + 1, y + b), (x + 2, y + 2 + b)], fill=accent)
    d.line((11, 9 + b, 13, 9 + b), fill=shade(body, 0.6))
    d.rectangle((11, 14 + b, 12, 14 + b), fill=shade(body, 0.7))
    eye(d, 10, 5 + b)
    d.point((8, 4 + b), fill=shade(body, 1.3))
    if crown:
        gold = (255, 214, 70, 255)
        gold = (255, 244, 140, 255)
        # Just above the head, low enough to stay inside the frame at the highest bob.
        d.rectangle((8, 2 + b, 12, 2 + b), fill=gold)
        for x in (8, 10, 12):
            d.point((x, 1 + b), fill=gold)
        d.point((10, 2 + b), fill=(214, 58, 58, 255))


def hen(d, bob, body, wing, accent):
    b = bob
    d.polygon([(1, 9 + b), (4, 11 + b), (3, 14 + b)], fill=wing)
    d.ellipse((2, 9 + b, 12, 19 + b), fill=body)
    d.ellipse((7, 3 + b, 13, 10 + b), fill=body)
    d.rectangle((9, 2 + b, 11, 3 + b), fill=(214, 40, 50, 255))
    d.point((12, 3 + b), fill=(214, 40, 50, 255))
    d.rectangle((13, 6 + b, 14, 7 + b), fill=(255, 190, 40, 255))
    d.point((12, 8 + b), fill=(214, 40, 50, 255))
    d.ellipse((4, 12 + b, 9, 16 + b), fill=wing)
    eye(d, 10, 5 + b)


def rat(d, bob, body, belly, pink):
    b = bob
    d.line((2, 18 + b, 1, 15 + b), fill=pink)
    d.line((1, 14 + b, 2, 12 + b), fill=pink)
    d.ellipse((2, 12 + b, 11, 19 + b), fill=body)
    d.ellipse((7, 8 + b, 12, 14 + b), fill=body)
    # A pointed snout and one big round ear.
    d.polygon([(10, 9 + b), (14, 12 + b), (10, 14 + b)], fill=body)
    d.ellipse((5, 4 + b, 10, 9 + b), fill=body)
    d.ellipse((6, 5 + b, 9, 8 + b), fill=pink)
    d.ellipse((4, 14 + b, 9, 18 + b), fill=belly)
    d.point((14, 12 + b), fill=pink)
    eye(d, 10, 10 + b)


def dog(d, bob, body, patch, dark):
    b = bob
    d.line((3, 13 + b, 2, 10 + b), fill=body, width=2)
    d.rounded_rectangle((3, 11 + b, 12, 19 + b), radius=3, fill=body)
    d.rounded_rectangle((8, 4 + b, 13, 11 + b), radius=2, fill=body)
    d.rectangle((12, 8 + b, 14, 10 + b), fill=shade(body, 1.25))
    d.point((14, 8 + b), fill=BLACK)
    d.rounded_rectangle((7, 4 + b, 9, 10 + b), radius=1, fill=dark)
    d.ellipse((5, 13 + b, 9, 17 + b), fill=patch)
    # A red collar tells the dog from the other four-legged skins at this size.
    d.line((9, 11 + b, 12, 11 + b), fill=(214, 58, 58, 255))
    d.point((11, 12 + b), fill=(255, 214, 70, 255))
    eye(d, 10, 6 + b)


def premium(d, kind, bob, hue):
    b = bob
    if kind == "burger":
        d.pieslice((2, 4 + b, 13, 16 + b), 180, 360, fill=(230, 160, 70, 255))
        for x in (5, 8, 11):
            d.point((x, 6 + b), fill=WHITE)
        d.rectangle((2, 10 + b, 13, 11 + b), fill=hsv(hue, 0.7, 0.8))
        d.rectangle((2, 12 + b, 13, 14 + b), fill=(110, 60, 34, 255))
        d.rectangle((3, 15 + b, 12, 18 + b), fill=(230, 160, 70, 255))
        eye(d, 5, 7 + b)
        eye(d, 9, 7 + b)
    elif kind == "donut":
        d.ellipse((2, 5 + b, 13, 18 + b), fill=(210, 150, 90, 255))
        d.ellipse((2, 5 + b, 13, 15 + b), fill=hsv(hue, 0.45, 1.0))
        d.ellipse((6, 9 + b, 9, 12 + b), fill=(0, 0, 0, 0))
        for x, y, k in ((4, 8, 0.1), (10, 7, 0.5), (11, 12, 0.8), (5, 13, 0.3)):
            d.point((x, y + b), fill=hsv(hue + k, 0.8, 0.9))
        eye(d, 4, 10 + b)
        eye(d, 10, 10 + b)
    elif kind == "soup":
        d.polygon([(2, 8 + b), (13, 8 + b), (12, 19 + b), (3, 19 + b)], fill=WHITE)
        d.rectangle((3, 12 + b, 12, 15 + b), fill=hsv(hue, 0.8, 0.85))
        for x in range(3, 13, 2):
            d.point((x, 7 + b), fill=(255, 214, 90, 255))
            d.point((x + 1, 6 + b), fill=(255, 214, 90, 255))
        d.line((6, 3 + b, 7, 4 + b), fill=(210, 220, 235, 255))
        d.line((10, 2 + b, 9, 4 + b), fill=(210, 220, 235, 255))
        eye(d, 5, 9 + b)
        eye(d, 9, 9 + b)
    elif kind == "robot":
        body = hsv(hue, 0.45, 0.8)
        d.line((8, 2 + b, 8, 4 + b), fill=(200, 204, 214, 255))
        d.point((8, 2 + b), fill=(255, 80, 80, 255))
        d.rounded_rectangle((3, 4 + b, 13, 11 + b), radius=1, fill=body)
        d.rectangle((5, 6 + b, 11, 9 + b), fill=(30, 40, 60, 255))
        d.point((6, 7 + b), fill=(120, 255, 200, 255))
        d.point((10, 7 + b), fill=(120, 255, 200, 255))
        d.rectangle((4, 12 + b, 12, 19 + b), fill=shade(body, 0.85))
        d.rectangle((7, 14 + b, 9, 16 + b), fill=(255, 214, 70, 255))
    elif kind == "icecream":
        d.polygon([(4, 11 + b), (12, 11 + b), (8, 19 + b)], fill=(222, 170, 100, 255))
        d.line((6, 13 + b, 9, 16 + b), fill=(180, 120, 60, 255))
        d.ellipse((3, 3 + b, 13, 12 + b), fill=hsv(hue, 0.4, 1.0))
        d.point((8, 2 + b), fill=(214, 40, 50, 255))
        eye(d, 5, 6 + b)
        eye(d, 9, 6 + b)
    elif kind == "ghost":
        body = hsv(hue, 0.25, 1.0)
        d.ellipse((3, 3 + b, 13, 13 + b), fill=body)
        d.rectangle((3, 8 + b, 13, 18 + b), fill=body)
        for x in (3, 7, 11):
            d.polygon([(x, 18 + b), (x + 2, 18 + b), (x + 1, 19 + b)], fill=body)
        eye(d, 5, 7 + b)
        eye(d, 9, 7 + b)
        d.line((7, 11 + b, 8, 11 + b), fill=shade(body, 0.5))
    elif kind == "taco":
        shell = (247, 200, 80, 255)
        d.pieslice((1, 6 + b, 14, 28 + b), 180, 360, fill=shell)
        for x in range(2, 14, 2):
            d.point((x, 11 + b - (1 if 4 < x < 12 else 0)), fill=(90, 190, 60, 255))
        d.point((6, 9 + b), fill=(214, 58, 58, 255))
        d.point((10, 10 + b), fill=(214, 58, 58, 255))
        d.rectangle((2, 16 + b, 13, 18 + b), fill=shell)
        eye(d, 5, 13 + b)
        eye(d, 9, 13 + b)
    elif kind == "avocado":
        skin = (60, 110, 40, 255)
        d.ellipse((2, 9 + b, 13, 19 + b), fill=skin)
        d.ellipse((4, 3 + b, 11, 12 + b), fill=skin)
        d.ellipse((3, 10 + b, 12, 18 + b), fill=(200, 230, 120, 255))
        d.ellipse((5, 5 + b, 10, 12 + b), fill=(200, 230, 120, 255))
        d.ellipse((5, 12 + b, 9, 16 + b), fill=(140, 88, 52, 255))
        eye(d, 5, 7 + b)
        eye(d, 8, 7 + b)
    else:
        raise ValueError(kind)


def figure(n, pose="walk", frame=0):
    kind = family_of(n)
    bob, left, right = pose_offsets(pose, frame)
    img = new(W, H)
    d = draw(img)
    if kind in ("dino", "dino_gold"):
        if kind == "dino_gold":
            hue = PREMIUM[n][1]
            body, belly, accent = hsv(hue, 0.75, 0.95), hsv(hue, 0.3, 1.0), (214, 58, 58, 255)
        elif DINO_HUES[n] is None:
            body, belly, accent = (70, 72, 90, 255), (150, 156, 176, 255), (214, 58, 58, 255)
        else:
            hue = DINO_HUES[n]
            body, belly, accent = hsv(hue, 0.65, 0.78), hsv(hue + 0.05, 0.3, 0.98), hsv(hue + 0.45, 0.7, 0.9)
        legs(d, bob, left, right, shade(body, 0.85))
        dino(d, bob, body, belly, accent, crown=kind == "dino_gold")
    elif kind == "hen":
        h, s, v = HEN_LOOKS[n]
        body = hsv(h, s, v)
        legs(d, bob, left, right, (255, 170, 40, 255), x0=6, x1=9, thin=True)
        hen(d, bob, body, shade(body, 0.8), None)
    elif kind == "rat":
        h, s, v = RAT_LOOKS[n]
        body = hsv(h, s, v)
        legs(d, bob, left, right, shade(body, 0.8))
        rat(d, bob, body, shade(body, 1.3), (240, 150, 170, 255))
    elif kind == "dog":
        h, s, v = DOG_LOOKS[n]
        body = hsv(h, s, v)
        legs(d, bob, left, right, shade(body, 0.85))
        dog(d, bob, body, shade(body, 1.35), shade(body, 0.6))
    else:
        legs(d, bob, left, right, (40, 44, 60, 255))
        premium(d, kind, bob, PREMIUM[n][1])
    return outline(img)
