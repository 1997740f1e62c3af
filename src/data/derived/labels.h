// Fixed tables that turn the master data's codes into words.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace velmor::data {

struct CodeLabel {
  i64 code;
  std::string_view label;
};

constexpr std::optional<std::string_view> label_of(std::span<const CodeLabel> labels, i64 code) {
  for (const CodeLabel& entry : labels) {
    if (entry.code == code) return entry.label;
  }
  return std::nullopt;
}

}  // namespace velmor::data
