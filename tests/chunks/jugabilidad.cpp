// The playability search: a depth-first search over the player's touches, replaying the real game
// from the room's start whenever it goes back to an earlier decision.
#include "jugabilidad.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include "chunks/catalogo.h"
#include "core/datos_guardados.h"
#include "core/juego.h"
#include "run/control_juego.h"
#include "run/fin_partida.h"
#include "run/objetos_nivel.h"
#include "run/personaje.h"
#include "run/spawners.h"
#include "runtime/adverts.h"
#include "runtime/clock.h"
#include "runtime/dialogs.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/push.h"
#include "runtime/storage.h"
#include "runtime/system_services.h"
#include "support/arnes.h"

namespace jugabilidad {

namespace {

// A generated level below 10 (not invincible) lays 20 slots: the chunk under test takes the first
// one, the other 19 stay empty, and the bonus cactus and the goal come far behind.
constexpr int kNivelGenerado = 2;
constexpr int kSlots = 20;
constexpr int kXPrimerSlot = 224;
constexpr int kCuadrosAccion = 4;
// A chunk is crossed in under 400 units of scroll; the tutorial in about 1,800 frames.
constexpr int kCuadrosMaxBloque = 60 * 20;
constexpr int kCuadrosMaxNivel1 = 60 * 60;

enum class Fin { Sigue, Perdida, Superado };

// A hand-made layout goes through the same spawners as the catalogue's, in the first slot.
void colocar(rt::Instance& self, const chunks::Colocacion& c) {
    const double x = kXPrimerSlot + c.dx, y = c.y;
    switch (c.tipo) {
        case chunks::Tipo::Plataforma:
            juego::crear_bloque(self, x, y, c.w);
            break;
        case chunks::Tipo::Moneda:
            juego::crear_moneda(self, x, y);
            break;
        case chunks::Tipo::Diamante:
            juego::crear_diamante(self, x, y);
            break;
        case chunks::Tipo::Picos:
            juego::crear_picos(self, x, y);
            break;
        case chunks::Tipo::PicosVertical:
            juego::crear_picos_vertical(self, x, y);
            break;
        case chunks::Tipo::BloqueSaltar:
            juego::crear_bloque_salto(self, x, y);
            break;
        case chunks::Tipo::Misil:
            juego::crear_misil(self, x, y);
            break;
        case chunks::Tipo::Cofre:
            juego::crear_cofre(self, x, y);
            break;
        case chunks::Tipo::Captus:
            juego::crear_cactus(self, x, y);
            break;
        case chunks::Tipo::Canon:
            juego::crear_canon(self, x, y);
            break;
    }
}

struct Peligro {
    rt::InstanceId id;
    std::string nombre;   // kind and where it was placed
    double x = 0, y = 0;  // last seen
    bool vivo = true;
};

// One game in a level room, restartable to the same start at will.
class Partida {
  public:
    // id 0 is the tutorial level; a layout of its own is laid instead of chunk id when given.
    Partida(int id, double velocidad, bool municion_llena, std::vector<chunks::Colocacion> propia = {})
        : id_(id), velocidad_(velocidad), municion_llena_(municion_llena), propia_(std::move(propia)) {
        // Every service in memory: a game is made per search, and the real ones start threads.
        rt::Services s;
        s.storage = &almacen_;
        s.clock = &reloj_;
        s.http = &http_;
        s.adverts = &anuncios_;
        s.dialogs = &dialogos_;
        s.push = &push_;
        s.system = &sistema_;
        arnes_ = std::make_unique<prueba::Arnes>(s);
        arnes_->arrancar();
        if (!nivel_1()) {
            juego::ArchivoDatosGuardados archivo(arnes_->juego().almacen(), arnes_->engine().log());
            archivo.modificar([&](juego::DatosGuardados& d) {
                d.set_GenerarNivel(1);
                const int primero = propia_.empty() ? id : 0;
                for (int i = 0; i < kSlots; ++i) d.set_Bloque(i, std::uint16_t(i == 0 ? primero : 0));
            });
        }
    }

    bool nivel_1() const { return id_ == 0 && propia_.empty(); }
    int limite() const { return nivel_1() ? kCuadrosMaxNivel1 : kCuadrosMaxBloque; }
    int cuadro() const { return cuadro_; }
    std::int64_t cuadros_simulados() const { return cuadros_simulados_; }
    const std::string& causa() const { return causa_; }
    int dobles() const { return dobles_; }

    void reiniciar() {
        rt::Engine& e = arnes_->engine();
        // A restart asked for by a spike of the tutorial would otherwise greet the next attempt.
        while (e.room_change_pending()) paso();
        juego::EstadoGlobal& g = arnes_->estado();
        g.nivelActual = nivel_1() ? 1 : kNivelGenerado;
        g.boostersActivados.fill(0);
        g.sonido = false;
        g.musica = false;
        e.random().seed_with(20261227);
        e.log().clear();
        e.start(nivel_1() ? "rm_nivel_1" : "rm_nivel_procedural");
        juego::ControlJuego& control = *e.first<juego::ControlJuego>();
        for (const chunks::Colocacion& c : propia_) colocar(control, c);
        if (!nivel_1()) {
            // The schedule's bands run 1.25 to 2.25 in steps of 0.2: hold the one of this speed by
            // moving every threshold up to it to the start and the others out of reach.
            const int banda = int(std::lround((velocidad_ - 1.25) / 0.2));
            int* umbrales[] = {&control.tiempoDificultad1, &control.tiempoDificultad2,
                               &control.tiempoDificultad3, &control.tiempoDificultad4,
                               &control.tiempoDificultad5};
            for (int b = 0; b < 5; ++b) *umbrales[b] = b < banda ? 0 : std::numeric_limits<int>::max();
        }
        if (municion_llena_) g.municion = g.municionLimite;
        jugador_ = e.first<juego::Personaje>()->id();
        vidas_ = g.vidas;
        cuadro_ = 0;
        dobles_ = 0;
        causa_.clear();
        peligros_.clear();
        const double origen = nivel_1() ? 0 : kXPrimerSlot;
        auto anotar = [&](rt::Instance& i) {
            char texto[64];
            std::snprintf(texto, sizeof texto, "%s at dx %g y %g", std::string(i.kind().name()).c_str(),
                          i.x - origen, i.y);
            peligros_.push_back({i.id(), texto, i.x, i.y, true});
        };
        e.for_each<juego::Picos>(anotar);
        e.for_each<juego::Misil>(anotar);
    }

    // Plays one decision: the action's touches over its first frames, then nothing until the
    // interval ends. The interval is always played out, so no touch is left held.
    Fin avanzar(Accion a, int cuadros) {
        if (a == Accion::Salto && jugador()->saltos == 1) ++dobles_;
        Fin fin = Fin::Sigue;
        for (int f = 0; f < cuadros; ++f) {
            tocar(a, f);
            paso();
            if (fin == Fin::Sigue) fin = mirar();
        }
        return fin;
    }

    juego::Personaje* jugador() const {
        return static_cast<juego::Personaje*>(arnes_->engine().get(jugador_));
    }

    // The state a decision is taken in, coarse enough that near-equal states meet.
    std::uint64_t clave(int k) const {
        const juego::Personaje& p = *jugador();
        const juego::EstadoGlobal& g = arnes_->estado();
        std::uint64_t h = std::uint64_t(k);
        auto mezclar = [&](std::int64_t v) { h = h * 1000003u ^ std::uint64_t(v + 512); };
        mezclar(std::lround(p.y / 2));
        mezclar(std::lround(p.vspeed() * 2));
        mezclar(p.saltos);
        mezclar(p.buscarBloqueDebajo);
        mezclar(g.municion >= g.municionLimite ? 99 : g.municion / 4);
        int vivos = 0;
        for (const Peligro& q : peligros_) vivos += q.vivo;
        mezclar(vivos);
        mezclar(arnes_->engine().count<juego::Canon>());
        mezclar(arnes_->engine().count<juego::MisilBazuca>());
        return h;
    }

    // The actions that can change anything now: a tap with both jumps spent, a drop off a platform
    // or a shot with the bar short would all be the same as doing nothing.
    std::vector<Accion> posibles() const {
        const juego::Personaje& p = *jugador();
        const juego::EstadoGlobal& g = arnes_->estado();
        std::vector<Accion> v = {Accion::Nada};
        if (p.saltos < 2) v.push_back(Accion::Salto);
        if (p.sobre_plataforma() && !p.buscarBloqueDebajo) v.push_back(Accion::Deslizar);
        if (g.municion >= g.municionLimite) v.push_back(Accion::Disparo);
        return v;
    }

  private:
    void paso() {
        arnes_->frames(1);
        ++cuadros_simulados_;
    }

    // Touches in overlay units; a swipe moves past the drag threshold in its second frame, covers
    // 700 units (140 room units) in its third and ends in its fourth.
    void tocar(Accion a, int f) {
        rt::Input& in = arnes_->engine().input();
        switch (a) {
            case Accion::Nada:
                break;
            case Accion::Salto:
                if (f == 0) {
                    in.touch_down(540, 960);
                    in.touch_up(540, 960);  // held back to the next frame: a tap
                }
                break;
            case Accion::Deslizar:
                if (f == 0) in.touch_down(540, 700);
                if (f == 1) in.touch_move(540, 800);
                if (f == 2) in.touch_move(540, 1500);
                if (f == 3) in.touch_up(540, 1500);
                break;
            case Accion::Disparo:
                if (f == 0) in.touch_down(200, 960);
                if (f == 1) in.touch_move(300, 960);
                if (f == 2) in.touch_move(1000, 960);
                if (f == 3) in.touch_up(1000, 960);
                break;
        }
    }

    Fin mirar() {
        ++cuadro_;
        rt::Engine& e = arnes_->engine();
        const juego::EstadoGlobal& g = arnes_->estado();
        juego::Personaje* p = jugador();
        const bool perdida = !p || g.vidas < vidas_ || e.room_change_pending() ||
                             (juego::partida_terminada(*p) && (!nivel_1() || e.exists<juego::Meta>()));
        if (perdida) {
            anotar_causa(p);
            return Fin::Perdida;
        }
        if (!nivel_1() && std::abs(g.velocidad - velocidad_) > 1e-9) {
            causa_ = "the world runs at " + std::to_string(g.velocidad) + ", not at the speed asked for";
            return Fin::Perdida;
        }
        bool delante = false;
        const double izquierda = p->bbox().left;
        for (Peligro& q : peligros_) {
            if (!q.vivo) continue;
            rt::Instance* i = e.get(q.id);
            if (!i) {
                q.vivo = false;
                continue;
            }
            q.x = i->x;
            q.y = i->y;
            if (i->bbox().right > izquierda) delante = true;
        }
        if (nivel_1())
            return e.exists<juego::Meta>() ? (cuadro_ >= limite() ? Fin::Perdida : Fin::Sigue)
                                           : Fin::Superado;
        if (!delante) return Fin::Superado;
        if (cuadro_ >= limite()) {
            causa_ = "no way past the chunk in time";
            return Fin::Perdida;
        }
        return Fin::Sigue;
    }

    // The hazard that went in the frame the life was lost, the nearest to the player if several.
    void anotar_causa(const juego::Personaje* p) {
        rt::Engine& e = arnes_->engine();
        const double px = juego::kXPersonaje;
        const double py = p ? p->y : 0;
        const Peligro* mejor = nullptr;
        double mejor_d = 0;
        for (const Peligro& q : peligros_) {
            if (!q.vivo || e.get(q.id)) continue;
            const double d = std::hypot(q.x - px, q.y - py);
            if (!mejor || d < mejor_d) mejor = &q, mejor_d = d;
        }
        char texto[160];
        std::snprintf(texto, sizeof texto, "%s, frame %d, feet at y %.0f",
                      mejor ? mejor->nombre.c_str() : "a hazard", cuadro_, py);
        causa_ = texto;
    }

    int id_;
    double velocidad_;
    bool municion_llena_;
    std::vector<chunks::Colocacion> propia_;
    rt::MemoryStorage almacen_;  // declared before the game: both outlive it
    rt::ManualClock reloj_;
    rt::FakeHttpClient http_;
    rt::FakeAdverts anuncios_;
    rt::FakeDialogs dialogos_;
    rt::FakePush push_;
    rt::FakeSystemServices sistema_;
    std::unique_ptr<prueba::Arnes> arnes_;
    rt::InstanceId jugador_ = rt::kNoInstance;
    int vidas_ = 0;
    int cuadro_ = 0;
    int dobles_ = 0;
    std::int64_t cuadros_simulados_ = 0;
    std::string causa_;
    std::vector<Peligro> peligros_;
};

// Depth first, doing nothing before anything else, so the first way found acts only when it must.
// A decision whose state was met before is not tried again. Going back replays the plan so far.
Resultado buscar(Partida& partida, const Opciones& o) {
    Resultado r;
    struct Nodo {
        std::uint64_t clave;
        std::vector<Accion> opciones;
        size_t siguiente = 0;
    };
    std::vector<Nodo> pila;
    std::vector<Accion> plan;
    std::unordered_set<std::uint64_t> vistos;
    const int rejilla = std::max(o.rejilla, kCuadrosAccion);
    partida.reiniciar();
    // Without the generated art nothing has a collision box, and every chunk would pass untouched.
    if (partida.jugador()->bbox().empty()) {
        r.causa = "the player has no collision box: are the assets built?";
        return r;
    }
    // Invariant at the top of the loop: the game stands at decision plan.size(), just reached.
    while (true) {
        bool retroceder = false;
        const std::uint64_t clave = partida.clave(int(plan.size()));
        if (!vistos.insert(clave).second) {
            retroceder = true;
            if (!plan.empty()) plan.pop_back();
        } else if (++r.nodos > o.presupuesto) {
            r.agotado = true;
            break;
        } else {
            pila.push_back({clave, partida.posibles(), 0});
        }
        // Here pila.size() == plan.size() + 1; on a step back the game lags behind the plan.
        bool hecho = false;
        while (true) {
            if (retroceder) {
                while (!pila.empty() && pila.back().siguiente >= pila.back().opciones.size()) {
                    pila.pop_back();
                    if (!pila.empty()) plan.pop_back();
                }
                if (pila.empty()) break;
                partida.reiniciar();
                for (Accion a : plan) partida.avanzar(a, rejilla);
                if (partida.clave(int(plan.size())) != pila.back().clave) ++r.desvios;
            }
            Nodo& n = pila.back();
            plan.push_back(n.opciones[n.siguiente++]);
            const Fin fin = partida.avanzar(plan.back(), rejilla);
            if (fin == Fin::Sigue) break;
            if (fin == Fin::Superado) {
                r.superado = hecho = true;
                r.plan = plan;
                r.dobles_saltos = partida.dobles();
                break;
            }
            if (partida.cuadro() >= r.cuadro_mas_lejano) {
                r.cuadro_mas_lejano = partida.cuadro();
                r.causa = partida.causa();
            }
            plan.pop_back();
            retroceder = true;
        }
        if (hecho || pila.empty()) break;
    }
    r.cuadros = partida.cuadros_simulados();
    return r;
}

bool reproducir(Partida& partida, const std::vector<Accion>& plan, const Opciones& o) {
    const int rejilla = std::max(o.rejilla, kCuadrosAccion);
    partida.reiniciar();
    // After the plan's last action the player does nothing more until the end.
    for (size_t k = 0;; ++k) {
        const Fin fin = partida.avanzar(k < plan.size() ? plan[k] : Accion::Nada, rejilla);
        if (fin == Fin::Superado) return true;
        if (fin == Fin::Perdida) return false;
    }
}

}  // namespace

Resultado buscar_bloque(int id, double velocidad, const Opciones& opciones) {
    Partida p(id, velocidad, opciones.municion_llena);
    return buscar(p, opciones);
}

Resultado buscar_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                              const Opciones& opciones) {
    Partida p(-1, velocidad, opciones.municion_llena, colocaciones);
    return buscar(p, opciones);
}

Resultado buscar_nivel_1(const Opciones& opciones) {
    Partida p(0, 0, opciones.municion_llena);
    return buscar(p, opciones);
}

bool reproducir_bloque(int id, double velocidad, const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(id, velocidad, opciones.municion_llena);
    return reproducir(p, plan, opciones);
}

bool reproducir_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                             const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(-1, velocidad, opciones.municion_llena, colocaciones);
    return reproducir(p, plan, opciones);
}

bool reproducir_nivel_1(const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(0, 0, opciones.municion_llena);
    return reproducir(p, plan, opciones);
}

std::string describir(const std::vector<Accion>& plan, int rejilla) {
    rejilla = std::max(rejilla, kCuadrosAccion);
    std::string s;
    for (size_t i = 0; i < plan.size(); ++i) {
        const char* nombre = plan[i] == Accion::Salto      ? "jump"
                             : plan[i] == Accion::Deslizar ? "drop"
                             : plan[i] == Accion::Disparo  ? "shot"
                                                           : nullptr;
        if (!nombre) continue;
        if (!s.empty()) s += ' ';
        s += nombre + std::string("@") + std::to_string(int(i) * rejilla);
    }
    return s.empty() ? "no action" : s;
}

bool usa(const std::vector<Accion>& plan, Accion a) {
    for (Accion b : plan)
        if (b == a) return true;
    return false;
}

}  // namespace jugabilidad
