#pragma once

#include <cstddef>
#include <string>

// Whole-buffer zlib compression for protected strings and posted data. Both work in memory.
namespace persist {

// Replaces the buffer by one zlib stream of it (deflate at level 9 with header and checksum). On failure logs
// "myzip" as an error, leaves the buffer as it was and gives false.
bool Compress(std::string& buffer);

// The engine setting "inflate_limit": the most bytes a decompression may produce, 64 MiB unless set. A few
// kilobytes of zlib data can claim gigabytes, and the text comes from servers and players' files. Throws
// std::runtime_error when the setting is not a whole number above 0.
size_t InflateLimit();

// Replaces the buffer by the inflated bytes of the zlib stream at its start. On failure (not a whole zlib
// stream, or more than InflateLimit bytes) logs "mydezip" as an error, empties the buffer and gives false.
bool Decompress(std::string& buffer);

} // namespace persist
