// The rooms the screens are tried in: the room defaults (the view's size, 60 steps a second) with
// the menus' first background, Fondo_1, behind, so a dim layer has something to dim.
#pragma once

#include <string>
#include <utility>

#include "runtime/room.h"

namespace prueba {

inline rt::RoomDef sala_con_fondo(std::string nombre) {
    rt::RoomDef sala;
    sala.name = std::move(nombre);
    rt::BackgroundLayer fondo;
    fondo.name = "Fondo_1";
    fondo.sprite_name = "spr_fondo_1";
    sala.backgrounds.push_back(fondo);
    return sala;
}

}  // namespace prueba
