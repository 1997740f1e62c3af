// The facts about the trainee that stop rules are matched against, and what the check of those
// rules remembers.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct StopView {
  struct Skill {
    i64 id = 0;
    std::string name;  // empty when the game data doesn't know it
    i64 hint_level = 0;
  };
  using Numbers = std::map<std::string, i64, std::less<>>;

  i64 turn = 0;
  Numbers stats;
  Numbers aptitudes;
  std::vector<i64> conditions;
  std::vector<Skill> skills;
  std::vector<Skill> hints;

  // As the dashboard shows it.
  DynValue to_value() const;
};

// `skill_table` is the game data's skills by id. Whatever is missing reads as 0 or as empty.
StopView stop_view_read(const DynValue& chara_info, const DynValue& skill_table);

// Lays the final numbers and skills of a career's summary over the view of its last turn.
void stop_view_apply_summary(StopView& view, const DynValue& summary, const DynValue& skill_table);

// For one career.
struct StopRuleMemory {
  std::optional<StopView> last_view;
  std::set<i64> checked_discard_rules;  // by index: their check turn came, and they were satisfied
};

// The rules that have lately fired, so that a career which the user then resumes is not stopped by
// the same rule again.
class FiredStopRules {
 public:
  struct Firing {
    i64 start_time = 0;
    i64 card_id = 0;
    i64 rule_index = 0;

    bool operator==(const Firing&) const = default;
  };

  bool has_fired(const Firing& firing) const;
  void note(const Firing& firing);

 private:
  std::deque<Firing> firings_;
};

}  // namespace velmor::career
