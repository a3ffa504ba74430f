// The settings popup: its button and the popup's row, the closing by a touch outside the panel, the
// toggles (frames, clicks, flags), the name ask and the button to the credits.
#include "frontend/configuracion.h"

#include <gtest/gtest.h>

#include <string>

#include "core/transiciones.h"
#include "escena_menu_principal.h"
#include "frontend/menu_principal.h"

namespace {

using namespace juego;

// The popup, opened from the main menu's settings button.
void abrir(prueba::EscenaMenuPrincipal& m) {
    m.tocar(18, 18);
}

prueba::EscenaMenuPrincipal& con_popup(prueba::EscenaMenuPrincipal& m) {
    m.entrar("rm_menu_principal");
    m.frames(1);
    abrir(m);
    return m;
}

TEST(Configuracion, ElBotonAbreLaFilaDeCincoDetrasDelGuardia) {
    prueba::EscenaMenuPrincipal m;
    con_popup(m);
    EXPECT_EQ(m.clics(), 1);
    rt::Engine& e = m.engine();
    struct Esperado {
        rt::Instance* i;
        double x;
        int depth;
    };
    const Esperado esperados[] = {
        {e.first<FondoConfiguracion>(), 108, -1}, {e.first<BtnSonido>(), 34, -2},
        {e.first<BtnMusica>(), 71, -2},           {e.first<BtnNombreJugador>(), 108, -2},
        {e.first<BtnVibracion>(), 145, -2},       {e.first<BtnInformacion>(), 182, -2},
    };
    for (const Esperado& x : esperados) {
        ASSERT_NE(x.i, nullptr);
        EXPECT_EQ(x.i->x, x.x);
        EXPECT_EQ(x.i->y, 192);
        EXPECT_EQ(x.i->depth(), x.depth);
    }
    // A second tap on the settings button (it lies outside the panel) opens nothing more.
    m.tocar(18, 18);
    EXPECT_EQ(e.count<FondoConfiguracion>(), 1);
    EXPECT_EQ(e.count<BtnSonido>(), 1);
}

TEST(Configuracion, SeCierraTresPasosDespuesDeUnToqueFuera) {
    prueba::comprobar_cierre<FondoConfiguracion>(abrir, 3);
}

// Each toggle's frame follows its flag from its creation, pressed or not; a tap flips only its own
// flag, clicks by its own rule, and starts or stops no song.
TEST(Configuracion, LosInterruptores) {
    struct Caso {
        const char* nombre;
        double x;
        bool EstadoGlobal::*bandera;
        bool sonido, valor;
        int clics;
    };
    const Caso casos[] = {
        {"sound, switched off", 34, &EstadoGlobal::sonido, true, true, 0},
        {"sound, switched on", 34, &EstadoGlobal::sonido, false, false, 1},
        {"music, sound on", 71, &EstadoGlobal::musica, true, true, 1},
        {"music, sound off", 71, &EstadoGlobal::musica, false, false, 0},
        {"vibration, sound on", 145, &EstadoGlobal::vibracion, true, false, 1},
        {"vibration, sound off", 145, &EstadoGlobal::vibracion, false, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        EstadoGlobal& g = m.estado();
        g.sonido = g.musica = g.vibracion = true;
        g.sonido = c.sonido;
        g.*c.bandera = c.valor;
        const EstadoGlobal antes = g;
        con_popup(m);
        rt::Instance* boton = m.engine().collision_point<BtnAjusteBase>(c.x, 192);
        ASSERT_NE(boton, nullptr);
        const double reposo = c.valor ? 0 : 2;
        EXPECT_EQ(boton->image_index, reposo);
        const int clics = m.clics();
        const size_t pedidos = m.audio().requests().size();
        m.presionar(c.x, 192);
        m.frames(1);
        EXPECT_EQ(boton->image_index, reposo + 1);
        m.soltar(c.x, 192);
        m.frames(1);
        EXPECT_EQ(g.*c.bandera, !c.valor);
        EXPECT_EQ(boton->image_index, c.valor ? 2 : 0) << "the idle frame of the new value";
        EXPECT_EQ(m.clics() - clics, c.clics);
        EXPECT_EQ(m.audio().requests().size() - pedidos, size_t(c.clics)) << "no other sound";
        EXPECT_FALSE(m.audio().manager_is_playing("CancionJuego"));
        for (bool EstadoGlobal::*otra :
             {&EstadoGlobal::sonido, &EstadoGlobal::musica, &EstadoGlobal::vibracion})
            if (otra != c.bandera) {
                EXPECT_EQ(g.*otra, antes.*otra);
            }
    }
}

TEST(Configuracion, ElNombreSePreguntaConElNombreActualYSeGuardaPorLasMismasReglas) {
    struct Caso {
        const char* nombre;
        std::string guardado;
        std::string pista;
    };
    const Caso casos[] = {
        {"a name", "Ana Luz" + std::string(8, ' '), "Tu nombre actual es: Ana Luz"},
        {"never given", std::string(15, ' '), "Tu nombre actual es: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.archivo().modificar(&DatosGuardados::set_NombreDeUsuario, c.guardado);
        m.estado().EntradaNombreJugador = "old";
        con_popup(m);
        const int clics = m.clics();
        m.tocar(108, 192);
        EXPECT_EQ(m.clics() - clics, 1);
        ASSERT_NE(m.dialogos().text_input(), nullptr);
        const rt::TextInputRequest f = *m.dialogos().text_input();
        EXPECT_EQ(f.title, "Ingresa un nombre de jugador");
        EXPECT_EQ(f.message, "Máximo 15 caracteres:");
        EXPECT_EQ(f.ok_label, "OK");
        EXPECT_EQ(f.cancel_label, "Cancelar");
        EXPECT_EQ(f.initial_text, "");
        EXPECT_EQ(f.hint, c.pista);
        EXPECT_EQ(f.id, "id_example_1");
        EXPECT_EQ(m.estado().EntradaNombreJugador, "");
    }

    // The answers: refused and asked again, cancelled (nothing stored), accepted.
    prueba::EscenaMenuPrincipal m;
    con_popup(m);
    m.tocar(108, 192);
    m.dialogos().answer("");
    m.frames(2);
    ASSERT_NE(m.dialogos().text_input(), nullptr);
    EXPECT_EQ(m.dialogos().text_input()->cancel_label, "##") << "the retry form";
    m.dialogos().cancel();
    m.frames(2);
    EXPECT_EQ(m.dialogos().text_input(), nullptr);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::NombreDeUsuario), std::string(15, ' '));
    m.tocar(108, 192);
    m.dialogos().answer("Rex!");
    m.frames(2);
    const std::string esperado = "Rex" + std::string(11, ' ');
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::NombreDeUsuario), esperado);
    EXPECT_EQ(m.estado().NombreUsuario, esperado);
}

// The credits button takes its tap with the popup open (no guard), with the slow fade; the popup
// stays until the room changes.
TEST(Configuracion, ElBotonDeInformacionLlevaALosCreditos) {
    prueba::EscenaMenuPrincipal m;
    con_popup(m);
    m.tocar(182, 192);
    const Transicion* t = m.engine().first<Transicion>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_room, "rm_creditos");
    EXPECT_EQ(t->nivelalfa, rt::Fixed(0.05));
    EXPECT_TRUE(m.engine().exists<FondoConfiguracion>());
    for (int i = 0; i < 40 && m.engine().room_name() != "rm_creditos"; ++i) m.frames(1);
    EXPECT_EQ(m.engine().room_name(), "rm_creditos");
    EXPECT_FALSE(m.engine().exists<FondoConfiguracion>());
    EXPECT_TRUE(m.engine().exists<BtnRegresarMenu>());
}

}  // namespace
