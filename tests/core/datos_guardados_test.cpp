// The save record: a new file's bytes and debug lines, every accessor's offset and width, the access
// rule (reads never save), interrupted saves, and files that are short or hold a name without a NUL.
#include "core/datos_guardados.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using juego::ArchivoDatosGuardados;
using juego::DatosGuardados;

// Checks the save record by working on it through ArchivoDatosGuardados and comparing the raw
// bytes left in the storage. Building that object creates the 16,000,000-byte file when there is
// none and leaves an existing one alone. From then on leer gives a read-only view and never saves,
// while modificar loads, runs the change and saves once if something was written. A LoteDeGuardado
// joins the accesses on one storage into a single load and a single save when the outermost batch
// closes. Expected files are usually a copy taken before the change with the right bytes patched
// in, so a stray write anywhere shows.
constexpr std::uint64_t kLargo = 16'000'000;
constexpr std::string_view kArchivo = "DoNotErase.bin";

using prueba::CarpetaTemporal;

// Reads the file in one go, in binary mode so that no byte is translated. file_size throws when
// the file is missing, so callers check or create it first.
std::vector<std::uint8_t> bytes_del_archivo(const fs::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    std::vector<std::uint8_t> out(fs::file_size(ruta));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return out;
}

// The bytes that are not zero in a new file, written out here by hand so that the table in the code
// is checked against an independent copy.
std::map<std::uint64_t, std::uint8_t> bytes_no_nulos_de_un_archivo_nuevo() {
    // In order: the adverts flag, ActualizarJuego, the low byte of the current level, level 1
    // unlocked, skin 1 owned and skin 1 in use.
    std::map<std::uint64_t, std::uint8_t> b = {{32, 1}, {52, 1}, {53, 1}, {55, 1}, {20147, 1}, {20247, 1}};
    // Each booster starts with a stock of 3, except number 9, which starts with none. A stock
    // takes eight bytes, little-endian, so only the first is not zero: booster 1 at 20066, booster
    // 10 at 20138.
    for (std::uint64_t k = 1; k <= 10; ++k)
        if (k != 9) b[20058 + 8 * k] = 3;
    // The mission rows start as 0, 1, 2, 3, 4 from offset 20515. The first row is 0 and so is
    // missing here; s = 2 puts 1 at 20516 and s = 5 puts 4 at 20519.
    for (std::uint64_t s = 2; s <= 5; ++s) b[20514 + s] = static_cast<std::uint8_t>(s - 1);
    b[20520] = 4;
    // Fifteen spaces at 35 to 49. Byte 50 stays 0 and ends the name.
    for (std::uint64_t i = 35; i <= 49; ++i) b[i] = ' ';
    return b;
}

// A new file in memory, ready to use. The order of the members matters: archivo is built from
// storage and log and writes the file in its constructor, so both must already exist.
struct Fixture {
    rt::MemoryStorage storage;
    rt::DebugLog log;
    ArchivoDatosGuardados archivo{storage, log};
    // Returns a reference to the stored bytes, so a test that compares before and after must take
    // a copy first.
    const rt::ByteBuffer& guardado() { return *storage.file(kArchivo); }
};

// Little-endian value of `ancho` bytes at `offset` of a buffer, read byte by byte.
std::uint64_t valor_en(const rt::ByteBuffer& b, std::uint64_t offset, unsigned ancho) {
    std::uint64_t v = 0;
    // The first byte is the lowest: 0x34 at 53 and 0x12 at 54 give 0x1234. The result of each read
    // is used unchecked, so the whole value must lie inside the buffer.
    for (unsigned i = 0; i < ancho; ++i) v |= std::uint64_t{*b.read_u8(offset + i)} << (8 * i);
    return v;
}

TEST(DatosGuardados, NewFileOnDiskHoldsEveryDefault) {
    CarpetaTemporal carpeta;
    // A folder that does not exist yet, so the storage has to create it before it can write the
    // file.
    const fs::path datos = carpeta.ruta() / "datos";
    rt::DiskStorage storage(datos.string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);

    const fs::path ruta = datos / "DoNotErase.bin";
    ASSERT_TRUE(fs::exists(ruta));
    EXPECT_EQ(fs::file_size(ruta), kLargo);
    const auto bytes = bytes_del_archivo(ruta);
    std::vector<std::uint8_t> esperados(kLargo, 0);
    for (const auto& [offset, valor] : bytes_no_nulos_de_un_archivo_nuevo()) esperados[offset] = valor;
    // Compared as a whole first, and only the first ten differences are reported, because letting
    // the framework print two vectors of 16 million bytes would be useless.
    if (bytes != esperados) {
        int mostrados = 0;
        for (std::uint64_t i = 0; i < bytes.size() && mostrados < 10; ++i)
            if (bytes[i] != esperados[i] && ++mostrados)
                ADD_FAILURE() << "byte " << i << " is " << int(bytes[i]) << ", expected "
                              << int(esperados[i]);
    }

    EXPECT_EQ(archivo.leer(&DatosGuardados::NombreDeUsuario), std::string(15, ' '));
    EXPECT_EQ(archivo.leer(&DatosGuardados::NivelActual), 1);
    EXPECT_EQ(archivo.leer(&DatosGuardados::SkinActual), 1);
}

// The 321 lines add up as 100 skins, 101 blocks, 60 for the three mission arrays of 20, 20 for the
// two booster arrays, 15 promotions, 5 mission rows and 20 single lines, level 1 among them.
TEST(DatosGuardados, ConstructorPrintsALabelledLineBeforeEachLabelledField) {
    Fixture f;
    const auto& lineas = f.log.lines();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas.front(), "ID: [0]");
    EXPECT_EQ(lineas.back(), "Dificultas de misión # 20: [20541]");
    // Scalars, entry 1 of the level array only, every entry of the other arrays; nothing for the spare
    // byte and the reserved fields.
    EXPECT_EQ(lineas.size(), 321u);
    // Mostly the first and last entries of the arrays, to pin both ends. The number in brackets is
    // the offset: blocks count from 0 in steps of two bytes, so block 100 is at 20267 + 200 =
    // 20467. Missions are labelled from 1 though the accessors count kinds from 0, so "# 1" at
    // 20475 is kind 0.
    const char* presentes[] = {
        "Usuario Baneado: [33]",
        "Nombre de usuario: [35]",
        "Tutorial: [51]",
        "Nivel actual: [53]",
        "Nivel 1: [55]",
        "Última vez que se usó el booster 1: [20055]",
        "Última vez que se usó el booster 10: [20064]",
        "Cantidad de booster disponible # 1: [20066]",
        "Cantidad de booster disponible # 10: [20138]",
        "Anuncios vistos para obtener skins: [20146]",
        "Skin 1: [20147]",
        "Skin 100: [20246]",
        "Skin actual: [20247]",
        "Promoción de otro juego 15: [20263]",
        "Promoción en redes sociales: [20264]",
        "Bloque 0: [20267]",
        "Bloque 100: [20467]",
        "Tutorial de boosters: [20474]",
        "Misión cumplida # 1: [20475]",
        "Progreso de misión # 20: [20514]",
        "Misión actual 1: [20515]",
        "Misión actual 5: [20519]",
        "Siguiente misión: [20520]",
        "Tutorial misiones: [20521]",
    };
    for (const char* linea : presentes) {
        SCOPED_TRACE(linea);
        EXPECT_TRUE(f.log.contains(linea));
    }
    // The level table has 20,000 entries, and only the first may print a line.
    EXPECT_FALSE(f.log.contains("Nivel 2:"));
    // Offset order, each line once.
    long anterior = -1;
    for (const auto& l : lineas) {
        // The last match is taken, in case a label holds the same characters. The number starts
        // three characters further on, and stol stops at the closing bracket.
        const auto abre = l.rfind(": [");
        ASSERT_NE(abre, std::string::npos) << l;
        const long offset = std::stol(l.substr(abre + 3));
        EXPECT_GT(offset, anterior) << l;
        anterior = offset;
    }
}

TEST(DatosGuardados, ExistingFileIsLeftAloneByTheConstructor) {
    rt::MemoryStorage storage;
    // Filled with sevens, which no new file holds, so a constructor that rewrote or completed it
    // would be noticed.
    rt::ByteBuffer viejo(std::vector<std::uint8_t>(100, 7), kLargo);
    storage.put(kArchivo, viejo);
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    EXPECT_TRUE(*storage.file(kArchivo) == viejo);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(storage.saves(), 0);
}

// Each accessor writes exactly its own bytes, little-endian, and reads them back.
TEST(DatosGuardados, EveryAccessorHitsItsOffsetAndWidthOnly) {
    using D = DatosGuardados;
    // One row per accessor pair; arrays are sampled at their ends and sometimes in between. Each
    // value differs from what a new file holds at that place, so a setter that does nothing fails.
    struct Case {
        const char* name;
        std::uint64_t offset;
        unsigned ancho;
        // Carried as 64 bits for every width, and narrowed by the row's own setter call when the
        // field is smaller.
        std::uint64_t valor;
        std::function<void(D&, std::uint64_t)> escribir;
        std::function<std::uint64_t(const D&)> leer;
    };
    auto u8 = [](auto v) { return static_cast<std::uint8_t>(v); };
    auto u16 = [](auto v) { return static_cast<std::uint16_t>(v); };
    // clang-format off
    const Case cases[] = {
        {"ID", 0, 8, 0x0102030405060708ULL, [](D& d, auto v) { d.set_ID(v); }, [](const D& d) { return d.ID(); }},
        {"TotalDeMonedas", 8, 8, (1ULL << 40) + 5, [](D& d, auto v) { d.set_TotalDeMonedas(v); }, [](const D& d) { return d.TotalDeMonedas(); }},
        {"MejorPuntajePersonal", 16, 8, 987654321, [](D& d, auto v) { d.set_MejorPuntajePersonal(v); }, [](const D& d) { return d.MejorPuntajePersonal(); }},
        {"PuntajeDeTemporada", 24, 8, ~0ULL, [](D& d, auto v) { d.set_PuntajeDeTemporada(v); }, [](const D& d) { return d.PuntajeDeTemporada(); }},
        {"MostrarAnuncios", 32, 1, 0, [&](D& d, auto v) { d.set_MostrarAnuncios(u8(v)); }, [](const D& d) { return d.MostrarAnuncios(); }},
        {"UsuarioBaneado", 33, 1, 1, [&](D& d, auto v) { d.set_UsuarioBaneado(u8(v)); }, [](const D& d) { return d.UsuarioBaneado(); }},
        {"JuegoCalificado", 34, 1, 1, [&](D& d, auto v) { d.set_JuegoCalificado(u8(v)); }, [](const D& d) { return d.JuegoCalificado(); }},
        {"Tutorial", 51, 1, 1, [&](D& d, auto v) { d.set_Tutorial(u8(v)); }, [](const D& d) { return d.Tutorial(); }},
        {"ActualizarJuego", 52, 1, 0, [&](D& d, auto v) { d.set_ActualizarJuego(u8(v)); }, [](const D& d) { return d.ActualizarJuego(); }},
        {"NivelActual", 53, 2, 0x1234, [](D& d, auto v) { d.set_NivelActual(static_cast<std::int64_t>(v)); }, [](const D& d) { return d.NivelActual(); }},
        {"Nivel 1", 55, 1, 0, [&](D& d, auto v) { d.set_Nivel(1, u8(v)); }, [](const D& d) { return d.Nivel(1); }},
        {"Nivel 2", 56, 1, 1, [&](D& d, auto v) { d.set_Nivel(2, u8(v)); }, [](const D& d) { return d.Nivel(2); }},
        {"Nivel 20000", 20054, 1, 1, [&](D& d, auto v) { d.set_Nivel(20000, u8(v)); }, [](const D& d) { return d.Nivel(20000); }},
        {"UltimaVez 1", 20055, 1, 1, [&](D& d, auto v) { d.set_UltimaVezQueSeUsoElBooster(1, u8(v)); }, [](const D& d) { return d.UltimaVezQueSeUsoElBooster(1); }},
        {"UltimaVez 10", 20064, 1, 1, [&](D& d, auto v) { d.set_UltimaVezQueSeUsoElBooster(10, u8(v)); }, [](const D& d) { return d.UltimaVezQueSeUsoElBooster(10); }},
        {"Cantidad 1", 20066, 8, 0x0A0B0C0D0E0F1011ULL, [](D& d, auto v) { d.set_CantidadDeBoosterDisponible(1, v); }, [](const D& d) { return d.CantidadDeBoosterDisponible(1); }},
        {"Cantidad 4", 20090, 8, 6, [](D& d, auto v) { d.set_CantidadDeBoosterDisponible(4, v); }, [](const D& d) { return d.CantidadDeBoosterDisponible(4); }},
        {"Cantidad 10", 20138, 8, 0, [](D& d, auto v) { d.set_CantidadDeBoosterDisponible(10, v); }, [](const D& d) { return d.CantidadDeBoosterDisponible(10); }},
        {"AnunciosVistosParaObtenerSkins", 20146, 1, 2, [&](D& d, auto v) { d.set_AnunciosVistosParaObtenerSkins(u8(v)); }, [](const D& d) { return d.AnunciosVistosParaObtenerSkins(); }},
        {"Skin 1", 20147, 1, 0, [&](D& d, auto v) { d.set_Skin(1, u8(v)); }, [](const D& d) { return d.Skin(1); }},
        {"Skin 51", 20197, 1, 1, [&](D& d, auto v) { d.set_Skin(51, u8(v)); }, [](const D& d) { return d.Skin(51); }},
        {"Skin 100", 20246, 1, 1, [&](D& d, auto v) { d.set_Skin(100, u8(v)); }, [](const D& d) { return d.Skin(100); }},
        {"SkinActual", 20247, 1, 57, [&](D& d, auto v) { d.set_SkinActual(u8(v)); }, [](const D& d) { return d.SkinActual(); }},
        {"PromocionDeOtroJuego 1", 20249, 1, 1, [&](D& d, auto v) { d.set_PromocionDeOtroJuego(1, u8(v)); }, [](const D& d) { return d.PromocionDeOtroJuego(1); }},
        {"PromocionDeOtroJuego 15", 20263, 1, 1, [&](D& d, auto v) { d.set_PromocionDeOtroJuego(15, u8(v)); }, [](const D& d) { return d.PromocionDeOtroJuego(15); }},
        {"PromocionEnRedesSociales", 20264, 1, 1, [&](D& d, auto v) { d.set_PromocionEnRedesSociales(u8(v)); }, [](const D& d) { return d.PromocionEnRedesSociales(); }},
        {"FondoActual", 20265, 1, 3, [&](D& d, auto v) { d.set_FondoActual(u8(v)); }, [](const D& d) { return d.FondoActual(); }},
        {"GenerarNivel", 20266, 1, 1, [&](D& d, auto v) { d.set_GenerarNivel(u8(v)); }, [](const D& d) { return d.GenerarNivel(); }},
        {"Bloque 0", 20267, 2, 315, [&](D& d, auto v) { d.set_Bloque(0, u16(v)); }, [](const D& d) { return d.Bloque(0); }},
        {"Bloque 29", 20325, 2, 0xBEEF, [&](D& d, auto v) { d.set_Bloque(29, u16(v)); }, [](const D& d) { return d.Bloque(29); }},
        {"Bloque 100", 20467, 2, 7, [&](D& d, auto v) { d.set_Bloque(100, u16(v)); }, [](const D& d) { return d.Bloque(100); }},
        {"TutorialDeBoosters", 20474, 1, 1, [&](D& d, auto v) { d.set_TutorialDeBoosters(u8(v)); }, [](const D& d) { return d.TutorialDeBoosters(); }},
        {"MisionCumplida kind 0", 20475, 1, 1, [&](D& d, auto v) { d.set_MisionCumplida(0, u8(v)); }, [](const D& d) { return d.MisionCumplida(0); }},
        {"MisionCumplida kind 19", 20494, 1, 1, [&](D& d, auto v) { d.set_MisionCumplida(19, u8(v)); }, [](const D& d) { return d.MisionCumplida(19); }},
        {"ProgresoDeMision kind 0", 20495, 1, 25, [&](D& d, auto v) { d.set_ProgresoDeMision(0, u8(v)); }, [](const D& d) { return d.ProgresoDeMision(0); }},
        {"ProgresoDeMision kind 19", 20514, 1, 9, [&](D& d, auto v) { d.set_ProgresoDeMision(19, u8(v)); }, [](const D& d) { return d.ProgresoDeMision(19); }},
        {"MisionActual row 0", 20515, 1, 6, [&](D& d, auto v) { d.set_MisionActual(0, u8(v)); }, [](const D& d) { return d.MisionActual(0); }},
        {"MisionActual row 3", 20518, 1, 9, [&](D& d, auto v) { d.set_MisionActual(3, u8(v)); }, [](const D& d) { return d.MisionActual(3); }},
        {"MisionActual row 4", 20519, 1, 8, [&](D& d, auto v) { d.set_MisionActual(4, u8(v)); }, [](const D& d) { return d.MisionActual(4); }},
        {"SiguienteMision", 20520, 1, 0, [&](D& d, auto v) { d.set_SiguienteMision(u8(v)); }, [](const D& d) { return d.SiguienteMision(); }},
        {"TutorialMisiones", 20521, 1, 1, [&](D& d, auto v) { d.set_TutorialMisiones(u8(v)); }, [](const D& d) { return d.TutorialMisiones(); }},
        {"DificultasDeMision kind 0", 20522, 1, 9, [&](D& d, auto v) { d.set_DificultasDeMision(0, u8(v)); }, [](const D& d) { return d.DificultasDeMision(0); }},
        {"DificultasDeMision kind 19", 20541, 1, 2, [&](D& d, auto v) { d.set_DificultasDeMision(19, u8(v)); }, [](const D& d) { return d.DificultasDeMision(19); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // A copy, since the access below changes the stored file.
        rt::ByteBuffer esperado = f.guardado();
        // Builds the expected bytes without using the record's code: for 0x1234 at 53 it writes
        // 0x34 there, then 0x12 at 54.
        for (unsigned i = 0; i < c.ancho; ++i)
            esperado.write_u8(c.offset + i, static_cast<std::uint8_t>(c.valor >> (8 * i)));
        f.archivo.modificar([&](D& d) { c.escribir(d, c.valor); });
        EXPECT_TRUE(f.guardado() == esperado);
        EXPECT_EQ(valor_en(f.guardado(), c.offset, c.ancho), c.valor);
        EXPECT_EQ(f.archivo.leer([&](const D& d) { return c.leer(d); }), c.valor);
        EXPECT_EQ(f.guardado().size(), kLargo);
    }
}

// An entry out of range has an offset that belongs to another field, so it must be refused and not
// computed. Level 0 would fall at 54, the high byte of the current level; level 20001 at 20055,
// booster 1's last-used flag; skin 101 at 20247, the skin in use; panel row 5 at 20520, the
// mission cursor.
TEST(DatosGuardados, ArrayEntriesOutsideTheirRangeAreRefused) {
    using D = DatosGuardados;
    struct Case {
        const char* name;
        // The setter's own answer, which is false when the entry is refused.
        std::function<bool(D&)> escribir;
        std::function<std::uint64_t(const D&)> leer;
    };
    const Case cases[] = {
        {"booster 0", [](D& d) { return d.set_CantidadDeBoosterDisponible(0, 5); },
         [](const D& d) { return d.CantidadDeBoosterDisponible(0); }},
        {"booster 11", [](D& d) { return d.set_CantidadDeBoosterDisponible(11, 5); },
         [](const D& d) { return d.CantidadDeBoosterDisponible(11); }},
        {"booster -1", [](D& d) { return d.set_CantidadDeBoosterDisponible(-1, 5); },
         [](const D& d) { return d.CantidadDeBoosterDisponible(-1); }},
        {"last used 11", [](D& d) { return d.set_UltimaVezQueSeUsoElBooster(11, 1); },
         [](const D& d) { return d.UltimaVezQueSeUsoElBooster(11); }},
        {"level 0", [](D& d) { return d.set_Nivel(0, 1); }, [](const D& d) { return d.Nivel(0); }},
        {"level 20001", [](D& d) { return d.set_Nivel(20001, 1); },
         [](const D& d) { return d.Nivel(20001); }},
        {"skin 101", [](D& d) { return d.set_Skin(101, 1); }, [](const D& d) { return d.Skin(101); }},
        {"chunk place 101", [](D& d) { return d.set_Bloque(101, 1); },
         [](const D& d) { return d.Bloque(101); }},
        {"mission kind 20", [](D& d) { return d.set_MisionCumplida(20, 1); },
         [](const D& d) { return d.MisionCumplida(20); }},
        {"panel row 5", [](D& d) { return d.set_MisionActual(5, 1); },
         [](const D& d) { return d.MisionActual(5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const rt::ByteBuffer antes = f.guardado();
        const int guardados = f.storage.saves();
        // Emptied so that the message looked for below comes from this case and not from the
        // file's creation.
        f.log.clear();
        // modificar hands back whatever the change returns, here the setter's refusal.
        EXPECT_FALSE(f.archivo.modificar(c.escribir));
        EXPECT_EQ(f.storage.saves(), guardados) << "nothing written, nothing saved";
        EXPECT_TRUE(f.guardado() == antes);
        // Reading out of range gives 0, not the field's default.
        EXPECT_EQ(f.archivo.leer(c.leer), 0u);
        EXPECT_TRUE(f.log.contains("out of range"));
    }
}

TEST(DatosGuardados, BoosterStockChangesOnlyItsEightBytes) {
    Fixture f;
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        // Copied again on every round, because the increases of the earlier boosters stay in the
        // file.
        const rt::ByteBuffer antes = f.guardado();
        // Reads, writes and reads back in one access, so the second read has to see the pending
        // change before anything is saved.
        const std::uint64_t nuevo = f.archivo.modificar([&](DatosGuardados& d) {
            d.set_CantidadDeBoosterDisponible(k, d.CantidadDeBoosterDisponible(k) + 3);
            return d.CantidadDeBoosterDisponible(k);
        });
        // Booster 9 starts at 0 and the others at 3, so adding 3 gives 3 and 6.
        EXPECT_EQ(nuevo, k == 9 ? 3u : 6u);
        rt::ByteBuffer esperado = antes;
        esperado.write_u64(20058 + 8 * static_cast<std::uint64_t>(k), nuevo);
        EXPECT_TRUE(f.guardado() == esperado);
    }
}

// The slot has 16 bytes, 35 to 50, and one is kept for the NUL, so a name has at most fifteen. A
// letter that does not fit whole is dropped: 14 letters and a two-byte one would take 16, so 14
// remain, while 13 and a two-byte one take exactly 15 and stay.
TEST(DatosGuardados, NameIsKeptWithinFifteenBytesAtAUtf8Boundary) {
    struct Case {
        const char* name;
        std::string escrito;
        std::string guardado;
    };
    const std::string enie = "\xC3\xB1";  // "ñ", two bytes
    const Case cases[] = {
        {"fifteen bytes fit", "Dino           ", "Dino           "},
        {"sixteen bytes are cut to fifteen", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
        {"a two-byte letter that would end at byte 16 is left out", "ABCDEFGHIJKLMN" + enie,
         "ABCDEFGHIJKLMN"},
        {"a two-byte letter ending at byte 15 stays", "ABCDEFGHIJKLM" + enie + "Z", "ABCDEFGHIJKLM" + enie},
        {"a NUL ends the name", std::string("Ana\0Luis", 8), "Ana"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The setter returns the name as it was stored, so a caller can see what the cut left.
        const std::string devuelto = f.archivo.modificar(&DatosGuardados::set_NombreDeUsuario, c.escrito);
        EXPECT_EQ(devuelto, c.guardado);
        EXPECT_EQ(f.archivo.leer(&DatosGuardados::NombreDeUsuario), c.guardado);
        // With fifteen bytes the NUL lands at 50, the last byte of the slot.
        EXPECT_EQ(f.guardado().read_u8(35 + c.guardado.size()), 0) << "its NUL right after it";
        EXPECT_EQ(f.guardado().read_u8(51), 0) << "Tutorial, right after the slot, untouched";
    }
}

TEST(DatosGuardados, ShorterNameLeavesTheSlotTailAlone) {
    // A slot of 16 letters and no NUL, then a name of 14 bytes: its NUL falls at 49 and byte 50 keeps
    // its old value.
    rt::MemoryStorage storage;
    rt::ByteBuffer b(kLargo);
    for (std::uint64_t i = 35; i <= 50; ++i) b.write_u8(i, 'Q');
    storage.put(kArchivo, b);
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    archivo.modificar(&DatosGuardados::set_NombreDeUsuario, "ABCDEFGHIJKLMN");
    EXPECT_EQ(storage.file(kArchivo)->read_u8(49), 0);
    EXPECT_EQ(storage.file(kArchivo)->read_u8(50), 'Q');
    // Reading stops at the NUL, so the old letter at 50 does not come back.
    EXPECT_EQ(archivo.leer(&DatosGuardados::NombreDeUsuario), "ABCDEFGHIJKLMN");
}

// With no NUL in the slot, reading takes at most fifteen bytes and leaves out a letter that this
// limit would split. The log names the problem, but the file is not changed.
TEST(DatosGuardados, NameSlotWithoutNulReadsWithinTheSlot) {
    struct Case {
        const char* name;
        std::string ranura;  // the 16 bytes at 35 to 50
        std::string leido;
    };
    const Case cases[] = {
        {"sixteen letters", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"},
        {"a two-byte letter across byte 15", "ABCDEFGHIJKLMN\xC3\xB1", "ABCDEFGHIJKLMN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::MemoryStorage storage;
        rt::ByteBuffer b(kLargo);
        // Written byte by byte, since the slot must be filled to its end with no NUL.
        for (std::size_t i = 0; i < 16; ++i) b.write_u8(35 + i, static_cast<std::uint8_t>(c.ranura[i]));
        b.write_u8(51, 'X');  // the byte after the slot must not be taken in
        storage.put(kArchivo, b);
        rt::DebugLog log;
        ArchivoDatosGuardados archivo(storage, log);
        EXPECT_EQ(archivo.leer(&DatosGuardados::NombreDeUsuario), c.leido);
        EXPECT_TRUE(log.contains("NombreDeUsuario [35] holds no NUL"));
        // A missing NUL and a short file have separate messages, and a file of full length must
        // only bring the first.
        EXPECT_FALSE(log.contains("shorter than its record"));
        EXPECT_TRUE(*storage.file(kArchivo) == b) << "reading repairs nothing";
    }
}

// A file shorter than the record: what lies inside it is read, the rest reads as in a new file, the
// log says so, and the first write makes the file whole without losing what it held.
TEST(DatosGuardados, ShortFileReadsDefaultsPastItsEndAndIsMadeWholeByAWrite) {
    struct Case {
        const char* name;
        std::uint64_t largo;
        std::uint64_t monedas;          // TotalDeMonedas as read
        std::string nombre;             // NombreDeUsuario as read
        std::uint16_t nivel;            // NivelActual as read
        std::uint8_t siguiente_mision;  // SiguienteMision as read
    };
    const std::string vacio(15, ' ');
    // A field cut in two counts as missing. With 12 bytes, the coins at 8 to 15 still have their
    // low half, which would give 77, yet they read 0. With 40, "Rex" and its NUL are all there,
    // yet the slot ends at 50 and the default name is read. With 54, the level's low byte 9 is
    // present, yet the level reads 1.
    const Case cases[] = {
        {"empty file", 0, 0, vacio, 1, 4},
        {"cut inside the coins", 12, 0, vacio, 1, 4},
        {"cut inside the name slot", 40, 77, vacio, 1, 4},
        {"cut inside the current level", 54, 77, "Rex", 1, 4},
        {"cut before the missions", 20500, 77, "Rex", 9, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What an older or damaged file holds: coins 77, the name "Rex", level 9, 8 of booster 1.
        rt::ByteBuffer completo(kLargo);
        completo.write_u64(8, 77);
        completo.write_text(35, 16, "Rex");
        completo.write_u16(53, 9);
        completo.write_u8(20147, 1);
        completo.write_u64(20066, 8);
        // Booster 1's stock takes bytes 20066 to 20073, so it survives only a cut at 20074 or
        // later. Of these cases, only the one at 20500 keeps the 8.
        const std::uint64_t stock = c.largo >= 20074 ? 8 : 3;  // booster 1's stock, or its default
        rt::ByteBuffer corto = completo;
        corto.resize(c.largo);
        rt::MemoryStorage storage;
        storage.put(kArchivo, corto);
        rt::DebugLog log;
        ArchivoDatosGuardados archivo(storage, log);

        archivo.leer([&](const DatosGuardados& d) {
            EXPECT_EQ(d.TotalDeMonedas(), c.monedas);
            EXPECT_EQ(d.NombreDeUsuario(), c.nombre);
            EXPECT_EQ(d.NivelActual(), c.nivel);
            EXPECT_EQ(d.SiguienteMision(), c.siguiente_mision);
            // Row 3 lies at 20518, past every cut, so each case must give its default.
            EXPECT_EQ(d.MisionActual(3), 3);
            EXPECT_EQ(d.CantidadDeBoosterDisponible(1), stock);
        });
        EXPECT_TRUE(log.contains("shorter than its record"));
        EXPECT_FALSE(log.contains("holds no NUL"));
        EXPECT_EQ(storage.saves(), 0);
        EXPECT_EQ(storage.file(kArchivo)->size(), c.largo) << "a read does not touch the file";

        // A write to any field is enough to make the file whole. The values checked again below
        // must be those that were read before it, so filling up changes nothing the game had seen.
        archivo.modificar(&DatosGuardados::set_Tutorial, 1);
        EXPECT_TRUE(log.contains("filled up to 16000000 bytes"));
        EXPECT_EQ(storage.file(kArchivo)->size(), kLargo);
        // The first read left the same message in the log. Once emptied, the log shows whether the
        // completed file still counts as short.
        log.clear();
        archivo.leer([&](const DatosGuardados& d) {
            EXPECT_EQ(d.Tutorial(), 1);
            EXPECT_EQ(d.TotalDeMonedas(), c.monedas);
            EXPECT_EQ(d.NombreDeUsuario(), c.nombre);
            EXPECT_EQ(d.NivelActual(), c.nivel);
            EXPECT_EQ(d.SiguienteMision(), c.siguiente_mision);
            EXPECT_EQ(d.CantidadDeBoosterDisponible(1), stock);
            EXPECT_EQ(d.Skin(1), 1);
        });
        EXPECT_FALSE(log.contains("shorter than its record"));
    }
}

// A new file cut anywhere and made whole again by a write is the new file byte for byte: every
// default past the cut is back, whatever the field it falls in (the cuts land before, inside and
// after the levels, the boosters' stock, the skins and the missions).
TEST(DatosGuardados, ANewFileCutAndMadeWholeIsTheNewFileAgain) {
    Fixture nuevo;
    const rt::ByteBuffer completo = nuevo.guardado();
    // Among them, 54 splits the current level, 20070 splits booster 1's stock and 20517 falls
    // between two mission rows. 21000 is past the last field, so there only the length has to be
    // restored.
    for (std::uint64_t largo : {0, 1, 33, 54, 56, 20060, 20070, 20148, 20300, 20517, 21000}) {
        SCOPED_TRACE(largo);
        rt::ByteBuffer corto = completo;
        corto.resize(largo);
        rt::MemoryStorage storage;
        storage.put(kArchivo, corto);
        rt::DebugLog log;
        ArchivoDatosGuardados archivo(storage, log);
        // Tutorial is set to the 0 that a new file already has, so the write brings about the
        // filling without a difference of its own.
        archivo.modificar(&DatosGuardados::set_Tutorial, 0);
        EXPECT_TRUE(*storage.file(kArchivo) == completo);
    }
}

// Passing level n makes n + 1 the current level, up to 65535, and unlocks its entry at 54 + n + 1
// if the table has one: level 1 sets byte 56, level 19,999 sets 20054. For level 20,000 the next
// byte would be 20055, which belongs to the boosters.
TEST(DatosGuardados, PassingALevelStopsAtTheEndsOfTheTableAndOfSixteenBits) {
    struct Case {
        const char* name;
        // Wider than the stored 16 bits, so that a level past their end can be passed in.
        std::int64_t superado;
        std::uint16_t nivel_actual;
        std::optional<std::uint64_t> byte_desbloqueado;  // offset set to 1 in the level table, if any
    };
    const Case cases[] = {
        {"level 1 unlocks level 2", 1, 2, 56},
        {"level 19,999 unlocks the last entry", 19999, 20000, 20054},
        {"level 20,000 has no entry to unlock", 20000, 20001, std::nullopt},
        {"far past the table", 40000, 40001, std::nullopt},
        {"the last level that 16 bits hold", 65534, 65535, std::nullopt},
        {"past 16 bits the level stays", 65535, 65535, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const rt::ByteBuffer antes = f.guardado();
        const std::uint16_t nuevo =
            f.archivo.modificar(&DatosGuardados::registrar_nivel_superado, c.superado);
        EXPECT_EQ(nuevo, c.nivel_actual);
        rt::ByteBuffer esperado = antes;
        esperado.write_u16(53, c.nivel_actual);
        // Without an entry to unlock, the expected file differs from the old one in the two level
        // bytes alone.
        if (c.byte_desbloqueado) esperado.write_u8(*c.byte_desbloqueado, 1);
        EXPECT_TRUE(f.guardado() == esperado) << "the booster flags after the table stay as they were";
        EXPECT_EQ(f.archivo.leer(&DatosGuardados::NivelActual), c.nivel_actual);
    }
    Fixture f;
    // Values outside 16 bits are held at the nearest end. Plain truncation would turn 70000 into
    // 4464 and -3 into 65533.
    EXPECT_EQ(f.archivo.modificar(&DatosGuardados::set_NivelActual, 70000), 65535);
    EXPECT_EQ(f.archivo.modificar(&DatosGuardados::set_NivelActual, -3), 0);
}

TEST(DatosGuardados, CoinsAddAndTakeAwayToExactlyZero) {
    Fixture f;
    // Adding and taking away are two separate accesses, so the second has to start from what the
    // first one saved.
    f.archivo.modificar([](DatosGuardados& d) { d.set_TotalDeMonedas(d.TotalDeMonedas() + 250); });
    f.archivo.modificar([](DatosGuardados& d) { d.set_TotalDeMonedas(d.TotalDeMonedas() - 250); });
    EXPECT_EQ(f.archivo.leer(&DatosGuardados::TotalDeMonedas), 0u);
    EXPECT_EQ(valor_en(f.guardado(), 8, 8), 0u);
}

// Reads save nothing: the file on disk keeps its bytes, its time stamp and its inode (no rename).
TEST(DatosGuardados, ReadingChangesNoByteAndNoTimeStamp) {
    CarpetaTemporal carpeta;
    rt::DiskStorage storage(carpeta.ruta().string());
    rt::DebugLog log;
    ArchivoDatosGuardados archivo(storage, log);
    // A real change first, so that the file compared below was last written by a save of this
    // test.
    archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 1234);
    const fs::path ruta = carpeta.ruta() / "DoNotErase.bin";
    struct stat antes {};
    ASSERT_EQ(stat(ruta.c_str(), &antes), 0);
    const auto bytes_antes = bytes_del_archivo(ruta);

    // Reads scalars, the name and two arrays, since any of them could be the one that saves by
    // mistake.
    archivo.leer([](const DatosGuardados& d) {
        (void)d.ID(), (void)d.TotalDeMonedas(), (void)d.NombreDeUsuario(), (void)d.NivelActual();
        for (int n = 1; n <= 100; ++n) (void)d.Skin(n);
        for (int k = 0; k < 20; ++k) (void)d.ProgresoDeMision(k);
    });
    // A change that only reads, or whose only write is refused, saves nothing either.
    archivo.modificar([](DatosGuardados& d) {
        (void)d.TotalDeMonedas();
        // Skins count from 1, so entry 0 is refused and the access ends with nothing to save.
        d.set_Skin(0, 1);
    });

    struct stat despues {};
    ASSERT_EQ(stat(ruta.c_str(), &despues), 0);
    // A save that replaces the file by renaming another over it gives a new inode, even if the
    // content is the same.
    EXPECT_EQ(despues.st_ino, antes.st_ino);
    EXPECT_EQ(despues.st_mtim.tv_sec, antes.st_mtim.tv_sec);
    // The whole test can run within one second, so the nanoseconds are needed to notice a second
    // write.
    EXPECT_EQ(despues.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
    EXPECT_EQ(bytes_del_archivo(ruta), bytes_antes);
}

TEST(DatosGuardados, SeveralChangesInOneAccessLoadAndSaveOnce) {
    Fixture f;
    // Counted after the constructor, whose own work on the file must not enter the sums.
    const int cargas = f.storage.loads();
    const int guardados = f.storage.saves();
    f.archivo.modificar([](DatosGuardados& d) {
        // Rows 0 to 3 get 5, 6, 7 and 8, so row 2 reads 7 below.
        for (std::uint8_t fila = 0; fila < 4; ++fila)
            d.set_MisionActual(fila, static_cast<std::uint8_t>(fila + 5));
        d.set_SiguienteMision(8);
    });
    // Checked before the reads that follow, because each of those loads the file again.
    EXPECT_EQ(f.storage.loads(), cargas + 1);
    EXPECT_EQ(f.storage.saves(), guardados + 1);
    // Arguments after the accessor are passed on to it, so this reads row 2.
    EXPECT_EQ(f.archivo.leer(&DatosGuardados::MisionActual, 2), 7);
    EXPECT_EQ(f.archivo.leer(&DatosGuardados::SiguienteMision), 8);
}

TEST(DatosGuardados, InterruptedSaveKeepsTheOldFile) {
    Fixture f;
    f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 100);
    const rt::ByteBuffer antes = f.guardado();
    // Only the next save fails. The storage must then still hold the old file in full, not a part
    // of the new one.
    f.storage.interrupt_next_save();
    f.archivo.modificar([](DatosGuardados& d) {
        d.set_TotalDeMonedas(900);
        // A second field in the same access, to show that both changes are lost together and never
        // just one.
        d.set_Skin(5, 1);
    });
    EXPECT_TRUE(f.guardado() == antes);
    EXPECT_TRUE(f.log.contains("could not be saved"));
    // This guardado() belongs to the archive and tells how the last change ended; the fixture's
    // function of the same name gives the stored bytes.
    EXPECT_FALSE(f.archivo.guardado()) << "the caller is told";
    // The failed change is not kept in memory either: the next access starts again from the file.
    EXPECT_EQ(f.archivo.leer(&DatosGuardados::TotalDeMonedas), 100u);
    // The next change that reaches the file says so; so does one that writes nothing.
    f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 200);
    EXPECT_TRUE(f.archivo.guardado());
    // The interruption is armed, but the change below writes nothing, so no save is attempted and
    // the result stays true.
    f.storage.interrupt_next_save();
    f.archivo.modificar([](DatosGuardados& d) { return d.TotalDeMonedas(); });
    EXPECT_TRUE(f.archivo.guardado());
}

// When the file cannot be loaded, an access works on defaults. Saving those after a change would
// wipe out the player's 5000 coins, so the change is given up and the caller can tell from
// guardado().
TEST(DatosGuardados, FailedLoadNeverSavesDefaultsOverTheFile) {
    Fixture f;
    f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 5000);
    const rt::ByteBuffer antes = f.guardado();
    const int guardados = f.storage.saves();
    f.storage.set_load_failure(true);
    EXPECT_EQ(f.archivo.leer(&DatosGuardados::TotalDeMonedas), 0u) << "reads give the defaults";
    f.archivo.modificar(&DatosGuardados::set_Tutorial, 1);
    // The count shows that no save was even tried, which equal bytes alone would not prove.
    EXPECT_EQ(f.storage.saves(), guardados);
    EXPECT_TRUE(f.guardado() == antes);
    EXPECT_TRUE(f.log.contains("could not be loaded"));
    EXPECT_TRUE(f.log.contains("not saved"));
    EXPECT_FALSE(f.archivo.guardado());
}

TEST(LoteDeGuardado, SeveralAccessesReachTheFileInOneSaveAtTheEnd) {
    Fixture f;
    const int cargas = f.storage.loads();
    const int guardados = f.storage.saves();
    {
        // The batch lives until the end of this block, and its save happens as it is destroyed.
        // Whatever looks at the saved file has to stand after the brace.
        juego::LoteDeGuardado lote(f.storage, f.log);
        f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 700);
        EXPECT_EQ(f.archivo.leer(&DatosGuardados::TotalDeMonedas), 700u)
            << "each access sees the ones before";
        {
            // Closing an inner batch saves nothing; its changes wait for the outer one, as the
            // count after this block confirms.
            juego::LoteDeGuardado dentro(f.storage, f.log);  // part of the outer one
            // A different archive object on the same storage joins in too, so the batch belongs to
            // the storage and not to the object that made it.
            ArchivoDatosGuardados(f.storage, f.log).modificar(&DatosGuardados::set_Skin, 4, 1);
        }
        f.archivo.modificar(&DatosGuardados::set_NivelActual, 12);
        EXPECT_EQ(f.storage.saves(), guardados) << "nothing is saved while the batch is open";
        // The stored file still has 0 coins, while the read above already gave 700 from the
        // batch's copy.
        EXPECT_EQ(valor_en(f.guardado(), 8, 8), 0u);
        // One load serves all the accesses of the batch, the inner one included.
        EXPECT_EQ(f.storage.loads(), cargas + 1);
    }
    EXPECT_EQ(f.storage.saves(), guardados + 1);
    EXPECT_EQ(valor_en(f.guardado(), 8, 8), 700u);
    // Skin n lies at 20146 + n, so skin 4 is at 20150.
    EXPECT_EQ(valor_en(f.guardado(), 20150, 1), 1u);
    EXPECT_EQ(valor_en(f.guardado(), 53, 2), 12u);

    // A batch that only reads, or that runs on another storage, saves nothing here.
    rt::MemoryStorage otro;
    ArchivoDatosGuardados archivo_otro(otro, f.log);
    {
        juego::LoteDeGuardado lote(f.storage, f.log);
        f.archivo.leer(&DatosGuardados::TotalDeMonedas);
        archivo_otro.modificar(&DatosGuardados::set_TotalDeMonedas, 3);
        // Looked at while the batch is still open, since after the brace it would not show when
        // the save took place.
        EXPECT_EQ(valor_en(*otro.file(kArchivo), 8, 8), 3u) << "saved at once: no batch is open there";
    }
    EXPECT_EQ(f.storage.saves(), guardados + 1);
}

TEST(LoteDeGuardado, AFailedLoadOrSaveKeepsTheOldFile) {
    Fixture f;
    f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 100);
    const rt::ByteBuffer antes = f.guardado();
    {
        juego::LoteDeGuardado lote(f.storage, f.log);
        // Fails the batch's first access, the one that should load the shared copy.
        f.storage.set_load_failure(true);
        f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 5);
        f.storage.set_load_failure(false);
        // Loading works again by now, but this change is dropped as well: a batch whose first load
        // failed saves nothing at its end.
        f.archivo.modificar(&DatosGuardados::set_Tutorial, 1);
    }
    EXPECT_TRUE(f.guardado() == antes) << "the batch's copy was never loaded: nothing is saved over the file";
    EXPECT_TRUE(f.log.contains("not saved"));
    {
        juego::LoteDeGuardado lote(f.storage, f.log);
        f.archivo.modificar(&DatosGuardados::set_TotalDeMonedas, 5);
        // Armed last in the block, so it hits the save made when the batch closes.
        f.storage.interrupt_next_save();
    }
    EXPECT_TRUE(f.guardado() == antes);
    EXPECT_TRUE(f.log.contains("could not be saved"));
}

}  // namespace
