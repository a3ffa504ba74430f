// Advert control: the consent flow after the advert service has started, and the adverts loaded
// once it is settled. ControlAnuncios is placed in the boot room and lives across every room, so
// it hears the service's first event and keeps an interstitial loaded for the whole game.
#pragma once

#include <string>

#include "runtime/instance.h"

namespace juego {

class ControlAnuncios : public rt::Instance {
    RT_KIND(ControlAnuncios, rt::Instance)
  public:
    void on_create() override { persistent = true; }
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
};

// Loads an interstitial and creates the bottom banner while the save file's adverts flag is 1, and
// loads a rewarded video in every case. The flag is read from the file at each call.
void cargar_anuncios(const rt::Instance& self);

// Every field of an advert event ("request=7 type=rewarded_loaded"), for the debug log.
std::string datos_del_anuncio(const rt::AsyncEvent& e);

}  // namespace juego
