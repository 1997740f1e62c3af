/*
 * Serves a file from disk, whole or in the byte ranges asked for. The whole reply is always built
 * first, because its validators decide whether a range applies and its body is what the ranges are
 * cut from. One span turns into a plain partial reply, several into a multipart body. Errors on
 * the way become replies and are not passed to the caller.
 */
#include "web/static_files/file_reply.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/encoding.h"
#include "core/text/numbers.h"
#include "core/text/unicode.h"
#include "core/time/date_time.h"
#include "web/static_files/byte_ranges.h"
#include "web/static_files/content_type.h"

namespace velmor::web {
namespace {

constexpr size_t kBoundaryLength = 26;

// A name that percent-encoding leaves alone goes in quotes; another takes the extended form, so "a
// b.txt" is sent as a%20b.txt.
std::string content_disposition(std::string_view name) {
  const std::string encoded = percent_encode(name, "/");
  return encoded == name ? fmt::format("attachment; filename=\"{}\"", name)
                         : "attachment; filename*=utf-8''" + encoded;
}

void set_validators(Headers& headers, const platform::FileInfo& info, size_t size) {
  // The HTTP date has no fractions, so the time is cut to whole seconds.
  const auto seconds = static_cast<double>(floor_div(info.modified_ns, 1'000'000'000));
  if (const auto time = attempt([&] { return utc_time_of(seconds); })) {
    headers.set_default("last-modified", format_time(*time, "%a, %d %b %Y %H:%M:%S GMT"));
  }
  // Built from the modification time and the size, not from the content, so a changed time alone
  // gives a new etag.
  const std::string identity = fmt::format("{}-{}", py_float_repr(info.modified()), size);
  headers.set_default("etag", fmt::format("\"{}\"", hex_encode(md5(identity))));
}

Reply whole_file_reply(const Path& path, FileReplyOptions options) {
  const auto info = platform::file_info(path);
  if (!info || info->kind != platform::FileKind::File) throw value_error("not a file");

  Reply reply;
  reply.body = read_file_bytes(path);
  // The caller's headers go in first; set_default below then only fills in what they leave open.
  reply.headers = std::move(options.headers);
  const std::string name = options.download_name.value_or(path.string());
  reply.headers.set_default(
      "content-type",
      with_charset(options.content_type ? *options.content_type : content_type_of(name)));
  reply.headers.set_default("accept-ranges", "bytes");
  if (options.download_name) {
    reply.headers.set_default("content-disposition", content_disposition(name));
  }
  set_validators(reply.headers, *info, reply.body.size());
  return reply;
}

// With If-Range the client wants a piece only of the very file of which it has the rest.
bool range_applies(const Request& request, const Reply& whole) {
  const auto condition = request.headers.find("if-range");
  return !condition || condition == whole.headers.find("last-modified") ||
         condition == whole.headers.find("etag");
}

std::string content_range(ByteSpan span, size_t size) {
  // The span's end lies past the last byte, the header names that byte: 0 to 500 of 2000 gives
  // "bytes 0-499/2000".
  return fmt::format("bytes {}-{}/{}", span.start, span.end - 1, size);
}

std::string_view bytes_of(ByteSpan span, std::string_view content) {
  return content.substr(span.start, span.end - span.start);
}

void cut_to_span(Reply& reply, ByteSpan span) {
  // Must come before the cut, as it needs the size of the whole body.
  reply.headers.set("content-range", content_range(span, reply.body.size()));
  reply.body = std::string(bytes_of(span, reply.body));
}

void cut_to_parts(Reply& reply, const std::vector<ByteSpan>& spans) {
  // Each random byte makes two hex digits, hence half the length.
  const std::string boundary = hex_encode(random_bytes(kBoundaryLength / 2));
  const std::string_view type = reply.headers.find("content-type").value_or("");
  std::string parts;
  for (const ByteSpan span : spans) {
    parts += fmt::format("--{}\r\nContent-Type: {}\r\nContent-Range: {}\r\n\r\n{}\r\n", boundary,
                         type, content_range(span, reply.body.size()), bytes_of(span, reply.body));
  }
  // Replaced only after the loop, since each part is read from the whole body.
  reply.body = fmt::format("{}--{}--", parts, boundary);
  reply.headers.set("content-type", "multipart/byteranges; boundary=" + boundary);
}

Reply ranged_reply(Reply reply, std::string_view range) {
  const auto spans = byte_ranges_read(utf8_lossy(range), reply.body.size());
  // No spans means that the header is ignored: the whole file goes out with its status unchanged.
  if (spans.empty()) return reply;
  if (spans.size() == 1) {
    cut_to_span(reply, spans.front());
  } else {
    cut_to_parts(reply, spans);
  }
  reply.status = 206;
  return reply;
}

}  // namespace

Reply serve_file_ranged(const Path& path, const Request& request, FileReplyOptions options) {
  try {
    Reply reply = whole_file_reply(path, std::move(options));
    const auto range = request.headers.find("range");
    if (range && range_applies(request, reply)) return ranged_reply(std::move(reply), *range);
    return reply;
  } catch (const Refusal& refusal) {
    return refusal.reply();
  } catch (const Error&) {
    return internal_error_reply();
  }
}

}  // namespace velmor::web
