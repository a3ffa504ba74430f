// The leaderboard reply reader on any text, and on replies in the server's own form with any names,
// scores and skins: every entry comes back as sent, up to the number kept.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/base64.h"
#include "online/tabla_mejores_puntajes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t max_entradas = data[0] % 16;
    const std::string_view texto(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto respuesta = juego::leer_respuesta_mejores_puntajes(texto, max_entradas);
    if (std::holds_alternative<juego::RespuestaBaneo>(respuesta) != (texto == "BAN")) std::abort();
    if (const auto* datos = std::get_if<juego::DatosMejoresPuntajes>(&respuesta)) {
        if (datos->entradas.size() > max_entradas || datos->posicion == 0) std::abort();
        // What is drawn: no control characters in a name, whatever the reply carried.
        for (const auto& e : datos->entradas)
            for (const unsigned char c : e.nombre)
                if (c < 0x20 || c == 0x7F) std::abort();
    }

    // "<id>-<reset>-<position>-" and "<base64 name>,<score>,<skin>|" per entry, as the server writes it.
    FuzzedDataProvider datos(data, size);
    const std::uint64_t id = datos.ConsumeIntegral<std::uint64_t>();
    const bool reiniciar = datos.ConsumeBool();
    const std::uint64_t posicion = datos.ConsumeIntegralInRange<std::uint64_t>(1, UINT64_MAX);
    std::string enviado =
        std::to_string(id) + "-" + (reiniciar ? "1" : "0") + "-" + std::to_string(posicion) + "-";
    std::vector<juego::EntradaMejoresPuntajes> entradas;
    while (datos.remaining_bytes() > 0) {
        juego::EntradaMejoresPuntajes e;
        // Printable names, which come back byte for byte; the others lose their control bytes.
        e.nombre = datos.ConsumeRandomLengthString(20);
        for (char& c : e.nombre) c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 95);
        e.puntaje = datos.ConsumeIntegral<std::uint64_t>();
        e.skin = std::to_string(datos.ConsumeIntegral<std::uint64_t>());
        enviado += common::base64_encode(e.nombre) + "," + std::to_string(e.puntaje) + "," + e.skin + "|";
        entradas.push_back(std::move(e));
    }
    const auto leido = juego::leer_respuesta_mejores_puntajes(enviado, max_entradas);
    const auto* d = std::get_if<juego::DatosMejoresPuntajes>(&leido);
    if (!d || d->id != id || d->reiniciar_temporada != reiniciar || d->posicion != posicion) std::abort();
    if (d->entradas.size() != std::min(max_entradas, entradas.size())) std::abort();
    for (std::size_t i = 0; i < d->entradas.size(); ++i) {
        const auto& a = d->entradas[i];
        const auto& b = entradas[i];
        if (a.nombre != b.nombre || a.puntaje != b.puntaje || a.skin != b.skin) std::abort();
    }
    return 0;
}
