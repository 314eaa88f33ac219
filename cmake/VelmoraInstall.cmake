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

# A stripped program also loses the compilers' notes (.comment), as dh_strip does.
function(velmora_install_program target component)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")
    endif()" COMPONENT ${component})
endfunction()

# The content's faces are copies of faces Debian ships (tools/assets/generate copies
# them unchanged): installed, each is a link to the font package's own file, which
# the velmora package depends on. Noto faces keep their names (fonts-noto-core's
# folder); the others are listed here. A face of the content that is not one of these,
# or no longer the same bytes, is the app's own: it goes to the system's font
# folder, share/fonts/truetype/velmora, with a relative link in the content, so
# the app still finds every face under content/fonts and the tree can move.
set(VELMORA_DEBIAN_FACES
    "MuseoSansRounded-900.ttf=/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"
    "MuseoSansRounded-1000.ttf=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"
    "Roboto-Bold.ttf=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf")
function(velmora_install_faces)
    set(content_fonts "${CMAKE_INSTALL_DATADIR}/velmora/content/fonts")
    set(own_fonts "${CMAKE_INSTALL_DATADIR}/fonts/truetype/velmora")
    file(GLOB faces CONFIGURE_DEPENDS "${VELMORA_CONTENT_DIR}/fonts/*.ttf" "${VELMORA_CONTENT_DIR}/fonts/*.otf")
    foreach(face IN LISTS faces)
        get_filename_component(name "${face}" NAME)
        set(debian_face "/usr/share/fonts/truetype/noto/${name}")
        foreach(entry IN LISTS VELMORA_DEBIAN_FACES)
            string(REPLACE "=" ";" entry "${entry}")
            list(GET entry 0 entry_name)
            if(entry_name STREQUAL name)
                list(GET entry 1 debian_face)
            endif()
        endforeach()
        set(target "")
        if(EXISTS "${debian_face}")
            file(SHA256 "${face}" ours)
            file(SHA256 "${debian_face}" debians)
            if(ours STREQUAL debians)
                set(target "${debian_face}")
            endif()
        endif()
        if(NOT target)
            install(FILES "${face}" DESTINATION ${own_fonts} COMPONENT velmora)
            set(target "../../../fonts/truetype/velmora/${name}")
        endif()
        # A tree installed under /usr (the package) links within /usr relatively,
        # as Debian wants; elsewhere the font package's file is linked by its path.
        install(CODE "set(link \"${target}\")
            if(CMAKE_INSTALL_PREFIX MATCHES \"/usr$\")
                string(REGEX REPLACE \"^/usr/share/\" \"../../../\" link \"\${link}\")
            endif()
            file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${content_fonts}\")
            file(CREATE_LINK \"\${link}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${content_fonts}/${name}\" SYMBOLIC)"
            COMPONENT velmora)
    endforeach()
endfunction()

if(TARGET velmora)
    velmora_install_program(velmora velmora)
    install(DIRECTORY "${VELMORA_CONTENT_DIR}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora/content
            COMPONENT velmora REGEX "/fonts/[^/]+\\.(ttf|otf)$" EXCLUDE)
    velmora_install_faces()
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
    velmora_install_program(velmora-storycheck velmora)
    velmora_install_manual(velmora-storycheck 1 velmora)
endif()

if(TARGET velmora-reactions)
    velmora_install_program(velmora-reactions reactions)
    velmora_install_manual(velmora-reactions 8 reactions)
    install(FILES "${VELMORA_ROOT}/deploy/velmora-reactions.service"
            DESTINATION ${VELMORA_SYSTEMD_UNIT_DIR} COMPONENT reactions)
    # The stories' scripts alone, so the packaged unit takes votes only for the
    # stories and lines the app ships (--content), however it is reached.
    install(DIRECTORY "${VELMORA_CONTENT_DIR}/stories"
            DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora-reactions/content COMPONENT reactions
            FILES_MATCHING PATTERN "*.json")
endif()
