/*
 * Takes one gzip member off the front of a buffer and checks it in three steps: header, deflate
 * data, trailer. Each step starts where the one before it stopped, and the first fault ends the
 * read and is returned as a value. zlib sees only the bare deflate data, so the header's fields
 * and the checksums are tested here. The count of used input lets a caller cut that much off and
 * read the next member.
 */
#include "core/archive/gzip_member.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "core/scope_exit.h"

namespace velmor {
namespace {

constexpr size_t kFixedHeader = 10;
constexpr size_t kTrailer = 8;
constexpr size_t kLongestField = 65535;

constexpr u8 kFlagHeaderCrc = 0x02;
constexpr u8 kFlagExtra = 0x04;
constexpr u8 kFlagName = 0x08;
constexpr u8 kFlagComment = 0x10;
constexpr u8 kReservedFlags = 0xe0;
constexpr u8 kMethodDeflate = 8;

// Goes from the last byte to the first, so the bytes 34 12 (hex) give 0x1234. The caller must have
// checked that the bytes are there, and a width over 4 would not fit the result.
u32 little_endian(std::string_view bytes, size_t at, size_t width) {
  u32 value = 0;
  for (size_t index = at + width; index-- > at;) value = value << 8 | static_cast<u8>(bytes[index]);
  return value;
}

// The length of the header, or the fault that ends the member there.
std::variant<size_t, GzipFault> header_length(std::string_view bytes) {
  if (bytes.size() < kFixedHeader) return GzipFault::kEndedEarly;
  if (static_cast<u8>(bytes[0]) != 0x1f || static_cast<u8>(bytes[1]) != 0x8b ||
      static_cast<u8>(bytes[2]) != kMethodDeflate) {
    return GzipFault::kBadHeader;
  }
  const u8 flags = static_cast<u8>(bytes[3]);
  if (flags & kReservedFlags) return GzipFault::kBadHeader;
  // The optional fields come in a fixed order (extra, name, comment, header CRC), so each step
  // must move past its own field before the next one is looked at.
  size_t at = kFixedHeader;
  if (flags & kFlagExtra) {
    if (bytes.size() < at + 2) return GzipFault::kEndedEarly;
    // Two bytes of length, then the field itself: a length of 5 moves the position from 10 to 17.
    at += 2 + little_endian(bytes, at, 2);
    if (bytes.size() < at) return GzipFault::kEndedEarly;
  }
  for (const u8 flag : {kFlagName, kFlagComment}) {
    if (!(flags & flag)) continue;
    const size_t end = bytes.find('\0', at);
    if (end == std::string_view::npos) {
      // Without a closing zero byte, more than 65535 bytes left prove the field too long; with
      // fewer, further input could still complete it.
      return bytes.size() - at > kLongestField ? GzipFault::kFieldTooLong : GzipFault::kEndedEarly;
    }
    if (end - at > kLongestField) return GzipFault::kFieldTooLong;
    at = end + 1;
  }
  if (flags & kFlagHeaderCrc) {
    if (bytes.size() < at + 2) return GzipFault::kEndedEarly;
    // The stored value is the low 16 bits of the CRC-32 over all the header bytes before it.
    if ((crc32_of(bytes.substr(0, at)) & 0xffff) != little_endian(bytes, at, 2)) {
      return GzipFault::kChecksum;
    }
    at += 2;
  }
  return at;
}

struct Inflated {
  std::string plain;
  size_t used = 0;
};

std::variant<Inflated, GzipFault> inflate_raw(std::string_view bytes, size_t limit) {
  z_stream stream{.next_in = reinterpret_cast<const Bytef*>(bytes.data()),
                  .avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), UINT_MAX))};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return GzipFault::kCorruptData;
  const ScopeExit end([&] { inflateEnd(&stream); });

  std::string plain(std::min(limit, bytes.size() * 4 + 64), '\0');
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(plain.data()) + stream.total_out;
    stream.avail_out =
        static_cast<uInt>(std::min<size_t>(plain.size() - stream.total_out, UINT_MAX));
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    // Z_BUF_ERROR is not listed, because it only says that no progress was possible; the test of
    // the room left then tells what was missing.
    if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_NEED_DICT) {
      return GzipFault::kCorruptData;
    }
    if (stream.avail_out != 0) return GzipFault::kEndedEarly;  // room left: the input ran out
    if (plain.size() >= limit) return GzipFault::kTooLarge;
    // Growth stops at the limit, so the buffer never gets larger than the caller allows.
    plain.resize(std::min(limit, plain.size() * 2));
  }
  plain.resize(stream.total_out);
  // total_in counts only what the deflate data took, not the trailer or later members that were
  // also in the input.
  return Inflated{std::move(plain), static_cast<size_t>(stream.total_in)};
}

}  // namespace

std::variant<GzipMember, GzipFault> gzip_member_read(std::string_view bytes, size_t limit) {
  const auto header = header_length(bytes);
  if (const auto* fault = std::get_if<GzipFault>(&header)) return *fault;
  const size_t data_start = std::get<size_t>(header);

  auto inflated = inflate_raw(bytes.substr(data_start), limit);
  if (const auto* fault = std::get_if<GzipFault>(&inflated)) return *fault;
  auto& [plain, data_used] = std::get<Inflated>(inflated);

  // data_used counts from data_start, so both are needed. With a header of 10 bytes and data of
  // 20, the trailer starts at 30 and the member takes 38.
  const size_t trailer = data_start + data_used;
  if (bytes.size() < trailer + kTrailer) return GzipFault::kEndedEarly;
  // The trailer's length is the plain size modulo 2^32.
  if (little_endian(bytes, trailer, 4) != crc32_of(plain) ||
      little_endian(bytes, trailer + 4, 4) != static_cast<u32>(plain.size())) {
    return GzipFault::kChecksum;
  }
  return GzipMember{std::move(plain), trailer + kTrailer};
}

}  // namespace velmor
