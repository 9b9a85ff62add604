/*
 * Finds the program file and the loaded shared libraries from the Linux process view. The program
 * comes from the /proc link, the libraries from the dynamic loader's list of objects, and a
 * handle's file from its link map.
 */
#include "platform/system/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFile() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::vector<std::string> LoadedLibraryFiles() {
    std::vector<std::string> files;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The program has no name here, and the kernel's virtual library no file.
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            // Returning 0 keeps dl_iterate_phdr going over every loaded object.
            return 0;
        },
        &files);
    return files;
}

std::string SharedLibraryFile(void* handle) {
    link_map* map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    std::error_code error;
    // The loader may keep the name as it was opened, so a relative name is made absolute against
    // the current directory.
    std::filesystem::path file = std::filesystem::absolute(map->l_name, error);
    return error ? std::string() : file.string();
}

} // namespace platform
