// Every room of the game, registered with the engine in one place.
#include <string>

#include "core/control_anuncios.h"
#include "core/intro.h"
#include "core/juego.h"
#include "core/primera_partida.h"
#include "frontend/marcadores.h"
#include "frontend/menu_principal.h"
#include "online/inicio_sesion.h"
#include "online/pantallas_bloqueo.h"
#include "online/tabla_mejores_puntajes.h"
#include "run/control_juego.h"
#include "run/nivel_1.h"
#include "run/pantallas_fin_partida.h"

namespace juego {

namespace {

rt::RoomDef sala(const char* nombre) {
    rt::RoomDef r;
    r.name = nombre;
    return r;
}

// A menu room: the level's three background layers at rest behind the room's controls.
rt::RoomDef sala_de_menu(const char* nombre, void (*colocar)(rt::Engine&)) {
    rt::RoomDef r = sala(nombre);
    for (const char* capa : {"Fondo_1", "Fondo_2", "Fondo_3"}) {
        rt::BackgroundLayer fondo;
        fondo.name = capa;
        fondo.sprite_name = std::string("spr_fondo_") + capa[6];
        r.backgrounds.push_back(fondo);
    }
    r.place_instances = colocar;
    return r;
}

}  // namespace

void registrar_salas(rt::Engine& engine) {
    rt::RoomDef arranque = sala("rm_arranque");
    // The login follows the boot, which makes the save file and sets the server settings it sends.
    // The advert control is there before the service reports its start, and stays for the game.
    arranque.place_instances = [](rt::Engine& e) {
        e.create<Intro>(0, 0, 0);
        e.create<InicioDeSesion>(0, 0, 0);
        e.create<ControlAnuncios>(0, 0, 0);
    };
    engine.add_room(arranque);

    rt::RoomDef bloqueado = sala("rm_juego_bloqueado");
    bloqueado.place_instances = [](rt::Engine& e) { e.create<ControlJuegoBloqueado>(0, 0, 0); };
    engine.add_room(bloqueado);

    rt::RoomDef actualizar = sala("rm_actualizar_juego");
    actualizar.place_instances = [](rt::Engine& e) { e.create<ControlActualizarJuego>(0, 0, 0); };
    engine.add_room(actualizar);

    rt::RoomDef inicio = sala("rm_inicio");
    rt::BackgroundLayer titulo;
    titulo.name = "Titulo";
    titulo.sprite_name = "spr_titulo";
    titulo.tile_x = false;
    inicio.backgrounds.push_back(titulo);
    inicio.place_instances = [](rt::Engine& e) { e.create<ControlInicio>(0, 0, 0); };
    engine.add_room(inicio);

    rt::RoomDef historia = sala("rm_historia");
    historia.place_instances = [](rt::Engine& e) { e.create<Historia>(0, 0, 0); };
    engine.add_room(historia);

    engine.add_room(sala_de_nivel("rm_nivel_1", colocar_nivel_1));  // the tutorial, laid out by hand
    engine.add_room(sala_de_nivel("rm_nivel_procedural"));          // the controller lays the level out
    engine.add_room(sala_de_menu("rm_menu_principal", colocar_menu_principal));
    engine.add_room(sala_de_menu("rm_tienda_skins", colocar_tienda_skins));  // the shop: tabs, grid, unlock
    rt::RoomDef terminada = sala("rm_partida_terminada");  // after a passed level
    terminada.background_colour = kColorFondoTabla;
    terminada.place_instances = [](rt::Engine& e) {
        e.create<ControlPartidaTerminada>(0, 0, 0);
        e.create<TablaMejoresPuntajes>(0, 0, 0);
        e.create<MarcadorPuntajeDeTemporada>(40, 30, 0);
        e.create<BtnInformacionTabla>(196, 30, 0);
        e.create<BtnSiguienteNivel>(108, 330, 0);
    };
    engine.add_room(terminada);
    rt::RoomDef creditos = sala("rm_creditos");  // credits: the back button so far
    creditos.place_instances = colocar_creditos;
    engine.add_room(creditos);
}

}  // namespace juego
