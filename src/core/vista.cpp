// Drag scrolling and culling.
#include "core/vista.h"

#include <algorithm>
#include <cmath>

#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr double kMargenVista = 32;

// The finger along the scroll's axis, in room units from the view's corner.
double dedo(rt::Engine& e, const DesplazamientoVista& s) {
    const rt::View& v = e.view();
    return s.horizontal ? e.input().gui_x() * v.width / rt::kOverlayWidth
                        : e.input().gui_y() * v.height / rt::kOverlayHeight;
}

// Overlap with the view widened by the margin, on both axes: a wide object that reaches into the
// view is in view even when its ends stick out.
bool en_vista(const rt::View& v, double izquierda, double arriba, double derecha, double abajo) {
    return izquierda < v.x + v.width + kMargenVista && derecha > v.x - kMargenVista &&
           arriba < v.y + v.height + kMargenVista && abajo > v.y - kMargenVista;
}

}  // namespace

void iniciar_scroll(const rt::Instance& self, DesplazamientoVista& s, bool horizontal, double factor,
                    double suavizado, double limite) {
    s.velocidad = 0;
    s.horizontal = horizontal;
    s.factor = factor;
    s.suavizado = suavizado;
    s.limite = limite;
    s.ancla = dedo(self.engine(), s);
}

void step_scroll(const rt::Instance& self, DesplazamientoVista& s) {
    rt::Engine& e = self.engine();
    rt::View& v = e.view();
    const rt::Input& in = e.input();
    double& camara = s.horizontal ? v.x : v.y;
    double& otro_eje = s.horizontal ? v.y : v.x;
    const double fin = std::max(0.0, s.horizontal ? e.room().width - v.width : e.room().height - v.height);
    const double toque = dedo(e, s);

    if (in.began()) {
        s.velocidad = 0;
        s.ancla = toque;
    }
    if (in.held()) {
        s.velocidad = (s.ancla - toque) * s.factor;
        camara += s.velocidad;
    }
    if (s.velocidad != 0) {
        camara += s.velocidad;
        if (camara <= 0 || camara >= fin)
            s.velocidad = 0;
        else
            s.velocidad -= s.velocidad * s.suavizado;
    }
    otro_eje = 0;
    camara = std::round(std::clamp(camara, 0.0, fin));
    if (s.horizontal || camara <= 0 || camara >= fin) s.ancla = toque;
}

void incializarCulling(const rt::Instance& self) {
    global(self).instancias_desactivadas.clear();
}

void eliminarCulling(const rt::Instance& self) {
    global(self).instancias_desactivadas = {};
}

void EliminarObjetoCulling(rt::Instance& self, double) {
    const double izquierda = self.x, arriba = self.y;
    const double derecha = izquierda + self.sprite_width(), abajo = arriba + self.sprite_height();
    if (en_vista(self.engine().view(), izquierda, arriba, derecha, abajo)) return;
    self.engine().deactivate(self);
    global(self).instancias_desactivadas.push_back({self.id(), izquierda, arriba, derecha, abajo});
}

void RevivirObjetoCulling(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    auto& lista = global(self).instancias_desactivadas;
    for (size_t i = 0; i < lista.size();) {
        const InstanciaDesactivada& r = lista[i];
        // Ids are never reused: a record whose instance has gone (destroyed, or its room left) can
        // only be dropped.
        if (!e.alive(r.id)) {
            lista.erase(lista.begin() + std::ptrdiff_t(i));
        } else if (en_vista(e.view(), r.izquierda, r.arriba, r.derecha, r.abajo)) {
            e.activate(r.id);
            lista.erase(lista.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

}  // namespace juego
