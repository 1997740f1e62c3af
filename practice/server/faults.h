// Trouble on demand: what the practice game does to a request in place of answering it properly.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "practice/world/dice.h"

namespace velmor::practice {

enum class FaultKind {
  // The request is not applied.
  Refuse,       // answers the result code `code`
  HttpStatus,   // answers the HTTP status `code`
  DropRequest,  // closes the connection
  NoEffect,     // answers success
  // The request is applied.
  RefuseApplied,  // answers the result code `code` all the same
  LoseReply,      // closes the connection
  Garbage,        // answers bytes that are no reply
  Truncate,       // answers half of the reply
  Delay           // answers after `seconds`
};

struct Fault {
  std::string endpoint;  // a key of service.json; empty for any
  FaultKind kind = FaultKind::Refuse;
  int code = 0;
  double seconds = 0;
  int skip = 0;       // requests that pass before it begins
  int times = 1;      // how often it strikes; -1 for ever
  int percent = 100;  // the chance that it strikes a request
  int card_id = 0;    // when set, it strikes only the start of a career of this trainee card

  // From an object with these members, the kind by its name in snake case. Throws ValueError.
  static Fault from_json(const DynValue& document);
};
// "lose_reply"
std::string_view fault_kind_name(FaultKind kind);

class Faults {
 public:
  explicit Faults(u64 seed) : dice_{seed} {}

  void add(Fault fault) { planned_.push_back(std::move(fault)); }
  void clear() { planned_.clear(); }
  // The first planned fault that strikes this request.
  std::optional<Fault> strike(std::string_view endpoint, const DynValue& arguments);

 private:
  std::vector<Fault> planned_;
  Dice dice_;
};

}  // namespace velmor::practice
