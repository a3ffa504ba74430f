// The link buttons (address, icon, press look, web view and its closing, their place on the credits'
// art), the web view's keeper for the links that are gone, and the follow-us popup.
#include "frontend/redes_sociales.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/interfaz.h"
#include "core/transiciones.h"
#include "escena_pantallas.h"
#include "frontend/creditos.h"
#include "frontend/menu_principal.h"

namespace {

using namespace juego;
using Capa = rt::RecordingGraphics::Layer;

// Each instantiation is a plain function, so it fits the `colocar` pointer of a case and can build
// a test room. It places one button at (108, 192) in room units; the overlay is five times as
// large, so taps and drawings are found at (540, 960).
template <class T>
void colocar_uno(rt::Engine& e) {
    e.create<T>(108, 192, 0);
}

TEST(BtnRedesSociales, CadaEnlaceAbreSuDireccionYSeCierra) {
    struct Case {
        const char* name;
        void (*colocar)(rt::Engine&);
        int icono;
        const char* url;
    };
    const Case cases[] = {
        {"Facebook", colocar_uno<BtnRedesFacebook>, 0, "https://example.com/equipo-runner/facebook"},
        {"Youtube", colocar_uno<BtnRedesYoutube>, 1, "https://example.com/equipo-runner/youtube"},
        {"Instagram", colocar_uno<BtnRedesInstagram>, 2, "https://example.com/equipo-runner/instagram"},
        {"Tiktok", colocar_uno<BtnRedesTiktok>, 3, "https://example.com/equipo-runner/tiktok"},
        {"Twitter", colocar_uno<BtnRedesTwitter>, 4, "https://example.com/equipo-runner/twitter"},
        {"Tienda", colocar_uno<BtnRedesTienda>, 5, "https://example.com/equipo-runner/tienda"},
        {"SitioWeb", colocar_uno<BtnRedesSitioWeb>, 6, "https://example.com/equipo-runner/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::EscenaPantallas s("rm_prueba_enlaces", c.colocar);
        const BtnRedesSocialesBase& b = *s.engine().first<BtnRedesSocialesBase>();
        EXPECT_EQ(b.url, c.url);
        EXPECT_EQ(b.image_index, c.icono);
        EXPECT_EQ(b.yy, 192);
        // The room holds a single button, so exactly one overlay sprite is expected and index 0
        // can only be that button. Its position is 108 * 5 = 540 and 192 * 5 = 960.
        const auto sprites = s.graficos().sprites_on(Capa::Overlay);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0]->frame, c.icono);
        EXPECT_EQ(sprites[0]->x, 540);
        EXPECT_EQ(sprites[0]->y, 960);
        EXPECT_EQ(sprites[0]->xscale, 5);

        s.tocar(540, 960);
        EXPECT_EQ(s.veces("snd_boton_seleccion"), 1);
        EXPECT_TRUE(s.sistema().web_view_open());
        EXPECT_EQ(s.sistema().web_view_url(), c.url);
        EXPECT_TRUE(s.sistema().web_view_close_button());
        // The press reaches the game as events, so two frames are run before the result is read.
        // Counting one line for each event also catches an event that is logged twice.
        s.sistema().press_web_view_close();
        s.frames(2);
        EXPECT_FALSE(s.sistema().web_view_open());
        EXPECT_EQ(s.lineas_con(R"(WebView: {"event":"onButtonPressed","type":"WebView"})"), 1);
        EXPECT_EQ(s.lineas_con(R"(WebView: {"event":"onCloseWindow","type":"WebView"})"), 1);
        // The button outlives its web view here, and no VigilanteVistaWeb may be left over once
        // the view is closed.
        EXPECT_FALSE(s.engine().exists<VigilanteVistaWeb>());
    }
}

TEST(BtnRedesSociales, MediaOpacidadMientrasSePresiona) {
    prueba::EscenaPantallas s("rm_prueba_enlaces", colocar_uno<BtnRedesTwitter>);
    const BtnRedesSocialesBase& b = *s.engine().first<BtnRedesSocialesBase>();
    rt::Input& in = s.engine().input();
    in.touch_down(540, 960);
    s.frames(1);
    EXPECT_EQ(b.image_alpha, 0.5);
    EXPECT_EQ(s.graficos().sprites_on(Capa::Overlay)[0]->alpha, 0.5);
    in.touch_move(540, 1500);  // out of the box
    // The finger is still down at this point: leaving the box is enough to restore full opacity,
    // with no release needed.
    s.frames(1);
    EXPECT_EQ(b.image_alpha, 1);
    in.touch_up(540, 1500);
    s.frames(1);
    // A full tap after the drag checks the other way back to opacity 1, a release over the button
    // itself.
    in.touch_down(540, 960);
    s.frames(1);
    in.touch_up(540, 960);
    s.frames(1);
    EXPECT_EQ(b.image_alpha, 1);
}

TEST(BtnRedesSociales, SoloEnLosCreditosSiguenAlFondo) {
    // The background starts at y 0 and the button at 156, so a button that follows the background
    // must move by exactly the background's own shift.
    auto colocar = [](rt::Engine& e) {
        e.create<FondoCreditos>(108, 0, 0);
        e.create<BtnRedesTienda>(72, 156, 0);
    };
    for (const char* sala : {"rm_creditos", "rm_prueba_enlaces"}) {
        SCOPED_TRACE(sala);
        prueba::EscenaPantallas s(sala, colocar);
        s.engine().first<FondoCreditos>()->y = -50;
        s.frames(1);
        // With the background at -50 the button goes to 156 - 50 = 106 in the credits room and
        // stays at 156 in the other. The std::string makes this a comparison of text; two const
        // char pointers would compare addresses.
        EXPECT_EQ(s.engine().first<BtnRedesTienda>()->y, std::string(sala) == "rm_creditos" ? 106 : 156);
    }
}

// A web view opened by a link whose buttons are all gone by the time its close button is pressed.
TEST(BtnRedesSociales, LaVistaWebSeCierraSinEnlacesQueLaOigan) {
    struct Case {
        const char* name;
        bool popup;  // else: the credits' fade-out
    };
    const Case cases[] = {{"a link tapped during the credits' fade-out", false},
                          {"the follow-us popup closed under the web view", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The credits room as the game lays it out, its way back included.
        prueba::EscenaPantallas s(c.popup ? "rm_prueba_enlaces" : "rm_creditos",
                                  c.popup ? nullptr : colocar_creditos);
        if (c.popup) {
            // The popup needs a creator, and a bare instance at the origin is enough for it. The
            // frame after it runs before the Facebook button's position is read.
            crear_seguir_redes_sociales(s.engine().create<rt::Instance>(0, 0, 0));
            s.frames(1);
        } else {
            s.tocar(90, 90);  // back to the main menu, with a white fade
            // Without a running transition the next tap would land on an ordinary credits screen,
            // and the case would no longer cover the fade-out.
            ASSERT_TRUE(s.engine().exists<Transicion>());
            s.frames(3);
        }
        const BtnRedesSocialesBase& b = *s.engine().first<BtnRedesFacebook>();
        // Button positions are in room units and taps in overlay units, hence the factor 5. The
        // position is read just before the tap because the credits' buttons move with their
        // background.
        s.tocar(b.x * 5, b.y * 5);
        ASSERT_TRUE(s.sistema().web_view_open());
        if (c.popup) {
            s.tocar(540, 1800);  // outside the panel
            // Five frames cover the three that the popup takes to close after the release.
            s.frames(5);
            EXPECT_FALSE(s.engine().exists<FondoSeguirRedesSociales>());
        } else {
            // Sixty frames let the fade finish and the room change, which takes the credits'
            // buttons away.
            s.frames(60);
            EXPECT_EQ(s.engine().room_name(), "rm_menu_principal");
        }
        // This is the condition the test depends on: if one button were left it could hear the
        // close event itself, and the keeper would not be tested.
        ASSERT_EQ(s.engine().count<BtnRedesSocialesBase>(), 0);
        s.sistema().press_web_view_close();
        s.frames(2);
        EXPECT_FALSE(s.sistema().web_view_open());
        EXPECT_FALSE(s.sistema().web_view_close_button());
        EXPECT_FALSE(s.engine().exists<VigilanteVistaWeb>());
    }
}

// A scene with the popup already open in an otherwise empty room. One frame is run in the
// constructor, so a test can inspect the drawing or touch a button straight away.
struct EscenaPopup : prueba::EscenaPantallas {
    EscenaPopup() : EscenaPantallas("rm_prueba_popup", {}) {
        crear_seguir_redes_sociales(engine().create<rt::Instance>(0, 0, 0));
        frames(1);
    }
    bool abierto() { return engine().exists<FondoSeguirRedesSociales>(); }
};

TEST(FondoSeguirRedesSociales, SeCierraTresCuadrosTrasElUltimoToqueFuera) {
    struct Case {
        const char* name;
        double x, y;  // overlay
        bool cierra;
    };
    // The panel is centred on (540, 960) and its corners count as inside: (10, 720) is 530 left
    // and 240 up, and (1070, 1200) is the mirrored point. At x 5 a touch is already outside.
    const Case cases[] = {
        {"below the panel", 540, 1500, true},       {"left of it", 5, 960, true},
        {"on its top-left corner", 10, 720, false}, {"on its bottom-right corner", 1070, 1200, false},
        {"in the middle", 540, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaPopup s;
        ASSERT_TRUE(s.abierto());
        ASSERT_EQ(s.engine().count<BtnRedesSocialesBase>(), 7);
        rt::Input& in = s.engine().input();
        in.touch_down(c.x, c.y);
        // Six frames are twice the closing time, so a countdown started by the press instead of
        // the release would fail here.
        s.frames(6);  // held
        EXPECT_TRUE(s.abierto());
        in.touch_up(c.x, c.y);
        s.frames(2);
        EXPECT_TRUE(s.abierto()) << "still closing";
        s.frames(1);
        EXPECT_EQ(s.abierto(), !c.cierra);
        // The seven link buttons share the popup's fate: they go in the same frame as it does, or
        // stay with it.
        EXPECT_EQ(s.engine().count<BtnRedesSocialesBase>(), c.cierra ? 0 : 7);
    }
}

TEST(FondoSeguirRedesSociales, UnEnlaceAbreLaVistaWebYElPopupSigue) {
    EscenaPopup s;
    EXPECT_FALSE(no_hay_objetos(*s.engine().first<FondoSeguirRedesSociales>()));
    const BtnRedesSocialesBase& b = *s.engine().first<BtnRedesYoutube>();
    s.tocar(b.x * 5, b.y * 5);
    EXPECT_EQ(s.sistema().web_view_url(), "https://example.com/equipo-runner/youtube");
    // Ten frames are well past the three of a closing, so a link tap mistaken for a touch outside
    // would show.
    s.frames(10);
    EXPECT_TRUE(s.abierto());
    EXPECT_EQ(s.engine().count<BtnRedesSocialesBase>(), 7);
}

TEST(FondoSeguirRedesSociales, SuDibujo) {
    EscenaPopup s;
    auto& g = s.graficos();
    ASSERT_FALSE(g.shapes.empty());
    // Shapes are kept in drawing order, so the first one is the black cover of the whole 1080 by
    // 1920 overlay.
    const auto& oscuro = g.shapes[0];
    EXPECT_EQ(oscuro.layer, Capa::Overlay);
    EXPECT_EQ(oscuro.colour, 0);
    EXPECT_EQ(oscuro.x2, 1080);
    EXPECT_EQ(oscuro.y2, 1920);
    const auto sprites = g.sprites_on(Capa::Overlay);
    // One panel and seven buttons. The panel has to come first, or it would hide the buttons drawn
    // before it.
    ASSERT_EQ(sprites.size(), 8u);
    EXPECT_EQ(sprites[0]->sprite, s.sprite("spr_fondo_seguir_redes_sociales"));
    EXPECT_EQ(sprites[0]->x, 540);
    EXPECT_EQ(sprites[0]->y, 960);
    EXPECT_EQ(sprites[0]->xscale, 5);
    for (size_t i = 1; i < sprites.size(); ++i)
        EXPECT_EQ(sprites[i]->sprite, s.sprite("spr_btn_redes_sociales"));
    // The title is looked up by the exact string given to the drawing call, with its `$`, and must
    // be drawn in FuenteAcentos.
    const auto* titulo = s.texto("S$guenos");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->x, 540);
    EXPECT_EQ(titulo->y, 810);
    EXPECT_EQ(titulo->xscale, 5);
    EXPECT_EQ(titulo->state.font, s.estado().FuenteAcentos);
    EXPECT_EQ(titulo->state.halign, rt::HAlign::Center);
}

}  // namespace
