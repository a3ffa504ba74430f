// The leaderboard post and the reading of its reply.
#include "online/tabla_mejores_puntajes.h"

#include "common/base64.h"
#include "core/datos_guardados.h"
#include "core/intro.h"
#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// The text before the next `separador`, moving `resto` past it; nullopt when there is none.
std::optional<std::string_view> tomar_hasta(std::string_view& resto, char separador) {
    const size_t at = resto.find(separador);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view campo = resto.substr(0, at);
    resto.remove_prefix(at + 1);
    return campo;
}

}  // namespace

void envio_datos_tabla_mejores_puntajes(const rt::Instance& self, CamposTablaMejoresPuntajes& pantalla,
                                        std::uint64_t puntaje, std::int64_t cantidad) {
    std::uint64_t id = 0;
    std::string nombre;
    int skin = 1;
    ArchivoDatosGuardados(juego_de(self).almacen(), self.engine().log()).leer([&](const DatosGuardados& d) {
        id = d.ID();
        nombre = d.NombreDeUsuario();
        skin = d.SkinActual();
    });
    // A skin without a walking sprite is refused by the server on every post; the one worn is sent.
    pantalla.ArrayAccesorios = {skin_con_sprite(self.engine(), skin)};
    pantalla.Datos = enviar_al_servidor(self, "MejoresPuntajes.php",
                                        {{"ID", std::to_string(id)},
                                         {"Puntaje", std::to_string(puntaje)},
                                         {"NombreDeJugador", common::base64_encode(nombre)},
                                         {"Accesorio1", std::to_string(pantalla.ArrayAccesorios[0])},
                                         {"TotalAccesorios", std::to_string(pantalla.ArrayAccesorios.size())},
                                         {"TotalPuntajes", std::to_string(cantidad)}});
}

RespuestaMejoresPuntajes leer_respuesta_mejores_puntajes(std::string_view texto, std::size_t max_entradas) {
    if (texto == "BAN") return RespuestaBaneo{};
    std::string_view resto = texto;
    const auto id_texto = tomar_hasta(resto, '-');
    const auto reinicio = id_texto ? tomar_hasta(resto, '-') : std::nullopt;
    const auto posicion = reinicio ? tomar_hasta(resto, '-') : std::nullopt;
    if (!posicion) return RespuestaIlegible{"fewer than three fields before the entries"};

    DatosMejoresPuntajes datos;
    if (!id_texto->empty()) {
        datos.id = leer_decimal(*id_texto);
        if (!datos.id) return RespuestaIlegible{"the id is not a 64-bit decimal number"};
    }
    if (*reinicio != "0" && *reinicio != "1") return RespuestaIlegible{"the reset flag is not 0 or 1"};
    datos.reiniciar_temporada = *reinicio == "1";
    const auto pos = leer_decimal(*posicion);
    if (!pos || *pos == 0) return RespuestaIlegible{"the position is not a number from 1"};
    datos.posicion = *pos;

    // Every entry is checked, kept or not: a reply is read whole or not at all.
    while (!resto.empty()) {
        auto entrada = tomar_hasta(resto, '|');
        if (!entrada) return RespuestaIlegible{"text after the last entry"};
        const auto nombre = tomar_hasta(*entrada, ',');
        const auto puntaje = nombre ? tomar_hasta(*entrada, ',') : std::nullopt;
        if (!puntaje) return RespuestaIlegible{"an entry without name, score and skin"};
        const std::string_view skin = entrada->substr(0, entrada->find(','));
        auto nombre_bytes = common::base64_decode(*nombre);
        const auto puntos = leer_decimal(*puntaje);
        const auto numero_skin = leer_decimal(skin);
        if (!nombre_bytes) return RespuestaIlegible{"an entry's name is not base64"};
        if (!puntos) return RespuestaIlegible{"an entry's score is not a decimal number"};
        if (!numero_skin) return RespuestaIlegible{"an entry's skin is not a decimal number"};
        if (datos.entradas.size() < max_entradas)
            datos.entradas.push_back({std::move(*nombre_bytes), *puntos, *numero_skin});
    }
    return datos;
}

}  // namespace juego
