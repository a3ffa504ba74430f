// The name dialog's answers: any text, typed or handed over by the platform's dialog, or the dialog
// left. The rule stores at most 15 bytes of allowed characters, the save file and the game's record
// agree on the name, and the web server accepts the name the leaderboard post would send.
#include "core/nombre_jugador.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/base64.h"
#include "juego_fuzz.h"
#include "rules.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"

namespace {

using juego::DatosGuardados;
using juego::RespuestaNombre;

// Hears the dialog's answers as the title room and the settings popup do.
class Oyente : public rt::Instance {
    RT_KIND(Oyente, rt::Instance)
  public:
    RespuestaNombre ultima = RespuestaNombre::Ignorada;
    void on_async(const rt::AsyncEvent& e) override {
        const RespuestaNombre r = juego::atender_respuesta_nombre(*this, e);
        if (r != RespuestaNombre::Ignorada) ultima = r;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The rule alone, on the whole input.
    const std::string entero(reinterpret_cast<const char*>(data), size);
    std::string nombre;
    const bool aceptado = juego::nombre_para_guardar(entero, nombre);
    if (aceptado != (size >= 1 && size <= juego::kBytesNombre)) std::abort();
    if (aceptado && (nombre.size() > juego::kBytesNombre || !server::is_allowed_name(nombre))) std::abort();

    // Up to four answers to the dialog, each reopened as the game reopens it.
    fuzz::JuegoFuzz j(fuzz::archivo_nuevo(), fuzz::kSalaVacia);
    rt::Engine& e = j.engine();
    rt::DesktopDialogs* dialogos = j.juego().dialogos_de_escritorio();
    auto& oyente = e.create<Oyente>(0, 0, 0);
    FuzzedDataProvider fdp(data, size);
    for (int i = 0; i < 4 && fdp.remaining_bytes() > 0; ++i) {
        if (!dialogos->text_input()) juego::abrir_dialogo_nombre(oyente, juego::primera_forma(""));
        const int forma = fdp.ConsumeIntegralInRange(0, 3);
        const std::string texto = fdp.ConsumeRandomLengthString(48);
        switch (forma) {
            case 0:
                dialogos->answer(texto);
                break;
            case 1:
                dialogos->cancel();
                break;
            default:
                // Typed on the desktop keyboard, with some characters taken back.
                dialogos->type_text(texto);
                for (int k = 0; k < forma - 2; ++k) dialogos->backspace();
                dialogos->confirm();
                break;
        }
        oyente.ultima = RespuestaNombre::Ignorada;
        j.frames(2);
        const std::string guardado = j.archivo().leer(&DatosGuardados::NombreDeUsuario);
        if (guardado != j.estado().NombreUsuario && oyente.ultima == RespuestaNombre::Aceptada) std::abort();
        if (!server::parse_player_name(common::base64_encode(guardado))) std::abort();
        if ((oyente.ultima == RespuestaNombre::Rechazada) != (dialogos->text_input() != nullptr))
            std::abort();
    }
    return 0;
}
