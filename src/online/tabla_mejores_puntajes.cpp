// The leaderboard post, the reading of its reply, and the screen that shows it.
#include "online/tabla_mejores_puntajes.h"

#include <algorithm>
#include <utility>

#include "common/base64.h"
#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/intro.h"
#include "core/juego.h"
#include "frontend/redes_sociales.h"
#include "rewards/misiones.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// The text before the next `separador`, moving `resto` past it; nullopt when there is none.
std::optional<std::string_view> tomar_hasta(std::string_view& resto, char separador) {
    // When the separator is missing, resto is left untouched, so the caller can still read it as
    // the last field. A separator at the very start gives an empty field, which is not the same as
    // none. From "12-0-5-" the first call returns "12" and leaves "0-5-".
    const size_t at = resto.find(separador);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view campo = resto.substr(0, at);
    resto.remove_prefix(at + 1);
    return campo;
}

// A name as the screen can show it: well-formed UTF-8 only, and no control characters (C0, DEL, C1).
std::string nombre_mostrable(std::string_view bytes) {
    // Each sequence is decoded to its code point so that it can be checked, but the original bytes
    // are what gets copied. For "é", bytes C3 A9, the first gives 3 and the second makes it 3 * 64
    // + 41 = 233, U+00E9.
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        size_t largo = 0;
        std::uint32_t codigo = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;  // the allowed range of the second byte
        if (b0 < 0x80) {
            largo = 1;
            codigo = b0;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            largo = 2;
            codigo = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            largo = 3;
            codigo = b0 & 0x0Fu;
            if (b0 == 0xE0) min2 = 0xA0;  // no overlong forms
            if (b0 == 0xED) max2 = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            largo = 4;
            codigo = b0 & 0x07u;
            if (b0 == 0xF0) min2 = 0x90;
            if (b0 == 0xF4) max2 = 0x8F;  // nothing past U+10FFFF
        }
        // largo is still 0 for a first byte from 0x80 to 0xC1 or above 0xF4, which no branch
        // accepts. The length test comes before the loop, so a sequence cut off by the end of the
        // text is refused without reading past it.
        bool valido = largo > 0 && i + largo <= bytes.size();
        for (size_t k = 1; valido && k < largo; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            const bool en_rango = k == 1 ? b >= min2 && b <= max2 : b >= 0x80 && b <= 0xBF;
            valido = en_rango;
            codigo = (codigo << 6) | (b & 0x3Fu);
        }
        if (!valido) {
            // Only one byte is dropped, so a broken sequence cannot swallow a good character: E2
            // 82 41 loses E2, then 82, and keeps "A".
            ++i;  // a stray byte goes; what follows it is read afresh
            continue;
        }
        // A control character is valid UTF-8, so all its bytes are skipped together; U+0085, for
        // example, takes two.
        const bool control = codigo < 0x20 || codigo == 0x7F || (codigo >= 0x80 && codigo <= 0x9F);
        if (!control) out.append(bytes.substr(i, largo));
        i += largo;
    }
    return out;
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
    // The name travels as base64 because the transport encodes nothing, and a "&" in a raw name
    // would start a new field. Storing the new id in Datos is what makes an earlier request's
    // reply no longer count as the screen's own.
    pantalla.Datos = enviar_al_servidor(self, "MejoresPuntajes.php",
                                        {{"ID", std::to_string(id)},
                                         {"Puntaje", std::to_string(puntaje)},
                                         {"NombreDeJugador", common::base64_encode(nombre)},
                                         {"Accesorio1", std::to_string(pantalla.ArrayAccesorios[0])},
                                         {"TotalAccesorios", std::to_string(pantalla.ArrayAccesorios.size())},
                                         {"TotalPuntajes", std::to_string(cantidad)}});
}

RespuestaMejoresPuntajes leer_respuesta_mejores_puntajes(std::string_view texto, std::size_t max_entradas) {
    // The whole text is compared, not just its start as in the login, and before the split,
    // because a ban has no "-" and would otherwise be unreadable.
    if (texto == "BAN") return RespuestaBaneo{};
    std::string_view resto = texto;
    // Each field is taken only if the one before it was found, so the single test of posicion
    // covers all three. "-0-3-QW5h,1200,5|" reads as no id, no reset, position 3 and one entry:
    // "Ana", 1200 points, skin "5".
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
    // Positions count from 1, as the rows drawn on the screen do, so 0 could match no row.
    if (!pos || *pos == 0) return RespuestaIlegible{"the position is not a number from 1"};
    datos.posicion = *pos;

    // The limit is tested before the next entry is cut, so text past the last wanted entry is not
    // examined and cannot make the reply unreadable. A bad entry within the limit rejects the
    // whole reply, including the entries already read.
    while (datos.entradas.size() < max_entradas) {
        auto entrada = tomar_hasta(resto, '|');
        if (!entrada) break;  // a rest without "|" is no entry
        const auto nombre = tomar_hasta(*entrada, ',');
        if (!nombre) return RespuestaIlegible{"an entry without a score"};
        const auto puntaje = tomar_hasta(*entrada, ',');
        // With no second comma, tomar_hasta left the score in entrada, so "QW5h,1200" is read as
        // 1200 points with an empty skin.
        const auto puntos = leer_decimal(puntaje ? *puntaje : *entrada);
        if (!puntos) return RespuestaIlegible{"an entry's score is not a 64-bit decimal number"};
        const std::string_view skin = puntaje ? entrada->substr(0, entrada->find(',')) : std::string_view();
        // A name that is not base64 costs only the name. The entry stays with an empty one,
        // because dropping it would move every later row up one position.
        const auto nombre_bytes = common::base64_decode(*nombre);
        datos.entradas.push_back(
            {nombre_bytes ? nombre_mostrable(*nombre_bytes) : std::string(), *puntos, std::string(skin)});
    }
    return datos;
}

// ---- the screen ----

namespace {

constexpr std::string_view kEtiqueta = "RESPUESTA DE ENVIAR EL PUNTAJE: ";
constexpr int kBlanco = 16777215;
constexpr int kGrisOscuro = 4605510;
constexpr int kVerde = 32768;
constexpr int kPasosCarga = 5;
constexpr int kPasosFiguras = 15;
constexpr int kPasosAnuncio = 30;
constexpr int kSegundosReenvio = 10;
constexpr std::int64_t kNivelResena = 2;          // the review is asked for from the pass of level 2 on
constexpr std::int64_t kNivelRedesSociales = 25;  // the follow-us popup from the pass of level 25 on
constexpr double kEscalaFigura = 2;
constexpr double kFilaAlto = 85;

// A missing HTTP service counts as offline.
bool en_linea(const rt::Instance& self) {
    rt::HttpClient* http = self.engine().services().http;
    return http && http->is_online();
}

// The walking figure of a skin, or skin 1's when the skin has none.
rt::AssetId figura(const rt::Engine& e, std::string_view skin) {
    // A skin text that names no existing sprite ends in the fallback, so a row never depends on
    // the server sending a known skin.
    const rt::AssetId s = e.assets().sprite("spr_caminando_" + std::string(skin));
    return s != rt::kNone ? s : e.assets().sprite("spr_caminando_1");
}

int cuadros(const rt::Engine& e, rt::AssetId sprite) {
    const rt::SpriteInfo* info = e.assets().sprite_info_or_null(sprite);
    // Never below 1, even for a missing sprite, because the rows use the result as a divisor in
    // subimagen % cuadros.
    return info ? std::max(1, info->frames) : 1;
}

}  // namespace

void TablaMejoresPuntajes::on_create() {
    rt::Engine& e = engine();
    Juego& juego = juego_de(*this);
    EstadoGlobal& g = juego.estado();
    bool pedir_resena = false;
    {
        // The review and promotion flags and the run's missions reach the file in one save.
        LoteDeGuardado lote(juego.almacen(), e.log());
        ArchivoDatosGuardados archivo(juego.almacen(), e.log());

        // A copy of the score, so that a later re-send from alarm 1 posts the same value even if
        // the season score has changed by then. Both this and TotalPuntajesMostrar must be set
        // before the post, which sends them.
        PuntajeFinal = g.puntajeTemporada;
        TotalPuntajesMostrar = 10;
        envio_datos_tabla_mejores_puntajes(*this, PuntajeFinal, TotalPuntajesMostrar);
        animacion = 0;
        alarm[0] = kPasosCarga;
        alarm[3] = 1;
        subimagen = 0;
        mostrarPuntaje = false;

        std::uint8_t anuncios = 0, calificado = 0, promocion = 0;
        archivo.leer([&](const DatosGuardados& d) {
            anuncios = d.MostrarAnuncios();
            calificado = d.JuegoCalificado();
            promocion = d.PromocionEnRedesSociales();
        });
        // A count of 0 or 1 is left to grow; above 1 it is cleared, even when adverts are off, so
        // turning them on later does not release an old count.
        if (g.partidasJugadas > 1) {
            if (anuncios == 1) alarm[2] = kPasosAnuncio;
            g.partidasJugadas = 0;
        }

        // Read once, so that the re-send, the review and the popup are all decided on the same
        // answer.
        const bool conectado = en_linea(*this);
        if (!conectado) {
            // Alarms count steps, so seconds are multiplied by the steps in one second: at 60 a
            // second this is 600. Online, the alarm is not armed at all.
            alarm[1] = e.room_speed() * kSegundosReenvio;
        } else if (calificado == 0 && g.nivelActual > kNivelResena) {
            archivo.modificar(&DatosGuardados::set_JuegoCalificado, 1);
            pedir_resena = true;
        }

        fuenteTabla = e.assets().font("ftn_tabla");

        // Independent of the review above: at level 26, online and with both flags still 0, one
        // visit triggers both.
        if (g.nivelActual > kNivelRedesSociales && conectado && promocion == 0) {
            crear_seguir_redes_sociales(*this);
            archivo.modificar(&DatosGuardados::set_PromocionEnRedesSociales, 1);
        }

        verificar_superar_misiones(*this);
    }
    // Asked once its flag is in the file: the prompt comes once per save file, whatever the player
    // does with it.
    if (rt::SystemServices* s = e.services().system; s && pedir_resena) s->request_review();
}

void TablaMejoresPuntajes::on_alarm(int i) {
    rt::Engine& e = engine();
    switch (i) {
        case 0: {
            // The loading sprite's last frame is a spare that is never shown.
            ++animacion;
            // With nine frames the limit is 8 and frames 0 to 7 are shown. A missing or
            // single-frame sprite gives a limit of 0, which holds animacion at 0.
            if (animacion >= cuadros(e, e.assets().sprite("spr_cargando_tabla_mejores_puntajes")) - 1)
                animacion = 0;
            alarm[0] = kPasosCarga;
            break;
        }
        case 1:
            if (en_linea(*this) && !mostrarPuntaje) {
                // One re-send at most; its request replaces the first, whose reply is then dropped.
                envio_datos_tabla_mejores_puntajes(*this, PuntajeFinal, TotalPuntajesMostrar);
            } else {
                // Still offline, or already showing the table: look again after the same wait.
                alarm[1] = e.room_speed() * kSegundosReenvio;
            }
            break;
        case 2:
            // An advert that is not loaded at this moment is skipped for this visit, since the
            // alarm is not armed again.
            if (rt::Adverts* a = e.services().adverts; a && a->interstitial_loaded()) a->show_interstitial();
            break;
        case 3:
            ++subimagen;
            // The shared counter wraps at the frame count of skin 1; each row then reduces it to
            // the frames of its own sprite.
            if (subimagen >= cuadros(e, e.assets().sprite("spr_caminando_1"))) subimagen = 0;
            alarm[3] = kPasosFiguras;
            break;
        default:
            break;
    }
}

void TablaMejoresPuntajes::on_async(const rt::AsyncEvent& ev) {
    const std::optional<std::string> texto = respuesta_propia(*this, ev, Datos, kEtiqueta);
    // The loading sprite stays up in these cases, as mostrarPuntaje is still false.
    if (!texto || es_respuesta_de_fallo(*texto)) return;
    // The number of entries asked for in the post also caps those accepted from the reply.
    auto respuesta = leer_respuesta_mejores_puntajes(*texto, std::size_t(TotalPuntajesMostrar));
    if (std::holds_alternative<RespuestaBaneo>(respuesta)) {
        banear_jugador(*this);
        return;
    }
    if (const auto* ilegible = std::get_if<RespuestaIlegible>(&respuesta)) {
        engine().log().write(std::string(kEtiqueta) +
                             "unreadable reply, nothing changed: " + ilegible->motivo);
        return;
    }
    // Not const, so that the entries can be moved out below instead of copied.
    auto& datos = std::get<DatosMejoresPuntajes>(respuesta);
    Juego& juego = juego_de(*this);
    ArchivoDatosGuardados(juego.almacen(), engine().log()).modificar([&](DatosGuardados& d) {
        guardar_id_y_temporada(d, datos.id, datos.reiniciar_temporada);
    });
    if (datos.reiniciar_temporada) juego.estado().puntajeTemporada = 0;
    PosicionActual = datos.posicion;
    DatosDeJugadores = std::move(datos.entradas);
    // Set once the position and the rows are in place, because drawing switches to the table on
    // this flag. The loading animation then has nothing left to animate, so its alarm is stopped.
    mostrarPuntaje = true;
    alarm[0] = -1;
}

void TablaMejoresPuntajes::on_draw_overlay() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    const PuntoGui p = posicion_gui(*this);

    // Asked on every draw: losing the connection hides a table already received, and since its
    // rows are kept, it comes back with the connection.
    if (en_linea(*this)) {
        if (mostrarPuntaje) {
            g.state.font = fuenteTabla;
            g.state.font_is_sprite = false;
            g.state.halign = rt::HAlign::Left;
            g.state.valign = rt::VAlign::Middle;
            g.state.colour = kGrisOscuro;
            g.draw_text(90, 330, "Mejores Jugadores");
            g.draw_text(750, 330, "Puntaje");
            // One row: its figure at a fixed place, its texts shifted by the instance's room position.
            auto fila = [&](size_t i, rt::AssetId sprite, int color, const std::string& nombre,
                            const std::string& puntaje, double bajada) {
                g.draw_sprite(sprite, subimagen % cuadros(e, sprite), 650, 400 + kFilaAlto * double(i),
                              kEscalaFigura, kEscalaFigura, 0, kBlanco, 1);
                g.state.colour = color;
                // For the third row, i = 2, the text sits at y + 350 + 170 = y + 520, and its
                // figure at 400 + 170 = 570.
                const double fy = y + 350 + kFilaAlto * double(i) + bajada;
                g.draw_text(x + 90, fy, nombre);
                g.draw_text(x + 750, fy, puntaje);
            };
            // With ten rows and position 57 no row matches, so the player's own row is added at
            // index 10, its text at y + 350 + 850 + 1 = y + 1201. That row takes its name, skin
            // and score from the game state, not from the reply.
            bool propia_en_la_tabla = false;
            for (size_t i = 0; i < DatosDeJugadores.size(); ++i) {
                const EntradaMejoresPuntajes& f = DatosDeJugadores[i];
                // i counts from 0 and the position from 1: position 3 marks index 2.
                const bool propia = i + 1 == PosicionActual;
                propia_en_la_tabla = propia_en_la_tabla || propia;
                fila(i, figura(e, f.skin), propia ? kVerde : kGrisOscuro,
                     std::to_string(i + 1) + ".- " + f.nombre, dar_formato_al_precio(f.puntaje), 0);
            }
            // The player's own row below the others: one unit lower, and its score without commas.
            if (!propia_en_la_tabla)
                fila(DatosDeJugadores.size(), figura(e, std::to_string(estado.skinActual)), kVerde,
                     std::to_string(PosicionActual) + ".- " + estado.NombreUsuario,
                     std::to_string(estado.puntajeTemporada), 1);
        } else if (rt::AssetId carga = e.assets().sprite("spr_cargando_tabla_mejores_puntajes");
                   carga != rt::kNone) {
            g.draw_sprite(carga, animacion, p.x + 500, p.y + 550, kEscalaGui, kEscalaGui);
        }
    } else {
        g.state.font = estado.FuenteAcentos;
        g.state.font_is_sprite = true;
        g.state.halign = rt::HAlign::Center;
        g.state.valign = rt::VAlign::Middle;
        g.state.colour = kBlanco;
        g.draw_text(p.x + 500, p.y + 550, "Necesitas conexi%n\npara ver la tabla\nde mejores puntajes.",
                    estado.EscalaFuente, estado.EscalaFuente);
    }

    // Drawn in every case, online or not, so it sets its own font and alignment: the branches
    // above leave different ones, among them a sprite font.
    g.state.font = e.assets().font("ftn_arial_30");
    g.state.font_is_sprite = false;
    g.state.halign = rt::HAlign::Center;
    g.state.valign = rt::VAlign::Middle;
    g.state.colour = kGrisOscuro;
    g.draw_text(540, 1860, "Los puntajes se reinician todos los sábados\na las 12am hora de la CDMX.");
    g.state.colour = kBlanco;
    alineacion_por_defecto(g);
    mostrar_particulas_gui(*this);
}

}  // namespace juego
