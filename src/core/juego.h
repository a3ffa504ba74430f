// The game context: the engine with the game's rooms, the game-wide record and the settings of
// this process. A test builds a fresh one for each case, so nothing leaks between tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/estado_global.h"
#include "runtime/engine.h"
#include "runtime/storage.h"

namespace rt {
class OpenAlAudio;
class DesktopAdverts;
class DesktopDialogs;
class OverlayStack;
class Vibrator;
struct GameSettings;
}

namespace juego {

struct Configuracion {
    std::filesystem::path carpeta_datos;  // the application's storage folder
    std::filesystem::path carpeta_recursos;  // generated assets (manifest, sprites, sounds)
    uint64_t semilla = 0;  // 0: an unpredictable seed at boot
    std::string primera_sala = "rm_arranque";
    bool sin_sonido = false;  // opens no sound device (headless runs); the sound state is still kept
    // A person plays in a window: links open the system browser and the advert consent form is
    // asked once per data folder (headless runs and tests get no form).
    bool con_ventana = false;
    rt::Vibrator* vibrador = nullptr;  // the machine's rumble device, when it has one
};

struct ServiciosPropios;

class Juego {
public:
    Juego(rt::Services servicios, Configuracion config);
    ~Juego();

    rt::Engine& engine() { return engine_; }
    rt::Storage& almacen() { return *engine_.services().storage; }
    EstadoGlobal& estado() { return estado_; }
    const Configuracion& config() const { return config_; }

    // Loads the assets, registers every room and enters the first one.
    void arrancar();
    // One frame: the platform services hand over their finished work, then the frame runs.
    void paso();

    // The web server's address and password (settings.ini in the data folder or the environment).
    const rt::GameSettings& ajustes() const;
    // What the desktop services draw over the game and the touches they take (see
    // runtime/system_services_overlay.h); empty when every service was given by the caller.
    rt::OverlayStack& capas_de_servicios();
    // The desktop dialogs, for the keyboard and the script's text answers; nullptr when the caller
    // gave its own dialog service.
    rt::DesktopDialogs* dialogos_de_escritorio();
    // The simulated adverts, for test tools that make them fail; nullptr when the caller gave its
    // own advert service.
    rt::DesktopAdverts* anuncios_de_escritorio();

private:
    static rt::Services completar(rt::Services s, const Configuracion& c, std::unique_ptr<rt::Storage>& propio,
                                  std::unique_ptr<rt::OpenAlAudio>& sonido,
                                  std::unique_ptr<ServiciosPropios>& plataforma);

    Configuracion config_;
    std::unique_ptr<rt::Storage> almacen_propio_;
    std::unique_ptr<rt::OpenAlAudio> sonido_propio_;  // outlives the engine, which holds it
    std::unique_ptr<ServiciosPropios> plataforma_;    // the same
    rt::Engine engine_;
    EstadoGlobal estado_;
};

// The game of the instance, from any object kind.
Juego& juego_de(const rt::Instance& self);
inline EstadoGlobal& global(const rt::Instance& self) { return juego_de(self).estado(); }

// Registers every room of the game (salas.cpp).
void registrar_salas(rt::Engine& engine);

}  // namespace juego
