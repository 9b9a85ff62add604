#include "persist/Compression.h"

#include "foundation/BrimLogEngine.h"

#include <zlib.h>

namespace persist {

namespace {

void LogFailure(const char* text) {
    if (LogEngine) LogEngine->LogError(text);
}

} // namespace

bool Compress(std::string& buffer) {
    uLongf size = compressBound(static_cast<uLong>(buffer.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uLong>(buffer.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        LogFailure("myzip");
        return false;
    }
    packed.resize(size);
    buffer = std::move(packed);
    return true;
}

bool Decompress(std::string& buffer) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        LogFailure("mydezip");
        buffer.clear();
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_in = static_cast<uInt>(buffer.size());
    std::string unpacked;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        unpacked.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        LogFailure("mydezip");
        buffer.clear();
        return false;
    }
    buffer = std::move(unpacked);
    return true;
}

} // namespace persist
