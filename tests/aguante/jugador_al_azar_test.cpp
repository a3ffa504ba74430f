// A short run of the random player over every way a player starts, against local web servers that
// can be slow, refuse or answer junk: no run fails, no sanitizer speaks, every save keeps the save
// rules, and the rooms a short run must reach are reached, the two dead-end screens included.
#include "jugador_al_azar.h"

#include <gtest/gtest.h>

#include "support/carpeta_temporal.h"

namespace {

TEST(JugadorAlAzar, UnaTandaCortaPorCadaInicio) {
    prueba::CarpetaTemporal carpeta;
    prueba::OpcionesAlAzar o;
    o.runner = RUNNER_GAME_BINARY;
    o.servidor = RUNNER_SERVER_BINARY;
    o.carpeta = carpeta.ruta() / "al_azar";
    o.trabajos = 4;
    o.corridas = prueba::corridas(101, 10, 8000, 0);
    // One more draws through the real renderer, shorter: the software rasteriser is slow.
    prueba::Corrida dibujada;
    dibujada.semilla = 111;
    dibujada.frames = 200;
    dibujada.inicio = prueba::Corrida::Inicio::ConMonedas;
    dibujada.dibuja = true;
    o.corridas.push_back(dibujada);

    const prueba::ResultadoAlAzar r = prueba::jugar_al_azar(o);
    const std::string informe = r.informe();
    SCOPED_TRACE(informe);
    EXPECT_TRUE(r.fallos.empty());
    EXPECT_EQ(r.sanitizadores, 0);
    EXPECT_EQ(r.guardados_rotos, 0u);
    EXPECT_EQ(r.ilegibles, 0u);
    EXPECT_TRUE(r.varios_guardados_por_frame.empty()) << "a change saved in two steps";
    EXPECT_EQ(r.frames, 10u * 8000u + 200u);
    EXPECT_EQ(r.frames_dibujados, 200u);
    EXPECT_GT(r.guardados, 20u);
    EXPECT_GT(r.envios, 0u);
    for (const char* sala : {"rm_arranque", "rm_inicio", "rm_historia", "rm_nivel_1", "rm_menu_principal",
                             "rm_nivel_procedural", "rm_actualizar_juego", "rm_juego_bloqueado"}) {
        ASSERT_TRUE(r.salas.count(sala)) << sala;
        EXPECT_GT(r.salas.at(sala).entradas, 0u) << sala;
    }
}

}  // namespace
