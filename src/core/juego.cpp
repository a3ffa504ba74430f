// The game context.
#include "core/juego.h"

#include "runtime/audio_openal.h"

namespace juego {

// Services the caller did not give get their real implementation here: the save folder on disk
// and the sound device (its sounds load with the assets).
rt::Services Juego::completar(rt::Services s, const Configuracion& c, std::unique_ptr<rt::Storage>& propio,
                              std::unique_ptr<rt::OpenAlAudio>& sonido) {
    if (!s.storage) {
        propio = std::make_unique<rt::DiskStorage>(c.carpeta_datos.empty() ? std::string(".") : c.carpeta_datos.string());
        s.storage = propio.get();
    }
    if (!s.audio) {
        sonido = std::make_unique<rt::OpenAlAudio>(rt::OpenAlAudio::Options{.open_device = !c.sin_sonido});
        s.audio = sonido.get();
    }
    return s;
}

Juego::Juego(rt::Services servicios, Configuracion config)
    : config_(std::move(config)),
      engine_(completar(servicios, config_, almacen_propio_, sonido_propio_),
              config_.semilla ? config_.semilla : 1) {
    engine_.set_user(this);
}

Juego::~Juego() = default;

void Juego::arrancar() {
    if (!config_.carpeta_recursos.empty()) {
        auto manifest = config_.carpeta_recursos / "manifest.txt";
        if (auto err = engine_.assets().load_file(manifest.string())) engine_.log().write(*err);
        if (sonido_propio_)
            for (const auto& e : sonido_propio_->load(engine_.assets(), config_.carpeta_recursos / "sounds"))
                engine_.log().write(e);
    }
    registrar_salas(engine_);
    engine_.start(config_.primera_sala);
}

Juego& juego_de(const rt::Instance& self) { return *static_cast<Juego*>(self.engine().user()); }

}  // namespace juego
