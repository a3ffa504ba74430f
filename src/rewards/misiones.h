// The mission rules that the run end, the wheels, the skin shop and the missions panel share: the
// table of kinds and their targets, the progress lines, the merge of a run's counts, the counts of
// adverts (kind 6), daily-wheel prizes (kind 7) and skin unlocks (kinds 8 and 9), the rotation that
// hands a row its next kind, and the level raise of a kind that leaves its row.
//
// Every saved value stays inside its byte: a kind's level is read as at most its `limite` (only a
// damaged file holds more), sums are made in 64 bits, and a progress never goes above its target.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/instance.h"

namespace juego {

class DatosGuardados;

inline constexpr int kTiposDeMision = 10;
inline constexpr int kFilasDeMisiones = 4;

struct ConfiguracionMision {
    std::int64_t inicio = 0;   // the target at level 0
    std::int64_t aumento = 1;  // what each level adds to the target
    std::int64_t limite = 1;   // the highest level
};

// The kind's numbers; any number outside 0 to 9 gives 0, 1, 1.
ConfiguracionMision configuracion_misiones(std::int64_t tipo);
// The target of the kind at a level, the level taken as at most the kind's `limite`.
std::int64_t objetivo_de_mision(std::int64_t tipo, std::int64_t nivel);
// The kind's level as saved, taken as at most its `limite`.
std::int64_t nivel_de_mision(const DatosGuardados& d, std::int64_t tipo);
// The progress line of the missions panel for a count n ("Haz recogido 3."); "" for kinds 8, 9
// and any other number.
std::string establecer_texto_del_progreso_de_la_mision(std::int64_t tipo, std::int64_t n);

// The end-of-run merge: the run's counts (EstadoGlobal.misiones) of the kinds 0 to 5 that stand in
// a row and are not yet completed go into their saved progress. A sum that reaches the target stores
// the target, completes the mission and opens the banner. The counts are left as they are, so the
// caller merges once per run end; within one call a kind is merged once even if a damaged file
// shows it in two rows.
void verificar_superar_misiones(const rt::Instance& self);

// One rewarded advert for kind 6, when a row holds it. Returns the kind's saved progress after the
// count, or nothing when no row holds the kind.
std::optional<std::int64_t> contabilizar_anuncio_en_misiones(const rt::Instance& self);

// One daily-wheel prize for kind 7, when a row holds it. It completes without a banner.
void contabilizar_premio_ruleta_en_misiones(const rt::Instance& self);

// The start of a random skin unlock: kind 8 on the common tab, 9 on the premium tab. A row holding
// the kind completes it (with the banner); no progress is stored. Any other kind changes nothing
// and returns false.
bool contabilizar_skin_en_misiones(const rt::Instance& self, std::int64_t tipo);

// ---- used inside the caller's own access to the file ----

// The skin count of contabilizar_skin_en_misiones within an access that also saves what the unlock
// paid and won, so a kill between two saves cannot leave one without the other. Returns true when it
// completed the mission now; the caller then opens the banner once the file is saved. Any other kind
// changes nothing.
bool completar_mision_de_skin(DatosGuardados& d, std::int64_t tipo);
// The completion banner, as each count opens it.
void anunciar_mision_cumplida(const rt::Instance& self);

// Cashing and skipping:

// The next kind for a row, from a cursor and the kinds of the four rows (the row being changed
// still holding its old kind). The walk starts after the cursor, wraps after 9, and skips every
// kind a row holds, kind 8 while the common skin family is complete and kind 9 while the premium
// one is.
std::int64_t siguiente_tipo_de_mision(std::int64_t cursor,
                                      const std::array<std::int64_t, kFilasDeMisiones>& filas,
                                      bool comunes_completas, bool premium_completas);
// The same from the saved cursor, rows and skins. It writes nothing: the caller stores the result
// as the row's kind and as the cursor.
std::int64_t paso_de_rotacion_de_misiones(const DatosGuardados& d);
// All 25 skins of the common (1 to 25) or premium (51 to 75) family owned.
bool familia_de_skins_completa(const DatosGuardados& d, bool premium);
// The kind leaves its row: its level rises by 1 unless it is at its `limite`.
void subir_nivel_de_mision(DatosGuardados& d, std::int64_t tipo);

}  // namespace juego
