// The save record `DatosGuardados` of "DoNotErase.bin" and the one way to reach it. Every field's
// offset, type and default lives in datos_guardados.cpp; no other file knows an offset.
//
// The access rule: each access loads the whole file into a buffer of its own, reads or writes typed
// fields through a DatosGuardados view, saves the whole buffer when something was written, and
// releases it. Nothing is cached between accesses, so each one sees every earlier save.
//
//   uint64_t monedas = archivo.leer(&DatosGuardados::TotalDeMonedas);
//   archivo.modificar(&DatosGuardados::set_Tutorial, 1);
//   archivo.modificar([&](DatosGuardados& d) {          // several fields, one load and one save
//       d.set_ProgresoDeMision(tipo, progreso);
//       d.set_MisionCumplida(tipo, 1);
//   });
//
// A change that takes several accesses (a run's coins and its level, a prize and the mission it
// counts for) is made inside one LoteDeGuardado, so that it reaches the file in one save.
//
// What the view does with files that are not as the game writes them (each case leaves a line in the
// debug log that names it):
// - A file shorter than the record: a field that does not lie wholly inside it reads as its default,
//   as in a new file. The first write fills the file up to its full length with the defaults of the
//   missing fields, so the fields that were there keep their values and the file is whole again.
// - A name slot with no NUL: the name reads as its first 15 bytes, cut back to a UTF-8 boundary.
// - An array entry outside its range reads as 0 and a write to it is refused (returns false).
// - A file that cannot be loaded: reads give the defaults and changes are dropped, never saved over it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/log.h"
#include "runtime/storage.h"

namespace juego {

struct CampoGuardado;

// Typed view over one loaded copy of the file. Only ArchivoDatosGuardados makes one, for the length
// of one access. Arrays are numbered as the game numbers them: levels, boosters, skins and promotions
// from 1; chunk places, mission kinds and panel rows from 0.
class DatosGuardados {
  public:
    DatosGuardados(rt::ByteBuffer& buffer, rt::DebugLog& log) : buffer_(buffer), log_(log) {}

    std::uint64_t ID() const;
    void set_ID(std::uint64_t valor);
    std::uint64_t TotalDeMonedas() const;
    void set_TotalDeMonedas(std::uint64_t valor);
    std::uint64_t MejorPuntajePersonal() const;
    void set_MejorPuntajePersonal(std::uint64_t valor);
    std::uint64_t PuntajeDeTemporada() const;
    void set_PuntajeDeTemporada(std::uint64_t valor);
    std::uint8_t MostrarAnuncios() const;
    void set_MostrarAnuncios(std::uint8_t valor);
    std::uint8_t UsuarioBaneado() const;
    void set_UsuarioBaneado(std::uint8_t valor);
    std::uint8_t JuegoCalificado() const;
    void set_JuegoCalificado(std::uint8_t valor);

    // The player name: 15 spaces while none was given.
    std::string NombreDeUsuario() const;
    // Stores at most 15 bytes, cut back to a UTF-8 boundary (and at a NUL, which would end it), and
    // returns what was stored, which is what the next read yields: the mirror must take that.
    std::string set_NombreDeUsuario(std::string_view nombre);

    std::uint8_t Tutorial() const;
    void set_Tutorial(std::uint8_t valor);
    std::uint8_t ActualizarJuego() const;
    void set_ActualizarJuego(std::uint8_t valor);

    std::uint16_t NivelActual() const;
    // The field holds 16 bits: a level above 65,535 is stored as 65,535 (and one below 0 as 0).
    // Returns the value stored.
    std::uint16_t set_NivelActual(std::int64_t nivel);

    // Level n (1 to 20,000) unlocked.
    std::uint8_t Nivel(std::int64_t n) const;
    bool set_Nivel(std::int64_t n, std::uint8_t valor);
    // Passing level `nivel`: unlocks the next level while the unlock table reaches it (its last entry
    // is level 20,000; past it nothing is written) and stores the next level as NivelActual, which
    // stops at 65,535. Returns the stored NivelActual.
    std::uint16_t registrar_nivel_superado(std::int64_t nivel);

    // Boosters k = 1 to 10.
    std::uint8_t UltimaVezQueSeUsoElBooster(std::int64_t k) const;
    bool set_UltimaVezQueSeUsoElBooster(std::int64_t k, std::uint8_t valor);
    std::uint64_t CantidadDeBoosterDisponible(std::int64_t k) const;
    bool set_CantidadDeBoosterDisponible(std::int64_t k, std::uint64_t valor);

    std::uint8_t AnunciosVistosParaObtenerSkins() const;
    void set_AnunciosVistosParaObtenerSkins(std::uint8_t valor);
    // Skins n = 1 to 100.
    std::uint8_t Skin(std::int64_t n) const;
    bool set_Skin(std::int64_t n, std::uint8_t valor);
    std::uint8_t SkinActual() const;
    void set_SkinActual(std::uint8_t valor);

    // Promotions n = 1 to 15.
    std::uint8_t PromocionDeOtroJuego(std::int64_t n) const;
    bool set_PromocionDeOtroJuego(std::int64_t n, std::uint8_t valor);
    std::uint8_t PromocionEnRedesSociales() const;
    void set_PromocionEnRedesSociales(std::uint8_t valor);

    std::uint8_t FondoActual() const;
    void set_FondoActual(std::uint8_t valor);
    std::uint8_t GenerarNivel() const;
    void set_GenerarNivel(std::uint8_t valor);
    // Chunk at place i = 0 to 100 of the stored level.
    std::uint16_t Bloque(std::int64_t i) const;
    bool set_Bloque(std::int64_t i, std::uint16_t valor);

    std::uint8_t TutorialDeBoosters() const;
    void set_TutorialDeBoosters(std::uint8_t valor);

    // Mission arrays by mission kind, tipo = 0 to 19.
    std::uint8_t MisionCumplida(std::int64_t tipo) const;
    bool set_MisionCumplida(std::int64_t tipo, std::uint8_t valor);
    std::uint8_t ProgresoDeMision(std::int64_t tipo) const;
    bool set_ProgresoDeMision(std::int64_t tipo, std::uint8_t valor);
    std::uint8_t DificultasDeMision(std::int64_t tipo) const;
    bool set_DificultasDeMision(std::int64_t tipo, std::uint8_t valor);
    // The kind shown in panel row fila = 0 to 4 (rows 0 to 3 are shown; the fifth entry is kept).
    std::uint8_t MisionActual(std::int64_t fila) const;
    bool set_MisionActual(std::int64_t fila, std::uint8_t valor);
    std::uint8_t SiguienteMision() const;
    void set_SiguienteMision(std::uint8_t valor);
    std::uint8_t TutorialMisiones() const;
    void set_TutorialMisiones(std::uint8_t valor);

    // True once anything was written in this access.
    bool escrito() const { return escrito_; }

  private:
    std::uint64_t leer_entero(const CampoGuardado& campo, std::int64_t indice) const;
    bool escribir_entero(const CampoGuardado& campo, std::int64_t indice, std::uint64_t valor);
    void completar_si_es_corto();

    rt::ByteBuffer& buffer_;
    rt::DebugLog& log_;
    bool escrito_ = false;
    mutable bool corto_avisado_ = false;
};

// Several accesses that make one change: while a batch is open on a storage, every access to the
// file there works on the one copy the batch loaded at its first access, each access seeing the
// ones before it, and the batch saves that copy once, as it closes, when anything was written. A
// kill at any moment so leaves the file as it was before the change or after all of it, never
// part of it. A batch opened inside another on the same storage is part of the outer one.
class LoteDeGuardado {
  public:
    LoteDeGuardado(rt::Storage& storage, rt::DebugLog& log);
    ~LoteDeGuardado();
    LoteDeGuardado(const LoteDeGuardado&) = delete;
    LoteDeGuardado& operator=(const LoteDeGuardado&) = delete;

  private:
    friend class ArchivoDatosGuardados;
    // The outermost batch open on the storage, or nullptr.
    static LoteDeGuardado* abierto(const rt::Storage& storage);

    rt::Storage& storage_;
    rt::DebugLog& log_;
    LoteDeGuardado* anterior_;  // the batch opened before this one, on any storage
    bool exterior_;             // the outermost on its storage: it holds the copy and saves it
    bool leido_ = false;        // the copy has been loaded (or its load failed)
    bool cargado_ = false;      // the load succeeded
    bool escrito_ = false;
    rt::ByteBuffer buffer_;
};

// The save file in the storage folder, reached only through leer and modificar.
class ArchivoDatosGuardados {
  public:
    static constexpr std::string_view kNombreArchivo = "DoNotErase.bin";
    static constexpr std::uint64_t kTamanoArchivo = 16'000'000;
    static constexpr std::uint64_t kTamanoRegistro = 21'542;

    // The constructor of the record: when the file is missing it writes a new one with every default,
    // with one debug line ("<label>: [<offset>]") before each labelled field or entry.
    ArchivoDatosGuardados(rt::Storage& storage, rt::DebugLog& log);

    // One access that only reads: f(const DatosGuardados&, args...). Saves nothing.
    template <class F, class... A>
    auto leer(F&& f, A&&... args);
    // One access that may write: f(DatosGuardados&, args...). One load, and one save at the end when
    // anything was written.
    template <class F, class... A>
    auto modificar(F&& f, A&&... args);
    // Whether the last modificar's changes are in the file: true when it wrote nothing or its save
    // succeeded; false when the save failed or was dropped, which leaves the file as it was. A caller
    // whose change pays for something must not hand out what it paid for without it.
    bool guardado() const { return guardado_; }

  private:
    rt::ByteBuffer cargar(bool& cargado);
    // The copy an access works on: the open batch's, or a fresh load into propio.
    rt::ByteBuffer& abrir(rt::ByteBuffer& propio, bool& cargado);
    void terminar(const rt::ByteBuffer& buffer, bool cargado, const DatosGuardados& datos);

    rt::Storage& storage_;
    rt::DebugLog& log_;
    bool guardado_ = true;
};

template <class F, class... A>
auto ArchivoDatosGuardados::leer(F&& f, A&&... args) {
    bool cargado = false;
    rt::ByteBuffer propio;
    rt::ByteBuffer& buffer = abrir(propio, cargado);
    const DatosGuardados datos(buffer, log_);
    return std::invoke(std::forward<F>(f), datos, std::forward<A>(args)...);
}

template <class F, class... A>
auto ArchivoDatosGuardados::modificar(F&& f, A&&... args) {
    bool cargado = false;
    rt::ByteBuffer propio;
    rt::ByteBuffer& buffer = abrir(propio, cargado);
    DatosGuardados datos(buffer, log_);
    using Resultado = std::invoke_result_t<F, DatosGuardados&, A...>;
    if constexpr (std::is_void_v<Resultado>) {
        std::invoke(std::forward<F>(f), datos, std::forward<A>(args)...);
        terminar(buffer, cargado, datos);
    } else {
        Resultado resultado = std::invoke(std::forward<F>(f), datos, std::forward<A>(args)...);
        terminar(buffer, cargado, datos);
        return resultado;
    }
}

}  // namespace juego
