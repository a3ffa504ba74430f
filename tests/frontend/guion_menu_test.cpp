// tools/scripts/menu_y_pausa.txt, frame by frame as the headless runner plays it, from the boot of
// a player who has passed level 1: the rooms it goes through, what is open at its turning points,
// and the end of the game on "yes".
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "escena_menu_principal.h"
#include "frontend/configuracion.h"
#include "frontend/salir_juego.h"
#include "run/menu_pausa.h"
#include "run/menu_prepartida.h"
#include "runtime/script.h"
#include "support/guion.h"

namespace {

using namespace juego;

TEST(GuionMenu, DelArranqueALaSalidaPorElPopup) {
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "menu_y_pausa.txt"), std::nullopt);
    // Declared before the harness that is handed its address, so it is destroyed after it.
    rt::FakeAudio audio;
    rt::Services servicios;
    servicios.audio = &audio;
    prueba::Arnes h(servicios);
    // The save is written before the boot, so the game starts from it: level 1 is passed, and the
    // current level checked at the end is therefore 2.
    prueba::preparar_archivo(h, [](DatosGuardados& d) {
        d.set_Tutorial(1);
        d.registrar_nivel_superado(1);
    });
    h.arrancar();
    rt::Engine& e = h.engine();
    const EstadoGlobal& g = h.estado();
    // What holds once the frame has run.
    const prueba::Comprobaciones comprobaciones = {
        {171, [&] { EXPECT_TRUE(e.exists<FondoConfiguracion>()); }},
        {172, [&] { EXPECT_FALSE(g.sonido); }},
        {192, [&] { EXPECT_TRUE(g.sonido && !g.musica); }},
        {212, [&] { EXPECT_TRUE(g.musica && !g.vibracion); }},
        {250, [&] { EXPECT_FALSE(e.exists<FondoConfiguracion>()); }},
        {265, [&] { EXPECT_TRUE(e.exists<FondoSalirJuego>()); }},
        {285, [&] { EXPECT_FALSE(e.exists<FondoSalirJuego>()); }},
        {400, [&] { EXPECT_TRUE(e.exists<FondoMenuPrepartida>()); }},
        {505, [&] { EXPECT_TRUE(e.exists<BtnReanudarPartida>()); }},
        {535, [&] { EXPECT_TRUE(e.exists<ContadorPausa>()); }},
        {720, [&] { EXPECT_TRUE(e.exists<BtnPausa>() && !e.exists<ContadorPausa>()); }},
        {795, [&] { EXPECT_TRUE(e.exists<BtnConfirmarSalirPartida>()); }},
        {875, [&] { EXPECT_TRUE(e.exists<FondoSalirJuego>()); }},
    };
    std::vector<std::string> salas;
    uint64_t f = 1;
    // The limit of 1000 frames only stops a script that never ends the game. When the end is
    // requested in frame 891, the increment still runs and leaves f at 892, hence the f - 1 below.
    for (; f <= 1000 && !e.end_requested(); ++f) {
        // Input goes in before the frame that must see it, and the room and the checks are read
        // after that frame. The callback declines each text answer the script might give, as no
        // dialog is served here.
        guion.feed(f, e.input(), [](const std::string&) { return false; });
        h.frames(1);
        prueba::anotar_sala(salas, e);
        prueba::comprobar_cuadro(comprobaciones, f);
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_TRUE(e.end_requested());
    EXPECT_EQ(f - 1, 891u) << "the frame after the tap on yes";
    // One entry for each change of room, not for each frame, so the main menu appears once per
    // visit.
    EXPECT_EQ(salas,
              (std::vector<std::string>{"rm_arranque", "rm_menu_principal", "rm_tienda_skins",
                                        "rm_menu_principal", "rm_nivel_procedural", "rm_menu_principal"}));
    EXPECT_EQ(g.nivelActual, 2);
    // Each switch was seen off along the way (sound at 172, music at 192, vibration at 212), so
    // this also proves that the last one was turned back on.
    EXPECT_TRUE(g.sonido && g.musica && g.vibracion);
}

}  // namespace
