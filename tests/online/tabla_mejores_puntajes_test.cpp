// The leaderboard post (its body, the fields it leaves on its screen), the reader of its reply, and
// the screen: its chores at creation, its re-send, what a reply does, and the table it draws.
#include "online/tabla_mejores_puntajes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/base64.h"
#include "core/estado_global.h"
#include "core/transiciones.h"
#include "escena_online.h"
#include "escena_tabla.h"
#include "frontend/marcadores.h"
#include "frontend/redes_sociales.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/http.h"
#include "runtime/system_services.h"
#include "support/guardados_contados.h"

namespace {

using juego::DatosGuardados;
using juego::DatosMejoresPuntajes;
using juego::EntradaMejoresPuntajes;
using juego::RespuestaBaneo;
using juego::RespuestaIlegible;
using juego::TablaMejoresPuntajes;
using Capa = rt::RecordingGraphics::Layer;

// A bare instance with the leaderboard's fields and none of the screen's behaviour, so the tests
// of the post see one request: creating the real screen posts by itself and runs its other chores.
class PantallaPuntajes : public rt::Instance, public juego::CamposTablaMejoresPuntajes {
    RT_KIND(PantallaPuntajes, rt::Instance)
};

// The save is filled before the start, then one post is made by hand. The body is compared whole,
// so the order of its fields counts as well as their values, and the log is checked for the same
// body with the password cut out.
TEST(TablaMejoresPuntajes, CuerpoDelEnvio) {
    struct Case {
        const char* name;
        std::uint64_t id;
        const char* nombre;  // as saved, filled up to 15 bytes
        // The saved skin and the skin sent are separate columns because they can differ: 30 is
        // saved in the third case and 1 goes out.
        int skin_guardada;
        std::uint64_t puntaje;
        const char* cuerpo;  // after "password=" and the password
        int skin_enviada;
    };
    // The saved names are 15 bytes, which base64 turns into exactly 20 characters without "="
    // padding. The "ñ" takes two of those bytes, so "Toño" is followed by ten spaces and not
    // eleven. The "/" in its base64 goes into the body as it is, with no percent escape.
    const Case cases[] = {
        {"no id yet, no name yet", 0, "               ", 1, 0,
         "&ID=0&Puntaje=0&NombreDeJugador=ICAgICAgICAgICAgICAg&Accesorio1=1&TotalAccesorios=1&TotalPuntajes="
         "10",
         1},
        {"a name with two-byte letters, its base64 \"/\" as it stands", 777, "To\xC3\xB1o          ", 55,
         12345,
         "&ID=777&Puntaje=12345&NombreDeJugador=VG/DsW8gICAgICAgICAg&Accesorio1=55&TotalAccesorios=1&"
         "TotalPuntajes=10",
         55},
        {"a saved skin without a walking sprite sends the one worn", 5, "Ana            ", 30, 900,
         "&ID=5&Puntaje=900&NombreDeJugador=QW5hICAgICAgICAgICAg&Accesorio1=1&TotalAccesorios=1&"
         "TotalPuntajes=10",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::EscenaOnline s;
        s.archivo().modificar([&](DatosGuardados& d) {
            d.set_ID(c.id);
            d.set_NombreDeUsuario(c.nombre);
            d.set_SkinActual(std::uint8_t(c.skin_guardada));
        });
        s.arrancar_sin_arranque();
        auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
        juego::envio_datos_tabla_mejores_puntajes(pantalla, c.puntaje, 10);
        // Fatal on purpose: the next line indexes the first request, which must exist.
        ASSERT_EQ(s.h.http().sent().size(), 1u) << "posted at once";
        const auto& envio = s.h.http().sent()[0];
        EXPECT_EQ(envio.url, std::string(prueba::kBase) + "MejoresPuntajes.php");
        EXPECT_EQ(envio.body, std::string("password=") + prueba::kClave + c.cuerpo);
        // The instance keeps the id of its request; a reply is matched to the screen through it.
        EXPECT_EQ(pantalla.Datos, envio.id);
        // The one skin sent is also left in the list, in agreement with TotalAccesorios=1 in the
        // body.
        EXPECT_EQ(pantalla.ArrayAccesorios, std::vector<int>{c.skin_enviada});
        // The logged line goes straight from "password=" to "&ID=", so the body can be read in the
        // log without the password's value.
        EXPECT_TRUE(s.h.engine().log().contains(std::string("Se envió: password=") + c.cuerpo));
        EXPECT_TRUE(s.log_sin_clave());
    }
}

// Posting twice from one instance must leave the fields of the second post alone, with nothing
// left over from the first.
TEST(TablaMejoresPuntajes, UnSegundoEnvioReemplazaLosCampos) {
    prueba::EscenaOnline s;
    s.arrancar_sin_arranque();
    auto& pantalla = s.h.engine().create<PantallaPuntajes>(0, 0, 0);
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 40, 10);
    const auto primero = pantalla.Datos;
    // The skin changes in the save after the start and between the posts, so the second post has
    // to read it again to send 60.
    s.archivo().modificar(&DatosGuardados::set_SkinActual, 60);
    juego::envio_datos_tabla_mejores_puntajes(pantalla, 40, 10);
    ASSERT_EQ(s.h.http().sent().size(), 2u);
    // A fresh id is what lets a late reply to the first post be told from the reply to the second.
    EXPECT_NE(pantalla.Datos, primero);
    EXPECT_EQ(pantalla.Datos, s.h.http().last()->id);
    // The list is replaced, not appended to: an append would leave two skins here.
    EXPECT_EQ(pantalla.ArrayAccesorios, std::vector<int>{60});
}

// n entries "name,score,skin|" with names "Jugador 1", "Jugador 2", ... in base64.
std::string entradas(int n) {
    // Twelve names, so n may be 12 at most; a larger n would read past the array. Twelve is enough
    // to go beyond the ten entries the reader keeps.
    const char* nombres[] = {"SnVnYWRvciAx", "SnVnYWRvciAy",     "SnVnYWRvciAz",     "SnVnYWRvciA0",
                             "SnVnYWRvciA1", "SnVnYWRvciA2",     "SnVnYWRvciA3",     "SnVnYWRvciA4",
                             "SnVnYWRvciA5", "SnVnYWRvciAxMA==", "SnVnYWRvciAxMQ==", "SnVnYWRvciAxMg=="};
    std::string out;
    // Scores fall by one from 1000 and the skin is 5 throughout: entradas(2) ends its entries in
    // ",1000,5|" and ",999,5|". The base64 alphabet has no comma, bar or hyphen, so a name cannot
    // be mistaken for a separator.
    for (int i = 0; i < n; ++i) out += std::string(nombres[i]) + "," + std::to_string(1000 - i) + ",5" + "|";
    return out;
}

// A reply is "id-reset-position-" followed by entries closed by "|". "482-1-3-" reads as id 482,
// reset on, position 3 and no entries. The table pins down what is tolerated, what is dropped and
// what makes the whole reply unreadable.
TEST(TablaMejoresPuntajes, LecturaDeLaRespuesta) {
    struct Case {
        std::string respuesta;
        enum { Baneo, Datos, Ilegible } lectura;
        // An empty id is a valid reply without an id, which is why it is optional; a text such as
        // "x" in its place makes the reply unreadable.
        std::optional<std::uint64_t> id = {};
        bool reinicio = false;
        std::uint64_t posicion = 0;
        size_t filas = 0;
    };
    // A score that is not a whole 64-bit number spoils the whole reply, as does an entry with one
    // field, but only among the first ten entries: the same "12.5" in an eleventh is ignored. The
    // text after the last "|" is dropped, so "QQ==,12,5" without its bar gives no row.
    // 18446744073709551615 is accepted as an id and one more is refused. The last HTML page has
    // enough hyphens and bars to look like a reply, but its first field is not a number.
    const Case cases[] = {
        {"482-0-57-", Case::Datos, 482, false, 57, 0},
        {"482-1-3-" + entradas(3), Case::Datos, 482, true, 3, 3},
        {"482-0-3-" + entradas(10), Case::Datos, 482, false, 3, 10},
        {"482-0-57-" + entradas(10), Case::Datos, 482, false, 57, 10},
        {"482-0-12-" + entradas(12), Case::Datos, 482, false, 12, 10},
        {"482-0-12-" + entradas(10) + "QQ==,12.5,1|", Case::Datos, 482, false, 12, 10},  // past the tenth
        {"-0-1-" + entradas(1), Case::Datos, std::nullopt, false, 1, 1},
        {"18446744073709551615-0-1-", Case::Datos, 18446744073709551615u, false, 1, 0},
        {"7-0-1-QQ==,5,55,9,x|", Case::Datos, 7, false, 1, 1},  // fields after the skin
        {"7-0-1-QQ==,12|", Case::Datos, 7, false, 1, 1},        // two fields: no skin
        {"7-0-1-QQ==,12,|", Case::Datos, 7, false, 1, 1},       // an empty skin
        {"7-0-1-Q,12,5|", Case::Datos, 7, false, 1, 1},         // a name that is not base64
        {"7-0-1-QQ==,12,5", Case::Datos, 7, false, 1, 0},       // a rest without "|"
        {"7-0-1-QQ==,12,5|<html>", Case::Datos, 7, false, 1, 1},
        {"BAN", Case::Baneo},
        {"BANX", Case::Ilegible},
        {"7-0-1-QQ==,12.5,5|", Case::Ilegible},
        {"7-0-1-QQ==,12a,5|", Case::Ilegible},
        {"7-0-1-QQ==,-12,5|", Case::Ilegible},
        {"7-0-1-QQ==,18446744073709551616,5|", Case::Ilegible},
        {"7-0-1-QQ==,,5|", Case::Ilegible},
        {"7-0-1-QQ==|", Case::Ilegible},  // one field
        {"7-0-1-|", Case::Ilegible},
        {"7-0-1-" + entradas(2) + "QQ==|", Case::Ilegible},  // one bad entry among good ones
        {"x-1-1-", Case::Ilegible},
        {"18446744073709551616-0-1-", Case::Ilegible},
        {"7-2-1-", Case::Ilegible},
        {"7--1-", Case::Ilegible},
        {"7-0-x-", Case::Ilegible},
        {"7-0-0-", Case::Ilegible},  // positions start at 1
        {"7-0-1", Case::Ilegible},
        {"7-0-", Case::Ilegible},
        {"<html><body>502 Bad Gateway</body></html>", Case::Ilegible},
        {"<html><body>Error 1-1-1-QQ==,1,1|</body></html>", Case::Ilegible},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.respuesta);
        const auto r = juego::leer_respuesta_mejores_puntajes(c.respuesta);
        // Bans and unreadable replies are settled here and skip the field checks below, so the
        // other columns of those cases keep their defaults unused.
        if (c.lectura == Case::Baneo) {
            EXPECT_TRUE(std::holds_alternative<RespuestaBaneo>(r));
            continue;
        }
        if (c.lectura == Case::Ilegible) {
            ASSERT_TRUE(std::holds_alternative<RespuestaIlegible>(r));
            // An unreadable reply has to say why.
            EXPECT_FALSE(std::get<RespuestaIlegible>(r).motivo.empty());
            continue;
        }
        // Fatal because std::get on the wrong alternative throws. A failure here ends the test,
        // and the cases after it do not run.
        ASSERT_TRUE(std::holds_alternative<DatosMejoresPuntajes>(r));
        const auto& d = std::get<DatosMejoresPuntajes>(r);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.reiniciar_temporada, c.reinicio);
        EXPECT_EQ(d.posicion, c.posicion);
        EXPECT_EQ(d.entradas.size(), c.filas);
    }
}

// Entries come out in the order of the text with their names decoded. The padding spaces of a
// saved name survive the reading, and the skin stays text rather than a number.
TEST(TablaMejoresPuntajes, LasEntradasEnSuOrden) {
    const auto r =
        juego::leer_respuesta_mejores_puntajes("1-0-2-VG/DsW8gICAgICAgICAg,12345,55|" + entradas(2));
    ASSERT_TRUE(std::holds_alternative<DatosMejoresPuntajes>(r));
    const auto& e = std::get<DatosMejoresPuntajes>(r).entradas;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].nombre, "To\xC3\xB1o          ");
    EXPECT_EQ(e[0].puntaje, 12345u);
    EXPECT_EQ(e[0].skin, "55");
    EXPECT_EQ(e[1].nombre, "Jugador 1");
    EXPECT_EQ(e[1].puntaje, 1000u);
    EXPECT_EQ(e[2].nombre, "Jugador 2");
    EXPECT_EQ(e[2].skin, "5");
    // The twelfth of twelve entries is not kept, the tenth is.
    const auto doce =
        std::get<DatosMejoresPuntajes>(juego::leer_respuesta_mejores_puntajes("1-0-1-" + entradas(12)));
    // doce is a copy and not a reference, because the reply it was taken from is a temporary that
    // is gone by this line.
    EXPECT_EQ(doce.entradas.back().nombre, "Jugador 10");
}

// Unlike a bad score, a bad name or skin does not make the reply unreadable: the name loses its
// bad bytes or goes blank, and the skin is kept as sent for the drawing to sort out.
TEST(TablaMejoresPuntajes, NombresYSkinsComoLlegan) {
    struct Case {
        const char* name;
        std::string entrada;  // one entry, without its "|"
        std::string nombre, skin;
    };
    // "QW5h" is "Ana". A name that fails to decode and an empty one both come out as an empty
    // string, so the entry still takes its row in the table.
    const Case cases[] = {
        {"skin 26, which has no figure, is kept as sent", "QW5h,5,26", "Ana", "26"},
        {"skin 0", "QW5h,5,0", "Ana", "0"},
        {"a skin that is not a number", "QW5h,5,x", "Ana", "x"},
        {"no skin field", "QW5h,5", "Ana", ""},
        {"not base64: blank", "QW5h!,5,1", "", "1"},
        {"empty name", ",5,1", "", "1"},
        // "A\x01\x7F" + "B\n" + "\xC2\x85" (C1) + "\xC3\xB1" (ñ): the controls go, ñ stays
        {"control characters dropped",
         common::base64_encode("A\x01\x7F"
                               "B\n\xC2\x85\xC3\xB1") +
             ",5,1",
         "AB\xC3\xB1", "1"},
        // a lone continuation byte, an overlong "/", a surrogate, a cut-off sequence
        {"bytes that are not UTF-8 dropped",
         common::base64_encode("a\x80"
                               "b\xC0\xAF"
                               "c\xED\xA0\x80"
                               "d\xE2\x82") +
             ",5,1",
         "abcd", "1"},
        {"four-byte letters kept", common::base64_encode("\xF0\x9F\x98\x80!") + ",5,1", "\xF0\x9F\x98\x80!",
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = juego::leer_respuesta_mejores_puntajes("1-0-1-" + c.entrada + "|");
        ASSERT_TRUE(std::holds_alternative<DatosMejoresPuntajes>(r));
        // A reference into r, so r has to outlive it.
        const auto& e = std::get<DatosMejoresPuntajes>(r).entradas;
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].nombre, c.nombre);
        EXPECT_EQ(e[0].skin, c.skin);
    }
}

// Random texts over the reply's own alphabet, and random damage to good replies: the reader never
// fails, and what it keeps is always within its bounds.
TEST(TablaMejoresPuntajes, LecturaSinFallosAnteTextosAlAzar) {
    // Hyphens, bars and commas are repeated to make them likelier, which lets more random texts
    // get past the first fields. The bytes from \x01 on bring in control characters, a stray
    // continuation byte, both halves of "ñ" and \xFF, which is never part of UTF-8.
    const std::string alfabeto = "0123456789--||,,,=+/ABCQVWabn<>x\n\x01\x7F\x80\xC3\xB1\xFF";
    const std::string buenas[] = {"482-1-3-" + entradas(10), "-0-57-" + entradas(3), "BAN"};
    // A fixed seed gives the same sequence on each run, so a failing text can be met again.
    std::mt19937 azar(2024);
    // Even rounds build a text from nothing and odd rounds damage a good reply: 10000 of each.
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        std::string texto;
        if (vuelta % 2 == 0) {
            // From 0 to 59 characters, so the empty text is tried too.
            const size_t largo = azar() % 60;
            for (size_t i = 0; i < largo; ++i) texto += alfabeto[azar() % alfabeto.size()];
        } else {
            // Between one and four bytes are overwritten in place, so the length stays that of the
            // good reply. A byte may be replaced by itself, which leaves some replies intact; the
            // checks below hold for those as well.
            texto = buenas[azar() % std::size(buenas)];
            for (int k = 0, n = 1 + int(azar() % 4); k < n && !texto.empty(); ++k)
                texto[azar() % texto.size()] = alfabeto[azar() % alfabeto.size()];
        }
        const auto r = juego::leer_respuesta_mejores_puntajes(texto);
        // A ban or an unreadable reply passes as it is: only what was kept as data has bounds to
        // check.
        if (const auto* d = std::get_if<DatosMejoresPuntajes>(&r)) {
            ASSERT_GE(d->posicion, 1u) << texto;
            ASSERT_LE(d->entradas.size(), 10u) << texto;
            // The byte is taken as unsigned char on purpose. Where char is signed, the bytes of
            // "ñ" would be negative and fail the test against 0x20.
            for (const auto& e : d->entradas)
                for (unsigned char b : e.nombre) ASSERT_TRUE(b >= 0x20 && b != 0x7F && b != 0xFF) << texto;
        }
    }
}

// ---- the screen ----

constexpr int kGris = 4605510, kVerde = 32768;

// A row as drawn: its texts in the table's font, its figure, and their places.
using prueba::EscenaTabla;

// The name holds the place in front, as in "3.- Jugador 3". A row without a figure has figura at
// kNone and cuadro at -1.
struct FilaDibujada {
    std::string nombre, puntaje;
    int color;
    double x, y;  // the name's
    rt::AssetId figura;
    double cuadro, figura_y;
};

// Rebuilds the table from the recorded drawing by relying on its order: the texts in the table's
// font are two headers and then pairs of name and score, and figures are matched to rows by their
// turn. A change in the drawing order breaks this function before it breaks the tests' own
// numbers.
std::vector<FilaDibujada> filas_dibujadas(EscenaTabla& t) {
    const rt::AssetId fuente = t.engine().assets().font("ftn_tabla");
    std::vector<const rt::RecordingGraphics::Text*> textos;
    // The font keeps the footer out, as that is drawn in ftn_arial_30. The second condition leaves
    // out texts in a sprite font, whose id could be the same number.
    for (const auto* x : t.graficos.texts_on(Capa::Overlay))
        if (x->state.font == fuente && !x->state.font_is_sprite) textos.push_back(x);
    std::vector<const rt::RecordingGraphics::Sprite*> figuras;
    // Figures are recognised by their column, x 650; the loading sprite stands at 500. If the
    // column moves, the rows come back without figures.
    for (const auto* sp : t.graficos.sprites_on(Capa::Overlay))
        if (sp->x == 650) figuras.push_back(sp);
    // Ten rows make 22 texts, and the index below goes from 2 to 20. With the headers alone the
    // loop does not run and the result is empty.
    std::vector<FilaDibujada> out;
    // The two headers come first; then a name and a score per row.
    for (size_t i = 2, r = 0; i + 1 < textos.size(); i += 2, ++r) {
        const auto* n = textos[i];
        const auto* p = textos[i + 1];
        // These checks sit in the helper so that each test that reads rows also checks their
        // layout: name and score at one height, 660 apart and in one colour. They are EXPECT
        // because gtest's ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(n->y, p->y);
        EXPECT_EQ(p->x - n->x, 660);
        EXPECT_EQ(n->corners[0], p->corners[0]);
        FilaDibujada f{n->text, p->text, n->corners[0], n->x, n->y, rt::kNone, -1, 0};
        if (r < figuras.size()) {
            f.figura = figuras[r]->sprite;
            f.cuadro = figuras[r]->frame;
            f.figura_y = figuras[r]->y;
            EXPECT_EQ(figuras[r]->xscale, 2);
        }
        out.push_back(f);
    }
    return out;
}

// Covers which rows appear, and where. The player's row is green when the position falls inside
// the list; otherwise a row of their own is added after the list, one unit lower than the next row
// would be.
TEST(PantallaMejoresPuntajes, FilasDeLaTabla) {
    struct Esperada {
        std::string nombre, puntaje;
        int color;
        double y;
    };
    // Builds the ten listed rows with the given place in green. Places start at 1, so diez(0)
    // leaves them all grey. Row i stands at 350 + 85 * i, which puts the tenth at 1115.
    auto diez = [](int verde) {
        std::vector<Esperada> v;
        for (int i = 0; i < 10; ++i)
            v.push_back({std::to_string(i + 1) + ".- Jugador " + std::to_string(i + 1),
                         std::to_string(1000 - i), i + 1 == verde ? kVerde : kGris, 350 + 85.0 * i});
        // Listed scores carry a comma at the thousands; the other nine are 999 and below and have
        // none.
        v[0].puntaje = "1,000";
        return v;
    };
    struct Case {
        const char* name;
        std::string respuesta;
        std::vector<Esperada> filas;
    };
    auto con_propia = [](std::vector<Esperada> v, Esperada propia) {
        v.push_back(propia);
        return v;
    };
    // With ten rows above it the own row is at 350 + 850 + 1 = 1201, and with none at 351. In the
    // case of twelve entries the reply does list place 11, but only ten are kept, so the player
    // still gets a row of their own.
    const Case cases[] = {
        {"no entries: the own row at the first place, one unit lower",
         "7-0-1-",
         {{"1.- Ana            ", "12345", kVerde, 351}}},
        {"position 3 of ten: row 3 green, no own row", "7-0-3-" + entradas(10), diez(3)},
        {"position 57 of ten: an own row after them, its score without commas", "7-0-57-" + entradas(10),
         con_propia(diez(0), {"57.- Ana            ", "12345", kVerde, 350 + 850 + 1})},
        {"twelve entries show ten", "7-0-11-" + entradas(12),
         con_propia(diez(0), {"11.- Ana            ", "12345", kVerde, 350 + 850 + 1})},
        {"a listed 12,345 keeps its comma", "7-0-1-QW5h,12345,1|", {{"1.- Ana", "12,345", kVerde, 350}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaTabla t;
        // Set before the screen is created, since this season score is the one the own row shows.
        t.estado().puntajeTemporada = 12345;
        t.entrar();
        t.responder(c.respuesta);
        const auto filas = filas_dibujadas(t);
        ASSERT_EQ(filas.size(), c.filas.size());
        for (size_t i = 0; i < filas.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(filas[i].nombre, c.filas[i].nombre);
            EXPECT_EQ(filas[i].puntaje, c.filas[i].puntaje);
            EXPECT_EQ(filas[i].color, c.filas[i].color);
            EXPECT_EQ(filas[i].x, 90);
            EXPECT_EQ(filas[i].y, c.filas[i].y);
            // The figures do not take the extra unit of the own row: alone in the table, its text
            // is at 351 and its figure still at 400.
            EXPECT_EQ(filas[i].figura_y, 400 + 85.0 * double(i));
        }
        // The headers, and the table kept within its band of the screen.
        const auto textos = t.graficos.texts_on(Capa::Overlay);
        ASSERT_GE(textos.size(), 2u);
        EXPECT_EQ(textos[0]->text, "Mejores Jugadores");
        EXPECT_EQ(textos[0]->x, 90);
        EXPECT_EQ(textos[0]->y, 330);
        EXPECT_EQ(textos[1]->text, "Puntaje");
        EXPECT_EQ(textos[1]->corners[0], kGris);
        // The limit is reached exactly by the eleventh row: 400 + 85 * 10 = 1250.
        for (const auto& f : filas) EXPECT_LE(f.figura_y, 1250);
    }
}

// Texts are drawn relative to the instance and figures at fixed places. With the instance at (4,
// 6) the first name is at 90 + 4 and 350 + 6, while the second figure stays at 400 + 85 = 485.
TEST(PantallaMejoresPuntajes, LasFilasSiguenLaPosicionDeLaInstancia) {
    EscenaTabla t;
    t.engine().start("rm_prueba_tabla");
    // The room is started by hand here so the instance can be moved before the reply brings the
    // rows.
    t.tabla()->x = 4;
    t.tabla()->y = 6;
    t.s.h.frames(1);
    t.responder("7-0-2-" + entradas(1));
    const auto filas = filas_dibujadas(t);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].x, 94);
    EXPECT_EQ(filas[0].y, 356);
    EXPECT_EQ(filas[1].y, 356 + 85 + 1);
    EXPECT_EQ(filas[1].figura_y, 485) << "the figures stand still";
}

// Whatever skin has no walking sprite falls back to skin 1: numbers without a sprite, text that is
// not a number, and a field that is not there. The seventh row is the player's own, because place
// 9 is beyond the six entries, and the worn skin 30 falls back the same way.
TEST(PantallaMejoresPuntajes, FigurasDeCadaFila) {
    EscenaTabla t;
    rt::Assets& a = t.engine().assets();
    // A two-frame copy of skin 1's sprite gives one figure a different frame count from the rest.
    // It is added before the screen opens so that skin 99 finds it by name.
    rt::SpriteInfo dos = a.sprite_info(a.sprite("spr_caminando_1"));
    dos.name = "spr_caminando_99";
    dos.frames = 2;
    const rt::AssetId caminando_99 = a.add_sprite(dos);
    t.estado().skinActual = 30;  // no figure of its own
    t.entrar();
    t.responder("7-0-9-QQ==,1,26|QQ==,1,0|QQ==,1,x|QQ==,1|QQ==,1,55|QQ==,1,99|");
    // The rows share this one counter and each reduces it by its own sprite's frame count: 3 stays
    // 3 with four frames and becomes 1 with two.
    t.tabla()->subimagen = 3;
    t.s.h.frames(1);
    const auto filas = filas_dibujadas(t);
    ASSERT_EQ(filas.size(), 7u);
    const rt::AssetId uno = a.sprite("spr_caminando_1");
    const rt::AssetId esperadas[] = {uno, uno, uno, uno, a.sprite("spr_caminando_55"), caminando_99, uno};
    for (size_t i = 0; i < filas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filas[i].figura, esperadas[i]);
        EXPECT_EQ(filas[i].cuadro, esperadas[i] == caminando_99 ? 1 : 3) << "each wraps at its own count";
    }
}

TEST(PantallaMejoresPuntajes, AnimacionesDeCargaYFiguras) {
    EscenaTabla t;
    TablaMejoresPuntajes& tabla = t.entrar();
    const rt::AssetId carga = t.engine().assets().sprite("spr_cargando_tabla_mejores_puntajes");
    // One counter for each of the sprite's six frames, the spare one included, so the check below
    // can show that it stays at zero.
    std::vector<int> vistos(6, 0);
    for (int i = 0; i < 60; ++i) {
        t.s.h.frames(1);
        const auto sprites = t.graficos.sprites_on(Capa::Overlay);
        // While loading, the sprite is alone on the layer: no figures yet.
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->sprite, carga);
        EXPECT_EQ(sprites[0]->x, 500);
        EXPECT_EQ(sprites[0]->y, 550);
        EXPECT_EQ(sprites[0]->xscale, 5);
        ++vistos[size_t(sprites[0]->frame)];
    }
    EXPECT_EQ(vistos[5], 0) << "the spare last frame is never shown";
    for (int f = 0; f < 5; ++f) EXPECT_GT(vistos[size_t(f)], 0) << f;
    // The figures' frame steps once every 15 frames through skin 1's four.
    int pasos = 0;
    // 150 frames at one step every 15 make ten steps. The counter already runs while the table is
    // loading, and it wraps from 3 to 0.
    for (int i = 0; i < 150; ++i) {
        const int antes = tabla.subimagen;
        t.s.h.frames(1);
        if (tabla.subimagen != antes) {
            ++pasos;
            EXPECT_EQ(tabla.subimagen, (antes + 1) % 4);
        }
    }
    EXPECT_EQ(pasos, 10);
    // A read reply stops the loading animation.
    t.responder("7-0-1-");
    // The loading frame is noted after the reply and compared 20 frames later; alarm[0], which
    // drives it, must be off at -1.
    const int animacion = tabla.animacion;
    t.s.h.frames(20);
    EXPECT_EQ(tabla.animacion, animacion);
    EXPECT_EQ(tabla.alarm[0], -1);
}

// The connection is looked at while drawing and not just at creation, so the notice comes and goes
// with it. It stands where the loading sprite would, at (500, 550) and scale 5, and the footer is
// drawn in both states.
TEST(PantallaMejoresPuntajes, SinConexionElTextoOcupaSuLugar) {
    EscenaTabla t;
    t.red.conectado = false;
    t.entrar();
    // Gathers the texts in drawing order, so the comparisons below also fix that the footer comes
    // last.
    auto textos = [&] {
        std::vector<std::string> v;
        for (const auto* x : t.graficos.texts_on(Capa::Overlay)) v.push_back(x->text);
        return v;
    };
    const std::string sin_conexion = "Necesitas conexi%n\npara ver la tabla\nde mejores puntajes.";
    const std::string pie = "Los puntajes se reinician todos los sábados\na las 12am hora de la CDMX.";
    EXPECT_EQ(textos(), (std::vector<std::string>{sin_conexion, pie}));
    EXPECT_TRUE(t.graficos.sprites_on(Capa::Overlay).empty()) << "no loading sprite";
    const auto* texto = t.graficos.texts_on(Capa::Overlay)[0];
    EXPECT_EQ(texto->x, 500);
    EXPECT_EQ(texto->y, 550);
    EXPECT_EQ(texto->xscale, 5);
    EXPECT_EQ(texto->state.halign, rt::HAlign::Center);
    EXPECT_EQ(texto->corners[0], 16777215);
    // Online again: the loading sprite comes back; a table read while offline shows once online.
    t.red.conectado = true;
    // One frame has to run before the drawing reflects the new connection.
    t.s.h.frames(1);
    EXPECT_EQ(textos(), std::vector<std::string>{pie});
    EXPECT_EQ(t.graficos.sprites_on(Capa::Overlay).size(), 1u);
    t.red.conectado = false;
    // The reply is read while offline, yet the notice stays in front of it. The table appears on
    // the first frame back online, with no further reply.
    t.responder("7-0-1-");
    EXPECT_EQ(textos(), (std::vector<std::string>{sin_conexion, pie}));
    t.red.conectado = true;
    t.s.h.frames(1);
    EXPECT_EQ(filas_dibujadas(t).size(), 1u);
    const auto* al_pie = t.graficos.texts_on(Capa::Overlay).back();
    EXPECT_EQ(al_pie->text, pie);
    EXPECT_EQ(al_pie->x, 540);
    EXPECT_EQ(al_pie->y, 1860);
    EXPECT_EQ(al_pie->state.font, t.engine().assets().font("ftn_arial_30"));
}

// A reply is applied whole or not at all. "482-1-3-" would store the id and clear the season, but
// followed by one bad entry it does neither. A failed request is discarded even when its text is a
// good reply.
TEST(PantallaMejoresPuntajes, LoQueHaceLaRespuesta) {
    struct Case {
        const char* name;
        std::string respuesta;
        int estado_http = 0;
        std::uint64_t id_guardado = 0;
        // After it:
        bool mostrada = false;
        std::uint64_t id = 0;
        // The season starts at 900 in each case, so 900 here means untouched and 0 means cleared.
        std::uint64_t temporada = 900;
        // An empty reply, "Error" and "IOException" change nothing and are not logged as
        // unreadable; other texts that cannot be read are.
        bool ilegible = false;
    };
    const Case cases[] = {
        {"a new player's id is stored", "482-0-3-", 0, 0, true, 482},
        {"a saved id is never replaced", "482-0-3-", 0, 7, true, 7},
        {"an empty id stores nothing", "-0-3-", 0, 0, true, 0},
        {"reset 1 clears the season, saved and mirrored", "482-1-3-", 0, 0, true, 482, 0},
        {"reset 0 leaves it", "482-0-3-", 0, 5, true, 5, 900},
        {"an unreadable position stores nothing", "482-1-x-", 0, 0, false, 0, 900, true},
        {"a bad entry after a good head stores nothing", "482-1-3-QQ==,12.5,1|", 0, 0, false, 0, 900, true},
        {"an HTML page stores nothing", "<html>502-1-1-</html>", 0, 0, false, 0, 900, true},
        {"BANX is no ban", "BANX", 0, 0, false, 0, 900, true},
        {"IOException", "IOException", 0, 0, false, 0, 900},
        {"an empty reply", "", 0, 0, false, 0, 900},
        {"Error", "Error", 0, 0, false, 0, 900},
        {"a failed request", "482-1-3-", -1, 0, false, 0, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaTabla t;
        // The season score lives both in the save and in the running state. Both start at 900 so
        // that a reset of one without the other shows up.
        t.archivo().modificar([&](DatosGuardados& d) {
            d.set_ID(c.id_guardado);
            d.set_PuntajeDeTemporada(900);
        });
        t.estado().puntajeTemporada = 900;
        TablaMejoresPuntajes& tabla = t.entrar();
        t.responder(c.respuesta, c.estado_http);
        EXPECT_EQ(tabla.mostrarPuntaje, c.mostrada);
        EXPECT_EQ(tabla.alarm[0] > 0, !c.mostrada) << "the loading animation goes on while nothing is shown";
        EXPECT_EQ(t.archivo().leer(&DatosGuardados::ID), c.id);
        EXPECT_EQ(t.archivo().leer(&DatosGuardados::PuntajeDeTemporada), c.temporada);
        EXPECT_EQ(t.estado().puntajeTemporada, c.temporada);
        EXPECT_EQ(t.lineas_con("unreadable reply"), c.ilegible ? 1 : 0);
        // The reply's text is looked for in the log when the request itself succeeded.
        if (c.estado_http == 0) {
            EXPECT_EQ(t.lineas_con("RESPUESTA DE ENVIAR EL PUNTAJE: " + c.respuesta), 1);
        }
        // None of these replies may leave the screen; a ban does, and has its own test.
        EXPECT_FALSE(t.engine().room_change_pending());
    }
}

// In the room of the finished run another object shows the season score. It must follow the reset
// as soon as the reply is read, without reopening the room.
TEST(PantallaMejoresPuntajes, EnSuSalaElMarcadorDeTemporadaMuestraElReinicio) {
    EscenaTabla t;
    t.estado().FuenteCaracteres = t.engine().assets().sprite_font("fnt_caracteres");
    t.estado().puntajeTemporada = 4500;
    t.entrar("rm_partida_terminada");
    // Finds the score by its place on the screen. "none" makes a missing text fail with a clear
    // message instead of a null pointer.
    auto marcador = [&]() -> std::string {
        for (const auto* x : t.graficos.texts_on(Capa::Overlay))
            if (x->x == 200 && x->y == 150) return x->text;
        return "none";
    };
    EXPECT_EQ(marcador(), "4,500");
    EXPECT_TRUE(t.engine().exists<juego::BtnInformacionTabla>());
    t.responder("7-1-3-");
    EXPECT_EQ(marcador(), "0");
}

// A ban is written to the save and to the state, and then the blocked room is asked for. The room
// is still pending here, so the values are checked before the change takes place.
TEST(PantallaMejoresPuntajes, BanGuardaYVaALaSalaBloqueada) {
    EscenaTabla t;
    t.entrar();
    t.responder("BAN");
    EXPECT_EQ(t.archivo().leer(&DatosGuardados::UsuarioBaneado), 1);
    EXPECT_EQ(t.estado().tipoDeBloqueo, 4);
    EXPECT_EQ(t.engine().pending_room(), "rm_juego_bloqueado");
    EXPECT_EQ(t.engine().first<juego::Transicion>(), nullptr) << "a plain room change";
}

// The interstitial, the review and the popup depend on separate conditions, and each case is
// followed by a second visit online to see what was left to do. Being offline puts off the review
// and the popup without marking them as done.
TEST(PantallaMejoresPuntajes, TareasAlCrear) {
    struct Case {
        const char* name;
        int partidas;
        std::uint8_t anuncios;
        bool intersticial_cargado;
        std::int64_t nivel;
        bool conectado;
        std::uint8_t calificado, promocion;
        // After it:
        int partidas_despues;
        bool intersticial_mostrado;
        int resenas;
        std::uint8_t calificado_despues;
        bool popup;
        std::uint8_t promocion_despues;
        // A second visit, online: what it still asks for.
        bool resena_otra_vez = false, popup_otra_vez = false;
    };
    // The limits are two runs for the interstitial, level 3 for the review and level 26 for the
    // popup; level 25 and a single run are the cases just below. From two runs on the count is
    // cleared even when no advert is shown, whether adverts are off or none is loaded.
    const Case cases[] = {
        {"one run: no interstitial, the count kept", 1, 1, true, 2, true, 0, 0, 1, false, 0, 0, false, 0},
        {"two runs with adverts on: shown after 30 frames", 2, 1, true, 2, true, 0, 0, 0, true, 0, 0, false,
         0},
        {"two runs, adverts off: none, the count cleared", 2, 0, true, 2, true, 0, 0, 0, false, 0, 0, false,
         0},
        {"two runs, none loaded: skipped", 2, 1, false, 2, true, 0, 0, 0, false, 0, 0, false, 0},
        {"level 3 online: the review, once", 0, 1, false, 3, true, 0, 0, 0, false, 1, 1, false, 0},
        {"level 3 offline: no review, the flag kept", 0, 1, false, 3, false, 0, 0, 0, false, 0, 0, false, 0,
         true},
        {"level 3, reviewed before", 0, 1, false, 3, true, 1, 0, 0, false, 0, 1, false, 0},
        {"level 26 online: the follow-us popup, once", 0, 1, false, 26, true, 1, 0, 0, false, 0, 1, true, 1},
        {"level 26 online, neither asked before: the review and the popup", 0, 1, false, 26, true, 0, 0, 0,
         false, 1, 1, true, 1},
        {"level 25: no popup yet", 0, 1, false, 25, true, 1, 0, 0, false, 0, 1, false, 0},
        {"level 26 offline: none, a later visit tries again", 0, 1, false, 26, false, 1, 0, 0, false, 0, 1,
         false, 0, false, true},
        {"level 26, shown before", 0, 1, false, 26, true, 1, 1, 0, false, 0, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaTabla t;
        t.archivo().modificar([&](DatosGuardados& d) {
            d.set_MostrarAnuncios(c.anuncios);
            d.set_JuegoCalificado(c.calificado);
            d.set_PromocionEnRedesSociales(c.promocion);
        });
        // The test loads the advert itself and gives it two frames to arrive. That load is one of
        // the calls counted further down.
        if (c.intersticial_cargado) {
            t.anuncios.load_interstitial();
            t.s.h.frames(2);
            ASSERT_TRUE(t.anuncios.interstitial_loaded());
        }
        t.estado().partidasJugadas = c.partidas;
        t.estado().nivelActual = c.nivel;
        t.red.conectado = c.conectado;
        {
            // The flags and the run's missions reach the file together.
            prueba::GuardadosContados contados(t.engine());
            t.entrar();
            EXPECT_LE(contados.guardados(), 1);
        }
        EXPECT_EQ(t.estado().partidasJugadas, c.partidas_despues);
        // rfind with position 0 matches only at the start of the text, so this looks for calls
        // that begin with the name, whatever follows it.
        auto mostrado = [&] {
            for (const auto& l : t.anuncios.calls())
                if (l.rfind("show_interstitial", 0) == 0) return true;
            return false;
        };
        // Split into 28 and 2 frames to catch the advert on both sides of its delay: absent at
        // first, shown by the end.
        t.s.h.frames(28);
        EXPECT_FALSE(mostrado()) << "not before 30 frames";
        t.s.h.frames(2);
        EXPECT_EQ(mostrado(), c.intersticial_mostrado);
        // One call for the load made above, plus one if it was shown; zero when nothing was
        // loaded.
        EXPECT_EQ(t.anuncios.calls().size(), c.intersticial_cargado ? 1u + c.intersticial_mostrado : 0u)
            << "no load is asked for here";
        EXPECT_EQ(t.sistema.review_prompts(), c.resenas);
        EXPECT_EQ(t.archivo().leer(&DatosGuardados::JuegoCalificado), c.calificado_despues);
        EXPECT_EQ(t.engine().exists<juego::FondoSeguirRedesSociales>(), c.popup);
        EXPECT_EQ(t.engine().count<juego::BtnRedesSocialesBase>(), c.popup ? 7 : 0);
        EXPECT_EQ(t.archivo().leer(&DatosGuardados::PromocionEnRedesSociales), c.promocion_despues);
        // The second visit is online whatever the case was, and the save carries over, so what was
        // done before must not be repeated.
        t.red.conectado = true;
        t.engine().room_restart();
        t.s.h.frames(2);
        // The prompts are counted over both visits, so a review asked for only on the second one
        // adds 1 to a first count of 0.
        EXPECT_EQ(t.sistema.review_prompts(), c.resenas + c.resena_otra_vez);
        EXPECT_EQ(t.engine().exists<juego::FondoSeguirRedesSociales>(), c.popup_otra_vez);
    }
}

TEST(PantallaMejoresPuntajes, ElPopupSeAbreConSusSieteEnlaces) {
    EscenaTabla t;
    t.estado().nivelActual = 26;
    t.entrar();
    const auto* fondo = t.engine().first<juego::FondoSeguirRedesSociales>();
    ASSERT_NE(fondo, nullptr);
    EXPECT_EQ(fondo->x, 108);
    EXPECT_EQ(fondo->y, 192);
    EXPECT_EQ(fondo->depth(), -2);
    // The kind is held by reference and compared by address further down, which tells the exact
    // button type and not just the common base.
    struct Lugar {
        const rt::Kind& tipo;
        double x, y;
    };
    const Lugar lugares[] = {
        {juego::BtnRedesFacebook::static_kind(), 58, 183}, {juego::BtnRedesInstagram::static_kind(), 88, 183},
        {juego::BtnRedesTwitter::static_kind(), 120, 183}, {juego::BtnRedesTiktok::static_kind(), 152, 183},
        {juego::BtnRedesTienda::static_kind(), 72, 215},   {juego::BtnRedesSitioWeb::static_kind(), 104, 215},
        {juego::BtnRedesYoutube::static_kind(), 136, 215},
    };
    const auto botones = t.engine().all<juego::BtnRedesSocialesBase>();
    // Fatal because the loop uses the same index for both lists.
    ASSERT_EQ(botones.size(), std::size(lugares));
    for (size_t i = 0; i < botones.size(); ++i) {
        SCOPED_TRACE(lugares[i].tipo.name());
        EXPECT_EQ(&botones[i]->kind(), &lugares[i].tipo) << "created in this order";
        EXPECT_EQ(botones[i]->x, lugares[i].x);
        EXPECT_EQ(botones[i]->y, lugares[i].y);
        EXPECT_EQ(botones[i]->depth(), -3);
    }
}

TEST(PantallaMejoresPuntajes, UnaMisionDeLaPartidaSeUneAlCrear) {
    EscenaTabla t;
    t.estado().misiones[0] = 1;  // the first row's kind (0) by default
    t.entrar();
    EXPECT_EQ(t.archivo().leer(&DatosGuardados::ProgresoDeMision, 0), 1);
    // A few more frames give a merge that repeats the chance to show.
    t.s.h.frames(5);
    EXPECT_EQ(t.archivo().leer(&DatosGuardados::ProgresoDeMision, 0), 1) << "merged once";
}

// Creation posts once whatever the connection. If it was offline, a check every 600 frames waits
// for the network, then posts a single time more and stops.
TEST(PantallaMejoresPuntajes, SinConexionUnMinutoYLuegoUnSoloEnvio) {
    EscenaTabla t;
    t.red.conectado = false;
    t.estado().puntajeTemporada = 640;
    // The frame is noted before the room opens, so the distance to the second post can be measured
    // in whole check periods.
    const std::uint64_t creada = t.engine().frame();  // the room starts before the next frame
    TablaMejoresPuntajes& tabla = t.entrar();
    ASSERT_EQ(t.envios().size(), 1u) << "posted at once, offline or not";
    EXPECT_EQ(tabla.PuntajeFinal, 640u);
    t.responder("", -1);  // the offline post fails
    t.s.h.frames(3600);
    EXPECT_EQ(t.envios().size(), 1u);
    t.red.conectado = true;
    // 600 frames are one full period, so a check falls within them wherever the count stands.
    t.s.h.frames(600);
    ASSERT_EQ(t.envios().size(), 2u);
    EXPECT_EQ((t.envios()[1].frame - creada) % 600, 0u) << "at a ten-second check";
    EXPECT_EQ(t.envios()[1].body, t.envios()[0].body);
    t.responder("7-0-1-");
    EXPECT_TRUE(tabla.mostrarPuntaje);
    // Long enough for two more checks; neither may post again.
    t.s.h.frames(1300);
    EXPECT_EQ(t.envios().size(), 2u) << "one re-send at most";
}

TEST(PantallaMejoresPuntajes, LaRespuestaTardiaDelPrimerEnvioSeIgnora) {
    EscenaTabla t;
    t.red.conectado = false;
    TablaMejoresPuntajes& tabla = t.entrar();
    // The first id is kept aside because the re-send replaces the one the screen is waiting for.
    const std::int64_t primero = t.envios()[0].id;
    t.s.h.frames(300);
    t.red.conectado = true;
    // 300 frames offline and 300 online reach the first check with the network back, which
    // triggers the second post.
    t.s.h.frames(300);
    ASSERT_EQ(t.envios().size(), 2u);
    // Answered by its id and directly on the fake network, since this reply belongs to the older
    // request. It would be a valid one, with id 482 and a reset, but the screen must neither show
    // nor store it.
    t.red.fake.reply(primero, 0, "482-1-3-");
    t.s.h.frames(1);
    EXPECT_FALSE(tabla.mostrarPuntaje);
    EXPECT_EQ(t.archivo().leer(&DatosGuardados::ID), 0u);
    t.responder("483-0-2-");
    EXPECT_TRUE(tabla.mostrarPuntaje);
    EXPECT_EQ(tabla.PosicionActual, 2u);
    EXPECT_EQ(t.archivo().leer(&DatosGuardados::ID), 483u);
}

// The wait for the network is decided at creation: a screen opened online does not start it, even
// if its post fails. alarm[1] at -1 shows that no check is pending.
TEST(PantallaMejoresPuntajes, EnLineaNoSeReenviaAunqueFalle) {
    EscenaTabla t;
    t.entrar();
    t.responder("", -1);
    t.s.h.frames(1300);
    EXPECT_EQ(t.envios().size(), 1u);
    EXPECT_EQ(t.tabla()->alarm[1], -1);
}

}  // namespace
