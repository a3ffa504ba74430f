// The particle systems behind rt::Particles: plain data stepped once a frame by the engine and
// drawn by whoever owns a system, through any rt::Graphics.
//
// A particle takes its type's ranges when it is born: a direction and speed drawn in their ranges,
// a life in frames, a frame (the first, or a random one). Each frame it ages by one and is gone
// when its age reaches its life; its speed and direction change by their increments plus a random
// wiggle, gravity pulls it, its alpha goes linearly from start to end over its life.
#pragma once

#include <vector>

#include "runtime/particles.h"

namespace rt {

class ParticleWorld : public Particles {
  public:
    // room_speed: frames per second, for sprites that animate at their own speed.
    explicit ParticleWorld(const Assets* assets = nullptr, int room_speed = 60)
        : assets_(assets), room_speed_(room_speed) {}
    void set_assets(const Assets* assets) { assets_ = assets; }

    ParticleSystemId create_system(int depth, bool auto_draw) override;
    ParticleTypeId create_type(const ParticleType& type) override;
    EmitterId create_emitter(ParticleSystemId system) override;
    void emitter_region(ParticleSystemId system, EmitterId emitter, double x1, double x2, double y1,
                        double y2) override;
    void burst(ParticleSystemId system, EmitterId emitter, ParticleTypeId type, int count) override;
    int count(ParticleSystemId system) const override;
    void update(Random& random) override;
    void draw(ParticleSystemId system, Graphics& g) override;
    void clear(ParticleSystemId system) override;

    struct Particle {
        ParticleTypeId type;
        double x, y, dir, speed;
        int age = 0, life = 1;
        double frame0 = 0;
    };
    const std::vector<Particle>* particles(ParticleSystemId system) const;

  private:
    struct Emitter {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    struct System {
        int depth = 0;
        bool auto_draw = false;
        std::vector<Emitter> emitters;
        std::vector<Particle> particles;
        std::vector<std::pair<EmitterId, std::pair<ParticleTypeId, int>>> pending;  // bursts of this frame
    };
    System* sys(ParticleSystemId id);
    const System* sys(ParticleSystemId id) const;

    const Assets* assets_;
    int room_speed_;
    std::vector<System> systems_;
    std::vector<ParticleType> types_;
};

}  // namespace rt
