// The replies the game's posters act on, as they arrive from the HTTP service with any text and
// either status: the login (ban, id, update, season reset), the daily gift's timer and its
// countdown, the daily wheel's claim, and the event and level records, each in a room of its own.
//
// An input is one byte that picks the poster (its low bits) and the status (bit 3: the request
// failed), then the reply's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "juego_fuzz.h"
#include "online/inicio_sesion.h"
#include "online/registros.h"
#include "rewards/recompensa_diaria.h"
#include "rewards/ruleta_diaria.h"
#include "runtime/engine.h"

namespace {

using juego::DatosGuardados;

enum Cartero { kInicioSesion, kTemporizador, kReclamo, kRegistroEvento, kRegistroNivel, kCarteros };

// The reply to the last post, `frames` frames on.
void responder(fuzz::JuegoFuzz& j, bool fallo, const std::string& texto, int frames = 2) {
    const auto* enviado = j.http().last();
    if (!enviado) std::abort();
    j.http().reply(enviado->id, fallo ? -1 : 0, fallo ? "" : texto);
    j.frames(frames);
}

std::uint64_t probar(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int cartero = data[0] % 8 % kCarteros;
    const bool fallo = (data[0] & 8) != 0;
    const std::string texto(reinterpret_cast<const char*>(data + 1), size - 1);

    fuzz::JuegoFuzz j(fuzz::archivo_nuevo(), fuzz::kSalaVacia);
    rt::Engine& e = j.engine();
    // A player known to the server.
    j.archivo().modificar(&DatosGuardados::set_ID, std::uint64_t(77));

    switch (cartero) {
        case kInicioSesion: {
            e.create<juego::InicioDeSesion>(0, 0, 0);
            responder(j, fallo, texto);
            const std::uint64_t id = j.archivo().leer(&DatosGuardados::ID);
            if (id != 77) std::abort();  // a saved id is never replaced
            break;
        }
        case kTemporizador: {
            auto& boton = e.create<juego::BtnRecompensaDiaria>(100, 30, 0);
            responder(j, fallo, texto, 32);
            if (boton.MostrarCotador) {
                if (boton.segundos < 0 || boton.segundos > juego::kSegundosEntreRegalos) std::abort();
                if (boton.horas > 24 || boton.minutos > 59 || boton.segun2 > 59) std::abort();
                if (juego::texto_de_cuenta(boton.horas, boton.minutos, boton.segun2).size() != 8)
                    std::abort();
            }
            break;
        }
        case kReclamo: {
            e.create<juego::Ruleta>(108, 170, -1);
            auto& girar = e.create<juego::BtnGirarRuleta>(108, 280, -2);
            girar.on_tap(rt::Gesture{});
            if (!girar.ConectandoAlServidor) std::abort();
            responder(j, fallo, texto, 5);
            if (girar.ConectandoAlServidor || girar.NumeroDeMonedas < 0 || girar.NumeroDeMonedas > 1)
                std::abort();
            // Whatever came back, the wheel can be left or is turning.
            if (!e.exists<juego::BtnCerrarRuleta>() && girar.NumeroDeMonedas != 0) std::abort();
            break;
        }
        case kRegistroEvento:
        case kRegistroNivel: {
            if (cartero == kRegistroEvento)
                juego::registrar_en_bd(e, "Anuncios", 8);
            else
                juego::registrar_niveles_en_bd(e, 12, 1);
            j.frames(1);
            responder(j, fallo, texto);
            // Any complete reply ends the record; a failed one leaves it.
            const bool queda = e.exists<juego::RegistrarEnBd>() || e.exists<juego::RegistrarNivelEnBd>();
            if (queda != fallo) std::abort();
            break;
        }
    }
    return j.huella();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::probar_entrada(probar, data, size);
}
