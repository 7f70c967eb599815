# Debian package of the panel: `cpack -G DEB` in the build folder, or
# tests/package/check-deb.sh, which also checks what it holds. The shell's own
# CMakeLists installs the program, its desktop entry and its icons; this file
# adds what a panel PC needs around them and the package's metadata.
include(GNUInstallDirs)

set(QUORVO_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# Start with the graphical session; hands over to the user service when enabled.
# Sessions read /etc/xdg/autostart: the package is built with the prefix /usr,
# for which the full configuration folder is /etc.
install(FILES ${QUORVO_PACKAGING_DIR}/com.kavrell.quorvo-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart
        RENAME com.kavrell.quorvo.desktop)
install(PROGRAMS ${QUORVO_PACKAGING_DIR}/quorvo-autostart
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quorvo)
install(FILES ${QUORVO_PACKAGING_DIR}/quorvo.service DESTINATION lib/systemd/user)
# The TV's preset settings, all commented out: the IT team's to fill in.
install(FILES ${QUORVO_PACKAGING_DIR}/quorvo.conf
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvo)

# Documentation, with the Debian copyright and a compressed changelog.
set(QUORVO_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${QUORVO_CHANGELOG_GZ}
  COMMAND gzip -9nc ${QUORVO_PACKAGING_DIR}/changelog > ${QUORVO_CHANGELOG_GZ}
  DEPENDS ${QUORVO_PACKAGING_DIR}/changelog
  VERBATIM)
add_custom_target(quorvo_changelog ALL DEPENDS ${QUORVO_CHANGELOG_GZ})
# The manual page, compressed as Debian wants it.
set(QUORVO_MANPAGE_GZ ${CMAKE_BINARY_DIR}/packaging/quorvo.1.gz)
add_custom_command(
  OUTPUT ${QUORVO_MANPAGE_GZ}
  COMMAND gzip -9nc ${QUORVO_PACKAGING_DIR}/quorvo.1 > ${QUORVO_MANPAGE_GZ}
  DEPENDS ${QUORVO_PACKAGING_DIR}/quorvo.1
  VERBATIM)
add_custom_target(quorvo_manpage ALL DEPENDS ${QUORVO_MANPAGE_GZ})
install(FILES ${QUORVO_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${QUORVO_PACKAGING_DIR}/copyright ${QUORVO_CHANGELOG_GZ}
              ${PROJECT_SOURCE_DIR}/docs/guia-do-operador.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvo)
set(CPACK_PACKAGE_VENDOR "Kavrell Sistemas")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvo <suporte@quorvo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patient-call panel for primary-care waiting rooms")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the waiting queue of a health unit on the waiting-room television and\n\
announces each call with a chime, a full-screen overlay and a Brazilian\n\
Portuguese voice. The data comes from the Quorvo cloud service.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvo.example")
# Library dependencies come from dpkg-shlibdeps; these are what the program
# loads at run time without linking: the voice data, the media plug-ins that
# play the chime and the video, and a keyring for the operator's password.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "espeak-ng-data, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, gstreamer1.0-plugins-bad, pulseaudio | pipewire-pulse")
# The files under /etc are the operator's to change (or to hide), and dpkg
# keeps a changed one on upgrade. CPack does not mark them by itself.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/com.kavrell.quorvo.desktop\n"
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/quorvo/quorvo.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
