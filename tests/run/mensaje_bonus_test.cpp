// The bonus banner: opening frames up to 7, a hold of 180 steps, the closing frames, then gone.
#include "run/mensaje_bonus.h"

#include <gtest/gtest.h>

#include "core/juego.h"
#include "runtime/engine.h"
#include "support/arnes.h"

namespace {

TEST(MensajeBonus, OpensHoldsForAFixedNumberOfStepsAndClosesOnItsLastFrame) {
    prueba::Arnes arnes;
    arnes.arrancar();
    rt::Engine& e = arnes.engine();
    arnes.estado().sonido = true;
    arnes.estado().nivelActual = 10;
    e.start("rm_nivel_procedural");  // a bonus level: its controller opens the banner
    ASSERT_EQ(e.count<juego::MensajeBonus>(), 1);
    auto& banner = *e.first<juego::MensajeBonus>();
    const rt::InstanceId id = banner.id();
    EXPECT_EQ(arnes.audio().times_played(e.assets().sound("snd_mensaje_bonus")), 1);
    const int cuadros = banner.frame_count();
    ASSERT_GT(cuadros, 8) << "frame 7 ends the opening, the frames after it close";

    int abierto_en = -1, cerrado_en = -1;
    double cuadro_en_espera = -1;
    for (int f = 1; f <= 1000 && e.get(id); ++f) {
        arnes.frames(1);
        auto* b = static_cast<juego::MensajeBonus*>(e.get(id));
        if (!b) {
            cerrado_en = f;
            break;
        }
        if (abierto_en < 0 && !b->mostrarMensaje) {
            abierto_en = f;
            cuadro_en_espera = b->image_index;
        }
        if (abierto_en > 0 && f == abierto_en + 179) {
            EXPECT_EQ(b->image_index, cuadro_en_espera) << "still held";
        }
    }
    ASSERT_GT(abierto_en, 0);
    EXPECT_GE(cuadro_en_espera, 7);
    EXPECT_LT(cuadro_en_espera, 8);
    ASSERT_GT(cerrado_en, abierto_en + 180);
    // The rest of the frames play at the sprite's own speed after the hold.
    const rt::SpriteInfo& s = e.assets().sprite_info(e.assets().sprite("spr_mensaje_bonus"));
    const double por_paso = s.fps / e.room_speed();
    EXPECT_NEAR(cerrado_en - (abierto_en + 180), (cuadros - 1 - cuadro_en_espera) / por_paso, 2);
}

}  // namespace
