// tools/scripts/partida_completa.txt frame by frame as the headless runner plays it (touches to the
// platform's panels while one covers the screen, text answers to the desktop dialog), from an empty
// data folder against the runner-server binary on loopback: each stop seen on the way, then the save
// file and the server's tables at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "frontend/configuracion.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_diaria.h"
#include "rewards/ruleta_revivir.h"
#include "run/menu_pausa.h"
#include "run/multiplicar_moneda.h"
#include "run/pantallas_fin_partida.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/graphics_measure.h"
#include "runtime/http.h"
#include "runtime/particle_world.h"
#include "runtime/script.h"
#include "runtime/storage.h"
#include "runtime/system_services_overlay.h"
#include "servidor_local.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using namespace juego;

TEST(GuionPartidaCompleta, DelArranqueAlPopupDeSalida) {
    if (prueba::carpeta_recursos().empty()) GTEST_SKIP() << "needs the generated assets";
    prueba::CarpetaTemporal base_de_datos, datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "partida_completa.txt"), std::nullopt);

    std::ofstream(datos.ruta() / "settings.ini") << servidor.ajustes_del_juego();
    rt::CurlHttpClient http({.loopback_is_online = true});
    rt::ParticleWorld particulas;
    rt::MeasuringGraphics graficos;
    rt::Services servicios;
    servicios.http = &http;
    servicios.particles = &particulas;
    servicios.graphics = &graficos;
    Configuracion config;
    config.carpeta_datos = datos.ruta();
    config.semilla = 7;
    prueba::Arnes h(servicios, config);
    particulas.set_assets(&h.engine().assets());
    graficos.attach(&h.engine().assets(), prueba::carpeta_recursos());
    h.arrancar();
    rt::Engine& e = h.engine();
    rt::OverlayStack& capas = h.juego().capas_de_servicios();
    std::vector<std::string> salas;
    // The missions panel, the settings popup, the revive wheel's prize, the game-over screen, the
    // daily wheel, the pause menu and the level-passed screen's multiplier stopped for its video,
    // each seen at some frame.
    bool vistos[7] = {};
    const uint64_t total = guion.last_frame() + 200;
    for (uint64_t f = 1; f <= total && !e.end_requested(); ++f) {
        // Each reply lands on the frame after its post, however busy the machine is.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http.unanswered() > 0 && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rt::Input& toques = capas.captures_input() ? capas.input() : e.input();
        rt::DesktopDialogs* dialogos = h.juego().dialogos_de_escritorio();
        guion.feed(f, toques, [&](const std::string& t) { return dialogos && dialogos->answer(t); });
        capas.apply_input();
        h.frames(1);
        prueba::anotar_sala(salas, e);
        vistos[0] = vistos[0] || e.exists<FondoControlMisiones>();
        vistos[1] = vistos[1] || e.exists<FondoConfiguracion>();
        vistos[2] = vistos[2] || (e.exists<RuletaRevivir>() && h.estado().vidas > 0);
        vistos[3] = vistos[3] || e.exists<BtnTerminarPartida>();
        vistos[4] = vistos[4] || e.exists<Ruleta>();
        vistos[5] = vistos[5] || e.exists<BtnReanudarPartida>();
        const auto* multiplicador = e.first<BtnAnuncioMultiplicarMoneda>();
        vistos[6] = vistos[6] || (multiplicador && multiplicador->velocidad == 0);
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_TRUE(e.end_requested()) << "the quit popup's yes ends the game";
    EXPECT_EQ(salas, (std::vector<std::string>{
                         "rm_arranque", "rm_inicio", "rm_historia", "rm_nivel_1", "rm_partida_terminada",
                         "rm_menu_principal", "rm_tienda_skins", "rm_menu_principal", "rm_nivel_procedural",
                         "rm_menu_principal", "rm_nivel_procedural", "rm_partida_terminada",
                         "rm_nivel_procedural", "rm_menu_principal"}));
    EXPECT_TRUE(e.log().contains("Quit popup: the game ends"));
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(vistos[i]) << "stop " << i;

    // The save file as the next start reads it.
    rt::DiskStorage almacen(datos.ruta().string());
    rt::DebugLog log;
    const std::uint64_t id = ArchivoDatosGuardados(almacen, log).leer(&DatosGuardados::ID);
    ASSERT_NE(id, 0u) << "the boot's login gave the player an id";
    ArchivoDatosGuardados(almacen, log).leer([&](const DatosGuardados& d) {
        EXPECT_EQ(d.NombreDeUsuario(), "Dino" + std::string(11, ' ')) << "the name typed in the settings";
        EXPECT_EQ(d.NivelActual(), 3) << "levels 1 and 2 passed";
        EXPECT_EQ(d.Nivel(2), 1);
        EXPECT_EQ(d.Nivel(3), 1);
        EXPECT_EQ(d.TotalDeMonedas(), h.estado().TotalMonedas);
        EXPECT_GE(d.TotalDeMonedas(), 350u + 22u + 98u + 49u)
            << "the gift, level 1, level 2 and its multiplier";
        EXPECT_EQ(d.PuntajeDeTemporada(), 22u + 98u) << "levels 1 and 2; a lost run adds nothing";
        int propias = 0;
        for (int n = 1; n <= 100; ++n) propias += d.Skin(n) == 1;
        EXPECT_EQ(propias, 2) << "the first skin and the one the advert unlocked";
        EXPECT_NE(d.SkinActual(), 1) << "the skin won is worn";
        EXPECT_EQ(d.Skin(d.SkinActual()), 1);
        std::set<int> tipos;
        for (int fila = 0; fila < 4; ++fila) tipos.insert(d.MisionActual(fila));
        EXPECT_EQ(tipos.size(), 4u) << "four missions of four kinds";
        EXPECT_EQ(d.ProgresoDeMision(1), 2) << "level 1's shot broke its two cactus";
        EXPECT_EQ(d.CantidadDeBoosterDisponible(1), 0u)
            << "booster 1 chosen for both runs of level 2 and for level 3";
    });

    // The server's tables: the player, the granted gift, and the season's row.
    std::string salida;
    ASSERT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;
    EXPECT_EQ(salida.find("last daily gift: never"), std::string::npos) << salida;
    ASSERT_EQ(servidor.admin({"export-season"}, salida), 0) << salida;
    EXPECT_NE(salida.find("\n1," + std::to_string(id) + ",Dino,120,23,"), std::string::npos)
        << "level 2's post: the new name, the season's two levels and the skin worn\n"
        << salida;
}

}  // namespace
