// Laying chunks into a level: every placement through its spawner at the cursor plus its offset,
// in entry order, slot after slot; ids without a layout lay nothing.
#include "chunks/seleccionar_bloques.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chunks/catalogo.h"
#include "core/datos_guardados.h"
#include "run/control_juego.h"
#include "run/objetos_nivel.h"
#include "runtime/engine.h"
#include "support/arnes.h"

namespace {

// One laid object as the tests compare it: kind name, position and width, matched exactly by the
// defaulted operator==. The expected and the actual lists both reduce to this type.
struct Objeto {
    std::string tipo;
    double x, y, ancho;
    bool operator==(const Objeto&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both lists readably when they
// differ.
std::ostream& operator<<(std::ostream& o, const Objeto& b) {
    return o << b.tipo << " (" << b.x << ", " << b.y << ") w " << b.ancho;
}

// These strings are matched against kind().name() in colocados, so they must be spelled as the
// runtime names the kinds.
const char* nombre_de_tipo(chunks::Tipo t) {
    switch (t) {
        case chunks::Tipo::Plataforma:
            return "Plataforma";
        case chunks::Tipo::Moneda:
            return "Moneda";
        case chunks::Tipo::Diamante:
            return "Diamante";
        case chunks::Tipo::Picos:
            return "Picos";
        case chunks::Tipo::PicosVertical:
            return "PicosVertical";
        case chunks::Tipo::BloqueSaltar:
            return "BloqueSaltar";
        case chunks::Tipo::Misil:
            return "Misil";
        case chunks::Tipo::Cofre:
            return "Cofre";
        case chunks::Tipo::Captus:
            return "Captus";
        case chunks::Tipo::Canon:
            return "Canon";
    }
    return "?";
}

// What the catalogue says slot by slot, in entry order.
std::vector<Objeto> esperado(const std::vector<std::pair<int, int>>& ranuras) {
    // A placement with dx 16 in a chunk at cursor 432 is expected at x 448. A platform's w is
    // expected as its horizontal scale, and the other kinds at scale 1.
    std::vector<Objeto> out;
    for (auto [cursor, id] : ranuras)
        for (const chunks::Colocacion& c : chunks::entrada(id))
            out.push_back({nombre_de_tipo(c.tipo), double(cursor + c.dx), double(c.y),
                           c.tipo == chunks::Tipo::Plataforma ? double(c.w) : 1.0});
    return out;
}

// The chunk objects in the room, in creation order (the ground, the player and the level's end left out).
std::vector<Objeto> colocados(rt::Engine& e) {
    std::vector<Objeto> out;
    for (rt::Instance* i : e.all<rt::Instance>()) {
        // A chunk object whose kind passes none of these checks would be missing from the list and
        // fail the comparison with esperado.
        const bool de_bloque = i->is<juego::Plataforma>() || i->is<juego::Moneda>() ||
                               i->is<juego::Diamante>() || i->is<juego::Picos>() ||
                               i->is<juego::BloqueSaltar>() || i->is<juego::Misil>() ||
                               i->is<juego::Cofre>() || i->is<juego::Canon>();
        if (de_bloque) out.push_back({i->kind().name(), i->x, i->y, i->image_xscale});
    }
    return out;
}

// A bare instance to hand to seleccionar_bloques as its first argument; it is none of the kinds
// colocados collects, so it stays out of the comparison.
class Colocador : public rt::Instance {
    RT_KIND(Colocador, rt::Instance)
};

TEST(SeleccionarBloques, AStoredListLaysItsChunksSlotAfterSlot) {
    prueba::Arnes arnes;
    arnes.arrancar();
    juego::ArchivoDatosGuardados archivo(arnes.juego().almacen(), arnes.engine().log());
    // The list must be saved before the room starts, since starting the room is what lays it.
    // Slots are 208 units apart from 224 on, so the third begins at 224 + 2 * 208 = 640.
    archivo.modificar([](juego::DatosGuardados& d) {
        d.set_GenerarNivel(1);
        d.set_Bloque(0, 263);
        d.set_Bloque(1, 7);
        d.set_Bloque(2, 226);
        for (int i = 3; i < 20; ++i) d.set_Bloque(i, 0);
    });
    arnes.estado().nivelActual = 2;
    arnes.engine().start("rm_nivel_procedural");

    const std::vector<Objeto> quiere = esperado({{224, 263}, {432, 7}, {640, 226}});
    // Guards against two empty lists comparing equal.
    ASSERT_FALSE(quiere.empty());
    EXPECT_EQ(colocados(arnes.engine()), quiere);
    // Empty places after the third slot: the goal still follows the twentieth.
    EXPECT_EQ(arnes.engine().first<juego::Meta>()->x, 224 + 208 * 20 + 120);
}

TEST(SeleccionarBloques, IdsWithoutALayoutLayNothing) {
    prueba::Arnes arnes;
    arnes.arrancar();
    rt::Engine& e = arnes.engine();
    auto& yo = e.create<Colocador>(0, 0, 0);
    // Counted after yo exists, so one more instance, of whatever kind, shows as a difference.
    const size_t antes = e.instance_count();
    for (int id : {0, -1, 316, 323, 330, 331, 65535}) {
        SCOPED_TRACE("id " + std::to_string(id));
        chunks::seleccionar_bloques(yo, 224, id);
        EXPECT_EQ(e.instance_count(), antes);
    }
}

TEST(SeleccionarBloques, EveryFilledEntryIsLaidInFullAndInOrder) {
    prueba::Arnes arnes;
    arnes.arrancar();
    rt::Engine& e = arnes.engine();
    for (int id = chunks::kPrimerId; id <= chunks::kUltimoIdLleno; ++id) {
        SCOPED_TRACE("id " + std::to_string(id));
        e.start("rm_arranque");  // a fresh room each time
        auto& yo = e.create<Colocador>(0, 0, 0);
        chunks::seleccionar_bloques(yo, 432, id);
        // ASSERT ends the test at the first id that differs; the trace names it.
        ASSERT_EQ(colocados(e), esperado({{432, id}}));
    }
}

}  // namespace
