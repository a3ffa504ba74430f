// The score displays (what they draw and that they follow their numbers) and the leaderboard's info
// button (its message, and nothing under a popup).
#include "frontend/marcadores.h"

#include <gtest/gtest.h>

#include <string>

#include "core/interfaz.h"
#include "core/mensajes.h"
#include "escena_pantallas.h"
#include "frontend/configuracion.h"
#include "frontend/redes_sociales.h"

namespace {

using namespace juego;
using Capa = rt::RecordingGraphics::Layer;

// The displays and the button stand at room positions, while overlay draws and touches use units
// five times larger: the display at (40, 120) draws at (200, 600). The base class has already run
// one frame when the constructor returns.
struct EscenaMarcadores : prueba::EscenaPantallas {
    EscenaMarcadores()
        : EscenaPantallas("rm_prueba_marcadores", [](rt::Engine& e) {
              e.create<MarcadorMejorPuntajePersonal>(40, 120, 0);
              e.create<MarcadorPuntajeDeTemporada>(40, 144, 0);
              e.create<BtnInformacionTabla>(196, 144, 0);
          }) {}
};

TEST(Marcadores, MuestranSuNumeroConComasDesdeElCuadroSiguiente) {
    struct Case {
        std::uint64_t numero;
        const char* texto;
    };
    // The values go down through one scene, so a display that kept its highest number would fail.
    // 999 is the largest without a comma, and 0 must still be drawn.
    const Case cases[] = {{100000, "100,000"}, {3500, "3,500"}, {999, "999"}, {0, "0"}};
    EscenaMarcadores s;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        s.estado().MejorPuntajePersonal = c.numero;
        // The offset keeps the two numbers different, so displays that read each other's field
        // would fail: with 3500, the second must show 1,003,500.
        s.estado().puntajeTemporada = c.numero + 1000000;
        s.frames(1);
        const auto textos = s.graficos().texts_on(Capa::Overlay);
        // Stops the test here if a draw is missing, since the lines below index both entries.
        ASSERT_EQ(textos.size(), 2u);
        EXPECT_EQ(textos[0]->text, c.texto);
        EXPECT_EQ(textos[0]->x, 200);
        EXPECT_EQ(textos[0]->y, 600);
        EXPECT_EQ(textos[1]->text, dar_formato_al_precio(c.numero + 1000000));
        EXPECT_EQ(textos[1]->y, 720);
        for (const auto* t : textos) {
            EXPECT_EQ(t->state.font, s.estado().FuenteCaracteres);
            EXPECT_EQ(t->xscale, 5);
            EXPECT_EQ(t->state.halign, rt::HAlign::Left);
            EXPECT_EQ(t->state.valign, rt::VAlign::Middle);
            EXPECT_EQ(t->corners[0], 16777215);
        }
    }
    // Each draws its own sprite under its number; the info button draws in the room.
    const auto sprites = s.graficos().sprites_on(Capa::Overlay);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->sprite, s.sprite("spr_marcador_mejor_puntaje_personal"));
    EXPECT_EQ(sprites[0]->x, 200);
    EXPECT_EQ(sprites[0]->y, 600);
    EXPECT_EQ(sprites[0]->xscale, 5);
    EXPECT_EQ(sprites[1]->sprite, s.sprite("spr_marcador_puntaje_de_temporada"));
    bool boton = false;
    // World draws keep room units, so the button is looked for at 196 and not at 980.
    for (const auto* sp : s.graficos().sprites_on(Capa::World))
        boton = boton || (sp->sprite == s.sprite("spr_btn_informacion_tabla") && sp->x == 196);
    EXPECT_TRUE(boton);
}

TEST(BtnInformacionTabla, UnMensajeSalvoBajoUnPopup) {
    struct Case {
        const char* name;
        void (*abrir)(rt::Engine&);
        // Clicks expected from the tap, 1 or 0; it also tells whether the button must show as
        // pressed and open its message.
        int sonidos;
    };
    const Case cases[] = {
        {"nothing open", [](rt::Engine&) {}, 1},
        {"the follow-us popup", [](rt::Engine& e) { e.create<FondoSeguirRedesSociales>(108, 192, -2); }, 0},
        {"the settings popup", [](rt::Engine& e) { e.create<FondoConfiguracion>(108, 192, -2); }, 0},
        {"a message box", [](rt::Engine& e) { e.create<MensajeGeneral>(108, 210, -9)._texto = "otro"; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMarcadores s;
        c.abrir(s.engine());
        s.frames(1);
        // The button's place (196, 144) times five. Press and release are sent apart, instead of
        // with the scene's tap, so that the pressed image can be checked between them.
        s.engine().input().touch_down(980, 720);
        s.frames(1);
        EXPECT_EQ(s.engine().first<BtnInformacionTabla>()->image_index, c.sonidos == 1 ? 1 : 0);
        s.engine().input().touch_up(980, 720);
        s.frames(1);
        EXPECT_EQ(s.veces("snd_boton_seleccion"), c.sonidos);
        // The comparison yields 1 or 0 boxes. The message box case expects 1 without any click,
        // because its own box is still open and the tap must not add a second one.
        ASSERT_EQ(s.engine().count<MensajeGeneral>(),
                  c.sonidos == 1 || std::string(c.name) == "a message box");
        if (c.sonidos == 1) {
            EXPECT_EQ(s.engine().first<MensajeGeneral>()->_texto, "Los puntajes se reinician los s\"bados");
        }
    }
}

}  // namespace
