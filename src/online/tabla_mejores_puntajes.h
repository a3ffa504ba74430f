// The leaderboard, "MejoresPuntajes.php": the post of the season score, the reader of what the
// server answers, and the screen after a passed level that shows it.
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
    // The name as that player's game posted it (padded with spaces), with bytes that are not UTF-8
    // and control characters dropped; empty when the field is not base64.
    std::string nombre;
    std::uint64_t puntaje = 0;
    // The skin field as sent ("" when the entry has none). The figure is looked up when drawn, and
    // a skin without a walking figure shows skin 1's.
    std::string skin;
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
// else must begin with the id (empty or digits), "-", the reset flag ("0" or "1"), "-", the position
// (digits, from 1), "-". Then up to `max_entradas` entries are read, each the text before the next
// "|": a name, a decimal score and optionally a skin, separated by "," (fields after the skin are
// ignored). A rest without "|" and whatever follows the last entry read add nothing. An id or score
// that is not a 64-bit decimal, or an entry without its score, makes the whole reply unreadable, so
// nothing of it is acted on.
RespuestaMejoresPuntajes leer_respuesta_mejores_puntajes(std::string_view texto,
                                                         std::size_t max_entradas = 10);

// The leaderboard room's background: a light paper colour (BGR) that the dark grey and green rows
// read on.
inline constexpr int kColorFondoTabla = 14478576;

// The leaderboard screen, placed in rm_partida_terminada. At its creation it posts the season score,
// schedules the interstitial, asks once for the store review, opens the follow-us popup once and
// merges the run's mission counts; then it shows the season's table from the reply: the ten best with
// their figures, names and scores, and the player's own row when it is not among them. A ban or a
// season reset in the reply is applied. It takes no touch or key.
class TablaMejoresPuntajes : public rt::Instance, public CamposTablaMejoresPuntajes {
    RT_KIND(TablaMejoresPuntajes, rt::Instance)
  public:
    std::uint64_t PuntajeFinal = 0;  // the season score posted, by the re-send too
    std::int64_t TotalPuntajesMostrar = 10;
    int animacion = 0;            // the loading sprite's frame
    int subimagen = 0;            // the walking figures' frame
    bool mostrarPuntaje = false;  // a reply has been read: the table is shown
    rt::AssetId fuenteTabla = rt::kNone;
    // What the reply said; the draw reads only these.
    std::uint64_t PosicionActual = 0;
    std::vector<EntradaMejoresPuntajes> DatosDeJugadores;

    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

}  // namespace juego
