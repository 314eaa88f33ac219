# Install rules for the three programs and everything the desktop and the service
# manager look for, in two components: "velmora" (app, content, checker, desktop
# files, icons, manuals) and "reactions" (the reaction service and its unit).
# Destinations are relative to the prefix, so an install tree can be moved.
set(VELMORA_SYSTEMD_UNIT_DIR "${CMAKE_INSTALL_LIBDIR}/systemd/system"
    CACHE STRING "Where the reaction service's systemd unit is installed (relative to the prefix or absolute)")
# Debian's libdir carries the multiarch triplet; units go to plain lib/.
if(VELMORA_SYSTEMD_UNIT_DIR MATCHES "^lib[^/]*/systemd/system$")
    set(VELMORA_SYSTEMD_UNIT_DIR "lib/systemd/system")
endif()

# Manuals go compressed, as man finds them and Debian wants them (gzip -n: no
# time stamp, the same bytes every build).
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/man")
function(velmora_install_manual page section component)
    set(compressed "${CMAKE_BINARY_DIR}/man/${page}.${section}.gz")
    execute_process(COMMAND gzip -9nc INPUT_FILE "${VELMORA_ROOT}/docs/man/${page}.${section}"
                    OUTPUT_FILE "${compressed}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VELMORA_ROOT}/docs/man/${page}.${section}")
    install(FILES "${compressed}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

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
    velmora_install_manual(velmora 1 velmora)
endif()

if(TARGET velmora-storycheck)
    install(TARGETS velmora-storycheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velmora)
    velmora_install_manual(velmora-storycheck 1 velmora)
endif()

if(TARGET velmora-reactions)
    install(TARGETS velmora-reactions RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT reactions)
    velmora_install_manual(velmora-reactions 8 reactions)
    install(FILES "${VELMORA_ROOT}/deploy/velmora-reactions.service"
            DESTINATION ${VELMORA_SYSTEMD_UNIT_DIR} COMPONENT reactions)
    # The stories' scripts alone, so the packaged unit takes votes only for the
    # stories and lines the app ships (--content), however it is reached.
    install(DIRECTORY "${VELMORA_CONTENT_DIR}/stories"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora-reactions/content COMPONENT reactions
            FILES_MATCHING PATTERN "*.json")
endif()
