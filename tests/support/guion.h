// The input scripts of tools/scripts/, which the headless runner plays and the script tests play
// frame by frame in the harness.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datos_guardados.h"
#include "runtime/engine.h"
#include "runtime/script.h"
#include "runtime/storage.h"
#include "support/arnes.h"

namespace prueba {

// Loads tools/scripts/<nombre> into `guion`: nullopt, or what is wrong with the file.
inline std::optional<std::string> cargar_guion(rt::InputScript& guion, std::string_view nombre) {
    return guion.load_file((std::filesystem::path(RUNNER_SOURCE_DIR) / "tools/scripts" / nombre).string());
}

// Writes the save file in the harness's data folder before the boot reads it: `cambiar` on the
// defaults, as the player the script starts as.
inline void preparar_archivo(const Arnes& h, const std::function<void(juego::DatosGuardados&)>& cambiar) {
    rt::DiskStorage almacen(h.datos().string());
    rt::DebugLog log;
    juego::ArchivoDatosGuardados(almacen, log).modificar([&](juego::DatosGuardados& d) { cambiar(d); });
}

// The checks of a script test, each run once its frame has run.
using Comprobaciones = std::map<std::uint64_t, std::function<void()>>;

// Runs frame f's check, when it has one, traced with the frame's number.
inline void comprobar_cuadro(const Comprobaciones& comprobaciones, std::uint64_t f) {
    if (auto c = comprobaciones.find(f); c != comprobaciones.end()) {
        SCOPED_TRACE("frame " + std::to_string(f));
        c->second();
    }
}

// Notes the room the engine is in, when it is not the last one noted: the rooms in visiting order.
inline void anotar_sala(std::vector<std::string>& salas, const rt::Engine& e) {
    if (salas.empty() || salas.back() != e.room_name()) salas.push_back(e.room_name());
}

}  // namespace prueba
