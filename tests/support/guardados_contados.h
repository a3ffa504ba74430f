// Counts the saves of the save file a game makes while it stands in front of the game's storage:
// a change the player sees as one must reach the file in one save, so that a kill between two
// saves cannot leave half of it behind.
#pragma once

#include <string_view>

#include "core/datos_guardados.h"
#include "runtime/engine.h"
#include "runtime/storage.h"

namespace prueba {

class GuardadosContados {
  public:
    explicit GuardadosContados(rt::Engine& engine)
        : engine_(engine), anterior_(engine.services().storage), vigia_(*anterior_) {
        vigia_.set_after_save([this](std::string_view nombre, const rt::ByteBuffer&) {
            if (nombre == juego::ArchivoDatosGuardados::kNombreArchivo) ++guardados_;
        });
        engine_.services().storage = &vigia_;
    }
    ~GuardadosContados() { engine_.services().storage = anterior_; }
    GuardadosContados(const GuardadosContados&) = delete;
    GuardadosContados& operator=(const GuardadosContados&) = delete;

    int guardados() const { return guardados_; }

  private:
    rt::Engine& engine_;
    rt::Storage* anterior_;
    rt::WatchedStorage vigia_;
    int guardados_ = 0;
};

}  // namespace prueba
