// The run's end in a small level scene: a pause button, an advert service the test drives, and the
// steps a player takes (losing the last life, watching an advert for a spin, tapping at a view
// position), with the run-end objects and the posts they leave.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/mensajes.h"
#include "core/total_dinero.h"
#include "online/registros.h"
#include "rewards/ruleta_revivir.h"
#include "run/escena.h"
#include "run/fin_partida.h"
#include "run/menu_pausa.h"
#include "run/multiplicar_moneda.h"
#include "run/pantallas_fin_partida.h"
#include "run/spawners.h"
#include "runtime/adverts.h"

namespace prueba {

struct Objeto {
    std::string tipo;
    double x, y;
    int depth;
    bool operator==(const Objeto&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Objeto& o) {
    return os << o.tipo << " (" << o.x << ", " << o.y << ") " << o.depth;
}

// A level scene with a pause button and an advert service the test drives.
class EscenaFin {
  public:
    explicit EscenaFin(std::function<void(rt::Instance&)> colocar = {}, rt::Graphics* graficos = nullptr)
        : e(std::move(colocar), 5, graficos, &anuncios) {
        pausa = e.engine().create<juego::BtnPausa>(198, 18, 0).id();
        e.estado().sonido = false;
    }

    rt::FakeAdverts anuncios;  // declared before the scene: it outlives the game
    Escena e;
    rt::InstanceId pausa = rt::kNoInstance;

    rt::Engine& engine() { return e.engine(); }
    juego::EstadoGlobal& g() { return e.estado(); }

    void cargar_video() {
        anuncios.load_rewarded();
        e.frames(2);
        ASSERT_TRUE(anuncios.rewarded_loaded());
    }
    // Empties the slot through a show nobody in the game asked for. The boot's advert control loads
    // a video of its own a few frames in: once it has come, the slot is emptied again.
    void vaciar_video() {
        for (int i = 0; i < 5 && (i == 0 || anuncios.rewarded_loaded()); ++i) {
            anuncios.show_rewarded();
            anuncios.close(false);
            e.frames(2);
        }
        ASSERT_FALSE(anuncios.rewarded_loaded());
    }
    // A spike takes the last life, the blink off as after its end.
    void perder_la_ultima_vida() {
        g().vidas = 1;
        e.personaje().parpadeoActivo = false;
        e.personaje().alarm[0] = -1;
        juego::crear_picos(e.colocador(), 34, 300);
        e.frames(1);
    }
    // A tap at a view position.
    void tocar(double x, double y) { e.arnes().tap(x * 5, y * 5); }
    // One advert watched through the spin button, its spin run to the prize and the prize box closed.
    void girar_con_un_anuncio() {
        anuncios.script_show(rt::FakeAdverts::ShowOutcome::Completed, 1);
        tocar(67, 280);
        for (int i = 0; i < 600 && !engine().exists<juego::MensajeGeneral>(); ++i) e.frames(1);
        ASSERT_TRUE(engine().exists<juego::MensajeGeneral>());
        tocar(108, 210);
        e.frames(2);
    }

    // The run-end objects in creation order.
    std::vector<Objeto> objetos() {
        std::vector<Objeto> v;
        for (rt::Instance* i : engine().all<rt::Instance>())
            if (i->is<juego::RuletaRevivir>() || i->is<juego::BtnGirarRuletaRevivirAnuncio>() ||
                i->is<juego::BtnOmitirRuletaContinuarJugando>() || i->is<juego::TotalDinero>() ||
                i->is<juego::PantallaFinPartida>() || i->is<juego::MultiplicadorMoneda>())
                v.push_back({i->kind().name(), i->x, i->y, i->depth()});
        return v;
    }
    // The lost results posted, by level.
    std::vector<std::int64_t> niveles_perdidos() {
        std::vector<std::int64_t> v;
        for (juego::RegistrarNivelEnBd* r : engine().all<juego::RegistrarNivelEnBd>())
            if (r->_Resultado == 0) v.push_back(r->_ID);
        return v;
    }
    // The event records posted under a category, by code.
    std::vector<std::int64_t> registros(const std::string& tabla) {
        std::vector<std::int64_t> v;
        for (juego::RegistrarEnBd* r : engine().all<juego::RegistrarEnBd>())
            if (r->_Tabla == tabla) v.push_back(r->_ID);
        return v;
    }
};

inline const std::vector<Objeto> kOferta = {{"RuletaRevivir", 108, 170, -2},
                                            {"BtnGirarRuletaRevivirAnuncio", 67, 280, -3},
                                            {"BtnOmitirRuletaContinuarJugando", 150, 280, -4}};

}  // namespace prueba
