// The advert control from a real boot: each consent path ends in one load of the adverts, the
// adverts flag of the save file, the consent mode, the log, and the interstitial kept loaded in
// every room.
#include "core/control_anuncios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/storage.h"
#include "support/arnes.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::ControlAnuncios;

// The advert calls after the service's start, without their request ids.
std::vector<std::string> tras_el_inicio(const rt::FakeAdverts& a) {
    std::vector<std::string> out;
    bool iniciado = false;
    for (const std::string& c : a.calls()) {
        // The line is kept before the flag is updated, so the initialise call itself is left out.
        // Cutting at the last space drops the request id but keeps inner spaces, so "banner 6
        // bottom" followed by an id stays whole.
        if (iniciado) out.push_back(c.substr(0, c.rfind(' ')));
        iniciado |= c.rfind("initialise", 0) == 0;
    }
    return out;
}

// Counts lines, not occurrences: a line that holds the text twice counts once.
int lineas_con(rt::Engine& e, std::string_view texto) {
    const auto& l = e.log().lines();
    return int(
        std::count_if(l.begin(), l.end(), [&](const std::string& s) { return s.find(texto) != s.npos; }));
}

// Whatever the consent service answers, and whether or not its form works, the control must reach
// the loading step exactly once. Failures of the update or the form never leave the game without
// adverts.
TEST(ControlAnuncios, EveryConsentPathEndsInOneLoad) {
    // The save file before the boot: none at all, a full one whose adverts flag is 0, or one of 20
    // bytes that ends before the flag.
    enum class Archivo { Nuevo, SinAnuncios, Corto };
    struct Case {
        const char* name;
        int consentimiento;
        bool informacion_falla = false;
        bool formulario_no_carga = false;
        bool formulario_no_se_muestra = false;
        // Selects the consent request that is expected: mode=1 with developer mode on, mode=3 with
        // it off.
        bool desarrollador = true;
        Archivo archivo = Archivo::Nuevo;
        std::vector<std::string> llamadas;
    };
    const std::vector<std::string> cargas = {"load_interstitial", "banner 6 bottom", "load_rewarded"};
    // Takes the first list by value, so the shared lists stay intact when several cases extend
    // them.
    auto con = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> formulario = {"consent_info mode=1", "load_consent_form",
                                                 "show_consent_form"};
    const Case cases[] = {
        {"not required", rt::kConsentNotRequired, false, false, false, true, Archivo::Nuevo,
         con({"consent_info mode=1"}, cargas)},
        {"given at an earlier start, production mode", rt::kConsentObtained, false, false, false, false,
         Archivo::Nuevo, con({"consent_info mode=3"}, cargas)},
        {"required: the form, then the adverts", rt::kConsentRequired, false, false, false, true,
         Archivo::Nuevo, con(formulario, cargas)},
        {"required with a failed update still brings the form", rt::kConsentRequired, true, false, false,
         true, Archivo::Nuevo, con(formulario, cargas)},
        {"a failed update without a form", rt::kConsentNotRequired, true, false, false, true, Archivo::Nuevo,
         con({"consent_info mode=1"}, cargas)},
        {"the form fails to load", rt::kConsentRequired, false, true, false, true, Archivo::Nuevo,
         con({"consent_info mode=1", "load_consent_form"}, cargas)},
        {"the form fails to show", rt::kConsentRequired, false, false, true, true, Archivo::Nuevo,
         con(formulario, cargas)},
        {"adverts flag 0: only a rewarded video",
         rt::kConsentNotRequired,
         false,
         false,
         false,
         true,
         Archivo::SinAnuncios,
         {"consent_info mode=1", "load_rewarded"}},
        {"a short file reads the flag's default 1", rt::kConsentNotRequired, false, false, false, true,
         Archivo::Corto, con({"consent_info mode=1"}, cargas)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::MemoryStorage almacen;
        // The flag lies at offset 32, past these 20 bytes. Reading it has to give the default 1
        // and not the zeros the file is made of.
        if (c.archivo == Archivo::Corto) {
            almacen.put(std::string(ArchivoDatosGuardados::kNombreArchivo),
                        rt::ByteBuffer(std::vector<std::uint8_t>(20, 0), 20));
        } else if (c.archivo == Archivo::SinAnuncios) {
            // A separate log takes the lines of the file's creation, so they do not mix with those
            // the engine writes and the test counts.
            rt::DebugLog log;
            ArchivoDatosGuardados(almacen, log)
                .modificar(&juego::DatosGuardados::set_MostrarAnuncios, std::uint8_t(0));
        }
        rt::FakeAdverts anuncios;
        // The answers are programmed before the boot, so they are in place when the control asks.
        anuncios.set_consent(c.consentimiento, c.informacion_falla);
        if (c.formulario_no_carga) anuncios.fail_consent_form_load();
        if (c.formulario_no_se_muestra) anuncios.fail_consent_form_show();
        rt::Services s;
        s.storage = &almacen;
        s.adverts = &anuncios;
        prueba::Arnes h(s);
        h.arrancar();
        // The boot turns developer mode on, so the case's value must be set after it. It still
        // takes effect, because the consent request goes out during the frames that follow.
        h.estado().ModoDesarrollador = c.desarrollador;
        h.frames(10);
        // Compares the whole list in order, so an extra, missing or early load fails as well.
        EXPECT_EQ(tras_el_inicio(anuncios), c.llamadas);
        EXPECT_EQ(lineas_con(h.engine(), "SE CARGARON ANUNCIOS"), 1);
        EXPECT_EQ(lineas_con(h.engine(), "ControlAnuncios: request=3 type=initialised"), 1)
            << "each event is logged with its data";
        h.frames(300);  // into the title room: the control stays
        EXPECT_EQ(h.engine().room_name(), "rm_inicio");
        // Exactly one: the control survives the room change and the title room does not add
        // another.
        EXPECT_EQ(h.engine().count<ControlAnuncios>(), 1);
        EXPECT_EQ(lineas_con(h.engine(), "SE CARGARON ANUNCIOS"), 1);
    }
}

TEST(ControlAnuncios, AnInterstitialIsReloadedAfterEachShowInAnyRoom) {
    rt::FakeAdverts anuncios;
    rt::Services s;
    s.adverts = &anuncios;
    prueba::Arnes h(s);
    h.arrancar();
    h.frames(300);
    ASSERT_EQ(h.engine().room_name(), "rm_inicio");
    ASSERT_TRUE(anuncios.interstitial_loaded());

    // Builds the list anew on every call, so each use gives the count at that moment.
    auto cargas = [&] {
        const auto c = tras_el_inicio(anuncios);
        return std::count(c.begin(), c.end(), "load_interstitial");
    };
    // Later checks are relative to this count, so they do not depend on how many loads the boot
    // made.
    const auto antes = cargas();
    anuncios.show_interstitial();
    // These frames let the events of the show reach the control before the advert is closed.
    h.frames(2);
    anuncios.close(false);
    h.frames(2);
    EXPECT_EQ(cargas(), antes + 1) << "after a dismissal";
    // The reload answers a few frames after its request, and the next show needs an advert that is
    // ready.
    h.frames(3);
    ASSERT_TRUE(anuncios.interstitial_loaded());
    anuncios.show_interstitial();
    anuncios.show_interstitial();  // a second while the first is on screen fails
    h.frames(2);
    // The failed second show alone brings a reload, although the first advert has not been closed
    // yet.
    EXPECT_EQ(cargas(), antes + 2) << "after a failed show";
    const auto c = tras_el_inicio(anuncios);
    EXPECT_EQ(std::count(c.begin(), c.end(), "load_rewarded"), 1) << "no other format reloaded";
}

}  // namespace
