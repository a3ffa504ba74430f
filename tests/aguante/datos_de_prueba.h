// Data folders the endurance tools start from besides an empty one.
#pragma once

#include <cstdint>
#include <filesystem>

namespace prueba {

// A player past the first run, at level `nivel`, with 60,000 coins, no booster left (so the pre-run
// menu sells them) and two missions to cash.
void jugador_con_monedas(const std::filesystem::path& datos, std::int64_t nivel);

// The player id a data folder's save file holds (0: none yet).
std::uint64_t id_del_jugador(const std::filesystem::path& datos);

}  // namespace prueba
