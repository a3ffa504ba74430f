// Rooms: the screens of the game, each with a size, a speed, a view, background layers and the
// instances placed in it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/assets.h"
#include "runtime/input.h"

namespace rt {

class Engine;

// A background layer: a sprite frame drawn behind the instances, scrolled horizontally by hspeed
// units a frame and tiled along x.
struct BackgroundLayer {
    std::string name;
    std::string sprite_name;  // resolved when the room starts
    AssetId sprite = kNone;
    int frame = 0;
    double x = 0, y = 0;
    double hspeed = 0;
    bool tile_x = true;
    bool visible = true;
};

struct RoomDef {
    std::string name;
    double width = 216, height = 384;
    int speed = 60;  // frames per second
    View view{};
    int background_colour = 0;  // BGR
    std::vector<BackgroundLayer> backgrounds;  // drawn first to last, the first farthest back
    // Creates the room's placed instances, in the room's fixed creation order.
    std::function<void(Engine&)> place_instances;
};

}  // namespace rt
