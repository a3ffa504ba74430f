// A bare engine with the platform services a test gives it, and an instance that records every
// asynchronous event with the frame it arrived in.
#pragma once

#include <string>
#include <vector>

#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace rig {

struct Received {
    uint64_t frame;
    rt::AsyncEvent event;
};

class AsyncRecorder : public rt::Instance {
    RT_KIND(AsyncRecorder, rt::Instance)
  public:
    std::vector<Received> got;
    void on_async(const rt::AsyncEvent& e) override { got.push_back({engine().frame(), e}); }

    // The "type" fields in arrival order.
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& r : got) out.push_back(r.event.str("type"));
        return out;
    }
};

struct Rig {
    rt::Engine engine;
    AsyncRecorder* rec = nullptr;

    explicit Rig(rt::Services s) : engine(s) {
        rt::RoomDef room;
        room.name = "test";
        engine.add_room(room);
        engine.start("test");
        rec = &engine.create<AsyncRecorder>(0, 0);
    }
    // One frame as the game runs it: the services' pump, then the frame.
    void frame() {
        rt::pump_services(engine);
        engine.step_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

}  // namespace rig
