// A screen-sized test room for the interface widgets and helpers, entered after a real boot (so
// the fonts and the reward confetti are the game's own), with the particle systems, fake audio and
// a renderer that measures text like the real one and keeps each frame's overlay draws.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/juego.h"
#include "runtime/audio_fake.h"
#include "runtime/graphics_measure.h"
#include "runtime/particle_world.h"
#include "support/arnes.h"
#include "support/sala_de_prueba.h"

namespace prueba {

class GrabadoraGui : public rt::MeasuringGraphics {
  public:
    struct Sprite {
        rt::AssetId sprite;
        double frame, x, y, xscale, yscale, alpha;
    };
    struct Parte {
        rt::AssetId sprite;
        double left, top, width, height, x, y, xscale, yscale, alpha;
        // Where the piece lands on the overlay: a negative scale mirrors it leftwards from x.
        double borde_izquierdo() const { return xscale < 0 ? x + width * xscale : x; }
        double ancho() const { return width * std::abs(xscale); }
    };
    struct Texto {
        std::string texto;
        double x, y, escala, sep, wrap, alpha;
        rt::AssetId fuente;
        rt::HAlign h;
        rt::VAlign v;
        int colour;
        double ancho, alto;  // as the renderer lays it out, in font units
    };
    struct Rectangulo {
        double x1, y1, x2, y2;
        int colour;
        double alpha;
    };

    void begin_world(const rt::View&, int) override {
        sprites.clear();
        partes.clear();
        textos.clear();
        rectangulos.clear();
        en_overlay = false;
    }
    void begin_overlay() override { en_overlay = true; }
    void draw_sprite(rt::AssetId s, double f, double x, double y, double xs, double ys, double, int,
                     double a) override {
        if (en_overlay) sprites.push_back({s, f, x, y, xs, ys, a});
    }
    void draw_sprite_part(rt::AssetId s, double, double l, double t, double w, double h, double x, double y,
                          double xs, double ys, int, double a, double) override {
        if (en_overlay) partes.push_back({s, l, t, w, h, x, y, xs, ys, a});
    }
    void draw_rectangle(double x1, double y1, double x2, double y2, bool) override {
        if (en_overlay) rectangulos.push_back({x1, y1, x2, y2, state.colour, state.alpha});
    }
    void draw_text(double x, double y, std::string_view t, double xs, double, double, double sep,
                   double wrap) override {
        if (!en_overlay) return;
        textos.push_back({std::string(t), x, y, xs, sep, wrap, state.alpha, state.font, state.halign,
                          state.valign, state.colour, string_width(t, sep, wrap),
                          string_height(t, sep, wrap)});
    }

    const Texto* texto(std::string_view t) const {
        for (const auto& x : textos)
            if (x.texto == t) return &x;
        return nullptr;
    }
    int veces(rt::AssetId sprite) const {
        int n = 0;
        for (const auto& s : sprites) n += s.sprite == sprite;
        return n;
    }

    std::vector<Sprite> sprites;
    std::vector<Parte> partes;
    std::vector<Texto> textos;
    std::vector<Rectangulo> rectangulos;
    bool en_overlay = false;
};

// The instance on whose behalf a test calls the helpers, in its step as a screen's control would.
class Llamador : public rt::Instance {
    RT_KIND(Llamador, rt::Instance)
  public:
    std::function<void(rt::Instance&)> en_paso;  // run once, in the next step
    void on_step() override {
        if (!en_paso) return;
        auto f = std::move(en_paso);
        en_paso = nullptr;
        f(*this);
    }
};

class EscenaInterfaz {
  public:
    // A 216 x 384 room (the view) at the given speed, or the given size.
    explicit EscenaInterfaz(int velocidad_sala = 60, rt::Graphics* graficos = nullptr, double ancho = 216,
                            double alto = 384)
        : arnes_(servicios(graficos)) {
        particulas_.set_assets(&engine().assets());
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        arnes_.arrancar();  // the boot room: fonts, confetti and the save file
        rt::RoomDef sala = sala_con_fondo("rm_prueba_interfaz");
        sala.width = ancho;
        sala.height = alto;
        sala.speed = velocidad_sala;
        sala.place_instances = [](rt::Engine& e) { e.create<Llamador>(0, 0, 0); };
        engine().add_room(sala);
        engine().start("rm_prueba_interfaz");
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    GrabadoraGui& graficos() { return grabadora_; }
    rt::ParticleWorld& particulas() { return particulas_; }
    Llamador& llamador() { return *engine().first<Llamador>(); }
    void frames(int n) { arnes_.frames(n); }
    // Runs f in the caller's step of the next frame, and that frame.
    void en_un_paso(std::function<void(rt::Instance&)> f) {
        llamador().en_paso = std::move(f);
        frames(1);
    }
    int veces(const char* sonido) { return audio_.times_played(engine().assets().sound(sonido)); }
    rt::AssetId sprite(const char* nombre) { return engine().assets().sprite(nombre); }

  private:
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos ? graficos : &grabadora_;
        s.audio = &audio_;
        s.particles = &particulas_;
        return s;
    }
    rt::FakeAudio audio_;
    GrabadoraGui grabadora_;
    rt::ParticleWorld particulas_;
    Arnes arnes_;
};

}  // namespace prueba
