"""The catalogue's target figures per family, the facts fixed by id, and each id's authoring context."""

import random

from modelo import TIPOS

SIN_PELIGRO = {3, 11, 12, 26, 31, 32, 35, 38, 42, 45, 46, 47, 50, 77, 78, 161, 162, 177, 178, 179, 240,
               251, 256, 301, 309, 310, 313}
SOLO_MONEDAS = {46, 50, 78, 161, 162, 240}
# Diamonds per chunk. The stacks of 15, 20, 57 and 170 are drawn by hand in `A_MANO`.
DIAMANTES = {15: 11, 20: 4, 39: 7, 57: 6, 170: 22, 62: 3, 97: 3, 123: 2, 146: 2,
             197: 15, 198: 15, 199: 15, 200: 15, 245: 6, 246: 6, 250: 6,
             276: 7, 277: 7, 278: 7, 303: 11}
# Chunks that hold no coin (besides those fixed without coins).
SIN_MONEDAS_VARIANTES = {177, 178, 219, 241, 245, 246, 247, 248, 230, 234, 251}
SIN_MONEDAS_CANONES = {253, 254, 259, 264, 265, 295, 296, 297, 298, 300}
# Neighbouring single designs drawn alike.
PARES_SENCILLOS = {2, 8, 27, 51, 58, 133, 135, 162}

# Kind mix per family: placements and chunks holding the kind.
MEZCLA = {
    "S": ({"M": 3557, "J": 649, "P": 432, "T": 94, "C": 84, "V": 97, "R": 90, "X": 50, "D": 60, "N": 1},
          {"M": 147, "J": 65, "P": 134, "T": 70, "C": 38, "V": 47, "R": 62, "X": 15, "D": 9, "N": 1}),
    "V": ({"M": 2344, "J": 734, "P": 211, "T": 55, "C": 60, "V": 24, "R": 24, "X": 33, "D": 78, "N": 0},
          {"M": 65, "J": 52, "P": 58, "T": 53, "C": 11, "V": 14, "R": 12, "X": 8, "D": 7, "N": 0}),
    "K": ({"M": 846, "J": 58, "P": 125, "T": 59, "C": 15, "V": 6, "R": 12, "X": 92, "D": 21, "N": 134},
          {"M": 36, "J": 5, "P": 46, "T": 41, "C": 9, "V": 2, "R": 6, "X": 19, "D": 3, "N": 35}),
    "L": ({"M": 326, "J": 20, "P": 33, "T": 5, "C": 12, "V": 13, "R": 6, "X": 3, "D": 11, "N": 0},
          {"M": 14, "J": 2, "P": 12, "T": 4, "C": 3, "V": 4, "R": 3, "X": 1, "D": 1, "N": 0}),
}
ANCHOS = {
    "S": {3: 120, 4: 70, 5: 67, 11: 55, 7: 41, 9: 26, 8: 20, 6: 19, 10: 11, 2: 3},
    "V": {4: 53, 11: 50, 2: 39, 3: 32, 5: 29, 6: 6, 7: 2},
    "K": {9: 82, 4: 19, 7: 7, 3: 6, 5: 6, 8: 3, 11: 2},
    "L": {7: 11, 5: 10, 4: 7, 3: 4, 6: 1},
}
# Chunk size histogram per family (bins <10, 10-19, ..., 70-79, 80+), summing to the global one.
HISTOGRAMA = {
    "S": [14, 27, 47, 41, 32, 10, 1, 1, 0],
    "V": [4, 5, 7, 12, 17, 14, 14, 4, 1],
    "K": [7, 13, 9, 9, 5, 3, 2, 0, 1],
    "L": [1, 5, 3, 2, 2, 1, 1, 0, 0],
}
TOTAL = {"S": 5114, "V": 3563, "K": 1368, "L": 429}
MAXIMO = {"S": 72, "V": 81, "K": 82, "L": 65}

PERFIL = {
    "S": dict(cofre=0.2, cofres_n=(1, 2, 2, 3, 4), cactus_suelo=0.3, cactus_plat=0.25, vertical=0.28,
              vertical_n=(1, 1, 2, 2, 3), misil=0.35, misil_n=(1, 1, 1, 2, 2, 3), picos=0.1,
              picos_n=(1, 2, 3), salto=0.3, niveles=(1, 2, 3, 4)),
    "V": dict(cofre=0.1, cofres_n=(1, 2), cactus_suelo=0.0, cactus_plat=0.05, vertical=0.2, vertical_n=(1, 2),
              misil=0.2, misil_n=(1, 2), picos=0.1, picos_n=(1, 2), salto=0.5, niveles=(2, 3, 4)),
    "K": dict(cofre=0.1, cofres_n=(1,), cactus_suelo=0.0, cactus_plat=0.3, vertical=0.05, vertical_n=(1,),
              misil=0.1, misil_n=(1,), picos=0.2, picos_n=(1, 2), salto=0.0, niveles=(1, 2, 3)),
}

# Runs of the variant family and of the cannon stacks: ids sharing one frame.
RUNS_V = [
    ((174, 175, 176), "dos_plataformas"), ((177, 178), "cofre_plataformas"),
    ((180, 181), "tres_plataformas_vertical"), ((182, 183, 184, 185, 186), "simetrico"),
    ((187, 188), "columnas_monedas"), ((189, 190), "banda"), ((191,), "diagonal_saltos"),
    ((192, 193, 194), "pila_cinco"), ((195, 196), "dos_seis"), ((197, 198, 199, 200), "foso"),
    ((201,), "diagonal_saltos"), ((202,), "diagonal_saltos"), ((203,), "diagonal_saltos"),
    ((204, 205, 206, 207), "escalera"), ((208, 209, 210), "zigzag"), ((211, 212), "escalones_simetricos"),
    ((213, 214), "cuatro_cofres"), ((215, 216, 217), "bandas_llenas"), ((219,), "torre_cofres"),
    ((220, 221, 222, 223, 224), "marcos_huecos"), ((228, 229), "pares_cuatro"), ((230,), "suelto"),
    ((232,), "cuatro_y_saltos"), ((234,), "suelto"), ((235, 236), "cinco_y_saltos"),
    ((237, 238, 239), "chevrones"), ((240,), "suelto"), ((241,), "rejilla"),
    ((242, 243, 244), "saltos_misiles"), ((245, 246), "columna_diamantes"), ((247, 248), "catorce_cofres"),
    ((249, 250), "llenas_filas"), ((251,), "cofres_escalonados"),
]
RUNS_K = [
    ((253, 254), "cuatro_niveles"), ((255,), "un_nivel"), ((256, 257, 258), "siete_y_llenas"),
    ((259, 260, 261, 262), "ocho"), ((264, 265), "canon_cactus"),
    (tuple(range(266, 279)), "pila_canones"), (tuple(range(279, 286)), "sin_canones"),
    ((286, 287, 288, 289, 290, 291), "columna_frente"), ((295, 296, 297, 298, 299, 300), "columna_frente"),
]
RUNS_L = [((307, 308),), ((309, 310),), ((313, 314),)]

# Cannon stacks without a cannon.
SIN_CANONES = {256, 279, 280, 281, 282, 283, 284, 285, 287, 289, 292, 296, 297, 299}
# Sizes fixed by the design for authored chunks.
TALLA_FIJA = {283: 82, 222: 74}

PISO_CACTUS_V = set(range(202, 251)) - {240, 245, 246} | {174, 175, 176, 189, 190, 191}
PISO_CACTUS_K = set(range(274, 301)) | {262}


def _marco(ident):
    for ids, nombre in RUNS_V + RUNS_K:
        if ident in ids:
            return nombre, ids[0]
    for (ids,) in RUNS_L:
        if ident in ids:
            return None, ids[0]
    return None, ident


def metas(fam):
    clave = fam["clave"]
    piezas, con = MEZCLA[clave]
    m = {}
    for t in TIPOS:
        m["n" + t] = piezas.get(t, 0)
        m["c" + t] = con.get(t, 0)
    for w, n in ANCHOS[clave].items():
        m["w%d" % w] = n
    if clave == "S":
        m["cactus16"] = 34
    return m


def tallas(fam, libres, fijos, semilla):
    """A target size for every authored id, so the family's size histogram and total come out right."""
    clave = fam["clave"]
    hist = list(HISTOGRAMA[clave])
    for i, b in fijos.items():
        if fam["desde"] <= i <= fam["hasta"]:
            hist[min(8, len(b.items) // 10)] -= 1
    forzadas = {i: t for i, t in TALLA_FIJA.items() if i in libres}
    for t in forzadas.values():
        hist[min(8, t // 10)] -= 1
    libres = [i for i in libres if i not in forzadas]
    rng = random.Random(semilla + fam["desde"])
    tam = []
    for k, n in enumerate(hist):
        lo, hi = (k * 10, k * 10 + 9) if k < 8 else (80, MAXIMO[clave])
        lo = max(lo, 2)
        if k == 7:
            hi = min(hi, MAXIMO[clave], 73)
        for _ in range(max(0, n)):
            tam.append(rng.randint(lo, hi))
    while len(tam) < len(libres):
        tam.append(30)
    tam = tam[: len(libres)]
    # The family's largest chunk, unless a fixed one already is.
    if tam and max(len(b.items) for i, b in fijos.items() if fam["desde"] <= i <= fam["hasta"]) < MAXIMO[clave] \
            and max(forzadas.values(), default=0) < MAXIMO[clave]:
        tam[tam.index(max(tam))] = MAXIMO[clave]
    objetivo = TOTAL[clave] - sum(len(b.items) for i, b in fijos.items() if fam["desde"] <= i <= fam["hasta"])
    objetivo -= sum(forzadas.values())
    # Nudge sizes within their bins until the family total is met.
    for _ in range(5000):
        d = objetivo - sum(tam)
        if d == 0:
            break
        j = rng.randrange(len(tam))
        k = min(8, tam[j] // 10)
        lo, hi = (max(2, k * 10), k * 10 + 9) if k < 8 else (80, MAXIMO[clave])
        nuevo = tam[j] + (1 if d > 0 else -1)
        if tam[j] != MAXIMO[clave] and lo <= nuevo <= min(hi, MAXIMO[clave] - 1):
            tam[j] = nuevo
    tam.sort()
    # Coin-free chunks take the smallest sizes; the rest are dealt so that the runs get neighbouring
    # sizes and the chunks with more fixed structure get the larger ones.
    asignado = {}
    if clave == "S":
        sin = [i for i in libres if not tiene_monedas(clave, i)]
        for i in sin:
            asignado[i] = tam.pop(0)
        orden = [i for i in libres if tiene_monedas(clave, i)]
        rng.shuffle(orden)
    else:
        orden = sorted(libres, key=lambda i: (_peso_estructura(i), i))
    for i, t in zip(orden, tam):
        asignado[i] = t
    asignado.update(forzadas)
    return asignado


# Rough sizes of the runs' frames, so that the chunks with more fixed structure get the larger targets.
_GRANDES = {197: 90, 198: 90, 199: 95, 200: 90, 222: 96, 221: 50, 220: 50, 223: 50, 224: 52, 226: 99,
            249: 70, 250: 70, 231: 60, 232: 60, 233: 60, 213: 60, 214: 60, 283: 99, 182: 55, 183: 55, 184: 55, 185: 58,
            186: 58, 187: 62, 188: 62, 174: 34, 175: 34, 176: 36, 192: 50, 193: 50, 194: 50, 215: 55,
            216: 55, 217: 55, 228: 56, 229: 56, 237: 45, 238: 45, 239: 45, 256: 60, 257: 50, 258: 50,
            305: 40, 307: 65, 308: 62, 315: 55, 302: 30, 312: 35, 313: 40, 314: 38, 303: 45,
            177: 1, 178: 2, 219: 18, 241: 12, 245: 12, 246: 28, 247: 47, 248: 17, 251: 30, 230: 5, 234: 18,
            253: 12, 254: 14, 259: 12, 264: 1, 265: 4, 296: 7, 297: 10, 298: 12, 300: 16}


def _peso_estructura(i):
    return _GRANDES.get(i, 30)


def tiene_monedas(clave, i):
    if clave == "S":
        return i not in SIN_MONEDAS_S
    if clave == "V":
        return i not in SIN_MONEDAS_VARIANTES
    if clave == "K":
        return i not in SIN_MONEDAS_CANONES
    return i != 309


# 26 single designs without coins; 1, 7, 33, 34, 35 and 36 are among them.
SIN_MONEDAS_S = {1, 7, 33, 34, 35, 36, 5, 9, 14, 19, 23, 29, 41, 53, 64, 71, 84, 92, 101, 109, 117, 126,
                 139, 148, 156, 170}


def contexto(fam, ident, talla):
    clave = fam["clave"]
    marco, inicio = _marco(ident)
    ctx = {
        "talla": talla,
        "sin_peligro": ident in SIN_PELIGRO,
        "solo_monedas": ident in SOLO_MONEDAS,
        "sin_monedas": not tiene_monedas(clave, ident),
        "diamantes": DIAMANTES.get(ident, 0),
        "marco": marco,
        "inicio_run": inicio,
        "sigue_a_previo": clave == "S" and ident in PARES_SENCILLOS and ident != 58,
    }
    if clave == "V":
        ctx["cactus16"] = ident in PISO_CACTUS_V
        if ctx["cactus16"]:
            ctx["dx_cactus"] = 16
    if clave == "K":
        ctx["cactus32"] = ident in PISO_CACTUS_K
    return ctx
