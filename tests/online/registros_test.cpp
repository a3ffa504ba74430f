// The event record and the level result: their bodies one frame after the call, the coins of that
// moment, and which replies end them.
#include "online/registros.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/monedas.h"
#include "escena_online.h"
#include "online/inicio_sesion.h"

namespace {

using juego::RegistrarEnBd;
using juego::RegistrarNivelEnBd;

size_t vivos(rt::Engine& e) {
    return e.all<RegistrarEnBd>().size() + e.all<RegistrarNivelEnBd>().size();
}

TEST(Registros, CuerposUnFotogramaDespues) {
    struct Case {
        const char* name;
        void (*llamar)(rt::Engine&);
        const char* archivo;
        const char* cuerpo;  // after "password=" and the password
    };
    const Case cases[] = {
        {"an advert record, with the coins banked after the call",
         [](rt::Engine& e) { juego::registrar_en_bd(e, "Anuncios", 6); }, "RegistrarDatos.php",
         "&ID=6&Tabla=Anuncios&Moneda=150"},
        {"level 7 lost", [](rt::Engine& e) { juego::registrar_niveles_en_bd(e, 7, 0); }, "RegistrarNivel.php",
         "&ID=7&Resultado=0"},
        {"level 7 passed, sent as the level unlocked",
         [](rt::Engine& e) { juego::registrar_niveles_en_bd(e, 8, 1); }, "RegistrarNivel.php",
         "&ID=8&Resultado=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prueba::EscenaOnline s;
        s.archivo().modificar(&juego::DatosGuardados::set_TotalDeMonedas, 100);
        s.arrancar_sin_arranque();
        s.h.frames(1);
        c.llamar(s.h.engine());
        juego::aumentar_moneda(s.h.juego(), 50);
        EXPECT_TRUE(s.h.http().sent().empty()) << "the post waits a frame for the caller's values";
        const uint64_t frame = s.h.engine().frame();
        s.h.frames(1);
        ASSERT_EQ(s.h.http().sent().size(), 1u);
        const auto& envio = s.h.http().sent()[0];
        EXPECT_EQ(envio.frame, frame + 1);
        EXPECT_EQ(envio.url, std::string(prueba::kBase) + c.archivo);
        EXPECT_EQ(envio.body, std::string("password=") + prueba::kClave + c.cuerpo);
        EXPECT_TRUE(s.h.engine().log().contains(std::string("Se envió: password=") + c.cuerpo));
        EXPECT_TRUE(s.log_sin_clave());
        s.h.frames(5);
        EXPECT_EQ(s.h.http().sent().size(), 1u) << "posted once";
    }
}

// Makes a record from inside an asynchronous event, as a rewarded advert's reward does, so that the
// replies dispatched after it in the same frame reach the record before its post.
class Recompensa : public rt::Instance {
    RT_KIND(Recompensa, rt::Instance)
  public:
    void on_async(const rt::AsyncEvent& e) override {
        if (e.kind == rt::AsyncKind::System) juego::registrar_en_bd(*this, "Anuncios", 12);
    }
};

TEST(Registros, SoloSuRespuestaCompletaLosTermina) {
    prueba::EscenaOnline s;
    s.h.arrancar();  // the login waits for a reply too
    const std::int64_t login = s.h.http().last()->id;
    auto& e = s.h.engine();
    e.create<Recompensa>(0, 0, 0);

    // A reply in the frame between the record's creation and its post: no reply is its own yet, not
    // even one carrying the id it is about to get.
    e.post_async(rt::AsyncEvent{});
    e.post_async(rt::http_reply_event(login + 1, 0, "1"));
    s.h.frames(1);
    ASSERT_EQ(e.all<RegistrarEnBd>().size(), 1u);
    EXPECT_EQ(s.h.http().sent().size(), 1u);
    s.h.frames(1);
    ASSERT_EQ(s.h.http().sent().size(), 2u);
    const std::int64_t propio = s.h.http().last()->id;
    EXPECT_EQ(e.all<RegistrarEnBd>()[0]->Datos, propio);

    // Another poster's reply (the login's, which waits on) and a failed request leave it waiting.
    e.post_async(rt::http_reply_event(login, 0, "Error"));
    e.post_async(rt::http_reply_event(propio, -1, "1", "refused"));
    s.h.frames(1);
    EXPECT_EQ(e.all<RegistrarEnBd>().size(), 1u);

    // "Error" is a complete reply: it ends the record like any other, and is not the login's.
    e.post_async(rt::http_reply_event(propio, 0, "Error"));
    s.h.frames(1);
    EXPECT_TRUE(e.all<RegistrarEnBd>().empty());
    EXPECT_TRUE(e.exists<juego::InicioDeSesion>());
    EXPECT_TRUE(e.log().contains("RegistrarDatos.php: Error"));
    EXPECT_EQ(s.h.http().sent().size(), 2u) << "never sent again";
}

TEST(Registros, DosEnUnFotogramaEsperanCadaUnoLaSuya) {
    prueba::EscenaOnline s;
    s.arrancar_sin_arranque();
    auto& e = s.h.engine();
    juego::registrar_en_bd(e, "Anuncios", 2);
    juego::registrar_en_bd(e, "MetodoDeCompraDeSkins", 2);
    juego::registrar_niveles_en_bd(e, 3, 0);
    s.h.frames(1);
    const auto& enviados = s.h.http().sent();
    ASSERT_EQ(enviados.size(), 3u);
    EXPECT_NE(enviados[0].body.find("&Tabla=Anuncios&"), std::string::npos);
    EXPECT_NE(enviados[1].body.find("&Tabla=MetodoDeCompraDeSkins&"), std::string::npos);
    EXPECT_NE(enviados[2].body.find("&ID=3&Resultado=0"), std::string::npos);

    s.h.http().reply(enviados[1].id, 0, "1");
    s.h.frames(1);
    ASSERT_EQ(e.all<RegistrarEnBd>().size(), 1u);
    EXPECT_EQ(e.all<RegistrarEnBd>()[0]->_Tabla, "Anuncios");
    EXPECT_EQ(vivos(e), 2u);

    s.h.http().reply(enviados[2].id, 0, "");
    s.h.http().reply(enviados[0].id, 0, "1");
    s.h.frames(1);
    EXPECT_EQ(vivos(e), 0u);
}

}  // namespace
