// A room for checking the platform by eye (runner --room-test): a scrolling background layer,
// animated sprites on the world layer, every primitive and every font on the overlay, and a
// particle burst on every tap; dragging moves the walking figure.
#pragma once

#include <string>

#include "runtime/room.h"

namespace rt {

struct RoomTestArt {
    std::string background;  // a view-sized picture, tiled and scrolled
    std::string figure;      // animated, dragged around
    std::string tile;        // a row of tiles along the floor
    std::string coin;        // animated, in a grid
    std::string particle;    // the burst's particle
};

inline constexpr const char* kRoomTestName = "rt_room_test";

// The room's definition; the engine must have its assets loaded before the room starts.
RoomDef room_test(const RoomTestArt& art);

}  // namespace rt
