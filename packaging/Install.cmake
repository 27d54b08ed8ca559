# Installing Quillo as a desktop program, and its Debian package.
#
#   bin/quillo                   launcher: enters $XDG_DATA_HOME/quillo, starts the client
#   bin/ParloAgent               the agent (finds bin/quillo beside itself)
#   bin/parlo-server             the reference server
#   libexec/quillo/quillo        the client program
#   libexec/quillo/VoiceHost     the voice host (found beside the client)
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1
#   <sysconfdir>/xdg/autostart/org.parlo.ParloAgent.desktop
#   lib/systemd/system/parlo-server.service (installed, not enabled)
#
# scripts/package builds the package with the prefix /usr.
include(GNUInstallDirs)

set(QUILLO_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillo)
set(QUILLO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(QUILLO_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(QUILLO_AUTOSTART_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart)
set(QUILLO_SYSTEMD_DIR ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)

foreach(program quillo VoiceHost)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${QUILLO_PROGRAM_DIR})
  endif()
endforeach()
foreach(program ParloAgent parlo-server)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The launcher finds the program relative to itself, so the tree can move.
file(RELATIVE_PATH QUILLO_LAUNCHER_TO_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/quillo/quillo)
configure_file(${QUILLO_PACKAGING_DIR}/quillo-launcher.sh.in ${QUILLO_PACKAGING_OUT}/quillo @ONLY)
install(PROGRAMS ${QUILLO_PACKAGING_OUT}/quillo DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${QUILLO_PACKAGING_DIR}/org.parlo.Quillo.desktop ${QUILLO_PACKAGING_DIR}/org.parlo.ParloAgent.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILLO_PACKAGING_DIR}/org.parlo.ParloAgent-autostart.desktop
        DESTINATION ${QUILLO_AUTOSTART_DIR} RENAME org.parlo.ParloAgent.desktop)
configure_file(${QUILLO_PACKAGING_DIR}/org.parlo.Quillo.metainfo.xml ${QUILLO_PACKAGING_OUT}/org.parlo.Quillo.metainfo.xml
               @ONLY)
install(FILES ${QUILLO_PACKAGING_OUT}/org.parlo.Quillo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILLO_PACKAGING_DIR}/man/quillo.1 ${QUILLO_PACKAGING_DIR}/man/ParloAgent.1
              ${QUILLO_PACKAGING_DIR}/man/parlo-server.1 ${QUILLO_PACKAGING_DIR}/man/VoiceHost.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
configure_file(${QUILLO_PACKAGING_DIR}/parlo-server.service.in ${QUILLO_PACKAGING_OUT}/parlo-server.service @ONLY)
install(FILES ${QUILLO_PACKAGING_OUT}/parlo-server.service DESTINATION ${QUILLO_SYSTEMD_DIR})

# The programs' icons in the hicolor theme, drawn by the skin tool at each size.
set(QUILLO_ICON_SIZES 16 22 24 32 48 64 128 256)
if(TARGET quillo-skin)
  set(icon_files)
  foreach(size ${QUILLO_ICON_SIZES})
    foreach(pair "quillo;org.parlo.Quillo" "agent;org.parlo.ParloAgent")
      list(GET pair 0 kind)
      list(GET pair 1 name)
      set(png ${QUILLO_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps/${name}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps
        COMMAND quillo-skin --program-icon ${kind} ${size} ${png}
        DEPENDS quillo-skin
        VERBATIM)
      list(APPEND icon_files ${png})
    endforeach()
  endforeach()
  add_custom_target(quillo_program_icons ALL DEPENDS ${icon_files})
  install(DIRECTORY ${QUILLO_PACKAGING_OUT}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

# The Debian package: `cpack -G DEB` in the build folder (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillo")
set(CPACK_PACKAGE_CONTACT "Quillo developers <quillo@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Voice and text chat client for the Parlo service, with its agent and server")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillo talks in rooms of four with push-to-talk, chats in rooms and in private,\n"
    "keeps a friends list and sends files between users. ParloAgent starts Quillo\n"
    "in the notification area when the internet can be reached. parlo-server is\n"
    "the reference lobby and room server, with a systemd unit (not enabled).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Libraries come from the binaries (dpkg-shlibdeps); plugins that Qt loads
# at run time do not show there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file(${QUILLO_PACKAGING_DIR}/conffiles.in ${QUILLO_PACKAGING_OUT}/conffiles @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${QUILLO_PACKAGING_OUT}/conffiles)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
