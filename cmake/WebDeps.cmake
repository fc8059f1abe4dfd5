# The libraries of the browser build, from the prefix tools/web/build-deps.sh
# fills. They get the names the desktop build's pkg-config targets have, so the
# engine and the game link the same way on both.
set(GLACETTE_WEB_DEPS "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps" CACHE PATH "Prefix of the web libraries")
if(NOT EXISTS "${GLACETTE_WEB_DEPS}/lib/libpixman-1.a")
  message(FATAL_ERROR "No web libraries in ${GLACETTE_WEB_DEPS}: run tools/web/build-deps.sh")
endif()

function(glacette_web_lib name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${GLACETTE_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${GLACETTE_WEB_DEPS}/include;${GLACETTE_WEB_DEPS}/include/pixman-1;${GLACETTE_WEB_DEPS}/include/SDL2;${GLACETTE_WEB_DEPS}/include/freetype2;${GLACETTE_WEB_DEPS}/include/harfbuzz"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

glacette_web_lib(ZLIB z)
glacette_web_lib(PNG png16 z)
glacette_web_lib(PIXMAN pixman-1)
glacette_web_lib(PUGIXML pugixml)
glacette_web_lib(SDL2 SDL2)
# SDL2_ttf lays out with HarfBuzz over FreeType, as Debian's desktop build does.
glacette_web_lib(SDL2_TTF SDL2_ttf harfbuzz freetype SDL2)
# Web Audio stands in for the mixer.
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

# The turned-sprite loop's SSE2 becomes WebAssembly SIMD; every browser that
# plays the game has had it since 2021.
add_compile_options(-msimd128 -msse2)

# Emscripten's compiler is clang: the first two are GCC's own, and clang counts
# the scalar fallbacks that the SIMD paths leave unused as dead code.
list(REMOVE_ITEM GLACETTE_WARNINGS -Wshadow=local -Wno-restrict)
list(APPEND GLACETTE_WARNINGS -Wno-unused-function)
