// tools/scripts/tabla_y_creditos.txt, frame by frame as the headless runner plays it (touches to the
// platform's panels while one covers the screen), against the runner-server binary on loopback:
// from the boot of a player at level 10, the level to its goal, the leaderboard, the main menu,
// settings, the credits' drag and flicks, a link's web view and its close, and back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/datos_guardados.h"
#include "escena_online.h"
#include "frontend/configuracion.h"
#include "frontend/creditos.h"
#include "online/tabla_mejores_puntajes.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/script.h"
#include "runtime/system_services.h"
#include "runtime/system_services_overlay.h"
#include "servidor_local.h"
#include "support/guion.h"

namespace {

using namespace juego;

// Plays a recorded input script against a local server and checks the game at fixed frames on the
// way. The save file is prepared before the boot; then each turn of the loop feeds the script's
// input for frame f, runs one frame, notes the room and runs the checks due at f. The frame
// numbers in the table follow the script's timing, so a change to the script's pace means moving
// them too. The order of rooms and the saved state are compared at the end.
TEST(GuionTablaCreditos, DelArranqueALosCreditosYDeVuelta) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "tabla_y_creditos.txt"), std::nullopt);

    rt::CurlHttpClient http({.loopback_is_online = true});
    rt::Services servicios;
    servicios.http = &http;
    prueba::EscenaOnline s(servicios, servidor.ajustes_del_juego());
    // Written before arrancar so that the boot reads it: with levels 1 to 9 passed, the next one
    // to play is 10.
    s.archivo().modificar([](DatosGuardados& d) {
        d.set_NombreDeUsuario("Ana            ");
        d.set_Tutorial(1);
        for (int n = 1; n < 10; ++n) d.registrar_nivel_superado(n);
    });
    s.h.arrancar();
    rt::Engine& e = s.h.engine();
    const EstadoGlobal& g = s.h.estado();
    rt::OverlayStack& capas = s.h.juego().capas_de_servicios();
    const auto* sistema = static_cast<const rt::SystemServices*>(e.services().system);
    // Looked up afresh at each call, since the instance is there only while the credits are open;
    // the checks that dereference it must fall on frames inside that room.
    auto fondo = [&] { return e.first<FondoCreditos>(); };
    double soltado = 0;  // where the slow drag let the art go

    // What holds once the frame has run.
    const prueba::Comprobaciones comprobaciones = {
        {3299, [&] { EXPECT_TRUE(e.exists<BtnSuperarPartidaContinuar>()); }},
        {3499,
         [&] {
             // An ASSERT inside a lambda leaves only that lambda: the lines below are skipped, but
             // the script plays on.
             ASSERT_EQ(e.room_name(), "rm_partida_terminada");
             const TablaMejoresPuntajes* t = e.first<TablaMejoresPuntajes>();
             ASSERT_NE(t, nullptr);
             EXPECT_TRUE(t->mostrarPuntaje);
             ASSERT_EQ(t->DatosDeJugadores.size(), 1u);
             EXPECT_EQ(t->DatosDeJugadores[0].nombre, "Ana            ");
             EXPECT_EQ(t->PosicionActual, 1u);
             EXPECT_GT(g.MejorPuntajePersonal, 0u) << "the level's run is the best so far";
             // One run has been scored since the fresh save, so the season's total and the
             // personal best are the same number.
             EXPECT_EQ(g.puntajeTemporada, g.MejorPuntajePersonal);
         }},
        {3575, [&] { EXPECT_TRUE(e.exists<FondoConfiguracion>()); }},
        {3639,
         [&] {
             ASSERT_EQ(e.room_name(), "rm_creditos");
             EXPECT_EQ(e.input().drag_threshold_units(), 20);
         }},
        {3690,
         [&] {
             // The art must be let go strictly between its two ends, 0 and -192. At either end it
             // could not move further, and the comparison nine frames later would not prove that a
             // slow drag leaves no glide.
             soltado = fondo()->y;
             EXPECT_LT(soltado, 0);
             EXPECT_GT(soltado, -192);
         }},
        {3699, [&] { EXPECT_EQ(fondo()->y, soltado) << "no flick, no glide"; }},
        {3750, [&] { EXPECT_EQ(fondo()->y, -192); }},
        {3810, [&] { EXPECT_EQ(fondo()->y, 0); }},
        {3825,
         [&] {
             EXPECT_TRUE(sistema->web_view_open());
             EXPECT_EQ(sistema->web_view_url(), "https://example.com/equipo-runner/facebook");
         }},
        {3875, [&] { EXPECT_FALSE(sistema->web_view_open()); }},
    };
    std::vector<std::string> salas;
    for (uint64_t f = 1; f <= 4000; ++f) {
        // Chosen again on every frame, because a panel such as the web view may open or close
        // between two frames and the touch must reach whichever is in front.
        rt::Input& toques = capas.captures_input() ? capas.input() : e.input();
        guion.feed(f, toques, [](const std::string&) { return false; });
        capas.apply_input();
        s.h.frames(1);
        // The leaderboard's reply comes over the network: give it time.
        if (e.room_name() == "rm_partida_terminada" && !e.first<TablaMejoresPuntajes>()->mostrarPuntaje)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        prueba::anotar_sala(salas, e);
        // Runs after the frame, in script order: the check at 3699 needs the position stored at
        // 3690.
        prueba::comprobar_cuadro(comprobaciones, f);
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(salas, (std::vector<std::string>{"rm_arranque", "rm_menu_principal", "rm_nivel_procedural",
                                               "rm_partida_terminada", "rm_menu_principal", "rm_creditos",
                                               "rm_menu_principal"}));
    EXPECT_EQ(e.input().drag_threshold_units(), 40) << "given back on leaving the credits";
    // The boot started at level 10 and the run passed it.
    EXPECT_EQ(g.nivelActual, 11);
    EXPECT_EQ(s.archivo().leer(&DatosGuardados::MejorPuntajePersonal), g.MejorPuntajePersonal);
    EXPECT_FALSE(sistema->web_view_open());
}

}  // namespace
