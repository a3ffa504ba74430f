// Run end: the guard. The world stop, the revive offer and the screens hook in after the guard.
#include "run/fin_partida.h"

#include "core/juego.h"
#include "rewards/ruleta_revivir.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/engine.h"

namespace juego {


bool partida_terminada(const rt::Instance& self) {
    return global(self).partidaTerminada;
}

bool marcar_partida_terminada(rt::Instance& self) {
    EstadoGlobal& g = global(self);
    if (g.partidaTerminada) return false;
    g.partidaTerminada = true;
    return true;
}

void quitar_marca_partida_terminada(rt::Instance& self) {
    global(self).partidaTerminada = false;
}

void terminar_partida(rt::Instance& self) {
    if (!marcar_partida_terminada(self)) return;
    // Past the guard: the world stop, the revive offer or the game-over screen go here.
    self.engine().log().write("terminar_partida");
}

void superar_partida(rt::Instance& self) {
    if (!marcar_partida_terminada(self)) return;
    // Past the guard: the world stop, the banking of the run and the level-passed screen go here.
    self.engine().log().write("superar_partida");
}

bool hay_boton_terminar_partida(const rt::Instance& self) {
    return self.engine().exists<BtnTerminarPartida>();
}

bool hay_pantalla_fin_partida(const rt::Instance& self) {
    return hay_boton_terminar_partida(self) || self.engine().exists<BtnSuperarPartidaContinuar>();
}

bool hay_ruleta_revivir(const rt::Instance& self) {
    return self.engine().exists<RuletaRevivir>();
}

}  // namespace juego
