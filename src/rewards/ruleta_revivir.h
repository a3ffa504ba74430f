// The revive wheel offered when the last life is lost. Declared ahead of the wheel itself so the
// run can already freeze while one is open; the wheel's step gives it its spinning and its prize.
#pragma once

#include "runtime/instance.h"

namespace juego {

class RuletaRevivir : public rt::Instance {
    RT_KIND(RuletaRevivir, rt::Instance)
};

}  // namespace juego
