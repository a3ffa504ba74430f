// Counts the embedded catalogue and sets each figure beside its target.
#include "chunks/cifras.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>

#include "chunks/catalogo.h"

namespace chunks::informe {
namespace {

// The per-kind arrays below hold one slot for each kind and are indexed by the numeric value of
// Tipo, so their columns must stay in that enum's order. An initialiser that is one value short
// still compiles and leaves the last slot null or 0.
constexpr int kTipos = kNumTipos;
constexpr std::array<const char*, kTipos> kNombre = {"platform",        "coin",       "diamond", "spikes",
                                                     "vertical spikes", "jump block", "missile", "chest",
                                                     "cactus",          "cannon"};

// Cannons are not counted here, so a chunk whose only threat is a cannon still adds to "chunks
// without hazard".
bool es_peligro(Tipo t) {
    return t == Tipo::Picos || t == Tipo::PicosVertical || t == Tipo::Captus || t == Tipo::Misil;
}

// Targets for one contiguous run of chunk ids. kFamilias fills the fields by position, so
// reordering them moves the figures to other fields, often without a compile error.
struct Familia {
    const char* nombre;
    // Both ends are included: 1 to 173 is 173 chunks.
    int desde, hasta;
    // Target placements and chunks holding each kind, in Tipo order.
    std::array<int, kTipos> colocaciones, con;
    // Equals the sum of colocaciones; for "variant runs" the ten kinds add up to 3563.
    int total;
    int parecidos;  // neighbouring pairs alike
    double media;
    int minimo, maximo;
    int sin_peligro;
    double peligros_media;
    // Platform width to the number of platforms that wide. The counts add up to the platform slot
    // of colocaciones, 432 for "single designs".
    std::map<int, int> anchos;
};

// clang-format off
const std::array<Familia, 4> kFamilias = {{
    {"single designs", 1, 173,
     {432, 3557, 60, 50, 97, 649, 90, 84, 94, 1}, {134, 147, 9, 15, 47, 65, 62, 38, 70, 1},
     5114, 8, 29.6, 1, 72, 17, 1.9, {{3, 120}, {4, 70}, {5, 67}, {11, 55}, {7, 41}, {9, 26}, {8, 20}, {6, 19}, {10, 11}, {2, 3}}},
    {"variant runs", 174, 251,
     {211, 2344, 78, 33, 24, 734, 24, 60, 55, 0}, {58, 65, 7, 8, 14, 52, 12, 11, 53, 0},
     3563, 45, 45.7, 2, 81, 5, 1.7, {{4, 53}, {11, 50}, {2, 39}, {3, 32}, {5, 29}, {6, 6}, {7, 2}}},
    {"cannon stacks", 252, 300,
     {125, 846, 21, 92, 6, 58, 12, 15, 59, 134}, {46, 36, 3, 19, 2, 5, 6, 9, 41, 35},
     1368, 30, 27.9, 2, 82, 1, 3.5, {{9, 82}, {4, 19}, {7, 7}, {3, 6}, {5, 6}, {8, 3}, {11, 2}}},
    {"late set", 301, 315,
     {33, 326, 11, 3, 13, 20, 6, 12, 5, 0}, {12, 14, 1, 1, 4, 2, 3, 3, 4, 0},
     429, 3, 28.6, 9, 65, 4, 1.8, {{7, 11}, {5, 10}, {4, 7}, {3, 4}, {6, 1}}},
}};
// Whole catalogue, in Tipo order.
constexpr std::array<int, kTipos> kColocaciones = {801, 7073, 170, 178, 140, 1461, 132, 171, 213, 135};
// Chunks holding each kind at least once; each slot is the sum of the families' `con`, as 134 + 58
// + 46 + 12 = 250 for platforms.
constexpr std::array<int, kTipos> kCon = {250, 262, 20, 43, 67, 124, 83, 61, 168, 36};
constexpr std::array<int, kTipos> kMaxEnBloque = {10, 63, 22, 17, 5, 44, 4, 14, 4, 17};
// Chunks by number of placements, in steps of ten with the last bin open; the nine bins add up to
// the 315 chunks.
constexpr std::array<int, 9> kHistograma = {26, 50, 66, 64, 56, 28, 18, 5, 2};
const std::map<int, int> kAnchos = {{2, 42}, {3, 162}, {4, 149}, {5, 112}, {6, 26}, {7, 61}, {8, 23}, {9, 108}, {10, 11}, {11, 107}};
// clang-format on

// Figures that the layout rules keep from their target, with the reason.
const std::map<std::string, std::string> kNotas = {
    {"variant runs/chest placements",
     "247 and 248 hold 13 chests each, not 14: they keep three full-width rows, which leave room for two "
     "chests a column on each row, and the floor cactus at dx 16 takes the first column's floor; fourteen "
     "would need the towers of seven on a single row"},
};

// Two chunks are alike when at least half of the cells that either fills are filled alike in both,
// platform tiles and jump blocks counting as one kind, with coins counted or left aside.
bool parecidos(int a, int b) {
    // Maps each filled (column, row) to the kind that fills it, positions being divided by 16 to
    // get cells. When two placements share a cell, the later one in the entry wins.
    auto celdas = [](int id, bool monedas) {
        std::map<std::pair<int, int>, int> m;
        for (const auto& c : entrada(id)) {
            if (c.tipo == Tipo::Moneda && !monedas) continue;
            int clase =
                c.tipo == Tipo::BloqueSaltar ? static_cast<int>(Tipo::Plataforma) : static_cast<int>(c.tipo);
            // A width of 0 still fills one cell. A placement at dx 32 with w 3 fills columns 2, 3
            // and 4 of its row.
            for (int i = 0; i < std::max<int>(1, c.w); ++i) m[{c.dx / 16 + i, c.y / 16}] = clase;
        }
        return m;
    };
    // Either pass is enough: chunks whose coins differ can still be alike by the rest, and the
    // other way round.
    for (bool monedas : {true, false}) {
        auto ca = celdas(a, monedas), cb = celdas(b, monedas);
        // The union of both sets of cells; only its keys matter, since the kinds are looked up
        // again in ca and cb.
        std::map<std::pair<int, int>, int> todas = ca;
        todas.insert(cb.begin(), cb.end());
        // Two chunks of coins alone have no cells in the second pass; without this skip, 0 >= 0
        // would call them alike.
        if (todas.empty()) continue;
        int iguales = 0;
        for (const auto& [k, v] : todas) {
            auto ia = ca.find(k), ib = cb.find(k);
            iguales += ia != ca.end() && ib != cb.end() && ia->second == ib->second;
        }
        // Doubling avoids an integer division that would round the half down: of 7 cells, 4 equal
        // ones are enough (8 >= 7) and 3 are not (6 < 7).
        if (2 * iguales >= static_cast<int>(todas.size())) return true;
    }
    return false;
}

// The allowed share of the target, rounded up to a whole number and never below `minimo`: 3% of
// 10474 is 314.22, so 315, while 20% of 8 gives 2 and a minimum of 3 raises it to 3.
double tolerancia(double objetivo, double parte, double minimo) {
    return std::max(minimo, std::ceil(std::abs(objetivo) * parte));
}

}  // namespace

// The limit itself is inside. The small margin absorbs floating-point rounding, and with a
// tolerance of 0 a whole count must match exactly.
bool Fila::dentro() const {
    return std::abs(valor - objetivo) <= tolerancia + 1e-9;
}

std::vector<Fila> comparar() {
    std::vector<Fila> filas;
    // The note is found by "section/name", so renaming a section, a kind or a figure silently
    // detaches its note from the row.
    auto fila = [&](const std::string& sec, const std::string& nombre, double v, double obj, double tol) {
        auto it = kNotas.find(sec + "/" + nombre);
        filas.push_back({sec, nombre, v, obj, tol, it == kNotas.end() ? "" : it->second});
    };

    std::array<int, kTipos> coloc{}, con{}, max_en{};
    std::array<int, 9> hist{};
    std::map<int, int> anchos;
    int total = 0, sin_peligro = 0, peligros = 0, max_peligros = 0, puntaje = 0, max_puntaje = 0;
    std::vector<int> tallas;
    for (int id = kPrimerId; id <= kUltimoIdLleno; ++id) {
        auto e = entrada(id);
        std::array<int, kTipos> n{};
        int pel = 0, pts = 0;
        for (const auto& c : e) {
            ++n[static_cast<int>(c.tipo)];
            if (es_peligro(c.tipo)) ++pel;
            if (c.tipo == Tipo::Plataforma) ++anchos[c.w];
            // Score on offer counts 1 a coin and 10 a diamond; chests add nothing.
            if (c.tipo == Tipo::Moneda) pts += 1;
            if (c.tipo == Tipo::Diamante) pts += 10;
        }
        for (int k = 0; k < kTipos; ++k) {
            coloc[k] += n[k];
            // Adds one per chunk however many it holds, unlike coloc, which adds them all.
            con[k] += n[k] > 0;
            max_en[k] = std::max(max_en[k], n[k]);
        }
        int talla = static_cast<int>(e.size());
        total += talla;
        tallas.push_back(talla);
        // A chunk of 7 goes to bin 0, one of 33 to bin 3, and anything from 80 up to bin 8.
        ++hist[std::min(8, talla / 10)];
        peligros += pel;
        max_peligros = std::max(max_peligros, pel);
        sin_peligro += pel == 0;
        puntaje += pts;
        max_puntaje = std::max(max_puntaje, pts);
    }
    // The last id serves as the number of chunks, which holds while ids start at 1 without gaps.
    // Being a double, it keeps the means below from integer division.
    const double n_bloques = kUltimoIdLleno;

    fila("catalogue", "placements", total, 10474, tolerancia(10474, 0.03, 1));
    fila("catalogue", "mean placements per chunk", total / n_bloques, 33.3, 1.0);
    // The median, the largest and the smallest are read by position, so the sort must come first.
    // With 315 chunks the median is index 157.
    std::sort(tallas.begin(), tallas.end());
    fila("catalogue", "median placements per chunk", tallas[tallas.size() / 2], 33, 2);
    fila("catalogue", "most placements in a chunk", tallas.back(), 82, 0);
    fila("catalogue", "fewest placements in a chunk", tallas.front(), 1, 0);
    fila("catalogue", "chunks without hazard", sin_peligro, 27, 0);
    fila("catalogue", "mean hazards per chunk", peligros / n_bloques, 2.1, 0.15);
    fila("catalogue", "most hazards in a chunk", max_peligros, 17, 0);
    fila("catalogue", "mean score on offer per chunk", puntaje / n_bloques, 27.9, 1.5);
    fila("catalogue", "most score on offer in a chunk", max_puntaje, 220, 0);
    for (int k = 0; k < kTipos; ++k)
        fila("placements per kind", kNombre[k], coloc[k], kColocaciones[k],
             tolerancia(kColocaciones[k], 0.05, 3));
    for (int k = 0; k < kTipos; ++k)
        fila("chunks holding the kind", kNombre[k], con[k], kCon[k], tolerancia(kCon[k], 0.05, 3));
    for (int k = 0; k < kTipos; ++k)
        fila("most in one chunk", kNombre[k], max_en[k], kMaxEnBloque[k],
             tolerancia(kMaxEnBloque[k], 0.1, 1));
    static const char* kBins[9] = {"<10",   "10-19", "20-29", "30-39", "40-49",
                                   "50-59", "60-69", "70-79", "80+"};
    for (int b = 0; b < 9; ++b)
        fila("chunks by size", kBins[b], hist[b], kHistograma[b], tolerancia(kHistograma[b], 0.1, 2));
    // Rows follow the target's widths: one missing from the catalogue reads as 0, and one missing
    // from the target gets no row.
    for (const auto& [w, n] : kAnchos) {
        fila("platforms by width", "W" + std::to_string(w), anchos[w], n, tolerancia(n, 0.1, 3));
    }

    for (const auto& f : kFamilias) {
        std::array<int, kTipos> fc{}, fcon{};
        std::map<int, int> fanchos;
        // fmin starts above any real chunk size so that the first chunk replaces it.
        int ftotal = 0, fmin = 1 << 30, fmax = 0, fsin = 0, fpel = 0;
        for (int id = f.desde; id <= f.hasta; ++id) {
            auto e = entrada(id);
            std::array<int, kTipos> n{};
            int pel = 0;
            for (const auto& c : e) {
                ++n[static_cast<int>(c.tipo)];
                pel += es_peligro(c.tipo);
                if (c.tipo == Tipo::Plataforma) ++fanchos[c.w];
            }
            for (int k = 0; k < kTipos; ++k) {
                fc[k] += n[k];
                fcon[k] += n[k] > 0;
            }
            int talla = static_cast<int>(e.size());
            ftotal += talla;
            fmin = std::min(fmin, talla);
            fmax = std::max(fmax, talla);
            fsin += pel == 0;
            fpel += pel;
        }
        const std::string sec = f.nombre;
        const double nf = f.hasta - f.desde + 1;
        fila(sec, "placements", ftotal, f.total, tolerancia(f.total, 0.03, 3));
        // The tolerance is rounded up to a whole number here too, so 3% of 29.6 allows a full 1.
        fila(sec, "mean placements per chunk", ftotal / nf, f.media, tolerancia(f.media, 0.03, 0));
        fila(sec, "fewest placements", fmin, f.minimo, 0);
        fila(sec, "most placements", fmax, f.maximo, 0);
        fila(sec, "chunks without hazard", fsin, f.sin_peligro, 0);
        int pares = 0;
        // Stops before the last id so that both chunks of a pair belong to the family: 301 to 315
        // gives 14 pairs, and 300 with 301 is never compared.
        for (int id = f.desde; id < f.hasta; ++id) pares += parecidos(id, id + 1);
        fila(sec, "neighbouring pairs alike", pares, f.parecidos, tolerancia(f.parecidos, 0.2, 3));
        fila(sec, "mean hazards per chunk", fpel / nf, f.peligros_media, 0.2);
        for (int k = 0; k < kTipos; ++k)
            fila(sec, std::string(kNombre[k]) + " placements", fc[k], f.colocaciones[k],
                 tolerancia(f.colocaciones[k], 0.05, 3));
        for (int k = 0; k < kTipos; ++k)
            fila(sec, std::string(kNombre[k]) + " chunks", fcon[k], f.con[k], tolerancia(f.con[k], 0.05, 2));
        for (const auto& [w, n] : f.anchos) {
            fila(sec, "platforms W" + std::to_string(w), fanchos[w], n, tolerancia(n, 0.15, 3));
        }
    }
    return filas;
}

}  // namespace chunks::informe
