// The values of a request record once it has passed its checks: every field is there, of its
// declared type, given or defaulted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/value/detail_value.h"

namespace velmor::web {

// Naming a field that the record does not declare is a bug, and throws std::logic_error.
class Fields {
 public:
  Fields(DetailValue record, std::vector<std::string> given_names);

  // Whether the field holds anything but null; whether the request itself named it.
  bool has(std::string_view name) const;
  bool given(std::string_view name) const;

  bool flag(std::string_view name) const;
  // An integer beyond 64 bits reads as the nearest that fits.
  i64 integer(std::string_view name) const;
  // May be NaN or infinite.
  double number(std::string_view name) const;
  const std::string& text(std::string_view name) const;

  // One field, or all in one object. An integer beyond 64 bits has become a float here, and a float
  // that is not finite null.
  const DynValue& operator[](std::string_view name) const;
  const DynValue& values() const { return values_; }

  const DetailValue& exact(std::string_view name) const;

 private:
  DetailValue record_;
  DynValue values_;
  std::vector<std::string> given_names_;
};

}  // namespace velmor::web
