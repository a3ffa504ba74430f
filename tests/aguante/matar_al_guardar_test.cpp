// A short kill test of the save: a few kills at the saves of each kind of play, and every file left
// whole, from before or after a change, and one the game starts from.
#include "matar_al_guardar.h"

#include <gtest/gtest.h>

#include "support/carpeta_temporal.h"

namespace {

TEST(MatarAlGuardar, CadaMuerteDejaUnArchivoEnteroDelQueElJuegoArranca) {
    prueba::CarpetaTemporal carpeta;
    prueba::OpcionesMuerte o;
    o.runner = RUNNER_GAME_BINARY;
    o.recursos = std::filesystem::path(RUNNER_BINARY_DIR) / "assets";
    o.carpeta = carpeta.ruta() / "muertes";
    o.muertes = 15;
    o.trabajos = 4;
    o.semilla = 5;
    o.partidas = prueba::partidas_que_guardan(21, 3, 8000);

    const prueba::ResultadoMuerte r = prueba::matar_al_guardar(o);
    std::string fallos;
    for (const auto& f : r.fallos) fallos += f + "\n";
    SCOPED_TRACE(fallos);
    EXPECT_EQ(r.referencias, 3) << "every play saves";
    EXPECT_EQ(r.muertes, 15);
    EXPECT_EQ(r.divergentes, 0);
    EXPECT_EQ(r.danados, 0);
}

}  // namespace
