# Debian's libraries, found through pkg-config or their CMake packages. A missing
# one stops the configure step with the apt package that provides it.
find_package(PkgConfig REQUIRED)

function(velmora_pkg target module apt_package)
    if(TARGET ${target})
        return()
    endif()
    pkg_check_modules(${target} IMPORTED_TARGET GLOBAL ${module})
    if(NOT ${target}_FOUND)
        message(FATAL_ERROR "${module} not found: install the Debian package ${apt_package} (scripts/setup does)")
    endif()
endfunction()

velmora_pkg(velmora_pugixml pugixml libpugixml-dev)
velmora_pkg(velmora_png libpng libpng-dev)
velmora_pkg(velmora_deflate libdeflate libdeflate-dev)
velmora_pkg(velmora_freetype freetype2 libfreetype-dev)
velmora_pkg(velmora_harfbuzz harfbuzz libharfbuzz-dev)
velmora_pkg(velmora_fribidi fribidi libfribidi-dev)
velmora_pkg(velmora_icu icu-uc libicu-dev)
# The desktop finds the faces the packaged chain lacks through fontconfig; a
# build without it (Android) draws from the packaged chain alone.
pkg_check_modules(velmora_fontconfig QUIET IMPORTED_TARGET GLOBAL fontconfig)
if(VELMORA_SDL)
    velmora_pkg(velmora_sdl2 sdl2 libsdl2-dev)
    velmora_pkg(velmora_sdl2_mixer SDL2_mixer libsdl2-mixer-dev)
endif()
velmora_pkg(velmora_curl libcurl libcurl4-openssl-dev)
# The reaction service's stores; a cross build leaves the service out.
if(NOT CMAKE_CROSSCOMPILING)
    velmora_pkg(velmora_sqlite sqlite3 libsqlite3-dev)
    velmora_pkg(velmora_libpq libpq libpq-dev)
endif()

find_path(VELMORA_RAPIDJSON_INCLUDE rapidjson/document.h)
if(NOT VELMORA_RAPIDJSON_INCLUDE)
    message(FATAL_ERROR "RapidJSON not found: install the Debian package rapidjson-dev (scripts/setup does)")
endif()
add_library(velmora_rapidjson INTERFACE)
target_include_directories(velmora_rapidjson SYSTEM INTERFACE ${VELMORA_RAPIDJSON_INCLUDE})

find_path(VELMORA_HTTPLIB_INCLUDE httplib.h)
if(NOT VELMORA_HTTPLIB_INCLUDE)
    message(FATAL_ERROR "cpp-httplib not found: install the Debian package libcpp-httplib-dev (scripts/setup does)")
endif()
add_library(velmora_httplib INTERFACE)
target_include_directories(velmora_httplib SYSTEM INTERFACE ${VELMORA_HTTPLIB_INCLUDE})
find_package(Threads REQUIRED)
target_link_libraries(velmora_httplib INTERFACE Threads::Threads)
pkg_check_modules(velmora_httplib_so QUIET IMPORTED_TARGET GLOBAL cpp-httplib)
if(velmora_httplib_so_FOUND)
    target_link_libraries(velmora_httplib INTERFACE PkgConfig::velmora_httplib_so)
endif()

# Boost.Beast and Asio, header-only: the reaction service's HTTP layer.
find_path(VELMORA_BOOST_INCLUDE boost/beast/http.hpp)
if(NOT VELMORA_BOOST_INCLUDE)
    message(FATAL_ERROR "Boost.Beast not found: install the Debian package libboost-dev (scripts/setup does)")
endif()
add_library(velmora_beast INTERFACE)
target_include_directories(velmora_beast SYSTEM INTERFACE ${VELMORA_BOOST_INCLUDE})
target_link_libraries(velmora_beast INTERFACE Threads::Threads)
# GCC reports a boost::optional inside Beast's parser as maybe used uninitialized in
# some builds (-O0 with the sanitizers): a known false positive in Boost's headers,
# silenced for GCC in the code that includes them and nowhere else.
target_compile_options(velmora_beast INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)

if(VELMORA_BUILD_TESTS)
    find_package(GTest REQUIRED)
endif()
if(VELMORA_BUILD_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()

# CLI11 (header only) parses the command lines of the programs.
if(NOT TARGET CLI11::CLI11)
    find_package(CLI11 CONFIG QUIET)
    if(NOT CLI11_FOUND)
        message(FATAL_ERROR "CLI11 not found: install the Debian package libcli11-dev (scripts/setup does)")
    endif()
endif()
