// The shared transport of the web-server posters.
#include "online/servidor_web.h"

#include <charconv>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/settings.h"

namespace juego {

namespace {

constexpr int kBloqueoBaneado = 4;

// The fields after the password, as they are sent.
std::string resto_del_cuerpo(std::initializer_list<CampoEnvio> campos) {
    std::string out;
    for (const CampoEnvio& c : campos) {
        out += '&';
        out += c.nombre;
        out += '=';
        out += c.valor;
    }
    return out;
}

// The settings' server for the game's subdomain, "/ArchivosDeJuego/" and the file.
std::string direccion_del_servidor(const rt::Instance& self, std::string_view archivo) {
    Juego& juego = juego_de(self);
    return juego.ajustes().endpoint_base(juego.estado().NombreDelSubdominio) + "/ArchivosDeJuego/" +
           std::string(archivo);
}

}  // namespace

std::optional<std::int64_t> enviar_al_servidor(const rt::Instance& self, std::string_view archivo,
                                               std::initializer_list<CampoEnvio> campos) {
    rt::Engine& e = self.engine();
    const std::string resto = resto_del_cuerpo(campos);
    std::optional<std::int64_t> id;
    if (rt::HttpClient* http = e.services().http)
        id = http->post(direccion_del_servidor(self, archivo), "password=" + global(self).Contrasena + resto);
    else
        e.log().write("No HTTP service: nothing was sent to " + std::string(archivo));
    // Built from the fields, never cut out of the body: the password's value stays out whatever it holds.
    e.log().write("Se envió: password=" + resto);
    return id;
}

std::optional<std::string> respuesta_propia(const rt::Instance& self, const rt::AsyncEvent& e,
                                            const std::optional<std::int64_t>& Datos,
                                            std::string_view etiqueta) {
    if (e.kind != rt::AsyncKind::Http || !Datos) return std::nullopt;
    if (e.str("id") != std::to_string(*Datos)) return std::nullopt;
    rt::DebugLog& log = self.engine().log();
    if (e.str("status") != "0") {
        log.write(std::string(etiqueta) + "no reply (" + e.str("error") + ")");
        return std::nullopt;
    }
    std::string texto = e.str("result");
    log.write(std::string(etiqueta) + texto);
    return texto;
}

bool es_respuesta_de_fallo(std::string_view texto) {
    return texto == "IOException" || texto.empty() || texto == "Error";
}

std::optional<std::uint64_t> leer_decimal(std::string_view texto) {
    // from_chars takes no sign or space for an unsigned type and refuses a value past 64 bits.
    std::uint64_t valor = 0;
    auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (error != std::errc() || fin != texto.data() + texto.size()) return std::nullopt;
    return valor;
}

void banear_jugador(const rt::Instance& self) {
    Juego& juego = juego_de(self);
    rt::Engine& e = self.engine();
    ArchivoDatosGuardados(juego.almacen(), e.log()).modificar(&DatosGuardados::set_UsuarioBaneado, 1);
    juego.estado().tipoDeBloqueo = kBloqueoBaneado;
    e.room_goto("rm_juego_bloqueado");
    e.log().write("Banned by the web server: to rm_juego_bloqueado");
}

void guardar_id_y_temporada(DatosGuardados& d, std::optional<std::uint64_t> id, bool reiniciar) {
    if (id && d.ID() == 0) d.set_ID(*id);
    if (reiniciar) d.set_PuntajeDeTemporada(0);
}

}  // namespace juego
