// Every filled chunk keeps the layout rules: the 16-unit grid, the inner columns, cells shared by
// no two objects, the footprints and clear cells each kind needs, the room under platforms, and
// where each kind may stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chunks/catalogo.h"

namespace {

using chunks::Colocacion;
using chunks::entrada;
using chunks::Tipo;
using Celda = std::pair<int, int>;  // column, row

// Maps a placement to the grid cells it covers, counted from its top-left cell at dx / 16, y / 16.
// A platform at dx 16, y 288 with w 3 covers (1,18), (2,18) and (3,18). Kinds not named in the
// switch count as one cell. Both tests below build their cell maps from this.
std::vector<Celda> huella(const Colocacion& c) {
    int col = c.dx / 16, fila = c.y / 16;
    switch (c.tipo) {
        case Tipo::Plataforma: {
            std::vector<Celda> v;
            for (int i = 0; i < c.w; ++i) v.push_back({col + i, fila});
            return v;
        }
        case Tipo::Cofre:
            return {{col, fila}, {col + 1, fila}, {col, fila + 1}, {col + 1, fila + 1}};
        case Tipo::Captus:
            return {{col, fila}, {col, fila + 1}};
        default:
            return {{col, fila}};
    }
}

struct Rango {
    int y_min, y_max, dx_min, dx_max;
};
// Looked up with at(), which throws for a missing kind, so a new Tipo needs a row here. The bounds
// are inclusive and apply to the top-left corner: a cactus may start no lower than 288, because
// its two cells then fill rows 18 and 19, right above the floor at row 20.
const std::map<Tipo, Rango> kRangos = {
    {Tipo::Plataforma, {64, 288, 16, 160}},    {Tipo::Moneda, {16, 304, 16, 176}},
    {Tipo::Diamante, {32, 304, 64, 160}},      {Tipo::Picos, {32, 304, 16, 176}},
    {Tipo::PicosVertical, {16, 272, 16, 176}}, {Tipo::BloqueSaltar, {64, 272, 16, 176}},
    {Tipo::Misil, {16, 304, 112, 176}},        {Tipo::Cofre, {32, 288, 16, 96}},
    {Tipo::Captus, {48, 288, 16, 176}},        {Tipo::Canon, {48, 304, 16, 80}},
};

// The rule breaches of one entry, as readable lines; `huecos_cortos` collects platforms that stand
// less than 48 units above the next solid.
std::vector<std::string> infracciones(int id, std::vector<std::string>* huecos_cortos) {
    std::vector<std::string> mal;
    auto e = entrada(id);
    auto decir = [&](const Colocacion& c, const std::string& que) {
        mal.push_back(std::string(chunks::nombre_spawner(c.tipo)) + " " + std::to_string(c.dx) + "," +
                      std::to_string(c.y) + ": " + que);
    };
    // Each cell points to the first object that claimed it. These containers are filled over the
    // whole entry before the second loop runs, because a neighbour or a support may come later in
    // the entry than the object that needs it.
    std::map<Celda, const Colocacion*> ocupa;
    std::set<Celda> solidos, plataformas;
    for (const auto& c : e) {
        if (c.dx % 16 || c.y % 16) decir(c, "off the 16-unit grid");
        const auto& r = kRangos.at(c.tipo);
        if (c.y < r.y_min || c.y > r.y_max) decir(c, "y outside its kind's range");
        if (c.dx < r.dx_min || c.dx > r.dx_max) decir(c, "dx outside its kind's range");
        if (c.tipo == Tipo::Plataforma) {
            if (c.w < 2 || c.w > 11) decir(c, "width outside 2..11");
            if (c.dx + 16 * c.w > 192) decir(c, "ends past offset 192");
            if (c.w == 11 && c.dx != 16) decir(c, "full width not starting at 16");
        } else if (c.w != 0) {
            decir(c, "width on a kind that has none");
        }
        for (auto k : huella(c)) {
            if (k.first < 1 || k.first > 11 || k.second < 1 || k.second > 19)
                decir(c, "footprint leaves the inner grid");
            // emplace leaves the earlier owner in place, so the message names the object already
            // there. Diamonds stacked on the very same spot are allowed.
            auto [it, nuevo] = ocupa.emplace(k, &c);
            if (!nuevo) {
                const auto& o = *it->second;
                bool pila =
                    c.tipo == Tipo::Diamante && o.tipo == Tipo::Diamante && o.dx == c.dx && o.y == c.y;
                if (!pila) decir(c, "shares a cell with " + std::string(chunks::nombre_spawner(o.tipo)));
            }
            if (c.tipo == Tipo::Plataforma || c.tipo == Tipo::BloqueSaltar) solidos.insert(k);
            if (c.tipo == Tipo::Plataforma) plataformas.insert(k);
        }
    }
    auto libre = [&](Celda k) { return !ocupa.count(k); };
    for (const auto& c : e) {
        int col = c.dx / 16, fila = c.y / 16;
        Celda derecha{col + 1, fila};
        switch (c.tipo) {
            case Tipo::Captus: {
                // Chunks 13 and 262 may have a coin in that cell. The count test comes first so
                // that operator[] does not insert a null pointer for an empty cell.
                bool coin_block =
                    (id == 13 || id == 262) && ocupa.count(derecha) && ocupa[derecha]->tipo == Tipo::Moneda;
                if (!libre(derecha) && !coin_block) decir(c, "cell right of the cactus is taken");
                // A cactus at y 240 fills rows 15 and 16, so its platform must be in row 17; at
                // 288 it stands on the floor.
                if (c.y != 288 && !plataformas.count({col, fila + 2}))
                    decir(c, "cactus neither on the floor nor on a platform");
                break;
            }
            case Tipo::Canon:
            case Tipo::Misil:
                if (!libre(derecha)) decir(c, "cell to its right is taken");
                break;
            case Tipo::PicosVertical:
                // The two cells below must be empty or hold the same kind, so a column of them
                // passes. From the lowest allowed y, 272, these are rows 18 and 19.
                for (int d : {1, 2}) {
                    auto it = ocupa.find({col, fila + d});
                    if (it != ocupa.end() && it->second->tipo != Tipo::PicosVertical)
                        decir(c, "its travel is not clear");
                }
                break;
            default:
                break;
        }
    }
    for (auto [col, fila] : plataformas) {
        // Row 20 is the floor, at y 320, and serves as the next solid when nothing lies between. A
        // platform in row 18 over the bare floor gives (20 - 18) * 16 = 32 and is collected; one
        // in row 17 gives 48 and is not.
        int debajo = 20;
        for (int r = fila + 1; r < 20; ++r) {
            if (solidos.count({col, r})) {
                debajo = r;
                break;
            }
        }
        if ((debajo - fila) * 16 < 48) {
            huecos_cortos->push_back(std::to_string(id) + " column " + std::to_string(col) + " row " +
                                     std::to_string(fila));
        }
    }
    // The only placement that may repeat within an entry is the diamond.
    std::map<std::tuple<int, int, int, int>, int> vistas;
    for (const auto& c : e) {
        // Comparing with 2 reports a placement once, however many copies follow.
        if (++vistas[{static_cast<int>(c.tipo), c.dx, c.y, c.w}] == 2 && c.tipo != Tipo::Diamante)
            decir(c, "repeated");
    }
    return mal;
}

TEST(ReglasCatalogo, EveryFilledEntryKeepsTheGridAndKindRules) {
    std::vector<std::string> huecos;
    for (int id = chunks::kPrimerId; id <= chunks::kUltimoIdLleno; ++id) {
        SCOPED_TRACE("chunk " + std::to_string(id));
        EXPECT_FALSE(entrada(id).empty());
        EXPECT_LE(entrada(id).size(), 82u);
        // The messages carry no id; the trace above supplies it. Short gaps gather in huecos over
        // all ids and are judged after the loop.
        for (const auto& m : infracciones(id, &huecos)) ADD_FAILURE() << m;
    }
    // One platform alone stands 32 units over the floor: the low one of chunk 4.
    std::set<std::string> esperados = {"4 column 1 row 18", "4 column 2 row 18", "4 column 3 row 18"};
    EXPECT_EQ(std::set<std::string>(huecos.begin(), huecos.end()), esperados);
}

TEST(ReglasCatalogo, CannonsAndChestsStandOnSomething) {
    // A cannon stands on a cannon, a platform or the floor, a chest on a platform, a chest, jump blocks,
    // the floor or a cannon; a handful of each may float, no more.
    int canones_al_aire = 0, cofres_al_aire = 0;
    for (int id = chunks::kPrimerId; id <= chunks::kUltimoIdLleno; ++id) {
        std::map<Celda, Tipo> celda;
        for (const auto& c : entrada(id))
            for (auto k : huella(c)) celda[k] = c.tipo;
        // Gives no value for an empty cell, and also for the floor row, so floor contact is tested
        // by y instead.
        auto bajo = [&](int col, int fila) {
            auto it = celda.find({col, fila});
            return it == celda.end() ? std::optional<Tipo>{} : std::optional<Tipo>{it->second};
        };
        for (const auto& c : entrada(id)) {
            int col = c.dx / 16, fila = c.y / 16;
            if (c.tipo == Tipo::Canon) {
                auto b = bajo(col, fila + 1);
                // A cannon on a cannon counts as held even if the lower one floats, so a floating
                // stack adds one to the count.
                bool apoyado = c.y == 304 || (b && (*b == Tipo::Canon || *b == Tipo::Plataforma));
                canones_al_aire += !apoyado;
            }
            if (c.tipo == Tipo::Cofre) {
                auto i = bajo(col, fila + 2), d = bajo(col + 1, fila + 2);
                auto sosten = [](std::optional<Tipo> t) {
                    return t && (*t == Tipo::Plataforma || *t == Tipo::Cofre || *t == Tipo::BloqueSaltar ||
                                 *t == Tipo::Canon);
                };
                // The chest fills rows fila and fila + 1, so support is sought in fila + 2; one
                // held column of the two is enough.
                cofres_al_aire += !(c.y == 288 || sosten(i) || sosten(d));
            }
        }
    }
    EXPECT_LE(canones_al_aire, 4);
    EXPECT_LE(cofres_al_aire, 5);
}

}  // namespace
