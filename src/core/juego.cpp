// The game context.
#include "core/juego.h"

namespace juego {

Juego::Juego(rt::Services servicios, Configuracion config)
    : config_(std::move(config)), engine_(servicios, config_.semilla ? config_.semilla : 1) {
    engine_.set_user(this);
}

Juego::~Juego() = default;

void Juego::arrancar() {
    if (!config_.carpeta_recursos.empty()) {
        auto manifest = config_.carpeta_recursos / "manifest.txt";
        if (auto err = engine_.assets().load_file(manifest.string())) engine_.log().write(*err);
    }
    registrar_salas(engine_);
    engine_.start(config_.primera_sala);
}

Juego& juego_de(const rt::Instance& self) { return *static_cast<Juego*>(self.engine().user()); }

}  // namespace juego
