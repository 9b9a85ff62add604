#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A file of this process that holds the current input, for the parsers that read files by name; removed when
// the process ends. It lives in memory-backed storage where there is some (/dev/shm): on disk, truncating a
// file costs milliseconds, a hundred times the parsing.
inline const std::string& WriteFuzzFile(const uint8_t* data, size_t size) {
    static const struct File {
        std::string path;
        File() {
            std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
            path = (folder / ("brim-fuzz-" + std::to_string(::getpid()))).string();
        }
        ~File() { std::filesystem::remove(path); }
    } file;
    std::ofstream(file.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return file.path;
}
