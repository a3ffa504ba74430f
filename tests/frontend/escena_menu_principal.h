// A game booted with the fakes of the platform services (adverts, push, dialogs, the system
// services, sound) and a renderer that keeps each frame's overlay draws, ready to enter the menu
// rooms. Touches are given in room units (the view sits at the origin in every menu room).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/datos_guardados.h"
#include "core/escena_interfaz.h"
#include "core/juego.h"
#include "run/menu_prepartida.h"
#include "runtime/adverts.h"
#include "runtime/audio_fake.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/push.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace prueba {

class EscenaMenuPrincipal {
  public:
    // `graficos`: a renderer of the test's own (the real one, for pictures) instead of the recorder.
    explicit EscenaMenuPrincipal(rt::PushPermission permiso = rt::PushPermission::NotDetermined,
                                 rt::Graphics* graficos = nullptr)
        : push_(permiso), arnes_(servicios(graficos)) {
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        arnes_.arrancar();
        // The push service reports at its start, in the boot room, as in the game.
        arnes_.frames(1);
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakePush& push() { return push_; }
    rt::FakeDialogs& dialogos() { return dialogos_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    rt::FakeAudio& audio() { return audio_; }
    GrabadoraGui& graficos() { return grabadora_; }
    juego::ArchivoDatosGuardados archivo() { return {arnes_.juego().almacen(), engine().log()}; }

    // Enters the room at once, as the end of a fade does.
    void entrar(const char* sala) { engine().start(sala); }
    void frames(int n) { arnes_.frames(n); }
    // A tap at a room point: pressed in the next frame, released in the one after.
    void tocar(double x, double y) { arnes_.tap(5 * x, 5 * y); }
    void presionar(double x, double y) { engine().input().touch_down(5 * x, 5 * y); }
    void mover(double x, double y) { engine().input().touch_move(5 * x, 5 * y); }
    void soltar(double x, double y) { engine().input().touch_up(5 * x, 5 * y); }
    void atras() {
        engine().input().back_key();
        frames(1);
    }
    int clics() { return audio_.times_played(engine().assets().sound("snd_boton_seleccion")); }
    rt::AssetId sprite(const char* nombre) { return engine().assets().sprite(nombre); }

  private:
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos ? graficos : &grabadora_;
        s.audio = &audio_;
        s.adverts = &anuncios_;
        s.push = &push_;
        s.dialogs = &dialogos_;
        s.system = &sistema_;
        return s;
    }
    rt::FakeAudio audio_;
    GrabadoraGui grabadora_;
    rt::FakeAdverts anuncios_;
    rt::FakePush push_;
    rt::FakeDialogs dialogos_;
    rt::FakeSystemServices sistema_;
    Arnes arnes_;
};

// A popup that closes `pasos` steps after the last step in which a touch was down outside its
// panel, opened in the main menu by `abrir`: every pattern of touch, and the closing tap on the
// play button, which the popup still covers when the tap is delivered.
template <class Fondo>
void comprobar_cierre(const std::function<void(EscenaMenuPrincipal&)>& abrir, int pasos) {
    constexpr double kFueraX = 108, kFueraY = 40;     // above both panels
    constexpr double kDentroX = 108, kDentroY = 160;  // inside both, on no button
    struct Caso {
        const char* nombre;
        // Runs the touch; returns the steps the popup must still live after it.
        int (*tocar)(EscenaMenuPrincipal&, int pasos);
    };
    const Caso casos[] = {
        {"held outside, then lifted",
         [](EscenaMenuPrincipal& m, int k) {
             m.presionar(kFueraX, kFueraY);
             m.frames(20);
             EXPECT_TRUE(m.engine().exists<Fondo>()) << "kept open while held";
             m.soltar(kFueraX, kFueraY);
             return k - 1;
         }},
        {"a tap outside",
         [](EscenaMenuPrincipal& m, int k) {
             m.presionar(kFueraX, kFueraY);
             m.frames(1);
             m.soltar(kFueraX, kFueraY);
             return k - 1;
         }},
        {"outside, then slid inside and held",
         [](EscenaMenuPrincipal& m, int k) {
             m.presionar(kFueraX, kFueraY);
             m.frames(5);
             m.mover(kDentroX, kDentroY);
             return k - 1;
         }},
        {"inside only",
         [](EscenaMenuPrincipal& m, int) {
             m.presionar(kDentroX, kDentroY);
             m.frames(10);
             m.soltar(kDentroX, kDentroY);
             m.frames(10);
             return -1;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EscenaMenuPrincipal m;
        m.entrar("rm_menu_principal");
        m.frames(1);
        const size_t sin_popup = m.engine().instance_count();
        abrir(m);
        m.frames(1);
        ASSERT_TRUE(m.engine().exists<Fondo>());
        const int vive = c.tocar(m, pasos);
        if (vive < 0) {
            EXPECT_TRUE(m.engine().exists<Fondo>());
            continue;
        }
        m.frames(vive);
        EXPECT_TRUE(m.engine().exists<Fondo>());
        m.frames(1);
        EXPECT_FALSE(m.engine().exists<Fondo>());
        EXPECT_EQ(m.engine().instance_count(), sin_popup) << "its buttons go with it";
    }

    // The tap that closes the popup from the play button does not start the play button.
    EscenaMenuPrincipal m;
    m.entrar("rm_menu_principal");
    m.frames(1);
    abrir(m);
    m.frames(1);
    const int clics = m.clics();
    m.tocar(108, 268);
    m.frames(pasos + 2);
    EXPECT_FALSE(m.engine().exists<Fondo>());
    EXPECT_EQ(m.clics(), clics);
    EXPECT_FALSE(m.engine().exists<juego::FondoMenuPrepartida>());
}

}  // namespace prueba
