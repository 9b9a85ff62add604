# Shared part of the MinGW-w64 toolchain files: Debian's cross compilers with POSIX threads (std::thread,
# std::jthread) and the prefix that scripts/windows.sh fills with the dependencies built from Debian's sources.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${BRIM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIM_MINGW_TRIPLE}-windres)

if(NOT BRIM_WINDOWS_PREFIX)
  set(BRIM_WINDOWS_PREFIX "$ENV{BRIM_WINDOWS_PREFIX}" CACHE PATH "Prefix of the cross-built dependencies")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIM_WINDOWS_PREFIX)

# Libraries and headers come from the MinGW sysroot and the prefix only, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRIM_MINGW_TRIPLE} ${BRIM_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${BRIM_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
