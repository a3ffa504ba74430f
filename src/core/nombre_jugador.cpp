// The name dialog's answer rules and forms.
#include "core/nombre_jugador.h"

#include <algorithm>
#include <cstdint>

#include "core/datos_guardados.h"
#include "core/juego.h"
#include "runtime/engine.h"

namespace juego {

namespace {

constexpr std::string_view kTituloPrimera = "Ingresa un nombre de jugador";
constexpr std::string_view kTituloReintento =
    "Superaste el número de caracteres o no ingresaste nada. Ingresa un nombre de jugador";
constexpr std::string_view kMensaje =
    "Máximo 15 caracteres. No ingreses emojis o caracteres especiales porque se eliminarán "
    "automáticamente:";
constexpr std::string_view kEjemplo = "Ejemplo: Dino77";

// The byte length of the UTF-8 character that starts at s[i]. A byte that does not start a
// well-formed character stands alone, so it is dropped by the filter without taking its neighbours.
std::size_t largo_caracter(std::string_view s, std::size_t i) {
    const auto b = std::uint8_t(s[i]);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 1;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((std::uint8_t(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

rt::TextInputRequest forma(std::string_view titulo, std::string_view texto_inicial) {
    rt::TextInputRequest r;
    r.id = std::string(kIdDialogoNombre);
    r.title = std::string(titulo);
    r.message = std::string(kMensaje);
    r.ok_label = "OK";
    r.cancel_label = "##";
    r.initial_text = std::string(texto_inicial);
    r.hint = std::string(kEjemplo);
    return r;
}

}  // namespace

const std::vector<std::string>& caracter_admitido() {
    static const std::vector<std::string> lista = [] {
        std::vector<std::string> l;
        for (char c = 'A'; c <= 'Z'; ++c) l.emplace_back(1, c);
        l.emplace_back("Ñ");
        for (char c = 'a'; c <= 'z'; ++c) l.emplace_back(1, c);
        l.emplace_back("ñ");
        l.emplace_back(" ");
        for (char c = '0'; c <= '9'; ++c) l.emplace_back(1, c);
        return l;
    }();
    return lista;
}

const std::string& nombre_sin_dar() {
    static const std::string espacios(kBytesNombre, ' ');
    return espacios;
}

bool nombre_vacio(std::string_view nombre) {
    return nombre.empty() || nombre == nombre_sin_dar();
}

bool nombre_para_guardar(std::string_view respuesta, std::string& nombre) {
    // The length counts every byte typed, dropped characters included.
    const std::size_t n = respuesta.size();
    if (n == 0 || n > kBytesNombre) return false;
    const auto& admitidos = caracter_admitido();
    nombre.clear();
    for (std::size_t i = 0; i < n;) {
        const std::size_t largo = largo_caracter(respuesta, i);
        const std::string_view c = respuesta.substr(i, largo);
        if (std::find(admitidos.begin(), admitidos.end(), c) != admitidos.end()) nombre.append(c);
        i += largo;
    }
    nombre.append(kBytesNombre - n, ' ');
    return true;
}

rt::TextInputRequest primera_forma(std::string_view texto_inicial) {
    return forma(kTituloPrimera, texto_inicial);
}

rt::TextInputRequest forma_reintento(std::string_view texto_rechazado) {
    return forma(kTituloReintento, texto_rechazado);
}

rt::TextInputRequest forma_configuracion(std::string_view nombre_actual) {
    rt::TextInputRequest r = forma(kTituloPrimera, "");
    r.message = "Máximo 15 caracteres:";
    r.cancel_label = "Cancelar";
    r.hint = "Tu nombre actual es: " + std::string(nombre_actual);
    return r;
}

void abrir_dialogo_nombre(const rt::Instance& self, rt::TextInputRequest f) {
    if (rt::Dialogs* d = self.engine().services().dialogs) d->open_text_input(std::move(f));
}

RespuestaNombre atender_respuesta_nombre(const rt::Instance& self, const rt::AsyncEvent& e) {
    if (e.str("type") != rt::kTextInputAnswerType || e.str("id") != kIdDialogoNombre)
        return RespuestaNombre::Ignorada;
    rt::Engine& engine = self.engine();
    // A dialog left with its second button (or dismissed) brings no text. Asking again at once
    // would trap the player in a dialog they just chose to leave, so nothing reopens it here: the
    // title room asks again when its prompt is tapped, and the settings keep the stored name.
    if (!e.has("String") || e.str("cancelled") == "1") {
        engine.log().write("Name dialog left without an answer: nothing stored");
        return RespuestaNombre::Abandonada;
    }
    EstadoGlobal& g = global(self);
    g.EntradaNombreJugador = e.str("String");
    std::string nombre;
    if (!nombre_para_guardar(g.EntradaNombreJugador, nombre)) {
        engine.log().write("Name refused (" + std::to_string(g.EntradaNombreJugador.size()) +
                           " bytes): asking again");
        abrir_dialogo_nombre(self, forma_reintento(g.EntradaNombreJugador));
        return RespuestaNombre::Rechazada;
    }
    ArchivoDatosGuardados archivo(juego_de(self).almacen(), engine.log());
    const std::string guardado = archivo.modificar(&DatosGuardados::set_NombreDeUsuario, nombre);
    g.EntradaNombreJugador = guardado;
    g.NombreUsuario = guardado;
    return RespuestaNombre::Aceptada;
}

}  // namespace juego
