// The one-room drag threshold: each room that asks for its own gets it, and every other room gets
// back the value found before the first of them.
#include "core/umbral_arrastre.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/engine.h"
#include "support/arnes.h"

namespace {

class FijaUmbral : public rt::Instance {
    RT_KIND(FijaUmbral, rt::Instance)
  public:
    explicit FijaUmbral(double p) : pulgadas(p) {}
    double pulgadas;
    void on_create() override { juego::umbral_arrastre_en_sala(*this, pulgadas); }
};

TEST(UmbralArrastre, CadaSalaConElSuyoYLasDemasConElDeAntes) {
    struct Case {
        const char* name;
        std::vector<std::string> salas;  // visited in order after "libre"
        std::vector<double> umbrales;    // overlay units after each
    };
    const Case cases[] = {
        {"in and out", {"fina", "libre"}, {20, 40}},
        {"a restart keeps the value found on entry", {"fina", "fina", "libre"}, {20, 20, 40}},
        {"from one such room straight to another", {"fina", "otra_fina", "libre"}, {20, 28, 40}},
        {"and back", {"otra_fina", "fina", "otra_fina", "libre"}, {28, 20, 28, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::Arnes h;
        h.arrancar("rm_ninguna");
        rt::Engine& e = h.engine();
        auto sala = [&](const char* nombre, double pulgadas) {
            rt::RoomDef r;
            r.name = nombre;
            if (pulgadas > 0)
                r.place_instances = [pulgadas](rt::Engine& en) { en.create<FijaUmbral>(0, 0, 0, pulgadas); };
            e.add_room(r);
        };
        sala("libre", 0);
        sala("fina", 0.05);
        sala("otra_fina", 0.07);
        e.start("libre");
        h.frames(1);
        ASSERT_EQ(e.input().drag_threshold_units(), 40);
        for (size_t i = 0; i < c.salas.size(); ++i) {
            SCOPED_TRACE(c.salas[i]);
            e.room_goto(c.salas[i]);
            h.frames(1);
            EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), c.umbrales[i]);
        }
        EXPECT_EQ(e.count<juego::UmbralArrastreDeSala>(), 0) << "nothing left waiting";
    }
}

// A finer threshold that ends before its room does gives the room's value back at once; a second
// give-back, or one in a room that kept nothing, changes nothing.
TEST(UmbralArrastre, DevueltoAntesDeDejarLaSala) {
    prueba::Arnes h;
    h.arrancar("rm_ninguna");
    rt::Engine& e = h.engine();
    h.frames(1);
    ASSERT_EQ(e.input().drag_threshold_units(), 40);
    auto& fina = e.create<FijaUmbral>(0, 0, 0, 0.05);
    EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), 20);
    juego::devolver_umbral_arrastre(fina);
    EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), 40);
    e.input().set_drag_threshold_units(33);
    juego::devolver_umbral_arrastre(fina);
    EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), 33) << "nothing kept any more";
    // A new ask in the same room keeps the value found then.
    e.create<FijaUmbral>(0, 0, 0, 0.07);
    EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), 28);
    juego::devolver_umbral_arrastre(fina);
    EXPECT_DOUBLE_EQ(e.input().drag_threshold_units(), 33);
    h.frames(1);
    EXPECT_EQ(e.count<juego::UmbralArrastreDeSala>(), 0);
}

}  // namespace
