// The catalogue's lookup and the entries and id facts that the level design fixes.
#include "chunks/catalogo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using chunks::Colocacion;
using chunks::entrada;
using chunks::Tipo;

// Checks the chunk catalogue against expected values written out by hand, for single chunks or
// over ids 1 to 315. Placements come from entrada(); the helpers copy them into Pieza values,
// which are compared as text where order matters and as a multiset where only the contents do.
// Longer expected lists are put together with filas_de() and operator+. The tests share no
// changing state, so they can run in any order. The one-letter names keep the tables short enough
// to read.
constexpr Tipo P = Tipo::Plataforma, M = Tipo::Moneda, D = Tipo::Diamante, X = Tipo::Picos,
               V = Tipo::PicosVertical, J = Tipo::BloqueSaltar, R = Tipo::Misil, C = Tipo::Cofre,
               T = Tipo::Captus, N = Tipo::Canon;

// The width stays 0 unless given, so only platforms in the tables below carry a fourth number.
// clave() turns the piece into a tuple, which gives conjunto() the ordering a multiset needs.
struct Pieza {
    Tipo tipo;
    int dx, y, w = 0;
    auto clave() const { return std::tuple(static_cast<int>(tipo), dx, y, w); }
    bool operator==(const Pieza&) const = default;
};

// Keeps the entry's order and its repeated placements, since some tests compare the order and
// others the number of copies.
std::vector<Pieza> piezas(int id) {
    std::vector<Pieza> v;
    for (const auto& c : entrada(id)) v.push_back({c.tipo, c.dx, c.y, c.w});
    return v;
}

// Drops the entry order but keeps copies: chunk 39 is expected to hold the diamond at 96, 304
// twice, and an entry with only one of them would fail.
std::multiset<std::tuple<int, int, int, int>> conjunto(const std::vector<Pieza>& v) {
    std::multiset<std::tuple<int, int, int, int>> s;
    for (const auto& p : v) s.insert(p.clave());
    return s;
}

// Counts placements, not tiles, so a platform 11 tiles wide adds one.
int cuenta(int id, Tipo t) {
    auto e = entrada(id);
    return static_cast<int>(
        std::count_if(e.begin(), e.end(), [t](const Colocacion& c) { return c.tipo == t; }));
}

// Cannons do not count as hazards: chunk 263 holds 17 cannons and 17 spikes, and its hazard count
// is 17.
bool es_peligro(Tipo t) {
    return t == X || t == V || t == T || t == R;
}

// One line per piece lets a failed comparison show which placement differs. The width is written
// for platforms only, so comparisons of this text do not cover it for other kinds.
std::string texto(const std::vector<Pieza>& v) {
    std::string s;
    for (const auto& p : v) {
        s += std::string(chunks::nombre_spawner(p.tipo)) + " " + std::to_string(p.dx) + " " +
             std::to_string(p.y) + (p.tipo == P ? " " + std::to_string(p.w) : "") + "\n";
    }
    return s;
}

// Both ends are included: dx 32 to 160 in steps of 16 gives 9 columns, so four rows make 36
// pieces. An empty list of rows gives no pieces.
std::vector<Pieza> filas_de(Tipo t, std::initializer_list<int> ys, int dx0, int dx1) {
    std::vector<Pieza> v;
    for (int y : ys)
        for (int dx = dx0; dx <= dx1; dx += 16) v.push_back({t, dx, y});
    return v;
}

// The left side is a copy that gets extended, so named lists such as monedas can be reused in
// several sums.
std::vector<Pieza> operator+(std::vector<Pieza> a, const std::vector<Pieza>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Catalogo, IdsWithoutPlacementsGiveAnEmptyEntry) {
    // A damaged save file can hold any 16-bit chunk id.
    for (int id : {-65536, -1, 0, 316, 320, 330, 331, 1000, 65535, 65536}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(entrada(id).empty());
    }
    for (int id = 1; id <= 315; ++id) EXPECT_FALSE(entrada(id).empty()) << id;
    // The empty entry just past the last id still points at the end of the placements of 315, so
    // its position is fixed as well as its size.
    EXPECT_EQ(entrada(315).data() + entrada(315).size(), entrada(316).data() + 0);
}

TEST(Catalogo, SpawnerNamesFollowTheKinds) {
    EXPECT_EQ(chunks::nombre_spawner(P), "crear_bloque");
    EXPECT_EQ(chunks::nombre_spawner(J), "crear_bloque_salto");
    EXPECT_EQ(chunks::nombre_spawner(V), "crear_picos_vertical");
    EXPECT_EQ(chunks::nombre_spawner(N), "crear_canon");
    EXPECT_EQ(chunks::nombre_spawner(static_cast<Tipo>(200)), "");
}

// The text keeps entry order, so two swapped placements fail here even when the same cells are
// filled.
TEST(Catalogo, FixedEntriesMatchCellForCellInEntryOrder) {
    struct Case {
        int id;
        std::vector<Pieza> esperado;
    };
    std::vector<Pieza> e263;
    // The two coin columns are told apart by how much is already there. Cannons, spikes and the
    // first coins add 17 pieces each; the first coin pass starts at 34 and takes dx 144, the
    // second starts at 51 and takes dx 160.
    for (Tipo t : {N, X, M, M}) {
        int dx = t == N ? 32 : t == X ? 112 : (e263.size() < 51 ? 144 : 160);
        for (int y = 48; y <= 304; y += 16) e263.push_back({t, dx, y});
    }
    const std::vector<Case> cases = {
        {1, {{P, 32, 272, 8}, {N, 32, 256}, {P, 32, 224, 8}, {T, 128, 288}, {T, 128, 192}, {T, 128, 240}}},
        {4,
         {{P, 16, 288, 3},
          {C, 96, 160},
          {P, 96, 192, 6},
          {M, 16, 256},
          {M, 32, 256},
          {M, 32, 240},
          {M, 16, 240},
          {M, 48, 256},
          {M, 48, 240},
          {X, 112, 208},
          {X, 112, 224},
          {X, 112, 288},
          {X, 112, 304}}},
        {7,
         {{C, 16, 240},
          {P, 16, 272, 11},
          {P, 16, 224, 11},
          {P, 16, 176, 11},
          {P, 16, 128, 11},
          {C, 16, 192},
          {C, 16, 144},
          {C, 16, 96},
          {T, 16, 288}}},
        {33, {{T, 16, 288}, {T, 160, 288}}},
        {34, {{T, 64, 288}}},
        {35, {{C, 16, 288}}},
        {36, {{R, 176, 272}}},
        {179, {{P, 16, 256, 11}, {P, 16, 192, 11}, {P, 16, 128, 11}, {C, 16, 96}}},
        {218,
         {{T, 16, 288},
          {C, 16, 96},
          {C, 16, 128},
          {C, 16, 160},
          {C, 16, 192},
          {C, 16, 224},
          {P, 16, 272, 11},
          {C, 16, 32},
          {C, 16, 64},
          {P, 112, 96, 3},
          {P, 112, 224, 3},
          {P, 112, 160, 3}}},
        {252,
         {{P, 32, 208, 9},
          {T, 144, 176},
          {N, 32, 192},
          {P, 32, 160, 9},
          {N, 32, 144},
          {P, 32, 112, 9},
          {T, 144, 128},
          {T, 144, 80},
          {P, 32, 256, 9},
          {T, 144, 224},
          {N, 32, 96},
          {N, 32, 240}}},
        {263, e263},
        {292, {{T, 32, 288}, {P, 32, 272, 9}, {P, 32, 192, 9}, {P, 32, 112, 9}, {C, 32, 160}}},
        {309,
         {{C, 32, 288},
          {P, 48, 272, 7},
          {C, 32, 240},
          {C, 32, 192},
          {P, 48, 224, 7},
          {P, 48, 176, 7},
          {C, 32, 144},
          {P, 48, 128, 7},
          {C, 32, 96}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("chunk " + std::to_string(c.id));
        EXPECT_EQ(texto(piezas(c.id)), texto(c.esperado));
    }
}

// Missing, extra and repeated pieces fail here, but the order of placements is free.
TEST(Catalogo, EntriesFixedUpToOrderHoldExactlyTheirCells) {
    struct Case {
        int id;
        std::vector<Pieza> esperado;
    };
    auto monedas = filas_de(M, {48, 112, 176, 240}, 32, 160);
    std::vector<Pieza> partidos;
    // The columns at 80, 96 and 112 are left out, so each row is split into two runs of four
    // blocks.
    for (int y : {80, 144, 208, 272})
        for (int dx : {16, 32, 48, 64, 128, 144, 160, 176}) partidos.push_back({J, dx, y});
    // Here y is the row of a platform, and the pieces fill the three cells above it: canones(272)
    // puts three cannons at dx 32 and three spikes at dx 144, on rows 256, 240 and 224.
    auto canones = [](int y) {
        return std::vector<Pieza>{{N, 32, y - 16},  {N, 32, y - 32},  {N, 32, y - 48},
                                  {X, 144, y - 16}, {X, 144, y - 32}, {X, 144, y - 48}};
    };
    std::vector<Pieza> base29x = {{T, 32, 288}, {P, 32, 272, 9}, {P, 32, 192, 9}, {P, 32, 112, 9}};
    // Chunk 226 adds up to 44 jump blocks, 36 coins and one cactus, the 81 placements that the
    // size test at the end expects.
    const std::vector<Case> cases = {
        {225,
         std::vector<Pieza>{
             {P, 16, 80, 11}, {P, 16, 144, 11}, {P, 16, 208, 11}, {P, 16, 272, 11}, {T, 16, 288}} +
             monedas},
        {226, filas_de(J, {80, 144, 208, 272}, 16, 176) + monedas + std::vector<Pieza>{{T, 16, 288}}},
        {227, partidos + monedas + std::vector<Pieza>{{T, 16, 288}}},
        {293, base29x + canones(272) + canones(192)},
        {294, base29x + canones(272) + canones(112) + filas_de(M, {144, 160, 176}, 32, 160)},
        {39, filas_de(P, {}, 0, 0) +
                 std::vector<Pieza>{{P, 16, 160, 11}, {P, 16, 208, 11}, {P, 16, 256, 11}} +
                 filas_de(M, {144, 192, 240}, 16, 176) + filas_de(X, {272}, 64, 128) +
                 std::vector<Pieza>{{X, 64, 288},
                                    {X, 64, 304},
                                    {X, 128, 288},
                                    {X, 128, 304},
                                    {D, 80, 288},
                                    {D, 96, 288},
                                    {D, 112, 288},
                                    {D, 80, 304},
                                    {D, 96, 304},
                                    {D, 96, 304},
                                    {D, 112, 304}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("chunk " + std::to_string(c.id));
        EXPECT_EQ(conjunto(piezas(c.id)), conjunto(c.esperado));
    }
    // 226 is the chunk with the most jump blocks.
    for (int id = 1; id <= 315; ++id) EXPECT_LE(cuenta(id, J), 44) << id;
}

TEST(Catalogo, DiamondPitOf197To200) {
    std::vector<Pieza> foso = {{P, 16, 256, 11}, {X, 32, 272},  {X, 32, 288},  {X, 32, 304},
                               {X, 160, 272},    {X, 160, 288}, {X, 160, 304}, {D, 80, 304},
                               {D, 96, 304},     {D, 112, 304}, {D, 80, 288}};
    // Four diamonds are in the list already; three copies here and eight below bring the pit to
    // the 15 counted further down.
    for (int i = 0; i < 3; ++i) foso.push_back({D, 96, 288});
    for (int i = 0; i < 8; ++i) foso.push_back({D, 112, 288});
    for (int id : {197, 198, 199, 200}) {
        SCOPED_TRACE("chunk " + std::to_string(id));
        auto tiene = conjunto(piezas(id));
        auto quiere = conjunto(foso);
        // std::includes needs sorted ranges, which the multisets give, and it respects copies:
        // eight equal diamonds must be matched by eight. Pieces beyond the pit are allowed, as the
        // four chunks differ above the platform.
        EXPECT_TRUE(std::includes(tiene.begin(), tiene.end(), quiere.begin(), quiere.end()));
        EXPECT_EQ(cuenta(id, D), 15);
        // Nothing else lies below the platform.
        for (const auto& p : piezas(id)) {
            // y grows downwards, so a larger y than the platform's 256 means below it.
            if (p.y > 256) {
                EXPECT_TRUE(p.tipo == X || p.tipo == D);
            }
        }
    }
    EXPECT_EQ(cuenta(198, R), 3);
    EXPECT_EQ(cuenta(199, R), 1);
    EXPECT_EQ(cuenta(200, V), 3);
    EXPECT_EQ(entrada(199).size(), 74u);
}

TEST(Catalogo, HazardFreeAndCoinsOnlyChunksAreExactlyTheListedOnes) {
    // The lists are checked both ways: a listed chunk that gains a hazard fails, and so does an
    // unlisted one that loses its last.
    const std::set<int> sin_peligro = {3,  11,  12,  26,  31,  32,  35,  38,  42,  45,  46,  47,  50, 77,
                                       78, 161, 162, 177, 178, 179, 240, 251, 256, 301, 309, 310, 313};
    const std::set<int> solo_monedas = {46, 50, 78, 161, 162, 240};
    for (int id = 1; id <= 315; ++id) {
        SCOPED_TRACE("chunk " + std::to_string(id));
        auto e = entrada(id);
        bool peligro =
            std::any_of(e.begin(), e.end(), [](const Colocacion& c) { return es_peligro(c.tipo); });
        // all_of is also true for an empty entry, so this relies on ids 1 to 315 having
        // placements, which the first test checks.
        bool monedas = std::all_of(e.begin(), e.end(), [](const Colocacion& c) { return c.tipo == M; });
        EXPECT_EQ(!peligro, sin_peligro.count(id) == 1);
        EXPECT_EQ(monedas, solo_monedas.count(id) == 1);
    }
}

TEST(Catalogo, CannonsStandOnlyInChunkOneAndTheCannonStacks) {
    // Cannons in chunks 252 to 300 are only summed in the loop, together with the number of chunks
    // that hold at least one.
    int canones_pila = 0, bloques_con = 0;
    for (int id = 1; id <= 315; ++id) {
        int n = cuenta(id, N);
        if (id == 1)
            EXPECT_EQ(n, 1);
        else if (id < 252 || id > 300)
            EXPECT_EQ(n, 0) << id;
        else {
            canones_pila += n;
            bloques_con += n > 0;
        }
    }
    // The totals have some room: 129 to 139 cannons pass, in 33 to 37 chunks.
    EXPECT_NEAR(canones_pila, 134, 5);
    EXPECT_NEAR(bloques_con, 35, 2);
    for (int id = 279; id <= 285; ++id) EXPECT_EQ(cuenta(id, N), 0) << id;
}

TEST(Catalogo, TwinAndMirroredEntries) {
    EXPECT_EQ(texto(piezas(232)), texto(piezas(233)));
    // 231 has platform tiles where 232 has jump blocks and the reverse; the rest is the same.
    auto celdas = [](int id, Tipo t) {
        std::set<std::pair<int, int>> s;
        for (const auto& c : entrada(id)) {
            if (c.tipo != t) continue;
            // A platform is spread into its tiles so that it can be compared with single blocks:
            // dx 16 and width 3 gives cells 16, 32 and 48. Pieces with width 0 still fill one
            // cell.
            for (int i = 0; i < std::max<int>(1, c.w); ++i) s.insert({c.dx + 16 * i, c.y});
        }
        return s;
    };
    // Without these two checks the swap below would also hold for chunks with neither kind.
    EXPECT_FALSE(celdas(232, P).empty());
    EXPECT_FALSE(celdas(232, J).empty());
    EXPECT_EQ(celdas(231, P), celdas(232, J));
    EXPECT_EQ(celdas(231, J), celdas(232, P));
    // Cannons are not in this list; the cannon test already requires none in chunks 231 and 232.
    for (Tipo t : {M, T, X, V, R, C, D}) EXPECT_EQ(celdas(231, t), celdas(232, t));
}

TEST(Catalogo, DiamondStacksAreExactlyTheListedOnes) {
    using Pila = std::tuple<int, int, int>;  // dx, y, copies
    const std::map<int, std::set<Pila>> pilas = {
        {15, {{96, 64, 10}}},
        {20, {{144, 288, 4}}},
        {39, {{96, 304, 2}}},
        {57, {{96, 304, 2}}},
        {170, {{80, 64, 10}, {80, 80, 2}}},
        {197, {{112, 288, 8}, {96, 288, 3}}},
        {198, {{112, 288, 8}, {96, 288, 3}}},
        {199, {{112, 288, 8}, {96, 288, 3}}},
        {200, {{112, 288, 8}, {96, 288, 3}}},
        {276, {{160, 96, 2}}},
        {277, {{160, 96, 2}}},
        {278, {{160, 96, 2}}},
        {303, {{112, 304, 2}, {96, 288, 2}}},
    };
    // Counts the diamonds beyond the first in each stacked cell, so a stack of ten adds nine. The
    // listed stacks give 9 for chunk 15, 3 for 20, 1 each for 39 and 57, 10 for 170, 9 each for
    // 197 to 200, 1 each for 276 to 278 and 2 for 303, which makes 65.
    int extra = 0;
    for (int id = 1; id <= 315; ++id) {
        std::map<std::pair<int, int>, int> n;
        for (const auto& c : entrada(id))
            if (c.tipo == D) ++n[{c.dx, c.y}];
        std::set<Pila> vistas;
        for (auto [k, copias] : n)
            if (copias > 1) {
                vistas.insert({k.first, k.second, copias});
                extra += copias - 1;
            }
        auto it = pilas.find(id);
        // A chunk that is not in the table must have no stack at all, so a new one anywhere fails.
        EXPECT_EQ(vistas, it == pilas.end() ? std::set<Pila>{} : it->second) << "chunk " << id;
    }
    EXPECT_EQ(extra, 65);
    // Chunk 15: one more diamond right under its stack of ten.
    EXPECT_EQ(std::count_if(entrada(15).begin(), entrada(15).end(),
                            [](const Colocacion& c) { return c.tipo == D && c.dx == 96 && c.y == 80; }),
              1);
}

TEST(Catalogo, FloorCactusAtTheFirstColumnFollowsTheFamilies) {
    auto tiene = [](int id, int dx) {
        auto e = entrada(id);
        return std::any_of(e.begin(), e.end(),
                           [dx](const Colocacion& c) { return c.tipo == T && c.dx == dx && c.y == 288; });
    };
    for (int id = 174; id <= 251; ++id) {
        // Here the first column is dx 16. The range 202 to 250 has three gaps, at 240, 245 and
        // 246, and 251 is outside it.
        bool quiere = (id >= 202 && id <= 250 && id != 240 && id != 245 && id != 246) ||
                      (id >= 174 && id <= 176) || (id >= 189 && id <= 191);
        EXPECT_EQ(tiene(id, 16), quiere) << "chunk " << id;
    }
    // From 252 on the column looked at is dx 32, as in chunk 292, whose cactus stands at 32, 288.
    for (int id = 252; id <= 300; ++id) {
        EXPECT_EQ(tiene(id, 32), id >= 274 || id == 262) << "chunk " << id;
    }
    int sencillos = 0;
    for (int id = 1; id <= 173; ++id) sencillos += tiene(id, 16);
    // Only the total is held for ids 1 to 173, and 31 to 37 pass.
    EXPECT_NEAR(sencillos, 34, 3);
}

TEST(Catalogo, SmallestAndLargestChunks) {
    struct Case {
        int id;
        size_t talla;
    };
    for (const auto& c : std::vector<Case>{{34, 1},
                                           {35, 1},
                                           {36, 1},
                                           {33, 2},
                                           {177, 2},
                                           {264, 2},
                                           {283, 82},
                                           {226, 81},
                                           {199, 74},
                                           {222, 74}}) {
        EXPECT_EQ(entrada(c.id).size(), c.talla) << "chunk " << c.id;
    }
    // Apart from the three single-placement chunks and the four largest ones above, sizes must lie
    // between 2 and 73.
    for (int id = 1; id <= 315; ++id) {
        if (id == 34 || id == 35 || id == 36) continue;
        EXPECT_GE(entrada(id).size(), 2u) << id;
        if (id != 283 && id != 226 && id != 199 && id != 222) {
            EXPECT_LT(entrada(id).size(), 74u) << id;
        }
    }
    // 263 holds the most hazards: its 17 spikes.
    for (int id = 1; id <= 315; ++id) {
        auto e = entrada(id);
        // Every chunk other than 263 may hold at most 16 hazards, so that one stays alone at the
        // top.
        auto n = std::count_if(e.begin(), e.end(), [](const Colocacion& c) { return es_peligro(c.tipo); });
        if (id != 263) {
            EXPECT_LT(n, 17) << id;
        }
    }
}

}  // namespace
