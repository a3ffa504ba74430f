// The leaderboard's request and reply, "MejoresPuntajes.php": the post the leaderboard screen makes
// of the season score, and the reader of what the server answers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "online/servidor_web.h"
#include "runtime/instance.h"

namespace juego {

// What a leaderboard post leaves on the screen it runs for; a second post replaces both.
struct CamposTablaMejoresPuntajes {
    std::optional<std::int64_t> Datos;  // the request whose reply the screen reads
    std::vector<int> ArrayAccesorios;   // what was sent per player: the skin alone
};

// Posts the season score `puntaje` and asks for the first `cantidad` lines, with the saved id, the
// saved name in base64 and the skin worn, at once; sets `pantalla`'s Datos and ArrayAccesorios.
void envio_datos_tabla_mejores_puntajes(const rt::Instance& self, CamposTablaMejoresPuntajes& pantalla,
                                        std::uint64_t puntaje, std::int64_t cantidad);
// For the screen itself, which carries the two fields.
template <class Pantalla>
requires std::derived_from<Pantalla, rt::Instance> && std::derived_from<Pantalla, CamposTablaMejoresPuntajes>
void envio_datos_tabla_mejores_puntajes(Pantalla& self, std::uint64_t puntaje, std::int64_t cantidad) {
    envio_datos_tabla_mejores_puntajes(self, static_cast<CamposTablaMejoresPuntajes&>(self), puntaje,
                                       cantidad);
}

// One line of the table, in ranking order.
struct EntradaMejoresPuntajes {
    std::string nombre;  // the name's bytes as that player's game posted them (padded with spaces)
    std::uint64_t puntaje = 0;
    std::uint64_t skin = 0;
};

// A leaderboard reply that is neither a ban nor unreadable.
struct DatosMejoresPuntajes {
    std::optional<std::uint64_t> id;  // none when the id text is empty
    bool reiniciar_temporada = false;
    std::uint64_t posicion = 0;  // the player's own, from 1
    std::vector<EntradaMejoresPuntajes> entradas;
};
using RespuestaMejoresPuntajes = std::variant<RespuestaBaneo, DatosMejoresPuntajes, RespuestaIlegible>;

// Reads a leaderboard reply once the failure texts are set aside. Exactly "BAN" is a ban. Anything
// else must be wholly: the id (empty or digits), "-", the reset flag ("0" or "1"), "-", the position
// (digits, from 1), "-", then entries each ending in "|", each a name that decodes as base64, a
// decimal score and a decimal skin, separated by "," (fields after the skin are ignored). Only the
// first `max_entradas` entries are kept. Any other text is unreadable, so nothing of it is acted on.
RespuestaMejoresPuntajes leer_respuesta_mejores_puntajes(std::string_view texto,
                                                         std::size_t max_entradas = 10);

}  // namespace juego
