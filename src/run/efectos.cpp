// Debris fragments and after-image trails.
#include "run/efectos.h"

#include <cmath>

#include "runtime/engine.h"

namespace juego {

// A fragment lasts as many draws as its fade takes to run out: about 10 at rate 0.1, about 100 at
// 0.01.
void BreakableChunk::on_create() {
    // Holds the frame that efecto_destruir_objeto copies in after creation.
    image_speed = 0;
    fade = 1;
    fade_rate = engine().random().choose<rt::Fixed>(
        {rt::Fixed(0.01), rt::Fixed(0.02), rt::Fixed(0.05), rt::Fixed(0.1)});
}

// Movement, gravity and fading advance here, not in a step, so a fragment's life is counted in
// draws.
void BreakableChunk::on_draw() {
    x += xspeed;
    y += yspeed;
    yspeed += 0.1;
    xspeed *= 0.99;
    fade -= fade_rate;
    if (fade <= rt::Fixed(0)) {
        destroy();
        return;
    }
    // An empty part shows nothing, but the fragment still lives out its fade.
    if (width <= 0 || height <= 0 || sprite_index == rt::kNone) return;
    engine().gfx().draw_sprite_part(sprite_index, image_index, left, top, width, height, x, y, image_xscale,
                                    image_yscale, 16777215, fade, image_angle);
}

// Offset and size are each drawn from half the sprite, so a piece cannot overrun it: at width 32,
// left and width reach at most 16 each, ending at 32. Without sprite info both halves are 0 and
// the fragments stay invisible.
void efecto_destruir_objeto(rt::Instance& self, int n) {
    rt::Engine& e = self.engine();
    const rt::SpriteInfo* s = e.assets().sprite_info_or_null(self.sprite_index);
    int hw = s ? s->width / 2 : 0, hh = s ? s->height / 2 : 0;
    rt::Random& r = e.random();
    for (int i = 0; i < n; ++i) {
        BreakableChunk& c = e.create<BreakableChunk>(self.x, self.y, -1);
        c.sprite_index = self.sprite_index;
        c.image_index = self.image_index;
        c.image_xscale = self.image_xscale;
        c.image_yscale = self.image_yscale;
        c.image_angle = double(r.irandom_range(0, 360));
        c.left = int(r.irandom_range(0, hw));
        c.width = int(r.irandom_range(0, hw));
        c.top = int(r.irandom_range(0, hh));
        c.height = int(r.irandom_range(0, hh));
        c.xspeed = r.random_range(-1.25, 1.25);
        c.yspeed = r.random_range(-2.5, 0);
    }
}

// The first call fixes count, fade and colour for good; later calls only have their spacing read,
// at each new sample.
void efecto_trail(rt::Instance& self, EstadoTrail& t, int count, int spacing, rt::Fixed fade, int colour) {
    if (!t.creado) {
        t.creado = true;
        t.number_of_after_images = count > 0 ? count : 0;
        t.spacing = spacing;
        t.fade_length = fade;
        t.colour = colour;
        t.trail_x.assign(size_t(t.number_of_after_images), 0);
        t.trail_y.assign(size_t(t.number_of_after_images), 0);
        t.alpha.assign(size_t(t.number_of_after_images), rt::Fixed(0));
        t.ocupado.assign(size_t(t.number_of_after_images), false);
    }
    size_t n = t.trail_x.size();
    if (n == 0) return;
    rt::Graphics& g = self.engine().gfx();
    // Slot 0 is never drawn, so a count of 5 shows at most 4 images and a count of 1 none.
    for (size_t i = 1; i < n; ++i) {
        if (!t.ocupado[i] || t.alpha[i] <= rt::Fixed(0)) continue;
        if (t.trail_x[i] == self.x && t.trail_y[i] == self.y) continue;
        if (self.sprite_index != rt::kNone)
            g.draw_sprite(self.sprite_index, self.image_index, t.trail_x[i], t.trail_y[i], 1, 1,
                          self.image_angle, t.colour, t.alpha[i]);
    }
    // Fading runs on every call, sampling or not, and before the new sample is stored, which
    // therefore first appears at full opacity on the next call.
    for (size_t i = 1; i < n; ++i) t.alpha[i] -= t.fade_length;
    // The call that finds 0 takes the sample, so spacing 3 counts 3, 2, 1, 0 and samples every
    // fourth call.
    if (t.spacing <= 0) {
        for (size_t i = 0; i + 1 < n; ++i) {
            t.trail_x[i] = t.trail_x[i + 1];
            t.trail_y[i] = t.trail_y[i + 1];
            t.alpha[i] = t.alpha[i + 1];
            t.ocupado[i] = t.ocupado[i + 1];
        }
        t.trail_x[n - 1] = self.x;
        t.trail_y[n - 1] = self.y;
        t.alpha[n - 1] = 1;
        t.ocupado[n - 1] = true;
        t.spacing = spacing;
    } else {
        t.spacing -= 1;
    }
}

}  // namespace juego
