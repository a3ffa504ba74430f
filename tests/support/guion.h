// The input scripts of tools/scripts/, which the headless runner plays and the script tests play
// frame by frame in the harness.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/script.h"

namespace prueba {

// Loads tools/scripts/<nombre> into `guion`: nullopt, or what is wrong with the file.
inline std::optional<std::string> cargar_guion(rt::InputScript& guion, std::string_view nombre) {
    return guion.load_file((std::filesystem::path(RUNNER_SOURCE_DIR) / "tools/scripts" / nombre).string());
}

}  // namespace prueba
