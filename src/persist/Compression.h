#pragma once

#include <string>

// Whole-buffer zlib compression for protected strings and posted data. Both work in memory.
namespace persist {

// Replaces the buffer by one zlib stream of it (deflate at level 9 with header and checksum). On failure logs
// "myzip" as an error, leaves the buffer as it was and gives false.
bool Compress(std::string& buffer);

// Replaces the buffer by the inflated bytes of the zlib stream at its start. On failure (not a whole zlib
// stream) logs "mydezip" as an error, empties the buffer and gives false.
bool Decompress(std::string& buffer);

} // namespace persist
