# Embeds the chunk catalogue into the game library: catalogo_bloques.txt becomes a generated table
# at build time. Also builds the catalogue report tool (tools/chunks/), which is not part of the game.
set(CHUNKS_TXT ${CMAKE_CURRENT_SOURCE_DIR}/chunks/catalogo_bloques.txt)
set(CHUNKS_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/chunks/catalogo_datos.cpp)
add_custom_command(
  OUTPUT ${CHUNKS_GENERATED}
  COMMAND ${CMAKE_COMMAND} -DENTRADA=${CHUNKS_TXT} -DSALIDA=${CHUNKS_GENERATED}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/chunks/genera_catalogo.cmake
  DEPENDS ${CHUNKS_TXT} ${CMAKE_CURRENT_SOURCE_DIR}/chunks/genera_catalogo.cmake
  COMMENT "Embedding the chunk catalogue"
  VERBATIM)
target_sources(runner_game PRIVATE ${CHUNKS_GENERATED})

# The catalogue's figures beside the target figures (run by a test in tests/chunks/).
set(CHUNKS_TOOLS ${PROJECT_SOURCE_DIR}/tools/chunks)
if(EXISTS ${CHUNKS_TOOLS}/informe_main.cpp)
  add_library(chunks_cifras STATIC ${CHUNKS_TOOLS}/cifras.cpp)
  target_include_directories(chunks_cifras PUBLIC ${PROJECT_SOURCE_DIR}/tools ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(chunks_cifras PUBLIC runner_game)
  add_executable(chunks_informe ${CHUNKS_TOOLS}/informe_main.cpp)
  target_link_libraries(chunks_informe PRIVATE chunks_cifras)
endif()
