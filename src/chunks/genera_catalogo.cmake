# Turns catalogo_bloques.txt into a C++ table, so the game never reads the text at run time.
# Usage: cmake -DENTRADA=<txt> -DSALIDA=<cpp> -P genera_catalogo.cmake
# A malformed line stops the build with the line number instead of shipping a broken catalogue.
cmake_minimum_required(VERSION 3.25)

set(tipos crear_bloque crear_moneda crear_diamante crear_picos crear_picos_vertical
          crear_bloque_salto crear_misil crear_cofre crear_cactus crear_canon)
set(enumeradores Plataforma Moneda Diamante Picos PicosVertical BloqueSaltar Misil Cofre Captus Canon)
set(ultimo_id 330)

file(STRINGS "${ENTRADA}" lineas)
set(cuerpo "")
set(total 0)
set(id_anterior 0)
set(numero 0)
foreach(i RANGE 0 ${ultimo_id})
  set(cuenta_${i} 0)
endforeach()

foreach(linea IN LISTS lineas)
  math(EXPR numero "${numero} + 1")
  string(STRIP "${linea}" linea)
  if(linea STREQUAL "" OR linea MATCHES "^#")
    continue()
  endif()
  if(NOT linea MATCHES "^([0-9]+)[ \t]+([a-z_]+)[ \t]+([0-9]+)[ \t]+([0-9]+)([ \t]+([0-9]+))?$")
    message(FATAL_ERROR "${ENTRADA}:${numero}: expected 'id kind dx y [w]', got '${linea}'")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(tipo ${CMAKE_MATCH_2})
  set(dx ${CMAKE_MATCH_3})
  set(y ${CMAKE_MATCH_4})
  set(w "${CMAKE_MATCH_6}")
  if(id LESS 1 OR id GREATER ${ultimo_id})
    message(FATAL_ERROR "${ENTRADA}:${numero}: id ${id} outside 1..${ultimo_id}")
  endif()
  if(id LESS id_anterior)
    message(FATAL_ERROR "${ENTRADA}:${numero}: id ${id} after ${id_anterior}; an entry's lines must stay together and ids ascend")
  endif()
  set(id_anterior ${id})
  list(FIND tipos "${tipo}" indice)
  if(indice LESS 0)
    message(FATAL_ERROR "${ENTRADA}:${numero}: unknown kind '${tipo}'")
  endif()
  if(tipo STREQUAL "crear_bloque")
    if(w STREQUAL "")
      message(FATAL_ERROR "${ENTRADA}:${numero}: a platform needs its width")
    endif()
  elseif(NOT w STREQUAL "")
    message(FATAL_ERROR "${ENTRADA}:${numero}: only platforms take a width")
  else()
    set(w 0)
  endif()
  if(dx GREATER 255 OR y GREATER 65535 OR w GREATER 255)
    message(FATAL_ERROR "${ENTRADA}:${numero}: value out of range")
  endif()
  list(GET enumeradores ${indice} enumerador)
  string(APPEND cuerpo "    {Tipo::${enumerador}, ${dx}, ${y}, ${w}},\n")
  math(EXPR cuenta_${id} "${cuenta_${id}} + 1")
  math(EXPR total "${total} + 1")
endforeach()

if(total EQUAL 0)
  # A zero-length array is not C++; keep one unused element.
  set(cuerpo "    {Tipo::Moneda, 0, 0, 0},\n")
endif()
if(total GREATER 65535)
  message(FATAL_ERROR "${ENTRADA}: ${total} placements do not fit the 16-bit index")
endif()

set(inicio "")
set(acumulado 0)
foreach(i RANGE 0 ${ultimo_id})
  string(APPEND inicio "${acumulado}, ")
  math(EXPR acumulado "${acumulado} + ${cuenta_${i}}")
endforeach()
string(APPEND inicio "${acumulado}")

file(WRITE "${SALIDA}.tmp"
"// Generated from catalogo_bloques.txt by genera_catalogo.cmake; edit the text file, not this one.
#include \"chunks/catalogo.h\"

namespace chunks {

extern const Colocacion kColocaciones[];
extern const std::uint16_t kInicio[kUltimoId + 2];

const Colocacion kColocaciones[] = {
${cuerpo}};

const std::uint16_t kInicio[kUltimoId + 2] = {${inicio}};

}  // namespace chunks
")
file(COPY_FILE "${SALIDA}.tmp" "${SALIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SALIDA}.tmp")
