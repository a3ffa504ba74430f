// The fire-and-forget reports to the web server: the event record RegistrarEnBd and the level result
// RegistrarNivelEnBd, and the two functions that make them. Each object posts one frame after its
// creation, so the caller's values (and whatever the caller paid or banked in the same frame) are in
// place, and ends on its own complete reply, whatever the reply says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/instance.h"

namespace rt {
class Engine;
}

namespace juego {

// "RegistrarDatos.php": the event code, its category and the coins saved when it posts.
class RegistrarEnBd : public rt::Instance {
    RT_KIND(RegistrarEnBd, rt::Instance)
  public:
    std::string _Tabla;                 // the category ("Anuncios", "CompraDeBoosters", ...)
    std::int64_t _ID = 0;               // the event code within the category
    bool enviarDatos = false;           // true once posted
    std::optional<std::int64_t> Datos;  // the request of the post

    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
};

// "RegistrarNivel.php": a level number and its result.
class RegistrarNivelEnBd : public rt::Instance {
    RT_KIND(RegistrarNivelEnBd, rt::Instance)
  public:
    std::int64_t _ID = 0;               // the level
    int _Resultado = 0;                 // 0 lost, 1 passed
    std::optional<std::int64_t> Datos;  // the request of the post

    void on_create() override;
    void on_alarm(int i) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
};

// Records an event (a rewarded advert, a booster pack, a skin draw): the caller goes on at once.
void registrar_en_bd(rt::Engine& engine, std::string_view tabla, std::int64_t codigo);
// Records a level's result: 0 when the run was lost on `nivel`, 1 with the level just unlocked.
void registrar_niveles_en_bd(rt::Engine& engine, std::int64_t nivel, int resultado);
void registrar_en_bd(const rt::Instance& self, std::string_view tabla, std::int64_t codigo);
void registrar_niveles_en_bd(const rt::Instance& self, std::int64_t nivel, int resultado);

}  // namespace juego
