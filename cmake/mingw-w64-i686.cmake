# 32-bit Windows programs: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DBRIM_WINDOWS_PREFIX=...
set(CMAKE_SYSTEM_PROCESSOR x86)
set(BRIM_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
