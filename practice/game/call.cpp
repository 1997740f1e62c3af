/*
 * Reads a request's arguments in the form a handler needs, and throws a Refusal naming the key
 * when the form is wrong. The handlers call these before they change anything; Game::call catches
 * the Refusal and turns it into a reply code. Call::record gathers the deeds that Game::call later
 * adds to the ledger.
 */
#include "practice/game/call.h"

#include <fmt/core.h>

#include <utility>

namespace velmor::practice {
namespace {

[[noreturn]] void refuse_argument(std::string_view key, std::string_view form) {
  throw Refusal(kIllegalRequest, fmt::format("{} must be {}", key, form));
}

// A number outside the range of int is refused rather than wrapped: 2147483648 fails, 2147483647
// passes.
int small_integer(const DynValue& value, std::string_view key) {
  const auto number = value.as_int();
  if (!number || !std::in_range<int>(*number)) refuse_argument(key, "a 32-bit integer");
  return static_cast<int>(*number);
}

}  // namespace

void require(bool holds, std::string_view reason, ResultCode code) {
  if (!holds) throw Refusal(code, std::string(reason));
}

i64 long_argument(const DynValue& arguments, std::string_view key) {
  const auto number = arguments[key].as_int();
  if (!number) refuse_argument(key, "an integer");
  return *number;
}

int int_argument(const DynValue& arguments, std::string_view key) {
  return small_integer(arguments[key], key);
}

// Only null becomes 0; text, for instance, is still refused.
int optional_argument(const DynValue& arguments, std::string_view key) {
  return arguments[key].is_null() ? 0 : int_argument(arguments, key);
}

const DynArray& list_argument(const DynValue& arguments, std::string_view key) {
  if (!arguments[key].is_array()) refuse_argument(key, "a list");
  return arguments[key].items();
}

const DynObject& object_argument(const DynValue& arguments, std::string_view key) {
  if (!arguments[key].is_object()) refuse_argument(key, "an object");
  return arguments[key].members();
}

std::vector<int> ids_argument(const DynValue& arguments, std::string_view key) {
  std::vector<int> ids;
  for (const DynValue& id : list_argument(arguments, key)) ids.push_back(small_integer(id, key));
  return ids;
}

// The career's number and turn are read at the moment of the call, and are 0 without a career, so
// record before the career is removed if the entry must name it.
void Call::record(Deed deed, int subject, int amount, std::string note) {
  deeds.push_back({.deed = deed,
                   .viewer_id = account.viewer_id,
                   .career = account.career ? account.career->number : 0,
                   .turn = account.career ? account.career->turn : 0,
                   .subject = subject,
                   .amount = amount,
                   .note = std::move(note),
                   .at = now});
}

}  // namespace velmor::practice
