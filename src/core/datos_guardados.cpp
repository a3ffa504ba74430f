// The layout of `DatosGuardados`: one table of fields in offset order, which the constructor walks to
// write a new file and the accessors use to find, check and default every field.
#include "core/datos_guardados.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace juego {

// One field, or one array of equal entries, of the record.
struct CampoGuardado {
    const char* nombre;  // the field's name in code, for the debug log
    const char*
        etiqueta;  // the constructor's debug label (arrays: the prefix before the number); nullptr: none
    std::uint32_t offset;  // of the first entry
    // Selects the buffer call for integers: 1 and 2 have their own case, and any other width is
    // handled as 8 bytes.
    std::uint32_t ancho;   // bytes per entry
    std::int64_t entradas;
    // Has to be 0 where etiqueta is nullptr, since escribir_defectos builds a string from the
    // label for each entry counted here.
    std::int64_t etiquetadas;                        // entries, from the first, that get a debug line
    // Can differ from base: the mission arrays are labelled from 1 but accessed from 0, so
    // MisionCumplida(0) appears in the log as number 1.
    std::int64_t primera;                            // the number of the first entry in the debug labels
    std::int64_t base;                               // the number of the first entry for the accessors
    // A function that can return non-zero past the first entry needs con_defecto_no_nulo to cover
    // those entries, or filling a short file may stop before them.
    std::uint64_t (*defecto)(std::int64_t entrada);  // entrada counts from 0; nullptr: 0
    // Sends the field through write_text with the blank name instead of the integer switch, so
    // defecto is not consulted for it.
    bool texto = false;

    // One past the last byte. For Nivel this is 55 + 1 * 20000 = 20055, exactly where
    // UltimaVezQueSeUsoElBooster starts.
    constexpr std::uint64_t fin() const { return offset + ancho * static_cast<std::uint64_t>(entradas); }
    std::uint64_t valor_por_defecto(std::int64_t entrada) const { return defecto ? defecto(entrada) : 0; }
};

namespace {

constexpr std::size_t kRanuraNombre = 16;
// Leaves one byte of the slot for the NUL that ends the name.
constexpr std::size_t kLargoMaximoNombre = kRanuraNombre - 1;
const std::string kNombreVacio(kLargoMaximoNombre, ' ');

std::uint64_t uno(std::int64_t) {
    return 1;
}
// Entry 0 is number 1 for the fields that use this, Nivel and Skin, so a new file has only level 1
// and skin 1 set.
std::uint64_t solo_la_primera(std::int64_t entrada) {
    return entrada == 0 ? 1 : 0;
}
// Entry 8 is booster 9, because the accessors count boosters from 1. It starts at 0 while the
// other nine start at 3.
std::uint64_t tres_menos_el_noveno(std::int64_t entrada) {
    return entrada == 8 ? 0 : 3;
}
std::uint64_t cuatro(std::int64_t) {
    return 4;
}
// Gives the five MisionActual rows the values 0, 1, 2, 3 and 4 in a new file.
std::uint64_t su_numero(std::int64_t entrada) {
    return static_cast<std::uint64_t>(entrada);
}

// clang-format off
//                                   name                              debug label                            offset width entries labelled first base default
constexpr CampoGuardado kID                          {"ID",                          "ID",                                      0, 8,     1,     1, 1, 0, nullptr};
// Existing files are read with these same offsets, so moving or widening a field would make its
// old bytes, and those of the fields behind it, read as something else.
constexpr CampoGuardado kTotalDeMonedas              {"TotalDeMonedas",              "Total de monedas",                        8, 8,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kMejorPuntajePersonal        {"MejorPuntajePersonal",        "Mejor puntaje personal",                 16, 8,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kPuntajeDeTemporada          {"PuntajeDeTemporada",          "Puntaje de temporada",                   24, 8,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kMostrarAnuncios             {"MostrarAnuncios",             "Mostrar anuncios",                       32, 1,     1,     1, 1, 0, uno};
constexpr CampoGuardado kUsuarioBaneado              {"UsuarioBaneado",              "Usuario Baneado",                        33, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kJuegoCalificado             {"JuegoCalificado",             "Juego calificado",                       34, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kNombreDeUsuario             {"NombreDeUsuario",             "Nombre de usuario",                      35, 16,    1,     1, 1, 0, nullptr, true};
constexpr CampoGuardado kTutorial                    {"Tutorial",                    "Tutorial",                               51, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kActualizarJuego             {"ActualizarJuego",             "Actualizar juego",                       52, 1,     1,     1, 1, 0, uno};
constexpr CampoGuardado kNivelActual                 {"NivelActual",                 "Nivel actual",                           53, 2,     1,     1, 1, 0, uno};
// Only the first entry is labelled, which keeps the creation of a new file from logging 20,000
// lines.
constexpr CampoGuardado kNivel                       {"Nivel",                       "Nivel ",                                 55, 1, 20000,     1, 1, 1, solo_la_primera};
constexpr CampoGuardado kUltimaVezQueSeUsoElBooster  {"UltimaVezQueSeUsoElBooster",  "Última vez que se usó el booster ",   20055, 1,    10,    10, 1, 1, nullptr};
// Keeps the table free of gaps: without an entry for byte 20065 the contiguity check would fail at
// the next field.
constexpr CampoGuardado kByteLibre                   {"(spare byte)",                nullptr,                               20065, 1,     1,     0, 1, 0, nullptr};
constexpr CampoGuardado kCantidadDeBoosterDisponible {"CantidadDeBoosterDisponible", "Cantidad de booster disponible # ",   20066, 8,    10,    10, 1, 1, tres_menos_el_noveno};
constexpr CampoGuardado kAnunciosVistosParaObtenerSkins{"AnunciosVistosParaObtenerSkins", "Anuncios vistos para obtener skins", 20146, 1, 1,  1, 1, 0, nullptr};
constexpr CampoGuardado kSkin                        {"Skin",                        "Skin ",                               20147, 1,   100,   100, 1, 1, solo_la_primera};
constexpr CampoGuardado kSkinActual                  {"SkinActual",                  "Skin actual",                         20247, 1,     1,     1, 1, 0, uno};
constexpr CampoGuardado kReserva1                    {"Reserva1",                    nullptr,                               20248, 1,     1,     0, 1, 0, nullptr};
constexpr CampoGuardado kPromocionDeOtroJuego        {"PromocionDeOtroJuego",        "Promoción de otro juego ",            20249, 1,    15,    15, 1, 1, nullptr};
constexpr CampoGuardado kPromocionEnRedesSociales    {"PromocionEnRedesSociales",    "Promoción en redes sociales",         20264, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kFondoActual                 {"FondoActual",                 "Fondo actual",                        20265, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kGenerarNivel                {"GenerarNivel",                "Generar nivel",                       20266, 1,     1,     1, 1, 0, nullptr};
// Two bytes per entry: 20267 + 2 * 101 = 20469, the start of Reserva2. Both its labels and its
// accessors count from 0.
constexpr CampoGuardado kBloque                      {"Bloque",                      "Bloque ",                             20267, 2,   101,   101, 0, 0, nullptr};
constexpr CampoGuardado kReserva2                    {"Reserva2",                    nullptr,                               20469, 1,     5,     0, 1, 0, nullptr};
constexpr CampoGuardado kTutorialDeBoosters          {"TutorialDeBoosters",          "Tutorial de boosters",                20474, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kMisionCumplida              {"MisionCumplida",              "Misión cumplida # ",                  20475, 1,    20,    20, 1, 0, nullptr};
constexpr CampoGuardado kProgresoDeMision            {"ProgresoDeMision",            "Progreso de misión # ",               20495, 1,    20,    20, 1, 0, nullptr};
constexpr CampoGuardado kMisionActual                {"MisionActual",                "Misión actual ",                      20515, 1,     5,     5, 1, 0, su_numero};
constexpr CampoGuardado kSiguienteMision             {"SiguienteMision",             "Siguiente misión",                    20520, 1,     1,     1, 1, 0, cuatro};
constexpr CampoGuardado kTutorialMisiones            {"TutorialMisiones",            "Tutorial misiones",                   20521, 1,     1,     1, 1, 0, nullptr};
constexpr CampoGuardado kDificultasDeMision          {"DificultasDeMision",          "Dificultas de misión # ",             20522, 1,    20,    20, 1, 0, nullptr};
// Ends the record: 20542 + 1000 = 21542, which has to equal kTamanoRegistro.
constexpr CampoGuardado kReserva3                    {"Reserva3",                    nullptr,                               20542, 1,  1000,     0, 1, 0, nullptr};
// clang-format on

constexpr std::array<const CampoGuardado*, 33> kRegistro = {
    &kID,
    &kTotalDeMonedas,
    &kMejorPuntajePersonal,
    &kPuntajeDeTemporada,
    &kMostrarAnuncios,
    &kUsuarioBaneado,
    &kJuegoCalificado,
    &kNombreDeUsuario,
    &kTutorial,
    &kActualizarJuego,
    &kNivelActual,
    &kNivel,
    &kUltimaVezQueSeUsoElBooster,
    &kByteLibre,
    &kCantidadDeBoosterDisponible,
    &kAnunciosVistosParaObtenerSkins,
    &kSkin,
    &kSkinActual,
    &kReserva1,
    &kPromocionDeOtroJuego,
    &kPromocionEnRedesSociales,
    &kFondoActual,
    &kGenerarNivel,
    &kBloque,
    &kReserva2,
    &kTutorialDeBoosters,
    &kMisionCumplida,
    &kProgresoDeMision,
    &kMisionActual,
    &kSiguienteMision,
    &kTutorialMisiones,
    &kDificultasDeMision,
    &kReserva3,
};

// The table is the layout: each field starts where the one before ends, up to the record's size.
constexpr bool registro_contiguo() {
    // Walks kRegistro keeping the expected next offset: ID ends at 8, so TotalDeMonedas must start
    // at 8, and so on. A field left out of the array or listed out of order fails just as a wrong
    // offset does.
    std::uint64_t siguiente = 0;
    for (const CampoGuardado* campo : kRegistro) {
        if (campo->offset != siguiente) return false;
        siguiente = campo->fin();
    }
    return siguiente == ArchivoDatosGuardados::kTamanoRegistro;
}
// Turns a mistake in the table into a compile error, before any save file can be written with a
// broken layout.
static_assert(registro_contiguo());

// No range check here, so callers pass an entry already known to be valid. Entry 3 of Bloque is at
// 20267 + 2 * 3 = 20273.
std::uint64_t offset_de(const CampoGuardado& campo, std::int64_t entrada) {
    return campo.offset + campo.ancho * static_cast<std::uint64_t>(entrada);
}

// How many entries of the field, from the first, may have a default other than zero.
std::int64_t con_defecto_no_nulo(const CampoGuardado& campo) {
    // The result is an upper bound that lets escribir_defectos stop early. Too high only costs
    // time, while too low could leave a non-zero default unwritten. A new default function falls
    // into the last case and counts every entry.
    if (!campo.defecto) return 0;
    if (campo.defecto == solo_la_primera) return 1;
    return campo.entradas;
}

// Writes the default of every entry that starts at or after `desde`; with a log, prints the labelled
// entries' lines as it goes, in offset order.
void escribir_defectos(rt::ByteBuffer& buffer, std::uint64_t desde, rt::DebugLog* log) {
    for (const CampoGuardado* campo : kRegistro) {
        // A field that ends at or before desde keeps its bytes.
        if (campo->fin() <= desde) continue;
        // Rounds up, so an entry that starts before desde is left alone. With desde 20270 in
        // Bloque, (3 + 1) / 2 gives entry 2 at 20271. Callers that want a cut entry rewritten pass
        // its start, as completar_si_es_corto does.
        const std::uint64_t primera =
            desde > campo->offset ? (desde - campo->offset + campo->ancho - 1) / campo->ancho : 0;
        const std::int64_t no_nulas = con_defecto_no_nulo(*campo);
        for (auto e = static_cast<std::int64_t>(primera); e < campo->entradas; ++e) {
            const std::uint64_t offset = offset_de(*campo, e);
            // The rest of the field is zeros past the held bytes, which nothing written here moves: a
            // short file's twenty thousand levels are not walked one by one.
            if (!log && !campo->texto && e >= no_nulas && offset >= buffer.head().size()) break;
            if (log && e < campo->etiquetadas) {
                std::string linea = campo->etiqueta;
                // The number is added only for arrays, and counts from primera: entry 0 gives
                // "Nivel 1" but "Bloque 0".
                if (campo->entradas > 1) linea += std::to_string(campo->primera + e);
                log->write(linea + ": [" + std::to_string(offset) + "]");
            }
            // Handled before the switch, whose default case would treat the 16-byte slot as an
            // 8-byte integer.
            if (campo->texto) {
                buffer.write_text(offset, kRanuraNombre, kNombreVacio);
                continue;
            }
            const std::uint64_t valor = campo->valor_por_defecto(e);
            // Past the bytes the buffer holds every byte is already zero: most defaults are, and
            // writing the twenty thousand of them one by one was most of the work.
            if (valor == 0 && offset >= buffer.head().size()) continue;
            switch (campo->ancho) {
                case 1:
                    buffer.write_u8(offset, static_cast<std::uint8_t>(valor));
                    break;
                case 2:
                    buffer.write_u16(offset, static_cast<std::uint16_t>(valor));
                    break;
                default:
                    buffer.write_u64(offset, valor);
                    break;
            }
        }
    }
}

// Where the entry that holds byte `offset` starts: a field cut by the end of a short file is redone
// whole.
std::uint64_t inicio_de_la_entrada(std::uint64_t offset) {
    for (const CampoGuardado* campo : kRegistro) {
        // With 20270 bytes held, the first missing byte lies in Bloque: (20270 - 20267) % 2 is 1,
        // so the result is 20269 and entry 1, only half present, is redone. A cut inside the name
        // goes back to 35, as the slot is one entry.
        if (offset >= campo->offset && offset < campo->fin())
            return offset - (offset - campo->offset) % campo->ancho;
    }
    // Reached only past the record's end, since the fields cover every byte before it.
    return offset;
}

// Cuts a name to what the slot holds: at most 15 bytes, never in the middle of a UTF-8 sequence,
// and nothing from a NUL on.
std::string_view recortar_nombre(std::string_view nombre) {
    // With no NUL, find returns npos and substr keeps the whole name.
    nombre = nombre.substr(0, nombre.find('\0'));
    if (nombre.size() <= kLargoMaximoNombre) return nombre;
    // The loop looks at the first byte that would be dropped and steps back while it is a UTF-8
    // continuation byte. With 14 ASCII letters and a two-byte letter, byte 15 is a continuation,
    // so the cut moves to 14 and the whole letter goes. The index is valid because the name is
    // longer than 15 here.
    std::size_t corte = kLargoMaximoNombre;
    while (corte > 0 && (static_cast<unsigned char>(nombre[corte]) & 0xC0) == 0x80) --corte;
    return nombre.substr(0, corte);
}

}  // namespace

// ---- DatosGuardados: the view ----

std::uint64_t DatosGuardados::leer_entero(const CampoGuardado& campo, std::int64_t indice) const {
    // Turns the game's number into an entry counted from 0: Nivel(1) is entry 0, while Nivel(0)
    // becomes -1 and is refused below.
    const std::int64_t entrada = indice - campo.base;
    if (entrada < 0 || entrada >= campo.entradas) {
        log_.write(std::string("DatosGuardados: ") + campo.nombre + " " + std::to_string(indice) +
                   " is out of range (" + std::to_string(campo.base) + " to " +
                   std::to_string(campo.base + campo.entradas - 1) + "); read as 0");
        return 0;
    }
    const std::uint64_t offset = offset_de(campo, entrada);
    // Stays empty when the buffer cannot supply the bytes, which is how a short file, or the empty
    // buffer after a failed load, is noticed.
    std::optional<std::uint64_t> valor;
    switch (campo.ancho) {
        case 1:
            valor = buffer_.read_u8(offset);
            break;
        case 2:
            valor = buffer_.read_u16(offset);
            break;
        default:
            valor = buffer_.read_u64(offset);
            break;
    }
    if (valor) return *valor;
    // One line per view is enough, as a single access may read many missing fields. The flag is
    // mutable because reading is const.
    if (!corto_avisado_) {
        corto_avisado_ = true;
        log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) + " is shorter than its record (" +
                   std::to_string(buffer_.size()) + " of " +
                   std::to_string(ArchivoDatosGuardados::kTamanoRegistro) + " bytes): " + campo.nombre +
                   " [" + std::to_string(offset) + "] and the fields after the end read their defaults");
    }
    // Comes from the table and not a plain 0, so a missing MostrarAnuncios reads as 1, just as in
    // a new file.
    return campo.valor_por_defecto(entrada);
}

// Shared by the integer setters. The range is checked before anything else, so a refused write
// neither fills up a short file nor marks the view as written, and by itself causes no save.
bool DatosGuardados::escribir_entero(const CampoGuardado& campo, std::int64_t indice, std::uint64_t valor) {
    const std::int64_t entrada = indice - campo.base;
    if (entrada < 0 || entrada >= campo.entradas) {
        log_.write(std::string("DatosGuardados: ") + campo.nombre + " " + std::to_string(indice) +
                   " is out of range (" + std::to_string(campo.base) + " to " +
                   std::to_string(campo.base + campo.entradas - 1) + "); nothing written");
        return false;
    }
    // Has to come before the write: filling afterwards could put a default over a value just
    // stored beyond the old end.
    completar_si_es_corto();
    const std::uint64_t offset = offset_de(campo, entrada);
    switch (campo.ancho) {
        case 1:
            buffer_.write_u8(offset, static_cast<std::uint8_t>(valor));
            break;
        case 2:
            buffer_.write_u16(offset, static_cast<std::uint16_t>(valor));
            break;
        default:
            buffer_.write_u64(offset, valor);
            break;
    }
    // Set even when the new value equals the old one, so any accepted write leads to a save.
    escrito_ = true;
    return true;
}

void DatosGuardados::completar_si_es_corto() {
    const std::uint64_t largo = buffer_.size();
    // The test is against the 21,542-byte record, not the full file length, so a file that holds
    // the whole record but is shorter than 16,000,000 bytes is not resized.
    if (largo >= ArchivoDatosGuardados::kTamanoRegistro) return;
    // Worked out from the old length, which the resize below replaces.
    const std::uint64_t desde = inicio_de_la_entrada(largo);
    buffer_.resize(ArchivoDatosGuardados::kTamanoArchivo);
    // The null log leaves out the label lines and also allows the early exit from long runs of
    // zero defaults.
    escribir_defectos(buffer_, desde, nullptr);
    log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) + " was " + std::to_string(largo) +
               " bytes long, shorter than its record: filled up to " +
               std::to_string(ArchivoDatosGuardados::kTamanoArchivo) +
               " bytes with the defaults from offset " + std::to_string(desde) + " on");
}

// A slot that cannot be read gives the 15 spaces of a new file, a terminated one gives its text,
// and one without a NUL is cut by the same rule that set_NombreDeUsuario applies.
std::string DatosGuardados::NombreDeUsuario() const {
    const auto ranura = buffer_.read_text(kNombreDeUsuario.offset, kRanuraNombre);
    if (!ranura) {
        // Shares its flag with leer_entero, so one view reports a short file once, whichever kind
        // of field finds it first.
        if (!corto_avisado_) {
            corto_avisado_ = true;
            log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) + " is shorter than its record (" +
                       std::to_string(buffer_.size()) + " of " +
                       std::to_string(ArchivoDatosGuardados::kTamanoRegistro) +
                       " bytes): NombreDeUsuario [35] and the fields after the end read their defaults");
        }
        return kNombreVacio;
    }
    if (ranura->terminated) return ranura->text;
    log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) +
               ": NombreDeUsuario [35] holds no NUL in its 16 bytes; read as its first 15 bytes");
    return std::string(recortar_nombre(ranura->text));
}

std::string DatosGuardados::set_NombreDeUsuario(std::string_view nombre) {
    // Cutting first guarantees at most 15 bytes for the 16-byte slot. The return value is a copy
    // of this view, which points into the caller's text.
    const std::string_view guardado = recortar_nombre(nombre);
    if (guardado.size() != nombre.size())
        log_.write("DatosGuardados: NombreDeUsuario cut from " + std::to_string(nombre.size()) + " to " +
                   std::to_string(guardado.size()) + " bytes");
    completar_si_es_corto();
    buffer_.write_text(kNombreDeUsuario.offset, kRanuraNombre, guardado);
    escrito_ = true;
    return std::string(guardado);
}

std::uint16_t DatosGuardados::set_NivelActual(std::int64_t nivel) {
    // Clamped before the cast, which alone would wrap: 70,000 becomes 65,535 here instead of
    // 4,464.
    const auto valor = static_cast<std::uint16_t>(std::clamp<std::int64_t>(nivel, 0, 65535));
    escribir_entero(kNivelActual, 0, valor);
    return valor;
}

std::uint16_t DatosGuardados::registrar_nivel_superado(std::int64_t nivel) {
    const std::int64_t siguiente = nivel + 1;
    // Passing level 7 unlocks level 8. Passing level 20,000 gives 20,001, outside the table, and
    // the test skips the write that set_Nivel would otherwise refuse with a log line. NivelActual
    // advances either way.
    if (siguiente >= kNivel.base && siguiente < kNivel.base + kNivel.entradas) set_Nivel(siguiente, 1);
    return set_NivelActual(siguiente);
}

// Fields that are a plain integer: one reader and one writer each.
#define CAMPO_SIMPLE(Campo, Tipo)                           \
    Tipo DatosGuardados::Campo() const {                    \
        return static_cast<Tipo>(leer_entero(k##Campo, 0)); \
    }                                                       \
    void DatosGuardados::set_##Campo(Tipo valor) {          \
        escribir_entero(k##Campo, 0, valor);                \
    }

// Arrays: the entry's number is checked against the array's range.
#define CAMPO_ARREGLO(Campo, Tipo)                                 \
    Tipo DatosGuardados::Campo(std::int64_t i) const {             \
        return static_cast<Tipo>(leer_entero(k##Campo, i));        \
    }                                                              \
    bool DatosGuardados::set_##Campo(std::int64_t i, Tipo valor) { \
        return escribir_entero(k##Campo, i, valor);                \
    }

// Tipo has to be as wide as the ancho of the field in the table. The static_assert checks the
// layout but not this pairing, and a narrower type would cut values without notice.
CAMPO_SIMPLE(ID, std::uint64_t)
CAMPO_SIMPLE(TotalDeMonedas, std::uint64_t)
CAMPO_SIMPLE(MejorPuntajePersonal, std::uint64_t)
CAMPO_SIMPLE(PuntajeDeTemporada, std::uint64_t)
CAMPO_SIMPLE(MostrarAnuncios, std::uint8_t)
CAMPO_SIMPLE(UsuarioBaneado, std::uint8_t)
CAMPO_SIMPLE(JuegoCalificado, std::uint8_t)
CAMPO_SIMPLE(Tutorial, std::uint8_t)
CAMPO_SIMPLE(ActualizarJuego, std::uint8_t)
CAMPO_SIMPLE(AnunciosVistosParaObtenerSkins, std::uint8_t)
CAMPO_SIMPLE(SkinActual, std::uint8_t)
CAMPO_SIMPLE(PromocionEnRedesSociales, std::uint8_t)
CAMPO_SIMPLE(FondoActual, std::uint8_t)
CAMPO_SIMPLE(GenerarNivel, std::uint8_t)
CAMPO_SIMPLE(TutorialDeBoosters, std::uint8_t)
CAMPO_SIMPLE(SiguienteMision, std::uint8_t)
CAMPO_SIMPLE(TutorialMisiones, std::uint8_t)
CAMPO_ARREGLO(Nivel, std::uint8_t)
CAMPO_ARREGLO(UltimaVezQueSeUsoElBooster, std::uint8_t)
CAMPO_ARREGLO(CantidadDeBoosterDisponible, std::uint64_t)
CAMPO_ARREGLO(Skin, std::uint8_t)
CAMPO_ARREGLO(PromocionDeOtroJuego, std::uint8_t)
CAMPO_ARREGLO(Bloque, std::uint16_t)
CAMPO_ARREGLO(MisionCumplida, std::uint8_t)
CAMPO_ARREGLO(ProgresoDeMision, std::uint8_t)
CAMPO_ARREGLO(DificultasDeMision, std::uint8_t)
CAMPO_ARREGLO(MisionActual, std::uint8_t)

#undef CAMPO_SIMPLE
#undef CAMPO_ARREGLO

std::uint16_t DatosGuardados::NivelActual() const {
    // Written out because its setter clamps and returns the stored value, which the pair made by
    // CAMPO_SIMPLE does not do.
    return static_cast<std::uint16_t>(leer_entero(kNivelActual, 0));
}

// ---- LoteDeGuardado: several accesses, one save ----

namespace {
// The batches open on this thread, the last opened first.
thread_local LoteDeGuardado* lotes_abiertos = nullptr;
}  // namespace

// Pushes this batch on the thread's list. The search for an open batch runs in the initialisers,
// before this one is linked, so it cannot find itself. Finding none makes this the batch that owns
// the copy.
LoteDeGuardado::LoteDeGuardado(rt::Storage& storage, rt::DebugLog& log)
    : storage_(storage), log_(log), anterior_(lotes_abiertos), exterior_(abierto(storage) == nullptr) {
    lotes_abiertos = this;
}

LoteDeGuardado::~LoteDeGuardado() {
    // Restores the batch opened before, which is right only if batches close in the reverse of the
    // order they were opened, as local variables do.
    lotes_abiertos = anterior_;
    // An inner batch has nothing to save: its accesses marked and changed the outer one's copy. An
    // outer batch that was only read skips the save too.
    if (!exterior_ || !escrito_) return;
    // Saving what was built on a failed load would put defaults over the player's progress.
    if (!cargado_) {
        log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) +
                   " not saved: it could not be loaded, so the change is dropped");
        return;
    }
    // A destructor has no result to return, so a failed save is reported in the log alone.
    if (!storage_.save(ArchivoDatosGuardados::kNombreArchivo, buffer_))
        log_.write(std::string(ArchivoDatosGuardados::kNombreArchivo) +
                   " could not be saved: " + storage_.last_error());
}

LoteDeGuardado* LoteDeGuardado::abierto(const rt::Storage& storage) {
    LoteDeGuardado* hallado = nullptr;
    // Storages are told apart by address. With batches opened on A, then B, then A again, a search
    // for A passes over the third, which is not exterior_, and finds the first.
    for (LoteDeGuardado* l = lotes_abiertos; l; l = l->anterior_)
        if (&l->storage_ == &storage && l->exterior_) hallado = l;
    return hallado;
}

// ---- ArchivoDatosGuardados: the file ----

ArchivoDatosGuardados::ArchivoDatosGuardados(rt::Storage& storage, rt::DebugLog& log)
    : storage_(storage), log_(log) {
    // An existing file is left as it is, even a short one. Filling it up waits for the first
    // write.
    if (storage_.exists(kNombreArchivo)) return;
    rt::ByteBuffer buffer(kTamanoArchivo);
    // Starting from 0 with a log writes every field's default and prints the labelled lines.
    escribir_defectos(buffer, 0, &log_);
    if (!storage_.save(kNombreArchivo, buffer))
        log_.write(std::string(kNombreArchivo) + " could not be created: " + storage_.last_error());
}

rt::ByteBuffer ArchivoDatosGuardados::cargar(bool& cargado) {
    auto buffer = storage_.load(kNombreArchivo);
    // The caller must carry this flag to the end of the access, because it is what stops a save
    // after a failed load.
    cargado = buffer.has_value();
    if (cargado) return std::move(*buffer);
    log_.write(std::string(kNombreArchivo) + " could not be loaded (" + storage_.last_error() +
               "): reads give the defaults and changes are not saved");
    // With no bytes in it, every valid read falls back to the field's default.
    return rt::ByteBuffer();
}

rt::ByteBuffer& ArchivoDatosGuardados::abrir(rt::ByteBuffer& propio, bool& cargado) {
    LoteDeGuardado* lote = LoteDeGuardado::abierto(storage_);
    if (!lote) {
        // propio belongs to the calling leer or modificar, so the returned reference stays valid
        // until that access ends.
        propio = cargar(cargado);
        return propio;
    }
    if (!lote->leido_) {
        // Set before the outcome is known, so a failed load is not tried again and all accesses in
        // the batch work on the same copy.
        lote->leido_ = true;
        lote->buffer_ = cargar(lote->cargado_);
    }
    cargado = lote->cargado_;
    return lote->buffer_;
}

void ArchivoDatosGuardados::terminar(const rt::ByteBuffer& buffer, bool cargado,
                                     const DatosGuardados& datos) {
    // Starts each access afresh, so an earlier failure does not carry over to one that wrote
    // nothing or saved well.
    guardado_ = true;
    if (!datos.escrito()) return;
    // Finds the same batch that abrir took the buffer from, so the change is already in its copy.
    // The mark goes on the outermost batch, the one whose destructor saves.
    if (LoteDeGuardado* lote = LoteDeGuardado::abierto(storage_)) {
        lote->escrito_ = true;  // saved when the batch closes
        return;
    }
    // Saving what was built on a failed load would put defaults over the player's progress.
    if (!cargado) {
        guardado_ = false;
        log_.write(std::string(kNombreArchivo) +
                   " not saved: it could not be loaded, so the change is dropped");
        return;
    }
    if (!storage_.save(kNombreArchivo, buffer)) {
        guardado_ = false;
        log_.write(std::string(kNombreArchivo) + " could not be saved: " + storage_.last_error());
    }
}

}  // namespace juego
