// Particle systems: types (sprite, direction, speed, life, alpha and scale ranges), emitters with a
// rectangular region, bursts of n particles. Systems that are not drawn automatically are updated
// and drawn by the code that owns them (the success confetti is drawn on the overlay).
#pragma once

#include "runtime/assets.h"

namespace rt {

class Graphics;
class Random;

using ParticleSystemId = int;
using ParticleTypeId = int;
using EmitterId = int;

struct ParticleType {
    AssetId sprite = kNone;
    bool animate = true;    // run through the sprite's frames at its own speed
    bool stretch = false;   // spread the frames over the life instead
    bool random_frame = false;
    double dir_min = 0, dir_max = 0, dir_incr = 0, dir_wiggle = 0;
    double speed_min = 0, speed_max = 0, speed_incr = 0, speed_wiggle = 0;
    int life_min = 60, life_max = 60;
    double alpha_start = 1, alpha_end = 1;
    double xscale = 1, yscale = 1;
    double gravity = 0, gravity_dir = 270;
    int colour = 16777215;
};

class Particles {
public:
    virtual ~Particles() = default;
    virtual ParticleSystemId create_system(int depth, bool auto_draw) = 0;
    virtual ParticleTypeId create_type(const ParticleType& type) = 0;
    virtual EmitterId create_emitter(ParticleSystemId system) = 0;
    // The emitter's region, spread evenly over a rectangle.
    virtual void emitter_region(ParticleSystemId system, EmitterId emitter, double x1, double x2, double y1,
                                double y2) = 0;
    virtual void burst(ParticleSystemId system, EmitterId emitter, ParticleTypeId type, int count) = 0;
    virtual int count(ParticleSystemId system) const = 0;
    // One frame of every system's motion and life.
    virtual void update(Random& random) = 0;
    virtual void draw(ParticleSystemId system, Graphics& g) = 0;
    virtual void clear(ParticleSystemId system) = 0;
};

}  // namespace rt
