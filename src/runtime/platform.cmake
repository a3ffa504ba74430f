# The runtime's platform libraries: SDL2 for the window and events, SDL_ttf for ordinary fonts,
# libepoxy for OpenGL ES 3.0 entry points and libpng for sprite strips and screenshots.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RUNNER_PLATFORM REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf epoxy libpng)
target_link_libraries(runner_runtime PUBLIC PkgConfig::RUNNER_PLATFORM)
