// The booster buy dialog: a pack paid from the coins in the file in one save, the refusal, the
// message box that paces the purchases, the prices shown, and the dialog's close.
#include "run/compra_boosters.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/datos_guardados.h"
#include "core/mensajes.h"
#include "core/total_dinero.h"
#include "escena_menu.h"
#include "run/menu_prepartida.h"

namespace {

using namespace juego;
using prueba::EscenaMenu;

constexpr std::uint64_t kRegistro = ArchivoDatosGuardados::kTamanoRegistro;

// The offsets at which two copies of the record differ.
std::vector<std::uint64_t> diferencias(const rt::ByteBuffer& a, const rt::ByteBuffer& b) {
    // Covers the bytes of the record alone. A file that grew or shrank would slip past here, so
    // the caller compares the sizes itself.
    std::vector<std::uint64_t> out;
    for (std::uint64_t i = 0; i < kRegistro; ++i)
        if (a.read_u8(i) != b.read_u8(i)) out.push_back(i);
    return out;
}

// Each case sets the file's balance and the mirror apart, buys one pack through the dialog and
// compares the file before and after. The file's balance decides: with 100 in the file and 5000 in
// the mirror the purchase is refused, with 2000 and 0 it goes through.
TEST(CompraBoosters, APackIsPaidFromTheFileInOneSave) {
    struct Case {
        const char* name;
        int booster;
        std::uint64_t archivo, espejo;  // coins in the file and in EstadoGlobal.TotalMonedas
        bool compra;
        std::uint64_t saldo;  // in the file and the mirror afterwards
    };
    // Booster 1 costs 900, so a balance of 900 leaves 0; booster 4 costs 500, so 2000 leaves 1500.
    // On a refused row saldo repeats archivo, since nothing is taken.
    const Case cases[] = {
        {"a balance equal to the price leaves 0", 1, 900, 900, true, 0},
        {"a balance below the price", 2, 499, 499, false, 499},
        {"a file below the mirror refuses", 3, 100, 5000, false, 100},
        {"a mirror below the file still buys", 4, 2000, 0, true, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscenaMenu m;
        // With no stock, a tap on a booster opens the buy dialog; with stock left it would switch
        // the choice instead.
        m.boosters({0, 0, 0, 0});
        m.archivo().modificar(&DatosGuardados::set_TotalDeMonedas, c.archivo);
        m.estado().TotalMonedas = c.espejo;
        m.abrir();
        m.tap(prueba::kGuiBooster[c.booster - 1]);
        ASSERT_TRUE(m.engine().exists<CerrarComprarBoosters>());
        const size_t posts_antes = m.registros().size();
        // Taken once the dialog is open, so whatever the menu writes while opening stays out of
        // the comparison.
        const rt::ByteBuffer antes = m.copia_del_archivo();
        m.tap(prueba::kGuiComprar);

        const rt::ByteBuffer despues = m.copia_del_archivo();
        EXPECT_EQ(despues.size(), antes.size());
        const MensajeGeneral* mensaje = m.engine().first<MensajeGeneral>();
        ASSERT_NE(mensaje, nullptr);
        // A refusal brings the mirror into line too: in the third case it drops from 5000 to the
        // file's 100.
        EXPECT_EQ(m.estado().TotalMonedas, c.saldo);
        EXPECT_EQ(m.archivo().leer(&DatosGuardados::TotalDeMonedas), c.saldo);
        const size_t i = size_t(c.booster - 1);
        m.frames(2);
        if (c.compra) {
            EXPECT_EQ(mensaje->_texto, "Compra exitosa!");
            EXPECT_EQ(m.veces("snd_compra_exitosa"), 1);
            EXPECT_EQ(m.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, c.booster), 3u);
            // Only the coins and this booster's stock: 8 bytes each.
            for (std::uint64_t o : diferencias(antes, despues)) {
                // The stocks lie one after another from offset 20066, eight bytes each, so booster
                // 4 has 20090 to 20097. The coins have 8 to 15. A changed byte outside these two
                // ranges means the purchase wrote something else.
                const std::uint64_t stock = 20066 + 8 * std::uint64_t(c.booster - 1);
                EXPECT_TRUE((o >= 8 && o < 16) || (o >= stock && o < stock + 8)) << "offset " << o;
            }
            EXPECT_EQ(m.estado().boostersDisponibles[i], 3);
            EXPECT_EQ(m.estado().boostersActivados[i], 1) << "bought, it is chosen";
            const auto posts = m.registros();
            ASSERT_EQ(posts.size(), posts_antes + 1);
            // The post carries the balance left after paying, so the first case looks for
            // "&ID=1&Tabla=CompraDeBoosters&Moneda=0".
            EXPECT_NE(posts.back().find("&ID=" + std::to_string(c.booster) +
                                        "&Tabla=CompraDeBoosters&Moneda=" + std::to_string(c.saldo)),
                      std::string::npos)
                << posts.back();
        } else {
            EXPECT_EQ(mensaje->_texto, "Sin monedas suficientes");
            EXPECT_EQ(m.veces("snd_compra_rechazada"), 1);
            EXPECT_EQ(m.veces("snd_compra_exitosa"), 0);
            EXPECT_TRUE(despues == antes) << "nothing written";
            EXPECT_EQ(m.estado().boostersDisponibles[i], 0);
            EXPECT_EQ(m.estado().boostersActivados[i], 0);
            EXPECT_EQ(m.registros().size(), posts_antes);
        }
        EXPECT_TRUE(m.engine().exists<CerrarComprarBoosters>()) << "the dialog stays open";
    }
}

// Calls the payment directly, with no menu open. The stock starts one below the largest 64-bit
// value, where adding a pack of 3 would wrap round to 1; it stops at the maximum instead, and the
// full 500 is still taken from the 5000.
TEST(CompraBoosters, APackStopsAtTheLargestStockAndAnUnknownBoosterCostsNothing) {
    EscenaMenu m;
    constexpr std::uint64_t kMaximo = std::numeric_limits<std::uint64_t>::max();
    m.monedas(5000);
    m.archivo().modificar(&DatosGuardados::set_CantidadDeBoosterDisponible, 2, kMaximo - 1);
    auto pago = pagar_paquete_de_boosters(m.arnes().juego(), 2, 500);
    ASSERT_TRUE(pago);
    EXPECT_EQ(pago->stock, kMaximo);
    EXPECT_EQ(pago->saldo, 4500u);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 2), kMaximo);

    // An unknown booster number gives back an empty result, and the balance stays at the 4500 left
    // by the payment above.
    EXPECT_FALSE(pagar_paquete_de_boosters(m.arnes().juego(), 11, 500));
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::TotalDeMonedas), 4500u);
}

// Follows one balance through three attempts at 900 each: 2000 goes to 1100, then to 200, and the
// third is refused. The message box has to be closed between attempts, because the buy button
// ignores taps while it is open.
TEST(CompraBoosters, TheMessageBoxPacesPurchasesAndTheChoiceShowsBehindIt) {
    EscenaMenu m;
    m.boosters({0, 0, 0, 0});
    m.monedas(2000);
    m.abrir();
    rt::Engine& e = m.engine();
    m.tap(prueba::kGuiBooster[0]);
    m.tap(prueba::kGuiComprar);
    ASSERT_TRUE(e.exists<MensajeGeneral>());
    EXPECT_EQ(e.count<MensajeGeneral>(), 1);

    // While the box is open the buy and close buttons neither act nor look pressed.
    e.input().touch_down(prueba::kGuiComprar[0], prueba::kGuiComprar[1]);
    // The finger is still down during this frame, which is when a working button would show its
    // pressed picture.
    m.frames(1);
    EXPECT_DOUBLE_EQ(e.first<BtnComprarBooster>()->image_index, 0);
    e.input().touch_up(prueba::kGuiComprar[0], prueba::kGuiComprar[1]);
    m.frames(1);
    m.tap(prueba::kGuiCerrarCompra);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::TotalDeMonedas), 1100u);
    EXPECT_TRUE(e.exists<CerrarComprarBoosters>());

    // Dimmed behind the dialog, booster 1 shows chosen with "@".
    bool elegido = false;
    for (const auto& s : m.graficos().sprites)
        elegido |= s.sprite == m.sprite("spr_icono_boosters_selecionado") && s.frame == 0;
    EXPECT_TRUE(elegido);
    EXPECT_NE(m.graficos().texto("@"), nullptr);

    m.tap(prueba::kGuiContinuar);
    m.frames(1);
    ASSERT_FALSE(e.exists<MensajeGeneral>());
    EXPECT_TRUE(e.exists<CerrarComprarBoosters>()) << "the box's tap closes only the box";
    m.tap(prueba::kGuiComprar);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::TotalDeMonedas), 200u);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 1), 6u);
    EXPECT_EQ(m.estado().boostersDisponibles[0], 6);
    m.tap(prueba::kGuiContinuar);
    m.frames(1);
    m.tap(prueba::kGuiComprar);
    EXPECT_EQ(e.first<MensajeGeneral>()->_texto, "Sin monedas suficientes");
    EXPECT_EQ(m.estado().boostersDisponibles[0], 6);
    m.tap(prueba::kGuiContinuar);
    m.frames(1);

    // Closed, the menu works again; closed too, the purchases stay in the file.
    m.tap(prueba::kGuiCerrarCompra);
    EXPECT_FALSE(e.exists<CerrarComprarBoosters>());
    EXPECT_FALSE(e.exists<BtnComprarBooster>());
    EXPECT_FALSE(e.exists<TotalDinero>());
    // Buying had left booster 1 chosen and it now has stock, so this tap switches the choice off
    // and opens no dialog.
    m.tap(prueba::kGuiBooster[0]);
    EXPECT_EQ(m.estado().boostersActivados[0], 0);
    m.tap(prueba::kGuiFuera);
    m.frames(4);
    ASSERT_FALSE(e.exists<FondoMenuPrepartida>());
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::CantidadDeBoosterDisponible, 1), 6u);
    EXPECT_EQ(m.archivo().leer(&DatosGuardados::TotalDeMonedas), 200u);
}

// The balance is set to booster 3's price, so the same number is on the screen twice and the
// separator tells the two apart: 1100 for the price, 1,100 for the coin widget.
TEST(CompraBoosters, ThePriceIsPlainBesideTheSeparatedBalance) {
    EscenaMenu m;
    m.boosters({0, 0, 0, 0});
    m.monedas(1100);
    m.abrir();
    m.tap(prueba::kGuiBooster[2]);
    m.frames(1);
    const prueba::GrabadoraGui::Texto* precio = m.graficos().texto("1100");
    ASSERT_NE(precio, nullptr);
    EXPECT_DOUBLE_EQ(precio->x, prueba::kGuiComprar[0] - 20);
    EXPECT_EQ(precio->h, rt::HAlign::Left);
    EXPECT_NE(m.graficos().texto("1,100"), nullptr) << "the coin widget";
    EXPECT_NE(m.graficos().texto("X3"), nullptr);
    EXPECT_NE(m.graficos().texto("Im\"n"), nullptr);
    EXPECT_NE(m.graficos().texto("Atrae las monedas hacia t$."), nullptr);
    EXPECT_EQ(m.graficos().veces(m.sprite("spr_moneda_juego")), 1);
}

// A second TotalDinero, created before the dialog, plays another owner's coin widget. The close
// has to find its own through idFondo, since removing by type would take both.
TEST(CompraBoosters, TheCloseRemovesOnlyItsOwnWidgetAndToleratesOneGone) {
    for (bool ya_no_esta : {false, true}) {
        SCOPED_TRACE(ya_no_esta ? "its widget gone already" : "its widget there");
        EscenaMenu m;
        m.boosters({0, 0, 0, 0});
        m.abrir();
        rt::Engine& e = m.engine();
        const TotalDinero& otro = e.create<TotalDinero>(130, 24, -3);
        m.tap(prueba::kGuiBooster[0]);
        CerrarComprarBoosters& dialogo = *e.first<CerrarComprarBoosters>();
        // The dialog still holds the id after the instance is gone, so the close has to look it up
        // and accept finding none.
        if (ya_no_esta) e.get(dialogo.idFondo)->destroy();
        m.tap(prueba::kGuiCerrarCompra);
        EXPECT_FALSE(e.exists<CerrarComprarBoosters>());
        EXPECT_FALSE(e.exists<BtnComprarBooster>());
        ASSERT_EQ(e.count<TotalDinero>(), 1);
        EXPECT_EQ(e.first<TotalDinero>()->id(), otro.id());
        EXPECT_EQ(m.veces("snd_boton_seleccion"), 2);
    }
}

}  // namespace
