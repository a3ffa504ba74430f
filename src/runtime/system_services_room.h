// A room for trying the platform services by hand (runner --services-test): buttons that show a
// rewarded video or an interstitial, open the text-input dialog, the web view and a message box,
// show a toast and vibrate, with the last service events listed underneath.
#pragma once

#include "runtime/room.h"

namespace rt {

inline constexpr const char* kServicesTestRoomName = "rt_services_test";

RoomDef services_test_room();

}  // namespace rt
