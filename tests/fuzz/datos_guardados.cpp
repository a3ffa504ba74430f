// The save file "DoNotErase.bin" with any length and any bytes, read the ways the game reads it:
// the boot's reads and the mission-slot repair, the login's, the main menu's, the booster buttons',
// a run's level layout from the stored chunks, the level passed, the mission counts and the
// missions panel. Nothing may crash, and whatever the game saves keeps a whole record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/juego.h"
#include "core/transiciones.h"
#include "juego_fuzz.h"
#include "rewards/misiones.h"
#include "rewards/panel_misiones.h"
#include "run/control_juego.h"
#include "run/fin_partida.h"
#include "run/menu_prepartida.h"

namespace {

using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Every field of the record, read through the view.
void leer_todo(const DatosGuardados& d) {
    volatile std::uint64_t suma =
        d.ID() + d.TotalDeMonedas() + d.MejorPuntajePersonal() + d.PuntajeDeTemporada();
    suma = suma + d.NombreDeUsuario().size() + d.NivelActual() + d.SkinActual() + d.SiguienteMision();
    for (int n = 1; n <= 20000; n += 997) suma = suma + d.Nivel(n);
    for (int k = 1; k <= 10; ++k)
        suma = suma + d.CantidadDeBoosterDisponible(k) + d.UltimaVezQueSeUsoElBooster(k);
    for (int n = 1; n <= 100; ++n) suma = suma + d.Skin(n);
    for (int i = 0; i <= 100; ++i) suma = suma + d.Bloque(i);
    for (int t = 0; t < 20; ++t)
        suma = suma + d.MisionCumplida(t) + d.ProgresoDeMision(t) + d.DificultasDeMision(t);
    for (int f = 0; f < 5; ++f) suma = suma + d.MisionActual(f);
}

std::uint64_t probar(const std::uint8_t* data, std::size_t size) {
    // The boot room's objects are created at the start: the boot's reads, the repair, the login's.
    fuzz::JuegoFuzz j(rt::ByteBuffer(std::vector<std::uint8_t>(data, data + size), size));
    juego::EstadoGlobal& g = j.estado();
    rt::Engine& e = j.engine();

    // The main menu, then the pre-run menu over it for the saved level.
    e.room_goto("rm_menu_principal");
    j.frames(1);
    juego::crear_menu_prepartida(j.actor(), g.nivelActual);

    // The run's start charges the boosters the file shows chosen; the fade is not waited for.
    juego::comenzar_partida(j.juego(), g.nivelActual);
    e.for_each<juego::Transicion>([](juego::Transicion& t) { t.destroy(); });

    // The missions: the panel, and the counts of an advert, a wheel prize and the skin draws.
    e.create<juego::FondoControlMisiones>(0, 0, -4);
    rt::Instance& actor = j.actor();
    juego::contabilizar_anuncio_en_misiones(actor);
    juego::contabilizar_premio_ruleta_en_misiones(actor);
    juego::contabilizar_skin_en_misiones(actor, 8);
    juego::contabilizar_skin_en_misiones(actor, 9);
    j.archivo().leer([](const DatosGuardados& d) { return juego::paso_de_rotacion_de_misiones(d); });

    // The level as its controller lays it out (the stored chunks when the file says so), passed,
    // with the run's mission counts merged. No frame runs in it: the layout is what reads the file.
    auto& control = e.create<juego::ControlJuego>(0, 0, 0);
    g.puntajePartida = 1000;
    g.misiones.fill(1000);
    juego::superar_partida(control);
    juego::verificar_superar_misiones(control);

    // A file the game saved is whole: the record and the fields that were cut filled in.
    const rt::ByteBuffer* guardado = j.almacen().file(ArchivoDatosGuardados::kNombreArchivo);
    if (!guardado) std::abort();
    if (j.almacen().saves() > 0 && guardado->size() < ArchivoDatosGuardados::kTamanoRegistro) std::abort();
    if (j.almacen().saves() == 0 && guardado->size() != size) std::abort();
    j.archivo().leer(leer_todo);
    return j.huella();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::probar_entrada(probar, data, size);
}
