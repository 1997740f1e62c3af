// One request while the practice game works on it: its arguments, whose it is, and how to refuse
// it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "core/value/dyn_value.h"
#include "practice/state/account.h"
#include "practice/state/ledger.h"
#include "practice/world/result_codes.h"

namespace velmor::practice {

class Refusal : public Error {
 public:
  Refusal(ResultCode code, std::string reason) : Error("Refusal", std::move(reason)), code_(code) {}
  ResultCode code() const { return code_; }

 private:
  ResultCode code_;
};

// Throws Refusal unless the rule holds.
void require(bool holds, std::string_view reason, ResultCode code = kIllegalRequest);

// These refuse a member that is missing or not of that form.
i64 long_argument(const DynValue& arguments, std::string_view key);
int int_argument(const DynValue& arguments, std::string_view key);
const DynArray& list_argument(const DynValue& arguments, std::string_view key);
const DynObject& object_argument(const DynValue& arguments, std::string_view key);
std::vector<int> ids_argument(const DynValue& arguments, std::string_view key);
// A member that is missing or null counts as 0.
int optional_argument(const DynValue& arguments, std::string_view key);

struct Lender;

// A handler checks everything before it changes the account. It may change the career at any point,
// since a refusal puts that back.
struct Call {
  const World& world;
  const std::vector<Lender>& lenders;
  Account& account;
  const DynValue& arguments;
  int scenario_id = 0;  // of the request's path
  i64 now = 0;
  std::vector<LedgerEntry> deeds;
  // Every account and the clubs, for the requests that reach beyond the caller's own account.
  GameState* state = nullptr;

  int number(std::string_view key) const { return int_argument(arguments, key); }
  void record(Deed deed, int subject = 0, int amount = 0, std::string note = {});
};

}  // namespace velmor::practice
