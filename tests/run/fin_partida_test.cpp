// The run's end: what the loss of the last life opens, "Omitir", the revive and what it clears, the
// lost-level posts, and the goal with the bytes it writes into the save file.
#include "run/fin_partida.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "run/escena_fin.h"
#include "support/guardados_contados.h"

namespace {

using namespace juego;
using Fin = prueba::EscenaFin;
using prueba::kOferta;
using prueba::Objeto;

// The list is compared in creation order, and Objeto's equality covers type, position and depth,
// so moving a button or creating these three in another order fails the tests.
const std::vector<Objeto> kFinConMultiplicador = {{"TotalDinero", 130, 24, -3},
                                                  {"BtnTerminarPartida", 108, 290, -2},
                                                  {"BtnMultiplicarMonedaPerder", 108, 240, -3}};

// The boundary is between 3 and 4 in oportunidadesRevivir, which counts revives already taken.
// Three with a video still gets the wheel, while a fourth turns the same video into the coin
// multiplier. Without a video the count makes no difference.
TEST(TerminarPartida, OffersTheWheelOnlyWithAVideoAndFewerThanFourRevives) {
    struct Case {
        const char* name;
        int revives;
        bool video;
        std::vector<Objeto> objetos;
    };
    const Case cases[] = {
        {"3 revives, a video", 3, true, kOferta},
        {"3 revives, no video", 3, false, {{"BtnTerminarPartida", 108, 210, -3}}},
        {"4 revives, a video", 4, true, kFinConMultiplicador},
        {"4 revives, no video", 4, false, {{"BtnTerminarPartida", 108, 210, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fin f;
        // The no-video cases go straight on to the loss, because the boot's advert control brings
        // in a video of its own after a few frames.
        if (c.video) f.cargar_video();
        f.g().oportunidadesRevivir = c.revives;
        f.g().velocidad = 2;
        // The layer starts out moving, so the zero expected further down shows that the loss
        // stopped it.
        f.engine().background("Fondo_1")->hspeed = -1;
        f.perder_la_ultima_vida();
        EXPECT_EQ(f.objetos(), c.objetos);
        EXPECT_EQ(f.niveles_perdidos(), std::vector<std::int64_t>{5});
        EXPECT_EQ(f.g().velocidad, 0);
        // The two checks differ on purpose: a switched-off instance is no longer found by kind,
        // yet its id stays valid, so a revive can bring the same button back.
        EXPECT_FALSE(f.engine().exists<BtnPausa>()) << "switched off";
        EXPECT_TRUE(f.engine().alive(f.pausa)) << "not destroyed";
        // The pitch and the layers are read after 30 frames, so the test does not fix how fast
        // they get there.
        f.e.frames(30);
        EXPECT_NEAR(f.e.audio().manager_current_pitch("CancionJuego"), 0.2, 1e-9);
        EXPECT_EQ(f.engine().background("Fondo_1")->hspeed, 0) << "the layers stand still";
    }
}

// Here the end button without a video sits at y 260, whereas a loss that never had an offer puts
// it at 210.
TEST(TerminarPartida, OmitirOpensTheGameOverScreenWithTheMultiplierOnlyWhenAVideoIsLoaded) {
    struct Case {
        const char* name;
        bool video;
        std::vector<Objeto> objetos;
    };
    const Case cases[] = {
        {"a video", true, kFinConMultiplicador},
        {"no video", false, {{"BtnTerminarPartida", 108, 260, -3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fin f;
        // Both cases need a video at the loss, or no offer would open. The case decides whether
        // one is still loaded when "Omitir" is tapped.
        f.cargar_video();
        f.g().puntajePartida = 40;
        f.perder_la_ultima_vida();
        ASSERT_EQ(f.objetos(), kOferta);
        // The run's 40 points must reach the total once: 0 while the offer is open, 40 after the
        // tap. Banking at the loss as well would show up here, or as 80 below.
        EXPECT_EQ(f.g().TotalMonedas, 0u) << "nothing is banked while the offer is open";
        if (!c.video) f.vaciar_video();
        f.e.frames(30);  // the button has faded in; a tap counts at once anyway
        // tocar multiplies by 5, so this lands at (750, 1400) on the overlay. No advert has been
        // watched, so the button ends the run; with anunciosVistos above zero the same button
        // resumes it.
        f.tocar(150, 280);
        EXPECT_EQ(f.objetos(), c.objetos);
        EXPECT_EQ(f.g().TotalMonedas, 40u) << "banked once, by the game-over screen";
        EXPECT_EQ(f.g().vidas, 0);
        EXPECT_FALSE(f.engine().exists<BtnPausa>());
        EXPECT_EQ(f.niveles_perdidos().size(), 1u);
    }
}

// Each pass loses the last life, hits a second spike under the open offer, then spins and resumes.
// With the final loss that makes five calls to perder_la_ultima_vida but three posts.
TEST(TerminarPartida, EveryLossIsPostedAndAnOpenOfferIsNeverOpenedTwice) {
    Fin f;
    f.cargar_video();
    for (int revive = 1; revive <= 2; ++revive) {
        SCOPED_TRACE(revive);
        f.perder_la_ultima_vida();
        ASSERT_EQ(f.objetos(), kOferta);
        // A spike met while the offer is open: no second offer, no second post.
        f.perder_la_ultima_vida();
        EXPECT_EQ(f.objetos(), kOferta);
        // The spin has to come before the tap on the button: the watched advert is what turns
        // "Omitir" into a resume, and the prize box must be closed for the tap to count.
        f.girar_con_un_anuncio();
        f.tocar(150, 280);
        EXPECT_TRUE(f.objetos().empty());
        // The counter goes up by one per resume, not per loss or per spin: 1 after the first pass,
        // 2 after the second.
        EXPECT_EQ(f.g().oportunidadesRevivir, revive);
        EXPECT_GT(f.g().vidas, 0);
    }
    f.perder_la_ultima_vida();
    EXPECT_EQ(f.objetos(), kOferta) << "the third loss is offered again";
    EXPECT_EQ(f.niveles_perdidos(), (std::vector<std::int64_t>{5, 5, 5}));
}

TEST(ContinuarPartida, ClearsOneSpikeAndOneMissileOnScreenKeepsTheLivesAndTakesNoJump) {
    Fin f([](rt::Instance& s) {
        crear_picos(s, 100, 100);
        crear_cactus(s, 120, 100);
        crear_picos_vertical(s, 140, 60);
        crear_picos(s, 230, 100);  // right of the screen
        crear_misil(s, 160, 100);
        crear_misil(s, 180, 100);
    });
    rt::Engine& e = f.engine();
    f.cargar_video();
    f.g().velocidad = 0;
    f.perder_la_ultima_vida();
    ASSERT_EQ(f.objetos(), kOferta);
    // Counted after the loss, so the spike that took the last life is included in the number that
    // must drop by one.
    const int picos = e.count<Picos>(), misiles = e.count<Misil>();
    // Kept as an id, since a reference could not be asked about once the instance is destroyed.
    const rt::InstanceId primer_picos = e.first<Picos>()->id();

    // As after three prizes: the lives they gave, and the advert count that labels "Continuar jugando".
    f.g().vidas = 5;
    f.g().anunciosVistos = 3;
    f.g().oportunidadesRevivir = 1;
    // The height is noted before the tap, so that a jump started by it would show in the position
    // as well as in the speed.
    const double y = f.e.personaje().y;
    f.tocar(150, 280);

    EXPECT_TRUE(f.objetos().empty());
    EXPECT_EQ(e.count<Picos>(), picos - 1);
    EXPECT_FALSE(e.alive(primer_picos)) << "the first the search finds";
    EXPECT_EQ(e.count<Misil>(), misiles - 1);
    // The rectangle starts at x 216, the right edge of the view (1080 / 5), where the spike placed
    // at 230 stands.
    EXPECT_EQ(e.collision_rect<Picos>(216, 0, 400, 320) != nullptr, true) << "off-screen hazards stay";
    EXPECT_EQ(f.g().vidas, 5);
    EXPECT_EQ(f.g().anunciosVistos, 0);
    EXPECT_EQ(f.g().oportunidadesRevivir, 2);
    EXPECT_FALSE(f.g().partidaTerminada);
    EXPECT_TRUE(e.exists<BtnPausa>());
    EXPECT_EQ(f.e.personaje().vspeed(), 0) << "the resuming tap is no jump";
    EXPECT_EQ(f.e.personaje().y, y);
    f.e.frames(30);
    EXPECT_NEAR(f.e.audio().manager_current_pitch("CancionJuego"), 1, 1e-9);

    // The next tap is the player's again.
    f.tocar(10, 10);
    // A negative vertical speed is upward, so this tap did make the player jump.
    EXPECT_LT(f.e.personaje().vspeed(), 0);
}

TEST(BtnOmitirRuletaContinuarJugando, WaitsForTheSpinAndForThePrizeBox) {
    Fin f;
    f.cargar_video();
    f.perder_la_ultima_vida();
    rt::Engine& e = f.engine();
    auto& boton = *e.first<BtnOmitirRuletaContinuarJugando>();
    // With one advert counted the button resumes the run, which is why the last tap of this test
    // leaves no run-end objects.
    f.g().anunciosVistos = 1;

    struct Case {
        const char* name;
        std::function<void()> preparar;
    };
    const Case cases[] = {
        {"the wheel spins", [&] { e.first<RuletaRevivir>()->ruleta_girando = true; }},
        {"the prize box is open", [&] { mostrar_mensaje(boton, "Recompensa obtenida"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.preparar();
        // Press and release are sent apart, at the button's (150, 280) times 5, so the press look
        // can be checked while the finger is still down.
        e.input().touch_down(750, 1400);
        f.e.frames(2);
        EXPECT_EQ(boton.image_index, 0) << "no press look";
        e.input().touch_up(750, 1400);
        f.e.frames(1);
        EXPECT_EQ(f.objetos(), kOferta) << "the tap did nothing";
        // Both obstacles are lifted whichever case has run, so the next case, and the free tap
        // after the loop, start from an idle wheel with no box open.
        e.first<RuletaRevivir>()->ruleta_girando = false;
        e.for_each<MensajeGeneral>([](rt::Instance& m) { m.destroy(); });
        f.e.frames(1);
    }
    // Free again: the press look shows and the tap resumes the run.
    e.input().touch_down(750, 1400);
    f.e.frames(1);
    EXPECT_EQ(boton.image_index, 1);
    e.input().touch_up(750, 1400);
    f.e.frames(1);
    EXPECT_TRUE(f.objetos().empty());
}

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// gives an empty vector.
std::vector<char> bytes(const std::filesystem::path& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the value lowest byte first: 320 (0x140) at offset 8 puts 0x40 in b[8], 0x01 in b[9] and
// zeros up to b[15]. There is no bounds check, so offset + ancho must lie within the buffer.
void poner(std::vector<char>& b, std::size_t offset, std::uint64_t valor, int ancho) {
    for (int i = 0; i < ancho; ++i) b[offset + i] = static_cast<char>((valor >> (8 * i)) & 0xff);
}

// The expected image is the file as it stood before the goal, patched at the fields that should
// change. A write to any other byte therefore fails the comparison.
TEST(SuperarPartida, WritesTheLevelTheSeasonAndTheCoinsIntoTheFileAndNothingElse) {
    struct Case {
        std::int64_t nivel;
        std::int64_t siguiente;  // EstadoGlobal.nivelActual and the saved current level after
        bool desbloquea;         // the next level's entry is set
    };
    // Level 20000 still advances but has no next entry to set. 65535 is the largest number the
    // two-byte level field can hold, so the level stays there instead of wrapping to 0.
    const Case cases[] = {{1, 2, true}, {7, 8, true}, {20000, 20001, false}, {65535, 65535, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nivel);
        Fin f;
        f.g().nivelActual = c.nivel;
        f.g().puntajePartida = 250;
        f.g().puntajeTemporada = 1000;
        ArchivoDatosGuardados archivo(f.e.arnes().juego().almacen(), f.engine().log());
        // The starting values make the changes visible: GenerarNivel must go from 1 to 0, and 70
        // coins plus the run's 250 must give 320. The 70 is put in the file alone, yet
        // TotalMonedas must also end at 320.
        archivo.modificar([](DatosGuardados& d) {
            d.set_TotalDeMonedas(70);
            d.set_PuntajeDeTemporada(1000);
            d.set_GenerarNivel(1);
        });
        const auto ruta = f.e.arnes().datos() / "DoNotErase.bin";
        // This snapshot has to be taken after the setup above and before superar_partida, or the
        // patches would be applied to the wrong base.
        std::vector<char> esperado = bytes(ruta);

        {
            prueba::GuardadosContados contados(f.engine());
            superar_partida(f.e.colocador());
            EXPECT_EQ(contados.guardados(), 1) << "the coins and the next level in one save";
        }

        poner(esperado, 8, 320, 8);    // the coins, with the run's 250
        poner(esperado, 16, 250, 8);   // the personal best, beaten
        poner(esperado, 24, 1250, 8);  // the season score
        poner(esperado, 51, 1, 1);     // the tutorial is behind the player
        poner(esperado, 53, c.siguiente, 2);
        // The entries are one byte per level, counted from offset 54: passing level 7 sets the
        // byte at 54 + 8 = 62.
        if (c.desbloquea) poner(esperado, 54 + c.siguiente, 1, 1);
        poner(esperado, 20266, 0, 1);  // the next level is drawn anew
        EXPECT_TRUE(bytes(ruta) == esperado);
        EXPECT_EQ(f.g().nivelActual, c.siguiente);
        EXPECT_EQ(f.g().puntajeTemporada, 1250u);
        EXPECT_EQ(f.g().TotalMonedas, 320u);
        const RegistrarNivelEnBd* post = f.engine().first<RegistrarNivelEnBd>();
        ASSERT_NE(post, nullptr);
        // A win posts the level now reached, unlike a loss, which posts the level being played.
        EXPECT_EQ(post->_ID, c.siguiente);
        EXPECT_EQ(post->_Resultado, 1);
    }
}

TEST(MejorPuntajePersonal, RisesWithABetterRunOfEitherEndAndNeverFalls) {
    struct Case {
        const char* name;
        bool meta;  // else the last life lost, with no video
        std::uint64_t antes;
        std::int64_t puntaje;
        std::uint64_t despues;
    };
    const Case cases[] = {
        {"game over, a better run", false, 100, 180, 180},
        {"game over, a worse run", false, 100, 40, 100},
        {"the goal, a better run", true, 100, 180, 180},
        {"the goal, a worse run", true, 500, 180, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fin f;
        ArchivoDatosGuardados archivo(f.e.arnes().juego().almacen(), f.engine().log());
        archivo.modificar(&DatosGuardados::set_MejorPuntajePersonal, c.antes);
        // The best score is held both in the file and in EstadoGlobal, so both start from the same
        // value and both are checked at the end.
        f.g().MejorPuntajePersonal = c.antes;
        f.g().puntajePartida = c.puntaje;
        if (c.meta)
            superar_partida(f.e.colocador());
        else
            f.perder_la_ultima_vida();
        EXPECT_EQ(archivo.leer(&DatosGuardados::MejorPuntajePersonal), c.despues);
        EXPECT_EQ(f.g().MejorPuntajePersonal, c.despues);
    }
}

TEST(SuperarPartida, StopsTheWorldClearsTheHazardsAndOpensTheScreen) {
    struct Case {
        const char* name;
        bool video;
        std::vector<Objeto> objetos;
    };
    const Case cases[] = {
        {"a video",
         true,
         {{"TotalDinero", 130, 24, -1},
          {"BtnSuperarPartidaContinuar", 108, 290, -1},
          {"BtnAnuncioMultiplicarMoneda", 108, 240, -2}}},
        {"no video", false, {{"TotalDinero", 130, 24, -1}, {"BtnSuperarPartidaContinuar", 108, 260, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hazards stand both inside and beyond the 216-wide view, because the goal removes them
        // throughout the room, while a revive takes one spike and one missile from the screen. The
        // coin shows that other objects are left alone.
        Fin f([](rt::Instance& s) {
            crear_picos(s, 100, 100);
            crear_cactus(s, 300, 100);
            crear_picos_vertical(s, 500, 60);
            crear_misil(s, 700, 100);
            crear_moneda(s, 120, 100);
        });
        if (c.video) f.cargar_video();
        f.g().velocidad = 2;
        f.e.audio().manager_play_looped("CancionJuego");
        superar_partida(f.e.colocador());
        // No frame has run since superar_partida, so the screen must be opened within the call
        // itself.
        EXPECT_EQ(f.objetos(), c.objetos);
        EXPECT_FALSE(f.engine().exists<Picos>());
        EXPECT_FALSE(f.engine().exists<Misil>());
        EXPECT_TRUE(f.engine().exists<Moneda>());
        EXPECT_EQ(f.g().velocidad, 0);
        EXPECT_FALSE(f.engine().exists<BtnPausa>());
        f.e.frames(15);
        EXPECT_NEAR(f.e.audio().manager_current_volume("CancionJuego"), 0, 1e-9);
        // Reaching the goal again, or losing afterwards, ends nothing more.
        superar_partida(f.e.colocador());
        // A loss after the goal must neither open a second screen nor post a lost level on top of
        // the win.
        terminar_partida(f.e.colocador());
        EXPECT_EQ(f.objetos(), c.objetos);
        EXPECT_TRUE(f.niveles_perdidos().empty());
    }
}

}  // namespace
