// The common error kinds, and `attempt` for where failing is routine.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "platform/error.h"
#include "platform/types.h"

namespace velmor {

// Usage: `throw value_error("...")`.
Error type_error(std::string message);
Error value_error(std::string message);
Error overflow_error(std::string message);
Error attribute_error(std::string message);
Error key_error(std::string message);
Error index_error(std::string message);
Error runtime_error(std::string message);
// OverflowError "date value out of range".
Error date_range_error();

// The schedule's small error value is an Error; its display form is "<kind>: <message>".
using PyErr = Error;
std::string py_error_display(const PyErr& error);

// The result of `work`, or nothing when it throws an Error; for work without a result, whether it
// got through.
template <class Work>
auto attempt(Work&& work) {
  using Result = std::decay_t<std::invoke_result_t<Work>>;
  if constexpr (std::is_void_v<Result>) {
    try {
      work();
      return true;
    } catch (const Error&) {
      return false;
    }
  } else {
    try {
      return std::optional<Result>(work());
    } catch (const Error&) {
      return std::optional<Result>();
    }
  }
}

}  // namespace velmor
