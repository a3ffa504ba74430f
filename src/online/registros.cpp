// The event record and the level result.
#include "online/registros.h"

#include <string>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "online/servidor_web.h"
#include "runtime/engine.h"

namespace juego {

void RegistrarEnBd::on_create() {
    // These values are set while the object is being created, before registrar_en_bd writes the
    // real ones, and the one-step alarm leaves it time to do so.
    _Tabla = "";
    _ID = 0;
    enviarDatos = false;
    alarm[0] = 1;
}

void RegistrarEnBd::on_alarm(int i) {
    if (i != 0) return;
    const std::uint64_t monedas = ArchivoDatosGuardados(juego_de(*this).almacen(), engine().log())
                                      .leer(&DatosGuardados::TotalDeMonedas);
    Datos = enviar_al_servidor(
        *this, "RegistrarDatos.php",
        {{"ID", std::to_string(_ID)}, {"Tabla", _Tabla}, {"Moneda", std::to_string(monedas)}});
    // Set whether or not an id came back. The flag alone accepts no reply: respuesta_propia still
    // compares the event with Datos.
    enviarDatos = true;
}

void RegistrarEnBd::on_async(const rt::AsyncEvent& e) {
    if (!enviarDatos) return;
    // The reply's text is not read: any complete reply, a failure text too, ends the record.
    if (respuesta_propia(*this, e, Datos, "RegistrarDatos.php: ")) destroy();
}

void RegistrarNivelEnBd::on_create() {
    _ID = 0;
    _Resultado = 0;
    alarm[0] = 1;
}

void RegistrarNivelEnBd::on_alarm(int i) {
    // The alarm is not armed again, so each object posts once.
    if (i != 0) return;
    Datos = enviar_al_servidor(*this, "RegistrarNivel.php",
                               {{"ID", std::to_string(_ID)}, {"Resultado", std::to_string(_Resultado)}});
}

void RegistrarNivelEnBd::on_async(const rt::AsyncEvent& e) {
    // The test is on the optional, not on the text: an empty but completed reply ends the record,
    // while a failed request does not.
    if (respuesta_propia(*this, e, Datos, "RegistrarNivel.php: ")) destroy();
}

void registrar_en_bd(rt::Engine& engine, std::string_view tabla, std::int64_t codigo) {
    // The fields can be filled after create returns because the post waits for alarm 0; posting
    // from on_create would send an empty category and code 0.
    auto& r = engine.create<RegistrarEnBd>(0, 0, 0);
    r._Tabla = std::string(tabla);
    r._ID = codigo;
}

void registrar_niveles_en_bd(rt::Engine& engine, std::int64_t nivel, int resultado) {
    auto& r = engine.create<RegistrarNivelEnBd>(0, 0, 0);
    r._ID = nivel;
    r._Resultado = resultado;
}

// The caller only supplies its engine; the record keeps no link to it and can outlive it.
void registrar_en_bd(const rt::Instance& self, std::string_view tabla, std::int64_t codigo) {
    registrar_en_bd(self.engine(), tabla, codigo);
}

void registrar_niveles_en_bd(const rt::Instance& self, std::int64_t nivel, int resultado) {
    registrar_niveles_en_bd(self.engine(), nivel, resultado);
}

}  // namespace juego
