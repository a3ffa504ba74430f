// A whole game for one fuzz input: the real rooms and assets, headless, with the save folder in
// memory, fake sound and a scripted HTTP client. Made afresh for each input, so no input sees what
// an earlier one left; only the asset catalogue is read once per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/assets.h"
#include "runtime/audio_fake.h"
#include "runtime/http.h"
#include "runtime/log.h"
#include "runtime/room.h"
#include "runtime/storage.h"

namespace fuzz {

// The generated assets' catalogue, as the game loads it at its start.
inline const rt::Assets& recursos() {
    static const rt::Assets catalogo = [] {
        rt::Assets a;
        if (auto error = a.load_file(std::string(RUNNER_FUZZ_ASSET_DIR) + "/manifest.txt")) {
            std::fprintf(stderr, "fuzz: %s\n", error->c_str());
            std::abort();
        }
        return a;
    }();
    return catalogo;
}

// The file the game writes into an empty folder, made once: writing its twenty thousand defaults
// would take most of each input's time.
inline const rt::ByteBuffer& archivo_nuevo() {
    static const rt::ByteBuffer nuevo = [] {
        rt::MemoryStorage almacen;
        rt::DebugLog log;
        juego::ArchivoDatosGuardados archivo(almacen, log);
        return *almacen.file(juego::ArchivoDatosGuardados::kNombreArchivo);
    }();
    return nuevo;
}

// An instance for the game's free functions that act on behalf of one.
class Actor : public rt::Instance {
    RT_KIND(Actor, rt::Instance)
};

// A room with nothing in it, for targets that place their own objects.
inline constexpr const char* kSalaVacia = "fuzz_sala_vacia";

class JuegoFuzz {
  public:
    // `archivo`: the save file, or none for a folder without one. The game enters `primera_sala` at
    // once, as at its start.
    explicit JuegoFuzz(std::optional<rt::ByteBuffer> archivo, std::string primera_sala = "rm_arranque")
        : juego_(servicios(archivo), configuracion(primera_sala)) {
        juego_.engine().assets() = recursos();
        if (primera_sala == kSalaVacia) {
            rt::RoomDef vacia;
            vacia.name = kSalaVacia;
            juego_.engine().add_room(vacia);
        }
        juego_.arrancar();
    }

    juego::Juego& juego() { return juego_; }
    rt::Engine& engine() { return juego_.engine(); }
    juego::EstadoGlobal& estado() { return juego_.estado(); }
    rt::MemoryStorage& almacen() { return almacen_; }
    rt::FakeHttpClient& http() { return http_; }
    juego::ArchivoDatosGuardados archivo() { return {almacen_, engine().log()}; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) juego_.paso();
    }
    // An instance in the current room to act for.
    Actor& actor() { return engine().create<Actor>(0, 0, 0); }

  private:
    rt::Services servicios(std::optional<rt::ByteBuffer>& archivo) {
        if (archivo) almacen_.put(juego::ArchivoDatosGuardados::kNombreArchivo, std::move(*archivo));
        rt::Services s;
        s.storage = &almacen_;
        s.audio = &audio_;
        s.http = &http_;
        return s;
    }
    static juego::Configuracion configuracion(std::string primera_sala) {
        juego::Configuracion c;
        c.semilla = 12345;
        c.sin_sonido = true;
        c.primera_sala = std::move(primera_sala);
        return c;
    }

    // Declared before the game, which holds them.
    rt::MemoryStorage almacen_;
    rt::FakeAudio audio_;
    rt::FakeHttpClient http_;
    juego::Juego juego_;
};

}  // namespace fuzz
