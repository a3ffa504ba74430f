// The blocked and update-required screens: their texts as drawn, and no way out of either.
#include "online/pantallas_bloqueo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/dialogs.h"
#include "runtime/graphics_null.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace {

using juego::ControlActualizarJuego;
using juego::ControlJuegoBloqueado;

// Runs both screens in the harness with graphics that record each text instead of drawing it. The
// drawing tests set the globals a screen reads, start directly in its room, run frames and inspect
// the records. The others use taps, the back key and fake system services to check that the room
// holds and where a tap on the update screen leads.
class GraficaGrabadora : public rt::NullGraphics {
  public:
    struct Texto {
        double x, y;
        std::string texto;
        double xscale, sep, wrap;
        // Font, colour and alignment are not arguments of draw_text, so the draw state is copied
        // with each text, before later drawing can change it.
        rt::DrawState estado;
    };
    std::vector<Texto> textos;
    void draw_text(double x, double y, std::string_view t, double xs, double, double, double sep,
                   double wrap) override {
        textos.push_back({x, y, std::string(t), xs, sep, wrap, state});
    }
};

struct Escena {
    // Must be declared before h: members are initialised in this order, and h's initialiser calls
    // servicios(), which hands out this object's address. Destruction runs in reverse, so the
    // harness goes first.
    GraficaGrabadora grafica;
    prueba::Arnes h{servicios()};
    rt::Services servicios() {
        rt::Services s;
        s.graphics = &grafica;
        return s;
    }
};

TEST(PantallasBloqueo, TextoDelJugadorBaneado) {
    Escena s;
    s.h.estado().tipoDeBloqueo = 4;
    s.h.arrancar("rm_juego_bloqueado");
    ASSERT_TRUE(s.h.engine().exists<ControlJuegoBloqueado>());
    // A single frame, because nothing clears textos and later frames would add their own records.
    s.h.frames(1);
    ASSERT_EQ(s.grafica.textos.size(), 1u);
    const auto& t = s.grafica.textos[0];
    EXPECT_EQ(t.texto,
              "JUGADOR BANEADO!\n When haces tus hacks y te terminan baneando XD. El bloqueo es permanente.");
    EXPECT_DOUBLE_EQ(t.x, 540);
    EXPECT_DOUBLE_EQ(t.y, 960);
    EXPECT_DOUBLE_EQ(t.xscale, 1);
    EXPECT_DOUBLE_EQ(t.sep, 40);
    EXPECT_DOUBLE_EQ(t.wrap, 1000);
    EXPECT_EQ(t.estado.colour, 16777215);
    EXPECT_FALSE(t.estado.font_is_sprite);
    EXPECT_EQ(t.estado.font, s.h.engine().assets().font("ftn_arial_30"));
    EXPECT_EQ(t.estado.halign, rt::HAlign::Center);
    EXPECT_EQ(t.estado.valign, rt::VAlign::Middle);
}

TEST(PantallasBloqueo, OtroTipoDeBloqueoNoDibujaElTextoDelBaneo) {
    Escena s;
    // tipoDeBloqueo is left at its starting value, so the room opens but has no ban text to draw.
    s.h.arrancar("rm_juego_bloqueado");
    s.h.frames(3);
    EXPECT_TRUE(s.grafica.textos.empty());
}

TEST(PantallasBloqueo, TextoDeActualizar) {
    Escena s;
    // An arbitrary index, set so that the font check at the end shows the screen takes its font
    // from this global.
    s.h.estado().FuenteCaracteres = 7;
    s.h.arrancar("rm_actualizar_juego");
    s.h.frames(1);
    ASSERT_EQ(s.grafica.textos.size(), 1u);
    const auto& t = s.grafica.textos[0];
    EXPECT_EQ(t.texto, "Necesitas actualizar el juego.\nPulsa en cualquier parte para actualizar.");
    EXPECT_DOUBLE_EQ(t.x, 540);
    EXPECT_DOUBLE_EQ(t.y, 960);
    EXPECT_DOUBLE_EQ(t.xscale, 5);
    EXPECT_DOUBLE_EQ(t.sep, 11);
    EXPECT_DOUBLE_EQ(t.wrap, 180);
    EXPECT_TRUE(t.estado.font_is_sprite);
    EXPECT_EQ(t.estado.font, 7);
}

TEST(PantallasBloqueo, NingunaPantallaTieneSalida) {
    for (const char* sala : {"rm_juego_bloqueado", "rm_actualizar_juego"}) {
        SCOPED_TRACE(sala);
        Escena s;
        s.h.estado().tipoDeBloqueo = 4;
        s.h.arrancar(sala);
        // Five rounds of 30 frames also leave time for an exit that would come some while after
        // the input.
        for (int i = 0; i < 5; ++i) {
            s.h.tap(540, 960);
            s.h.tap(100, 1800);
            s.h.engine().input().back_key();
            s.h.frames(30);
        }
        EXPECT_EQ(s.h.engine().room_name(), sala);
        // Leaving could be requested without having happened yet, so both kinds of request are
        // checked besides the room.
        EXPECT_FALSE(s.h.engine().room_change_pending());
        EXPECT_FALSE(s.h.engine().end_requested());
    }
}

TEST(PantallasBloqueo, CadaToqueEnActualizarLlevaALaTienda) {
    struct Case {
        const char* name;
        rt::OsKind os;
        const char* mensaje;  // nullptr: the store page opens instead
    };
    const Case cases[] = {
        {"Android opens the store page", rt::OsKind::Android, nullptr},
        {"iOS", rt::OsKind::IOS, "Ingresa a App Store y actualiza el juego"},
        {"any other system", rt::OsKind::Other, "El jugador debe de actualizar el juego."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes are declared before the harness that is given their addresses, so they outlive
        // it.
        rt::FakeSystemServices sistema;
        sistema.set_os_kind(c.os);
        rt::FakeDialogs dialogos;
        rt::Services servicios;
        servicios.system = &sistema;
        servicios.dialogs = &dialogos;
        prueba::Arnes h(servicios);
        h.arrancar("rm_actualizar_juego");
        // Taps at (200, 400), (500, 900) and (800, 1400): the whole screen reacts, and each tap
        // acts again, hence the counts of 3 below.
        for (int i = 0; i < 3; ++i) h.tap(200 + 300 * i, 400 + 500 * i);
        EXPECT_EQ(h.engine().room_name(), "rm_actualizar_juego");
        if (!c.mensaje) {
            EXPECT_EQ(sistema.urls_opened().size(), 3u);
            EXPECT_TRUE(dialogos.messages_shown().empty());
            continue;
        }
        EXPECT_TRUE(sistema.urls_opened().empty());
        ASSERT_EQ(dialogos.messages_shown().size(), 3u);
        for (const auto& m : dialogos.messages_shown()) EXPECT_EQ(m.text, c.mensaje);
    }
}

}  // namespace
