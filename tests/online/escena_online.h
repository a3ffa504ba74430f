// A game in the harness with fixed web-server settings (an https address with the game's subdomain
// and a password), for the tests of the posters, and what they read back.
#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/datos_guardados.h"
#include "runtime/http.h"
#include "runtime/settings.h"
#include "runtime/storage.h"
#include "support/arnes.h"
#include "support/carpeta_temporal.h"

namespace prueba {

inline constexpr const char* kClave = "Zq9-clave-de-prueba";
inline constexpr const char* kBase = "https://morvelantia.example.net/ArchivosDeJuego/";

// The data folder, with its settings file written before the game reads it.
inline juego::Configuracion con_ajustes(const CarpetaTemporal& carpeta, const std::string& ajustes) {
    std::ofstream(carpeta.ruta() / "settings.ini") << ajustes;
    juego::Configuracion c;
    c.carpeta_datos = carpeta.ruta();
    return c;
}

struct EscenaOnline {
    CarpetaTemporal carpeta;
    Arnes h;

    explicit EscenaOnline(
        rt::Services servicios = {},
        const std::string& ajustes = std::string("server = https://{subdomain}.example.net\n"
                                                 "password = ") +
                                     kClave + "\n")
        : h(servicios, con_ajustes(carpeta, ajustes)) {}

    juego::ArchivoDatosGuardados archivo() { return {h.juego().almacen(), h.engine().log()}; }
    rt::ByteBuffer copia_del_archivo() {
        return *h.juego().almacen().load(juego::ArchivoDatosGuardados::kNombreArchivo);
    }
    // An empty room of the test's own (the game's rooms place posters of their own) with the server
    // settings the boot would set, for posters made by hand.
    void arrancar_sin_arranque() {
        rt::RoomDef vacia;
        vacia.name = "rm_prueba_online";
        h.engine().add_room(vacia);
        h.arrancar("rm_prueba_online");
        h.estado().NombreDelSubdominio = "morvelantia";
        h.estado().Contrasena = h.juego().ajustes().password;
    }
    // No line of the debug log holds the password.
    bool log_sin_clave() {
        for (const auto& l : h.engine().log().lines())
            if (l.find(kClave) != std::string::npos) return false;
        return true;
    }
};

// A network whose connection the test switches by hand; posts wait for the answers the test gives,
// online or not.
class RedConmutable : public rt::HttpClient {
  public:
    rt::FakeHttpClient fake;
    bool conectado = true;
    int64_t post(std::string_view url, std::string_view body) override { return fake.post(url, body); }
    bool is_online() override { return conectado; }
    void take_replies(uint64_t frame, std::vector<rt::AsyncEvent>& out) override {
        fake.take_replies(frame, out);
    }
};

// Frames, with a short sleep for the network, until `listo` holds or a generous bound passes.
inline bool hasta_con_red(Arnes& h, const std::function<bool()>& listo) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!listo()) {
        if (std::chrono::steady_clock::now() > limite) return false;
        h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The same bytes (a head may hold trailing zeros that another load leaves out).
inline bool mismo_contenido(const rt::ByteBuffer& a, const rt::ByteBuffer& b) {
    if (a.size() != b.size()) return false;
    auto sin_ceros = [](const rt::ByteBuffer& x) {
        std::vector<uint8_t> v(x.head().begin(), x.head().end());
        while (!v.empty() && v.back() == 0) v.pop_back();
        return v;
    };
    return sin_ceros(a) == sin_ceros(b);
}

}  // namespace prueba
