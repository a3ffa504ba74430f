// The consent flow and the advert loads.
#include "core/control_anuncios.h"

#include <string>
#include <string_view>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"

namespace juego {

namespace {

// Runs the consent steps as a chain of advert events, each handler making the call whose result
// arrives as a later event. Initialisation asks for the consent information, its result leads
// either to the form or straight to the adverts, and a loaded form is shown. A form that was
// shown, or that failed to load or show, also ends in cargar_anuncios. That function reads the
// save file to choose which adverts to request.
constexpr int kTamanoBanner = 6;  // the full-width banner

// Whatever the update reported, a consent still required brings up the form; any other status
// means the adverts may load now.
void tras_la_informacion(const rt::Instance& self, rt::Adverts& anuncios) {
    if (anuncios.consent_status() == rt::kConsentRequired)
        anuncios.load_consent_form();
    else
        cargar_anuncios(self);
}

}  // namespace

std::string datos_del_anuncio(const rt::AsyncEvent& e) {
    std::string linea;
    for (const auto& [clave, valor] : e.fields) {
        if (!linea.empty()) linea += ' ';
        linea += clave + '=' + valor;
    }
    return linea;
}

void cargar_anuncios(const rt::Instance& self) {
    rt::Engine& e = self.engine();
    // Constructing the archive creates a missing save file first, and MostrarAnuncios defaults to
    // 1, so a first run gets the interstitial and the banner too.
    const std::uint8_t mostrar =
        ArchivoDatosGuardados(juego_de(self).almacen(), e.log()).leer(&DatosGuardados::MostrarAnuncios);
    if (rt::Adverts* anuncios = e.services().adverts) {
        if (mostrar == 1) {
            anuncios->load_interstitial();
            anuncios->create_banner(kTamanoBanner, true);
        }
        anuncios->load_rewarded();
    }
    e.log().write("SE CARGARON ANUNCIOS");
}

void ControlAnuncios::on_async(const rt::AsyncEvent& e) {
    if (e.kind != rt::AsyncKind::Advert || !e.has("type")) return;
    rt::Engine& en = engine();
    // Logged before the service check, so the event leaves a trace even when there is no advert
    // service to act on it.
    en.log().write("ControlAnuncios: " + datos_del_anuncio(e));
    rt::Adverts* anuncios = en.services().adverts;
    if (!anuncios) return;

    namespace ev = rt::advert_event;
    const std::string_view tipo = e.str("type");
    if (tipo == ev::kInitialised) {
        en.log().write("Anuncios inicializados");
        anuncios->request_consent_info(global(*this).ModoDesarrollador ? rt::kConsentModeTest
                                                                       : rt::kConsentModeProduction);
    } else if (tipo == ev::kConsentInfoUpdated) {
        en.log().write("Informacion de consentimiento actualizada");
        tras_la_informacion(*this, *anuncios);
    } else if (tipo == ev::kConsentInfoUpdateFailed) {
        en.log().write("Fallo la actualizacion de la informacion de consentimiento");
        // A failed update takes the same path as a good one, because the decision rests on the
        // consent status and not on this event.
        tras_la_informacion(*this, *anuncios);
    } else if (tipo == ev::kConsentFormLoaded) {
        en.log().write("Formulario de consentimiento cargado");
        anuncios->show_consent_form();
    } else if (tipo == ev::kConsentFormLoadFailed) {
        en.log().write("Fallo la carga del formulario de consentimiento");
        // Without this call a form that cannot load would end the chain with no advert requested.
        cargar_anuncios(*this);
    } else if (tipo == ev::kConsentFormShown) {
        en.log().write("Formulario de consentimiento mostrado");
        cargar_anuncios(*this);
    } else if (tipo == ev::kConsentFormShowFailed) {
        en.log().write("Fallo al mostrar el formulario de consentimiento");
        cargar_anuncios(*this);
    } else if (tipo == ev::kInterstitialShowFailed || tipo == ev::kInterstitialDismissed) {
        // A shown interstitial is used up, so the next is requested as soon as this one closes or
        // fails.
        anuncios->load_interstitial();
    }
}

}  // namespace juego
