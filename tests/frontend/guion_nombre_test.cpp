// tools/scripts/cambiar_nombre.txt, frame by frame as the headless runner plays it (the desktop
// dialog takes the touches while it is open), from the boot of a player who has passed level 1:
// the ask with the current name, the new name in the save file, and nothing posted for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/datos_guardados.h"
#include "frontend/configuracion.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/script.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using namespace juego;

TEST(GuionNombre, DelArranqueAlNombreNuevoEnElArchivo) {
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "cambiar_nombre.txt"), std::nullopt);
    rt::FakeAudio audio;
    rt::Services servicios;
    servicios.audio = &audio;
    prueba::Arnes h(servicios);
    prueba::preparar_archivo(h, [](DatosGuardados& d) {
        d.set_Tutorial(1);
        d.registrar_nivel_superado(1);
        d.set_NombreDeUsuario("Ana            ");
    });
    h.arrancar();
    rt::Engine& e = h.engine();
    rt::DesktopDialogs* dialogos = h.juego().dialogos_de_escritorio();
    ASSERT_NE(dialogos, nullptr);
    rt::OverlayStack& capas = h.juego().capas_de_servicios();
    size_t enviados = 0;
    for (uint64_t f = 1; f <= 260; ++f) {
        rt::Input& toques = capas.captures_input() ? capas.input() : e.input();
        guion.feed(f, toques, [&](const std::string& t) { return dialogos->answer(t); });
        capas.apply_input();
        h.frames(1);
        if (f == 171) {
            SCOPED_TRACE("the ask");
            EXPECT_TRUE(e.exists<FondoConfiguracion>());
            ASSERT_NE(dialogos->text_input(), nullptr);
            EXPECT_EQ(dialogos->text_input()->title, "Ingresa un nombre de jugador");
            EXPECT_EQ(dialogos->text_input()->hint, "Tu nombre actual es: Ana");
            enviados = h.http().sent().size();
        }
        if (f == 212) {
            SCOPED_TRACE("the answer");
            EXPECT_EQ(dialogos->text_input(), nullptr);
            EXPECT_EQ(h.estado().NombreUsuario, "To\xC3\xB1o 7" + std::string(8, ' '));
            EXPECT_TRUE(e.exists<FondoConfiguracion>());
        }
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(e.room_name(), "rm_menu_principal");
    EXPECT_FALSE(e.exists<FondoConfiguracion>());
    EXPECT_EQ(h.http().sent().size(), enviados) << "nothing posted for the new name";
    std::ifstream archivo(h.datos() / ArchivoDatosGuardados::kNombreArchivo, std::ios::binary);
    std::string ranura(16, '\0');
    archivo.seekg(35);
    archivo.read(ranura.data(), 16);
    EXPECT_EQ(ranura, "To\xC3\xB1o 7" + std::string(8, ' ') + std::string(1, '\0'));
}

}  // namespace
