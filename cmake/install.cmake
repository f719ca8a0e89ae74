# What `cmake --install` puts under the prefix, and how `cpack` packs it.
#
#   bin/quillon                                         the program
#   share/applications/io.github.quillon.Quillon.desktop   its menu entry
#   share/icons/hicolor/{16..256,scalable}/apps/...     its icon
#   share/metainfo/io.github.quillon.Quillon.metainfo.xml  its AppStream entry (software centres)
#   share/doc/quillon/LICENSE, copyright                the licence (copyright: Debian's form)
#   share/doc/quillon/changelog.gz, changelog.Debian.gz  the release notes (CHANGELOG), as they
#                                                       are and in Debian's changelog form
#   share/man/man1/quillon.1.gz                         the manual page (data/quillon.1.in)
#
# The desktop entry, icon and metadata are freedesktop.org conventions, so they are installed on
# Linux and the BSDs only. On Windows and macOS the install step instead runs Qt's deployment
# script, which copies the Qt libraries and plugins next to the program (or into the bundle).
include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the metadata, and is the Wayland app id
# (src/shell/main.cpp); keep them equal.
set(QUILLON_APP_ID io.github.quillon.Quillon)
set(CPACK_PACKAGE_CONTACT "The Quillon developers <quillon@users.noreply.github.com>")
# The package's own revision of a release: 1 for the first package of each release.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# CHANGELOG lists the releases, newest first, each as a line "<version> (<YYYY-MM-DD> <HH:MM>)"
# (UTC; the time may be left out for 12:00, but Debian wants each release later than the one
# before) followed by its items ("  * " and continuation lines indented by four spaces). Its
# newest release must be PROJECT_VERSION; its day is the release date of the metadata and the
# manual page.
# Writes Debian's form of it to `output`: per release a stanza "quillon (<version>-<revision>)"
# with the items as they are and a signature line dated in RFC 5322 form.
function(quillon_release_notes source output date_variable)
  file(READ ${source} text)
  set(date_regex "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]( [0-9][0-9]:[0-9][0-9])?")
  set(header_regex "[0-9]+\\.[0-9]+\\.[0-9]+ \\(${date_regex}\\)")
  string(REGEX MATCHALL "(^|\n)${header_regex}\n" headers "${text}")
  if(NOT headers)
    message(FATAL_ERROR "${source}: no release line such as \"1.0.0 (2026-12-15)\"")
  endif()
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4) # Sakamoto's day-of-week table
  set(debian "")
  set(newest "")
  foreach(header IN LISTS headers)
    string(STRIP "${header}" header)
    string(REGEX MATCH "^([0-9.]+) \\((([0-9]+)-0?([0-9]+)-0?([0-9]+))( ([0-9:]+))?\\)$" _
      "${header}")
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    set(month ${CMAKE_MATCH_4})
    set(day ${CMAKE_MATCH_5})
    set(time "${CMAKE_MATCH_7}")
    if(time STREQUAL "")
      set(time 12:00)
    endif()
    if(newest STREQUAL "")
      set(newest ${version})
      set(newest_date ${date})
    endif()
    # The items: from the end of this header to the next release line or the end of the file.
    string(FIND "${text}" "${header}\n" start)
    string(LENGTH "${header}\n" header_length)
    math(EXPR start "${start} + ${header_length}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(REGEX MATCH "\n${header_regex}\n" next "${rest}")
    if(next)
      string(FIND "${rest}" "${next}" end)
      string(SUBSTRING "${rest}" 0 ${end} items)
    else()
      set(items "${rest}")
    endif()
    string(STRIP "${items}" items)
    # Day of the week by Sakamoto's method (0 = Sunday).
    math(EXPR month_index "${month} - 1")
    list(GET month_offsets ${month_index} offset)
    set(y ${year})
    if(month LESS 3)
      math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    list(GET days ${weekday} day_name)
    list(GET months ${month_index} month_name)
    if(day LESS 10)
      set(day "0${day}")
    endif()
    string(APPEND debian
      "quillon (${version}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n\n"
      "  ${items}\n\n"
      " -- ${CPACK_PACKAGE_CONTACT}  "
      "${day_name}, ${day} ${month_name} ${year} ${time}:00 +0000\n\n")
  endforeach()
  if(NOT newest VERSION_EQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${source}: the newest release is ${newest}, the project's version "
                        "${PROJECT_VERSION}: add the release's notes")
  endif()
  string(REGEX REPLACE "\n+$" "\n" debian "${debian}")
  file(WRITE ${output} "${debian}")
  set(${date_variable} ${newest_date} PARENT_SCOPE)
endfunction()

# Debian keeps manual pages and changelogs compressed by gzip -9n (no name, no time stamp, so
# the same input gives the same bytes). Without gzip they are installed as they are.
find_program(QUILLON_GZIP gzip)
function(quillon_compressed source output_variable)
  if(QUILLON_GZIP)
    get_filename_component(name ${source} NAME)
    set(compressed ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/compressed)
    execute_process(COMMAND ${QUILLON_GZIP} -9nc INPUT_FILE ${source} OUTPUT_FILE ${compressed}
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${source}")
    endif()
    set(${output_variable} ${compressed} PARENT_SCOPE)
  else()
    set(${output_variable} ${source} PARENT_SCOPE)
  endif()
endfunction()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG data/quillon.1.in)
quillon_release_notes(${PROJECT_SOURCE_DIR}/CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian
  QUILLON_RELEASE_DATE)

set(quillon_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillon)
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/quillon/quillon) # placeholder until it is published

install(TARGETS quillon
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  BUNDLE DESTINATION .)
install(FILES LICENSE LICENSES/OFL-1.1-Liberation-Sans.txt DESTINATION ${quillon_docdir})
# The example lessons, for opening from a file manager too (the program has them compiled in).
install(DIRECTORY data/lessons/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/quillon/lessons
  FILES_MATCHING PATTERN "*.quillon")

if(UNIX AND NOT APPLE)
  install(FILES data/${QUILLON_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  configure_file(data/${QUILLON_APP_ID}.metainfo.xml.in
    ${PROJECT_BINARY_DIR}/${QUILLON_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${QUILLON_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
  install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
  # The lesson file type (*.quillon), so that a file manager opens lessons with the program.
  install(FILES data/${QUILLON_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/mime/packages
    RENAME ${QUILLON_APP_ID}.xml)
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

  # The release notes as they are (changelog) and in Debian's form (changelog.Debian), and the
  # manual page.
  configure_file(CHANGELOG ${PROJECT_BINARY_DIR}/changelog COPYONLY)
  configure_file(data/quillon.1.in ${PROJECT_BINARY_DIR}/quillon.1 @ONLY)
  foreach(doc changelog changelog.Debian)
    quillon_compressed(${PROJECT_BINARY_DIR}/${doc} installed_doc)
    install(FILES ${installed_doc} DESTINATION ${quillon_docdir})
  endforeach()
  quillon_compressed(${PROJECT_BINARY_DIR}/quillon.1 manual_page)
  install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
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
