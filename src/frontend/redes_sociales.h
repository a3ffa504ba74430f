// The links to the team's pages (social networks, video channel, web site, shop), which open in the
// in-app web view, and the follow-us popup that offers all seven once per save file. The credits
// room places the links on its scrolling art; the leaderboard screen opens the popup.
#pragma once

#include <array>
#include <string_view>

#include "runtime/instance.h"

namespace juego {

enum class RedSocial { Facebook, Youtube, Instagram, Tiktok, Twitter, Tienda, SitioWeb };

struct EnlaceRedSocial {
    RedSocial red;
    int icono;  // frame of spr_btn_redes_sociales
    std::string_view url;
};

// The team's addresses, one per link kind.
inline constexpr std::array<EnlaceRedSocial, 7> kEnlacesRedesSociales = {{
    {RedSocial::Facebook, 0, "https://example.com/equipo-runner/facebook"},
    {RedSocial::Youtube, 1, "https://example.com/equipo-runner/youtube"},
    {RedSocial::Instagram, 2, "https://example.com/equipo-runner/instagram"},
    {RedSocial::Tiktok, 3, "https://example.com/equipo-runner/tiktok"},
    {RedSocial::Twitter, 4, "https://example.com/equipo-runner/twitter"},
    {RedSocial::Tienda, 5, "https://example.com/equipo-runner/tienda"},
    {RedSocial::SitioWeb, 6, "https://example.com/equipo-runner/"},
}};

// The parent of the seven link kinds, never created itself. Drawn on the overlay only, at half
// opacity while pressed; no popup guard, so the links stay live over the follow-us popup. In the
// credits room it stands at the art's y plus `yy`, its place on the art.
class BtnRedesSocialesBase : public rt::Instance {
    RT_KIND(BtnRedesSocialesBase, rt::Instance)
  public:
    std::string_view url;
    double yy = 0;  // y at creation

    const char* default_sprite() const override { return "spr_btn_redes_sociales"; }
    void on_create() override;
    void on_step() override;
    void on_end_step() override;
    void on_tap(const rt::Gesture& g) override;
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
    void on_draw_overlay() override;

  protected:
    void enlazar(RedSocial red);
};

// The seven kinds: each takes its address and icon from the table.
class BtnRedesFacebook : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesFacebook, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Facebook);
    }
};
class BtnRedesYoutube : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesYoutube, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Youtube);
    }
};
class BtnRedesInstagram : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesInstagram, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Instagram);
    }
};
class BtnRedesTiktok : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesTiktok, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Tiktok);
    }
};
class BtnRedesTwitter : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesTwitter, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Twitter);
    }
};
class BtnRedesTienda : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesTienda, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::Tienda);
    }
};
class BtnRedesSitioWeb : public BtnRedesSocialesBase {
    RT_KIND(BtnRedesSitioWeb, BtnRedesSocialesBase)
  public:
    void on_create() override {
        Base::on_create();
        enlazar(RedSocial::SitioWeb);
    }
};

// Closes the web view when its close button is pressed even where no link is left to hear it (the
// room changed under it, or the follow-us popup closed with its links). Lives across room changes
// from a link's tap until the web view is gone.
class VigilanteVistaWeb : public rt::Instance {
    RT_KIND(VigilanteVistaWeb, rt::Instance)
  public:
    void on_async(const rt::AsyncEvent& e) override;
    void on_draw() override {}
};

// The follow-us popup: a dim layer, its panel and "S$guenos", with the seven links over it. A touch
// held outside the panel closes it and its links 3 frames after the last such frame. Modal for the
// popup guard.
class FondoSeguirRedesSociales : public rt::Instance {
    RT_KIND(FondoSeguirRedesSociales, rt::Instance)
  public:
    const char* default_sprite() const override { return "spr_fondo_seguir_redes_sociales"; }
    void on_step() override;
    void on_alarm(int i) override;
    void on_draw() override {}
    void on_draw_overlay() override;
};

// Opens the follow-us popup at the view's centre with its seven links.
void crear_seguir_redes_sociales(const rt::Instance& self);

// A link button's platform events, also those of the other buttons that handle them as the links
// do: every one but an HTTP reply goes into the debug log after "WebView: ", and the press of the
// web view's close button removes that button and then the web view.
void atender_evento_vista_web(const rt::Instance& self, const rt::AsyncEvent& e);

}  // namespace juego
