// The login and the reading of its reply.
#include "online/inicio_sesion.h"

#include <string>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {
constexpr std::string_view kEtiqueta = "InicioDeSesion.php: ";
}  // namespace

RespuestaInicioSesion leer_respuesta_inicio_sesion(std::string_view texto) {
    // Tested before the split, since a ban needs no "_". Just the first three bytes count, so a
    // longer text that begins with them is a ban too.
    if (texto.substr(0, 3) == "BAN") return RespuestaBaneo{};
    const size_t raya = texto.find('_');
    if (raya == std::string_view::npos) return RespuestaIlegible{"no \"_\" after the id"};
    const std::string_view id_texto = texto.substr(0, raya);
    // "57_001" gives id 57 with flags "001": the first asks for an update and the third resets the
    // season. "_1" gives no id and neither action.
    const std::string_view banderas = texto.substr(raya + 1);
    DatosInicioSesion datos;
    if (!id_texto.empty()) {
        datos.id = leer_decimal(id_texto);
        if (!datos.id) return RespuestaIlegible{"the id is not a 64-bit decimal number"};
    }
    if (banderas.size() > 3) return RespuestaIlegible{"more than three flags"};
    for (char c : banderas)
        if (c != '0' && c != '1') return RespuestaIlegible{"a flag other than 0 or 1"};
    // The size tests guard the indexing and make an absent flag mean no action, so an id followed
    // by a bare "_" is a valid reply that demands nothing.
    datos.actualizar = banderas.size() >= 1 && banderas[0] == '0';
    datos.reiniciar_temporada = banderas.size() >= 3 && banderas[2] == '1';
    return datos;
}

void InicioDeSesion::on_create() {
    persistent = true;
    Juego& juego = juego_de(*this);
    ArchivoDatosGuardados archivo(juego.almacen(), engine().log());
    std::uint64_t id = 0, monedas = 0;
    bool baneado = false;
    archivo.leer([&](const DatosGuardados& d) {
        baneado = d.UsuarioBaneado() == 1;
        id = d.ID();
        monedas = d.TotalDeMonedas();
    });
    // Datos is still empty on this path, so respuesta_propia could match no event to this object.
    if (baneado) {
        destroy();
        return;
    }
    const char* version = juego.estado().ModoDesarrollador ? kVersionDesarrollo : kVersion;
    Datos = enviar_al_servidor(
        *this, "InicioDeSesion.php",
        {{"ID", std::to_string(id)}, {"Moneda", std::to_string(monedas)}, {"Version", version}});
}

void InicioDeSesion::on_async(const rt::AsyncEvent& e) {
    const std::optional<std::string> texto = respuesta_propia(*this, e, Datos, kEtiqueta);
    // Returning without destroy keeps the object listening: the empty optional also stands for
    // events that belong to other requests.
    if (!texto || es_respuesta_de_fallo(*texto)) return;
    const RespuestaInicioSesion respuesta = leer_respuesta_inicio_sesion(*texto);
    if (std::holds_alternative<RespuestaBaneo>(respuesta)) {
        banear_jugador(*this);
    } else if (const auto* ilegible = std::get_if<RespuestaIlegible>(&respuesta)) {
        engine().log().write(std::string(kEtiqueta) +
                             "unreadable reply, nothing changed: " + ilegible->motivo);
    } else {
        const auto& datos = std::get<DatosInicioSesion>(respuesta);
        Juego& juego = juego_de(*this);
        // The id, the season reset and the update mark go into the save in one modification,
        // before the score in memory is cleared or the room changes.
        ArchivoDatosGuardados(juego.almacen(), engine().log()).modificar([&](DatosGuardados& d) {
            guardar_id_y_temporada(d, datos.id, datos.reiniciar_temporada);
            if (datos.actualizar) d.set_ActualizarJuego(0);
        });
        if (datos.reiniciar_temporada) juego.estado().puntajeTemporada = 0;
        if (datos.actualizar) {
            engine().room_goto("rm_actualizar_juego");
            engine().log().write(std::string(kEtiqueta) +
                                 "this version must be updated: to rm_actualizar_juego");
        }
    }
    // Reached after a ban, an unreadable reply and an accepted one alike. The object is
    // persistent, so the room changes above would not remove it.
    destroy();
}

}  // namespace juego
