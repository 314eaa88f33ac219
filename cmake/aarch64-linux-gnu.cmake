# Cross-building for 64-bit ARM Linux with Debian's cross compiler
# (crossbuild-essential-arm64) against Debian's multiarch libraries: the :arm64
# -dev packages put their libraries under /usr/lib/aarch64-linux-gnu and their
# pkg-config files where aarch64-linux-gnu-pkg-config looks. `scripts/setup
# --arm64` installs both.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# Programs built here run on this machine through qemu-user: CTest, test
# discovery and the end-to-end tests' child processes go through
# CMAKE_CROSSCOMPILING_EMULATOR. qemu's library root is "/": the loader and the
# C library come from libc6:arm64 (/lib/ld-linux-aarch64.so.1) like every other
# multiarch library. The cross toolchain's own root, /usr/aarch64-linux-gnu,
# holds a loader from another build of glibc, and a loader and a libc.so.6 of
# two builds hang the first thread start.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELMORA_TARGET_TRIPLET aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${VELMORA_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELMORA_TARGET_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VELMORA_TARGET_TRIPLET})

# Only the :arm64 packages' .pc files, never the build machine's.
set(PKG_CONFIG_EXECUTABLE ${VELMORA_TARGET_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config for arm64")

# The multiarch layout shares /usr with the build machine: libraries are told
# apart by their folder (CMAKE_LIBRARY_ARCHITECTURE), and programs such as javac
# and xvfb-run are the build machine's own.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

set(VELMORA_QEMU_ROOT / CACHE PATH "Root of the arm64 loader for qemu-user")
find_program(VELMORA_QEMU qemu-aarch64)
if(VELMORA_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_QEMU} -L ${VELMORA_QEMU_ROOT})
endif()
