# The browser build's program: brickvolley.js + brickvolley.wasm + brickvolley.data (the packaged
# resources that scripts/web.sh prepared in BV_WEB_RESOURCES), for the page web/index.html.
set(BV_WEB_RESOURCES "" CACHE PATH "the resource folder prepared for the page (scripts/web.sh)")
if(NOT BV_WEB_RESOURCES OR NOT EXISTS "${BV_WEB_RESOURCES}/fonts")
  message(FATAL_ERROR "BV_WEB_RESOURCES='${BV_WEB_RESOURCES}': prepare the resources first (bash scripts/web.sh)")
endif()
# SDL 2.26's audio code calls two library functions this emscripten does not include by itself;
# the list goes in a file because CMake mangles the '$' of the names on a command line.
set(BV_WEB_LIBRARY_FUNCS ${CMAKE_BINARY_DIR}/web-library-funcs.json)
file(WRITE ${BV_WEB_LIBRARY_FUNCS} "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
set_target_properties(brickvolley PROPERTIES SUFFIX ".js")
# The save's write-back hook (a static constructor: part of the program, so always linked).
target_sources(brickvolley PRIVATE ${PROJECT_SOURCE_DIR}/game/common/WebSaveSync.cpp)
# The play report on demand, for the page's checks (exported from the program itself).
target_sources(brickvolley PRIVATE ${PROJECT_SOURCE_DIR}/app/brickvolley/PlayReportWeb.cpp)
target_link_libraries(brickvolley PRIVATE SQLite::SQLite3)
target_link_options(brickvolley PRIVATE
  -fexceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=0
  -sMODULARIZE=0
  -sINVOKE_RUN=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ENV','ccall']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${BV_WEB_LIBRARY_FUNCS}"
  --preload-file "${BV_WEB_RESOURCES}@/resources")
set_property(TARGET brickvolley APPEND PROPERTY LINK_DEPENDS ${BV_WEB_RESOURCES}/stamp)

# The play benchmark's frame in a page (bench/web): build/wasm/bin/bv_play_page.js, run by
# `node web/test/run.mjs bench`.
add_executable(bv_play_page ${PROJECT_SOURCE_DIR}/bench/web/PlayPageBench.cpp)
target_include_directories(bv_play_page PRIVATE ${PROJECT_SOURCE_DIR}/bench/game ${PROJECT_SOURCE_DIR}/tests/support)
target_link_libraries(bv_play_page PRIVATE bv_game bv_warnings)
set_target_properties(bv_play_page PROPERTIES SUFFIX ".js")
target_link_options(bv_play_page PRIVATE
  -fexceptions -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${BV_WEB_LIBRARY_FUNCS}"
  --preload-file "${BV_WEB_RESOURCES}@/resources")
