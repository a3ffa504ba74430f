// A whole game for one fuzz input: the real rooms and assets, headless, with the save folder in
// memory, fake sound and a scripted HTTP client. Made afresh for each input, so no input sees what
// an earlier one left; only the asset catalogue is read once per process, and the game only reads
// it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/assets.h"
#include "runtime/audio_fake.h"
#include "runtime/clock.h"
#include "runtime/http.h"
#include "runtime/log.h"
#include "runtime/room.h"
#include "runtime/storage.h"

namespace fuzz {

// The generated assets' catalogue, as the game loads it at its start. Each game borrows it for its
// life, swapped in and back out: copying it for each input took a tenth of the input's time.
inline rt::Assets& recursos() {
    static rt::Assets catalogo = [] {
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

// FUZZ_REPETIR set in the environment: each input runs twice (see probar_entrada).
inline bool repetir() {
    static const bool r = std::getenv("FUZZ_REPETIR") != nullptr;
    return r;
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
        // Two games at once would share it; the targets make one at a time.
        if (recursos().sprites().empty()) std::abort();
        std::swap(juego_.engine().assets(), recursos());
        if (primera_sala == kSalaVacia) {
            rt::RoomDef vacia;
            vacia.name = kSalaVacia;
            juego_.engine().add_room(vacia);
        }
        juego_.arrancar();
    }

    ~JuegoFuzz() { std::swap(juego_.engine().assets(), recursos()); }
    JuegoFuzz(const JuegoFuzz&) = delete;
    JuegoFuzz& operator=(const JuegoFuzz&) = delete;

    juego::Juego& juego() { return juego_; }
    rt::Engine& engine() { return juego_.engine(); }
    juego::EstadoGlobal& estado() { return juego_.estado(); }
    rt::MemoryStorage& almacen() { return almacen_; }
    rt::FakeHttpClient& http() { return http_; }
    juego::ArchivoDatosGuardados archivo() { return {almacen_, engine().log()}; }

    // What the game did, in one number: the save file and its loads and saves, the log, the
    // requests sent, the room and its instances. The same input must give the same every time.
    // Only worked out when it is compared: hashing the log and the file cost a tenth of an input.
    std::uint64_t huella() {
        if (!repetir()) return 0;
        std::uint64_t h = 14695981039346656037ull;
        auto mezclar = [&h](std::string_view bytes) {
            for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
            h = (h ^ 0x100) * 1099511628211ull;  // ends each piece: "ab"+"c" is not "a"+"bc"
        };
        auto mezclar_numero = [&](std::uint64_t n) { mezclar(std::to_string(n)); };
        const rt::ByteBuffer* guardado = almacen_.file(juego::ArchivoDatosGuardados::kNombreArchivo);
        mezclar_numero(guardado ? guardado->fingerprint() : 0);
        mezclar_numero(std::uint64_t(almacen_.loads()));
        mezclar_numero(std::uint64_t(almacen_.saves()));
        rt::Engine& e = engine();
        for (const std::string& linea : e.log().lines()) mezclar(linea);
        for (const auto& enviado : http_.sent()) {
            mezclar(enviado.url);
            mezclar(enviado.body);
            mezclar_numero(enviado.frame);
        }
        mezclar(e.room_name());
        mezclar_numero(e.instance_count());
        mezclar_numero(e.frame());
        return h;
    }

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
        s.clock = &reloj_;  // the same date at every input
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
    rt::ManualClock reloj_;
    juego::Juego juego_;
};

// Runs one input through `probar`, which makes its game and returns the game's huella(). With
// FUZZ_REPETIR set in the environment each input runs twice and the two must agree: a replay of a
// corpus that way shows that no input sees what an earlier one left behind.
template <class F>
int probar_entrada(F&& probar, const std::uint8_t* data, std::size_t size) {
    const std::uint64_t primera = probar(data, size);
    if (repetir() && probar(data, size) != primera) {
        std::fprintf(stderr, "fuzz: the same input ended differently the second time\n");
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
