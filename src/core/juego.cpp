// The game context.
#include "core/juego.h"

#include "runtime/adverts.h"
#include "runtime/audio_openal.h"
#include "runtime/dialogs.h"
#include "runtime/http.h"
#include "runtime/push.h"
#include "runtime/settings.h"
#include "runtime/system_services.h"

namespace juego {

// The platform services the context made itself, with the settings they were made from.
struct ServiciosPropios {
    rt::GameSettings ajustes;
    rt::DebugLog avisos;  // what the settings said before the engine's log existed
    std::unique_ptr<rt::CurlHttpClient> http;
    std::unique_ptr<rt::DesktopAdverts> anuncios;
    std::unique_ptr<rt::DesktopPush> push;
    std::unique_ptr<rt::DesktopDialogs> dialogos;
    std::unique_ptr<rt::DesktopSystemServices> sistema;
    rt::OverlayStack capas;
};

// Services the caller did not give get their real implementation here: the save folder on disk
// and the sound device (its sounds load with the assets).
rt::Services Juego::completar(rt::Services s, const Configuracion& c, std::unique_ptr<rt::Storage>& propio,
                              std::unique_ptr<rt::OpenAlAudio>& sonido,
                              std::unique_ptr<ServiciosPropios>& plataforma) {
    if (!s.storage) {
        propio = std::make_unique<rt::DiskStorage>(c.carpeta_datos.empty() ? std::string(".") : c.carpeta_datos.string());
        s.storage = propio.get();
    }
    if (!s.audio) {
        sonido = std::make_unique<rt::OpenAlAudio>(rt::OpenAlAudio::Options{.open_device = !c.sin_sonido});
        s.audio = sonido.get();
    }
    // The platform services: the real HTTP client and the desktop's simulated phone services, drawn
    // over the game in this order (the advert on top). Their records (consent answer, notifications)
    // go only into a data folder of our own: a storage the caller gave counts the game's saves.
    plataforma = std::make_unique<ServiciosPropios>();
    ServiciosPropios& p = *plataforma;
    p.ajustes = rt::load_game_settings(*s.storage, p.avisos);
    if (!s.http) {
        p.http = std::make_unique<rt::CurlHttpClient>(rt::HttpOptions{.loopback_is_online = p.ajustes.server_is_local()});
        s.http = p.http.get();
    }
    if (!s.system) {
        p.sistema = std::make_unique<rt::DesktopSystemServices>(c.vibrador, c.con_ventana);
        s.system = p.sistema.get();
        p.capas.add(p.sistema.get());
    }
    if (!s.dialogs) {
        p.dialogos = std::make_unique<rt::DesktopDialogs>();
        s.dialogs = p.dialogos.get();
        p.capas.add(p.dialogos.get());
    }
    if (!s.push) {
        p.push = std::make_unique<rt::DesktopPush>(propio.get());
        s.push = p.push.get();
    }
    if (!s.adverts) {
        p.anuncios = std::make_unique<rt::DesktopAdverts>(propio.get(), c.con_ventana);
        s.adverts = p.anuncios.get();
        p.capas.add(p.anuncios.get());
    }
    return s;
}

Juego::Juego(rt::Services servicios, Configuracion config)
    : config_(std::move(config)),
      engine_(completar(servicios, config_, almacen_propio_, sonido_propio_, plataforma_),
              config_.semilla ? config_.semilla : 1) {
    engine_.set_user(this);
    for (const auto& linea : plataforma_->avisos.lines()) engine_.log().write(linea);
    if (plataforma_->sistema) plataforma_->sistema->set_log(&engine_.log());
    if (plataforma_->push) plataforma_->push->set_log(&engine_.log());
    if (plataforma_->anuncios) plataforma_->anuncios->set_log(&engine_.log());
}

void Juego::paso() {
    rt::pump_services(engine_);
    engine_.step_frame();
}

const rt::GameSettings& Juego::ajustes() const { return plataforma_->ajustes; }
rt::OverlayStack& Juego::capas_de_servicios() { return plataforma_->capas; }
rt::DesktopDialogs* Juego::dialogos_de_escritorio() { return plataforma_->dialogos.get(); }
rt::DesktopAdverts* Juego::anuncios_de_escritorio() {
    return plataforma_->anuncios.get();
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
    plataforma_->capas.set_font(engine_.assets().font("ftn_arial_30"));
    registrar_salas(engine_);
    engine_.start(config_.primera_sala);
}

Juego& juego_de(const rt::Instance& self) { return *static_cast<Juego*>(self.engine().user()); }

}  // namespace juego
