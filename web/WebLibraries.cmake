# The libraries of the page, built with emscripten by web/deps.sh into one
# prefix. Linked by their .a paths: emscripten maps -lSDL2 to its own port.
set(BB_WEB_PREFIX "" CACHE PATH "Prefix of the emscripten-built libraries (web/deps.sh prints it)")
if(NOT EXISTS "${BB_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "BB_WEB_PREFIX='${BB_WEB_PREFIX}' holds no libSDL2.a: build the page with scripts/web")
endif()
function(bb_web_library target archive)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${BB_WEB_PREFIX}/lib/${archive};${ARGN}"
    INTERFACE_INCLUDE_DIRECTORIES "${BB_WEB_PREFIX}/include;${BB_WEB_PREFIX}/include/SDL2")
endfunction()
bb_web_library(SDL2::SDL2 libSDL2.a)
bb_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
bb_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
bb_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${BB_WEB_PREFIX}/lib/libfreetype.a" SDL2::SDL2)
bb_web_library(pugixml::pugixml libpugixml.a)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # the page runs on one thread
