// The save file's rules, read through the record's own accessors.
#include "core/revision_guardado.h"

#include <algorithm>
#include <cstdint>

#include "chunks/catalogo.h"
#include "core/datos_guardados.h"
#include "core/nombre_jugador.h"
#include "rewards/misiones.h"
#include "runtime/log.h"

namespace juego {

namespace {

// Counts a game adds to never reach half the range; a subtraction below zero lands above it.
constexpr std::uint64_t kMitadDelRango = std::uint64_t(1) << 63;

// Labels one entry of an indexed field, counted as the accessor counts it: campo("Skin", 7) gives
// "Skin 7".
std::string campo(const char* nombre, std::int64_t i) {
    return std::string(nombre) + " " + std::to_string(i);
}

}  // namespace

// Reads the bytes back through ArchivoDatosGuardados, so the checks see each field as its
// accessors give it. Broken rules are gathered and the checks go on, so one call can report
// several; only a wrong length ends it early.
std::vector<std::string> revisar_datos_guardados(const rt::ByteBuffer& archivo, const rt::Assets& recursos) {
    std::vector<std::string> fallos;
    // The value is widened to 64 unsigned bits, so a count that wrapped is printed as the huge
    // number it became.
    auto falla = [&](std::string que, std::uint64_t valor, const std::string& por_que) {
        fallos.push_back(std::move(que) + " = " + std::to_string(valor) + ", " + por_que);
    };
    // The length comes first because the field checks below mean nothing on a file of another
    // size; the length line is then the only one returned.
    if (archivo.size() != ArchivoDatosGuardados::kTamanoArchivo) {
        falla("length", archivo.size(), "not " + std::to_string(ArchivoDatosGuardados::kTamanoArchivo));
        return fallos;
    }

    // The reader takes a storage and not a buffer, so the bytes go into one in memory, under the
    // file name it uses. The caller's buffer stays as it was.
    rt::MemoryStorage copia;
    copia.put(ArchivoDatosGuardados::kNombreArchivo, archivo);
    rt::DebugLog log;
    ArchivoDatosGuardados(copia, log).leer([&](const DatosGuardados& d) {
        // For example, 3 coins less 5 in 64 unsigned bits is 18446744073709551614, far above the
        // half, so it is reported.
        auto sin_vuelta = [&](std::string que, std::uint64_t valor) {
            if (valor >= kMitadDelRango) falla(std::move(que), valor, "went below zero");
        };
        auto bandera = [&](std::string que, std::uint64_t valor) {
            if (valor > 1) falla(std::move(que), valor, "not 0 or 1");
        };

        sin_vuelta("TotalDeMonedas", d.TotalDeMonedas());
        sin_vuelta("MejorPuntajePersonal", d.MejorPuntajePersonal());
        sin_vuelta("PuntajeDeTemporada", d.PuntajeDeTemporada());
        for (std::int64_t k = 1; k <= 10; ++k) {
            sin_vuelta(campo("CantidadDeBoosterDisponible", k), d.CantidadDeBoosterDisponible(k));
            bandera(campo("UltimaVezQueSeUsoElBooster", k), d.UltimaVezQueSeUsoElBooster(k));
        }

        bandera("MostrarAnuncios", d.MostrarAnuncios());
        bandera("UsuarioBaneado", d.UsuarioBaneado());
        bandera("JuegoCalificado", d.JuegoCalificado());
        bandera("Tutorial", d.Tutorial());
        bandera("ActualizarJuego", d.ActualizarJuego());
        bandera("GenerarNivel", d.GenerarNivel());
        bandera("TutorialDeBoosters", d.TutorialDeBoosters());
        bandera("TutorialMisiones", d.TutorialMisiones());
        bandera("PromocionEnRedesSociales", d.PromocionEnRedesSociales());
        for (std::int64_t n = 1; n <= 15; ++n)
            bandera(campo("PromocionDeOtroJuego", n), d.PromocionDeOtroJuego(n));

        // The name: what the name rules store, the allowed characters and the fill-up spaces.
        const std::string nombre = d.NombreDeUsuario();
        const auto& admitidos = caracter_admitido();
        // An allowed character may take several bytes, so the walk advances by the length of the
        // entry that matched. This needs every entry to be non-empty, or i would stand still.
        for (std::size_t i = 0; i < nombre.size();) {
            auto es = std::find_if(admitidos.begin(), admitidos.end(),
                                   [&](const std::string& c) { return nombre.compare(i, c.size(), c) == 0; });
            if (es == admitidos.end()) {
                // The cast keeps a byte above 127 readable: 195 prints as 195, where a signed char
                // would widen to a huge number.
                falla("NombreDeUsuario byte " + std::to_string(i), std::uint8_t(nombre[i]),
                      "not an allowed character");
                // With no match there is no length to step by, so only the first bad byte is
                // reported.
                break;
            }
            i += es->size();
        }

        // Levels: the current one is at least 1 and unlocked.
        const std::uint16_t nivel = d.NivelActual();
        if (nivel < 1) falla("NivelActual", nivel, "below 1");
        // The unlock flags are numbered 1 to 20000, so the lookup is made only inside that range;
        // 0 already has its line from the check above.
        if (nivel >= 1 && nivel <= 20000 && d.Nivel(nivel) != 1)
            falla("NivelActual", nivel, "a level not unlocked");
        for (std::int64_t n = 1; n <= 20000; ++n) bandera(campo("Nivel", n), d.Nivel(n));

        // Skins: the worn one is owned and has its sprite.
        for (std::int64_t n = 1; n <= 100; ++n) bandera(campo("Skin", n), d.Skin(n));
        const std::uint8_t skin = d.SkinActual();
        // The range is tested before the number serves as an index, and the else chain gives at
        // most one line for the worn skin.
        if (skin < 1 || skin > 100)
            falla("SkinActual", skin, "no skin");
        else if (d.Skin(skin) != 1)
            falla("SkinActual", skin, "not owned");
        else if (recursos.sprite("spr_caminando_" + std::to_string(skin)) == rt::kNone)
            falla("SkinActual", skin, "no sprite");

        // The stored level: a frame of the background and chunks of the catalogue.
        const rt::SpriteInfo* fondo = recursos.sprite_info_or_null(recursos.sprite("spr_fondo_1"));
        // Frames count from 0: with 4 frames, 3 passes and 4 is reported. Without the sprite in
        // the catalogue there is no bound, and the check is skipped.
        if (fondo && d.FondoActual() >= fondo->frames)
            falla("FondoActual", d.FondoActual(),
                  "spr_fondo_1 has " + std::to_string(fondo->frames) + " frames");
        for (std::int64_t i = 0; i <= 100; ++i) {
            const std::uint16_t b = d.Bloque(i);
            // A 0 is accepted in any slot; other values must lie between the two ids, both
            // included.
            if (b != 0 && (b < chunks::kPrimerId || b > chunks::kUltimoIdLleno))
                falla(campo("Bloque", i), b, "no such chunk");
        }

        // Missions: four distinct kinds in the rows, each level and progress within its kind's.
        for (int fila = 0; fila < kFilasDeMisiones; ++fila) {
            const std::uint8_t tipo = d.MisionActual(fila);
            if (tipo >= kTiposDeMision) falla(campo("MisionActual", fila), tipo, "no such kind");
            // Each row is compared only with those before it, so a repeated pair is reported once,
            // at the later row. Kinds 3, 1, 3 give "MisionActual 2 = 3, also in row 0".
            for (int antes = 0; antes < fila; ++antes)
                if (d.MisionActual(antes) == tipo)
                    falla(campo("MisionActual", fila), tipo, "also in row " + std::to_string(antes));
        }
        if (d.SiguienteMision() >= kTiposDeMision)
            falla("SiguienteMision", d.SiguienteMision(), "no such kind");
        for (std::int64_t t = 0; t < 20; ++t) {
            bandera(campo("MisionCumplida", t), d.MisionCumplida(t));
            // The record has room for 20 kinds. Slots past the known ones must stay 0, and the
            // continue keeps their numbers out of the mission tables.
            if (t >= kTiposDeMision) {
                if (d.ProgresoDeMision(t) != 0)
                    falla(campo("ProgresoDeMision", t), d.ProgresoDeMision(t), "no such kind");
                if (d.DificultasDeMision(t) != 0)
                    falla(campo("DificultasDeMision", t), d.DificultasDeMision(t), "no such kind");
                continue;
            }
            const std::int64_t limite = configuracion_misiones(t).limite;
            if (d.DificultasDeMision(t) > limite)
                falla(campo("DificultasDeMision", t), d.DificultasDeMision(t),
                      "above " + std::to_string(limite));
            // The target depends on the mission's level in this same record. Progress equal to it
            // passes; only more is reported.
            const std::int64_t objetivo = objetivo_de_mision(t, nivel_de_mision(d, t));
            if (d.ProgresoDeMision(t) > objetivo)
                falla(campo("ProgresoDeMision", t), d.ProgresoDeMision(t),
                      "above its target " + std::to_string(objetivo));
        }
    });
    return fallos;
}

}  // namespace juego
