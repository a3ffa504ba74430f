// A menu-sized test room for the daily gift, entered after a real boot (fonts, confetti, save
// file), with a player id in the save file, the harness's scripted HTTP client, fake adverts, push
// and system services, and a renderer that keeps each frame's overlay draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/datos_guardados.h"
#include "core/escena_interfaz.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "online/inicio_sesion.h"
#include "rewards/recompensa_diaria.h"
#include "rewards/ruleta_diaria.h"
#include "runtime/adverts.h"
#include "runtime/audio_fake.h"
#include "runtime/engine.h"
#include "runtime/http.h"
#include "runtime/particle_world.h"
#include "runtime/push.h"
#include "runtime/system_services.h"
#include "support/arnes.h"
#include "support/sala_de_prueba.h"

namespace prueba {

inline constexpr std::uint64_t kIdJugador = 4242;

class EscenaRegalo {
  public:
    // graficos: a real renderer for pictures; by default the recording one.
    explicit EscenaRegalo(std::uint64_t id = kIdJugador, rt::Graphics* graficos = nullptr)
        : h_(servicios(graficos)) {
        particulas_.set_assets(&engine().assets());
        grabadora_.attach(&engine().assets(), carpeta_recursos());
        h_.arrancar();  // the boot room: fonts, confetti, the save file and the server settings
        // The boot's login would take the first scripted reply: the gift's requests are the test's.
        engine().for_each<juego::InicioDeSesion>([](juego::InicioDeSesion& i) { i.destroy(); });
        archivo().modificar(&juego::DatosGuardados::set_ID, id);
        rt::RoomDef sala = sala_con_fondo("rm_prueba_regalo");
        engine().add_room(sala);
        engine().start("rm_prueba_regalo");
    }

    Arnes& arnes() { return h_; }
    rt::Engine& engine() { return h_.engine(); }
    juego::EstadoGlobal& estado() { return h_.estado(); }
    rt::FakeHttpClient& http() { return h_.http(); }
    rt::FakeAdverts& anuncios() { return anuncios_; }
    rt::FakePush& push() { return push_; }
    rt::FakeSystemServices& sistema() { return sistema_; }
    rt::FakeAudio& audio() { return audio_; }
    GrabadoraGui& graficos() { return grabadora_; }
    juego::ArchivoDatosGuardados archivo() { return {h_.juego().almacen(), engine().log()}; }
    void frames(int n) { h_.frames(n); }

    // The gift button where the main menu has it.
    juego::BtnRecompensaDiaria* poner_boton() {
        engine().create<juego::BtnRecompensaDiaria>(52, 72, 0);
        return boton();
    }
    juego::BtnRecompensaDiaria* boton() { return engine().first<juego::BtnRecompensaDiaria>(); }
    juego::Ruleta* ruleta() { return engine().first<juego::Ruleta>(); }
    juego::BtnGirarRuleta* girar() { return engine().first<juego::BtnGirarRuleta>(); }
    juego::BtnCerrarRuleta* cerrar() { return engine().first<juego::BtnCerrarRuleta>(); }
    juego::MensajeGeneral* mensaje() { return engine().first<juego::MensajeGeneral>(); }

    // The last post to the endpoint, and how many went there.
    const rt::FakeHttpClient::Sent* envio(std::string_view archivo) {
        const rt::FakeHttpClient::Sent* ultimo = nullptr;
        for (const auto& s : h_.http().sent())
            if (s.url.ends_with(archivo)) ultimo = &s;
        return ultimo;
    }
    int envios(std::string_view archivo) {
        int n = 0;
        for (const auto& s : h_.http().sent()) n += s.url.ends_with(archivo);
        return n;
    }
    // Answers the endpoint's last post; the reply is handled in the next frame, which runs.
    void responder(std::string_view archivo, std::string texto, int status = 0) {
        const rt::FakeHttpClient::Sent* s = envio(archivo);
        if (!s) return;
        http().reply(s->id, status, std::move(texto));
        frames(1);
    }

    // A tap at a room position of the view.
    void tocar(double x, double y) { h_.tap(x * 5, y * 5); }
    void tocar(const rt::Instance* i) {
        if (i) tocar(i->x, i->y);
    }

    // The gift button, due at once, tapped: the wheel and its spin button are open.
    void abrir_ruleta() {
        poner_boton();
        responder("TiempoParaRecompensa.php", "0");
        tocar(boton());
    }
    // Frames until `listo` holds, at most `tope`; false when it never did.
    bool hasta(const std::function<bool()>& listo, int tope = 2000) {
        for (int f = 0; f < tope && !listo(); ++f) frames(1);
        return listo();
    }
    // A granted claim of the spin on offer, and the wheel turned to its prize (the message open).
    bool girar_con_premio() {
        tocar(girar());
        responder("NuevoTiempoRecompensa.php", "1");
        return hasta([&] { return mensaje() != nullptr; });
    }
    // Closes the message box with its button.
    void cerrar_mensaje() {
        if (juego::MensajeGeneral* m = mensaje()) tocar(m);
        frames(1);
    }
    // An extra spin bought with a video watched to the end, once the slot holds one.
    bool ganar_giro_extra() {
        if (!hasta([&] { return anuncios_.rewarded_loaded(); })) return false;
        anuncios_.script_show(rt::FakeAdverts::ShowOutcome::Completed, 2);
        tocar(girar());
        return hasta([&] { return girar()->NumeroDeMonedas == 1; }, 60);
    }

    // Coins in the save file.
    std::uint64_t monedas() { return archivo().leer(&juego::DatosGuardados::TotalDeMonedas); }
    // The last toast shown, or "".
    std::string ultimo_aviso() const {
        return sistema_.toasts().empty() ? std::string() : sistema_.toasts().back();
    }
    // Whether the last frame drew the text on the overlay.
    bool dibujado(std::string_view texto) const { return grabadora_.texto(texto) != nullptr; }

  private:
    rt::Services servicios(rt::Graphics* graficos) {
        rt::Services s;
        s.graphics = graficos ? graficos : &grabadora_;
        s.audio = &audio_;
        s.particles = &particulas_;
        s.adverts = &anuncios_;
        s.push = &push_;
        s.system = &sistema_;
        return s;
    }
    rt::FakeAdverts anuncios_;
    rt::FakePush push_;
    rt::FakeSystemServices sistema_;
    rt::FakeAudio audio_;
    GrabadoraGui grabadora_;
    rt::ParticleWorld particulas_;
    Arnes h_;  // declared last: the services outlive the game
};

}  // namespace prueba
