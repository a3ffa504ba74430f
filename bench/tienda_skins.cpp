// The skin shop on a save file on disk: the frame after a tab change, in which the 25 new cells read
// their bytes through one load of the 16 MB file between them, and the random unlock's one save of
// payment, skin, current skin and mission (with its flushes). That frame should stay under 0.2 ms,
// as every frame of every room. BM_VeinticincoLecturas times 25 loads of the file one after the
// other, what the frame would cost if each cell loaded it for itself.
#include "rewards/tienda_skins.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "rewards/compra_skin.h"
#include "runtime/adverts.h"
#include "runtime/http.h"
#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

const fs::path kRecursos = fs::path(RUNNER_BINARY_DIR) / "assets";

// The game's shop room entered after a real boot, the save file in a folder on disk.
struct Tienda {
    prueba::CarpetaTemporal carpeta;
    rt::FakeHttpClient red;  // the boot's login reaches no network
    rt::FakeAdverts anuncios;
    std::unique_ptr<juego::Juego> juego;

    Tienda() {
        for (int i = 0; i < 8; ++i) anuncios.script_load(rt::AdvertFormat::Rewarded, false);
        rt::Services s;
        s.http = &red;
        s.adverts = &anuncios;
        juego::Configuracion c;
        c.carpeta_datos = carpeta.ruta();
        c.carpeta_recursos = kRecursos;
        c.semilla = 18;
        c.sin_sonido = true;
        juego = std::make_unique<juego::Juego>(s, c);
        juego->arrancar();
        archivo().modificar(&DatosGuardados::set_TotalDeMonedas, 1'000'000'000'000ull);
        engine().room_goto("rm_tienda_skins");
        juego->paso();
    }
    rt::Engine& engine() { return juego->engine(); }
    ArchivoDatosGuardados archivo() { return {juego->almacen(), engine().log()}; }
};

bool hay_recursos(benchmark::State& state) {
    if (fs::exists(kRecursos / "manifest.txt")) return true;
    state.SkipWithError("build the runner_assets target first");
    return false;
}

void BM_FrameDeLasCeldasNuevas(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    Tienda t;
    rt::Engine& e = t.engine();
    bool premium = false;
    for (auto _ : state) {
        state.PauseTiming();
        premium = !premium;
        if (premium)
            e.first<juego::BtnIrTiendaSkinPremium>()->mostrar();
        else
            e.first<juego::BtnIrTiendaSkinNormal>()->mostrar();
        state.ResumeTiming();
        t.juego->paso();  // the cells' first step: each reads its byte
    }
    if (t.juego->estado().skinsDisponibles.size() != (premium ? 25u : 24u))
        state.SkipWithError("the cells did not read their bytes");
    state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_FrameDeLasCeldasNuevas)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_VeinticincoLecturas(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    Tienda t;
    int propias = 0;
    for (auto _ : state) {
        for (int n = 51; n <= 75; ++n) propias += t.archivo().leer(&DatosGuardados::Skin, n) == 1;
    }
    benchmark::DoNotOptimize(propias);
    state.SetItemsProcessed(state.iterations() * 25);
}
BENCHMARK(BM_VeinticincoLecturas)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PagoDelDesbloqueo(benchmark::State& state) {
    if (!hay_recursos(state)) return;
    Tienda t;
    rt::Engine& e = t.engine();
    juego::EstadoGlobal& g = t.juego->estado();
    const std::vector<rt::InstanceId> candidatos = g.skinsDisponibles;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh unlock button with the tab's candidates, as before each unlock.
        e.first<juego::BtnComprarSkins>()->destroy();
        t.juego->paso();
        e.create<juego::BtnComprarSkins>(140, 296, 0);
        g.skinsDisponibles = candidatos;
        g.PrecioDelProducto = juego::kPrecioSkinNormal;
        state.ResumeTiming();
        if (e.first<juego::BtnComprarSkins>()->pagar(juego::BtnComprarSkins::Pago::Monedas) !=
            juego::BtnComprarSkins::Resultado::Iniciado) {
            state.SkipWithError("the unlock was not paid");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PagoDelDesbloqueo)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
