#pragma once

#include <string>
#include <vector>

// The program's own file and the shared libraries loaded into the process, for making a folder that carries
// them to another machine.
namespace platform {

// The file of the running program (symbolic links resolved).
std::string ProgramFile();
// The files of the shared libraries loaded into the process so far, as the loader found them, in load order
// (the program itself and the kernel's virtual library left out).
std::vector<std::string> LoadedLibraryFiles();
// The file of a library opened with OpenSharedLibrary; empty when the loader does not say.
std::string SharedLibraryFile(void* handle);

} // namespace platform
