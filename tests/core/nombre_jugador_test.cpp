// The name dialog's answer rules, driven through the title room's dialog: what is stored for each
// answer, which answers are refused and asked again with the retry form, and which events are not
// the dialog's answer at all.
#include "core/nombre_jugador.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/primera_partida.h"
#include "runtime/dialogs.h"
#include "support/arnes.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Fifteen spaces stand for a player without a name, in the game state as well as in the file.
const std::string kQuinceEspacios(15, ' ');
const std::string kTituloReintento =
    "Superaste el número de caracteres o no ingresaste nada. Ingresa un nombre de jugador";
const std::string kMensaje =
    "Máximo 15 caracteres. No ingreses emojis o caracteres especiales porque se eliminarán automáticamente:";

// The title room of a player with no name yet, with the dialog fake and the save file in memory.
struct SalaInicio {
    // The two fakes come before h because servicios() passes their addresses while h is being
    // built.
    rt::FakeDialogs dialogos;
    rt::MemoryStorage almacen;
    prueba::Arnes h{servicios()};
    rt::Services servicios() {
        rt::Services s;
        s.dialogs = &dialogos;
        s.storage = &almacen;
        return s;
    }
    SalaInicio() {
        // Has to be set before the room starts, since entering it with this value is what opens
        // the dialog.
        h.estado().NombreUsuario = kQuinceEspacios;
        h.arrancar("rm_inicio");
    }
    // Reads the name from the file, so a test can tell a stored name from one that is only in the
    // game state.
    std::string nombre_guardado() {
        return ArchivoDatosGuardados(h.juego().almacen(), h.engine().log())
            .leer(&DatosGuardados::NombreDeUsuario);
    }
};

TEST(NombreJugador, PrimeraFormaAlEntrarSinNombre) {
    SalaInicio s;
    ASSERT_EQ(s.dialogos.opened().size(), 1u);
    const rt::TextInputRequest& f = s.dialogos.opened()[0];
    EXPECT_EQ(f.title, "Ingresa un nombre de jugador");
    EXPECT_EQ(f.message, kMensaje);
    EXPECT_EQ(f.ok_label, "OK");
    EXPECT_EQ(f.cancel_label, "##");
    EXPECT_EQ(f.initial_text, "");
    // rfind with position 0 can match only at the start, so this tests the prefix. The example
    // after it is left open, apart from not being empty.
    EXPECT_EQ(f.hint.rfind("Ejemplo: ", 0), 0u);
    EXPECT_GT(f.hint.size(), std::string("Ejemplo: ").size());
    EXPECT_EQ(f.id, "id_example_1");
    EXPECT_EQ(s.h.estado().EntradaNombreJugador, "");
}

// The limit and the padding both use the byte length of the answer as typed, and characters are
// dropped without being made up for. "José" is 5 bytes, so it gets 10 spaces, loses its é and is
// stored as 13 bytes. An answer is refused when it is empty or longer than 15 bytes, whatever the
// filter would have left of it.
TEST(NombreJugador, ReglasDeLaRespuesta) {
    struct Case {
        const char* name;
        std::string respuesta;
        std::optional<std::string> guardado;  // nothing: refused and asked again
    };
    const std::string ene_grande = "Ñ";
    const Case cases[] = {
        {"a plain name is filled up with spaces", "Ana", "Ana" + std::string(12, ' ')},
        {"five letters take ten spaces", "Pedro", "Pedro" + std::string(10, ' ')},
        {"fifteen plain letters are stored as typed", "Abcdefghijklmno", "Abcdefghijklmno"},
        {"sixteen plain letters are refused", "Abcdefghijklmnop", std::nullopt},
        {"an accented letter is dropped but its two bytes still count", "José", "Jos" + std::string(10, ' ')},
        {"Ñ and ñ stay and take two bytes each", "Ñoño", "Ñoño" + std::string(9, ' ')},
        {"fourteen characters with one ñ fill the 15 bytes", "Abcdefghijklmñ", "Abcdefghijklmñ"},
        {"fifteen characters with one Ñ take 16 bytes and are refused", ene_grande + "bcdefghijklmno",
         std::nullopt},
        {"an empty answer is refused", "", std::nullopt},
        {"spaces only become the no-name value", "   ", kQuinceEspacios},
        {"inner and leading spaces stay", " a b", " a b" + std::string(11, ' ')},
        {"digits stay", "Dino77", "Dino77" + std::string(9, ' ')},
        {"punctuation is dropped but counted", "Pedro!", "Pedro" + std::string(9, ' ')},
        {"only dropped characters leave a blank that is not the no-name value", "!!!", std::string(12, ' ')},
        {"one 4-byte emoji leaves 11 spaces", "\xF0\x9F\x98\x80", std::string(11, ' ')},
        {"accents and marks other than the tilde of Ñ are dropped", "áéíóüç", std::string(3, ' ')},
        {"a decomposed Ñ keeps only its N", "N\xCC\x83", "N" + std::string(12, ' ')},
        {"a stray byte is dropped alone, not with its neighbour",
         "\xC3"
         "A",
         "A" + std::string(13, ' ')},
        {"a NUL is dropped, so it cannot cut the stored name", std::string("A\0B", 3),
         "AB" + std::string(12, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaInicio s;
        // answer only hands the text over; the room handles it during the next frame.
        ASSERT_TRUE(s.dialogos.answer(c.respuesta));
        s.h.frames(1);
        const auto& g = s.h.estado();
        // On acceptance this holds the filtered and padded name, on refusal the text exactly as
        // typed.
        EXPECT_EQ(g.EntradaNombreJugador, c.guardado.value_or(c.respuesta));
        if (c.guardado) {
            EXPECT_EQ(g.NombreUsuario, *c.guardado);
            EXPECT_EQ(s.nombre_guardado(), *c.guardado);
            // Not always 15: each dropped character shortens the stored name by its bytes, but
            // nothing may exceed the field.
            EXPECT_LE(c.guardado->size(), 15u);
            EXPECT_EQ(s.dialogos.opened().size(), 1u) << "an accepted name asks nothing more";
            EXPECT_EQ(s.dialogos.text_input(), nullptr);
        } else {
            EXPECT_EQ(g.NombreUsuario, kQuinceEspacios);
            EXPECT_EQ(s.nombre_guardado(), kQuinceEspacios);
            ASSERT_EQ(s.dialogos.opened().size(), 2u);
            const rt::TextInputRequest& f = s.dialogos.opened()[1];
            EXPECT_EQ(f.title, kTituloReintento);
            EXPECT_EQ(f.message, kMensaje);
            EXPECT_EQ(f.ok_label, "OK");
            EXPECT_EQ(f.cancel_label, "##");
            // The refused text is offered again for editing, while the first form starts empty.
            EXPECT_EQ(f.initial_text, c.respuesta);
            EXPECT_EQ(f.hint, s.dialogos.opened()[0].hint);
            EXPECT_EQ(f.id, "id_example_1");
            EXPECT_NE(s.dialogos.text_input(), nullptr);
        }
    }
}

TEST(NombreJugador, UnRechazoYLuegoUnNombre) {
    SalaInicio s;
    // 22 letters, refused for length; the empty answer after it is refused for the other reason.
    ASSERT_TRUE(s.dialogos.answer("UnNombreDemasiadoLargo"));
    s.h.frames(1);
    ASSERT_TRUE(s.dialogos.answer(""));
    s.h.frames(1);
    // opened keeps the forms already answered: the first one and one for each refusal.
    ASSERT_EQ(s.dialogos.opened().size(), 3u);
    // The form repeats the latest answer, here the empty one, and not the long name from before.
    EXPECT_EQ(s.dialogos.opened()[2].initial_text, "");
    ASSERT_TRUE(s.dialogos.answer("Luz"));
    s.h.frames(1);
    EXPECT_EQ(s.h.estado().NombreUsuario, "Luz" + std::string(12, ' '));
    EXPECT_EQ(s.dialogos.opened().size(), 3u);
}

// Ignorada is for events that do not belong to this dialog, Abandonada for its own event when it
// brings no text. A missing text is not an empty one: an empty answer is refused and asked again,
// while these end the matter with the name unset.
TEST(NombreJugador, SoloLaRespuestaDelDialogoDeNombre) {
    struct Case {
        const char* name;
        rt::AsyncEvent evento;
        juego::RespuestaNombre esperada;
    };
    // Builds a dialog event with only its type and id; each case adds the remaining fields, so
    // that one can be left out on purpose.
    auto dialogo = [](std::string tipo, std::string id) {
        rt::AsyncEvent e;
        e.kind = rt::AsyncKind::Dialog;
        e.set("type", std::move(tipo)).set("id", std::move(id));
        return e;
    };
    // Carries a usable text in String, so it is the event's kind that has to keep it from being
    // taken as a name.
    rt::AsyncEvent advert;
    advert.kind = rt::AsyncKind::Advert;
    advert.set("type", "rewarded_loaded").set("String", "Ana");
    const Case cases[] = {
        {"another request id",
         dialogo("GetStringAndroidFinished", "id_otro").set("String", "Ana").set("cancelled", "0"),
         juego::RespuestaNombre::Ignorada},
        {"another type", dialogo("GetStringOtro", "id_example_1").set("String", "Ana"),
         juego::RespuestaNombre::Ignorada},
        {"an advert event", advert, juego::RespuestaNombre::Ignorada},
        {"a cancel", dialogo("GetStringAndroidFinished", "id_example_1").set("cancelled", "1"),
         juego::RespuestaNombre::Abandonada},
        {"an answer without a text",
         dialogo("GetStringAndroidFinished", "id_example_1").set("cancelled", "0"),
         juego::RespuestaNombre::Abandonada},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SalaInicio s;
        auto* control = s.h.engine().first<juego::ControlInicio>();
        ASSERT_NE(control, nullptr);
        // Called directly first, because the frame loop gives no access to the verdict.
        EXPECT_EQ(juego::atender_respuesta_nombre(*control, c.evento), c.esperada);
        // The same event through the frame loop changes nothing either.
        s.h.engine().post_async(c.evento);
        // More than the one frame an answer needs, so a dialog opened a little later would be
        // noticed too.
        s.h.frames(3);
        EXPECT_EQ(s.h.estado().NombreUsuario, kQuinceEspacios);
        EXPECT_EQ(s.nombre_guardado(), kQuinceEspacios);
        EXPECT_EQ(s.dialogos.opened().size(), 1u) << "no dialog is opened again";
    }
}

TEST(NombreJugador, FiltroCaracterPorCaracter) {
    // Every printable ASCII character and a few letters beyond it, one at a time.
    std::vector<std::string> caracteres;
    // Codes 32 to 126, each as a string of one character.
    for (int c = 32; c < 127; ++c) caracteres.emplace_back(1, char(c));
    for (const char* c : {"Ñ", "ñ", "á", "É", "ü", "ç", "Ø", "ß", "€", "\xF0\x9F\x8E\xAE"})
        caracteres.emplace_back(c);
    for (const auto& c : caracteres) {
        SCOPED_TRACE(c);
        // Unsigned, so the first byte of a longer UTF-8 character is above 127 and falls outside
        // the three ASCII ranges below.
        const unsigned char b = c[0];
        const bool admitido = c == "Ñ" || c == "ñ" || c == " " || (b >= 'A' && b <= 'Z') ||
                              (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
        std::string nombre;
        // Succeeds even when the filter leaves nothing, since each of these is between 1 and 4
        // bytes long.
        ASSERT_TRUE(juego::nombre_para_guardar(c, nombre));
        // The padding again depends on the bytes typed: "€" is dropped and leaves 12 spaces, while
        // "ñ" stays and gets 13.
        EXPECT_EQ(nombre, (admitido ? c : std::string()) + std::string(15 - c.size(), ' '));
    }
    // 26 capitals, 26 small letters, 10 digits, the space, Ñ and ñ make 65, which ties the table's
    // size to the rule written out above.
    EXPECT_EQ(juego::caracter_admitido().size(), 65u);
}

}  // namespace
