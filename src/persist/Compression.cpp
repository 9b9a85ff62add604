/*
 * Compresses and inflates whole buffers in memory through zlib, and logs failures through the
 * engine log when one exists. Decompress reads its output cap through InflateLimit before it
 * touches zlib, so a malformed setting throws before any stream state exists.
 */
#include "persist/Compression.h"

#include "foundation/BrimLogEngine.h"
#include "foundation/EngineSettings.h"

#include <charconv>
#include <stdexcept>

#include <zlib.h>

namespace persist {

namespace {

void LogFailure(const char* text) {
    if (LogEngine) LogEngine->LogError(text);
}

} // namespace

bool Compress(std::string& buffer) {
    // compressBound is the worst-case output size, so one compress2 call always has room;
    // compress2 writes the real length back into size, and the resize below trims to it.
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

size_t InflateLimit() {
    // The default goes in as text, 64 << 20 = 67108864, so a set value and the default pass
    // through the same parse.
    std::string text = EngineSetting("inflate_limit", std::to_string(size_t{64} << 20));
    size_t limit = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
    // The whole text must be digits: "12k" stops from_chars early and fails the end test, "0"
    // fails the zero test, and a number too large for size_t gives an error code.
    if (error != std::errc() || end != text.data() + text.size() || limit == 0)
        throw std::runtime_error("The engine setting inflate_limit is not a number of bytes: " + text);
    return limit;
}

bool Decompress(std::string& buffer) {
    const size_t limit = InflateLimit();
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
    bool tooLong = false;
    // Each inflate call fills at most one 16384-byte chunk. The loop ends on Z_STREAM_END, on an
    // error, on Z_BUF_ERROR when the input ends before the stream does, or once the output passes
    // the limit. The size is checked after appending, so the output can overrun the limit by less
    // than one chunk.
    while (status == Z_OK && !tooLong) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        unpacked.append(chunk, sizeof chunk - stream.avail_out);
        tooLong = unpacked.size() > limit;
    }
    // inflateEnd runs before the result is judged, so a failed stream frees its state too.
    inflateEnd(&stream);
    // A stream is accepted only if it is complete and within the limit. Bytes after the stream's
    // end are never read.
    if (status != Z_STREAM_END || tooLong) {
        LogFailure("mydezip");
        buffer.clear();
        return false;
    }
    buffer = std::move(unpacked);
    return true;
}

} // namespace persist
