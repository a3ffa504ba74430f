// Lookup over the generated placement table (catalogo_datos.cpp, built from catalogo_bloques.txt).
#include "chunks/catalogo.h"

#include <array>

namespace chunks {

// Defined in the generated source: all placements of ids 1..330 back to back, and for each id the
// index of its first placement, kInicio[id + 1] being one past its last.
extern const Colocacion kColocaciones[];
extern const std::uint16_t kInicio[kUltimoId + 2];

std::span<const Colocacion> entrada(int id) {
    if (id < kPrimerId || id > kUltimoId) return {};
    return {kColocaciones + kInicio[id], static_cast<std::size_t>(kInicio[id + 1] - kInicio[id])};
}

std::string_view nombre_spawner(Tipo tipo) {
    static constexpr std::array<std::string_view, kNumTipos> kNombres = {
        "crear_bloque",       "crear_moneda", "crear_diamante", "crear_picos",  "crear_picos_vertical",
        "crear_bloque_salto", "crear_misil",  "crear_cofre",    "crear_cactus", "crear_canon",
    };
    auto i = static_cast<std::size_t>(tipo);
    return i < kNombres.size() ? kNombres[i] : std::string_view{};
}

}  // namespace chunks
