// One frame of a level-sized room: 2,500 instances moving left every frame, a player that
// collides with the coins, and each platform asking for the solid under it.
#include <benchmark/benchmark.h>

#include "runtime/engine.h"

namespace {

class Solid : public rt::Instance {
    RT_KIND(Solid, rt::Instance)
public:
    void on_step() override { x -= 2.25; }
};
class Coin : public rt::Instance {
    RT_KIND(Coin, rt::Instance)
public:
    void on_step() override {
        x -= 2.25;
        if (x < -32) x += 5000;
    }
};
class Player : public rt::Instance {
    RT_KIND(Player, rt::Instance)
    RT_COLLIDES_WITH(Coin)
public:
    int picked = 0;
    void on_collision(rt::Instance&) override { ++picked; }
    void on_end_step() override {
        // The landing test of a runner: the solid under the feet.
        if (engine().collision_rect<Solid>(x - 8, y, x + 8, y + 1)) set_vspeed(0);
    }
};

void BM_LevelFrame(benchmark::State& state) {
    rt::Engine engine;
    auto cell = engine.assets().add_sprite({"cell", 1, 16, 16, 0, 0, 0, 0, 15, 15, 0});
    rt::RoomDef room;
    room.name = "level";
    engine.add_room(room);
    engine.start("level");
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        double x = 224 + (i / 12) * 26.0, y = 16 + (i % 12) * 24.0;
        rt::Instance& inst = (i % 3 == 0) ? static_cast<rt::Instance&>(engine.create<Solid>(x, y))
                                          : static_cast<rt::Instance&>(engine.create<Coin>(x, y));
        inst.sprite_index = cell;
    }
    auto& p = engine.create<Player>(40, 300, -3);
    p.sprite_index = cell;
    p.gravity = 0.3;
    for (auto _ : state) engine.step_frame();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LevelFrame)->Arg(2500);

}  // namespace
