// Rewarded videos for the screens that offer them.
#include "core/anuncio_recompensado.h"

#include <string>

#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/system_services.h"

namespace juego {

namespace {

// Ties one screen to its own rewarded video. Showing it stores the request id, later advert events
// are matched against that id, and an event that ends the show also starts loading the next video.
// The free functions query, load and report on the same advert service. That service pointer can
// be null, so each use checks it first.
rt::Adverts* anuncios(const rt::Instance& self) {
    return self.engine().services().adverts;
}

}  // namespace

bool AnuncioRecompensado::mostrar(const rt::Instance& self) {
    rt::Adverts* a = anuncios(self);
    if (!a || !a->rewarded_loaded()) return false;
    solicitud_ = a->show_rewarded();
    pagado_ = false;
    return true;
}

RespuestaAnuncio AnuncioRecompensado::leer(const rt::AsyncEvent& e) {
    // An id of 0 means no show has been made, so nothing can be an answer yet.
    if (e.kind != rt::AsyncKind::Advert || !e.has("type") || solicitud_ == 0)
        return RespuestaAnuncio::Ninguna;
    // Ids are compared as text: after a show that returned 7, only an event whose request field is
    // "7" gets through.
    if (!e.has("request") || e.str("request") != std::to_string(solicitud_)) return RespuestaAnuncio::Ninguna;
    const std::string& tipo = e.str("type");
    if (tipo == rt::advert_event::kRewardEarned) {
        if (pagado_) return RespuestaAnuncio::Ninguna;
        pagado_ = true;
        return RespuestaAnuncio::Recompensa;
    }
    // Not tied to pagado_: a reward followed by a dismissal gives Recompensa, then SinRecompensa.
    if (tipo == rt::advert_event::kRewardedShowFailed || tipo == rt::advert_event::kRewardedDismissed)
        return RespuestaAnuncio::SinRecompensa;
    return RespuestaAnuncio::Ninguna;
}

RespuestaAnuncio AnuncioRecompensado::atender(const rt::Instance& self, const rt::AsyncEvent& e) {
    const RespuestaAnuncio r = leer(e);
    if (r == RespuestaAnuncio::SinRecompensa) cargar_anuncio_recompensado(self);
    return r;
}

bool anuncio_recompensado_listo(const rt::Instance& self) {
    const rt::Adverts* a = anuncios(self);
    return a && a->rewarded_loaded();
}

void cargar_anuncio_recompensado(const rt::Instance& self) {
    if (rt::Adverts* a = anuncios(self)) a->load_rewarded();
}

void avisar_anuncio_no_cargado(const rt::Instance& self) {
    mostrar_aviso_anuncio_no_cargado(self);
    cargar_anuncio_recompensado(self);
}

void mostrar_aviso_anuncio_no_cargado(const rt::Instance& self) {
    if (rt::SystemServices* s = self.engine().services().system)
        s->toast("No se ha cargado el anuncio, vuelve a intentarlo por favor.");
}

}  // namespace juego
