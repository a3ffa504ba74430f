// The playability search: a depth-first search over the player's touches, replaying the real game
// from the room's start whenever it goes back to an earlier decision.
#include "jugabilidad.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>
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
// The longest generated level, 30 chunks, reaches its goal in about 3,600 frames.
constexpr int kCuadrosMaxNivel = 60 * 120;
// Decisions a whole-level search may go back behind the deepest one reached: about one chunk at
// the lowest speed, then about three for a level the first search found no way through.
constexpr int kVentanaEstrecha = 48;
constexpr int kVentanaAncha = 160;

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
    int slot = -1;  // of a generated level: the chunk slot it was laid in
};

// What a game plays: chunks laid in the first slots of a generated level, a layout of its own in
// the first slot, the tutorial level, or a whole generated level as the controller draws it.
enum class Modo { Bloques, Propia, Nivel1, Nivel };

struct Montaje {
    Modo modo = Modo::Bloques;
    std::vector<int> bloques;                // Bloques: the chunk of each first slot
    std::vector<chunks::Colocacion> propia;  // Propia
    int nivel = kNivelGenerado;              // Nivel: the level number...
    std::uint64_t semilla = 0;               // ...and the seed its chunks are drawn with
    double velocidad = 0;                    // Bloques and Propia: the world speed held
    bool municion_llena = false;
};

// One game in a level room, restartable to the same start at will.
class Partida {
  public:
    explicit Partida(Montaje m) : m_(std::move(m)) {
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
        juego::ArchivoDatosGuardados archivo(arnes_->juego().almacen(), arnes_->engine().log());
        if (m_.modo == Modo::Nivel) {
            // The controller draws the level as for a player entering it anew and keeps it in the
            // save file; every restart then rebuilds it from there, as a lost level comes back.
            archivo.modificar([&](juego::DatosGuardados& d) { d.set_GenerarNivel(0); });
            rt::Engine& e = arnes_->engine();
            arnes_->estado().nivelActual = m_.nivel;
            arnes_->estado().boostersActivados.fill(0);
            e.random().seed_with(m_.semilla);
            e.start("rm_nivel_procedural");
            m_.bloques = e.first<juego::ControlJuego>()->bloques;
        } else if (m_.modo != Modo::Nivel1) {
            m_.nivel = kNivelGenerado;
            archivo.modificar([&](juego::DatosGuardados& d) {
                d.set_GenerarNivel(1);
                for (int i = 0; i < kSlots; ++i)
                    d.set_Bloque(i, std::uint16_t(size_t(i) < m_.bloques.size() ? m_.bloques[size_t(i)] : 0));
            });
        }
    }

    bool nivel_1() const { return m_.modo == Modo::Nivel1; }
    // A level of its own, played to its goal: the tutorial or a generated level.
    bool hasta_la_meta() const { return m_.modo == Modo::Nivel1 || m_.modo == Modo::Nivel; }
    int limite() const {
        return nivel_1() ? kCuadrosMaxNivel1 : m_.modo == Modo::Nivel ? kCuadrosMaxNivel : kCuadrosMaxBloque;
    }
    const std::vector<int>& bloques() const { return m_.bloques; }
    int cuadro() const { return cuadro_; }
    std::int64_t cuadros_simulados() const { return cuadros_simulados_; }
    const std::string& causa() const { return causa_; }
    int dobles() const { return dobles_; }
    // Where the last life was lost: the slot of the hazard (or -1) and the world speed then.
    int slot_golpe() const { return slot_golpe_; }
    double velocidad_golpe() const { return velocidad_golpe_; }

    void reiniciar() {
        rt::Engine& e = arnes_->engine();
        // A restart asked for by a spike of the tutorial would otherwise greet the next attempt.
        while (e.room_change_pending()) paso();
        juego::EstadoGlobal& g = arnes_->estado();
        g.nivelActual = nivel_1() ? 1 : m_.nivel;
        g.boostersActivados.fill(0);
        g.sonido = false;
        g.musica = false;
        if (m_.modo == Modo::Nivel) {
            // Passing the level asks for a new one: the search's restarts replay the same.
            juego::ArchivoDatosGuardados(arnes_->juego().almacen(), e.log())
                .modificar([](juego::DatosGuardados& d) { d.set_GenerarNivel(1); });
        }
        e.random().seed_with(20261227);
        e.log().clear();
        e.start(nivel_1() ? "rm_nivel_1" : "rm_nivel_procedural");
        juego::ControlJuego& control = *e.first<juego::ControlJuego>();
        for (const chunks::Colocacion& c : m_.propia) colocar(control, c);
        if (!hasta_la_meta()) {
            // The schedule's bands run 1.25 to 2.25 in steps of 0.2: hold the one of this speed by
            // moving every threshold up to it to the start and the others out of reach.
            const int banda = int(std::lround((m_.velocidad - 1.25) / 0.2));
            int* umbrales[] = {&control.tiempoDificultad1, &control.tiempoDificultad2,
                               &control.tiempoDificultad3, &control.tiempoDificultad4,
                               &control.tiempoDificultad5};
            for (int b = 0; b < 5; ++b) *umbrales[b] = b < banda ? 0 : std::numeric_limits<int>::max();
        }
        if (m_.municion_llena) g.municion = g.municionLimite;
        jugador_ = e.first<juego::Personaje>()->id();
        vidas_ = g.vidas;
        cuadro_ = 0;
        dobles_ = 0;
        causa_.clear();
        peligros_.clear();
        const double origen = nivel_1() ? 0 : kXPrimerSlot;
        auto anotar = [&](rt::Instance& i) {
            // A generated level names the slot and the chunk each hazard was laid by.
            const int slot = m_.modo == Modo::Nivel || m_.bloques.size() > 1
                                 ? int(std::floor((i.x - origen) / chunks::kAnchoBloque))
                                 : -1;
            const double dx = i.x - origen - (slot > 0 ? slot * chunks::kAnchoBloque : 0);
            char texto[96];
            if (slot >= 0 && slot < int(m_.bloques.size()))
                std::snprintf(texto, sizeof texto, "%s of chunk %d (slot %d) at dx %g y %g",
                              std::string(i.kind().name()).c_str(), m_.bloques[size_t(slot)], slot, dx, i.y);
            else
                std::snprintf(texto, sizeof texto, "%s at dx %g y %g", std::string(i.kind().name()).c_str(),
                              dx, i.y);
            peligros_.push_back({i.id(), texto, i.x, i.y, true, slot});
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
                             (juego::partida_terminada(*p) && (!hasta_la_meta() || e.exists<juego::Meta>()));
        if (perdida) {
            anotar_causa(p);
            return Fin::Perdida;
        }
        if (!hasta_la_meta() && std::abs(g.velocidad - m_.velocidad) > 1e-9) {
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
        if (hasta_la_meta()) {
            if (!e.exists<juego::Meta>()) return Fin::Superado;
            if (cuadro_ < limite()) return Fin::Sigue;
            causa_ = "the goal not reached in time";
            return Fin::Perdida;
        }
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
        char texto[200];
        std::snprintf(texto, sizeof texto, "%s, frame %d, feet at y %.0f",
                      mejor ? mejor->nombre.c_str() : "a hazard", cuadro_, py);
        causa_ = texto;
        slot_golpe_ = mejor ? mejor->slot : -1;
        velocidad_golpe_ = arnes_->estado().velocidad;
    }

    Montaje m_;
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
    int slot_golpe_ = -1;
    double velocidad_golpe_ = 0;
};

// Depth first, doing nothing before anything else, so the first way found acts only when it must.
// A decision whose state was met before is not tried again.
struct Nodo {
    std::uint64_t clave = 0;
    std::vector<Accion> opciones;
    size_t siguiente = 0;
};

struct Estado {
    std::vector<Nodo> pila;  // pila.size() == plan.size() + 1 at every decision reached
    std::vector<Accion> plan;
    std::unordered_set<std::uint64_t> vistos;
    size_t mas_lejos = 0;  // the deepest decision reached
    Resultado r;
};

enum class Paso { Hecho, Volver };

// Searches on from the decision the game stands at, plan.size(), until the search ends (Hecho) or
// must go back to an earlier decision (Volver): the caller then brings the game to decision
// plan.size() and calls again with `reanudar`. `nuevo` runs at every decision reached afresh.
Paso explorar(Partida& partida, Estado& s, const Opciones& o, bool reanudar,
              const std::function<void(Estado&)>& nuevo = {}) {
    const int rejilla = std::max(o.rejilla, kCuadrosAccion);
    Resultado& r = s.r;
    while (true) {
        bool retroceder = false;
        if (reanudar) {
            reanudar = false;
            if (partida.clave(int(s.plan.size())) != s.pila.back().clave) ++r.desvios;
        } else {
            const std::uint64_t clave = partida.clave(int(s.plan.size()));
            if (!s.vistos.insert(clave).second) {
                retroceder = true;
                if (!s.plan.empty()) s.plan.pop_back();
            } else if (++r.nodos > o.presupuesto) {
                r.agotado = true;
                return Paso::Hecho;
            } else {
                s.pila.push_back({clave, partida.posibles(), 0});
                s.mas_lejos = std::max(s.mas_lejos, s.plan.size());
                if (nuevo) nuevo(s);
            }
        }
        while (true) {
            if (retroceder) {
                while (!s.pila.empty() && s.pila.back().siguiente >= s.pila.back().opciones.size()) {
                    s.pila.pop_back();
                    if (!s.pila.empty()) s.plan.pop_back();
                }
                if (s.pila.empty()) return Paso::Hecho;
                if (o.ventana > 0 && s.pila.size() + size_t(o.ventana) <= s.mas_lejos) {
                    r.agotado = true;
                    return Paso::Hecho;
                }
                return Paso::Volver;
            }
            Nodo& n = s.pila.back();
            s.plan.push_back(n.opciones[n.siguiente++]);
            const Fin fin = partida.avanzar(s.plan.back(), rejilla);
            if (fin == Fin::Sigue) break;
            if (fin == Fin::Superado) {
                r.superado = true;
                r.plan = s.plan;
                r.dobles_saltos = partida.dobles();
                return Paso::Hecho;
            }
            if (partida.cuadro() >= r.cuadro_mas_lejano) {
                r.cuadro_mas_lejano = partida.cuadro();
                r.causa = partida.causa();
                r.slot_golpe = partida.slot_golpe();
                r.velocidad_golpe = partida.velocidad_golpe();
            }
            s.plan.pop_back();
            retroceder = true;
        }
    }
}

bool sin_caja(Partida& partida, Resultado& r) {
    // Without the generated art nothing has a collision box, and every chunk would pass untouched.
    if (!partida.jugador()->bbox().empty()) return false;
    r.causa = "the player has no collision box: are the assets built?";
    return true;
}

// Going back replays the plan so far from the room's start: cheap in a room with one chunk.
Resultado buscar(Partida& partida, const Opciones& o) {
    Estado s;
    partida.reiniciar();
    if (sin_caja(partida, s.r)) return s.r;
    const int rejilla = std::max(o.rejilla, kCuadrosAccion);
    for (bool reanudar = false; explorar(partida, s, o, reanudar) == Paso::Volver; reanudar = true) {
        partida.reiniciar();
        for (Accion a : s.plan) partida.avanzar(a, rejilla);
    }
    s.r.cuadros = partida.cuadros_simulados();
    return s.r;
}

// ---- the search of a whole level, with forked processes as snapshots ----
//
// A whole level steps a thousand objects for thousands of frames: replaying it from its start at
// every step back would cost most of the search. Instead the search leaves a process behind every
// kSeparacion decisions, stopped at that decision (a snapshot: fork() copies the whole game). A
// step back ends the exploring process; the nearest snapshot at or before the decision wanted
// forks a new explorer, which replays only the decisions since the snapshot. Snapshots past the
// decision wanted are no longer on the way and end too. The search state travels with each step
// back through a pipe; only the calling process returns.

constexpr size_t kSeparacion = 32;

// Messages: a byte (1 for a search that ended), the length, then the state.
class Escritor {
  public:
    template <class T>
    void poner(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        datos.insert(datos.end(), p, p + sizeof v);
    }
    void poner(const std::string& t) {
        poner(t.size());
        datos.insert(datos.end(), t.begin(), t.end());
    }
    void poner(const std::vector<Accion>& v) {
        poner(v.size());
        for (Accion a : v) poner(a);
    }
    std::vector<unsigned char> datos;
};

class Lector {
  public:
    explicit Lector(const std::vector<unsigned char>& d) : d_(d) {}
    template <class T>
    bool tomar(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (d_.size() - i_ < sizeof v) return false;
        std::memcpy(&v, d_.data() + i_, sizeof v);
        i_ += sizeof v;
        return true;
    }
    bool tomar(std::string& t) {
        size_t n = 0;
        if (!tomar(n) || d_.size() - i_ < n) return false;
        t.assign(d_.begin() + std::ptrdiff_t(i_), d_.begin() + std::ptrdiff_t(i_ + n));
        i_ += n;
        return true;
    }
    bool tomar(std::vector<Accion>& v) {
        size_t n = 0;
        if (!tomar(n) || d_.size() - i_ < n) return false;
        v.resize(n);
        for (Accion& a : v) tomar(a);
        return true;
    }
    bool fin() const { return i_ == d_.size(); }

  private:
    const std::vector<unsigned char>& d_;
    size_t i_ = 0;
};

std::vector<unsigned char> serializar(const Estado& s) {
    Escritor e;
    e.poner(s.pila.size());
    for (const Nodo& n : s.pila) {
        e.poner(n.clave);
        e.poner(n.opciones);
        e.poner(n.siguiente);
    }
    e.poner(s.plan);
    e.poner(s.vistos.size());
    for (std::uint64_t v : s.vistos) e.poner(v);
    e.poner(s.mas_lejos);
    const Resultado& r = s.r;
    e.poner(r.superado);
    e.poner(r.plan);
    e.poner(r.nodos);
    e.poner(r.dobles_saltos);
    e.poner(r.cuadros);
    e.poner(r.desvios);
    e.poner(r.agotado);
    e.poner(r.causa);
    e.poner(r.cuadro_mas_lejano);
    e.poner(r.slot_golpe);
    e.poner(r.velocidad_golpe);
    return std::move(e.datos);
}

bool deserializar(const std::vector<unsigned char>& d, Estado& s) {
    Lector l(d);
    s = Estado{};
    size_t n = 0;
    if (!l.tomar(n)) return false;
    s.pila.resize(n);
    for (Nodo& nodo : s.pila)
        if (!l.tomar(nodo.clave) || !l.tomar(nodo.opciones) || !l.tomar(nodo.siguiente)) return false;
    if (!l.tomar(s.plan) || !l.tomar(n)) return false;
    s.vistos.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        std::uint64_t v = 0;
        if (!l.tomar(v)) return false;
        s.vistos.insert(v);
    }
    Resultado& r = s.r;
    return l.tomar(s.mas_lejos) && l.tomar(r.superado) && l.tomar(r.plan) && l.tomar(r.nodos) &&
           l.tomar(r.dobles_saltos) && l.tomar(r.cuadros) && l.tomar(r.desvios) && l.tomar(r.agotado) &&
           l.tomar(r.causa) && l.tomar(r.cuadro_mas_lejano) && l.tomar(r.slot_golpe) &&
           l.tomar(r.velocidad_golpe) && l.fin();
}

bool escribir_todo(int fd, const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    while (n > 0) {
        const ssize_t k = write(fd, c, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        c += k;
        n -= size_t(k);
    }
    return true;
}

bool leer_todo(int fd, void* p, size_t n) {
    auto* c = static_cast<unsigned char*>(p);
    while (n > 0) {
        const ssize_t k = read(fd, c, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        c += k;
        n -= size_t(k);
    }
    return true;
}

void enviar(int fd, bool hecho, const Estado& s) {
    const std::vector<unsigned char> d = serializar(s);
    const unsigned char tipo = hecho;
    const size_t n = d.size();
    if (!escribir_todo(fd, &tipo, 1) || !escribir_todo(fd, &n, sizeof n) || !escribir_todo(fd, d.data(), n))
        _exit(3);
}

bool recibir(int fd, bool& hecho, Estado& s) {
    unsigned char tipo = 0;
    size_t n = 0;
    if (!leer_todo(fd, &tipo, 1) || !leer_todo(fd, &n, sizeof n)) return false;
    std::vector<unsigned char> d(n);
    if (!leer_todo(fd, d.data(), n)) return false;
    hecho = tipo == 1;
    return deserializar(d, s);
}

[[noreturn]] void explorador(Partida& partida, Estado& s, size_t desde, int arriba, const Opciones& o,
                             bool reanudar);

// The snapshot at decision `en`: it waits for its explorer (process `hijo`, writing into `lectura`),
// and forks a new one for each step back to a decision at or after its own. The caller's process
// (`arriba` < 0) returns with the search ended; every other one ends here.
void instantanea(Partida& partida, size_t en, int arriba, int lectura, pid_t hijo, Estado& s,
                 const Opciones& o) {
    while (true) {
        bool hecho = false;
        Estado m;
        const bool bien = recibir(lectura, hecho, m);
        close(lectura);
        int estado = 0;
        waitpid(hijo, &estado, 0);
        if (!bien) {
            m = s;
            m.r.superado = false;
            m.r.causa = "a search process ended without a report (status " + std::to_string(estado) + ")";
            hecho = true;
        }
        if (hecho || m.plan.size() < en) {
            if (arriba < 0) {
                s = std::move(m);
                return;
            }
            enviar(arriba, hecho, m);
            _exit(0);
        }
        s = std::move(m);
        int tubo[2];
        if (pipe(tubo) != 0) _exit(4);
        hijo = fork();
        if (hijo < 0) _exit(4);
        if (hijo == 0) {
            close(tubo[0]);
            if (arriba >= 0) close(arriba);
            explorador(partida, s, en, tubo[1], o, true);
        }
        close(tubo[1]);
        lectura = tubo[0];
    }
}

void explorador(Partida& partida, Estado& s, size_t desde, int arriba, const Opciones& o, bool reanudar) {
    const std::int64_t base = partida.cuadros_simulados();
    const int rejilla = std::max(o.rejilla, kCuadrosAccion);
    for (size_t k = desde; k < s.plan.size(); ++k) partida.avanzar(s.plan[k], rejilla);
    size_t ultima = desde;
    auto dejar_instantanea = [&](Estado& e) {
        if (e.plan.size() < ultima + kSeparacion) return;
        int tubo[2];
        if (pipe(tubo) != 0) _exit(4);
        const pid_t hijo = fork();
        if (hijo < 0) _exit(4);
        if (hijo > 0) {
            // This process stays here; the child explores on, under it.
            close(tubo[1]);
            instantanea(partida, e.plan.size(), arriba, tubo[0], hijo, e, o);
        }
        close(tubo[0]);
        close(arriba);
        arriba = tubo[1];
        ultima = e.plan.size();
    };
    const Paso paso = explorar(partida, s, o, reanudar, dejar_instantanea);
    // Frames count in the process that played them; a snapshot plays none after its fork.
    s.r.cuadros += partida.cuadros_simulados() - base;
    enviar(arriba, paso == Paso::Hecho, s);
    _exit(0);
}

Resultado buscar_con_instantaneas(Partida& partida, const Opciones& o);

Resultado buscar_segun(Partida& partida, const Opciones& o) {
    return o.instantaneas ? buscar_con_instantaneas(partida, o) : buscar(partida, o);
}

Resultado buscar_con_instantaneas(Partida& partida, const Opciones& o) {
    Estado s;
    partida.reiniciar();
    if (sin_caja(partida, s.r)) return s.r;
    std::fflush(nullptr);  // nothing buffered is written twice
    int tubo[2];
    if (pipe(tubo) != 0) {
        s.r.causa = "no pipe for the search";
        return s.r;
    }
    const pid_t hijo = fork();
    if (hijo < 0) {
        s.r.causa = "no process for the search";
        return s.r;
    }
    if (hijo == 0) {
        close(tubo[0]);
        explorador(partida, s, 0, tubo[1], o, false);
    }
    close(tubo[1]);
    instantanea(partida, 0, -1, tubo[0], hijo, s, o);
    return s.r;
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

Montaje bloques(std::vector<int> ids, double velocidad, const Opciones& o) {
    Montaje m;
    m.bloques = std::move(ids);
    m.velocidad = velocidad;
    m.municion_llena = o.municion_llena;
    return m;
}

Montaje propia(const std::vector<chunks::Colocacion>& colocaciones, double velocidad, const Opciones& o) {
    Montaje m;
    m.modo = Modo::Propia;
    m.propia = colocaciones;
    m.velocidad = velocidad;
    m.municion_llena = o.municion_llena;
    return m;
}

Montaje nivel_1(const Opciones& o) {
    Montaje m;
    m.modo = Modo::Nivel1;
    m.municion_llena = o.municion_llena;
    return m;
}

Montaje nivel(int numero, std::uint64_t semilla, const Opciones& o) {
    Montaje m;
    m.modo = Modo::Nivel;
    m.nivel = numero;
    m.semilla = semilla;
    m.municion_llena = o.municion_llena;
    return m;
}

}  // namespace

Resultado buscar_bloque(int id, double velocidad, const Opciones& opciones) {
    Partida p(bloques({id}, velocidad, opciones));
    return buscar_segun(p, opciones);
}

Resultado buscar_par(int primero, int segundo, double velocidad, const Opciones& opciones) {
    Partida p(bloques({primero, segundo}, velocidad, opciones));
    return buscar_segun(p, opciones);
}

Resultado buscar_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                              const Opciones& opciones) {
    Partida p(propia(colocaciones, velocidad, opciones));
    return buscar_segun(p, opciones);
}

Resultado buscar_nivel_1(const Opciones& opciones) {
    Partida p(nivel_1(opciones));
    return buscar_segun(p, opciones);
}

Resultado buscar_nivel(int numero, std::uint64_t semilla, const Opciones& opciones, std::vector<int>* ids) {
    Partida p(nivel(numero, semilla, opciones));
    if (ids) *ids = p.bloques();
    return buscar_segun(p, opciones);
}

bool reproducir_bloque(int id, double velocidad, const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(bloques({id}, velocidad, opciones));
    return reproducir(p, plan, opciones);
}

bool reproducir_colocaciones(const std::vector<chunks::Colocacion>& colocaciones, double velocidad,
                             const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(propia(colocaciones, velocidad, opciones));
    return reproducir(p, plan, opciones);
}

bool reproducir_nivel_1(const std::vector<Accion>& plan, const Opciones& opciones) {
    Partida p(nivel_1(opciones));
    return reproducir(p, plan, opciones);
}

bool reproducir_nivel(int numero, std::uint64_t semilla, const std::vector<Accion>& plan,
                      const Opciones& opciones) {
    Partida p(nivel(numero, semilla, opciones));
    return reproducir(p, plan, opciones);
}

NivelDeMuestra nivel_de_muestra(std::uint64_t semilla, int indice) {
    // splitmix64: neighbouring indices get unrelated seeds.
    std::uint64_t z = semilla + 0x9e3779b97f4a7c15ull * std::uint64_t(indice + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return {2 + indice % 59, z ^ (z >> 31)};
}

Busqueda buscar_nivel_de_muestra(std::uint64_t semilla, int indice, int rejilla) {
    Busqueda b;
    b.nivel = nivel_de_muestra(semilla, indice);
    // The run's own bar: empty at the start, filled by what the player picks up.
    Opciones o;
    o.rejilla = rejilla;
    o.municion_llena = false;
    o.instantaneas = true;
    o.presupuesto = 200000;
    o.ventana = kVentanaEstrecha;
    b.r = buscar_nivel(b.nivel.numero, b.nivel.semilla, o, &b.bloques);
    if (!b.r.superado) {
        o.ventana = kVentanaAncha;
        b.r = buscar_nivel(b.nivel.numero, b.nivel.semilla, o);
    }
    if (b.r.superado) {
        b.repetido = reproducir_nivel(b.nivel.numero, b.nivel.semilla, b.r.plan, o);
        return b;
    }
    const int slot = b.r.slot_golpe;
    if (slot < 0 || slot >= int(b.bloques.size())) return b;
    b.bloque = b.bloques[size_t(slot)];
    b.antes = slot > 0 ? b.bloques[size_t(slot - 1)] : 0;
    b.velocidad = b.r.velocidad_golpe;
    for (bool lleno : {false, true}) {
        Opciones par;
        par.rejilla = rejilla;
        par.municion_llena = lleno;
        const Resultado r = b.antes ? buscar_par(b.antes, b.bloque, b.velocidad, par)
                                    : buscar_bloque(b.bloque, b.velocidad, par);
        (lleno ? b.par_falla_llena : b.par_falla_vacia) = !r.superado;
    }
    return b;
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
