# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (posix thread model).
#
#   cmake -S tools/windows -B build-win --toolchain cmake/mingw-w64-x86_64.cmake \
#         -DQUORL_WINDOWS_DEPS=build-win/deps/prefix
#
# QUORL_WINDOWS_DEPS is the prefix holding our static mingw builds of libpng, libjpeg and
# GoogleTest (tools/windows/build-deps.sh); zlib comes from Debian's libz-mingw-w64-dev.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUORL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORL_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${QUORL_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${QUORL_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# try_compile projects see only the variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORL_WINDOWS_DEPS)

# Libraries, headers and packages come from the mingw sysroot and our dependency prefix only;
# programs (juceaide, pkg-config, wine) from the build machine. Packages of the build machine
# itself (JUCE's CMake config) are found with NO_CMAKE_FIND_ROOT_PATH.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORL_MINGW_TRIPLE})
if(QUORL_WINDOWS_DEPS)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${QUORL_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthreads) goes into each binary, so nothing
# needs a DLL beyond those of the system.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# pkg-config must not hand out the build machine's libraries.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${QUORL_MINGW_TRIPLE}/lib/pkgconfig")
if(QUORL_WINDOWS_DEPS)
    set(ENV{PKG_CONFIG_LIBDIR} "${QUORL_WINDOWS_DEPS}/lib/pkgconfig:$ENV{PKG_CONFIG_LIBDIR}")
endif()
set(ENV{PKG_CONFIG_PATH} "")
