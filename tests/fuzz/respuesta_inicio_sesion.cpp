// The login reply reader on any text, and on every reply the server's own form can take: its id
// and flags come back as sent.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "online/inicio_sesion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view texto(reinterpret_cast<const char*>(data), size);
    const auto respuesta = juego::leer_respuesta_inicio_sesion(texto);
    if (std::holds_alternative<juego::RespuestaBaneo>(respuesta) != (texto.substr(0, 3) == "BAN"))
        std::abort();
    if (const auto* datos = std::get_if<juego::DatosInicioSesion>(&respuesta)) {
        const std::size_t raya = texto.find('_');
        if (raya == std::string_view::npos || texto.size() - raya - 1 > 3) std::abort();
        if (datos->id.has_value() != (raya > 0)) std::abort();
    }

    // "<id>_<update><unused><reset>", as the server writes it.
    FuzzedDataProvider datos(data, size);
    const std::uint64_t id = datos.ConsumeIntegral<std::uint64_t>();
    const bool actualizar = datos.ConsumeBool(), reiniciar = datos.ConsumeBool();
    const std::string enviado = std::to_string(id) + "_" + (actualizar ? "0" : "1") +
                                (datos.ConsumeBool() ? "1" : "0") + (reiniciar ? "1" : "0");
    const auto leido = juego::leer_respuesta_inicio_sesion(enviado);
    const auto* d = std::get_if<juego::DatosInicioSesion>(&leido);
    if (!d || d->id != id || d->actualizar != actualizar || d->reiniciar_temporada != reiniciar) std::abort();
    return 0;
}
