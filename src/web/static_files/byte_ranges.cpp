/*
 * Turns the text of a Range header into byte spans that can be cut from a file. The header is
 * split into pieces, each is read on its own into a wide signed span, the spans are checked
 * together against the file size, and only then are they narrowed, sorted and merged. That order
 * matters, since merging relies on spans that begin inside the file and are not empty.
 */
#include "web/static_files/byte_ranges.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "web/http/reply.h"

namespace velmor::web {
namespace {

// A header with more pieces gives no spans, and the caller then sends the whole file.
constexpr size_t kMaxPieces = 100;

// As the client wrote it, which may be far outside the file.
struct AskedSpan {
  i128 start = 0;
  i128 end = 0;
};

[[noreturn]] void refuse(std::string text) { throw Refusal(text_reply(400, std::move(text))); }

std::optional<AskedSpan> span_of_piece(std::string_view piece, i128 size) {
  const size_t dash = piece.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view first = py_strip(piece.substr(0, dash));
  const std::string_view last = py_strip(piece.substr(dash + 1));

  return attempt([&]() -> AskedSpan {
    // Without a first number the last one counts from the end: "-500" of 2000 bytes gives 1500 to
    // 2000, and "-5000" gives the whole file.
    if (first.empty()) return {size - std::clamp<i128>(py_int_parse(last), 0, size), size};
    // The header's last byte is inclusive, the span's end is not: "0-499" becomes 0 to 500, and
    // "1900-9999" of 2000 bytes is cut to 1900 to 2000.
    return {py_int_parse(first), last.empty() ? size : std::min(py_int_parse(last), size - 1) + 1};
  });
}

void check_spans(const std::vector<AskedSpan>& spans, size_t size) {
  if (spans.empty()) refuse("Range header: range must be requested");
  // Comes before the test for reversed spans, so a start past the end gets the 416 with the real
  // size.
  if (std::ranges::any_of(spans, [&](AskedSpan span) { return span.start >= i128{size}; })) {
    throw Refusal(
        text_reply(416, "").with_header("content-range", fmt::format("bytes */{}", size)));
  }
  if (std::ranges::any_of(spans, [](AskedSpan span) { return span.start >= span.end; })) {
    refuse("Range header: start must be less than end");
  }
}

std::vector<ByteSpan> merged(std::vector<AskedSpan> asked) {
  std::ranges::sort(asked, {}, &AskedSpan::start);
  std::vector<ByteSpan> spans;
  for (const auto& [start, end] : asked) {
    const ByteSpan span{static_cast<size_t>(start), static_cast<size_t>(end)};
    // Spans that only touch are joined too: 0 to 500 and 500 to 900 become 0 to 900.
    if (spans.empty() || span.start > spans.back().end) {
      spans.push_back(span);
    } else {
      spans.back().end = std::max(spans.back().end, span.end);
    }
  }
  return spans;
}

}  // namespace

std::vector<ByteSpan> byte_ranges_read(std::string_view header, size_t size) {
  const size_t equals = header.find('=');
  if (equals == std::string_view::npos) refuse("Malformed range header.");
  if (to_lower(py_strip(header.substr(0, equals))) != "bytes") refuse("Only support bytes range");

  const auto pieces = split(header.substr(equals + 1), ",");
  if (pieces.size() > kMaxPieces) return {};

  std::vector<AskedSpan> asked;
  for (const std::string_view piece : pieces) {
    if (const auto span = span_of_piece(piece, size)) asked.push_back(*span);
  }
  check_spans(asked, size);
  return merged(std::move(asked));
}

}  // namespace velmor::web
