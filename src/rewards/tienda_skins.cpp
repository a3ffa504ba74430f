// The skin shop's grid and tabs.
#include "rewards/tienda_skins.h"

#include <algorithm>
#include <array>

#include "core/datos_guardados.h"
#include "core/interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "core/menu_skins.h"
#include "core/sonido.h"
#include "core/total_dinero.h"
#include "core/umbral_arrastre.h"
#include "rewards/compra_skin.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr int kBlanco = 16777215;
constexpr const char* kPrefijoSprite = "spr_caminando_";
constexpr int kPrimeraNormal = 1;
constexpr int kPrimeraPremium = 51;
constexpr double kAlturaFigura = 12;      // the figure's feet stand this far under the cell's centre
constexpr double kUmbralArrastre = 0.05;  // inches
constexpr double kLimiteScroll = 1900;
constexpr double kOtroLimiteScroll = 16;

// Entry n - 1 names skin n. Entries 25 to 49 stand between the two tabs and name nothing. The
// accent font draws '"' as a, '#' as e, '$' as i, '%' as o, '&' as u (each accented) and '<' as n
// with a tilde.
// clang-format off
constexpr std::array<std::string_view, 75> kNombresSkin = {
    // 1 to 7: dinosaurs
    "Dino", "Dino gru<%n", "Dino dormil%n", "Dino despistado", "Dino valiente", "Dino glot%n",
    "Dino bailar$n",
    // 8 to 14: hens
    "Gallina loca", "Gallina presumida", "Gallina t$mida", "Gallina cantante", "Gallina rebelde",
    "Gallina elegante", "Gallina mareada",
    // 15 to 17: rats
    "Rata traviesa", "Rata sabionda", "Rata dormilona",
    // 18 to 24: dogs
    "Perro fiel", "Perro pulgoso", "Perro chismoso", "Perro gal\"n", "Perro perezoso", "Perro mimado",
    "Perro despeinado",
    // 25: one more dinosaur
    "Dino s&per veloz",
    // 26 to 50: no skin
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    // 51 to 75: foods, objects and characters
    "Hamburguesa", "Dona rosa", "Sopa instant\"nea", "Robot azul", "Helado de fresa", "Taco",
    "Dona glaseada", "Robot rojo", "Fantasma", "Dino premium", "Hamburguesa doble", "Helado de menta",
    "Fantasma t$mido", "Aguacate", "Robot oxidado", "Dona de miel", "Sopa de letras", "Helado de mango",
    "Fantasma travieso", "Taco picante", "Hamburguesa azul", "Robot cocinero", "Aguacate maduro",
    "Dino de hielo", "Dona de uva",
};
// clang-format on

bool en_la_tienda(int numero) {
    return (numero >= kPrimeraNormal && numero < kPrimeraNormal + kSkinsPorPestana) ||
           (numero >= kPrimeraPremium && numero < kPrimeraPremium + kSkinsPorPestana);
}

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

// A cell's skin byte. The first cell to ask in a frame loads the save once for every shop skin, and
// the rest of that frame's cells read that copy: a tab change's 25 reads are one load, not 25.
std::uint8_t byte_de_skin(const BtnSkinBase& celda) {
    EstadoGlobal& g = global(celda);
    if (celda.numero < 1 || celda.numero >= static_cast<int>(g.espejoSkins.size()))
        return archivo(celda).leer(&DatosGuardados::Skin, celda.numero);
    const std::uint64_t frame = celda.engine().frame();
    if (g.frameEspejoSkins != frame) {
        archivo(celda).leer([&](const DatosGuardados& d) {
            for (std::size_t n = 1; n < g.espejoSkins.size(); ++n)
                g.espejoSkins[n] = d.Skin(static_cast<std::int64_t>(n));
        });
        g.frameEspejoSkins = frame;
    }
    return g.espejoSkins[static_cast<std::size_t>(celda.numero)];
}

bool toques_libres(const rt::Instance& self) {
    return no_hay_objetos(self) && !global(self).seleccionandoSkin;
}

// A tab's label over its button: bright while shown, half faded while hidden.
void dibujar_etiqueta(const rt::Instance& self, double x, double y, std::string_view texto) {
    rt::Graphics& g = self.engine().gfx();
    const EstadoGlobal& estado = global(self);
    texto_blanco_centrado(g, estado.FuenteAcentos, self.depth() == 0 ? 0.5 : 1);
    g.draw_text(x, y, texto, estado.EscalaFuente, estado.EscalaFuente);
    alineacion_y_opacidad_por_defecto(g);
    mostrar_particulas_gui(self);
}

// A hidden tab's tap: only with no popup open and no unlock running.
bool pestana_toca(const rt::Instance& self) {
    if (self.depth() != 0 || !toques_libres(self)) return false;
    reproducir_sonido(self, "snd_boton_seleccion");
    return true;
}

}  // namespace

std::string_view nombre_de_skin(int numero) {
    return en_la_tienda(numero) ? kNombresSkin[static_cast<size_t>(numero - 1)] : std::string_view();
}

// ---- the cells ----

void BtnSkinBase::on_create() {
    numero = 1;
    nombre_sprite = std::string(kPrefijoSprite) + "1";
    sprite = engine().assets().sprite(nombre_sprite);
    skinDesbloqueada = 1;
    seleccionandoSkin = false;
    frame = 0;
    velocidadAnimacion = 10;
    alfa = 0;
    alarm[0] = 1;
    alarm[1] = 1;
}

void BtnSkinsNormal::on_create() {
    global(*this).PrecioDelProducto = kPrecioSkinNormal;
    BtnSkinBase::on_create();
}

void BtnSkinsPremium::on_create() {
    global(*this).PrecioDelProducto = kPrecioSkinPremium;
    BtnSkinBase::on_create();
}

void BtnSkinBase::on_alarm(int i) {
    if (i == 0) {
        const rt::SpriteInfo* info = engine().assets().sprite_info_or_null(sprite);
        if (++frame >= (info ? info->frames : 1)) frame = 0;
        alarm[0] = velocidadAnimacion;
    } else if (i == 1) {
        // The byte read only says locked or owned; the sprite comes from the cell's own number.
        const std::uint8_t byte = byte_de_skin(*this);
        skinDesbloqueada = byte == 1 ? 1 : 0;
        sprite = engine().assets().sprite(nombre_sprite);
        if (skinDesbloqueada == 0) {
            EstadoGlobal& g = global(*this);
            g.posicionSkins =
                std::clamp<int>(g.posicionSkins, 0, static_cast<int>(g.skinsDisponibles.size()));
            g.skinsDisponibles.insert(g.skinsDisponibles.begin() + g.posicionSkins, id());
            ++g.posicionSkins;
        }
    }
}

void BtnSkinBase::on_draw() {
    rt::Engine& e = engine();
    rt::Graphics& g = e.gfx();
    const EstadoGlobal& estado = global(*this);
    draw_self();
    if (sprite != rt::kNone) g.draw_sprite(sprite, frame, x, y + kAlturaFigura);
    if (skinDesbloqueada == 0)
        if (rt::AssetId candado = e.assets().sprite("spr_bloqueado"); candado != rt::kNone)
            g.draw_sprite(candado, 0, x, y);
    const rt::AssetId contorno = e.assets().sprite("spr_contorno_skin");
    if (!estado.seleccionandoSkin && numero == estado.skinActual) {
        alfa += rt::Fixed(0.05);
        if (!(alfa < rt::Fixed(1))) alfa = 0;
        if (contorno != rt::kNone) g.draw_sprite(contorno, 0, x, y, 1, 1, 0, kBlanco, alfa.value());
    }
    if (estado.seleccionandoSkin && seleccionandoSkin && contorno != rt::kNone)
        g.draw_sprite(contorno, 0, x, y, 1, 1, 0, kBlanco, 1);
}

void BtnSkinBase::on_tap(const rt::Gesture&) {
    if (!toques_libres(*this)) return;
    const std::string nombre(nombre_de_skin(numero));
    if (skinDesbloqueada != 1) {
        reproducir_sonido(*this, "snd_compra_rechazada");
        mostrar_mensaje(*this, nombre);
        return;
    }
    reproducir_sonido(*this, "snd_boton_seleccion");
    ArchivoDatosGuardados a = archivo(*this);
    a.modificar(&DatosGuardados::set_SkinActual, static_cast<std::uint8_t>(numero));
    // The skin worn is the one the file holds: a choice that did not reach it changes nothing.
    if (!a.guardado()) {
        engine().log().write("BtnSkinBase: skin " + std::to_string(numero) + " not saved as the current one");
        return;
    }
    global(*this).skinActual = numero;
    mostrar_mensaje(*this, nombre + " seleccionado");
}

// ---- the tabs ----

void BtnIrTiendaSkinNormal::on_create() {
    set_depth(-1);
    mostrar();
}

void BtnIrTiendaSkinNormal::mostrar() {
    cambiar_menu_skins<BtnIrTiendaSkinPremium, BtnSkinsNormal, BtnSkinsPremium>(*this, kPrefijoSprite,
                                                                                kPrimeraNormal);
}

void BtnIrTiendaSkinNormal::on_draw_overlay() {
    dibujar_etiqueta(*this, 250, 280, "COM&N");
}

void BtnIrTiendaSkinNormal::on_tap(const rt::Gesture&) {
    if (pestana_toca(*this)) mostrar();
}

void BtnIrTiendaSkinPremium::on_create() {
    set_depth(0);
}

void BtnIrTiendaSkinPremium::mostrar() {
    cambiar_menu_skins<BtnIrTiendaSkinNormal, BtnSkinsPremium, BtnSkinsNormal>(*this, kPrefijoSprite,
                                                                               kPrimeraPremium);
}

void BtnIrTiendaSkinPremium::on_draw_overlay() {
    dibujar_etiqueta(*this, 820, 280, "PREMI&M");
}

void BtnIrTiendaSkinPremium::on_tap(const rt::Gesture&) {
    if (pestana_toca(*this)) mostrar();
}

// ---- the information button ----

void BtnInformacionTienda::on_step() {
    efecto_precionar_boton(*this);
}

void BtnInformacionTienda::on_tap(const rt::Gesture&) {
    if (!toques_libres(*this)) return;
    reproducir_sonido(*this, "snd_boton_seleccion");
    mostrar_mensaje(*this, "Tu skin destaca en la tabla de puntajes.");
}

// ---- the drag strip ----

void ScrollTienda::on_create() {
    drag_offsetX = 0;
    flickVelX = 0;
    movimiento = 0;
    umbral_arrastre_en_sala(*this, kUmbralArrastre);
    LimiteDerecha = kLimiteScroll - image_xscale;
    LimiteIzquierda = kOtroLimiteScroll;
}

double ScrollTienda::limite_menor() const {
    return std::min(LimiteDerecha, LimiteIzquierda);
}

double ScrollTienda::limite_mayor() const {
    return std::max(LimiteDerecha, LimiteIzquierda);
}

void ScrollTienda::on_step() {
    x += flickVelX;
    flickVelX /= 2;
    x = std::clamp(x, limite_menor(), limite_mayor());
}

void ScrollTienda::on_drag_start(const rt::Gesture& g) {
    drag_offsetX = x - g.x;
}

void ScrollTienda::on_dragging(const rt::Gesture& g) {
    movimiento = g.dx;
    // Past a limit the finger is followed from where it is, so a drag beyond it builds up nothing.
    if ((movimiento >= 0 && x >= limite_mayor()) || (movimiento <= 0 && x <= limite_menor()))
        drag_offsetX = x - g.x;
    x = g.x + drag_offsetX;
}

void ScrollTienda::on_drag_end(const rt::Gesture& g) {
    isFlick = g.is_flick;
    flickVelX = isFlick ? g.dx : 0;
    movimiento = 0;
}

void ScrollTienda::on_flick(const rt::Gesture& g) {
    flickVelX = g.dx;
}

void ScrollTienda::on_destroy() {
    devolver_umbral_arrastre(*this);
}

void ScrollTienda::on_room_end() {
    devolver_umbral_arrastre(*this);
}

// ---- the room ----

void colocar_objetos_tienda(rt::Engine& e) {
    e.create<BtnComprarSkins>(140, 296, 0);
    e.create<BtnIrTiendaSkinNormal>(50, 56, 0);
    e.create<BtnIrTiendaSkinPremium>(164, 56, 0);
    e.create<BtnInformacionTienda>(200, 20, 0);
    e.create<TotalDinero>(16, 20, 0);
}

}  // namespace juego
