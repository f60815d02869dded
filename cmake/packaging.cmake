# Installed like a desktop app: the binary, its desktop entry, icons, AppStream metainfo and the
# licences under the prefix, and a Debian package of all that through CPack (scripts/package).
# The QML and the fonts need nothing here: both are compiled into the binary as resources.
include(GNUInstallDirs)

# One id names the desktop file, the AppStream component and the icon; the app gives it to the
# window system so the running window is matched to its menu entry.
set(SCRUBLINE_APP_ID "com.quillfen.Scrubline")

# The package carries the app's own version constant.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/core/app_version.h _version_line REGEX "kAppVersion = \"")
string(REGEX MATCH "\"([^\"]+)\"" _ "${_version_line}")
set(SCRUBLINE_VERSION "${CMAKE_MATCH_1}")
if(NOT SCRUBLINE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "kAppVersion (${SCRUBLINE_VERSION}) and the project version "
    "(${PROJECT_VERSION}) differ")
endif()

set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/scrubline)
# Installed folders are 0755 whatever the umask of the one who packages.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

configure_file(${_packaging}/scrubline.desktop.in ${_generated}/${SCRUBLINE_APP_ID}.desktop @ONLY)
configure_file(${_packaging}/scrubline.metainfo.xml.in
  ${_generated}/${SCRUBLINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_generated}/${SCRUBLINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_generated}/${SCRUBLINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn once as SVG; the fixed sizes are rendered from it at build time.
find_program(SCRUBLINE_RSVG_CONVERT rsvg-convert REQUIRED)
install(FILES ${_packaging}/scrubline.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${SCRUBLINE_APP_ID}.svg)
set(_packaging_outputs)
foreach(_size 16 32 48 64 128 256)
  set(_png ${_generated}/icons/${_size}/${SCRUBLINE_APP_ID}.png)
  add_custom_command(OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/icons/${_size}
    COMMAND ${SCRUBLINE_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png} ${_packaging}/scrubline.svg
    DEPENDS ${_packaging}/scrubline.svg VERBATIM)
  list(APPEND _packaging_outputs ${_png})
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# Debian wants the changelog compressed, without a time stamp in the gzip header.
add_custom_command(OUTPUT ${_generated}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${_packaging}/changelog ${_generated}/changelog
  COMMAND gzip -9nf ${_generated}/changelog
  DEPENDS ${_packaging}/changelog VERBATIM)
list(APPEND _packaging_outputs ${_generated}/changelog.gz)

# The manual page is the app's own --help and --version, so it cannot drift from them.
find_program(SCRUBLINE_HELP2MAN help2man REQUIRED)
add_custom_command(OUTPUT ${_generated}/scrubline.1.gz
  COMMAND ${SCRUBLINE_HELP2MAN} --no-info --name "run a small cleaning business"
          --output ${_generated}/scrubline.1 $<TARGET_FILE:scrubline>
  COMMAND gzip -9nf ${_generated}/scrubline.1
  DEPENDS scrubline VERBATIM)
list(APPEND _packaging_outputs ${_generated}/scrubline.1.gz)
install(FILES ${_generated}/scrubline.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

add_custom_target(scrubline_packaging_files ALL DEPENDS ${_packaging_outputs})

install(FILES ${_packaging}/copyright ${_generated}/changelog.gz DESTINATION ${_docdir})
# The bundled fonts' licences, beside the copyright file that points to them.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/fonts/ DESTINATION ${_docdir}/fonts
  FILES_MATCHING PATTERN "*.txt")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME scrubline)
set(CPACK_PACKAGE_VERSION ${SCRUBLINE_VERSION})
set(CPACK_PACKAGE_VENDOR Quillfen)
set(CPACK_PACKAGE_CONTACT "Quillfen <support@quillfen.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cleaning business manager: clients, jobs, invoices")
# Lines under 80 characters, for the terminals that show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Scrubline runs a small cleaning business from one or several office\n"
  "computers: clients and their properties, cleaners, a service catalog, jobs\n"
  "and repeat cleanings, a calendar, invoices, and sync between computers\n"
  "through a shared folder. All data stays in the user's Documents folder.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What Qt loads at run time and dpkg-shlibdeps cannot see: the QML modules behind the imports
# (the file and folder dialogs bring the folder list model, and their icons the SVG image
# plugin) and the platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates,"
  " qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-dialogs,"
  " qml6-module-qtqml-workerscript, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins,"
  " libqt6svg6")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DEPENDS ${CPACK_DEBIAN_PACKAGE_DEPENDS})
include(CPack)
