#!/usr/bin/env python3
"""Rough check that a player can get through each chunk alone: simulates the dinosaur's jumps,
double jumps, landings, bounces and drops against the chunk's hazards at a fixed world speed, and
searches the taps and down swipes for a way through without a hit. Shots and cannons are left out,
so a chunk that passes here passes with them too. The collision boxes are those of the placeholder
art (assets/manifest.txt); the game's own playability test is the one that counts.

Usage: python3 tools/chunks/recorrido.py [ids...]   (all filled ids by default)
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

X_JUGADOR = 48
CURSOR = 224
VELOCIDADES = (1.25, 2.25)
GRAVEDAD = 0.3
IMPULSO = 6.0
CAIDA_MAX = 6.0
ANCHO_PIE = 8
# Body box of the player relative to its feet (x, y): x - 5 .. x + 5, y - 21 .. y.
CUERPO = (-5, 5, -21, 0)
# Hazard boxes relative to the object's origin: (x0, x1, y0, y1).
CAJA = {"crear_picos": (1, 15, 1, 15), "crear_picos_vertical": (1, 15, 1, 15),
        "crear_cactus": (2, 14, 1, 32), "crear_misil": (0, 32, 3, 13)}


def leer(ruta):
    ent = {}
    for linea in open(ruta):
        if linea.startswith("#") or not linea.strip():
            continue
        p = linea.split()
        ent.setdefault(int(p[0]), []).append((p[1], int(p[2]), int(p[3]), int(p[4]) if len(p) > 4 else 0))
    return ent


def recorrer(entrada, v, max_estados=600):
    """True when some sequence of taps and down swipes gets the player past every hazard."""
    peligros = []  # (kind, x at frame 0, y, per-frame position function)
    solidos = []  # (x at frame 0, width, y, is_jump_block)
    for t, dx, y, w in entrada:
        x = CURSOR + dx
        if t in CAJA:
            peligros.append((t, x, y))
        elif t == "crear_bloque":
            solidos.append((x, 16 * w, y, False))
        elif t == "crear_bloque_salto":
            solidos.append((x, 16, y, True))
    fin = max([CURSOR + 208] + [p[1] + 32 for p in peligros])
    cuadros = int((fin - (X_JUGADOR - 40)) / v) + 2

    # Positions of every hazard at every frame (missiles speed up inside x 232, vertical spikes swing).
    pos = []
    for t, x0, y0 in peligros:
        xs, ys = [], []
        x, y, vel = float(x0), float(y0), 1
        for _ in range(cuadros + 1):
            xs.append(x)
            ys.append(y)
            if t == "crear_misil":
                x -= v if x > 232 else v + 1
            else:
                x -= v
            if t == "crear_picos_vertical":
                y += vel
                if y > y0 + 32:
                    vel = -vel
                elif y < y0:
                    vel = -vel
        pos.append((CAJA[t], xs, ys))

    def golpe(f, y):
        bx0, bx1 = X_JUGADOR + CUERPO[0], X_JUGADOR + CUERPO[1]
        by0, by1 = y + CUERPO[2], y + CUERPO[3]
        for caja, xs, ys in pos:
            hx = xs[f]
            if hx + caja[1] <= bx0 or hx + caja[0] >= bx1:
                continue
            hy = ys[f]
            if hy + caja[3] > by0 and hy + caja[2] < by1:
                return True
        return False

    def pisos(f, y_arriba, y):
        """Solids whose top box meets the foot box, highest first; the floor is one too."""
        res = []
        desp = v * f
        for x0, ancho, ys, salto in solidos:
            x = x0 - desp
            if x + ancho <= X_JUGADOR - ANCHO_PIE or x >= X_JUGADOR + ANCHO_PIE:
                continue
            if ys < y + 1 and ys + 16 > y_arriba:
                res.append((ys, salto))
        if 320 < y + 1:
            res.append((320, False))
        return sorted(res)

    def en_plataforma(f, y):
        desp = v * f
        for x0, ancho, ys, salto in solidos:
            x = x0 - desp
            if not salto and x + ancho > X_JUGADOR - ANCHO_PIE and x < X_JUGADOR + ANCHO_PIE and ys < y + 1 and ys + 16 > y:
                return True
        return False

    # State: (y, vspeed, gravity, jumps, dropping)
    estados = {(320.0, 0.0, 0.0, 0, False)}
    for f in range(1, cuadros + 1):
        nuevos = set()
        for (y, vy, g, saltos, cae) in estados:
            opciones = [(vy, g, saltos, cae)]
            if saltos < 2:
                opciones.append((-IMPULSO, GRAVEDAD, saltos + 1, cae))
            if not cae and en_plataforma(f - 1, y):
                opciones.append((vy, GRAVEDAD, saltos, True))
            for (vy2, g2, s2, c2) in opciones:
                vy3 = vy2 + g2
                y3 = y + vy3
                if not c2:
                    arriba = min(y, y3) if vy3 > 0 else y3
                    ps = pisos(f, arriba, y3)
                    if ps and vy3 > 0:
                        y3, salto = ps[0]
                        vy3, g3, s3 = 0.0, 0.0, 0
                        if salto:
                            vy3, g3 = -IMPULSO, GRAVEDAD
                    else:
                        g3, s3 = (GRAVEDAD if vy3 == 0 else g2), s2
                else:
                    g3, s3 = g2, s2
                    if not en_plataforma(f, y3):
                        c2 = False
                vy3 = min(vy3, CAIDA_MAX)
                y3 = min(max(y3, 12.0), 329.0)
                if golpe(f, y3):
                    continue
                nuevos.add((round(y3, 3), round(vy3, 3), g3, s3, c2))
        if not nuevos:
            return False
        if len(nuevos) > max_estados:
            # Keep a spread of heights and speeds.
            vistos = {}
            for e in sorted(nuevos):
                vistos.setdefault((round(e[0] / 3), e[1] > 0, e[3], e[4]), e)
            nuevos = set(vistos.values())
        estados = nuevos
    return True


def main():
    raiz = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ent = leer(os.path.join(raiz, "src", "chunks", "catalogo_bloques.txt"))
    ids = [int(a) for a in sys.argv[1:]] or sorted(i for i in ent if i <= 315)
    malos = []
    for i in ids:
        for v in VELOCIDADES:
            if not recorrer(ent[i], v):
                malos.append((i, v))
    for i, v in malos:
        print(f"chunk {i}: no way through at speed {v}")
    print(f"{len(ids)} chunks checked, {len(malos)} chunk-speed pairs without a way through")
    return 1 if malos else 0


if __name__ == "__main__":
    sys.exit(main())
