// tools/scripts/tienda_skins.txt, frame by frame as the headless runner plays it, from the boot of a
// player past level 1 with 3,500 coins: the shop, the coin dialog, the payment saved with its skin,
// the draw's win, the way back to the main menu and a run of the next level in the skin won.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "rewards/compra_skin.h"
#include "rewards/tienda_skins.h"
#include "run/personaje.h"
#include "runtime/audio_fake.h"
#include "runtime/script.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using namespace juego;

TEST(GuionTienda, DelArranqueAUnaPartidaConLaSkinGanada) {
    if (prueba::carpeta_recursos().empty()) GTEST_SKIP() << "needs the generated assets";
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "tienda_skins.txt"), std::nullopt);
    rt::FakeAudio audio;
    rt::Services servicios;
    servicios.audio = &audio;
    Configuracion config;
    config.semilla = 18;
    prueba::Arnes h(servicios, config);
    prueba::preparar_archivo(h, [](DatosGuardados& d) {
        d.set_Tutorial(1);
        d.registrar_nivel_superado(1);
        d.set_TotalDeMonedas(3500);
    });
    h.arrancar();
    rt::Engine& e = h.engine();
    const EstadoGlobal& g = h.estado();
    ArchivoDatosGuardados archivo(h.juego().almacen(), e.log());
    int ganada = 0;
    // What holds once the frame has run.
    const prueba::Comprobaciones comprobaciones = {
        {199, [&] { ASSERT_TRUE(e.exists<BtnComprarSkinAnuncio>()) << "the advert button beside it"; }},
        {205, [&] { EXPECT_TRUE(e.exists<BtnConfirmarCompra>()); }},
        {222, [&] { EXPECT_FALSE(g.seleccionandoSkin) << "2 frames after the tap"; }},
        {223,
         [&] {
             ASSERT_TRUE(g.seleccionandoSkin);
             EXPECT_FALSE(e.exists<BtnConfirmarCompra>());
             ganada = e.first<BtnComprarSkins>()->skin_ganada();
             EXPECT_GE(ganada, 2);
             EXPECT_LE(ganada, 25);
             // Paid and won in the one save of the payment.
             EXPECT_EQ(archivo.leer(&DatosGuardados::TotalDeMonedas), 0u);
             EXPECT_EQ(archivo.leer(&DatosGuardados::Skin, ganada), 1);
             EXPECT_EQ(archivo.leer(&DatosGuardados::SkinActual), ganada);
         }},
        {559,
         [&] {
             EXPECT_FALSE(g.seleccionandoSkin);
             ASSERT_TRUE(e.exists<MensajeGeneral>());
             EXPECT_EQ(e.first<MensajeGeneral>()->_texto, std::string(nombre_de_skin(ganada)));
         }},
        {565, [&] { EXPECT_FALSE(e.exists<MensajeGeneral>()); }},
    };
    std::vector<std::string> salas;
    for (uint64_t f = 1; f <= 760; ++f) {
        guion.feed(f, e.input(), [](const std::string&) { return false; });
        h.frames(1);
        prueba::anotar_sala(salas, e);
        prueba::comprobar_cuadro(comprobaciones, f);
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(salas, (std::vector<std::string>{"rm_arranque", "rm_menu_principal", "rm_tienda_skins",
                                               "rm_menu_principal", "rm_nivel_procedural"}));
    EXPECT_EQ(g.nivelActual, 2);
    auto* p = e.first<Personaje>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->spr_caminando, e.assets().sprite("spr_caminando_" + std::to_string(ganada)));
    EXPECT_EQ(p->spr_saltando, e.assets().sprite("spr_saltando_" + std::to_string(ganada)));
}

}  // namespace
