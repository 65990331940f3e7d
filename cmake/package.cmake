# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package). The program keeps its file name: its title comes from it.
include(GNUInstallDirs)

set(VDZ_PACKAGE_NAME vodododizo)
set(VDZ_PACKAGE_MAINTAINER "vOdoDodizo developers <vodododizo@example.com>"
    CACHE STRING "Maintainer field of the Debian package")
set(_desktop ${PROJECT_SOURCE_DIR}/shell/desktop)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/${VDZ_PACKAGE_NAME})

# Debian keeps the changelog and manual pages compressed, with no time stamp
# in them (gzip -n), so that two builds give the same files.
set(_gz)
foreach(_pair "changelog;changelog.gz" "vOdoDodizo.1;vOdoDodizo.1.gz")
  list(GET _pair 0 _in)
  list(GET _pair 1 _out)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/desktop/${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/desktop
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${_desktop}/${_in} ${CMAKE_BINARY_DIR}/desktop/${_out}
    DEPENDS ${_desktop}/${_in} VERBATIM)
  list(APPEND _gz ${CMAKE_BINARY_DIR}/desktop/${_out})
endforeach()
add_custom_target(vdz_desktop_files ALL DEPENDS ${_gz})

install(TARGETS vOdoDodizo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_desktop}/vodododizo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_desktop}/vodododizo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/desktop/vOdoDodizo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/vOdoDodizo.ini.example
              ${_desktop}/copyright ${CMAKE_BINARY_DIR}/desktop/changelog.gz
        DESTINATION ${_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VDZ_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's client for SMS recipients and a scheduled-jobs log")
set(CPACK_PACKAGE_DESCRIPTION
    "A company operator logs in through a central PostgreSQL directory\n"
    "database, maintains the SMS recipients and message types in the\n"
    "company's own database, and reads and filters the log of its\n"
    "scheduled jobs. Connections use TLS.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VDZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION database)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies are those of the shared libraries the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
