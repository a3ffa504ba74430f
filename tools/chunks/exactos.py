"""Entries whose every placement is fixed by the level design, in entry order, and the near-fixed
ones whose cells are fixed but whose order (and, for a few, the coin filling) is ours."""

from modelo import Bloque


def _b(ident, items, excepciones=()):
    b = Bloque(ident, excepciones)
    for it in items:
        if not b.poner(*it):
            raise ValueError(f"entry {ident}: {it} breaks a layout rule")
    return b


def exactos():
    e = {}
    e[1] = _b(1, [("P", 32, 272, 8), ("N", 32, 256), ("P", 32, 224, 8),
                  ("T", 128, 288), ("T", 128, 192), ("T", 128, 240)])
    # The one platform that sits only 32 units above the floor.
    e[4] = _b(4, [("P", 16, 288, 3), ("C", 96, 160), ("P", 96, 192, 6),
                  ("M", 16, 256), ("M", 32, 256), ("M", 32, 240), ("M", 16, 240), ("M", 48, 256), ("M", 48, 240),
                  ("X", 112, 208), ("X", 112, 224), ("X", 112, 288), ("X", 112, 304)], ("hueco",))
    e[7] = _b(7, [("C", 16, 240), ("P", 16, 272, 11), ("P", 16, 224, 11), ("P", 16, 176, 11),
                  ("P", 16, 128, 11), ("C", 16, 192), ("C", 16, 144), ("C", 16, 96), ("T", 16, 288)])
    e[33] = _b(33, [("T", 16, 288), ("T", 160, 288)])
    e[34] = _b(34, [("T", 64, 288)])
    e[35] = _b(35, [("C", 16, 288)])
    e[36] = _b(36, [("R", 176, 272)])
    e[179] = _b(179, [("P", 16, 256, 11), ("P", 16, 192, 11), ("P", 16, 128, 11), ("C", 16, 96)])
    e[218] = _b(218, [("T", 16, 288), ("C", 16, 96), ("C", 16, 128), ("C", 16, 160), ("C", 16, 192),
                      ("C", 16, 224), ("P", 16, 272, 11), ("C", 16, 32), ("C", 16, 64),
                      ("P", 112, 96, 3), ("P", 112, 224, 3), ("P", 112, 160, 3)])
    e[252] = _b(252, [("P", 32, 208, 9), ("T", 144, 176), ("N", 32, 192), ("P", 32, 160, 9), ("N", 32, 144),
                      ("P", 32, 112, 9), ("T", 144, 128), ("T", 144, 80), ("P", 32, 256, 9), ("T", 144, 224),
                      ("N", 32, 96), ("N", 32, 240)])
    filas = range(48, 305, 16)
    e[263] = _b(263, [("N", 32, y) for y in filas] + [("X", 112, y) for y in filas]
                + [("M", 144, y) for y in filas] + [("M", 160, y) for y in filas])
    e[292] = _b(292, [("T", 32, 288), ("P", 32, 272, 9), ("P", 32, 192, 9), ("P", 32, 112, 9), ("C", 32, 160)])
    e[309] = _b(309, [("C", 32, 288), ("P", 48, 272, 7), ("C", 32, 240), ("C", 32, 192), ("P", 48, 224, 7),
                      ("P", 48, 176, 7), ("C", 32, 144), ("P", 48, 128, 7), ("C", 32, 96)])
    return e


def casi_exactos():
    """Cells fixed by the design; the order within the entry is ours."""
    e = {}
    niveles = (80, 144, 208, 272)
    monedas = [("M", dx, y - 32) for y in niveles for dx in range(32, 161, 16)]
    e[225] = _b(225, [("P", 16, y, 11) for y in niveles] + monedas + [("T", 16, 288)])
    e[226] = _b(226, [("J", dx, y) for y in niveles for dx in range(16, 177, 16)] + monedas + [("T", 16, 288)])
    e[227] = _b(227, [("J", dx, y) for y in niveles for dx in (16, 32, 48, 64, 128, 144, 160, 176)]
                + monedas + [("T", 16, 288)])

    def canones_y_picos(y_plat):
        return ([("N", 32, y_plat - 16 * k) for k in (1, 2, 3)]
                + [("X", 144, y_plat - 16 * k) for k in (1, 2, 3)])

    e[293] = _b(293, [("T", 32, 288), ("P", 32, 272, 9), ("P", 32, 192, 9), ("P", 32, 112, 9)]
                + canones_y_picos(272) + canones_y_picos(192))
    e[294] = _b(294, [("T", 32, 288), ("P", 32, 272, 9), ("P", 32, 192, 9), ("P", 32, 112, 9)]
                + canones_y_picos(272) + canones_y_picos(112)
                + [("M", dx, y) for y in (144, 160, 176) for dx in range(32, 161, 16)])
    e[295] = _b(295, [("T", 32, 288), ("P", 32, 272, 9), ("P", 32, 192, 9), ("P", 32, 112, 9)]
                + canones_y_picos(272) + canones_y_picos(112) + [("C", 32, 160), ("C", 96, 160)])
    # The spike box: a roof of five spikes and two walls of two enclose seven diamonds on the floor.
    e[39] = _b(39, [("P", 16, 160, 11), ("P", 16, 208, 11), ("P", 16, 256, 11)]
               + [("M", dx, y) for y in (144, 192, 240) for dx in range(16, 177, 16)]
               + [("X", dx, 272) for dx in range(64, 129, 16)]
               + [("X", 64, 288), ("X", 64, 304), ("X", 128, 288), ("X", 128, 304)]
               + [("D", 80, 288), ("D", 96, 288), ("D", 112, 288), ("D", 80, 304), ("D", 96, 304),
                  ("D", 96, 304), ("D", 112, 304)])
    return e


def foso_diamantes():
    """The pit shared by 197 to 200: spike columns at both sides under a full-width platform at 256,
    fifteen diamonds between them (three and eight of them stacked)."""
    items = [("P", 16, 256, 11)]
    items += [("X", 32, y) for y in (272, 288, 304)] + [("X", 160, y) for y in (272, 288, 304)]
    items += [("D", 80, 304), ("D", 96, 304), ("D", 112, 304), ("D", 80, 288)]
    items += [("D", 96, 288)] * 3 + [("D", 112, 288)] * 8
    return items


def a_mano():
    """Single designs drawn by hand in full: 170, the richest chunk (22 diamonds, score 220)."""
    e = {}
    diamantes = ([("D", 80, 64)] * 10 + [("D", 80, 80)] * 2
                 + [("D", dx, y) for y in (64, 80) for dx in (64, 96, 112, 128)] + [("D", 96, 48), ("D", 112, 48)])
    e[170] = _b(170, [("P", 48, 96, 6)] + diamantes
                + [("P", 16, 176, 11), ("P", 16, 256, 11), ("R", 176, 224), ("T", 16, 288)])
    return e


def previos():
    """Placements that a few single designs start from before the family routine adds the rest."""
    plataformas = [("P", 16, y, 11) for y in (272, 224, 176, 128)]
    foso = [("X", 16, 288), ("X", 16, 304), ("X", 176, 288), ("X", 176, 304)]
    suelo = [(64, 304), (80, 304), (96, 304), (96, 304), (112, 304), (128, 304)]
    return {
        15: [("D", 96, 64)] * 10 + [("D", 96, 80)],
        20: [("D", 144, 288)] * 4,
        # 57: six diamonds on the floor between spike pairs, under four full-width platforms;
        # 58 keeps the frame with coins in their place.
        57: plataformas + foso + [("D", dx, y) for dx, y in suelo],
        58: plataformas + foso + [("M", dx, y) for dx, y in dict.fromkeys(suelo)],
    }
