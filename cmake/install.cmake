# What `cmake --install` puts under the prefix, and how `cpack` packs it.
#
#   bin/quillon                                         the program
#   share/applications/io.github.quillon.Quillon.desktop   its menu entry
#   share/icons/hicolor/{16..256,scalable}/apps/...     its icon
#   share/metainfo/io.github.quillon.Quillon.metainfo.xml  its AppStream entry (software centres)
#   share/doc/quillon/LICENSE, copyright                the licence (copyright: Debian's form)
#
# The desktop entry, icon and metadata are freedesktop.org conventions, so they are installed on
# Linux and the BSDs only. On Windows and macOS the install step instead runs Qt's deployment
# script, which copies the Qt libraries and plugins next to the program (or into the bundle).
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the metadata, and is the Wayland app id
# (src/shell/main.cpp); keep them equal.
set(QUILLON_APP_ID io.github.quillon.Quillon)
# The day PROJECT_VERSION was released, for the metadata's release list; bump both together.
set(QUILLON_RELEASE_DATE 2026-12-15)

set(quillon_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillon)
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quillon/quillon) # placeholder until it is published

install(TARGETS quillon
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  BUNDLE DESTINATION .)
install(FILES LICENSE LICENSES/OFL-1.1-Liberation-Sans.txt DESTINATION ${quillon_docdir})

if(UNIX AND NOT APPLE)
  install(FILES data/${QUILLON_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  configure_file(data/${QUILLON_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/${QUILLON_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${QUILLON_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
  # Debian's copyright file beside the licence, in its machine-readable form: the MIT text as the
  # licence field and the third-party notes as a comment, every line indented by one space, blank
  # lines written as " .".
  file(READ LICENSE licence_text)
  string(FIND "${licence_text}" "\n---" notes_start)
  if(notes_start EQUAL -1)
    message(FATAL_ERROR "LICENSE: the third-party notes below a line of dashes are missing")
  endif()
  string(SUBSTRING "${licence_text}" 0 ${notes_start} mit_text)
  string(SUBSTRING "${licence_text}" ${notes_start} -1 notes_text)
  string(REGEX REPLACE "^\n-+\nThird-party\n+" "" notes_text "${notes_text}")
  foreach(field mit_text notes_text)
    string(REGEX REPLACE "\n+$" "" ${field} "${${field}}")
    string(REPLACE "\n\n" "\n.\n" ${field} "${${field}}")
    string(REPLACE "\n" "\n " ${field} "${${field}}")
  endforeach()
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: quillon
Source: @CPACK_PACKAGE_HOMEPAGE_URL@
Comment:
 @notes_text@

Files: *
Copyright: 2026 The Quillon developers
License: Expat
 @mit_text@
]] @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${quillon_docdir})
endif()

# Qt's deployment script (Qt 6.3 and later) for a self-contained Windows folder or macOS bundle.
# Off elsewhere: on Linux the distribution's Qt packages provide the libraries, and a newer Qt
# would otherwise copy its own libraries into the prefix. Turning it on under Qt 6.4 on Linux
# only checks that the script is generated; Qt 6.4 deploys nothing there.
if(WIN32 OR APPLE)
  set(deploy_default ON)
else()
  set(deploy_default OFF)
endif()
option(QUILLON_DEPLOY_QT "Copy the Qt runtime next to the installed program" ${deploy_default})
if(QUILLON_DEPLOY_QT)
  if(NOT COMMAND qt_generate_deploy_app_script)
    message(FATAL_ERROR "QUILLON_DEPLOY_QT needs Qt 6.3 or later")
  endif()
  if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
    qt_generate_deploy_app_script(TARGET quillon OUTPUT_SCRIPT deploy_script
      NO_UNSUPPORTED_PLATFORM_ERROR)
  else()
    qt_generate_deploy_app_script(TARGET quillon FILENAME_VARIABLE deploy_script
      NO_UNSUPPORTED_PLATFORM_ERROR)
  endif()
  install(SCRIPT ${deploy_script})
endif()

# Packages: `cpack -G DEB` on Debian and its derivatives. The package's dependencies are computed
# by dpkg-shlibdeps (dpkg-dev) from the libraries the program links; Debian ships Qt's X11 and
# offscreen platform plugins in libqt6gui6, which the program links, so no plugin needs naming.
# The icon cache and the menu database are refreshed by the dpkg triggers of the icon theme and
# desktop-file-utils, so the package needs no maintainer scripts of its own.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "The Quillon developers <quillon@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching tool for quantitative finance models")
# Debian wants the long description in lines of under 80 characters.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Quillon shows how the classic models of quantitative finance behave. A small"
  "launcher opens six model windows: short-rate paths and bond prices, the"
  "binomial lattice and its terminal distribution, an explicit finite-difference"
  "grid for options, mean-variance portfolios, Brownian paths and a Monte Carlo"
  "sweep of the Heston stochastic-volatility model. Each window computes at once"
  "from the parameters on its panel and draws on a plot that zooms and pans.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quillon)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # quillon_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
elseif(APPLE)
  set(CPACK_GENERATOR DragNDrop)
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
