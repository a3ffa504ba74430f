// Particle birth, motion, ageing and drawing.
#include "runtime/particle_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/graphics.h"
#include "runtime/random.h"

namespace rt {

// Particle systems live in a vector and their ids are indices into it, so ids stay good because
// systems are emptied but not removed. Types sit in one list shared by every system, while
// emitters belong to their own system. A burst is only queued; the next update() turns the queue
// into particles, moves and ages them, and drops those whose life is over. draw() changes nothing
// and shows the state the last update left. An unknown system id gives a null pointer here, which
// callers turn into a no-op, 0, -1 or null.
ParticleWorld::System* ParticleWorld::sys(ParticleSystemId id) {
    return id >= 0 && size_t(id) < systems_.size() ? &systems_[size_t(id)] : nullptr;
}
// The pointer leads into systems_, so a later create_system may move the vector and leave it
// dangling; keep the id and look it up again.
const ParticleWorld::System* ParticleWorld::sys(ParticleSystemId id) const {
    return id >= 0 && size_t(id) < systems_.size() ? &systems_[size_t(id)] : nullptr;
}

ParticleSystemId ParticleWorld::create_system(int depth, bool auto_draw) {
    systems_.push_back(System{depth, auto_draw, {}, {}, {}});
    return ParticleSystemId(systems_.size() - 1);
}

ParticleTypeId ParticleWorld::create_type(const ParticleType& type) {
    types_.push_back(type);
    return ParticleTypeId(types_.size() - 1);
}

// A new emitter's region is all zeros, so its particles are born at (0, 0) until emitter_region is
// called. The -1 for an unknown system can be passed on, as burst and emitter_region ignore
// negative ids.
EmitterId ParticleWorld::create_emitter(ParticleSystemId system) {
    System* s = sys(system);
    if (!s) return -1;
    s->emitters.push_back({});
    return EmitterId(s->emitters.size() - 1);
}

void ParticleWorld::emitter_region(ParticleSystemId system, EmitterId emitter, double x1, double x2,
                                   double y1, double y2) {
    System* s = sys(system);
    if (!s || emitter < 0 || size_t(emitter) >= s->emitters.size()) return;
    // The corners may come in either order. The region is read when the particles are born, so
    // moving an emitter after a burst but before the update moves that burst too.
    s->emitters[size_t(emitter)] = {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// A burst waits for the next update, which has the random generator: the particles are born there
// and live their first frame in it.
void ParticleWorld::burst(ParticleSystemId system, EmitterId emitter, ParticleTypeId type, int count) {
    System* s = sys(system);
    if (!s || count <= 0 || emitter < 0 || size_t(emitter) >= s->emitters.size() || type < 0 ||
        size_t(type) >= types_.size())
        return;
    // The ids are checked before queueing because update() indexes emitters and types with them
    // unchecked.
    s->pending.push_back({emitter, {type, count}});
}

int ParticleWorld::count(ParticleSystemId system) const {
    const System* s = sys(system);
    if (!s) return 0;
    int n = int(s->particles.size());
    // Queued particles count as well, so a burst of 20 shows up here at once, before any update.
    for (auto& p : s->pending) n += p.second.second;
    return n;
}

const std::vector<ParticleWorld::Particle>* ParticleWorld::particles(ParticleSystemId system) const {
    const System* s = sys(system);
    return s ? &s->particles : nullptr;
}

void ParticleWorld::update(Random& random) {
    for (System& s : systems_) {
        for (auto& [em, tc] : s.pending) {
            const Emitter& e = s.emitters[size_t(em)];
            const ParticleType& t = types_[size_t(tc.first)];
            // Without assets or a known sprite there is one frame, which makes a random first
            // frame come out as 0.
            int frames = 1;
            if (const SpriteInfo* si = assets_ ? assets_->sprite_info_or_null(t.sprite) : nullptr)
                frames = si->frames;
            for (int i = 0; i < tc.second; ++i) {
                Particle p;
                p.type = tc.first;
                p.x = random.random_range(e.x1, e.x2);
                p.y = random.random_range(e.y1, e.y2);
                p.dir = random.random_range(t.dir_min, t.dir_max);
                p.speed = random.random_range(t.speed_min, t.speed_max);
                p.life = int(
                    random.irandom_range(std::min(t.life_min, t.life_max), std::max(t.life_min, t.life_max)));
                // With a life of 0 the particle would be erased at the end of this same update and
                // never drawn.
                p.life = std::max(1, p.life);
                p.frame0 = t.random_frame ? double(random.irandom_range(0, frames - 1)) : 0;
                p.age = -1;  // the step below makes it 0: its first frame
                s.particles.push_back(p);
            }
        }
        s.pending.clear();
        for (Particle& p : s.particles) {
            const ParticleType& t = types_[size_t(p.type)];
            // Newborns skip the changes, so the first move uses the speed and direction as drawn:
            // speed 4 with an increment of -1 moves 4, then 3.
            if (p.age >= 0) {
                p.speed = std::max(
                    0.0, p.speed + t.speed_incr +
                             (t.speed_wiggle ? random.random_range(-t.speed_wiggle, t.speed_wiggle) : 0));
                p.dir += t.dir_incr + (t.dir_wiggle ? random.random_range(-t.dir_wiggle, t.dir_wiggle) : 0);
                if (t.gravity != 0) {
                    // Gravity adds to the motion vector; direction and speed follow from it.
                    double r = p.dir * std::numbers::pi / 180, g = t.gravity_dir * std::numbers::pi / 180;
                    // Angles run counter-clockwise while y grows downwards, hence the minus signs
                    // on the sines. Speed 3 at direction 0 with gravity 4 at 270 gives vx 3 and vy
                    // 4, so the new speed is 5 and the direction about -53 degrees.
                    double vx = p.speed * std::cos(r) + t.gravity * std::cos(g);
                    double vy = -p.speed * std::sin(r) - t.gravity * std::sin(g);
                    p.speed = std::hypot(vx, vy);
                    // A particle brought to a standstill keeps its old direction, since a zero
                    // vector has none.
                    if (p.speed > 0) p.dir = std::atan2(-vy, vx) * 180 / std::numbers::pi;
                }
            }
            double r = p.dir * std::numbers::pi / 180;
            p.x += p.speed * std::cos(r);
            p.y -= p.speed * std::sin(r);
            ++p.age;
        }
        // A life of 3 is seen at ages 0, 1 and 2, then goes in the update that makes it 3.
        std::erase_if(s.particles, [](const Particle& p) { return p.age >= p.life; });
    }
}

void ParticleWorld::draw(ParticleSystemId system, Graphics& g) {
    System* s = sys(system);
    if (!s) return;
    for (const Particle& p : s->particles) {
        const ParticleType& t = types_[size_t(p.type)];
        const SpriteInfo* si = assets_ ? assets_->sprite_info_or_null(t.sprite) : nullptr;
        if (!si) continue;
        double frame = p.frame0;
        // Age stays below life, so the result stays below the frame count: 4 frames over a life of
        // 10 show frame 0 at age 2, 1 at age 3 and 3 at age 9.
        if (t.stretch)
            frame = std::floor(double(p.age) * si->frames / p.life);
        else if (t.animate)
            frame = p.frame0 + p.age * si->fps / std::max(1, room_speed_);
        // Dividing by life - 1 lets the last drawn frame reach alpha_end exactly: with a life of
        // 5, age 4 gives 1. A life of 1 stays at alpha_start and avoids dividing by zero.
        double life_t = p.life > 1 ? double(p.age) / (p.life - 1) : 0;
        double alpha = t.alpha_start + (t.alpha_end - t.alpha_start) * life_t;
        g.draw_sprite(t.sprite, frame, p.x, p.y, t.xscale, t.yscale, 0, t.colour, alpha);
    }
}

void ParticleWorld::clear(ParticleSystemId system) {
    if (System* s = sys(system)) {
        s->particles.clear();
        s->pending.clear();
    }
}

}  // namespace rt
