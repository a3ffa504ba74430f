// tools/scripts/misiones.txt, frame by frame as the headless runner plays it, from the boot of a
// player who has passed level 1 and holds a completed mission in the panel's third row: the
// spotlight on the missions button, the panel under the row spotlight, the cash, "Girar",
// "Continuar", "Cerrar" and the banner of the new mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "rewards/panel_misiones.h"
#include "rewards/ruleta_misiones.h"
#include "run/tutoriales.h"
#include "runtime/audio_fake.h"
#include "runtime/script.h"
#include "runtime/storage.h"
#include "support/arnes.h"
#include "support/guion.h"

namespace {

using namespace juego;

TEST(GuionMisiones, DelArranqueAlBannerDeLaNuevaMision) {
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "misiones.txt"), std::nullopt);
    rt::FakeAudio audio;
    rt::Services servicios;
    servicios.audio = &audio;
    prueba::Arnes h(servicios, [] {
        Configuracion c;
        c.semilla = 7;
        return c;
    }());
    prueba::preparar_archivo(h, [](DatosGuardados& d) {
        d.set_Tutorial(1);
        d.registrar_nivel_superado(1);
        d.set_MisionCumplida(2, 1);  // rows hold kinds 0 to 3: the third row is completed
        d.set_ProgresoDeMision(2, 30);
    });
    h.arrancar();
    rt::Engine& e = h.engine();

    // Each stage of the path, in the order it was first seen.
    std::vector<std::string> etapas;
    auto marcar = [&](const std::string& etapa) {
        if (std::find(etapas.begin(), etapas.end(), etapa) == etapas.end()) etapas.push_back(etapa);
    };
    std::uint64_t monedas_al_abrir = 0;
    for (std::uint64_t f = 1; f <= 600; ++f) {
        guion.feed(f, e.input(), [](const std::string&) { return false; });
        h.frames(1);
        if (e.room_name() != "rm_menu_principal") continue;
        if (e.exists<Tutorial3>()) marcar("spotlight");
        if (e.exists<FondoControlMisiones>() && e.exists<Tutorial4>()) marcar("panel");
        if (e.exists<RuletaMisiones>()) {
            if (etapas.back() == "panel") monedas_al_abrir = h.estado().TotalMonedas;
            marcar("wheel");
        }
        if (e.exists<RuletaMisiones>() && e.exists<MensajeGeneral>()) marcar("prize");
        if (e.exists<RuletaMisiones>() && e.exists<BtnCerrarRuletaMisiones>() &&
            !e.exists<MensajeGeneral>() && std::find(etapas.begin(), etapas.end(), "prize") != etapas.end())
            marcar("continued");
        const MensajeGui* banner = e.first<MensajeGui>();
        if (!e.exists<RuletaMisiones>() && banner && banner->texto == "Nueva misi%n desbloqueada")
            marcar("banner");
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(etapas,
              (std::vector<std::string>{"spotlight", "panel", "wheel", "prize", "continued", "banner"}));
    ASSERT_NE(e.first<FondoControlMisiones>(), nullptr) << "the panel is back in front";
    EXPECT_EQ(e.first<FondoControlMisiones>()->misionActual[2], 5);
    EXPECT_GT(h.estado().TotalMonedas, monedas_al_abrir);

    rt::DiskStorage almacen(h.datos().string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(almacen, log);
    EXPECT_EQ(archivo.leer(&DatosGuardados::MisionActual, 2), 5);
    EXPECT_EQ(archivo.leer(&DatosGuardados::MisionCumplida, 2), 0);
    EXPECT_EQ(archivo.leer(&DatosGuardados::TutorialMisiones), 1);
    EXPECT_EQ(archivo.leer(&DatosGuardados::TotalDeMonedas), h.estado().TotalMonedas);
}

}  // namespace
