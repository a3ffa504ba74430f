// Mission rules: kinds, targets, progress lines, the counts that complete missions, rotation and
// level raise.
#include "rewards/misiones.h"

#include <algorithm>
#include <limits>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "core/mensajes.h"
#include "rewards/panel_misiones.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr const char* kMisionCompletada = "Haz completado una misi%n.";
constexpr std::int64_t kTipoAnuncios = 6;
constexpr std::int64_t kTipoRuletaDiaria = 7;
constexpr std::int64_t kTipoSkinComun = 8;
constexpr std::int64_t kTipoSkinPremium = 9;
// Kinds from here up are counted as they happen by the contabilizar functions below, so the
// end-of-run merge must pass over them.
constexpr std::int64_t kPrimerTipoSinCuentaDePartida = 6;  // kinds 6 to 9 take no run counts
constexpr std::int64_t kSkinsPorFamilia = 25;

ArchivoDatosGuardados archivo(const rt::Instance& self) {
    return {juego_de(self).almacen(), self.engine().log()};
}

// The first row that holds the kind, or -1.
int fila_con_tipo(const DatosGuardados& d, std::int64_t tipo) {
    // One matching row is enough, because progress, level and completion are stored per kind and
    // not per row.
    for (int r = 0; r < kFilasDeMisiones; ++r)
        if (d.MisionActual(r) == tipo) return r;
    return -1;
}

void abrir_banner_de_mision(const rt::Instance& self) {
    mostrar_mensaje_gui(self, kMisionCompletada);
}

}  // namespace

// Each entry is start, step and highest level. The largest target in the table is 30 + 9 * 10 =
// 120, which is why the casts to one byte further down lose nothing; a bigger entry must keep
// inicio + limite * aumento within 255.
ConfiguracionMision configuracion_misiones(std::int64_t tipo) {
    switch (tipo) {
        case 0:
        case 1:
        case 2:
        case 4:
            return {30, 10, 9};
        case 3:
            // Kind 3 runs from 10 at level 0 to 10 + 10 * 5 = 60 at level 10.
            return {10, 5, 10};
        case 5:
            return {5, 1, 5};
        case 6:
        case 7:
            return {3, 1, 3};
        case 8:
        case 9:
            // The skin kinds complete on a single unlock in completar_mision_de_skin, which never
            // reads this target; only the level limit of 2 matters to subir_nivel_de_mision.
            return {0, 1, 2};
        default:
            return {0, 1, 1};
    }
}

std::int64_t objetivo_de_mision(std::int64_t tipo, std::int64_t nivel) {
    const ConfiguracionMision c = configuracion_misiones(tipo);
    // The clamp works at both ends: a negative level gives the starting target and one past the
    // limit gives the highest. Kind 3 at level 4 asks for 10 + 4 * 5 = 30.
    return c.inicio + std::clamp<std::int64_t>(nivel, 0, c.limite) * c.aumento;
}

std::int64_t nivel_de_mision(const DatosGuardados& d, std::int64_t tipo) {
    // Only the value read is capped; the saved level stays as it is.
    return std::min<std::int64_t>(d.DificultasDeMision(tipo), configuracion_misiones(tipo).limite);
}

std::string establecer_texto_del_progreso_de_la_mision(std::int64_t tipo, std::int64_t n) {
    const char* inicio = nullptr;
    switch (tipo) {
        case 0:
            inicio = "Haz recogido ";
            break;
        case 1:
        case 2:
        case 3:
        case 5:
            inicio = "Haz eliminado ";
            break;
        case 4:
            inicio = "Haz disparado ";
            break;
        case 6:
            inicio = "Haz visto ";
            break;
        case 7:
            inicio = "Haz girado ";
            break;
        default:
            // Returning here also keeps the null inicio from reaching the concatenation below.
            return "";
    }
    return inicio + std::to_string(n) + ".";
}

void verificar_superar_misiones(const rt::Instance& self) {
    const auto& cuentas = global(self).misiones;
    bool completada = false;
    archivo(self).modificar([&](DatosGuardados& d) {
        // Marks kinds already merged in this call, so a kind standing in two rows does not get the
        // run's count twice.
        std::array<bool, kTiposDeMision> unido{};
        for (int r = 0; r < kFilasDeMisiones; ++r) {
            const std::int64_t k = d.MisionActual(r);
            // The upper bound is tested first, so unido and cuentas are not indexed with a kind of
            // 6 or more.
            if (k >= kPrimerTipoSinCuentaDePartida || unido[k]) continue;
            unido[k] = true;
            // A completed kind keeps its stored progress and cannot set completada again, so later
            // runs open no second banner for it.
            if (d.MisionCumplida(k) != 0) continue;
            const std::uint64_t objetivo =
                static_cast<std::uint64_t>(objetivo_de_mision(k, nivel_de_mision(d, k)));
            // A negative count becomes 0 before the cast; cast directly it would turn into a huge
            // unsigned number and complete the mission.
            const std::uint64_t cuenta = static_cast<std::uint64_t>(std::max<std::int64_t>(cuentas[k], 0));
            const std::uint64_t guardado = d.ProgresoDeMision(k);
            // The room left is compared before adding, because a wrapped sum would come out small
            // and miss the target. A sum that does not fit is held at the maximum.
            const std::uint64_t p = cuenta > std::numeric_limits<std::uint64_t>::max() - guardado
                                        ? std::numeric_limits<std::uint64_t>::max()
                                        : cuenta + guardado;
            if (p >= objetivo) {
                // The surplus is dropped. Kind 0 at level 1 has target 40: with 35 saved and 12
                // from the run, p is 47 and 40 is stored.
                d.set_ProgresoDeMision(k, static_cast<std::uint8_t>(objetivo));
                d.set_MisionCumplida(k, 1);
                completada = true;
            } else {
                d.set_ProgresoDeMision(k, static_cast<std::uint8_t>(p));
            }
        }
    });
    // Opened once the file is saved; a second completion finds the banner open and adds none.
    if (completada) abrir_banner_de_mision(self);
}

std::optional<std::int64_t> contabilizar_anuncio_en_misiones(const rt::Instance& self) {
    bool completada = false;
    std::optional<std::int64_t> progreso =
        archivo(self).modificar([&](DatosGuardados& d) -> std::optional<std::int64_t> {
            // Adverts seen while no row holds the kind are not banked for later.
            if (fila_con_tipo(d, kTipoAnuncios) < 0) return std::nullopt;
            const std::int64_t objetivo =
                objetivo_de_mision(kTipoAnuncios, nivel_de_mision(d, kTipoAnuncios));
            std::int64_t p = d.ProgresoDeMision(kTipoAnuncios);
            // With target 3, a saved 2 becomes 3 and completes the mission, a saved 3 stays at 3,
            // and a larger saved value is brought down to 3.
            p = p < objetivo ? p + 1 : objetivo;
            // The flag is checked so that adverts watched after completion rewrite the same
            // progress without opening the banner again.
            if (p == objetivo && d.MisionCumplida(kTipoAnuncios) == 0) {
                d.set_MisionCumplida(kTipoAnuncios, 1);
                completada = true;
            }
            d.set_ProgresoDeMision(kTipoAnuncios, static_cast<std::uint8_t>(p));
            return p;
        });
    if (completada) abrir_banner_de_mision(self);
    // An open panel shows the new count at once; its cash button learns of a completion only when
    // the panel is opened again.
    if (FondoControlMisiones* panel = self.engine().first<FondoControlMisiones>(); panel && progreso)
        panel->textoProgreso[kTipoAnuncios] =
            establecer_texto_del_progreso_de_la_mision(kTipoAnuncios, *progreso);
    return progreso;
}

void contabilizar_premio_ruleta_en_misiones(const rt::Instance& self) {
    archivo(self).modificar([&](DatosGuardados& d) {
        if (fila_con_tipo(d, kTipoRuletaDiaria) < 0) return;
        const std::int64_t objetivo =
            objetivo_de_mision(kTipoRuletaDiaria, nivel_de_mision(d, kTipoRuletaDiaria));
        const std::int64_t guardado = d.ProgresoDeMision(kTipoRuletaDiaria);
        const std::int64_t p = guardado < objetivo ? guardado + 1 : objetivo;
        // The flag is set without a look at its old value: no banner depends on the change, so
        // writing 1 again has no effect.
        if (p == objetivo) d.set_MisionCumplida(kTipoRuletaDiaria, 1);
        d.set_ProgresoDeMision(kTipoRuletaDiaria, static_cast<std::uint8_t>(p));
    });
}

bool contabilizar_skin_en_misiones(const rt::Instance& self, std::int64_t tipo) {
    // Refused before the file is opened, so a wrong kind costs a log line and no access to the
    // save.
    if (tipo != kTipoSkinComun && tipo != kTipoSkinPremium) {
        self.engine().log().write("contabilizar_skin_en_misiones: kind " + std::to_string(tipo) +
                                  " is no skin mission");
        return false;
    }
    const bool completada =
        archivo(self).modificar([&](DatosGuardados& d) { return completar_mision_de_skin(d, tipo); });
    if (completada) abrir_banner_de_mision(self);
    // True says the kind was a skin kind, not that a mission was completed; it is also returned
    // when no row holds the kind.
    return true;
}

bool completar_mision_de_skin(DatosGuardados& d, std::int64_t tipo) {
    // Tested again for callers that come with their own access. Without it a counted kind such as
    // 6 could be completed with no progress behind it.
    if (tipo != kTipoSkinComun && tipo != kTipoSkinPremium) return false;
    // False covers both an absent kind and one completed earlier, so the caller can tie the banner
    // directly to the result.
    if (fila_con_tipo(d, tipo) < 0 || d.MisionCumplida(tipo) != 0) return false;
    d.set_MisionCumplida(tipo, 1);
    return true;
}

void anunciar_mision_cumplida(const rt::Instance& self) {
    abrir_banner_de_mision(self);
}

std::int64_t siguiente_tipo_de_mision(std::int64_t cursor,
                                      const std::array<std::int64_t, kFilasDeMisiones>& filas,
                                      bool comunes_completas, bool premium_completas) {
    auto libre = [&](std::int64_t n) {
        if (n == kTipoSkinComun && comunes_completas) return false;
        if (n == kTipoSkinPremium && premium_completas) return false;
        // The rows include the one being changed, so a kind is not handed straight back to the row
        // it leaves.
        return std::find(filas.begin(), filas.end(), n) == filas.end();
    };
    // A cursor of 9 or more, or a negative one, starts the walk at 0. From cursor 7 with rows 4,
    // 5, 6, 7 and the common family complete, 8 is skipped and 9 is returned; with the premium
    // family complete too, the walk wraps to 0.
    std::int64_t n = cursor + 1 >= kTiposDeMision || cursor < 0 ? 0 : cursor + 1;
    // At most two kinds are left out and four held, so a free kind lies within ten steps.
    for (int pasos = 0; pasos < kTiposDeMision && !libre(n); ++pasos) n = n + 1 == kTiposDeMision ? 0 : n + 1;
    return n;
}

bool familia_de_skins_completa(const DatosGuardados& d, bool premium) {
    const std::int64_t primera = premium ? 51 : 1;
    // One skin that is not exactly 1 settles the answer, so the scan stops there.
    for (std::int64_t n = primera; n < primera + kSkinsPorFamilia; ++n)
        if (d.Skin(n) != 1) return false;
    return true;
}

std::int64_t paso_de_rotacion_de_misiones(const DatosGuardados& d) {
    std::array<std::int64_t, kFilasDeMisiones> filas{};
    for (int r = 0; r < kFilasDeMisiones; ++r) filas[r] = d.MisionActual(r);
    // The result depends on rows, cursor and skins together, so the caller should store it in the
    // same access it was computed in.
    return siguiente_tipo_de_mision(d.SiguienteMision(), filas, familia_de_skins_completa(d, false),
                                    familia_de_skins_completa(d, true));
}

void subir_nivel_de_mision(DatosGuardados& d, std::int64_t tipo) {
    // The raw level is used here: one already above the limit fails the test below and is neither
    // raised nor lowered. Kind 5 goes from 4 to 5 and then stays at 5.
    const std::int64_t nivel = d.DificultasDeMision(tipo);
    if (nivel < configuracion_misiones(tipo).limite)
        d.set_DificultasDeMision(tipo, static_cast<std::uint8_t>(nivel + 1));
}

}  // namespace juego
