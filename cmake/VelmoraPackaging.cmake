# Debian packages through CPack, from the programs this build tree already made
# (scripts/package runs it): "velmora" (app, content, checker) and
# "velmora-reactions" (service and its systemd unit). Runtime dependencies come
# from dpkg-shlibdeps on the binaries, plus what the app loads at run time.
set(packaging "${VELMORA_ROOT}/cmake/packaging")

# Each package carries its copyright and a compressed changelog, as Debian wants.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging")
execute_process(COMMAND gzip -9nc INPUT_FILE "${packaging}/changelog"
                OUTPUT_FILE "${CMAKE_BINARY_DIR}/packaging/changelog.gz" RESULT_VARIABLE gzip_failed)
if(NOT gzip_failed)
    foreach(component velmora reactions)
        set(package velmora)
        if(component STREQUAL "reactions")
            set(package velmora-reactions)
        endif()
        install(FILES "${packaging}/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
    endforeach()
endif()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Quillborn)
set(CPACK_PACKAGE_CONTACT "Quillborn <velmora@quillborn.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL velmora reactions)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillborn.com/velmora")

set(CPACK_DEBIAN_VELMORA_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_VELMORA_PACKAGE_SECTION misc)
# The window and its sound (SDL2, SDL_mixer) and the HTTP client of the reaction
# counts (libcurl) are opened at run time, where dpkg-shlibdeps cannot see them.
# The content's faces are links to the font packages' files (VelmoraInstall.cmake).
# The desktop caches pick up the icons and the entry by their own triggers.
# Colour emoji and Japanese text draw from system faces where they are installed.
set(CPACK_DEBIAN_VELMORA_PACKAGE_DEPENDS
    "libsdl2-2.0-0, libsdl2-mixer-2.0-0, libcurl4, fonts-comfortaa, fonts-noto-core, fonts-roboto-unhinted")
set(CPACK_DEBIAN_VELMORA_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, fonts-vlgothic, hicolor-icon-theme, xdg-utils")
set(CPACK_COMPONENT_VELMORA_DESCRIPTION
    "chat-story reader
Velmora tells stories as a conversation on a phone: each tap brings the next
message as a coloured bubble, pictures and announcements break into the chat,
and at a branch the reader picks one of two answers. The package holds the
reader with its stories, pictures, fonts and sounds, and velmora-storycheck,
which checks a folder of stories.")

install(FILES "${packaging}/reactions/lintian-overrides" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME velmora-reactions COMPONENT reactions)

set(CPACK_DEBIAN_REACTIONS_PACKAGE_NAME velmora-reactions)
set(CPACK_DEBIAN_REACTIONS_PACKAGE_SECTION net)
set(CPACK_DEBIAN_REACTIONS_PACKAGE_CONTROL_EXTRA
    "${packaging}/reactions/postinst;${packaging}/reactions/prerm;${packaging}/reactions/postrm")
set(CPACK_COMPONENT_REACTIONS_DESCRIPTION
    "reaction service for the Velmora reader
velmora-reactions keeps the readers' emoji reactions to story messages: it
takes votes over HTTP, commits them to its database in batches and answers the
counts as JSON. The package runs it under systemd with a dynamic
velmora-reactions user and its database in /var/lib/velmora-reactions.")

include(CPack)
