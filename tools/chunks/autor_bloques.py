#!/usr/bin/env python3
"""Authors the chunk catalogue and writes src/chunks/catalogo_bloques.txt.

Deterministic: every chunk comes from a fixed seed. Each family has its own routine, built from
the family's frames (stacks of platform or jump-block levels), its runs of neighbouring ids that
share a frame, and the variation steps that turn one member of a run into the next. For every id
the routine draws a handful of candidates and keeps the one that brings the family's running
figures (placements per kind, chunks per kind, platform widths, chunk size) closest to the
family's targets. The fixed entries are copied as they are.

Usage: python3 tools/chunks/autor_bloques.py [--salida FILE]
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from modelo import CELDA, PELIGROS, SPAWNER, TIPOS, Bloque, rellenar_monedas  # noqa: E402
from exactos import a_mano, casi_exactos, exactos, foso_diamantes, previos  # noqa: E402
import objetivos as obj  # noqa: E402
import recorrido  # noqa: E402

SEMILLA = 20260527
CANDIDATOS = 48


# ---------------------------------------------------------------------------------------------
# Frames: levels of platforms or jump-block rows.

PATRONES = [  # (weight, segments as (dx, w))
    (10, [(16, 11)]), (5, [(32, 9)]), (6, [(16, 3), (144, 3)]), (6, [(16, 4), (128, 4)]),
    (6, [(16, 5), (112, 5)]), (3, [(16, 3), (80, 3), (144, 3)]), (5, [(48, 7)]), (5, [(64, 5)]),
    (3, [(16, 4)]), (3, [(128, 4)]), (3, [(16, 3)]), (3, [(144, 3)]), (2, [(16, 8)]), (1, [(64, 8)]),
    (2, [(80, 7)]), (1, [(16, 10)]), (1, [(32, 10)]), (2, [(96, 6)]), (1, [(16, 6), (128, 4)]),
    (1, [(16, 7), (144, 3)]), (1, [(16, 2), (160, 2)]), (2, [(16, 5)]), (1, [(32, 6)]),
    (1, [(16, 8), (160, 2)]), (1, [(48, 6)]), (1, [(80, 3)]), (1, [(112, 5)]),
]


def elegir_patron(rng, pesos_extra=None):
    pesos = [p for p, _ in PATRONES]
    if pesos_extra:
        pesos = [p * pesos_extra.get(i, 1) for i, p in enumerate(pesos)]
    return rng.choices([s for _, s in PATRONES], pesos)[0]


def niveles(rng, n, separaciones=(48, 64, 64, 80), bases=(272, 272, 256, 240)):
    base = rng.choice(bases)
    sep = rng.choice(separaciones)
    ys = []
    y = base
    while len(ys) < n and y >= 64:
        ys.append(y)
        y -= sep if rng.random() < 0.8 else rng.choice(separaciones)
    return ys


def poner_nivel(b, rng, y, patron, p_salto):
    puestos = []
    for dx, w in patron:
        tipo = "J" if rng.random() < p_salto else "P"
        if tipo == "J" and w > 6:
            tipo = "P" if rng.random() < 0.5 else "J"
        if b.fila(tipo, dx, y, w):
            puestos.append((tipo, dx, y, w))
    return puestos


# ---------------------------------------------------------------------------------------------
# Items placed on a frame.

def cactus_suelo(b, dx=16):
    return b.poner("T", dx, 288)


def cactus_en_plataforma(b, rng):
    plats = [it for it in b.items if it[0] == "P" and it[2] >= 80]
    rng.shuffle(plats)
    for _, dx, y, w in plats:
        cols = list(range(dx + CELDA, dx + CELDA * w, CELDA)) or [dx]
        rng.shuffle(cols)
        for c in cols:
            if c >= 48 and b.poner("T", c, y - 32):
                return True
    return False


def picos_vertical_suelo(b, rng, n):
    cols = list(range(32, 177, 16))
    rng.shuffle(cols)
    puestos = 0
    for c in cols:
        if puestos >= n:
            break
        if b.poner("V", c, 272):
            puestos += 1
    return puestos


def misiles(b, rng, n):
    alturas = [s[2] - rng.choice((32, 32, 32, 48, 64)) for s in b.superficies()]
    rng.shuffle(alturas)
    puestos = 0
    for y in alturas + [288, 256, 224]:
        if puestos >= n:
            break
        dx = 176 if rng.random() < 0.93 else 160
        if b.poner("R", dx, y):
            puestos += 1
    return puestos


def picos_grupo(b, rng):
    """A spike feature: a column on the floor, a pair on a platform, or a hanging pair."""
    modo = rng.choice(["columna", "plataforma", "suelo", "colgante"])
    if modo == "columna":
        dx = rng.randrange(64, 161, 16)
        alto = rng.choice((2, 3))
        return b.todos([("X", dx, 304 - 16 * k) for k in range(alto)])
    if modo == "suelo":
        dx = rng.randrange(48, 161, 16)
        return b.todos([("X", dx, 304), ("X", dx + 32, 304)]) if dx <= 144 else b.poner("X", dx, 304)
    plats = [it for it in b.items if it[0] == "P"]
    if not plats:
        return False
    _, dx, y, w = rng.choice(plats)
    c = dx + CELDA * rng.randrange(w)
    if modo == "plataforma":
        return b.todos([("X", c, y - 16)] + ([("X", c, y - 32)] if rng.random() < 0.4 else []))
    return b.todos([("X", c, y + 16)])


def cofres(b, rng, n):
    """Chests at dx 16 on levels, or a tower."""
    puestos = 0
    sup = b.superficies()
    rng.shuffle(sup)
    for x0, x1, ys in sup:
        if puestos >= n:
            break
        dx = 16 if rng.random() < 0.75 else rng.choice((32, 96))
        if not (x0 <= dx + 16 and dx <= x1):
            continue
        y = ys - 32
        while puestos < n and b.poner("C", dx, y):
            puestos += 1
            y -= 32
            if rng.random() < 0.5:
                break
    return puestos


def diamantes(b, rng, n):
    sup = b.superficies()
    puestos = 0
    for _ in range(60):
        if puestos >= n:
            break
        x0, x1, ys = rng.choice(sup)
        dx = rng.randrange(max(64, x0), min(160, x1) + 1, 16) if max(64, x0) <= min(160, x1) else 96
        for k in range(min(3, n - puestos)):
            if ((dx + 16 * k) // 16, (ys - 16) // 16) not in b.celda and b.poner("D", dx + 16 * k, ys - 16):
                puestos += 1
    return puestos


def escalera_saltos(b, rng, pares=False):
    """Single (or paired) jump blocks rising from the bottom left to the top right along a coin
    diagonal."""
    dx = rng.choice((32, 48))
    y = rng.choice((272, 256))
    puestos = 0
    while dx <= 176 - (16 if pares else 0) and y >= 64:
        celdas = [("J", dx, y)] + ([("J", dx + 16, y)] if pares else [])
        if b.todos(celdas):
            puestos += 1
            b.todos([("M", dx, y - 32)])
        dx += 32
        y -= 32
    return puestos


def filas_de_salto(b, rng, n):
    """Adds up to n rows of three to five jump blocks where the frame leaves room."""
    hechas = 0
    for _ in range(12 * n):
        if hechas >= n:
            break
        w = rng.choice((3, 4, 5))
        dx = rng.randrange(16, 192 - 16 * w + 1, 16)
        y = rng.randrange(64, 273, 16)
        hechas += b.fila("J", dx, y, w)
    return hechas


def plataformas_cortas(b, rng, n):
    """Adds up to n stubs of two or three platform tiles where the frame leaves room."""
    hechas = 0
    for _ in range(12 * n):
        if hechas >= n:
            break
        w = rng.choice((2, 2, 3))
        dx = rng.choice((16, 160) if w == 2 else (16, 144))
        y = rng.randrange(64, 273, 16)
        hechas += b.fila("P", dx, y, w)
    return hechas


# ---------------------------------------------------------------------------------------------
# Variation steps: one member of a run becomes its neighbour.

def var_fila(b, rng):
    """A row of platform tiles becomes a row of jump blocks on the same cells, or back."""
    filas = [it for it in b.items if it[0] == "P" and it[3] <= 6]
    saltos = {}
    for it in b.items:
        if it[0] == "J":
            saltos.setdefault(it[2], []).append(it[1])
    opciones = [("P", it) for it in filas]
    for y, xs in saltos.items():
        xs.sort()
        ini = prev = xs[0]
        for x in xs[1:] + [None]:
            if x is not None and x == prev + 16:
                prev = x
                continue
            if prev > ini:
                opciones.append(("J", (ini, y, (prev - ini) // 16 + 1)))
            if x is not None:
                ini = prev = x
    if not opciones:
        return False
    tipo, dato = rng.choice(opciones)
    nuevo = Bloque(b.id, b.excepciones)
    if tipo == "P":
        _, dx, y, w = dato
        resto = [it for it in b.items if it != dato]
        for it in resto:
            nuevo.poner(*it, forzar=True)
        ok = nuevo.fila("J", dx, y, w)
    else:
        dx, y, w = dato
        celdas = {(dx + 16 * i, y) for i in range(w)}
        for it in b.items:
            if not (it[0] == "J" and (it[1], it[2]) in celdas):
                nuevo.poner(*it, forzar=True)
        ok = nuevo.fila("P", dx, y, w)
    if ok:
        b.__dict__.update(nuevo.__dict__)
    return ok


def var_monedas(b, rng, talla):
    """Coin blocks added, removed or reshaped."""
    monedas = [it for it in b.items if it[0] == "M"]
    if monedas and rng.random() < 0.5:
        # Remove a block: the coins touching a random one.
        sem = rng.choice(monedas)
        quitar = {(sem[1], sem[2])}
        cambio = True
        while cambio:
            cambio = False
            for it in monedas:
                k = (it[1], it[2])
                if k not in quitar and any(abs(k[0] - q[0]) <= 16 and abs(k[1] - q[1]) <= 16 for q in quitar):
                    quitar.add(k)
                    cambio = True
        nuevo = Bloque(b.id, b.excepciones)
        for it in b.items:
            if not (it[0] == "M" and (it[1], it[2]) in quitar):
                nuevo.poner(*it, forzar=True)
        b.__dict__.update(nuevo.__dict__)
    rellenar_monedas(b, rng, talla)
    return True


def var_peligro(b, rng, fam):
    """One hazard kind takes the place of another at the same levels, or a hazard is added."""
    pel = [it for it in b.items if it[0] in ("T", "R", "V")]
    if pel and rng.random() < 0.6:
        viejo = rng.choice(pel)
        nuevo = Bloque(b.id, b.excepciones)
        for it in b.items:
            if it != viejo:
                nuevo.poner(*it, forzar=True)
        y = viejo[2]
        opciones = [("R", 176, y + (16 if viejo[0] == "T" else 0)), ("T", viejo[1], y), ("V", 176, y),
                    ("X", viejo[1], y + (16 if viejo[0] == "T" else 0))]
        rng.shuffle(opciones)
        for op in opciones:
            if op[0] != viejo[0] and nuevo.poner(*op):
                b.__dict__.update(nuevo.__dict__)
                return True
        return False
    f = rng.choice([lambda: misiles(b, rng, 1), lambda: picos_vertical_suelo(b, rng, 1),
                    lambda: cactus_en_plataforma(b, rng)])
    return bool(f())


def variar(b, rng, talla, fam, permite_saltos=True):
    paso = rng.choices(["fila", "monedas", "peligro", "cofre"], [3 if permite_saltos else 0, 3, 2, 1])[0]
    if paso == "fila":
        var_fila(b, rng)
    elif paso == "peligro":
        var_peligro(b, rng, fam)
    elif paso == "cofre":
        cof = [it for it in b.items if it[0] == "C"]
        if cof and rng.random() < 0.5:
            b.__dict__.update(_sin(b, cof[-1]).__dict__)
        else:
            cofres(b, rng, 1)
    rellenar_monedas(b, rng, talla)
    return b


def _sin(b, quitar):
    nuevo = Bloque(b.id, b.excepciones)
    for it in b.items:
        if it != quitar:
            nuevo.poner(*it, forzar=True)
    return nuevo


def recortar(b, talla):
    """Drops trailing coins until the chunk is no larger than its target."""
    while len(b.items) > talla and b.items[-1][0] == "M":
        b.quitar_ultimo()
    return b


PREVIOS = previos()


def nuevo_bloque(ident, ctx, excepciones=()):
    b = Bloque(ident, excepciones)
    for it in PREVIOS.get(ident, []):
        b.poner(*it)
    return b


def relleno(b, ctx, talla=None, **kw):
    if not ctx["sin_monedas"]:
        rellenar_monedas(b, ctx["rr"], ctx["talla"] if talla is None else talla, **kw)


# ---------------------------------------------------------------------------------------------
# Family routines. Each takes (ident, rng, ctx) and returns a Bloque; ctx carries the target size,
# whether the chunk is hazard-free or coins-only, its diamonds, and the previous member of its run.

def sencillo(ident, rng, ctx):
    b = nuevo_bloque(ident, ctx)
    talla = ctx["talla"]
    if ctx["solo_monedas"]:
        _lineas_de_monedas(b, rng, talla)
        return b
    p_salto = 0.0 if 11 <= ident <= 37 else rng.choice((0.0, 0.0, 0.25, 0.6))
    n_niv = rng.choices((0, 1, 2, 3, 4), (1, 3, 4, 3, 2))[0]
    if talla < 6:
        n_niv = min(n_niv, 1)
    for y in niveles(rng, n_niv):
        poner_nivel(b, rng, y, elegir_patron(rng), p_salto)
    if p_salto and rng.random() < 0.3:
        escalera_saltos(b, rng, pares=rng.random() < 0.3)
    _peligros_y_extras(b, rng, ctx, obj.PERFIL["S"])
    if ctx["sin_monedas"]:
        for _ in range(6):
            if len(b.items) >= talla:
                break
            y = rng.choice((272, 224, 208, 176, 144, 128, 96))
            poner_nivel(b, rng, y, elegir_patron(rng), 0.0 if 11 <= ident <= 37 else 0.5)
    relleno(b, ctx, lineas=0.18)
    return recortar(b, talla)


def _lineas_de_monedas(b, rng, talla):
    """Coins alone: diagonals, chevrons and arcs of single coins, and a block or two."""
    while len(b.items) < talla:
        forma = rng.choice(["diagonal", "chevron", "arco", "bloque"])
        dx = rng.randrange(16, 113, 16)
        y = rng.randrange(96, 289, 16)
        n = min(talla - len(b.items), rng.randint(4, 9))
        if forma == "diagonal":
            celdas = [("M", dx + 16 * i, y - 16 * i) for i in range(n)]
        elif forma == "chevron":
            celdas = [("M", dx + 16 * i, y - 16 * min(i, n - 1 - i)) for i in range(n)]
        elif forma == "arco":
            celdas = [("M", dx + 16 * i, y - 16 * (2 if 0 < i < n - 1 else 0) - (16 if 1 < i < n - 2 else 0))
                      for i in range(n)]
        else:
            cols, filas = rng.choice(((3, 2), (4, 2), (3, 3)))
            if cols * filas > talla - len(b.items):
                cols, filas = 1, talla - len(b.items)
            celdas = [("M", dx + 16 * i, y - 16 * j) for i in range(cols) for j in range(filas)]
        b.todos([c for c in celdas if 16 <= c[1] <= 176 and 16 <= c[2] <= 304])


def _peligros_y_extras(b, rng, ctx, perfil):
    """Hazards, chests and diamonds, drawn from the family's profile."""
    if ctx["diamantes"] > b.cuenta("D"):
        diamantes(b, rng, ctx["diamantes"] - b.cuenta("D"))
    if rng.random() < perfil["cofre"]:
        cofres(b, rng, rng.choice(perfil["cofres_n"]))
    if ctx["sin_peligro"]:
        return
    hechos = 0
    for _ in range(3):
        if rng.random() < perfil["cactus_suelo"]:
            hechos += cactus_suelo(b, ctx.get("dx_cactus", rng.choice((16, 16, 32))))
        if rng.random() < perfil["cactus_plat"]:
            hechos += cactus_en_plataforma(b, rng)
        if rng.random() < perfil["vertical"]:
            hechos += picos_vertical_suelo(b, rng, rng.choice(perfil["vertical_n"]))
        if rng.random() < perfil["misil"]:
            hechos += misiles(b, rng, rng.choice(perfil["misil_n"]))
        if rng.random() < perfil["picos"]:
            for _ in range(rng.choice(perfil["picos_n"])):
                hechos += bool(picos_grupo(b, rng))
        if hechos:
            break
    if not hechos:
        cactus_suelo(b, 16) or cactus_suelo(b, 32) or misiles(b, rng, 1) or picos_vertical_suelo(b, rng, 1)


# ---- variant runs ---------------------------------------------------------------------------

def _marco_o_bloque(b, rng, dx, y_sup, cols, filas, hueco):
    if hueco:
        return b.marco_monedas(dx, y_sup - 16 * filas, cols, filas)
    return b.rect_monedas(dx, y_sup - 16 * filas, cols, filas)


def marco_variantes(ident, rng, ctx):
    """A member of a variant run: the run's frame, chosen by the run's name."""
    b = nuevo_bloque(ident, ctx)
    marco = ctx["marco"]
    t = lambda: rng.choice(("P", "J"))  # noqa: E731
    if marco == "dos_plataformas":
        b.fila("P", 16, 272, 11)
        b.fila("P", 16, 144, 11)
        if ident == 176:
            b.fila("P", 48, 208, 7)
        for y in (272, 144):
            _marco_o_bloque(b, rng, 32, y, 5, 3, ident == 174)
            _marco_o_bloque(b, rng, 112, y, 4, 3, ident == 174)
    elif marco == "cofre_plataformas":
        k = ident - 176
        for i in range(k):
            b.fila("P", 16, 256 - 64 * i, 11)
        b.poner("C", 16, 256 - 64 * (k - 1) - 32)
    elif marco == "tres_plataformas_vertical":
        for y in (240, 176, 112):
            b.fila("P", 16, y, 11)
            for dx in (32, 112):
                b.rect_monedas(dx, y - 32, 3, 2 if rng.random() < 0.5 else 1)
        b.poner("V", 96, 272)
    elif marco == "simetrico":
        for i, y in enumerate((256, 192, 128)):
            if ident == 182 and i != 1:
                b.fila("P", 16, y, 11)
                continue
            tipo = {183: "PPP", 184: "PJP", 185: "PJJ", 186: "PJJ"}.get(ident, "PPP")[i]
            b.fila(tipo, 16, y, 2)
            b.fila(tipo, 160, y, 2)
            b.fila(tipo, 80, y, 3)
            b.rect_monedas(16, y - 32, 2, 2)
            b.rect_monedas(160, y - 32, 2, 2)
            b.rect_monedas(80, y - 48, 3, 2)
        if ident == 186:
            b.poner("R", 176, 288)
            b.poner("R", 176, 224)
        else:
            b.poner("V", 96, 272)
    elif marco == "columnas_monedas":
        for y in (256, 192, 128):
            b.fila("P" if ident == 187 else "J", 16, y, 4)
            b.fila("J", 128, y, 4)
            b.rect_monedas(16, y - 32, 4, 2)
            b.rect_monedas(128, y - 32, 4, 2)
        b.poner("V", 96, 272)
    elif marco == "banda":
        for i in range(8):
            b.rect_monedas(16 + 16 * i, 64 + 24 * i // 16 * 16, 3, 2)
        b.fila("J" if ident == 189 else "P", 128, 272, 4)
        if ident == 190:
            b.fila("J", 16, 208, 3)
        cactus_suelo(b, 16)
        cactus_suelo(b, 80)
    elif marco == "diagonal_saltos":
        escalera_saltos(b, rng, pares=rng.random() < 0.3)
        for i in range(6):
            b.poner("M", 48 + 16 * i, 240 - 32 * i)
        if ident >= 202 or ident == 191:
            cactus_suelo(b, 16)
        else:
            misiles(b, rng, 1)
    elif marco == "pila_cinco":
        for i, y in enumerate((240, 176, 112)):
            b.fila({192: "PPP", 193: "PJP"}.get(ident, "PJJ")[i], 64, y, 5)
            b.rect_monedas(64, y - 32, 5, 2)
        for dx in (32, 96, 160):
            b.poner("V", dx, 272)
    elif marco == "dos_seis":
        b.fila("P", 16, 272, 6)
        b.fila("P", 96, 144, 6)
        b.fila("P" if ident == 195 else "J", 64, 208, 5)
        b.rect_monedas(16, 240, 4, 2)
        b.rect_monedas(112, 112, 4, 2)
        for y in (240, 176, 112):
            b.poner("R", 176, y)
    elif marco == "foso":
        for it in foso_diamantes():
            b.poner(*it)
        if ident in (197, 198):
            for y in (192, 128, 64):
                b.fila("P", 16, y, 11)
            for y in (256, 192, 128):
                if ident == 197:
                    b.rect_monedas(32, y - 32, 3, 2)
                    b.rect_monedas(128, y - 32, 3, 2)
                else:
                    b.rect_monedas(32, y - 32, 4, 2)
                    b.rect_monedas(128, y - 32, 3, 2)
            b.todos([("M", dx, 48) for dx in (80, 96, 112)])
            if ident == 198:
                for y in (224, 160, 96):
                    b.poner("R", 176, y)
        else:
            if ident == 200:
                for y in (208, 144, 80):
                    b.poner("V", 176, y)
                for y in (192, 128, 64):
                    b.fila("P", 16, y, 4)
                    b.fila("P", 128, y, 4)
            for y in (192, 128, 64):
                b.fila("J" if ident == 199 else "P", 16, y, 4)
                b.fila("P", 128, y, 4)
            for y in (192, 128):
                b.rect_monedas(16, y - 32, 4, 2)
                b.rect_monedas(128, y - 32, 4, 2)
            if ident == 199:
                # 74 placements: the pit, the sides, 36 coins and one missile.
                b.todos([("M", 96, 224), ("M", 96, 208), ("M", 80, 192), ("M", 112, 192)])
                b.poner("R", 176, 224)
                return b
        # Nothing but the pit lies under the platform.
        relleno(b, ctx, suelo=0.0)
        return recortar(b, ctx["talla"])
    elif marco == "escalera":
        escalera_saltos(b, rng, pares=ident == 207)
        b.fila("J" if ident == 205 else "P", 16, 128, 5)
        b.rect_monedas(16, 96, 5, 2)
        cactus_suelo(b, 16)
    elif marco == "zigzag":
        for i, y in enumerate((272, 208, 144, 80)):
            dx = 32 if i % 2 == 0 else 128
            b.fila("P" if ident == 209 else "J", dx, y, 2)
            b.rect_monedas(dx + (64 if i % 2 == 0 else -64), y - 16, 3, 2)
        cactus_suelo(b, 16)
    elif marco == "escalones_simetricos":
        tipo = "P" if ident == 211 else "J"
        b.fila(tipo, 80, 176, 3)
        for dx, y in ((16, 272), (160, 272), (48, 224), (128, 224)):
            b.fila(tipo, dx, y, 2)
        b.todos([("M", dx, 144) for dx in (80, 96, 112)] + [("M", 64, 160), ("M", 128, 160), ("M", 96, 128)])
        cactus_suelo(b, 16) if b.celda.get((1, 18)) is None else None
    elif marco == "cuatro_cofres":
        tipo = "J" if ident == 213 else "P"
        for y in (272, 208, 144, 80):
            b.fila(tipo, 16, y, 3)
            b.poner("C", 16, y - 32)
            b.fila("J", 128, y, 2)
            b.rect_monedas(128, y - 32, 2, 2)
        cactus_suelo(b, 16)
    elif marco == "bandas_llenas":
        for y in (272, 176, 80):
            if y == 176 and ident != 215:
                b.fila("P", 16, y, 11)
            else:
                b.fila("P", 16, y, 2)
                b.fila("P" if ident == 215 else "J", 64, y, 3)
                b.fila("P", 128, y, 3)
            b.rect_monedas(64, y - 48, 3, 3)
        cactus_suelo(b, 16)
    elif marco == "torre_cofres":
        for it in exactos()[218].items:
            if it[0] != "P" or it[1] == 16:
                b.poner(*it)
        for y in (96, 224, 160):
            b.fila("J", 112, y, 3)
    elif marco == "marcos_huecos":
        for i, y in enumerate((272, 176, 80)):
            b.fila({221: "PJJ", 222: "JJJ", 223: "PPP"}.get(ident, "PJP")[i], 64, y, 5)
            b.marco_monedas(48, y - 64, 7, 4) if y > 80 else b.marco_monedas(48, 16, 7, 3)
        if ident == 224:
            for y in (272, 176):
                b.fila("P", 16, y - 48, 3)
        cactus_suelo(b, 16)
    elif marco == "pares_cuatro":
        for i, y in enumerate((272, 208, 144)):
            b.fila("P", 16, y, 4)
            b.fila("P", 128, y, 4)
            b.rect_monedas(16, y - 32, 4, 2)
            b.rect_monedas(128, y - 32, 4, 2)
            if ident == 229 and i == 1:
                b.fila("J", 80, y, 3)
            else:
                b.poner("X", 96, y - 16)
        cactus_suelo(b, 16)
    elif marco == "cuatro_y_saltos":
        for i, y in enumerate((272, 208, 144, 80)):
            izq = "P" if i % 2 == 0 else "J"
            b.fila(izq, 16, y, 4)
            b.fila("J" if izq == "P" else "P", 128, y, 4)
            b.todos([("M", dx, y - 32) for dx in range(48, 145, 16)])
        cactus_suelo(b, 16)
    elif marco == "cinco_y_saltos":
        b.fila("P", 16, 256, 5)
        b.fila("J", 128, 208, 3)
        b.fila("P", 16, 160, 5)
        b.fila("J", 128, 112, 3)
        if ident == 235:
            b.todos([("C", 16, 224), ("C", 16, 192), ("C", 16, 128)])
        else:
            b.rect_monedas(16, 224, 4, 2)
        b.rect_monedas(16, 128, 4, 2)
        for y in (256, 176):
            b.poner("R", 176, y)
        cactus_suelo(b, 16)
    elif marco == "chevrones":
        for y, dx in ((272, 32), (208, 128), (144, 48)):
            b.fila("J", dx, y, 3)
        for i in range(9):
            b.poner("M", 32 + 16 * i, 112 - 16 * min(i, 8 - i) if ident != 238 else 176 - 12 * i // 16 * 16)
        cactus_suelo(b, 16)
    elif marco == "saltos_misiles":
        b.fila("P" if ident == 244 else "J", 16, 256, 3)
        b.fila("P", 64, 192, 5)
        b.fila("P", 112, 128, 3)
        b.rect_monedas(64, 160, 5, 2)
        b.rect_monedas(16, 224, 3, 2)
        if ident == 244:
            b.poner("V", 176, 208)
            b.poner("V", 176, 144)
        else:
            b.poner("R", 176, 160)
            b.poner("R", 176, 224)
        cactus_suelo(b, 16)
    elif marco == "columna_diamantes":
        tipo = "P" if ident == 245 else "J"
        for y in (272, 160):
            b.fila(tipo, 16, y, 5)
            b.fila(tipo, 112, y, 5)
        for y in (64, 80, 96, 112, 128, 144):
            b.poner("D", 96, y)
        b.poner("X", 16, 304)
        b.poner("X", 16, 288)
    elif marco == "catorce_cofres":
        tipo = "J" if ident == 247 else "P"
        for y in (272, 192, 112):
            b.fila(tipo, 16, y, 11)
            for dx in (16, 96):
                b.poner("C", dx, y - 32)
                b.poner("C", dx, y - 64)
        b.poner("C", 96, 288)
        cactus_suelo(b, 16)
    elif marco == "llenas_filas":
        for y in (272, 208, 144, 80):
            if (y // 64) % 2 == 0:
                b.fila("P", 16, y, 11)
            else:
                b.fila("J", 16, y, 4)
                b.fila("J", 128, y, 4)
            if ident == 250 and y in (208, 144):
                b.todos([("D", dx, y - 32) for dx in (80, 96, 112)])
            else:
                b.todos([("M", dx, y - 32) for dx in range(32, 161, 16)])
        cactus_suelo(b, 16)
    elif marco == "cofres_escalonados":
        # Chests on four levels of short platforms, jump-block rows to the right; nothing to hurt.
        for y in (272, 208, 144, 80):
            b.fila("P", 16, y, 4)
            b.poner("C", 16, y - 32)
        for y in (240, 176, 112):
            b.fila("J", 128, y, 3)
    elif marco == "rejilla":
        for y in (272, 224, 176, 128, 80):
            b.fila("P", 16, y, 4)
            b.fila("P", 128, y, 4)
        cactus_suelo(b, 16)
        misiles(b, rng, 1)
    else:  # a lone member: the singles' routine with the run family's profile
        return _suelto(ident, rng, ctx, obj.PERFIL["V"])
    if not ctx["sin_peligro"] and b.peligros() == 0:
        (ctx.get("cactus16") and cactus_suelo(b, 16)) or misiles(b, rng, 1) or picos_vertical_suelo(b, rng, 1)
    # Extra rows and stubs where the frame leaves room (232 stays clean for its mirror 231).
    if len(b.items) < ctx["talla"] and ident not in (177, 178, 219, 232, 241, 245, 246, 247, 248, 251):
        if b.cuenta("J"):
            filas_de_salto(b, ctx["rr"], ctx["rr"].choice((0, 0, 1)))
        plataformas_cortas(b, ctx["rr"], ctx["rr"].choice((0, 0, 1, 2)))
    relleno(b, ctx)
    return recortar(b, ctx["talla"])


def _suelto(ident, rng, ctx, perfil):
    b = nuevo_bloque(ident, ctx)
    talla = ctx["talla"]
    if ctx["solo_monedas"]:
        _lineas_de_monedas(b, rng, talla)
        return b
    p_salto = perfil["salto"]
    n_niv = 1 if talla < 10 else rng.choice(perfil["niveles"])
    for y in niveles(rng, n_niv, separaciones=(64,), bases=(272, 256)):
        poner_nivel(b, rng, y, elegir_patron(rng), p_salto)
    if "dx_cactus" in ctx and not ctx["sin_peligro"]:
        cactus_suelo(b, ctx["dx_cactus"])
    _peligros_y_extras(b, rng, ctx, perfil)
    relleno(b, ctx)
    return recortar(b, talla)


# ---- cannon stacks --------------------------------------------------------------------------

def columna_canones(b, dx, y_sup, n):
    return sum(b.poner("N", dx, y_sup - 16 * (k + 1)) for k in range(n))


def marco_canones(ident, rng, ctx):
    b = nuevo_bloque(ident, ctx, ("cactus_moneda",) if ident == 262 else ())
    marco = ctx["marco"]
    if ident >= 274 or ident == 262:
        cactus_suelo(b, 32)
    if marco == "cuatro_niveles":
        base = exactos()[252]
        for it in base.items:
            if it[0] != "T":
                b.poner(*it)
        for y in (256, 208, 160, 112):
            if ident == 253:
                b.poner("R", 176, y - 32)
            else:
                b.poner("X", 144, y - 16)
        if ident == 254:
            b.poner("X", 144, 80)
            b.poner("X", 144, 304)
    elif marco == "un_nivel":
        b.fila("P", 48, 224, 7)
        b.rect_monedas(48, 176, 7, 3)
        b.poner("N", 16, 304)
        cactus_suelo(b, 128)
    elif marco == "siete_y_llenas":
        b.fila("P", 16, 256, 11) if ident in (257, 258) else b.fila("P", 48, 256, 7)
        b.fila("P", 48, 176, 7)
        b.fila("P", 48, 96, 7)
        if ident == 256:
            b.rect_monedas(48, 144, 7, 2)
            b.rect_monedas(32, 208, 9, 3)
            b.rect_monedas(32, 64, 4, 2)
        else:
            columna_canones(b, 16, 256, 3)
            if ident == 257:
                b.todos([("X", 128, 256 - 16 * k) for k in (1, 2, 3)])
            else:
                b.poner("V", 144, 32)
            b.rect_monedas(64, 144, 5, 2)
    elif marco == "ocho":
        for i, y in enumerate((272, 192, 112)):
            if ident == 259:
                b.fila("P", 16, y, 8)
            else:
                b.fila("P", 16, y, 4)
                b.fila("P", 96, y, 5)
            if i < 2 or ident in (260, 261):
                columna_canones(b, 16, y, 2 + (i == 0))
                if ident % 2:
                    b.todos([("X", 112, y - 16 * k) for k in (1, 2)])
                else:
                    cactus_en_plataforma(b, rng) if i else b.poner("T", 112, y - 32)
        if ident == 262:
            b.rect_monedas(48, 288, 3, 2)
    elif marco == "canon_cactus":
        if ident == 264:
            b.poner("N", 16, 304)
            b.poner("T", 96, 288)
        else:
            b.fila("P", 32, 240, 9)
            b.poner("N", 32, 224)
            b.poner("T", 112, 208)
            b.poner("T", 144, 208)
    elif marco == "pila_canones":
        n = rng.choice((2, 3, 3))
        ys = [272, 192, 112][:n] if rng.random() < 0.6 else [256, 192, 128][:n]
        for i, y in enumerate(ys):
            b.fila("P", 32, y, 9)
            if 276 <= ident <= 278 and i == 0:
                continue
            if rng.random() < 0.8:
                columna_canones(b, 32, y, rng.choice((1, 2, 3)))
                if rng.random() < 0.6:
                    b.todos([("X", rng.choice((128, 144)), y - 16 * k) for k in (1, 2)])
                else:
                    b.poner("T", rng.choice((128, 144)), y - 32)
            elif rng.random() < 0.7:
                b.poner("C", 32, y - 32)
        if 276 <= ident <= 278:
            y = 128
            if 128 not in ys:
                b.fila("P", 32, 128, 9)
            columna_canones(b, 80, 128, 3)
            b.todos([("X", 128, 128 - 16 * k) for k in (1, 2, 3)])
            b.todos([("D", 160, 96), ("D", 160, 96), ("D", 144, 112), ("D", 160, 112),
                     ("D", 144, 96), ("D", 144, 80), ("D", 160, 80)])
    elif marco == "sin_canones":
        # 4-wide platform pairs on two or three levels; from 282 on, the pairs turn into jump-block rows
        # and a 9-wide platform tops them.
        ys = niveles(rng, 3 if ident == 283 else rng.choice((2, 3, 3)), separaciones=(64, 80), bases=(272, 256))
        for n_nivel, y in enumerate(ys):
            salto = ident >= 282 and n_nivel < {282: 2, 283: 3}.get(ident, 1)
            if ident >= 282 and n_nivel == 2 and not salto:
                b.fila("P", 32, y, 9)
                continue
            patron = [(16, 4), (128, 4)] if rng.random() < 0.8 else [(16, 3), (144, 3)]
            for dx, w in patron:
                b.fila("J" if salto else "P", dx, y, w)
        misiles(b, rng, {279: 1, 281: 2, 282: 2, 283: 1, 285: 2}.get(ident, 0))
        if not b.peligros():
            cactus_en_plataforma(b, rng)
    elif marco == "columna_frente":
        n = rng.choice((2, 2, 3, 3))
        for i, y in enumerate((272, 192, 112)[:n]):
            b.fila("P", 32, y, 9)
            if ident in (289, 290, 291, 296, 297) and i == n - 1:
                continue
            columna_canones(b, 32, y, rng.choice((1, 2, 3)))
            pel = "V" if ident == 300 else rng.choice(("X", "X", "X", "T"))
            if pel == "X":
                b.todos([("X", 144, y - 16 * k) for k in (1, 2, 3)])
            elif pel == "T":
                b.poner("T", 144, y - 32)
            else:
                b.poner("V", 144, y - 64)
                if i < 2:
                    b.poner("V", 144, y - 48)
        if ident in (296, 298):
            b.poner("C", 96, 160) or b.poner("C", 96, 240)
        if ident == 286:
            filas_de_salto(b, ctx["rr"], 3)
        if ident in (287, 289, 299):
            b.marco_monedas(64, 32, 7, 4)
    else:
        return _suelto(ident, rng, ctx, obj.PERFIL["K"])
    if not ctx["sin_peligro"] and b.peligros() == 0:
        cactus_en_plataforma(b, rng) or misiles(b, rng, 1)
    if ctx["rr"].random() < 0.3:
        cofres(b, ctx["rr"], ctx["rr"].choice((1, 2)))
    relleno(b, ctx, suelo=0.0)
    return recortar(b, ctx["talla"])


# ---- late set -------------------------------------------------------------------------------

def tardio(ident, rng, ctx):
    b = nuevo_bloque(ident, ctx)
    if ident == 301:
        for dx, y in ((32, 272), (80, 208), (128, 144), (64, 96)):
            b.fila("P", dx, y, 3)
            b.todos([("M", dx + 16, y - 16 * k) for k in (1, 2, 3)])
    elif ident == 302:
        b.fila("P", 48, 272, 7)
        b.rect_monedas(48, 240, 5, 2)
        b.rect_monedas(80, 288, 5, 2)
        b.poner("T", 48, 288)
    elif ident == 303:
        for y in (272, 208, 144):
            b.fila("P", 48, y, 7)
            b.todos([("M", dx, y - 32) for dx in range(48, 145, 16)])
        for dx, y in ((112, 304), (112, 304), (96, 288), (96, 288), (64, 304), (80, 304), (96, 304),
                      (128, 304), (144, 304), (80, 288), (128, 288)):
            b.poner("D", dx, y)
        b.poner("R", 176, 240)
        for i in range(6):
            b.poner("M", 48 + 16 * i, 96 - 16 * min(i, 5 - i))
        return b
    elif ident == 304:
        b.fila("P", 64, 208, 5)
        for dx in range(64, 129, 16):
            b.poner("V", dx, 240)
        b.rect_monedas(64, 176, 5, 2)
    elif ident == 305:
        b.fila("P", 48, 240, 5)
        b.rect_monedas(48, 208, 5, 2)
        b.rect_monedas(64, 128, 4, 2)
        b.poner("R", 176, 208)
        b.poner("R", 176, 288)
    elif ident == 306:
        b.fila("P", 48, 224, 6)
        b.todos([("X", 128, 304 - 16 * k) for k in range(3)])
        b.poner("R", 176, 192)
        b.poner("R", 176, 128)
    elif ident in (307, 308):
        for y in (128, 192, 256):
            tipo = "J" if ident == 307 or y == 192 else "P"
            b.fila(tipo, 64, y, 5)
            b.rect_monedas(64, y - 48, 5, 3)
        if ident == 307:
            for dx in (32, 48, 144, 160, 176):
                b.poner("V", dx, 272)
        else:
            b.poner("T", 16, 288)
    elif ident == 310:
        for y in (272, 208, 144):
            b.fila("P", 48, y, 5)
            b.poner("C", 32, y - 32)
        b.poner("C", 32, 80)
        b.poner("C", 32, 288)
        b.rect_monedas(160, 96, 2, 8)
    elif ident == 311:
        for dx, y in ((32, 272), (64, 240), (96, 208), (128, 176), (160, 144)):
            b.todos([("M", dx, y), ("M", dx + 16, y)])
        b.poner("T", 96, 288)
    elif ident == 312:
        b.fila("P", 48, 240, 7)
        b.rect_monedas(48, 192, 7, 3)
        for dx in (16, 96, 160):
            b.poner("V", dx, 272)
    elif ident in (313, 314):
        for y in (272, 208, 144, 80):
            b.fila("P", 64, y, 4)
            if ident == 314 and y in (208, 80):
                b.poner("C", 64, y - 32)
            else:
                b.rect_monedas(64, y - 32, 4, 2)
        if ident == 314:
            b.poner("R", 176, 240)
            b.poner("R", 176, 112)
    elif ident == 315:
        b.fila("P", 48, 256, 7)
        b.fila("P", 48, 176, 7)
        b.rect_monedas(48, 208, 7, 3)
        b.rect_monedas(64, 128, 5, 3)
        b.poner("T", 96, 224)
        b.poner("T", 16, 288)
    relleno(b, ctx, suelo=0.0)
    return recortar(b, ctx["talla"])


# ---------------------------------------------------------------------------------------------
# Selection against the family targets.

def cifras(b):
    d = {}
    for t in TIPOS:
        n = b.cuenta(t)
        d["n" + t] = n
        d["c" + t] = 1 if n else 0
    for it in b.items:
        if it[0] == "P":
            d["w%d" % it[3]] = d.get("w%d" % it[3], 0) + 1
    d["peligros"] = b.peligros()
    d["cactus16"] = 1 if ("T", 16, 288, 0) in b.items else 0
    return d


def coste(acum, cand, meta, frac, talla, b):
    c = 0.0
    for k, objetivo in meta.items():
        esperado = objetivo * frac
        real = acum.get(k, 0) + cand.get(k, 0)
        peso = 2.0 if k.startswith("c") else (0.5 if k.startswith("w") else 1.0)
        c += peso * (real - esperado) ** 2 / (objetivo + 4)
    c += 0.5 * (len(b.items) - talla) ** 2
    return c


def validar(b, ctx):
    if not b.items:
        return False
    if ctx["sin_peligro"] != (b.peligros() == 0):
        return False
    if ctx["solo_monedas"] != all(it[0] == "M" for it in b.items):
        return False
    if ctx["sin_monedas"] and b.cuenta("M"):
        return False
    if ctx["diamantes"] != b.cuenta("D"):
        return False
    if bool(b.cuenta("N")) != (b.id == 1 or (252 <= b.id <= 300 and b.id not in obj.SIN_CANONES)):
        return False
    if "cactus16" in ctx and ctx["cactus16"] != (("T", 16, 288, 0) in b.items):
        return False
    if "cactus32" in ctx and ctx["cactus32"] != (("T", 32, 288, 0) in b.items):
        return False
    if len(b.items) > obj.MAXIMO[ctx["familia"]]:
        return False
    # In the cannon stacks only 282 to 286 hold jump blocks.
    if ctx["familia"] == "K" and bool(b.cuenta("J")) != (282 <= b.id <= 286):
        return False
    if ctx["familia"] == "V" and len(b.items) > 73 and b.id not in obj.TALLA_FIJA and b.id != 199:
        return False
    return transitable(b)


def transitable(b):
    """Rough guard against walls: in no column do hazard cells (the vertical spike's travel counted)
    run more than four cells high, nor more than five over two neighbouring columns; and nothing
    dangerous sits where a jump block's bounce carries the player."""
    filas = {}
    for t, dx, y, w in b.items:
        if t in ("X", "T", "V"):
            alto = {"X": 1, "T": 2, "V": 3}[t]
            filas.setdefault(dx, set()).update(range(y // CELDA, y // CELDA + alto))

    def tramo(rs):
        mejor = n = 0
        for r in range(21):
            n = n + 1 if r in rs else 0
            mejor = max(mejor, n)
        return mejor

    for dx, rs in filas.items():
        if tramo(rs) > 4 or tramo(rs | filas.get(dx + 16, set())) > 5:
            return False
    saltos = [(dx, y) for t, dx, y, w in b.items if t == "J"]
    for t, dx, y, w in b.items:
        if t in ("X", "T", "V"):
            for sx, sy in saltos:
                if 0 <= dx - sx <= 32 and 0 < sy - y <= 48:
                    return False
    return True


FAMILIAS = [
    {"clave": "S", "desde": 1, "hasta": 173, "rutina": sencillo},
    {"clave": "V", "desde": 174, "hasta": 251, "rutina": marco_variantes},
    {"clave": "K", "desde": 252, "hasta": 300, "rutina": marco_canones},
    {"clave": "L", "desde": 301, "hasta": 315, "rutina": tardio},
]


def _semilla(ident, k):
    return SEMILLA * 1000 + ident * 97 + k


def sin_canones(b):
    nuevo = Bloque(b.id)
    for it in b.items:
        if it[0] != "N":
            nuevo.poner(*it, forzar=True)
    return nuevo


def autor():
    fijos = exactos()
    fijos.update(casi_exactos())
    fijos.update(a_mano())
    # Fixed entries go in first: a variant drawn after one of them starts from it.
    salida = dict(fijos)
    elegido = {}
    for fam in FAMILIAS:
        clave = fam["clave"]
        ids = list(range(fam["desde"], fam["hasta"] + 1))
        meta = obj.metas(fam)
        acum = {}
        for i in ids:
            if i in fijos:
                for k, v in cifras(fijos[i]).items():
                    acum[k] = acum.get(k, 0) + v
        libres = [i for i in ids if i not in fijos and i != 231 and i != 233]
        rest = {k: max(0, v - acum.get(k, 0)) for k, v in meta.items()}
        # 231 and 233 are drawn from 232 but take their places in the size histogram.
        copias = [i for i in (231, 233) if fam["desde"] <= i <= fam["hasta"]]
        tallas = obj.tallas(fam, libres + copias, fijos, SEMILLA)
        for pasada in range(3):
            hechos = _familia(fam, libres, tallas, rest, elegido, salida)
            # Chunks whose frame outgrew their target make the family too large: take the excess
            # from the chunks that met their target, and draw the family again.
            exceso = sum(len(hechos[i].items) - tallas[i] for i in libres)
            exceso += sum(len(hechos[232].items) - tallas[i] for i in copias)
            flexibles = [i for i in libres if len(hechos[i].items) == tallas[i] and tallas[i] > 12
                         and i not in obj.TALLA_FIJA and tallas[i] != obj.MAXIMO[clave]]
            print(f"family {clave} pass {pasada}: {exceso:+d} over the targets, {len(flexibles)} chunks to take it",
                  file=sys.stderr)
            if abs(exceso) <= 10 or not flexibles:
                break
            paso = exceso / len(flexibles)
            for j, i in enumerate(flexibles):
                tallas[i] = max(10, tallas[i] - int(round(paso * (j + 1)) - round(paso * j)))
        for i in ids:
            if i in fijos:
                salida[i] = fijos[i]
    # 232 and 233 are the same layout; 231 swaps its platforms and jump blocks.
    salida[233] = salida[232].copia(233)
    salida[231] = espejo_231(salida[232])
    return salida


def _familia(fam, libres, tallas, rest, elegido, salida):
    clave = fam["clave"]
    acum_libres = {}
    for n, ident in enumerate(libres):
        ctx = obj.contexto(fam, ident, tallas[ident])
        ctx["familia"] = clave
        inicio = ctx["inicio_run"]
        previo = salida.get(ident - 1) if ctx["sigue_a_previo"] else None
        candidatos = []
        for k in range(CANDIDATOS * (3 if clave == "K" else 1)):
            rr = random.Random(_semilla(ident, k))
            ctx["rr"] = rr
            if inicio != ident and inicio in elegido and k % 3 != 2:
                # The run's later members start from the frame drawn for its first member.
                rng = random.Random(_semilla(inicio, elegido[inicio]))
            else:
                rng = rr
            if previo is not None:
                base = sin_canones(previo) if previo.cuenta("N") else previo.copia(ident)
                base.id = ident
                b = recortar(variar(base, rr, ctx["talla"], clave, not 11 <= ident <= 37), ctx["talla"])
            else:
                b = fam["rutina"](ident, rng, ctx)
            if ctx["sin_monedas"] and b.cuenta("M"):
                b = _sin_monedas(b)
            if ident in obj.SIN_CANONES and b.cuenta("N"):
                b = sin_canones(b)
            if not validar(b, ctx):
                continue
            candidatos.append((coste(acum_libres, cifras(b), rest, (n + 1) / len(libres), ctx["talla"], b), k, b))
        if not candidatos:
            raise SystemExit(f"no valid layout for chunk {ident}")
        # The cheapest candidate that a player can get through at both ends of the speed range.
        candidatos.sort(key=lambda t: (t[0], t[1]))
        _, mejor_k, mejor = next((t for t in candidatos if se_puede_pasar(t[2])), candidatos[0])
        if not se_puede_pasar(mejor):
            print(f"chunk {ident}: no candidate passes the playability check", file=sys.stderr)
        salida[ident] = mejor
        elegido[ident] = mejor_k
        for k, v in cifras(mejor).items():
            acum_libres[k] = acum_libres.get(k, 0) + v
    return salida


_PASABLE = {}


def se_puede_pasar(b):
    # Coins do not change the way through.
    clave = tuple(it for it in b.items if it[0] != "M")
    if clave not in _PASABLE:
        items = [(SPAWNER[t], dx, y, w) for t, dx, y, w in b.items]
        _PASABLE[clave] = all(recorrido.recorrer(items, v) for v in recorrido.VELOCIDADES)
    return _PASABLE[clave]


def _sin_monedas(b):
    nuevo = Bloque(b.id, b.excepciones)
    for it in b.items:
        if it[0] != "M":
            nuevo.poner(*it, forzar=True)
    return nuevo


def espejo_231(b232):
    b = Bloque(231)
    for t, dx, y, w in b232.items:
        if t == "P":
            b.fila("J", dx, y, w)
        elif t == "J":
            continue
        else:
            b.poner(t, dx, y, w, forzar=True)
    saltos = sorted((y, dx) for t, dx, y, w in b232.items if t == "J")
    while saltos:
        y, x0 = saltos.pop(0)
        w = 1
        while saltos and saltos[0] == (y, x0 + 16 * w):
            saltos.pop(0)
            w += 1
        if not b.fila("P", x0, y, w):
            raise SystemExit("231 cannot mirror 232")
    return b


def escribir(salida, ruta):
    with open(ruta, "w") as f:
        f.write("# Chunk catalogue: one placement a line, `id kind dx y [w]`, each entry's lines in entry order.\n")
        f.write("# dx is the offset from the chunk's left edge, y the room y of the footprint's top-left cell,\n")
        f.write("# w the platform width in 16-unit tiles. Ids 316 to 330 have no lines. Written by\n")
        f.write("# tools/chunks/autor_bloques.py; hand edits are welcome, the tests check every rule.\n")
        for ident in sorted(salida):
            for t, dx, y, w in salida[ident].items:
                f.write(f"{ident} {SPAWNER[t]} {dx} {y}" + (f" {w}" if t == "P" else "") + "\n")


def main():
    ap = argparse.ArgumentParser()
    raiz = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--salida", default=os.path.join(raiz, "src", "chunks", "catalogo_bloques.txt"))
    args = ap.parse_args()
    salida = autor()
    escribir(salida, args.salida)
    total = sum(len(b.items) for b in salida.values())
    print(f"{len(salida)} chunks, {total} placements -> {args.salida}")


if __name__ == "__main__":
    main()
