// One writer for both kinds of tree.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/json/json.h"
#include "core/text/numbers.h"
#include "core/text/unicode.h"
#include "core/value/detail_value.h"

namespace velmor {
namespace {

constexpr auto kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (size_t byte = ' '; byte <= '~'; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

constexpr u64 kEachByte = 0x0101010101010101;
constexpr u64 kTopBits = 0x8080808080808080;

// Whether each of the eight bytes is plain, as kPlainByte says: each test sets a byte's top bit
// where that byte fails it, and only there or in a byte that fails it too.
bool all_plain(u64 word) {
  const u64 below_space = (word - ' ' * kEachByte) & ~word;
  const u64 above_tilde = (word + kEachByte) | word;
  const u64 quote = word ^ ('"' * kEachByte);
  const u64 backslash = word ^ ('\\' * kEachByte);
  const u64 is_quote = (quote - kEachByte) & ~quote;
  const u64 is_backslash = (backslash - kEachByte) & ~backslash;
  return ((below_space | above_tilde | is_quote | is_backslash) & kTopBits) == 0;
}

// Indentation is put a run of these at a time.
constexpr std::string_view kSpaces =
    "                                                                ";

// Gathers the many short pieces of a JSON text and hands them to the string in large ones.
class Output {
 public:
  explicit Output(std::string& target) : target_(target) {}

  void put(char c) {
    if (used_ == buffer_.size()) flush();
    buffer_[used_++] = c;
  }

  void put(std::string_view text) {
    if (text.size() > buffer_.size() - used_) {
      flush();
      target_ += text;
    } else if (text.size() == 1) {
      buffer_[used_++] = text[0];
    } else if (!text.empty()) {
      std::memcpy(buffer_.data() + used_, text.data(), text.size());
      used_ += text.size();
    }
  }

  // Most texts are short and need no escape; for those, checking and copying are one pass.
  bool try_put_quoted(std::string_view text) {
    if (text.size() + 2 > buffer_.size() - used_) return false;
    char* next = buffer_.data() + used_;
    *next++ = '"';
    size_t at = 0;
    for (u64 word = 0; text.size() - at >= sizeof word; at += sizeof word, next += sizeof word) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if (!all_plain(word)) break;
      std::memcpy(next, &word, sizeof word);
    }
    for (; at < text.size(); ++at) {
      if (!kPlainByte[static_cast<u8>(text[at])]) return false;
      *next++ = text[at];
    }
    *next = '"';
    used_ += text.size() + 2;
    return true;
  }

  template <class Integer>
  void put_integer(Integer number) {
    constexpr size_t kLongestInteger = 20;
    if (buffer_.size() - used_ < kLongestInteger) flush();
    used_ = std::to_chars(buffer_.data() + used_, buffer_.end(), number).ptr - buffer_.data();
  }

  void flush() {
    target_.append(buffer_.data(), used_);
    used_ = 0;
  }

 private:
  std::string& target_;
  std::array<char, 4096> buffer_;
  size_t used_ = 0;
};

class Writer {
 public:
  Writer(const JsonDumpOptions& options, std::string& target) : options_(options), out_(target) {}

  template <class Tree>
  void write_document(const Tree& tree) {
    write(tree);
    out_.flush();
  }

 private:
  void write(const DynValue& value) {
    using Kind = DynValue::Kind;
    switch (value.kind()) {
      case Kind::Null: return out_.put("null");
      case Kind::Bool: return write_flag(value.truthy());
      case Kind::Int:
        if (const auto number = value.as_int()) return out_.put_integer(*number);
        return out_.put_integer(*value.as_uint());
      case Kind::Float: return write_float(*value.as_number());
      case Kind::String: return write(std::string_view(*value.as_string()));
      case Kind::Array: return write_array(*value.as_array());
      case Kind::Object: return write_object(*value.as_object());
    }
  }

  void write(const DetailValue& detail) {
    using Kind = DetailValue::Kind;
    switch (detail.kind) {
      case Kind::Null: return out_.put("null");
      case Kind::Bool: return write_flag(detail.flag);
      case Kind::Int: return out_.put_integer(detail.integer);
      case Kind::NumberText: return out_.put(detail.text);
      case Kind::Float: return write_float(detail.number);
      case Kind::String: return write(std::string_view(detail.text));
      case Kind::Array: return write_array(detail.items);
      case Kind::Object: return write_object(detail.members);
    }
  }

  void write(std::string_view text) {
    if (out_.try_put_quoted(text)) return;
    out_.put('"');
    for (size_t at = 0; at < text.size();) {
      const size_t start = at;
      while (at < text.size() && kPlainByte[static_cast<u8>(text[at])]) ++at;
      out_.put(text.substr(start, at - start));
      if (at < text.size()) write_special(utf8_next(text, at));
    }
    out_.put('"');
  }

  void write_special(char32_t character) {
    constexpr std::u32string_view kMeanings = U"\"\\\b\f\n\r\t";
    constexpr std::string_view kLetters = "\"\\bfnrt";
    if (const size_t known = kMeanings.find(character); known != kMeanings.npos) {
      out_.put('\\');
      out_.put(kLetters[known]);
    } else if (character >= ' ' && !options_.ensure_ascii) {
      std::string encoded;
      utf8_append(character, encoded);
      out_.put(encoded);
    } else if (character > 0xFFFF) {
      write_unit(0xD800 + ((character - 0x10000) >> 10));
      write_unit(0xDC00 + ((character - 0x10000) & 0x3FF));
    } else {
      write_unit(character);
    }
  }

  void write_unit(u32 unit) {
    out_.put("\\u");
    for (const int shift : {12, 8, 4, 0}) out_.put("0123456789abcdef"[(unit >> shift) & 0xF]);
  }

  void write_flag(bool flag) { out_.put(flag ? "true" : "false"); }

  void write_float(double number) {
    if (options_.float_style == FloatStyle::Shortest) {
      return out_.put(std::isfinite(number) ? shortest_float_text(number) : "null");
    }
    if (std::isnan(number)) return out_.put("NaN");
    if (std::isinf(number)) return out_.put(number > 0 ? "Infinity" : "-Infinity");
    out_.put(py_float_repr(number));
  }

  template <class Items>
  void write_array(const Items& items) {
    write_list('[', ']', items, [&](const auto& item) { write(item); });
  }

  template <class Members>
  void write_object(const Members& members) {
    const auto write_member = [&](const auto& member) {
      write(std::string_view(member.key));
      out_.put(options_.key_separator);
      write(member.value);
    };
    if (!options_.sort_keys) return write_list('{', '}', members, write_member);

    std::vector<decltype(&*members.begin())> sorted;
    for (const auto& member : members) sorted.push_back(&member);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->key < b->key; });
    write_list('{', '}', sorted, [&](const auto* member) { write_member(*member); });
  }

  template <class List, class WriteElement>
  void write_list(char opener, char closer, const List& list, const WriteElement& write_element) {
    out_.put(opener);
    ++level_;
    bool first = true;
    for (const auto& element : list) {
      if (!first) out_.put(options_.item_separator);
      first = false;
      break_line();
      write_element(element);
    }
    --level_;
    if (!first) break_line();
    out_.put(closer);
  }

  void break_line() {
    if (!options_.indent) return;
    out_.put('\n');
    for (size_t spaces = level_ * *options_.indent; spaces > 0;) {
      const size_t run = std::min(spaces, kSpaces.size());
      out_.put(kSpaces.substr(0, run));
      spaces -= run;
    }
  }

  const JsonDumpOptions& options_;
  Output out_;
  size_t level_ = 0;
};

}  // namespace

std::string shortest_float_text(double number) {
  constexpr int kLowestPlainExponent = -5;
  constexpr int kFirstExponentialExponent = 16;
  std::array<char, 32> scientific{};
  const auto written =
      std::to_chars(scientific.begin(), scientific.end(), number, std::chars_format::scientific);
  const std::string_view text(scientific.data(), written.ptr - scientific.data());
  const size_t mark = text.find('e');
  const bool negative = text.starts_with('-');
  std::string digits;
  for (const char c : text.substr(0, mark)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  int exponent = 0;
  std::from_chars(text.data() + mark + (text[mark + 1] == '+' ? 2 : 1), text.end(), exponent);

  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (exponent >= kLowestPlainExponent && exponent < kFirstExponentialExponent) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-exponent - 1), '0');
      out += digits;
    } else if (exponent + 1 >= count) {
      out += digits;
      out.append(static_cast<size_t>(exponent + 1 - count), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<size_t>(exponent + 1));
      out += '.';
      out += digits.substr(static_cast<size_t>(exponent + 1));
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (count > 1) out.append(".").append(digits.substr(1));
  return out + 'e' + std::to_string(exponent);
}

std::string json_dumps(const DynValue& value, const JsonDumpOptions& options) {
  std::string text;
  json_write_value(value, options, text);
  return text;
}

std::string json_dumps_indent(const DynValue& value, std::optional<size_t> indent,
                              bool ensure_ascii) {
  return json_dumps(value, {.indent = indent,
                            .item_separator = indent ? "," : ", ",
                            .key_separator = ": ",
                            .ensure_ascii = ensure_ascii});
}

std::string detail_dumps(const DetailValue& detail, const JsonDumpOptions& options) {
  std::string text;
  Writer(options, text).write_document(detail);
  return text;
}

void json_write_value(const DynValue& value, const JsonDumpOptions& options, std::string& out) {
  Writer(options, out).write_document(value);
}

void json_write_escaped(std::string_view text, bool ensure_ascii, std::string& out) {
  Writer({.ensure_ascii = ensure_ascii}, out).write_document(text);
}

}  // namespace velmor
