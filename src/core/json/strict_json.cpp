#include "core/json/strict_json.h"

#include <fmt/core.h>
#include <charconv>
#include <cmath>

#include "core/text/unicode.h"

namespace velmor {
namespace {

// Thrown inside the parser only; the caller gets the text.
struct Fault {
  std::string_view what;
  size_t end;  // the bytes read when the fault showed: up to and with the offending one
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Parser {
 public:
  Parser(std::string_view text, size_t max_depth) : text_(text), max_depth_(max_depth) {}

  DynValue document() {
    skip_blanks();
    DynValue value = parse_value();
    skip_blanks();
    if (at_ < text_.size()) throw Fault{"trailing characters", at_ + 1};
    return value;
  }

 private:
  DynValue parse_value() {
    if (at_ >= text_.size()) throw Fault{"EOF while parsing a value", at_};
    switch (text_[at_]) {
      case '{': return nested([&] { return parse_object(); });
      case '[': return nested([&] { return parse_array(); });
      case '"': return DynValue(parse_string());
      case 't': return word("true", true);
      case 'f': return word("false", false);
      case 'n': return word("null", nullptr);
      default:
        if (text_[at_] == '-' || (text_[at_] >= '0' && text_[at_] <= '9')) return parse_number();
        throw Fault{"expected value", at_ + 1};
    }
  }

  template <class Parse>
  DynValue nested(const Parse& parse) {
    if (++depth_ > max_depth_) throw Fault{"recursion limit exceeded", at_ + 1};
    DynValue value = parse();
    --depth_;
    return value;
  }

  DynValue word(std::string_view spelled, DynValue meaning) {
    for (const char expected : spelled) {
      if (at_ >= text_.size()) throw Fault{"EOF while parsing a value", at_};
      if (text_[at_] != expected) throw Fault{"expected ident", at_ + 1};
      ++at_;
    }
    return meaning;
  }

  DynValue parse_object() {
    DynObject members;
    ++at_;
    skip_blanks();
    if (peek("EOF while parsing an object") == '}') {
      ++at_;
      return members;
    }
    while (true) {
      if (peek("EOF while parsing an object") != '"') throw Fault{"key must be a string", at_ + 1};
      std::string key = parse_string();
      skip_blanks();
      if (peek("EOF while parsing an object") != ':') throw Fault{"expected `:`", at_ + 1};
      ++at_;
      skip_blanks();
      members.set(key, parse_value());
      skip_blanks();
      const char next = peek("EOF while parsing an object");
      ++at_;
      if (next == '}') return members;
      if (next != ',') throw Fault{"expected `,` or `}`", at_};
      skip_blanks();
    }
  }

  DynValue parse_array() {
    DynArray items;
    ++at_;
    skip_blanks();
    if (peek("EOF while parsing a list") == ']') {
      ++at_;
      return items;
    }
    while (true) {
      items.push_back(parse_value());
      skip_blanks();
      const char next = peek("EOF while parsing a list");
      ++at_;
      if (next == ']') return items;
      if (next != ',') throw Fault{"expected `,` or `]`", at_};
      skip_blanks();
    }
  }

  std::string parse_string() {
    std::string text;
    ++at_;
    while (true) {
      const char c = peek("EOF while parsing a string");
      if (c == '"') {
        ++at_;
        return text;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        throw Fault{"control character (\\u0000-\\u001F) found while parsing a string", at_ + 1};
      }
      if (c == '\\') {
        ++at_;
        parse_escape(text);
        continue;
      }
      const size_t start = at_;
      if (static_cast<unsigned char>(c) < 0x80) {
        ++at_;
      } else {
        size_t next = at_;
        const bool replacement = text_.substr(at_).starts_with("\xEF\xBF\xBD");
        if (utf8_next(text_, next) == kReplacementCharacter && !replacement) {
          throw Fault{"invalid unicode code point", at_ + 1};
        }
        at_ = next;
      }
      text.append(text_.substr(start, at_ - start));
    }
  }

  void parse_escape(std::string& text) {
    const char c = peek("EOF while parsing a string");
    ++at_;
    switch (c) {
      case '"': text += '"'; return;
      case '\\': text += '\\'; return;
      case '/': text += '/'; return;
      case 'b': text += '\b'; return;
      case 'f': text += '\f'; return;
      case 'n': text += '\n'; return;
      case 'r': text += '\r'; return;
      case 't': text += '\t'; return;
      case 'u': break;
      default: throw Fault{"invalid escape", at_};
    }
    char32_t unit = parse_hex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) throw Fault{"lone leading surrogate in hex escape", at_};
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (at_ + 1 >= text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') {
        if (at_ >= text_.size()) throw Fault{"EOF while parsing a string", at_};
        throw Fault{"unexpected end of hex escape", at_ + 1};
      }
      at_ += 2;
      const char32_t low = parse_hex4();
      if (low < 0xDC00 || low > 0xDFFF) throw Fault{"lone leading surrogate in hex escape", at_};
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    utf8_append(unit, text);
  }

  char32_t parse_hex4() {
    char32_t unit = 0;
    for (int digit = 0; digit < 4; ++digit) {
      const char c = peek("EOF while parsing a string");
      ++at_;
      unit <<= 4;
      if (c >= '0' && c <= '9') {
        unit |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        unit |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        unit |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        throw Fault{"invalid escape", at_};
      }
    }
    return unit;
  }

  DynValue parse_number() {
    const size_t start = at_;
    if (text_[at_] == '-') ++at_;
    if (at_ >= text_.size()) throw Fault{"EOF while parsing a value", at_};
    if (text_[at_] == '0') {
      ++at_;
    } else if (is_digit_here()) {
      while (is_digit_here()) ++at_;
    } else {
      throw Fault{"invalid number", at_ + 1};
    }
    bool integral = true;
    if (at_ < text_.size() && text_[at_] == '.') {
      integral = false;
      ++at_;
      if (!is_digit_here()) throw Fault{"invalid number", std::min(at_ + 1, text_.size())};
      while (is_digit_here()) ++at_;
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      integral = false;
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!is_digit_here()) throw Fault{"invalid number", std::min(at_ + 1, text_.size())};
      while (is_digit_here()) ++at_;
    }
    const std::string_view spelled = text_.substr(start, at_ - start);
    if (integral) {
      if (spelled.starts_with('-')) {
        i64 number = 0;
        const auto [end, error] = std::from_chars(spelled.begin(), spelled.end(), number);
        if (error == std::errc() && end == spelled.end()) return number;
      } else {
        u64 number = 0;
        const auto [end, error] = std::from_chars(spelled.begin(), spelled.end(), number);
        if (error == std::errc() && end == spelled.end()) return number;
      }
    }
    const double number = std::strtod(std::string(spelled).c_str(), nullptr);
    if (!std::isfinite(number)) throw Fault{"number out of range", at_};
    return number;
  }

  bool is_digit_here() const {
    return at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9';
  }

  char peek(std::string_view eof_fault) const {
    if (at_ >= text_.size()) throw Fault{eof_fault, at_};
    return text_[at_];
  }

  void skip_blanks() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  }

  std::string_view text_;
  size_t max_depth_;
  size_t at_ = 0;
  size_t depth_ = 0;
};

// The line, from 1, and the characters read on it.
std::string position_text(std::string_view text, size_t end) {
  size_t line = 1;
  size_t column = 0;
  for (size_t at = 0; at < end && at < text.size(); ++at) {
    if (text[at] == '\n') {
      ++line;
      column = 0;
    } else if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return fmt::format("at line {} column {}", line, column);
}

}  // namespace

StrictJson StrictJson::of(DynValue value) {
  StrictJson result;
  result.value_ = std::move(value);
  return result;
}

StrictJson StrictJson::failed(std::string error) {
  StrictJson result;
  result.error_ = std::move(error);
  return result;
}

StrictJson strict_json_parse(std::string_view text, size_t max_depth) {
  try {
    return StrictJson::of(Parser(text, max_depth).document());
  } catch (const Fault& fault) {
    return StrictJson::failed(fmt::format("{} {}", fault.what, position_text(text, fault.end)));
  }
}

}  // namespace velmor
