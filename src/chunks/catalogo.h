// The chunk catalogue as plain data: the placements of every chunk id, in entry order.
// The table itself is generated at build time from catalogo_bloques.txt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace chunks {

// One kind per spawner; the text file names them by their spawner.
enum class Tipo : std::uint8_t {
    Plataforma,     // crear_bloque, with a width in tiles
    Moneda,         // crear_moneda
    Diamante,       // crear_diamante
    Picos,          // crear_picos
    PicosVertical,  // crear_picos_vertical
    BloqueSaltar,   // crear_bloque_salto
    Misil,          // crear_misil
    Cofre,          // crear_cofre
    Captus,         // crear_cactus
    Canon,          // crear_canon
};
inline constexpr int kNumTipos = 10;

// (dx, y) is the top-left cell of the object's footprint; dx is measured from the slot's left
// edge, y is a room y. w is the platform width in 16-unit tiles, 0 for every other kind.
struct Colocacion {
    Tipo tipo;
    std::uint8_t dx;
    std::uint16_t y;
    std::uint8_t w;
};

inline constexpr int kPrimerId = 1;
inline constexpr int kUltimoId = 330;
// Ids above this one have an entry but no placements; the level draw never picks them.
inline constexpr int kUltimoIdLleno = 315;

inline constexpr int kAnchoBloque = 208;
inline constexpr int kCelda = 16;

// The placements of chunk `id` in entry order. Empty for 316 to 330 and for any id outside
// 1 to 330, since a damaged save file can hold any 16-bit value.
std::span<const Colocacion> entrada(int id);

// The spawner that creates a kind, e.g. "crear_bloque".
std::string_view nombre_spawner(Tipo tipo);

}  // namespace chunks
