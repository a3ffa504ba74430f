// The platform-call example.
#include "frontend/ejemplos_codigo.h"

#include "core/anuncio_recompensado.h"
#include "core/juego.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

constexpr int kTemblores = 20;
// How far one shake step moves the view, at most, on each axis.
constexpr double kTemblorMaximo = 2;
constexpr int kMilisegundosVibracion = 100;

}  // namespace

void EjemplosCodigo::on_create() {
    rt::Engine& e = engine();
    temblores = kTemblores;
    if (rt::Adverts* a = e.services().adverts) {
        if (a->interstitial_loaded()) {
            a->show_interstitial();
        } else {
            mostrar_aviso_anuncio_no_cargado(*this);
            // The interstitial is what failed to show, so that is what is loaded.
            a->load_interstitial();
        }
    } else {
        mostrar_aviso_anuncio_no_cargado(*this);
    }
    rt::SystemServices* s = e.services().system;
    if (s && global(*this).vibracion && s->can_vibrate()) s->vibrate(kMilisegundosVibracion);
    if (s) {
        s->request_review();
        s->share("Title!", "text/plain", "Hello World");
    }
    temblar();
}

void EjemplosCodigo::on_alarm(int i) {
    if (i == 0) temblar();
}

void EjemplosCodigo::temblar() {
    rt::Engine& e = engine();
    rt::View& v = e.view();
    v.x += e.random().random_range(-kTemblorMaximo, kTemblorMaximo);
    v.y += e.random().random_range(-kTemblorMaximo, kTemblorMaximo);
    --temblores;
    if (temblores > 0) {
        alarm[0] = 1;
        return;
    }
    // Every room of this game keeps its view at the origin, where the shake began.
    v.x = 0;
    v.y = 0;
    temblores = kTemblores;
}

}  // namespace juego
