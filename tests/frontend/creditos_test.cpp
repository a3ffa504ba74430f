// The credits' scrolling art: its limits, the drag that re-anchors at a limit, the flick that halves
// its speed, the links riding on it, its texts and the drag threshold it holds for its room only.
#include "frontend/creditos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "escena_pantallas.h"
#include "frontend/menu_principal.h"
#include "frontend/redes_sociales.h"

namespace {

using namespace juego;
using Capa = rt::RecordingGraphics::Layer;

// Art shorter than the room.
class FondoCorto : public FondoCreditos {
    RT_KIND(FondoCorto, FondoCreditos)
  public:
    const char* default_sprite() const override { return "spr_piso"; }
};

// The credits room as the game lays it out.
struct EscenaCreditos : prueba::EscenaPantallas {
    EscenaCreditos() : EscenaPantallas("rm_creditos", colocar_creditos) {}
    FondoCreditos& fondo() { return *engine().first<FondoCreditos>(); }
    rt::Input& entrada() { return engine().input(); }
    // The finger goes down at overlay y `desde` in the middle of the screen (one frame).
    void bajar(double desde) {
        entrada().touch_down(540, desde);
        frames(1);
    }
    void mover(double a) {
        entrada().touch_move(540, a);
        frames(1);
    }
    void soltar(double en) {
        entrada().touch_up(540, en);
        frames(1);
    }
};

TEST(FondoCreditos, LimitesYTextos) {
    EscenaCreditos s;
    FondoCreditos& f = s.fondo();
    EXPECT_EQ(f.depth(), 1);
    EXPECT_EQ(f.LimiteDerecha, -192);
    EXPECT_EQ(f.LimiteIzquierda, 0);
    EXPECT_EQ(f.y, 0);
    f.y = -100;
    s.frames(1);
    const auto* parrafo = s.texto(
        "PROGRAMACI%N POR: EQUIPO RUNNER, DISE<O POR: EQUIPO RUNNER, M&SICA POR: EQUIPO RUNNER, S$GUENOS EN "
        "NUESTRAS REDES:");
    ASSERT_NE(parrafo, nullptr);
    EXPECT_EQ(parrafo->x, 540);
    EXPECT_EQ(parrafo->y, -500 + 300);
    EXPECT_EQ(parrafo->wrap_width, 140);
    EXPECT_EQ(parrafo->sep, 12);
    EXPECT_EQ(parrafo->xscale, 5);
    EXPECT_EQ(parrafo->state.font, s.estado().FuenteAcentos);
    EXPECT_EQ(parrafo->state.halign, rt::HAlign::Center);
    EXPECT_EQ(parrafo->state.valign, rt::VAlign::Middle);
    EXPECT_EQ(parrafo->corners[0], 16777215);
    const char* lineas[] = {"TESTERS (EN ORDEN", "ALFAB#TIC0):", "TESTER 1",
                            "TESTER 2",          "TESTER 3",     "TESTER 4"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(lineas[i]);
        const auto* t = s.texto(lineas[i]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, 540);
        EXPECT_EQ(t->y, -500 + 900 + 50 * i);
        EXPECT_EQ(t->wrap_width, -1);
    }
    // The way back is drawn last, over the art and its links.
    const auto sprites = s.graficos().sprites_on(Capa::Overlay);
    ASSERT_FALSE(sprites.empty());
    EXPECT_EQ(sprites.back()->sprite, s.sprite("spr_btn_regresar_menu"));
    // The seven links stand in two rows between the paragraph and the testers, inside the art.
    rt::Graphics& g = s.engine().gfx();
    g.state = parrafo->state;
    const double fin_parrafo = 300 + 5 * g.string_height(parrafo->text, 12, 140) / 2;
    const double inicio_testers = 900 - 5 * g.string_height("TESTERS (EN ORDEN", -1, -1) / 2;
    const auto enlaces = s.engine().all<BtnRedesSocialesBase>();
    ASSERT_EQ(enlaces.size(), 7u);
    for (const auto* b : enlaces) {
        SCOPED_TRACE(b->kind().name());
        const rt::Box caja = b->bbox_at(b->x, b->yy);
        EXPECT_GT(caja.top * 5, fin_parrafo);
        EXPECT_LT(caja.bottom * 5, inicio_testers);
        EXPECT_GE(caja.left, 0);
        EXPECT_LE(caja.right, 216);
    }
}

TEST(FondoCreditos, ArrastrarMasAllaDeUnLimiteSeQuedaYVuelveEnSeguida) {
    struct Case {
        const char* name;
        double inicio;  // the art's y
        double hacia;   // the finger's way past the limit: +1 down, -1 up
    };
    const Case cases[] = {{"down at the top", 0, +1}, {"up at the bottom", -192, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaCreditos s;
        s.fondo().y = c.inicio;
        s.bajar(1000);
        for (int i = 1; i <= 4; ++i) {
            s.mover(1000 + c.hacia * 100 * i);
            EXPECT_EQ(s.fondo().y, c.inicio);
        }
        // Back the other way: the art follows the finger's very first movement.
        s.mover(1000 + c.hacia * 300);
        EXPECT_EQ(s.fondo().y, c.inicio - c.hacia * 20);
        s.mover(1000 + c.hacia * 200);
        EXPECT_EQ(s.fondo().y, c.inicio - c.hacia * 40);
        s.soltar(1000 + c.hacia * 200);
    }
}

TEST(FondoCreditos, UnDeslizamientoLlevaElDobleYSeDetieneEnElLimite) {
    struct Case {
        const char* name;
        double inicio;
        double paso;  // overlay units a frame, upward when negative
        double final;
    };
    // Each flick ends its drag at inicio + 2 steps (the first step starts the drag) and carries
    // on by twice its last step.
    const Case cases[] = {
        {"upward", -50, -100, -50 - 40 - 40},
        {"downward", -150, 100, -150 + 40 + 40},
        {"up near the bottom", -160, -100, -192},
        {"down near the top", -30, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaCreditos s;
        FondoCreditos& f = s.fondo();
        f.y = c.inicio;
        s.bajar(1000);
        for (int i = 1; i <= 3; ++i) s.mover(1000 + c.paso * i);
        s.soltar(1000 + c.paso * 3);
        EXPECT_NE(f.flickVelY, 0);
        s.frames(80);
        EXPECT_NEAR(f.y, c.final, 1e-9);
        EXPECT_GE(f.y, f.LimiteDerecha);
        EXPECT_LE(f.y, f.LimiteIzquierda);
        if (c.final == 0 || c.final == -192) {
            EXPECT_EQ(f.y, c.final) << "exactly at the limit";
        }
    }
}

TEST(FondoCreditos, SoltarSinDeslizarSeDetiene) {
    EscenaCreditos s;
    FondoCreditos& f = s.fondo();
    f.y = -100;
    s.bajar(1000);
    for (int i = 1; i <= 20; ++i) s.mover(1000 - 5 * i);  // slow
    const double donde = f.y;
    EXPECT_LT(donde, -100);
    s.soltar(900);
    EXPECT_FALSE(f.isFlick);
    EXPECT_EQ(f.flickVelY, 0);
    s.frames(30);
    EXPECT_EQ(f.y, donde);
}

TEST(FondoCreditos, LosEnlacesSiguenElFondoEnCadaCuadro) {
    EscenaCreditos s;
    FondoCreditos& f = s.fondo();
    const rt::AssetId icono = s.sprite("spr_btn_redes_sociales");
    auto comprobar = [&] {
        const auto enlaces = s.engine().all<BtnRedesSocialesBase>();
        std::vector<double> dibujados;
        for (const auto* sp : s.graficos().sprites_on(Capa::Overlay))
            if (sp->sprite == icono) dibujados.push_back(sp->y);
        ASSERT_EQ(dibujados.size(), enlaces.size());
        for (size_t i = 0; i < enlaces.size(); ++i) {
            EXPECT_EQ(enlaces[i]->y, f.y + enlaces[i]->yy);
            EXPECT_EQ(dibujados[i], 5 * (f.y + enlaces[i]->yy));
        }
    };
    s.bajar(1500);
    for (int i = 1; i <= 3; ++i) {
        s.mover(1500 - 100 * i);
        comprobar();
    }
    s.soltar(1200);
    for (int i = 0; i < 20; ++i) {
        comprobar();
        s.frames(1);
    }
    EXPECT_NEAR(f.y, -80, 1e-3);
}

TEST(FondoCreditos, UnFondoCortoNoSeDesplaza) {
    prueba::EscenaPantallas s("rm_creditos", [](rt::Engine& e) { e.create<FondoCorto>(108, 0, 0); });
    FondoCreditos& f = *s.engine().first<FondoCreditos>();
    EXPECT_EQ(f.LimiteDerecha, 0);
    s.arnes().arrastrar(540, 1500, 540, 900, 3);
    s.arnes().arrastrar(540, 900, 540, 1500, 3);
    s.frames(20);
    EXPECT_EQ(f.y, 0);
}

TEST(FondoCreditos, ElUmbralDeArrastreValeSoloEnSuSala) {
    for (double al_entrar : {40.0, 55.0}) {
        SCOPED_TRACE(al_entrar);
        prueba::EscenaPantallas s("rm_prueba_antes", {});
        rt::Engine& e = s.engine();
        e.input().set_drag_threshold_units(al_entrar);
        e.room_goto("rm_creditos");  // the game's own room
        s.frames(1);
        EXPECT_EQ(e.input().drag_threshold_units(), 20) << "0.05 inch";
        e.room_restart();
        s.frames(1);
        EXPECT_EQ(e.input().drag_threshold_units(), 20);
        s.tocar(90, 90);  // the way back
        for (int i = 0; i < 120 && e.room_name() != "rm_menu_principal"; ++i) s.frames(1);
        ASSERT_EQ(e.room_name(), "rm_menu_principal");
        EXPECT_EQ(e.input().drag_threshold_units(), al_entrar);
    }
}

}  // namespace
