// Level 1, the tutorial. The world runs at 0.75 to 0.85 units a frame for its first 25 seconds,
// so each lesson comes in that time with room to try twice; the last one, the shot, meets the
// 1.85 of the later bands, where a jump clears the cactus too. A spike touched here restarts
// the level at once.
//
// The course, by room x (the player stands at x 48, the floor top is y 320):
//   200   sign: tap to jump                 300-368  coins up in the air
//   480   a low platform (y 288) with spikes on the floor under its middle
//   640   sign: tap again in the air        768  a high platform (y 208) with spikes under it
//   928   sign: swipe down                  1008  a column of spikes standing on the platform
//   1072  a row of coins on the floor       1424  sign: swipe right
//   1600  two cactus                        1760  the goal
#include "run/nivel_1.h"

#include "run/instrucciones.h"
#include "run/objetos_nivel.h"
#include "runtime/engine.h"

namespace juego {

namespace {

void plataforma(rt::Engine& e, double x, double y, int ancho) {
    Plataforma& p = e.create<Plataforma>(x, y, 0);
    // Placed with its width already set, so its first frame shows every tile.
    p.image_xscale = ancho;
    p.bloques = ancho - 1;
}

void monedas_en_fila(rt::Engine& e, double x, double y, int n) {
    for (int i = 0; i < n; ++i) e.create<Moneda>(x + 16 * i, y, 0);
}

}  // namespace

void colocar_nivel_1(rt::Engine& e) {
    // Jump: coins to reach for, then a low platform to jump onto over the spikes.
    e.create<InstruccionSaltar>(200, 136, 0);
    e.create<Moneda>(304, 272, 0);
    e.create<Moneda>(320, 256, 0);
    e.create<Moneda>(336, 256, 0);
    e.create<Moneda>(352, 272, 0);
    plataforma(e, 480, 288, 6);
    monedas_en_fila(e, 496, 272, 4);
    for (double x : {512.0, 528.0, 544.0}) e.create<Picos>(x, 304, 0);

    // Double jump: the high platform is out of reach of one jump, and spikes wait under it.
    e.create<InstruccionDobleSalto>(640, 136, 0);
    plataforma(e, 768, 208, 17);
    monedas_en_fila(e, 784, 192, 6);
    for (double x : {848.0, 864.0, 880.0, 896.0}) e.create<Picos>(x, 304, 0);

    // Drop through: past the spikes below, a column of spikes stands on the platform.
    e.create<InstruccionDeslizarAbajo>(928, 128, 0);
    for (double y : {192.0, 176.0, 160.0, 144.0, 128.0, 112.0}) e.create<Picos>(1008, y, 0);

    // Shot: the coins on the floor fill the bar, then a pair of cactus blocks the way.
    monedas_en_fila(e, 1072, 304, 12);
    e.create<InstruccionDisparar>(1424, 136, 0);
    e.create<Captus>(1600, 288, 0);
    e.create<Captus>(1616, 288, 0);

    e.create<Meta>(1760, 0, 0);
}

}  // namespace juego
