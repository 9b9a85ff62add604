# Windows programs, cross-built with MinGW-w64 (scripts/windows.sh). The libraries are found through pkg-config
# in the prefix the toolchain file names, like the system's on Linux.

# SDL's pkg-config entry would start every program through SDL's own WinMain as a windowed program. The
# programs keep their own main; only the game is a windowed program, brim-bundle stays a console tool.
# SDL_image's and SDL_ttf's entries carry SDL's along.
foreach(library PkgConfig::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF)
  foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_OPTIONS INTERFACE_LINK_LIBRARIES)
    get_target_property(values ${library} ${property})
    if(values)
      list(REMOVE_ITEM values -Dmain=SDL_main -mwindows)
      list(FILTER values EXCLUDE REGEX "libSDL2main\\.a$")
      set_target_properties(${library} PROPERTIES ${property} "${values}")
    endif()
  endforeach()
endforeach()
target_compile_definitions(brim_platform PUBLIC SDL_MAIN_HANDLED)

# The GCC runtime is linked into the programs, so only the libraries' own DLLs ship beside them.
foreach(program brim brim-bundle)
  target_link_options(${program} PRIVATE -static-libgcc -static-libstdc++)
endforeach()

# The game is a windowed program, as the original host is: no console window opens beside it.
set_target_properties(brim PROPERTIES WIN32_EXECUTABLE ON)
