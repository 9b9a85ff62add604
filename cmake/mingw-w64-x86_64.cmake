# 64-bit Windows programs: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBRIM_WINDOWS_PREFIX=...
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(BRIM_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
