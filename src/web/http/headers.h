// The header fields of a request or a reply, in order. Names are matched in any letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::web {

class Headers {
 public:
  using Entry = std::pair<std::string, std::string>;

  Headers() = default;
  Headers(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

  // The first value of that name.
  std::optional<std::string_view> find(std::string_view name) const;

  // Each of these drops a value that holds a control character, since it could split a reply.
  void add(std::string_view name, std::string_view value);
  void set(std::string_view name, std::string_view value);
  void set_default(std::string_view name, std::string_view value);

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace velmor::web
