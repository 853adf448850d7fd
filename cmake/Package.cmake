# The desktop package: what `cmake --install` lays out and the .deb that CPack makes from it.
#
#   <prefix>/bin/brickvolley                                   (app/brickvolley/CMakeLists.txt)
#   <prefix>/share/brickvolley/resources/                      the packaged resources
#   <prefix>/share/applications/<id>.desktop                   the menu entry
#   <prefix>/share/metainfo/<id>.metainfo.xml                  the software-centre entry
#   <prefix>/share/icons/hicolor/<N>x<N>/apps/<id>.png         the icon, painted at each size
#   <prefix>/share/man/man6/brickvolley.6.gz                   the manual page
#   <prefix>/share/doc/brickvolley/copyright                   ours, and the licence of the fonts
#   <prefix>/share/doc/brickvolley/changelog.gz                what each release changed
#
# bin/ and share/ are fixed names, not GNUInstallDirs variables: the program finds its resources
# at ../share/brickvolley/resources from its own folder (engine/platform/Paths.cpp).
set(BV_APP_ID org.brickvolley.BrickVolley)
set(BV_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(BV_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(BV_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging)

add_executable(bv_icons ${BV_PACKAGING_SOURCE}/IconSizes.cpp)
target_link_libraries(bv_icons PRIVATE bv_art bv_warnings)

set(bv_icon_files "")
foreach(size ${BV_ICON_SIZES})
  list(APPEND bv_icon_files ${BV_PACKAGING_DIR}/hicolor/${size}x${size}/apps/${BV_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${bv_icon_files}
  COMMAND bv_icons ${BV_PACKAGING_DIR}/hicolor ${BV_APP_ID} ${BV_ICON_SIZES}
  DEPENDS bv_icons
  COMMENT "Painting the desktop icon at each hicolor size"
  VERBATIM)

configure_file(${BV_PACKAGING_SOURCE}/${BV_APP_ID}.metainfo.xml ${BV_PACKAGING_DIR}/${BV_APP_ID}.metainfo.xml @ONLY)
configure_file(${BV_PACKAGING_SOURCE}/brickvolley.6 ${BV_PACKAGING_DIR}/brickvolley.6 @ONLY)
# Debian keeps manual pages compressed; -n leaves the name and time out, so the file is reproducible.
add_custom_command(
  OUTPUT ${BV_PACKAGING_DIR}/brickvolley.6.gz
  COMMAND gzip -9nfk ${BV_PACKAGING_DIR}/brickvolley.6
  DEPENDS ${BV_PACKAGING_DIR}/brickvolley.6
  VERBATIM)
configure_file(${BV_PACKAGING_SOURCE}/changelog ${BV_PACKAGING_DIR}/changelog @ONLY)
add_custom_command(
  OUTPUT ${BV_PACKAGING_DIR}/changelog.gz
  COMMAND gzip -9nfk ${BV_PACKAGING_DIR}/changelog
  DEPENDS ${BV_PACKAGING_DIR}/changelog
  VERBATIM)
# The packaged fonts come with their licence: its text is taken from the system package the build
# copies them from (fonts-dejavu-core), after our own paragraphs.
set(BV_FONT_COPYRIGHT /usr/share/doc/fonts-dejavu-core/copyright)
add_custom_command(
  OUTPUT ${BV_PACKAGING_DIR}/copyright
  COMMAND ${CMAKE_COMMAND} -DOURS=${BV_PACKAGING_SOURCE}/copyright -DFONTS=${BV_FONT_COPYRIGHT}
          -DOUT=${BV_PACKAGING_DIR}/copyright -P ${PROJECT_SOURCE_DIR}/cmake/Copyright.cmake
  DEPENDS ${BV_PACKAGING_SOURCE}/copyright ${BV_FONT_COPYRIGHT} ${PROJECT_SOURCE_DIR}/cmake/Copyright.cmake
  VERBATIM)
add_custom_target(bv_package_files ALL
  DEPENDS ${bv_icon_files} ${BV_PACKAGING_DIR}/brickvolley.6.gz ${BV_PACKAGING_DIR}/copyright
          ${BV_PACKAGING_DIR}/changelog.gz)

install(DIRECTORY ${BV_RESOURCE_DIR}/ DESTINATION share/brickvolley/resources)
install(FILES ${BV_PACKAGING_SOURCE}/${BV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${BV_PACKAGING_DIR}/${BV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${BV_PACKAGING_DIR}/hicolor DESTINATION share/icons)
install(FILES ${BV_PACKAGING_DIR}/brickvolley.6.gz DESTINATION share/man/man6)
install(FILES ${BV_PACKAGING_DIR}/copyright ${BV_PACKAGING_DIR}/changelog.gz DESTINATION share/doc/brickvolley)

# Installing packs what was built and builds nothing: scripts/package.sh builds only the game's
# own targets first, and the tests and benchmarks need not exist for a package.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The .deb. Its Depends line comes from dpkg-shlibdeps on the installed program, so it names the
# Debian runtime packages (libsdl2-2.0-0, libbox2d2, libssl3, ...) at the versions linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brickvolley)
set(CPACK_PACKAGE_VENDOR "The Brick Volley team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait brick breaker that shoots streams of balls")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Drag to aim, release to shoot a stream of balls at a grid of numbered bricks; after each turn\n"
    "the board moves down one row. Three modes: stages with stars, 30-ball stream stages and an\n"
    "endless mode. In English, Spanish and Portuguese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Brick Volley team <team@brickvolley.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when the advert client first asks a server for something, so not among the linked ones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcurl4)
# "Rate the game" and the privacy link open the browser through xdg-open; without it the game
# shows the address and copies it to the clipboard instead, so it is recommended, not required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
