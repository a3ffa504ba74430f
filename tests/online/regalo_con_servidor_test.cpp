// End to end: the daily gift in the harness with the real HTTP client against the runner-server
// binary on a loopback port over a throw-away SQLite file, with fake adverts. A new player's gift is
// due, its claim and two advert spins are granted and banked, the button counts down, and a new
// entry into the main menu asks the server again. A server that grants no advert spins refuses the
// extra claim, and the wheel can still be closed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "escena_online.h"
#include "online/inicio_sesion.h"
#include "rewards/recompensa_diaria.h"
#include "rewards/ruleta_diaria.h"
#include "runtime/adverts.h"
#include "runtime/http.h"
#include "runtime/push.h"
#include "runtime/script.h"
#include "runtime/storage.h"
#include "runtime/system_services.h"
#include "servidor_local.h"
#include "support/guion.h"

namespace {

using juego::BtnCerrarRuleta;
using juego::BtnGirarRuleta;
using juego::BtnRecompensaDiaria;
using juego::DatosGuardados;
using juego::MensajeGeneral;
using juego::Ruleta;

// The game against the server, with fake adverts, push and toasts.
struct EscenaConServidor {
    rt::CurlHttpClient http{{.loopback_is_online = true}};
    rt::FakeAdverts anuncios;
    rt::FakePush push;
    rt::FakeSystemServices sistema;
    prueba::EscenaOnline s;

    explicit EscenaConServidor(const prueba::ServidorLocal& servidor)
        : s(servicios(), servidor.ajustes_del_juego()) {
        s.h.arrancar();
    }
    rt::Services servicios() {
        rt::Services x;
        x.http = &http;
        x.adverts = &anuncios;
        x.push = &push;
        x.system = &sistema;
        return x;
    }
    rt::Engine& engine() { return s.h.engine(); }
    template <class T>
    T* primero() {
        return engine().first<T>();
    }

    bool hasta(const std::function<bool()>& listo) { return prueba::hasta_con_red(s.h, listo); }
    void tocar(const rt::Instance* i) {
        if (i) s.h.tap(i->x * 5, i->y * 5);
    }
    // Into the main menu, until its gift button has the server's answer.
    bool entrar_al_menu() {
        engine().room_goto("rm_menu_principal");
        s.h.frames(1);
        return hasta([&] {
            const auto* b = primero<BtnRecompensaDiaria>();
            return b && b->MostrarCotador;
        });
    }
    // A tap on the spin button and, when the claim is granted, the wheel's prize (message closed).
    bool reclamar_y_cobrar() {
        tocar(primero<BtnGirarRuleta>());
        if (!hasta([&] { return !primero<BtnGirarRuleta>()->ConectandoAlServidor; })) return false;
        if (!hasta([&] { return primero<MensajeGeneral>() != nullptr; })) return false;
        tocar(primero<MensajeGeneral>());
        s.h.frames(1);
        return true;
    }
    // A rewarded video watched to the end through the spin button.
    bool ver_anuncio() {
        if (!hasta([&] { return anuncios.rewarded_loaded(); })) return false;
        anuncios.script_show(rt::FakeAdverts::ShowOutcome::Completed, 2);
        tocar(primero<BtnGirarRuleta>());
        return hasta([&] { return primero<BtnGirarRuleta>()->NumeroDeMonedas == 1; });
    }
    std::string mostrar(const prueba::ServidorLocal& servidor, std::uint64_t id) {
        std::string salida;
        EXPECT_EQ(servidor.admin({"show", std::to_string(id)}, salida), 0) << salida;
        return salida;
    }
};

TEST(RegaloConServidor, UnJugadorNuevoGiraTresVecesYLaCuentaSigueEnElServidor) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    EscenaConServidor e(servidor);

    // The boot's login gives the new player an id.
    ASSERT_TRUE(e.hasta([&] { return !e.engine().exists<juego::InicioDeSesion>(); }));
    const std::uint64_t id = e.s.archivo().leer(&DatosGuardados::ID);
    ASSERT_NE(id, 0u);
    EXPECT_NE(e.mostrar(servidor, id).find("last daily gift: never"), std::string::npos);

    // The gift is due, and its claim is granted and banked.
    ASSERT_TRUE(e.entrar_al_menu());
    ASSERT_TRUE(e.primero<BtnRecompensaDiaria>()->regalo_listo());
    e.tocar(e.primero<BtnRecompensaDiaria>());
    ASSERT_NE(e.primero<Ruleta>(), nullptr);
    ASSERT_TRUE(e.reclamar_y_cobrar());
    const std::uint64_t primer_premio = e.s.archivo().leer(&DatosGuardados::TotalDeMonedas);
    EXPECT_GE(primer_premio, 350u);
    EXPECT_NE(e.mostrar(servidor, id).find("(0 advert spins since)"), std::string::npos);

    // Two advert spins, each claimed and granted.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(e.ver_anuncio());
        ASSERT_TRUE(e.reclamar_y_cobrar());
        EXPECT_EQ(e.primero<Ruleta>()->girosRuleta, n + 1);
    }
    EXPECT_GT(e.s.archivo().leer(&DatosGuardados::TotalDeMonedas), primer_premio);
    EXPECT_EQ(e.s.h.estado().TotalMonedas, e.s.archivo().leer(&DatosGuardados::TotalDeMonedas));
    EXPECT_NE(e.mostrar(servidor, id).find("(2 advert spins since)"), std::string::npos);
    EXPECT_EQ(e.push.pending().count("play_again"), 1u);

    // The gift button counts down from 23:59:59 behind the wheel, which closes.
    const BtnRecompensaDiaria* boton = e.primero<BtnRecompensaDiaria>();
    EXPECT_FALSE(boton->regalo_listo());
    EXPECT_EQ(boton->horas, 23);
    EXPECT_EQ(boton->minutos, 59);
    e.tocar(e.primero<BtnCerrarRuleta>());
    EXPECT_EQ(e.primero<Ruleta>(), nullptr);

    // A new entry into the menu asks the server again and counts down from what it answers.
    ASSERT_TRUE(e.entrar_al_menu());
    int respuestas = 0;
    for (const auto& l : e.engine().log().lines()) respuestas += l.starts_with("TiempoParaRecompensa.php: ");
    EXPECT_EQ(respuestas, 2) << "one timer request per entry";
    boton = e.primero<BtnRecompensaDiaria>();
    EXPECT_FALSE(boton->regalo_listo());
    EXPECT_EQ(boton->horas, 23);
    EXPECT_GT(boton->segundos, 86400 - 120) << "the server counts from the last granted spin";
    EXPECT_TRUE(e.s.log_sin_clave());
}

TEST(RegaloConServidor, SinGirosPorAnuncioElExtraSeRechazaYLaRuletaSeCierra) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos, {"RUNNER_SERVER_GIFT_ADVERT_SPINS=0"});
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    EscenaConServidor e(servidor);
    ASSERT_TRUE(e.hasta([&] { return !e.engine().exists<juego::InicioDeSesion>(); }));
    ASSERT_NE(e.s.archivo().leer(&DatosGuardados::ID), 0u);

    ASSERT_TRUE(e.entrar_al_menu());
    e.tocar(e.primero<BtnRecompensaDiaria>());
    ASSERT_TRUE(e.reclamar_y_cobrar());
    const std::uint64_t monedas = e.s.archivo().leer(&DatosGuardados::TotalDeMonedas);
    ASSERT_TRUE(e.ver_anuncio());
    ASSERT_EQ(e.primero<BtnCerrarRuleta>()->image_alpha, 0.5);

    e.tocar(e.primero<BtnGirarRuleta>());
    ASSERT_TRUE(e.hasta([&] { return !e.primero<BtnGirarRuleta>()->ConectandoAlServidor; }));
    ASSERT_FALSE(e.sistema.toasts().empty());
    EXPECT_EQ(e.sistema.toasts().back(), "Aún no han pasado 24 horas despúes de tu última ficha.");
    EXPECT_EQ(e.primero<Ruleta>()->girosRuleta, 1);
    EXPECT_EQ(e.s.archivo().leer(&DatosGuardados::TotalDeMonedas), monedas);
    ASSERT_EQ(e.primero<BtnCerrarRuleta>()->image_alpha, 1);
    e.tocar(e.primero<BtnCerrarRuleta>());
    EXPECT_EQ(e.primero<Ruleta>(), nullptr);
    EXPECT_EQ(e.primero<BtnGirarRuleta>(), nullptr);
}

// tools/scripts/regalo_diario.txt frame by frame from the boot of a player who has passed level 1,
// against the server, each frame given a little time for the network.
TEST(RegaloConServidor, ElGuionDelArranqueALaCuentaAtras) {
    prueba::CarpetaTemporal base_de_datos;
    prueba::ServidorLocal servidor(base_de_datos);
    ASSERT_TRUE(servidor.ok()) << servidor.linea_de_inicio();
    rt::InputScript guion;
    ASSERT_EQ(prueba::cargar_guion(guion, "regalo_diario.txt"), std::nullopt);

    rt::CurlHttpClient http({.loopback_is_online = true});
    rt::Services servicios;
    servicios.http = &http;
    prueba::EscenaOnline s(servicios, servidor.ajustes_del_juego());
    s.archivo().modificar([](DatosGuardados& d) {
        d.set_Tutorial(1);
        d.registrar_nivel_superado(1);
    });
    s.h.arrancar();
    bool abierta = false, premio = false;
    for (std::uint64_t f = 1; f <= 800; ++f) {
        guion.feed(f, s.h.engine().input(), [](const std::string&) { return false; });
        s.h.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        abierta = abierta || s.h.engine().exists<Ruleta>();
        premio = premio || s.h.engine().exists<MensajeGeneral>();
    }
    EXPECT_TRUE(guion.finished());
    EXPECT_EQ(s.h.engine().room_name(), "rm_menu_principal");
    EXPECT_TRUE(abierta) << "the gift opened the wheel";
    EXPECT_TRUE(premio) << "the granted spin paid its prize";
    EXPECT_FALSE(s.h.engine().exists<Ruleta>()) << "Cerrar closed it";
    EXPECT_GE(s.archivo().leer(&DatosGuardados::TotalDeMonedas), 350u);
    const BtnRecompensaDiaria* boton = s.h.engine().first<BtnRecompensaDiaria>();
    ASSERT_NE(boton, nullptr);
    EXPECT_FALSE(boton->regalo_listo());
    EXPECT_EQ(boton->horas, 23);
    EXPECT_EQ(boton->minutos, 59);
}

}  // namespace
