/*
 * Packs and unpacks deflate data in memory through zlib. Most public functions only choose the
 * wrapping and leave the work to pack or unpack, which share the stream's set-up and the step that
 * points zlib at the free end of the output. A scope guard made right after a successful init ends
 * each stream, on early returns and throws too. zlib_inflate_head has a loop of its own, as it
 * keeps only a part of what it unpacks.
 */
#include "core/archive/compression.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "core/error.h"
#include "core/scope_exit.h"

namespace velmor {
namespace {

// zlib takes the wrapping as a variation of the window size.
enum Wrapping : int { kZlib = MAX_WBITS, kGzip = MAX_WBITS + 16, kRaw = -MAX_WBITS };

z_stream stream_over(std::string_view bytes) {
  // avail_in is a uInt, so the cast below would silently cut a size beyond its range.
  if (bytes.size() > INT_MAX) throw overflow_error("too much data for one deflate stream");
  return {.next_in = reinterpret_cast<const Bytef*>(bytes.data()),
          .avail_in = static_cast<uInt>(bytes.size())};
}

// total_out counts the bytes made so far, so new ones land right behind them even after a resize
// has moved the buffer. With 464 bytes made and a resize to 928, the next call gets 464 bytes of
// room.
void give_room(z_stream& stream, std::string& output) {
  stream.next_out = reinterpret_cast<Bytef*>(output.data()) + stream.total_out;
  stream.avail_out =
      static_cast<uInt>(std::min<size_t>(output.size() - stream.total_out, UINT_MAX));
}

std::string pack(std::string_view bytes, int level, Wrapping wrapping) {
  constexpr int kMemoryLevel = 8;
  z_stream stream = stream_over(bytes);
  if (deflateInit2(&stream, level, Z_DEFLATED, wrapping, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw value_error("Bad compression level");
  }
  const ScopeExit end([&] { deflateEnd(&stream); });
  // deflateBound gives the worst case for this stream's settings, so one call with Z_FINISH is
  // enough, and any status but Z_STREAM_END is a failure rather than a request for more room.
  std::string packed(deflateBound(&stream, bytes.size()), '\0');
  give_room(stream, packed);
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw runtime_error("compression failed");
  packed.resize(stream.total_out);
  return packed;
}

std::optional<std::string> unpack(std::string_view bytes, size_t limit, Wrapping wrapping) {
  z_stream stream = stream_over(bytes);
  if (inflateInit2(&stream, wrapping) != Z_OK) return std::nullopt;
  const ScopeExit end([&] { inflateEnd(&stream); });

  // A first guess that doubles whenever it is full: 100 bytes of input start with 464 bytes of
  // room, then 928, then 1856.
  std::string plain(bytes.size() * 4 + 64, '\0');
  for (;;) {
    give_room(stream, plain);
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Tested before the stream's end, so that a complete stream over the limit is refused too.
    if (stream.total_out > limit) return std::nullopt;
    if (status == Z_STREAM_END) break;
    // Room left over without the stream's end means that the input ran out.
    if (status != Z_OK || stream.avail_out != 0) return std::nullopt;
    plain.resize(plain.size() * 2);
  }
  plain.resize(stream.total_out);
  return plain;
}

}  // namespace

std::optional<std::string> zlib_inflate_head(std::string_view bytes, size_t keep) {
  z_stream stream = stream_over(bytes);
  if (inflateInit2(&stream, kZlib) != Z_OK) return std::nullopt;
  const ScopeExit end([&] { inflateEnd(&stream); });

  constexpr size_t kScratchSize = 64 * 1024;
  std::string head;
  head.reserve(std::min(keep, bytes.size() * 4 + 64));
  std::string scratch(kScratchSize, '\0');
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(scratch.data());
    stream.avail_out = static_cast<uInt>(scratch.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;
    const size_t made = scratch.size() - stream.avail_out;
    // Once head is full this appends nothing, yet the loop goes on so that zlib reaches and tests
    // the checksum at the end. With keep at 100000, full rounds add 65536 bytes, then 34464, then
    // 0.
    head.append(scratch, 0, std::min(made, keep - head.size()));
    if (status == Z_STREAM_END) return head;
    // No progress with room to spare: the input ran out before the stream's end.
    if (made == 0 && stream.avail_in == 0) return std::nullopt;
  }
}

u32 crc32_of(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt at a time.
  while (!bytes.empty()) {
    const size_t part = std::min<size_t>(bytes.size(), UINT_MAX);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(part));
    bytes.remove_prefix(part);
  }
  return static_cast<u32>(crc);
}

std::string zlib_deflate(std::string_view bytes, int level) { return pack(bytes, level, kZlib); }
std::string gzip_compress(std::string_view bytes, int level) { return pack(bytes, level, kGzip); }
std::string raw_deflate(std::string_view bytes, int level) { return pack(bytes, level, kRaw); }

std::optional<std::string> zlib_inflate(std::string_view bytes, size_t limit) {
  return unpack(bytes, limit, kZlib);
}

std::optional<std::string> gzip_decompress(std::string_view bytes, size_t limit) {
  return unpack(bytes, limit, kGzip);
}

}  // namespace velmor
