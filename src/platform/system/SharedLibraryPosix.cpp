/*
 * Opens, looks up and closes shared libraries with dlopen, dlsym and dlclose. A missing file is
 * told apart from a refused one: a path is checked with stat first, and a bare name goes to
 * dlopen's soname search.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace platform {

const char* const DefaultScriptRuntimeName = "liblua5.1.so.0";

TSharedLibraryOpen OpenSharedLibrary(const std::string& file) {
    TSharedLibraryOpen result;
    if (file.find('/') != std::string::npos) {
        struct stat info {};
        if (::stat(file.c_str(), &info) != 0) {
            result.NotFound = true;
            result.Error = file + ": no such file";
            return result;
        }
    }
    // RTLD_NOW resolves every symbol at once, so an unresolvable dependency fails here rather than
    // at a later call.
    result.Handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!result.Handle) {
        const char* reason = ::dlerror();
        result.Error = reason ? reason : "the loader gave no reason";
        // The loader's search by soname reports a name it found nowhere with the text of ENOENT.
        result.NotFound = result.Error.find("No such file or directory") != std::string::npos;
    }
    return result;
}

void* FindSharedLibrarySymbol(void* handle, const char* name) {
    return ::dlsym(handle, name);
}

void CloseSharedLibrary(void* handle) {
    ::dlclose(handle);
}

} // namespace platform
