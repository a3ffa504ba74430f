// A level-sized test room built in code: the ground, the player and a placer instance that calls
// the spawners, with the run values the level objects read, a recording renderer and fake audio.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/juego.h"
#include "run/objetos_nivel.h"
#include "run/personaje.h"
#include "runtime/audio_fake.h"
#include "runtime/clock.h"
#include "runtime/graphics_null.h"
#include "support/arnes.h"

namespace prueba {

// Remembers the sprite draws, shader changes, uniforms and world-image passes of each frame.
class Grabadora : public rt::NullGraphics {
  public:
    struct Dibujo {
        rt::AssetId sprite;
        double frame, x, y;
        rt::AssetId shader;
        int colour;
        double alpha;
    };
    struct Uniforme {
        std::string nombre;
        std::vector<float> valores;
    };
    struct Pase {
        rt::AssetId shader;
        std::vector<Uniforme> uniformes;
        std::string sampler;
    };

    void draw_sprite(rt::AssetId s, double f, double x, double y, double, double, double, int c,
                     double a) override {
        dibujos.push_back({s, f, x, y, shader_actual, c, a});
    }
    void draw_sprite_part(rt::AssetId, double, double, double, double, double, double, double, double, double,
                          int, double, double) override {
        ++partes;
    }
    void shader_set(rt::AssetId s) override {
        shader_actual = s;
        uniformes.clear();
        sampler.clear();
    }
    void shader_reset() override { shader_actual = rt::kNone; }
    void shader_uniform(std::string_view n, std::span<const float> v) override {
        uniformes.push_back({std::string(n), std::vector<float>(v.begin(), v.end())});
    }
    void shader_sampler(std::string_view n, rt::AssetId, int) override { sampler = std::string(n); }
    void draw_world_image(double, double, double, double) override {
        pases.push_back({shader_actual, uniformes, sampler});
    }
    void begin_world(const rt::View&, int) override {
        dibujos.clear();
        pases.clear();
    }
    const Uniforme* uniforme(const Pase& p, std::string_view n) const {
        for (auto& u : p.uniformes)
            if (u.nombre == n) return &u;
        return nullptr;
    }

    std::vector<Dibujo> dibujos;
    int partes = 0;
    std::vector<Pase> pases;
    std::vector<Uniforme> uniformes;
    std::string sampler;
    rt::AssetId shader_actual = rt::kNone;
};

// The instance on whose behalf the spawners run, as the run controller does in a level.
class Colocador : public rt::Instance {
    RT_KIND(Colocador, rt::Instance)
};

class Escena {
  public:
    // The player stands with its feet at (40, 320) on the ground; `colocar` places the layout.
    // Without `anuncios` the game's own simulated advert service serves.
    explicit Escena(std::function<void(rt::Instance&)> colocar = {}, int nivel = 5,
                    rt::Graphics* graficos = nullptr, rt::Adverts* anuncios = nullptr)
        : arnes_(servicios(graficos, anuncios)) {
        arnes_.arrancar();
        juego::EstadoGlobal& g = estado();
        g.sonido = true;
        g.velocidad = 2;
        g.vidas = 3;
        g.municion = 0;
        g.municionLimite = 16;
        g.nivelActual = nivel;
        g.skinActual = 1;
        rt::RoomDef sala;
        sala.name = "rm_prueba_nivel";
        sala.width = 2000;
        sala.height = 384;
        // The layers are named as the level rooms name them.
        for (int i = 1; i <= 3; ++i) {
            rt::BackgroundLayer capa;
            capa.name = "Fondo_" + std::to_string(i);
            capa.sprite_name = "spr_fondo_" + std::to_string(i);
            sala.backgrounds.push_back(capa);
        }
        sala.place_instances = [colocar](rt::Engine& e) {
            e.create<juego::Suelo>(0, juego::kYSuelo, 0);
            e.create<juego::Personaje>(40, juego::kYSuelo, -3);
            auto& c = e.create<Colocador>(0, 0, 0);
            if (colocar) colocar(c);
        };
        engine().add_room(sala);
        engine().start("rm_prueba_nivel");
    }

    rt::Engine& engine() { return arnes_.engine(); }
    juego::EstadoGlobal& estado() { return arnes_.estado(); }
    Arnes& arnes() { return arnes_; }
    rt::FakeAudio& audio() { return audio_; }
    Grabadora& graficos() { return graficos_; }
    rt::ManualClock& reloj() { return reloj_; }
    juego::Personaje& personaje() { return *engine().first<juego::Personaje>(); }
    Colocador& colocador() { return *engine().first<Colocador>(); }
    void frames(int n) { arnes_.frames(n); }
    int veces(const char* sonido) { return audio_.times_played(engine().assets().sound(sonido)); }

  private:
    rt::Services servicios(rt::Graphics* graficos, rt::Adverts* anuncios) {
        rt::Services s;
        s.graphics = graficos ? graficos : &graficos_;
        s.adverts = anuncios;
        s.audio = &audio_;
        s.clock = &reloj_;
        return s;
    }
    rt::FakeAudio audio_;
    Grabadora graficos_;
    rt::ManualClock reloj_;
    Arnes arnes_;
};

}  // namespace prueba
