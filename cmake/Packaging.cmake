# The Debian package: `cpack -G DEB` in a build folder makes
# quillon_<version>_amd64.deb from what `cmake --install` installs
# (resources/install.cmake), with the files Debian asks of every package:
# the copyright and the changelog in /usr/share/doc/quillon.
#
# scripts/package.sh builds the package and checks it with lintian.
include(GNUInstallDirs)

# ---- /usr/share/doc/quillon --------------------------------------------------
set(QUILLON_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillon)
# The version has no Debian revision (a native package), so the changelog is
# changelog.gz rather than changelog.Debian.gz; -n keeps the name and time out
# of the archive, so a rebuild gives the same bytes.
find_program(QUILLON_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${QUILLON_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/resources/debian/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog
  VERBATIM)
add_custom_target(quillon_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/resources/debian/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${QUILLON_DOC_DIR})

# ---- the package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Quillon developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillon developers <developers@quillon.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.quillon.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "motion-controller task files to HTML listings and web pages")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME quillon)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillon.example/")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillon developers <developers@quillon.example>")
# The libraries from dpkg-shlibdeps, and the fonts the windows are laid out
# for: the desktop program asks for Liberation Sans and Liberation Mono by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description below the summary; CPack sets the blank before each
# line and the "." for the empty one, as Debian's control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Quillon loads a motion-controller task file (.TSK), a BASIC-like program
with one statement a line, tidies its layout and turns it into an HTML
listing or a whole web page: keywords bold, remarks in colour, header,
footer, links and a download button.

The package holds the desktop program quillon (Qt 6) and the command-line
converter quillon-convert for scripts, batch jobs and continuous
integration.")

include(CPack)
