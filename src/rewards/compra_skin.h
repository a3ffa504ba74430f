// The coin-purchase confirmation of the skin shop. Its two buttons are declared ahead of the shop
// so the popup guard can already count them; the shop itself gives them their taps and drawing.
#pragma once

#include "runtime/instance.h"

namespace juego {

class BtnConfirmarCompra : public rt::Instance {
    RT_KIND(BtnConfirmarCompra, rt::Instance)
};

class BtnRechazarCompra : public rt::Instance {
    RT_KIND(BtnRechazarCompra, rt::Instance)
};

}  // namespace juego
