// Inside the table builders and decoders a failure is thrown and the public operation turns it
// into its Outcome: every read can fail, and the first failure ends the whole operation with its
// text, so threading a result through each of the hundreds of reads would bury the rules.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engines/common/outcome.h"
#include "platform/error.h"

namespace velmor::engines {

class TableFailure : public Error {
 public:
  explicit TableFailure(std::string why) : Error("TableError", std::move(why)) {}
};

[[noreturn]] inline void fail_table(std::string why) { throw TableFailure(std::move(why)); }

// The value of an Outcome, or its text thrown on.
template <class T>
T take(Outcome<T>&& outcome) {
  if (!outcome) fail_table(outcome.error());
  return std::move(outcome).value();
}

template <class Work>
auto table_outcome(Work&& work) -> Outcome<std::invoke_result_t<Work>> {
  try {
    return work();
  } catch (const TableFailure& failure) {
    return Failure{failure.message()};
  }
}

}  // namespace velmor::engines
