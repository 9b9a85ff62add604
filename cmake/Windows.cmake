# Windows programs, cross-built with MinGW-w64 (scripts/windows.sh). The libraries are found through pkg-config
# in the prefix the toolchain file names, like the system's on Linux.

# The GCC runtime is linked into the programs, so only the libraries' own DLLs ship beside them.
foreach(program brim brim-bundle)
  target_link_options(${program} PRIVATE -static-libgcc -static-libstdc++)
endforeach()

# The game is a windowed program, as the original host is: no console window opens beside it.
set_target_properties(brim PROPERTIES WIN32_EXECUTABLE ON)
