// One scanner, which builds either kind of tree.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <span>
#include <unordered_map>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"
#include "core/value/value.h"

namespace velmor {
namespace {

constexpr Logger kLog("json");
constexpr size_t kMaxDepth = 200;
constexpr size_t kMaxLenientDepth = 127;

DynValue finite_or_null(double number) {
  if (!std::isfinite(number)) kLog.warn("a NaN/Infinity value in a JSON file was read as null");
  return number;
}

// An integer beyond the signed range stays exact only as far as the unsigned range reaches.
std::optional<u64> as_unsigned(std::string_view digits) {
  u64 number = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc()) {
    return std::nullopt;
  }
  return number;
}

struct DynBuilder {
  using Value = DynValue;

  Value flag(bool value) const { return value; }
  Value integer(i64 value) const { return value; }
  Value real(double value) const { return warn ? finite_or_null(value) : value; }
  Value long_integer(std::string_view digits) const {
    if (const auto number = as_unsigned(digits)) return *number;
    return real(py_float_parse(digits));
  }
  Value string(std::string_view text) const { return text; }
  Value array(std::span<Value> items) const {
    return DynArray(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  Value object(std::span<std::string_view> keys, std::span<Value> values) const {
    DynObject members;
    members.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) members.set(keys[i], std::move(values[i]));
    return members;
  }

  bool warn = true;
};

struct DetailBuilder {
  using Value = DetailValue;
  using Kind = DetailValue::Kind;

  Value flag(bool value) const { return {.kind = Kind::Bool, .flag = value}; }
  Value integer(i64 value) const { return {.kind = Kind::Int, .integer = value}; }
  Value real(double value) const { return {.kind = Kind::Float, .number = value}; }
  Value long_integer(std::string_view digits) const {
    return {.kind = Kind::NumberText, .text = std::string(digits)};
  }
  Value string(std::string_view text) const { return detail_string(std::string(text)); }
  Value array(std::span<Value> items) const {
    return {
        .kind = Kind::Array,
        .items = {std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())}};
  }
  // Not through DetailValue::insert, whose scan would make a large request body quadratic.
  Value object(std::span<std::string_view> keys, std::span<Value> values) const {
    Value object{.kind = Kind::Object};
    std::unordered_map<std::string_view, size_t> positions;
    for (size_t i = 0; i < keys.size(); ++i) {
      const auto [position, is_new] = positions.try_emplace(keys[i], object.members.size());
      if (is_new) object.members.push_back({std::string(keys[i]), {}});
      object.members[position->second].value = std::move(values[i]);
    }
    return object;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether each of the eight bytes is ASCII that a string holds as it stands: no control character,
// quote or backslash. Each test sets a byte's top bit where that byte fails it, and only there or
// in a byte that fails it too.
bool all_plain_ascii(u64 word) {
  constexpr u64 kEachByte = 0x0101010101010101;
  constexpr u64 kTopBits = 0x8080808080808080;
  const u64 below_space = (word - ' ' * kEachByte) & ~word;
  const u64 quote = word ^ ('"' * kEachByte);
  const u64 backslash = word ^ ('\\' * kEachByte);
  const u64 is_quote = (quote - kEachByte) & ~quote;
  const u64 is_backslash = (backslash - kEachByte) & ~backslash;
  return ((below_space | word | is_quote | is_backslash) & kTopBits) == 0;
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Finished values wait on a stack until their container closes, so that each container is allocated
// once and at its exact size.
template <class Builder>
class Scanner {
 public:
  using Value = typename Builder::Value;

  Scanner(std::string_view text, Builder builder, size_t max_depth)
      : text_(text), builder_(builder), max_depth_(max_depth) {}

  Value scan_document() {
    if (without_bom(text_).size() != text_.size()) {
      fail("Unexpected UTF-8 BOM (decode using utf-8-sig)", 0);
    }
    skip_whitespace();
    scan_value();
    skip_whitespace();
    if (at_ < text_.size()) fail("Extra data", at_);
    return std::move(values_.back());
  }

 private:
  [[noreturn]] void fail(std::string message, size_t offset) const {
    const std::string_view before = text_.substr(0, offset);
    const size_t line_start = before.rfind('\n') + 1;
    throw JSONDecodeError(std::move(message), std::ranges::count(before, '\n') + 1,
                          char_count(before.substr(line_start)) + 1, char_count(before));
  }

  // NUL at the end of the text, which no rule of the grammar accepts.
  char peek(size_t ahead = 0) const {
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }

  bool accept(char expected) {
    if (peek() != expected) return false;
    ++at_;
    return true;
  }

  bool accept(std::string_view literal) {
    if (!text_.substr(at_).starts_with(literal)) return false;
    at_ += literal.size();
    return true;
  }

  // Indented text is largely runs of spaces.
  void skip_whitespace() {
    const char* const first = text_.data() + at_;
    const char* const last = text_.data() + text_.size();
    const char* next = first;
    while (next != last && (*next == ' ' || *next == '\n' || *next == '\r' || *next == '\t')) {
      ++next;
    }
    at_ += static_cast<size_t>(next - first);
  }

  void skip_digits() {
    while (is_digit(peek())) ++at_;
  }

  void scan_value() {
    const char first = peek();
    if (is_digit(first) || (first == '-' && is_digit(peek(1)))) return scan_number();
    if (first == '{') return scan_object();
    if (first == '[') return scan_array();
    values_.push_back(first == '"' ? builder_.string(scan_string()) : scan_literal());
  }

  Value scan_literal() {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (accept("null")) return {};
    if (accept("true")) return builder_.flag(true);
    if (accept("false")) return builder_.flag(false);
    if (accept("NaN")) return builder_.real(std::numeric_limits<double>::quiet_NaN());
    if (accept("Infinity")) return builder_.real(kInfinity);
    if (accept("-Infinity")) return builder_.real(-kInfinity);
    fail("Expecting value", at_);
  }

  void scan_number() {
    const size_t start = at_;
    accept('-');
    if (!accept('0')) skip_digits();
    const size_t integer_end = at_;
    if (peek() == '.' && is_digit(peek(1))) {
      ++at_;
      skip_digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      const size_t first_digit = peek(1) == '+' || peek(1) == '-' ? 2 : 1;
      if (is_digit(peek(first_digit))) {
        at_ += first_digit;
        skip_digits();
      }
    }

    const std::string_view number = text_.substr(start, at_ - start);
    i64 integer = 0;
    if (at_ != integer_end) {
      values_.push_back(builder_.real(py_float_parse(number)));
    } else if (std::from_chars(number.begin(), number.end(), integer).ec == std::errc()) {
      values_.push_back(builder_.integer(integer));
    } else {
      values_.push_back(builder_.long_integer(number));
    }
  }

  // A view of the text itself when the string is plain ASCII, else of a rewritten copy.
  std::string_view scan_string() {
    const size_t quote = at_++;
    const char* const first = text_.data() + at_;
    const char* const last = text_.data() + text_.size();
    const char* plain = first;
    for (u64 word = 0; last - plain >= static_cast<ptrdiff_t>(sizeof word); plain += sizeof word) {
      std::memcpy(&word, plain, sizeof word);
      if (!all_plain_ascii(word)) break;
    }
    while (plain != last && static_cast<signed char>(*plain) >= ' ' && *plain != '"' &&
           *plain != '\\') {
      ++plain;
    }
    at_ += static_cast<size_t>(plain - first);
    if (accept('"')) return {first, plain};
    return scan_string_rest(rewritten_.emplace_back(first, plain), quote);
  }

  std::string_view scan_string_rest(std::string& text, size_t quote) {
    while (!accept('"')) {
      const bool escape = peek() == '\\';
      if (at_ + (escape ? 1 : 0) >= text_.size()) fail("Unterminated string starting at", quote);
      if (static_cast<u8>(peek()) < ' ') fail("Invalid control character at", at_);
      utf8_append(escape ? scan_escape() : utf8_next(text_, at_), text);
    }
    return text;
  }

  char32_t scan_escape() {
    constexpr std::string_view kLetters = "\"\\/bfnrt";
    constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
    if (peek(1) == 'u') return scan_unicode_escape();
    const size_t known = kLetters.find(peek(1));
    if (known == std::string_view::npos) fail("Invalid \\escape", at_);
    at_ += 2;
    return kMeanings[known];
  }

  char32_t scan_unicode_escape() {
    constexpr size_t kEscapeLength = 6;
    const auto unit = unit_of_escape();
    if (!unit) fail("Invalid \\uXXXX escape", at_ + 1);
    at_ += kEscapeLength;
    if (is_high_surrogate(*unit)) {
      if (const auto low = unit_of_escape(); low && is_low_surrogate(*low)) {
        at_ += kEscapeLength;
        return 0x10000 + (*unit - 0xD800) * 0x400 + (*low - 0xDC00);
      }
    }
    return is_high_surrogate(*unit) || is_low_surrogate(*unit) ? kReplacementCharacter : *unit;
  }

  std::optional<char32_t> unit_of_escape() const {
    const std::string_view escape = text_.substr(at_, 6);
    if (escape.size() != 6 || !escape.starts_with("\\u")) return std::nullopt;
    u32 unit = 0;
    if (std::from_chars(escape.begin() + 2, escape.end(), unit, 16).ptr != escape.end()) {
      return std::nullopt;
    }
    return unit;
  }

  void open_container(std::string_view kind) {
    if (depth_ == max_depth_) {
      fail(fmt::format(
               "maximum recursion depth exceeded while decoding a JSON {} from a unicode string",
               kind),
           at_);
    }
    ++depth_;
    ++at_;
    skip_whitespace();
  }

  // After an element: whether another follows.
  bool more_elements(char closer, std::string_view kind) {
    skip_whitespace();
    if (accept(closer)) return false;
    const size_t comma = at_;
    if (!accept(',')) fail("Expecting ',' delimiter", at_);
    skip_whitespace();
    if (peek() == closer) fail(fmt::format("Illegal trailing comma before end of {}", kind), comma);
    return true;
  }

  void close_container(size_t first, Value container) {
    --depth_;
    while (values_.size() > first) values_.pop_back();
    values_.push_back(std::move(container));
  }

  void scan_array() {
    open_container("array");
    const size_t first = values_.size();
    if (!accept(']')) {
      do {
        scan_value();
      } while (more_elements(']', "array"));
    }
    close_container(first, builder_.array(std::span(values_).subspan(first)));
  }

  void scan_object() {
    open_container("object");
    const size_t first_key = keys_.size();
    const size_t first = values_.size();
    if (!accept('}')) {
      do {
        scan_member();
      } while (more_elements('}', "object"));
    }
    close_container(first, builder_.object(std::span(keys_).subspan(first_key),
                                           std::span(values_).subspan(first)));
    keys_.resize(first_key);
  }

  void scan_member() {
    if (peek() != '"') fail("Expecting property name enclosed in double quotes", at_);
    keys_.push_back(scan_string());
    skip_whitespace();
    if (!accept(':')) fail("Expecting ':' delimiter", at_);
    skip_whitespace();
    scan_value();
  }

  std::string_view text_;
  Builder builder_;
  size_t max_depth_;
  size_t at_ = 0;
  size_t depth_ = 0;
  std::vector<Value> values_;
  std::vector<std::string_view> keys_;
  std::deque<std::string> rewritten_;
};

}  // namespace

JSONDecodeError::JSONDecodeError(std::string msg, size_t lineno, size_t colno, size_t pos)
    : Error("JSONDecodeError",
            fmt::format("{}: line {} column {} (char {})", msg, lineno, colno, pos)),
      msg(std::move(msg)),
      lineno(lineno),
      colno(colno),
      pos(pos) {}

DynValue json_loads_value(std::string_view text) {
  return Scanner(text, DynBuilder{}, kMaxDepth).scan_document();
}

std::optional<DynValue> try_json_loads(std::string_view text) {
  return attempt([&] { return json_loads_value(text); });
}

DynValue json_text_parse_lenient(std::string_view text) {
  return Scanner(text, DynBuilder{.warn = false}, kMaxLenientDepth).scan_document();
}

DetailValue py_json_loads(std::string_view text) {
  return Scanner(text, DetailBuilder{}, kMaxDepth).scan_document();
}

DynValue py_json_load(const DetailValue& detail) {
  using Kind = DetailValue::Kind;
  if (detail.kind == Kind::NumberText) return DynBuilder{}.long_integer(detail.text);
  if (detail.kind == Kind::Float) return finite_or_null(detail.number);
  if (detail.kind == Kind::Array) {
    DynArray items;
    for (const DetailValue& item : detail.items) items.push_back(py_json_load(item));
    return items;
  }
  if (detail.kind == Kind::Object) {
    DynObject members;
    for (const auto& [key, member] : detail.members) members.set(key, py_json_load(member));
    return members;
  }
  return detail_to_value(detail);
}

}  // namespace velmor
