// The quit popup: its closing by a touch outside its panel, its two buttons and their clicks.
#include "frontend/salir_juego.h"

#include <gtest/gtest.h>

#include "escena_menu_principal.h"

namespace {

using namespace juego;

void abrir(prueba::EscenaMenuPrincipal& m) {
    m.atras();
}

TEST(SalirJuego, SeCierraDosPasosDespuesDeUnToqueFuera) {
    prueba::comprobar_cierre<FondoSalirJuego>(abrir, 2);
}

TEST(SalirJuego, ElNoCierraTodoYElSiTerminaElJuego) {
    struct Caso {
        const char* nombre;
        double x;
        bool sonido;
        int clics;
        bool fin;
    };
    const Caso casos[] = {
        {"no, sound on", 136, true, 1, false},
        {"no, sound off", 136, false, 0, false},
        {"yes, sound on", 80, true, 0, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.entrar("rm_menu_principal");
        m.frames(1);
        abrir(m);
        m.estado().sonido = c.sonido;
        const int antes = m.clics();
        m.presionar(c.x, 205);
        m.frames(1);
        m.soltar(c.x, 205);
        m.frames(1);
        EXPECT_EQ(m.clics() - antes, c.clics);
        EXPECT_EQ(m.engine().end_requested(), c.fin);
        // "No" takes all three away in its own step; "yes" leaves the closing to the end.
        const int quedan = c.fin ? 1 : 0;
        EXPECT_EQ(m.engine().count<FondoSalirJuego>(), quedan);
        EXPECT_EQ(m.engine().count<ConfirmarSalirJuego>(), quedan);
        EXPECT_EQ(m.engine().count<RechazarSalirJuego>(), quedan);
    }
}

}  // namespace
