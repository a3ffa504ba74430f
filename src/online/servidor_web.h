// What every poster of the web-server client shares: the endpoint address, the form body, the
// debug line of what was sent, the filter that finds a poster's own reply, the failure texts, and
// what a ban or a reply's id and season flag do to the save file.
//
// A poster keeps the id of its one request in an optional (`Datos`): empty until it has posted, so
// no reply can be its own before then, and replaced by each new post.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/async.h"
#include "runtime/instance.h"

namespace juego {

class DatosGuardados;

// One field after "password", as the endpoint orders them. The value goes into the body as it
// stands: numbers in decimal, fixed words, base64.
struct CampoEnvio {
    std::string_view nombre;
    std::string valor;
};

// Posts "password=" + the password, then "&name=value" for each field in order, nothing encoded,
// to the settings' server for the game's subdomain + "/ArchivosDeJuego/" + the file (e.g.
// "InicioDeSesion.php"). Writes "Se envió: " and the body without the password's value to
// the debug log, and returns the request id for the poster to keep (none without an HTTP service).
std::optional<std::int64_t> enviar_al_servidor(const rt::Instance& self, std::string_view archivo,
                                               std::initializer_list<CampoEnvio> campos);

// The reply text when `e` is the completed reply (status 0) to the poster's kept request, written to
// the debug log after `etiqueta`; nullopt for any other event. A failed request leaves a line in the
// log and nothing else: it is not sent again.
std::optional<std::string> respuesta_propia(const rt::Instance& self, const rt::AsyncEvent& e,
                                            const std::optional<std::int64_t>& Datos,
                                            std::string_view etiqueta);

// "IOException", "" and "Error": what the posters that read their replies ignore, waiting on.
bool es_respuesta_de_fallo(std::string_view texto);

// A decimal whole number of plain digits (no sign, space or separator) that fits 64 bits.
std::optional<std::uint64_t> leer_decimal(std::string_view texto);

// The two readings every reply reader may give besides its endpoint's own data.
struct RespuestaBaneo {};
struct RespuestaIlegible {
    std::string motivo;  // for the debug log
};

// The server has banned the player: the ban byte is saved, and the blocked screen opens with a plain
// room change. Nothing clears the byte, so every later start ends there too.
void banear_jugador(const rt::Instance& self);

// A reply's player id is stored only while the saved one is 0, and a season reset clears the saved
// season score. The caller clears EstadoGlobal.puntajeTemporada after the save when `reiniciar`.
void guardar_id_y_temporada(DatosGuardados& d, std::optional<std::uint64_t> id, bool reiniciar);

}  // namespace juego
