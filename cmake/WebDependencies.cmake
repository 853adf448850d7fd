# The browser build's libraries: static wasm libraries that scripts/web/deps.sh built from Debian's
# source packages into BV_WEB_PREFIX (outside the clone). They are named here as imported targets
# under the same names the desktop build gets from Debian's packages, so that every CMakeLists.txt
# of the engine and the game stays as it is. The .a files are linked by path: emcc turns a bare
# -lSDL2_mixer into its own download-only port.
set(BV_WEB_PREFIX "" CACHE PATH "the libraries built by scripts/web/deps.sh")
if(NOT BV_WEB_PREFIX OR NOT EXISTS "${BV_WEB_PREFIX}/lib")
  message(FATAL_ERROR "BV_WEB_PREFIX='${BV_WEB_PREFIX}': build the browser libraries first (bash scripts/web.sh)")
endif()

# bv_web_library(TARGET LIBRARY [INCLUDE_SUBDIR] [LINKS target...])
function(bv_web_library target library)
  cmake_parse_arguments(arg "" "INCLUDE_SUBDIR" "LINKS" ${ARGN})
  set(file "${BV_WEB_PREFIX}/lib/${library}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: rebuild the browser libraries (bash scripts/web.sh)")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${BV_WEB_PREFIX}/include/${arg_INCLUDE_SUBDIR}"
    INTERFACE_LINK_LIBRARIES "${arg_LINKS}")
endfunction()

bv_web_library(web::ogg libogg.a)
bv_web_library(web::vorbis libvorbis.a LINKS web::ogg)
bv_web_library(web::freetype libfreetype.a INCLUDE_SUBDIR freetype2)
bv_web_library(SQLite::SQLite3 libsqlite3.a)
bv_web_library(OpenSSL::Crypto libcrypto.a)
bv_web_library(pugixml::pugixml libpugixml.a)
bv_web_library(box2d::box2d libbox2d.a)
bv_web_library(PkgConfig::ZSTD libzstd.a)
bv_web_library(PkgConfig::VORBISFILE libvorbisfile.a LINKS web::vorbis)
bv_web_library(SDL2::SDL2 libSDL2.a INCLUDE_SUBDIR SDL2)
bv_web_library(SDL2_image::SDL2_image libSDL2_image.a INCLUDE_SUBDIR SDL2 LINKS SDL2::SDL2)
bv_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a INCLUDE_SUBDIR SDL2 LINKS "SDL2::SDL2;web::freetype")
bv_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a INCLUDE_SUBDIR SDL2 LINKS "SDL2::SDL2;PkgConfig::VORBISFILE")
# A page has no threads: the advert worker's and the art decoders' work runs on the main loop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The page's own JavaScript snippets (EM_ASM) name their arguments $0, $1...
target_compile_options(bv_warnings INTERFACE -Wno-dollar-in-identifier-extension)
