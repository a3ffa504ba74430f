// The settings popup: its button and the popup's row, the closing by a touch outside the panel, the
// toggles (frames, clicks, flags), the name change (its ask, its cancels, what it stores and what it
// does not post) and the button to the credits.
#include "frontend/configuracion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/transiciones.h"
#include "escena_menu_principal.h"
#include "frontend/menu_principal.h"
#include "online/tabla_mejores_puntajes.h"

namespace {

using namespace juego;

// A stand-in for the leaderboard screen, which carries the post's fields.
class PantallaPuntajes : public rt::Instance, public CamposTablaMejoresPuntajes {
    RT_KIND(PantallaPuntajes, rt::Instance)
};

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

// The 16 bytes of the name slot as the save file on disk holds them.
std::string ranura_en_disco(prueba::EscenaMenuPrincipal& m) {
    std::ifstream f(m.arnes().datos() / ArchivoDatosGuardados::kNombreArchivo, std::ios::binary);
    std::string bytes(16, '\0');
    f.seekg(35);
    f.read(bytes.data(), 16);
    return f ? bytes : std::string();
}

// The press look works inside the open popup, and the tap asks with the stored name, its fill-up
// spaces taken off, in the hint; nothing is posted.
TEST(Configuracion, ElNombreSePreguntaConElNombreActual) {
    struct Caso {
        const char* nombre;
        std::string guardado;
        std::string pista;
    };
    const Caso casos[] = {
        {"a name", "Ana" + std::string(12, ' '), "Tu nombre actual es: Ana"},
        {"inner spaces stay", "Ana Luz" + std::string(8, ' '), "Tu nombre actual es: Ana Luz"},
        {"never given", std::string(15, ' '), "Tu nombre actual es: "},
        {"a blank of 12", std::string(12, ' '), "Tu nombre actual es: "},
        {"15 letters", "ABCDEFGHIJKLMNO", "Tu nombre actual es: ABCDEFGHIJKLMNO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.archivo().modificar(&DatosGuardados::set_NombreDeUsuario, c.guardado);
        m.estado().EntradaNombreJugador = "old";
        con_popup(m);
        const size_t enviados = m.arnes().http().sent().size();
        const int clics = m.clics();
        BtnNombreJugador* boton = m.engine().first<BtnNombreJugador>();
        ASSERT_NE(boton, nullptr);
        m.presionar(108, 192);
        m.frames(1);
        EXPECT_EQ(boton->image_index, 1) << "pressed although the popup guard is up";
        m.soltar(108, 192);
        m.frames(1);
        EXPECT_EQ(boton->image_index, 0);
        EXPECT_EQ(m.clics() - clics, 1);
        ASSERT_EQ(m.dialogos().opened().size(), 1u);
        const rt::TextInputRequest f = *m.dialogos().text_input();
        EXPECT_EQ(f.title, "Ingresa un nombre de jugador");
        EXPECT_EQ(f.message, "Máximo 15 caracteres:");
        EXPECT_EQ(f.ok_label, "OK");
        EXPECT_EQ(f.cancel_label, "Cancelar");
        EXPECT_EQ(f.initial_text, "");
        EXPECT_EQ(f.hint, c.pista);
        EXPECT_EQ(f.id, "id_example_1");
        EXPECT_EQ(m.estado().EntradaNombreJugador, "");
        m.frames(5);
        EXPECT_EQ(m.arnes().http().sent().size(), enviados);
    }
}

// A new name with two-byte letters: in the slot with its spaces and NUL, in EstadoGlobal at once,
// never posted by the change itself, and sent from the file in the next leaderboard post.
TEST(Configuracion, UnNombreNuevoVaAlArchivoYAlSiguienteEnvio) {
    prueba::EscenaMenuPrincipal m;
    con_popup(m);
    const size_t enviados = m.arnes().http().sent().size();
    m.tocar(108, 192);
    m.frames(3);
    EXPECT_EQ(m.arnes().http().sent().size(), enviados) << "nothing before the answer";
    m.dialogos().answer("\xC3\x91o\xC3\xB1o");  // "Ñoño"
    m.frames(3);
    const std::string esperado = "\xC3\x91o\xC3\xB1o" + std::string(9, ' ');
    EXPECT_EQ(ranura_en_disco(m), esperado + std::string(1, '\0'));
    EXPECT_EQ(m.estado().NombreUsuario, esperado);
    EXPECT_EQ(m.dialogos().opened().size(), 1u);
    EXPECT_TRUE(m.engine().exists<FondoConfiguracion>());
    m.frames(30);
    EXPECT_EQ(m.arnes().http().sent().size(), enviados) << "nothing at the change";

    // The post reads the file, whatever the record in memory says.
    m.estado().NombreUsuario = "otro";
    auto& pantalla = m.engine().create<PantallaPuntajes>(0, 0, 0);
    envio_datos_tabla_mejores_puntajes(pantalla, 10, 10);
    ASSERT_EQ(m.arnes().http().sent().size(), enviados + 1);
    EXPECT_NE(m.arnes().http().last()->body.find("&NombreDeJugador=w5Fvw7FvICAgICAgICAg&"), std::string::npos)
        << m.arnes().http().last()->body;
}

// A cancel, at the ask or at any re-ask, ends the change: the stored name stays, no further ask
// opens, and the popup still closes on a touch held outside it.
TEST(Configuracion, CancelarDejaElNombreYElPopup) {
    struct Caso {
        const char* nombre;
        const char* antes;  // answered before the cancel, nullptr for none
        size_t preguntas;
    };
    const Caso casos[] = {
        {"at the ask", nullptr, 1},
        {"at the re-ask after 16 letters", "ABCDEFGHIJKLMNOP", 2},
        {"at the re-ask after an empty OK", "", 2},
    };
    const std::string guardado = "Ana" + std::string(12, ' ');
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        m.archivo().modificar(&DatosGuardados::set_NombreDeUsuario, guardado);
        m.estado().NombreUsuario = guardado;
        con_popup(m);
        const size_t enviados = m.arnes().http().sent().size();
        m.tocar(108, 192);
        if (c.antes) {
            m.dialogos().answer(c.antes);
            m.frames(2);
            ASSERT_NE(m.dialogos().text_input(), nullptr);
            EXPECT_EQ(m.dialogos().text_input()->cancel_label, "##") << "the retry form";
            EXPECT_EQ(m.dialogos().text_input()->initial_text, c.antes);
        }
        m.dialogos().cancel();
        m.frames(5);
        EXPECT_EQ(m.dialogos().text_input(), nullptr);
        EXPECT_EQ(m.dialogos().opened().size(), c.preguntas);
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::NombreDeUsuario), guardado);
        EXPECT_EQ(m.estado().NombreUsuario, guardado);
        EXPECT_EQ(m.arnes().http().sent().size(), enviados);
        ASSERT_TRUE(m.engine().exists<FondoConfiguracion>());
        m.presionar(108, 40);
        m.frames(10);
        m.soltar(108, 40);
        m.frames(2);
        EXPECT_TRUE(m.engine().exists<FondoConfiguracion>());
        m.frames(1);
        EXPECT_FALSE(m.engine().exists<FondoConfiguracion>());
        EXPECT_FALSE(m.engine().exists<BtnNombreJugador>());
    }
}

// A name shortened by dropped characters writes its NUL early and leaves the slot's last bytes;
// the byte after the slot is never touched.
TEST(Configuracion, UnNombreMasCortoDejaLosBytesTrasElNul) {
    prueba::EscenaMenuPrincipal m;
    m.archivo().modificar([](DatosGuardados& d) {
        d.set_NombreDeUsuario("ABCDEFGHIJKLMNO");
        d.set_Tutorial(1);
    });
    con_popup(m);
    m.tocar(108, 192);
    m.dialogos().answer("Rex!!!!");
    m.frames(2);
    EXPECT_EQ(ranura_en_disco(m),
              "Rex" + std::string(8, ' ') + std::string(1, '\0') + "MNO" + std::string(1, '\0'));
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::Tutorial), 1);
    EXPECT_EQ(m.estado().NombreUsuario, "Rex" + std::string(8, ' '));
}

// A tap above the panel, and the 3 steps the popup waits after it.
void cerrar_popup(prueba::EscenaMenuPrincipal& m) {
    m.tocar(108, 40);
    m.frames(4);
    ASSERT_FALSE(m.engine().exists<FondoConfiguracion>());
}

// Only the answers to the button's own asks are taken: none after the popup has closed, not even
// by the button of a popup opened since, which asked nothing; two asks of one button are both
// answered, the last answer stored.
TEST(Configuracion, SoloSeTomanLasRespuestasASusPreguntas) {
    struct Caso {
        const char* nombre;
        void (*entre)(prueba::EscenaMenuPrincipal&);  // after the first ask, before the answers
        std::vector<std::string> respuestas;
        std::string guardado;
    };
    const Caso casos[] = {
        {"the popup closed", cerrar_popup, {"Nuevo"}, std::string(15, ' ')},
        {"the popup closed and opened again",
         [](prueba::EscenaMenuPrincipal& m) {
             cerrar_popup(m);
             abrir(m);
             ASSERT_TRUE(m.engine().exists<BtnNombreJugador>());
         },
         {"Nuevo"},
         std::string(15, ' ')},
        {"a second ask of the same button",
         [](prueba::EscenaMenuPrincipal& m) { m.tocar(108, 192); },
         {"Uno", "Dos"},
         "Dos" + std::string(12, ' ')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        prueba::EscenaMenuPrincipal m;
        con_popup(m);
        m.tocar(108, 192);
        ASSERT_NE(m.dialogos().text_input(), nullptr);
        c.entre(m);
        for (const std::string& r : c.respuestas) {
            m.dialogos().answer(r);
            m.frames(2);
        }
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::NombreDeUsuario), c.guardado);
        EXPECT_EQ(m.estado().NombreUsuario, c.guardado);
        EXPECT_EQ(m.dialogos().text_input(), nullptr) << "no ask left open";
    }
}

// Without a text-input dialog the tap clicks and says so in the debug log; the popup stays usable.
TEST(Configuracion, SinDialogoElBotonSoloLoAnota) {
    prueba::EscenaMenuPrincipal m;
    m.engine().services().dialogs = nullptr;
    con_popup(m);
    const int clics = m.clics();
    m.tocar(108, 192);
    EXPECT_EQ(m.clics() - clics, 1);
    EXPECT_TRUE(m.engine().log().contains("Name button: this platform has no text-input dialog"));
    EXPECT_TRUE(m.engine().first<FondoConfiguracion>()->emilinarMenu);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::NombreDeUsuario), std::string(15, ' '));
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
