// The message box and the banner: one of each at a time with dropped texts, the box's drawing, its
// text breaks and the tap that closes it without reaching the controls behind, and the banner's
// opening, fade-in, hold and fade-out frame by frame at two room speeds.
#include "core/mensajes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "core/interfaz.h"
#include "escena_interfaz.h"
#include "runtime/engine.h"

namespace {

using namespace juego;
using prueba::EscenaInterfaz;
using prueba::GrabadoraGui;

constexpr const char* kMision = "Haz completado una misi%n.";

// ---- the message box ----

TEST(MensajeGeneral, UnaCajaALaVezYUnaNuevaTrasCerrarla) {
    // Both calls run inside the same step, so the second one meets a box that has not been drawn
    // yet and must still give way to it.
    EscenaInterfaz e;
    rt::Engine& en = e.engine();
    e.en_un_paso([](rt::Instance& s) {
        mostrar_mensaje(s, "uno");
        mostrar_mensaje(s, "dos");
    });
    ASSERT_EQ(en.count<MensajeGeneral>(), 1);
    const MensajeGeneral& caja = *en.first<MensajeGeneral>();
    EXPECT_EQ(caja._texto, "uno");
    EXPECT_EQ(caja.x, 108);
    EXPECT_EQ(caja.y, 210);
    EXPECT_EQ(caja.depth(), -9);
    EXPECT_NE(e.graficos().texto("uno"), nullptr);
    EXPECT_EQ(e.graficos().texto("dos"), nullptr);

    e.arnes().tap(100, 100);  // elsewhere: nothing
    EXPECT_EQ(en.count<MensajeGeneral>(), 1);
    // The silent tap matters as much as the surviving box: a sound here would mean the press was
    // taken by the box as a whole and not by its button.
    EXPECT_EQ(e.veces("snd_boton_seleccion"), 0);
    e.arnes().tap(540, 1050);  // its button
    EXPECT_EQ(en.count<MensajeGeneral>(), 0);
    EXPECT_EQ(e.veces("snd_boton_seleccion"), 1);

    // After "uno" is closed the new box shows "tres". Had "dos" been kept in a queue it would turn
    // up here instead.
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje(s, "tres"); });
    ASSERT_EQ(en.count<MensajeGeneral>(), 1);
    EXPECT_EQ(en.first<MensajeGeneral>()->_texto, "tres");
}

TEST(MensajeGeneral, DibujaAtenuadoPanelBotonTextoYContinuarQueSeHundeAlPresionar) {
    EscenaInterfaz e;
    GrabadoraGui& g = e.graficos();
    // With no text of its own the box draws just its fixed parts, so the sprites and the label can
    // be checked by count and by index.
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje(s, ""); });
    ASSERT_FALSE(g.rectangulos.empty());
    EXPECT_EQ(g.rectangulos[0].alpha, 0.5);
    ASSERT_EQ(g.sprites.size(), 2u);
    EXPECT_EQ(g.sprites[0].sprite, e.sprite("spr_fondo_140x80"));
    EXPECT_EQ(g.sprites[0].x, 540);
    EXPECT_EQ(g.sprites[0].y, 960);
    EXPECT_EQ(g.sprites[1].sprite, e.sprite("spr_mensaje_general"));
    EXPECT_EQ(g.sprites[1].frame, 0);
    EXPECT_EQ(g.sprites[1].x, 540);
    EXPECT_EQ(g.sprites[1].y, 1050);
    EXPECT_EQ(g.sprites[1].xscale, 5);
    // An empty text leaves the panel and "Continuar" only.
    for (const auto& t : g.textos) EXPECT_TRUE(t.texto.empty() || t.texto == "Continuar") << t.texto;
    const auto* continuar = g.texto("Continuar");
    ASSERT_NE(continuar, nullptr);
    EXPECT_EQ(continuar->x, 540);
    EXPECT_EQ(continuar->y, 1045);
    EXPECT_EQ(continuar->h, rt::HAlign::Center);
    EXPECT_EQ(continuar->fuente, e.estado().FuenteAcentos);
    EXPECT_EQ(continuar->colour, 16777215);

    // Press and release are sent apart, with one frame between them, because a full tap would
    // close the box before the pressed look could be read. While held, the button shows frame 1
    // and its label sits 5 pixels lower, 1045 to 1050; the box goes on the release.
    e.engine().input().touch_down(540, 1050);
    e.frames(1);
    EXPECT_EQ(g.sprites[1].frame, 1);
    EXPECT_EQ(g.texto("Continuar")->y, 1050);
    e.engine().input().touch_up(540, 1050);
    e.frames(1);
    EXPECT_EQ(e.engine().count<MensajeGeneral>(), 0);
}

TEST(MensajeGeneral, UnTextoLargoSeCortaEnLineasDe130PixelesDeFuente) {
    EscenaInterfaz e;
    const std::string largo = "No tienes suficientes monedas para comprar este paquete de boosters";
    e.en_un_paso([&](rt::Instance& s) { mostrar_mensaje(s, largo); });
    const auto* t = e.graficos().texto(largo);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 540);
    // The text is centred 170 pixels above the button's middle, at 880, and grows both ways from
    // there as lines are added.
    EXPECT_EQ(t->y, 1050 - 170);
    EXPECT_EQ(t->h, rt::HAlign::Center);
    EXPECT_EQ(t->v, rt::VAlign::Middle);
    EXPECT_EQ(t->escala, 5);
    EXPECT_EQ(t->sep, 12);
    rt::Graphics& g = e.engine().gfx();
    // string_width measures with the font in the graphics state, so the box's font has to be set
    // by hand first; otherwise the width would belong to whatever was drawn last.
    g.state.font = e.estado().FuenteAcentos;
    g.state.font_is_sprite = true;
    // Guards the test itself: a text that fits in 130 on one line would pass the width check below
    // without any break having been made.
    EXPECT_GT(g.string_width(largo, 12, -1), 130) << "the text must need breaking";
    EXPECT_LE(t->ancho, 130);
    // At 12 font pixels a line, a height of 36 or more means at least three lines.
    EXPECT_GE(t->alto, 3 * 12);
    EXPECT_EQ(std::fmod(t->alto, 12), 0) << "lines 12 font pixels apart";
}

// A control under the box's button, made after the box, and one that takes every tap: both test
// the popup guard, as every control behind a popup does.
class ControlProtegido : public rt::Instance {
    RT_KIND(ControlProtegido, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_mensaje_general"; }
    // Counts just the taps that got past the guard, so 0 can mean either a blocked tap or one that
    // never arrived.
    int actuado = 0;
    void on_tap(const rt::Gesture&) override {
        if (no_hay_objetos(*this)) ++actuado;
    }
};
// Global taps do not depend on position, so this control is called even for a tap on the box's
// button. It keeps the guard's answer for each tap, which tells a blocked tap from one that was
// not delivered.
class ControlGlobal : public rt::Instance {
    RT_KIND(ControlGlobal, rt::Instance)
  public:
    int actuado = 0;
    std::vector<bool> guardia_vista;
    void on_global_tap(const rt::Gesture&) override {
        guardia_vista.push_back(no_hay_objetos(*this));
        if (guardia_vista.back()) ++actuado;
    }
};

TEST(MensajeGeneral, ElToqueQueLaCierraNoLlegaALosControlesDeDetras) {
    EscenaInterfaz e;
    rt::Engine& en = e.engine();
    mostrar_mensaje(e.llamador(), "Recompensa obtenida");
    // Same position as the box and same sprite as its button, so one tap at 540, 1050 hits both.
    // Depth -5 puts it behind the box's -9.
    auto& protegido = en.create<ControlProtegido>(108, 210, -5);
    auto& global = en.create<ControlGlobal>(0, 0);

    e.arnes().tap(540, 1050);
    EXPECT_EQ(en.count<MensajeGeneral>(), 0);
    EXPECT_EQ(e.veces("snd_boton_seleccion"), 1);
    EXPECT_EQ(protegido.actuado, 0);
    EXPECT_EQ(global.actuado, 0);
    // Exactly one entry, and it is false: the tap did reach the control, and the guard still saw
    // the box although the count above is 0 once the frame has ended. Without that delay the
    // closing tap would also press whatever lies behind.
    EXPECT_EQ(global.guardia_vista, std::vector<bool>{false}) << "still counted while the tap is handled";
    // Not drawn again from the tap on: the frame of the release has no dim layer or panel.
    EXPECT_TRUE(e.graficos().rectangulos.empty());
    EXPECT_EQ(e.graficos().veces(e.sprite("spr_fondo_140x80")), 0);

    e.arnes().tap(540, 1050);  // the next tap is theirs
    EXPECT_EQ(protegido.actuado, 1);
    EXPECT_EQ(global.actuado, 1);
}

// ---- the banner ----

struct Cuadro {
    int anchura = 0;
    double texto = -1;  // the text's alpha as drawn, -1 when not drawn
    double marco = -1;  // the frame pieces' alpha
    // Frames left on alarm 0; the table below expects -1 whenever it is not running.
    int alarma = 0;
    bool existe = false;
};

// Reads the banner's state and what the last frame drew into one record. With no banner it returns
// the defaults, which are the values in the table's last row.
Cuadro leer(EscenaInterfaz& e, const std::string& texto) {
    Cuadro c;
    const auto* b = e.engine().first<MensajeGui>();
    if (!b) return c;
    c.existe = true;
    c.anchura = b->anchura;
    c.alarma = b->alarm[0];
    if (const auto* t = e.graficos().texto(texto)) c.texto = t->alpha;
    // The alpha is taken only when all four frame pieces were drawn; with another count it stays
    // -1 and the comparison fails.
    if (e.graficos().partes.size() == 4) c.marco = e.graficos().partes[0].alpha;
    return c;
}

// Opening and fades are counted in frames and last equally long at both speeds, while the hold is
// counted in seconds. At 60 the hold is 240 frames and h is 287; at 30 they are 120 and 167.
TEST(MensajeGui, SeAbreAparecePermaneceCuatroSegundosYSeDesvaneceCuadroACuadro) {
    for (int velocidad : {60, 30}) {
        SCOPED_TRACE(velocidad);
        EscenaInterfaz e(velocidad);
        e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, kMision); });  // frame 0
        ASSERT_EQ(e.engine().count<MensajeGui>(), 1);
        const MensajeGui& b = *e.engine().first<MensajeGui>();
        EXPECT_EQ(b.x, 108);
        EXPECT_EQ(b.y, 90);
        EXPECT_EQ(b.depth(), -10);
        EXPECT_EQ(e.veces("snd_mensaje_gui"), 1);

        const int espera = 4 * velocidad;
        // The alarm is set to espera on frame 47 and loses one each frame, so it reads 1 on frame
        // h - 1 and fires on frame h. In the rows below the width is the frame number plus 2 up to
        // 40, the frame pieces gain 0.05 a frame, and the text gains 0.1 a frame from frame 38.
        const int h = 47 + espera;  // the alarm's frame: the text goes, the fade-out begins
        // Frame offset: anchura, text alpha (-1: not drawn), frame alpha, alarm 0, still there.
        const std::map<int, Cuadro> esperado = {
            {0, {2, -1, 0, -1, true}},
            {1, {3, -1, 0.05, -1, true}},
            {19, {21, -1, 0.95, -1, true}},
            {20, {22, -1, 1, -1, true}},
            {37, {39, -1, 1, -1, true}},
            {38, {40, 0, 1, -1, true}},  // the draw that reaches 40 shows the text at 0
            {39, {40, 0.1, 1, -1, true}},
            {46, {40, 0.8, 1, -1, true}},
            {47, {40, 0.9, 1, espera, true}},  // the draw that shows 0.9 starts the hold
            {48, {40, 1, 1, espera - 1, true}},
            {h - 1, {40, 1, 1, 1, true}},
            {h, {40, -1, 0.9, -1, true}},
            {h + 8, {40, -1, 0.1, -1, true}},
            {h + 9, {0, -1, -1, 0, false}},  // gone in the tenth step of the fade-out
        };
        int anterior = 0;
        // Every frame is read, not just those in the table, so that the check on narrowing also
        // covers the gaps between rows.
        for (int f = 0; f <= h + 9; ++f) {
            // Frame 0 was already run by the step that made the banner; advancing here as well
            // would shift every row by one.
            if (f > 0) e.frames(1);
            const Cuadro c = leer(e, kMision);
            if (c.existe) {
                EXPECT_GE(c.anchura, anterior) << "frame " << f << ": it never narrows";
                anterior = c.anchura;
            }
            auto it = esperado.find(f);
            if (it == esperado.end()) continue;
            SCOPED_TRACE(f);
            const Cuadro& x = it->second;
            ASSERT_EQ(c.existe, x.existe);
            if (!x.existe) break;
            EXPECT_EQ(c.anchura, x.anchura);
            // Steps such as 0.1 and 0.05 have no exact binary form, hence the tolerance.
            EXPECT_NEAR(c.texto, x.texto, 1e-9);
            EXPECT_NEAR(c.marco, x.marco, 1e-9);
            EXPECT_EQ(c.alarma, x.alarma);
        }
        EXPECT_EQ(e.engine().count<MensajeGui>(), 0);
    }
}

TEST(MensajeGui, LasPiezasDelMarcoCubrenDeXMenos10AMenos70AXMas10AMas80) {
    EscenaInterfaz e;
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, kMision); });
    const rt::SpriteInfo& s = e.engine().assets().sprite_info(e.sprite("spr_mensaje_gui"));
    // The caps take 16 columns each and the middle uses columns 16 and 17, so 34 is the least
    // width at which the right cap does not share columns with the middle.
    ASSERT_GE(s.width, 34);
    // columna and columnas are in columns of the sprite, izquierda and ancho in pixels on the
    // screen.
    struct Pieza {
        const char* nombre;
        double columna, columnas, izquierda, ancho;
    };
    const double x = 540, y = 450;
    // Width 2 is what the first frame leaves; 38 more frames at one unit each bring it to 40.
    for (int a : {2, 40}) {
        SCOPED_TRACE(a);
        if (a == 40) e.frames(38);
        ASSERT_EQ(e.engine().first<MensajeGui>()->anchura, a);
        // For a = 40 the left cap runs from 70 to 150, the mirrored half from 150 to 540, the
        // right half from 540 to 950 and the right cap from 940 to 1020. The right half thus
        // reaches 10 pixels under the cap, which is why the two middle widths differ by 20.
        const Pieza piezas[] = {
            {"left cap", 0, 16, x - 10 * a - 70, 80},
            {"middle, left half (mirrored)", 16, 2, x - 10 * a + 10, 10.0 * a - 10},
            {"middle, right half", 16, 2, x, 10.0 * a + 10},
            {"right cap", s.width - 16.0, 16, x + 10 * a, 80},
        };
        const auto& partes = e.graficos().partes;
        ASSERT_EQ(partes.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(piezas[i].nombre);
            EXPECT_EQ(partes[i].left, piezas[i].columna);
            EXPECT_EQ(partes[i].width, piezas[i].columnas);
            EXPECT_EQ(partes[i].height, s.height);
            EXPECT_EQ(partes[i].top, 0);
            // Edges are compared and not the drawing x, because a piece with a negative xscale
            // extends to the left of the point it is drawn at.
            EXPECT_DOUBLE_EQ(partes[i].borde_izquierdo(), piezas[i].izquierda);
            EXPECT_DOUBLE_EQ(partes[i].ancho(), piezas[i].ancho);
            // Half of the height scaled by 5, which centres the frame on y.
            EXPECT_EQ(partes[i].y, y - 2.5 * s.height);
            EXPECT_EQ(partes[i].yscale, 5);
        }
        EXPECT_EQ(partes[1].xscale < 0, true) << "the left half is mirrored";
    }
    // Fully open: from X - 470 to X + 480.
    const auto& partes = e.graficos().partes;
    EXPECT_EQ(partes[0].borde_izquierdo(), x - 470);
    EXPECT_EQ(partes[3].borde_izquierdo() + partes[3].ancho(), x + 480);
    const auto* t = e.graficos().texto(kMision);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y - 7);
    EXPECT_EQ(t->wrap, 180);
    EXPECT_EQ(t->sep, 12);
    // On this frame the text is drawn at alpha 0, so an alpha left behind would make whatever is
    // drawn next invisible.
    EXPECT_EQ(e.engine().gfx().state.alpha, 1) << "the drawing alpha is set back after the text";
}

TEST(MensajeGui, UnaLlamadaDuranteLaEsperaOElDesvanecimientoSePierdeYOtraDespuesLoRepiteTodo) {
    EscenaInterfaz e;
    rt::Engine& en = e.engine();
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, "primero"); });
    // Frame on which the fade-out begins, at 60 steps a second: 47 frames of opening and fade-in,
    // then 4 * 60 of hold.
    const int h = 47 + 240;
    // The banner's own step was frame 0, so 99 more frames make the next call fall on frame 100.
    e.frames(100 - 1);  // in the hold
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, "en la espera"); });
    // Runs up to frame 288, and the call after it falls on 289, two frames into the fade-out and
    // before the banner goes on frame 296.
    e.frames(h - 100 + 2 - 1);  // in the fade-out
    ASSERT_FALSE(en.first<MensajeGui>()->iniciarMensaje);
    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, "al desvanecerse"); });
    ASSERT_EQ(en.count<MensajeGui>(), 1);
    EXPECT_EQ(en.first<MensajeGui>()->texto, "primero");
    // A dropped call must not play the sound either.
    EXPECT_EQ(e.veces("snd_mensaje_gui"), 1);
    while (en.exists<MensajeGui>()) e.frames(1);

    e.en_un_paso([](rt::Instance& s) { mostrar_mensaje_gui(s, "despues"); });
    EXPECT_EQ(e.veces("snd_mensaje_gui"), 2);
    EXPECT_EQ(en.first<MensajeGui>()->texto, "despues");
    Cuadro c = leer(e, "despues");
    EXPECT_EQ(c.anchura, 2);
    EXPECT_EQ(c.marco, 0);
    EXPECT_EQ(c.texto, -1);
    // The same frame marks as in the first run, 38 for the text and 47 for the alarm, show that
    // nothing of the old banner's progress is carried over.
    e.frames(38);
    EXPECT_EQ(leer(e, "despues").texto, 0);
    e.frames(9);
    EXPECT_EQ(leer(e, "despues").alarma, 240);
}

}  // namespace
