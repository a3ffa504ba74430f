// Level objects: world scroll and removal, contacts with the player, the bullet and friendly
// missiles, and the hazard hit that costs a life.
#include "run/objetos_nivel.h"

#include <algorithm>

#include "core/juego.h"
#include "core/sonido.h"
#include "frontend/efectos_shader.h"
#include "run/fin_partida.h"
#include "run/personaje.h"
#include "runtime/audio.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Read anew on each step, not stored per object, so a change of the world speed moves everything
// that scrolls by the same amount in the same frame.
double velocidad_mundo(const rt::Instance& self) {
    return global(self).velocidad;
}

// Can be null, so callers test it before use.
rt::Audio* audio(const rt::Instance& self) {
    return self.engine().services().audio;
}

// The run controller lives in its own file; it is found by its kind name.
rt::Instance* control_juego(const rt::Instance& self) {
    // The whole lineage is compared, so an instance of a kind derived from ControlJuego is found
    // too. The result is null when the room has no controller.
    for (rt::Instance* i : self.engine().all<rt::Instance>())
        for (const rt::Kind* k : i->kind().lineage())
            if (k->name() == "ControlJuego") return i;
    return nullptr;
}

// The kNone test keeps a missing asset from matching an instance that has no sprite.
bool es_sprite(const rt::Instance& self, const char* nombre) {
    rt::AssetId s = self.engine().assets().sprite(nombre);
    return s != rt::kNone && self.sprite_index == s;
}

void romper(rt::Instance& self, int fragmentos) {
    efecto_destruir_objeto(self, fragmentos);
    self.destroy();
}

// Built on first use: the kinds register themselves then, whatever the order of static start-up.
std::span<const rt::Kind* const> contactos_peligro() {
    // Being static, the array outlives the call, and the returned span stays valid.
    static const rt::Kind* const k[] = {&Personaje::static_kind(), &Bala::static_kind(),
                                        &MisilBazuca::static_kind()};
    return k;
}
std::span<const rt::Kind* const> contacto_personaje() {
    static const rt::Kind* const k[] = {&Personaje::static_kind()};
    return k;
}
std::span<const rt::Kind* const> contacto_bala() {
    static const rt::Kind* const k[] = {&Bala::static_kind()};
    return k;
}

}  // namespace

// Both paths end by breaking peligro, so a caller has nothing more to do with it afterwards.
void golpear_personaje(rt::Instance& peligro, Personaje& personaje) {
    EstadoGlobal& g = global(peligro);
    // A missile keeps flying and vertical spikes keep bobbing while the run's end stands the world
    // still: their hit then breaks them as against a blinking player, and takes none of the lives a
    // revive wheel gives.
    if (personaje.parpadeoActivo || g.invencibilidad || partida_terminada(peligro)) {
        reproducir_sonido(peligro, "snd_destruir_objeto");
        romper(peligro, 10);
        return;
    }
    // The hit that takes the last life brings 1 down to 0 and ends the run below; the clamp keeps
    // the count from going negative.
    g.vidas = std::max(0, g.vidas - 1);
    personaje.parpadeoActivo = true;
    // Starts the blink in Personaje::on_alarm, which rearms itself every 4 frames and clears
    // parpadeoActivo at its end. Until then further hazards break without costing a life.
    personaje.alarm[0] = 1;
    peligro.engine().create<ShaderGlitch>(0, 0, 0);
    if (rt::Audio* a = audio(peligro)) a->manager_pitch("CancionJuego", 0.6, 30);
    reproducir_sonido(peligro, "snd_quitar_vida");
    if (g.vidas <= 0) {
        terminar_partida(peligro);
    } else if (rt::Instance* control = control_juego(peligro)) {
        control->alarm[0] = 60;
    }
    // Last, because the calls above still reach the engine and the global state through peligro.
    romper(peligro, 10);
}

// ---- solids ----

void Plataforma::on_create() {
    bloques = int(image_xscale) - 1;
    // A creator can set image_xscale only on the instance it gets back, after on_create has run;
    // the alarm reads the width again then.
    alarm[0] = 1;
}

void Plataforma::on_alarm(int i) {
    if (i == 0) bloques = int(image_xscale) - 1;
}

void Plataforma::on_step() {
    x -= velocidad_mundo(*this);
    // The limit grows with the width: a platform of scale 4 is 64 units long and goes once x is
    // below -64, when its right end has left the room.
    if (x < -16 * image_xscale) destroy();
}

void Plataforma::on_draw() {
    rt::Graphics& g = engine().gfx();
    // Frame 0 is the left end, frame 1 the middle and frame 2 the right end. At scale 4 bloques is
    // 3: the ends stand at x and x + 48, the middles at x + 16 and x + 32.
    g.draw_sprite(sprite_index, 0, x, y);
    for (int i = 1; i <= bloques - 1; ++i) g.draw_sprite(sprite_index, 1, x + 16 * i, y);
    g.draw_sprite(sprite_index, 2, x + 16 * bloques, y);
}

void BloqueSaltar::on_step() {
    x -= velocidad_mundo(*this);
    if (x < -16) destroy();
}

// ---- pick-ups ----

void Moneda::on_step() {
    EstadoGlobal& g = global(*this);
    Personaje* p = engine().first<Personaje>();
    bool iman = false;
    if (g.poderIman && p) {
        // The pull aims 12 units above the player's y, which is at the feet.
        double px = p->x, py = p->y - 12;
        if (bbox().distance_to(px, py) < 60) {
            set_speed(6);
            set_direction(rt::point_direction(x, y, px, py));
            iman = true;
        }
    }
    // A coin under the magnet moves by its own speed of 6 towards the player, so the scroll is
    // left out for that frame.
    if (!iman) x -= g.velocidad;
    if (x < -16 || y < -16 || y > 384) destroy();
}

void MonedaBonus::on_create() {
    rt::Random& r = engine().random();
    gravity = 0.3;
    // Negative is upwards. Against a gravity of 0.3, a start of -6 peaks after about 20 frames and
    // one of -12 after about 40.
    set_vspeed(-double(r.irandom_range(6, 12)));
    set_hspeed(double(r.irandom_range(-3, 3)));
}

void Diamante::on_step() {
    x -= velocidad_mundo(*this);
    if (x < -16) destroy();
}

// ---- chests and cannons ----

std::span<const rt::Kind* const> Cofre::collision_kinds() const {
    return contacto_personaje();
}

void Cofre::on_step() {
    x -= velocidad_mundo(*this);
    if (x < -32) destroy();
}

void Cofre::on_collision(rt::Instance& otro) {
    // The opened chest stays in the room and can go on touching the player; the flag lets it pay
    // out only once.
    if (!otro.is<Personaje>() || abrirCofre) return;
    abrirCofre = true;
    set_sprite("spr_cofre_abierto");
    reproducir_sonido(*this, "snd_abrir_cofre");
    int n = int(engine().random().irandom_range(5, 8));
    // The coins lie in a row 16 apart: five of them stand from x + 32 to x + 96.
    for (int i = 0; i < n; ++i) engine().create<Moneda>(x + 32 + 16 * i, y + 8, -1);
    // Each slot of misiones has a fixed meaning here: 0 chests, 1 cactus, 2 missiles, 3 spikes, 4
    // cannons, 5 bonus cactus. Slots 1, 2, 3 and 5 count only what a bullet breaks.
    global(*this).misiones[0] += 1;
}

std::span<const rt::Kind* const> Canon::collision_kinds() const {
    return contacto_personaje();
}

void Canon::on_step() {
    x -= velocidad_mundo(*this);
    if (x < -32) destroy();
}

void Canon::on_collision(rt::Instance& otro) {
    if (!otro.is<Personaje>()) return;
    reproducir_sonido(*this, "snd_canon");
    // Degrees with 0 to the right and 90 up, so 325 is the mirror of 35, downwards.
    // MisilBazuca::on_step supplies the speed and keeps this heading.
    for (double dir : {35.0, 0.0, 325.0}) {
        MisilBazuca& m = engine().create<MisilBazuca>(x + 8, y + 16, 0);
        m.set_direction(dir);
    }
    global(*this).misiones[4] += 1;
    romper(*this, 20);
}

void MisilBazuca::on_step() {
    // The heading is read first and put back after set_speed, so the step fixes the speed at 4
    // without turning the missile.
    double dir = direction();
    set_speed(4);
    set_direction(dir);
    image_angle = dir - 180;
}

void MisilBazuca::on_draw() {
    efecto_trail(*this, trail, 5, 4, 0.075, 16777215);
    draw_self();
}

// ---- hazards ----

std::span<const rt::Kind* const> Picos::collision_kinds() const {
    return contactos_peligro();
}

void Picos::on_step() {
    x -= velocidad_mundo(*this);
    if (x < -16) destroy();
}

void Picos::on_collision(rt::Instance& otro) {
    EstadoGlobal& g = global(*this);
    if (otro.is<Personaje>()) {
        if (g.nivelActual == 1) {
            // The tutorial level starts over at once instead of costing a life.
            if (rt::Audio* a = audio(*this)) a->manager_stop_all();
            // Played after manager_stop_all, which would otherwise silence it as well.
            reproducir_sonido(*this, "snd_quitar_vida");
            engine().room_restart();
            return;
        }
        golpear_personaje(*this, static_cast<Personaje&>(otro));
    } else if (otro.is<Bala>()) {
        reproducir_sonido(*this, "snd_destruir_objeto");
        // Captus and PicosVertical inherit this handler, so the sprite decides the mission.
        // PicosVertical keeps the sprite of Picos and counts as spikes.
        if (es_sprite(*this, "spr_captus"))
            g.misiones[1] += 1;
        else if (es_sprite(*this, "spr_picos"))
            g.misiones[3] += 1;
        romper(*this, 15);
    } else if (otro.is<MisilBazuca>()) {
        // The friendly missile is used up with the hazard it breaks, and no mission counts it.
        otro.destroy();
        romper(*this, 10);
    }
}

void PicosVertical::on_create() {
    Picos::on_create();
    velocidad = 1;
    yInicio = y;
    yFinal = y + 32;
}

void PicosVertical::on_step() {
    Picos::on_step();
    // Picos::on_step may just have destroyed it at the left edge.
    if (!alive()) return;
    // Placed at y 100, it turns at 133 and again at 99. One step back brings it inside the limits,
    // so the sign does not flip twice in a row.
    y += velocidad;
    if (y > yFinal)
        velocidad = -velocidad;
    else if (y < yInicio)
        velocidad = -velocidad;
}

std::span<const rt::Kind* const> Misil::collision_kinds() const {
    return contactos_peligro();
}

void Misil::on_create() {
    alarm[0] = 15;
    subimagen = 0;
}

void Misil::on_alarm(int i) {
    if (i != 0) return;
    alarm[0] = 5;
    const rt::SpriteInfo* s =
        engine().assets().sprite_info_or_null(engine().assets().sprite("spr_aviso_misil"));
    // Without sprite information one frame is assumed, and the modulo never divides by zero.
    int cuadros = s ? s->frames : 1;
    subimagen = (subimagen + 1) % std::max(1, cuadros);
}

void Misil::on_step() {
    // Inside the right edge it closes in faster than the world, even once the world has stopped.
    x -= x > 232 ? velocidad_mundo(*this) : velocidad_mundo(*this) + 1;
    if (x < -16) destroy();
}

void Misil::on_collision(rt::Instance& otro) {
    if (otro.is<Personaje>()) {
        golpear_personaje(*this, static_cast<Personaje&>(otro));
    } else if (otro.is<Bala>()) {
        reproducir_sonido(*this, "snd_destruir_objeto");
        global(*this).misiones[2] += 1;
        romper(*this, 15);
    } else if (otro.is<MisilBazuca>()) {
        otro.destroy();
        romper(*this, 10);
    }
}

void Misil::on_draw() {
    // The sign stays at x 192 and follows only the missile's height; it goes out as the missile
    // comes near it.
    if (x > 216 && x < 408) {
        rt::AssetId aviso = engine().assets().sprite("spr_aviso_misil");
        if (aviso != rt::kNone) engine().gfx().draw_sprite(aviso, subimagen, 192, y);
    }
    efecto_trail(*this, trail, 5, 4, 0.05, 16777215);
    draw_self();
}

// ---- the end of the level ----

std::span<const rt::Kind* const> CactusBonus::collision_kinds() const {
    return contacto_bala();
}

void CactusBonus::on_step() {
    x -= velocidad_mundo(*this);
}

void CactusBonus::on_collision(rt::Instance& otro) {
    if (!otro.is<Bala>()) return;
    EstadoGlobal& g = global(*this);
    reproducir_sonido(*this, "snd_destruir_objeto");
    // The shot itself pays 20; each bonus coin adds 1 more when Personaje::on_collision picks it
    // up.
    g.puntajePartida += 20;
    efecto_destruir_objeto(*this, 30);
    int n = int(engine().random().irandom_range(50, 60));
    // The coins start far below the cactus and are thrown upwards. Moneda::on_step removes a coin
    // whose y is over 384, so this offset relies on the cactus standing high in the room.
    for (int i = 0; i < n; ++i) engine().create<MonedaBonus>(x + 16, y + 300, -4);
    g.misiones[5] += 1;
    destroy();
}

std::span<const rt::Kind* const> Meta::collision_kinds() const {
    return contacto_personaje();
}

void Meta::on_step() {
    x -= velocidad_mundo(*this);
}

void Meta::on_collision(rt::Instance& otro) {
    if (!otro.is<Personaje>()) return;
    // While the run is over (the revive offer open) the goal stays, so a revived run can still end.
    if (partida_terminada(*this)) return;
    superar_partida(*this);
    // With the goal gone, further contact cannot pass the level a second time.
    destroy();
}

}  // namespace juego
