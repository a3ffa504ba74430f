// The player in small layouts: jumps, landing, bounces, drop-through, swipes and the shot,
// pick-ups, the hit blink and the invincible look.
#include <gtest/gtest.h>

#include "run/escena.h"
#include "run/fin_partida.h"
#include "run/pantallas_fin_partida.h"
#include "run/spawners.h"

using namespace juego;
using prueba::Escena;

namespace {

// Overlay points: the whole screen takes the player's gestures.
constexpr double kGx = 540, kGy = 960;

// A gesture straight from start to end, handed to the player's global drag events directly;
// `pasos` dragging frames (0: a drag that ends before any).
void deslizar(Personaje& p, double dx, double dy, int pasos = 3) {
    rt::Gesture g;
    g.x = 100;
    g.y = 100;
    p.on_global_drag_start(g);
    for (int i = 1; i <= pasos; ++i) {
        g.x = 100 + dx * i / pasos;
        g.y = 100 + dy * i / pasos;
        p.on_global_dragging(g);
    }
    p.on_global_drag_end(g);
}

}  // namespace

TEST(Personaje, SaltaDosVecesYVuelveASaltarAlAterrizar) {
    Escena e;
    e.frames(2);
    Personaje& p = e.personaje();
    EXPECT_EQ(p.sprite_index, e.engine().assets().sprite("spr_caminando_1"));
    e.arnes().tap(kGx, kGy);
    EXPECT_EQ(p.saltos, 1);
    EXPECT_DOUBLE_EQ(p.vspeed(), -5.7);  // the impulse of 6, one frame of gravity
    EXPECT_EQ(p.sprite_index, e.engine().assets().sprite("spr_saltando_1"));
    e.frames(10);
    e.arnes().tap(kGx, kGy);
    EXPECT_EQ(p.saltos, 2);
    EXPECT_DOUBLE_EQ(p.vspeed(), -5.7);  // a jump replaces the speed it had
    e.frames(1);
    double v = p.vspeed();
    e.arnes().tap(kGx, kGy);  // a third tap in the air does nothing
    EXPECT_EQ(p.saltos, 2);
    EXPECT_NEAR(p.vspeed(), v + 0.6, 1e-9);
    EXPECT_EQ(e.veces("snd_saltar"), 2);

    for (int i = 0; i < 200 && p.saltos != 0; ++i) e.frames(1);
    EXPECT_EQ(p.saltos, 0);
    EXPECT_DOUBLE_EQ(p.y, kYSuelo);
    EXPECT_EQ(p.sprite_index, e.engine().assets().sprite("spr_caminando_1"));
    e.arnes().tap(kGx, kGy);
    EXPECT_EQ(p.saltos, 1);
}

TEST(Personaje, NoSaltaNiDisparaConUnaPantallaDeFinAbierta) {
    Escena e;
    e.frames(2);
    e.estado().municion = 16;
    e.engine().create<BtnTerminarPartida>(0, 0, 0);
    e.arnes().tap(kGx, kGy);
    EXPECT_EQ(e.personaje().saltos, 0);
    deslizar(e.personaje(), 60, 0);
    EXPECT_FALSE(e.engine().exists<Bala>());
    e.frames(1);
    EXPECT_EQ(e.personaje().sprite_index, e.engine().assets().sprite("spr_saltando_1"));
}

TEST(Personaje, PatasLargasSoloValenParaElPrimerPersonajeDeLaPartida) {
    Escena e;
    e.estado().boostersActivados[3] = 1;
    e.engine().room_restart();
    e.frames(2);
    EXPECT_EQ(e.personaje().alturaExtra, 1);
    EXPECT_EQ(e.estado().boostersActivados[3], 0);
    e.arnes().tap(kGx, kGy);
    EXPECT_DOUBLE_EQ(e.personaje().vspeed(), -6.7);
    e.engine().room_restart();
    e.frames(2);
    EXPECT_EQ(e.personaje().alturaExtra, 0);
}

TEST(Personaje, AterrizaEnPlataformasYRebotaEnBloquesDeSalto) {
    Escena e([](rt::Instance& s) {
        crear_bloque(s, 24, 250, 3);
        crear_bloque_salto(s, 120, 250);
    });
    e.estado().velocidad = 0;
    Personaje& p = e.personaje();
    p.y = 200;
    p.set_vspeed(0);
    p.saltos = 2;
    for (int i = 0; i < 60 && p.saltos != 0; ++i) e.frames(1);
    EXPECT_DOUBLE_EQ(p.y, 250);
    EXPECT_EQ(p.saltos, 0);
    for (int i = 0; i < 10; ++i) {
        e.frames(1);
        EXPECT_NEAR(p.y, 250, 0.31);  // standing: landed again every second frame
    }

    // Moved over the jump block, the player bounces with the jump impulse and keeps both jumps.
    p.x = 128;
    p.y = 240;
    e.frames(1);
    for (int i = 0; i < 30 && p.vspeed() >= 0; ++i) e.frames(1);
    EXPECT_DOUBLE_EQ(p.vspeed(), -6);
    EXPECT_EQ(p.saltos, 0);
    EXPECT_EQ(e.veces("snd_saltar"), 1);
}

TEST(Personaje, DeslizarAbajoAtraviesaLaPlataformaYSoloLaPlataforma) {
    struct Caso {
        const char* nombre;
        bool plataforma, bloque_salto;
        bool atraviesa;
    };
    const Caso casos[] = {
        {"sobre una plataforma", true, false, true},
        {"sobre un bloque de salto", false, true, false},
        {"sobre el suelo", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e([&](rt::Instance& s) {
            if (c.plataforma) crear_bloque(s, 24, 250, 3);
            if (c.bloque_salto) crear_bloque_salto(s, 32, 250);
        });
        e.estado().velocidad = 0;
        Personaje& p = e.personaje();
        if (c.plataforma || c.bloque_salto) p.y = 250;
        e.frames(2);
        if (c.bloque_salto) {  // wait for the bounce to come back down onto the block
            for (int i = 0; i < 100 && !(p.vspeed() == 0 && p.y == 250); ++i) e.frames(1);
        }
        // A real swipe down through the input: 120 room units over 3 dragging frames.
        e.arnes().arrastrar(kGx, 800, kGx, 1400);
        EXPECT_EQ(e.veces("snd_delizar"), c.atraviesa ? 1 : 0);
        if (!c.atraviesa) continue;
        EXPECT_TRUE(p.buscarBloqueDebajo || p.y > 250);
        for (int i = 0; i < 120 && !(p.y == kYSuelo && p.saltos == 0 && !p.buscarBloqueDebajo); ++i)
            e.frames(1);
        EXPECT_DOUBLE_EQ(p.y, kYSuelo);
        EXPECT_FALSE(p.buscarBloqueDebajo);
    }
}

TEST(Personaje, ElDisparoEsperaLaMunicionLlena) {
    Escena e;
    e.frames(2);
    Personaje& p = e.personaje();
    e.estado().municion = 15;
    e.arnes().arrastrar(300, kGy, 900, kGy);  // fast, to the right
    EXPECT_FALSE(e.engine().exists<Bala>());
    EXPECT_EQ(e.estado().municion, 15);
    e.estado().municion = 16;
    e.arnes().arrastrar(300, kGy, 900, kGy);
    ASSERT_TRUE(e.engine().exists<Bala>());
    EXPECT_EQ(e.estado().municion, 0);
    EXPECT_EQ(e.veces("snd_crear_bala"), 1);
    Bala& b = *e.engine().first<Bala>();
    EXPECT_DOUBLE_EQ(b.ystart, p.y - 24);
    EXPECT_DOUBLE_EQ(b.xstart, p.x);
}

TEST(Personaje, SoloUnDeslizamientoRapidoALaDerechaDispara) {
    struct Caso {
        const char* nombre;
        double dx, dy;
        int pasos;
        bool dispara;
    };
    const Caso casos[] = {
        {"derecha rapida", 60, 0, 3, true},
        {"derecha un poco abajo", 60, 20, 3, true},
        {"lenta: 4.5 por cuadro no basta", 13.5, 0, 3, false},
        {"exactamente 45 grados", 30, -30, 3, false},
        {"exactamente 315 grados", 30, 30, 3, false},
        {"izquierda", -60, 0, 3, false},
        {"arriba", 0, -60, 3, false},
        {"sin cuadros de arrastre", 60, 0, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e;
        e.frames(1);
        e.estado().municion = 16;
        deslizar(e.personaje(), c.dx, c.dy, c.pasos);
        EXPECT_EQ(e.engine().exists<Bala>(), c.dispara);
        EXPECT_EQ(e.estado().municion, c.dispara ? 0 : 16);
    }
}

TEST(Personaje, UnArrastreSinCuadrosOAjenoNoEsUnDeslizamiento) {
    Escena e;
    e.frames(1);
    e.estado().municion = 16;
    // Through the input: the touch passes the threshold and lifts in the next frame.
    e.engine().input().touch_down(300, kGy);
    e.frames(1);
    e.engine().input().touch_move(900, kGy);
    e.frames(1);
    e.engine().input().touch_up(900, kGy);
    e.frames(1);
    EXPECT_FALSE(e.engine().exists<Bala>());
    EXPECT_EQ(e.personaje().SwipeSpeed, 0);

    // Dragging frames of a drag this player never saw begin (it was made mid-drag) measure nothing.
    rt::Gesture g;
    g.x = 200;
    g.y = 100;
    Personaje& p = e.personaje();
    p.on_global_dragging(g);
    p.on_global_dragging(g);
    p.on_global_drag_end(g);
    EXPECT_FALSE(e.engine().exists<Bala>());
}

TEST(Personaje, AterrizaSiempreEnElPisoMasAltoBajoLosPies) {
    for (bool invertido : {false, true}) {
        SCOPED_TRACE(invertido ? "el mas bajo creado primero" : "el mas alto creado primero");
        Escena e([&](rt::Instance& s) {
            if (invertido) crear_bloque(s, 24, 253, 3);
            crear_bloque(s, 24, 250, 3);
            if (!invertido) crear_bloque(s, 24, 253, 3);
        });
        Personaje& p = e.personaje();
        p.y = 252;
        p.yprevious = 251;
        p.set_vspeed(1);
        p.on_end_step();
        EXPECT_DOUBLE_EQ(p.y, 250);
    }
}

// A fall of 6.3 in one frame: it stops on every top the feet pass, whatever its thickness, and on
// nothing whose top was already above the feet a frame ago.
TEST(Personaje, AlCaerAterrizaSoloEnLosTopesQueCruzanLosPies) {
    struct Caso {
        const char* nombre;
        bool fino;         // a 1-unit solid, else a 16-unit platform
        double x, y;       // the solid's top-left
        double velocidad;  // the world speed, to slide it in during the frame
        double pies;       // the feet a frame before
        bool aterriza;
    };
    const Caso casos[] = {
        // Its body spans 190 to 206; the feet reach 207.3, below its bottom, so nothing under them.
        {"plataforma que entra de lado a la altura del cuerpo", false, 50, 190, 4, 201, false},
        {"piso fino cruzado en la caida", true, 24, 200, 0, 195, true},
        {"piso fino con el tope justo en los pies de antes", true, 24, 200, 0, 200, true},
        {"piso fino ya por encima de los pies de antes", true, 24, 200, 0, 200.5, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e;
        rt::SpriteInfo fino;
        fino.name = "spr_prueba_fino";
        fino.width = 48;
        fino.height = 1;
        fino.bbox_right = 47;
        fino.bbox_bottom = 0;
        rt::AssetId id = e.engine().assets().add_sprite(fino);
        e.estado().velocidad = c.velocidad;
        Plataforma& piso = e.engine().create<Plataforma>(c.x, c.y, 0);
        if (c.fino) piso.sprite_index = id;
        Personaje& p = e.personaje();
        p.y = c.pies;
        p.set_vspeed(6);
        p.gravity = 0.3;
        p.saltos = 1;
        e.frames(1);
        // The solid is under the foot box now, whether it slid in or stood there.
        ASSERT_LT(piso.bbox().left, p.x + p.ancho);
        ASSERT_GT(piso.bbox().right, p.x - p.ancho);
        if (c.aterriza) {
            EXPECT_DOUBLE_EQ(p.y, c.y);
            EXPECT_EQ(p.saltos, 0);
        } else {
            EXPECT_DOUBLE_EQ(p.y, c.pies + 6.3);
            EXPECT_DOUBLE_EQ(p.vspeed(), 6);
            EXPECT_EQ(p.saltos, 1);
        }
    }
}

TEST(Personaje, CaidaYAlturaTienenLimites) {
    Escena e;
    Personaje& p = e.personaje();
    p.y = 20;
    p.set_vspeed(10);
    e.frames(1);
    EXPECT_DOUBLE_EQ(p.vspeed(), 6);
    p.y = 14;
    p.set_vspeed(-6);
    p.gravity = 0;
    e.frames(1);
    EXPECT_DOUBLE_EQ(p.y, 12);
}

TEST(Personaje, RecogeMonedasYDiamantes) {
    struct Caso {
        const char* nombre;
        bool diamante;
        int municion, municion_despues;
        int64_t puntaje;
    };
    const Caso casos[] = {
        {"moneda", false, 3, 4, 1},
        {"diamante", true, 3, 4, 10},
        {"moneda con la municion llena", false, 16, 16, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Escena e([&](rt::Instance& s) {
            if (c.diamante)
                crear_diamante(s, 34, 300);
            else
                crear_moneda(s, 34, 300);
        });
        e.estado().velocidad = 0;
        e.estado().municion = c.municion;
        e.frames(1);
        EXPECT_EQ(e.estado().puntajePartida, c.puntaje);
        EXPECT_EQ(e.estado().municion, c.municion_despues);
        EXPECT_EQ(e.engine().count<Moneda>() + e.engine().count<Diamante>(), 0);
        EXPECT_EQ(e.veces("snd_moneda"), 1);
    }
}

TEST(Personaje, ParpadeaSetentaYSieteCuadrosTrasUnGolpe) {
    Escena e;
    e.frames(1);
    Personaje& p = e.personaje();
    p.parpadeoActivo = true;
    p.alarm[0] = 1;
    int oculto = 0;
    for (int f = 1; f <= 77; ++f) {
        e.frames(1);
        bool dibujado = false;
        for (auto& d : e.graficos().dibujos) dibujado |= d.sprite == p.sprite_index;
        oculto += !dibujado;
        if (f < 77) {
            EXPECT_TRUE(p.parpadeoActivo) << f;
        }
    }
    EXPECT_FALSE(p.parpadeoActivo);
    EXPECT_EQ(oculto, 40);
    EXPECT_EQ(p.totalParpadeos, 20);
}

TEST(Personaje, InvencibleSeDibujaOtraVezConSuShader) {
    Escena e;
    e.estado().invencibilidad = true;
    e.frames(1);
    auto& gr = e.graficos();
    rt::AssetId shader = e.engine().assets().shader("shd_invensibilidad");
    int planos = 0, con_shader = 0;
    for (auto& d : gr.dibujos)
        if (d.sprite == e.personaje().sprite_index) (d.shader == shader ? con_shader : planos)++;
    EXPECT_EQ(planos, 1);
    EXPECT_EQ(con_shader, 1);
    struct Esperado {
        const char* nombre;
        std::vector<float> valores;
    };
    const Esperado esperados[] = {
        {"u_uv", {0, 1}},  // left and right of the frame (the recording renderer's whole texture)
        {"u_speed", {2}},         {"u_time", {float(1.0 / 60)}}, {"u_saturation", {0.7f}},
        {"u_brightness", {0.8f}}, {"u_section", {0.5f}},         {"u_mix", {0.5f}},
    };
    ASSERT_EQ(gr.uniformes.size(), std::size(esperados));
    for (auto& u : esperados) {
        SCOPED_TRACE(u.nombre);
        auto it = std::find_if(gr.uniformes.begin(), gr.uniformes.end(),
                               [&](auto& x) { return x.nombre == u.nombre; });
        ASSERT_NE(it, gr.uniformes.end());
        EXPECT_EQ(it->valores, u.valores);
    }
}

TEST(Bala, VuelaADosPorCuadroHastaPasarX232) {
    Escena e;
    e.estado().velocidad = 0;
    Bala& b = e.engine().create<Bala>(200, 100, -1);
    rt::InstanceId id = b.id();
    e.frames(16);
    ASSERT_NE(e.engine().get(id), nullptr);
    EXPECT_DOUBLE_EQ(b.x, 232);  // reaching 232 does not pass it
    e.frames(1);
    EXPECT_EQ(e.engine().get(id), nullptr);
}

namespace {
// A button that deactivates the player on its own tap, as the pause does.
class BotonQueDesactiva : public rt::Instance {
    RT_KIND(BotonQueDesactiva, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_btn_pausa"; }
    void on_tap(const rt::Gesture&) override {
        if (auto* p = engine().first<Personaje>()) engine().deactivate(*p);
    }
};
}  // namespace

TEST(Personaje, ElToqueDeUnBotonQueLoDesactivaNoLoHaceSaltar) {
    Escena e;
    e.frames(2);
    auto& boton = e.engine().create<BotonQueDesactiva>(200, 20, -10);
    Personaje& p = e.personaje();
    // Overlay point over the button's centre (room x 5).
    e.arnes().tap(boton.x * 5, boton.y * 5);
    EXPECT_EQ(e.engine().first<Personaje>(), nullptr);  // the button took the tap first
    EXPECT_EQ(p.saltos, 0);
    e.engine().activate(p.id());
    e.arnes().tap(540, 1500);  // elsewhere: a jump
    EXPECT_EQ(p.saltos, 1);
}
