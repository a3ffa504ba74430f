// The login InicioDeSesion, placed in the boot room after Intro: it announces the game to the web
// server once per start with the player id, the coins and the version, and acts on the reply (a
// ban, the first id, an update demand, a season reset). It is persistent, so a reply that comes
// after the boot's fade is read wherever the player is.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "online/servidor_web.h"
#include "runtime/instance.h"

namespace juego {

// A login reply that is neither a ban nor unreadable.
struct DatosInicioSesion {
    std::optional<std::uint64_t> id;   // none when the id text is empty
    bool actualizar = false;           // flag 1 is "0": this version must be updated
    bool reiniciar_temporada = false;  // flag 3 is "1": the season score restarts at 0
};
using RespuestaInicioSesion = std::variant<RespuestaBaneo, DatosInicioSesion, RespuestaIlegible>;

// Reads a login reply once the failure texts are set aside. "BAN" at its start is a ban. Anything
// else must be wholly an id text (empty, or digits within 64 bits), "_" and up to three flags, each
// "0" or "1"; any other text (an error page, say) is unreadable, so nothing of it is acted on.
RespuestaInicioSesion leer_respuesta_inicio_sesion(std::string_view texto);

class InicioDeSesion : public rt::Instance {
    RT_KIND(InicioDeSesion, rt::Instance)
  public:
    static constexpr const char* kVersion = "1.0.10";
    static constexpr const char* kVersionDesarrollo = "99.99.99";

    std::optional<std::int64_t> Datos;  // the request of the login

    // Posts the login, or nothing for a banned player (the boot has sent them to the blocked room).
    void on_create() override;
    // Its own complete reply: a failure text leaves it waiting; anything else is acted on, or
    // logged when unreadable, and ends it.
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
};

}  // namespace juego
