// The player name: the answer rules of the name dialog, shared by the first-run title room and the
// settings popup's name button, and the dialog forms they open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/async.h"
#include "runtime/dialogs.h"
#include "runtime/instance.h"

namespace juego {

// The request id of every name dialog, first run and settings alike.
inline constexpr std::string_view kIdDialogoNombre = "id_example_1";
// Bytes of UTF-8 a name may take; the stored name is filled up with spaces to this length.
inline constexpr std::size_t kBytesNombre = 15;

// CaracterAdmitido: the 65 allowed characters in their order (A-Z, "Ñ", a-z, "ñ", the space, 0-9),
// each as its UTF-8 text.
const std::vector<std::string>& caracter_admitido();

// The name stored when none was given: 15 spaces.
const std::string& nombre_sin_dar();
// A stored name that counts as no name: empty or exactly 15 spaces.
bool nombre_vacio(std::string_view nombre);

enum class RespuestaNombre {
    Ignorada,    // another type or another request id: not ours
    Abandonada,  // the dialog was left without a text: nothing stored, nothing reopened at once
    Aceptada,    // stored in the save file and in EstadoGlobal
    Rechazada,   // empty or over 15 bytes: the retry form is open again
};

// The pure rule: the name to store for an answer text, or nothing when the text is refused (empty,
// or more than 15 bytes). The kept characters come first, in order, followed by 15 - n spaces, where
// n is the byte length of the whole answer before filtering.
bool nombre_para_guardar(std::string_view respuesta, std::string& nombre);

// The dialog forms. The first-run entry opens primera_forma, the settings popup forma_configuracion;
// both entries re-ask with forma_reintento, which offers the refused text for editing.
rt::TextInputRequest primera_forma(std::string_view texto_inicial);
rt::TextInputRequest forma_reintento(std::string_view texto_rechazado);
// The settings popup's ask: an empty field, with the current name (its fill-up spaces taken off)
// in the hint.
rt::TextInputRequest forma_configuracion(std::string_view nombre_actual);

// Opens a name dialog for self through the platform's dialog service (nothing without one).
void abrir_dialogo_nombre(const rt::Instance& self, rt::TextInputRequest forma);

// Handles one asynchronous event for self: acts only on the name dialog's answer. An accepted name
// goes to EstadoGlobal.EntradaNombreJugador, EstadoGlobal.NombreUsuario and the save file; a refused
// one reopens the dialog in its retry form with the refused text.
RespuestaNombre atender_respuesta_nombre(const rt::Instance& self, const rt::AsyncEvent& e);

}  // namespace juego
