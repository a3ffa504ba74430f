// The leaderboard screen alone in a room of its own, with a network the test switches, fake adverts
// and system services and a recording renderer. No boot runs: the save file and EstadoGlobal are
// what each test sets.
#pragma once

#include <string>
#include <vector>

#include "core/estado_global.h"
#include "escena_online.h"
#include "online/tabla_mejores_puntajes.h"
#include "runtime/adverts.h"
#include "runtime/engine.h"
#include "runtime/graphics_recording.h"
#include "runtime/system_services.h"

namespace prueba {

struct EscenaTabla {
    RedConmutable red;
    rt::FakeAdverts anuncios;
    rt::FakeSystemServices sistema;
    rt::RecordingGraphics graficos;
    EscenaOnline s;

    // `otros`: a renderer of the test's own (the real one for pictures) in place of the recording one.
    explicit EscenaTabla(rt::Graphics* otros = nullptr) : s(servicios(otros)) {
        s.h.arrancar("rm_ninguna");
        graficos.attach(&engine().assets(), carpeta_recursos());
        juego::EstadoGlobal& g = estado();
        g.NombreDelSubdominio = "morvelantia";
        g.Contrasena = s.h.juego().ajustes().password;
        g.FuenteAcentos = engine().assets().sprite_font("fnt_acentos");
        g.NombreUsuario = "Ana            ";
        g.skinActual = 1;
        g.nivelActual = 2;
        rt::RoomDef sala;
        sala.name = "rm_prueba_tabla";
        sala.background_colour = juego::kColorFondoTabla;
        sala.place_instances = [](rt::Engine& e) { e.create<juego::TablaMejoresPuntajes>(0, 0, 0); };
        engine().add_room(sala);
    }
    rt::Services servicios(rt::Graphics* otros) {
        rt::Services sv;
        sv.http = &red;
        sv.adverts = &anuncios;
        sv.system = &sistema;
        sv.graphics = otros ? otros : &graficos;
        return sv;
    }
    rt::Engine& engine() { return s.h.engine(); }
    juego::EstadoGlobal& estado() { return s.h.estado(); }
    juego::ArchivoDatosGuardados archivo() { return s.archivo(); }
    // Enters the screen's own room, or the game's room that places it (its screen is created at
    // once), and runs one frame.
    juego::TablaMejoresPuntajes& entrar(const char* sala = "rm_prueba_tabla") {
        engine().start(sala);
        s.h.frames(1);
        return *tabla();
    }
    juego::TablaMejoresPuntajes* tabla() { return engine().first<juego::TablaMejoresPuntajes>(); }
    const std::vector<rt::FakeHttpClient::Sent>& envios() { return red.fake.sent(); }
    // Answers the latest post and runs the frame that reads it.
    void responder(const std::string& texto, int estado_http = 0) {
        red.fake.reply(envios().back().id, estado_http, texto);
        s.h.frames(1);
    }
    int lineas_con(const std::string& texto) {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l.find(texto) != std::string::npos;
        return n;
    }
};

}  // namespace prueba
