// The follow-us popup with the social links. Its background is declared ahead of the popup so the
// popup guard can already count it; the popup itself gives it its link buttons and its closing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class FondoSeguirRedesSociales : public rt::Instance {
    RT_KIND(FondoSeguirRedesSociales, rt::Instance)
};

}  // namespace juego
