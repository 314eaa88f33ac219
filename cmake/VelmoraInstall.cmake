# Install rules for the three programs and everything the desktop and the service
# manager look for, in two components: "velmora" (app, content, checker, desktop
# files, icons, manuals) and "reactions" (the reaction service and its unit).
# Destinations are relative to the prefix, so an install tree can be moved.
set(VELMORA_APP_ID com.quillborn.Velmora)
set(VELMORA_SYSTEMD_UNIT_DIR "${CMAKE_INSTALL_LIBDIR}/systemd/system"
    CACHE STRING "Where the reaction service's systemd unit is installed (relative to the prefix or absolute)")
# Debian's libdir carries the multiarch triplet; units go to plain lib/.
if(VELMORA_SYSTEMD_UNIT_DIR MATCHES "^lib[^/]*/systemd/system$")
    set(VELMORA_SYSTEMD_UNIT_DIR "lib/systemd/system")
endif()

if(TARGET velmora)
    install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velmora)
    install(DIRECTORY "${VELMORA_CONTENT_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/content
            COMPONENT velmora)
    # Registers velmora as the handler of "vl://" links.
    install(FILES "${VELMORA_ROOT}/app/${VELMORA_APP_ID}.desktop"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT velmora)
    install(FILES "${VELMORA_ROOT}/app/${VELMORA_APP_ID}.metainfo.xml"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT velmora)
    foreach(size 48 64 128 256)
        install(FILES "${VELMORA_ROOT}/app/icons/${VELMORA_APP_ID}-${size}.png"
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${VELMORA_APP_ID}.png COMPONENT velmora)
    endforeach()
    install(FILES "${VELMORA_ROOT}/app/icons/${VELMORA_APP_ID}.svg"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT velmora)
    install(FILES "${VELMORA_ROOT}/docs/man/velmora.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT velmora)
endif()

if(TARGET velmora-storycheck)
    install(TARGETS velmora-storycheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velmora)
    install(FILES "${VELMORA_ROOT}/docs/man/velmora-storycheck.1"
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT velmora)
endif()

if(TARGET velmora-reactions)
    install(TARGETS velmora-reactions RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT reactions)
    install(FILES "${VELMORA_ROOT}/docs/man/velmora-reactions.8"
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT reactions)
    install(FILES "${VELMORA_ROOT}/deploy/velmora-reactions.service"
            DESTINATION ${VELMORA_SYSTEMD_UNIT_DIR} COMPONENT reactions)
endif()
