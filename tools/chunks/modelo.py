"""Chunk model shared by the authoring tool: cells, footprints, the layout rules and coin filling.

A chunk is a 13 by 20 grid of 16-unit cells; column 0 and 12 stay empty, y 320 is the floor.
Placements are (kind, dx, y, w); (dx, y) is the top-left cell of the footprint.
"""

CELDA = 16
SUELO = 320

# Short kind names used by the tool, and the spawner names written to the data file.
SPAWNER = {
    "P": "crear_bloque",
    "M": "crear_moneda",
    "D": "crear_diamante",
    "X": "crear_picos",
    "V": "crear_picos_vertical",
    "J": "crear_bloque_salto",
    "R": "crear_misil",
    "C": "crear_cofre",
    "T": "crear_cactus",
    "N": "crear_canon",
}
TIPOS = list(SPAWNER)
PELIGROS = ("X", "V", "T", "R")

# Allowed y values by kind, and allowed dx values where a kind is held to one part of the chunk.
RANGO_Y = {
    "P": (64, 288), "M": (16, 304), "D": (32, 304), "X": (32, 304), "V": (16, 272),
    "J": (64, 272), "R": (16, 304), "C": (32, 288), "T": (48, 288), "N": (48, 304),
}
RANGO_DX = {"N": (16, 80), "R": (112, 176), "C": (16, 96), "D": (64, 160)}


def huella(tipo, dx, y, w=0):
    """Cells the object covers."""
    c, r = dx // CELDA, y // CELDA
    if tipo == "P":
        return [(c + i, r) for i in range(w)]
    if tipo == "C":
        return [(c, r), (c + 1, r), (c, r + 1), (c + 1, r + 1)]
    if tipo == "T":
        return [(c, r), (c, r + 1)]
    return [(c, r)]


def despejo(tipo, dx, y):
    """Cells that must stay empty beside the footprint (the vertical spike's travel is checked apart)."""
    c, r = dx // CELDA, y // CELDA
    if tipo in ("T", "N", "R"):
        return [(c + 1, r)]
    return []


class Bloque:
    def __init__(self, ident, excepciones=()):
        self.id = ident
        self.items = []  # (tipo, dx, y, w)
        self.celda = {}  # cell -> kind
        self.reservado = {}  # cell -> kind that keeps it clear
        self.excepciones = set(excepciones)  # rule names this entry may break

    # ---- queries -------------------------------------------------------------------------------
    def cuenta(self, tipo=None):
        return len(self.items) if tipo is None else sum(1 for it in self.items if it[0] == tipo)

    def peligros(self):
        return sum(1 for it in self.items if it[0] in PELIGROS)

    def solido(self, c, r):
        return self.celda.get((c, r)) in ("P", "J")

    def superficies(self):
        """(dx0, dx1, y) runs of solid cells at each row, plus the floor; the ground a coin can sit on."""
        res = [(16, 176, SUELO)]
        filas = {}
        for (c, r), t in self.celda.items():
            if t in ("P", "J"):
                filas.setdefault(r, []).append(c)
        for r, cs in filas.items():
            cs.sort()
            ini = prev = cs[0]
            for c in cs[1:] + [None]:
                if c is not None and c == prev + 1:
                    prev = c
                    continue
                res.append((ini * CELDA, prev * CELDA, r * CELDA))
                if c is not None:
                    ini = prev = c
        return res

    # ---- rule checks ---------------------------------------------------------------------------
    def _gap_ok(self, celdas_nuevas, es_plataforma):
        """Below every platform tile there are at least 48 units to the next solid or the floor."""
        sol = {k for k, t in self.celda.items() if t in ("P", "J")} | set(celdas_nuevas)
        plat = {k for k, t in self.celda.items() if t == "P"} | (set(celdas_nuevas) if es_plataforma else set())
        for (c, r) in plat:
            d = None
            for rr in range(r + 1, 20):
                if (c, rr) in sol:
                    d = (rr - r) * CELDA
                    break
            if d is None:
                d = SUELO - r * CELDA
            if d < 48 and "hueco" not in self.excepciones:
                return False
        return True

    def puede(self, tipo, dx, y, w=0):
        if dx % CELDA or y % CELDA:
            return False
        if not 16 <= dx <= 176:
            return False
        lo, hi = RANGO_Y[tipo]
        if not lo <= y <= hi:
            return False
        if tipo in RANGO_DX and not RANGO_DX[tipo][0] <= dx <= RANGO_DX[tipo][1]:
            return False
        if tipo == "P" and (w < 2 or w > 11 or dx + CELDA * w > 192 or (w == 11 and dx != 16)):
            return False
        cells = huella(tipo, dx, y, w)
        for (c, r) in cells:
            if not (1 <= c <= 11 and 1 <= r <= 19):
                return False
            otro = self.celda.get((c, r))
            if otro is not None and not (tipo == "D" and otro == "D" and ("D", dx, y, 0) in self.items):
                return False
            if (c, r) in self.reservado and not self._reserva_tolera((c, r), tipo):
                return False
        for k in despejo(tipo, dx, y):
            if k in self.celda and not (tipo == "T" and "cactus_moneda" in self.excepciones and self.celda[k] == "M"):
                return False
        c, r = dx // CELDA, y // CELDA
        if tipo == "V":
            for k in ((c, r + 1), (c, r + 2)):
                if self.celda.get(k, "V") != "V":
                    return False
        if tipo == "T":
            # A cactus stands on the floor or on a platform.
            if y != 288 and self.celda.get((c, r + 2)) != "P":
                return False
        if tipo in ("P", "J"):
            if not self._gap_ok(cells, tipo == "P"):
                return False
        return True

    def _reserva_tolera(self, k, tipo):
        quien = self.reservado[k]
        if quien == "V":
            return tipo == "V"
        if quien == "T" and tipo == "M" and "cactus_moneda" in self.excepciones:
            return True
        return False

    def poner(self, tipo, dx, y, w=0, forzar=False):
        if not forzar and not self.puede(tipo, dx, y, w):
            return False
        self.items.append((tipo, dx, y, w if tipo == "P" else 0))
        for k in huella(tipo, dx, y, w):
            self.celda[k] = tipo
        for k in despejo(tipo, dx, y):
            self.reservado.setdefault(k, tipo)
        if tipo == "V":
            c, r = dx // CELDA, y // CELDA
            for k in ((c, r + 1), (c, r + 2)):
                self.reservado.setdefault(k, "V")
        return True

    def quitar_ultimo(self):
        tipo, dx, y, w = self.items.pop()
        self._rehacer()
        return tipo, dx, y, w

    def _rehacer(self):
        items = self.items
        self.items, self.celda, self.reservado = [], {}, {}
        for it in items:
            self.poner(*it, forzar=True)

    def copia(self, ident=None):
        b = Bloque(self.id if ident is None else ident, self.excepciones)
        for it in self.items:
            b.poner(*it, forzar=True)
        return b

    # ---- helpers for authoring -------------------------------------------------------------------
    def todos(self, lista):
        """Places every (tipo, dx, y[, w]) or none of them."""
        prueba = self.copia()
        for it in lista:
            if not prueba.poner(*it):
                return False
        for it in lista:
            self.poner(*it, forzar=True)
        return True

    def fila(self, tipo, dx, y, w):
        """A platform of w tiles, or a row of w jump blocks, on the same cells."""
        if tipo == "P":
            return self.poner("P", dx, y, w)
        return self.todos([("J", dx + CELDA * i, y) for i in range(w)])

    def rect_monedas(self, dx, y, cols, filas):
        return self.todos([("M", dx + CELDA * i, y + CELDA * j) for j in range(filas) for i in range(cols)])

    def marco_monedas(self, dx, y, cols, filas):
        celdas = [(i, j) for j in range(filas) for i in range(cols)
                  if i in (0, cols - 1) or j in (0, filas - 1)]
        return self.todos([("M", dx + CELDA * i, y + CELDA * j) for i, j in celdas])


def espacio_libre_encima(b, c, y_sup):
    """Free rows straight above surface y_sup in column c, up to the next solid or row 1."""
    n = 0
    r = y_sup // CELDA - 1
    while r >= 1 and (c, r) not in b.celda and (c, r) not in b.reservado:
        n += 1
        r -= 1
    return n


FORMAS = [(3, 2), (4, 2), (2, 2), (5, 2), (3, 3), (3, 1), (4, 1), (5, 1), (6, 1), (7, 1), (9, 1), (11, 1),
          (2, 3), (4, 3), (6, 2)]
PESOS_FORMAS = [18, 12, 8, 6, 6, 5, 4, 4, 3, 3, 3, 3, 2, 2, 2]


def rellenar_monedas(b, rng, objetivo, suelo=0.08, lineas=0.12):
    """Adds coin groups sitting on surfaces (and now and then on the floor) until the chunk holds
    `objetivo` placements. Returns the number of coins added."""
    antes = len(b.items)
    intentos = 0
    while len(b.items) < objetivo and intentos < 400:
        intentos += 1
        falta = objetivo - len(b.items)
        sup = [s for s in b.superficies() if s[2] != SUELO] or [(16, 176, SUELO)]
        if rng.random() < suelo:
            sup = [(16, 176, SUELO)]
        x0, x1, ys = rng.choice(sup)
        if falta <= 2 or rng.random() < lineas:
            # Single coins: diagonal links or an arc over a surface.
            n = min(falta, rng.randint(2, 6))
            dx = rng.randrange(x0, x1 + 1, CELDA)
            alto = rng.choice([2, 3, 4])
            paso = rng.choice([1, -1])
            cand = []
            for i in range(n):
                cand.append(("M", dx + CELDA * i, ys - CELDA * (alto + paso * min(i, n - 1 - i))))
            if falta <= 2:
                cand = cand[:falta]
            b.todos(cand)
            continue
        forma = rng.choices(FORMAS, PESOS_FORMAS)[0]
        cols, filas = forma
        if cols * filas > falta:
            continue
        ancho = (x1 - x0) // CELDA + 1
        if cols > ancho and ys != SUELO:
            continue
        dx = rng.randrange(x0, max(x0, x1 - CELDA * (cols - 1)) + 1, CELDA)
        levanta = 0 if ys == SUELO else rng.choice([0, 0, 0, 1])
        y = ys - CELDA * (filas + levanta)
        b.rect_monedas(dx, y, cols, filas)
    return len(b.items) - antes
