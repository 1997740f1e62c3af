// What one in-career event does: per option the outcomes seen in fitted careers, each with its
// weight and effects, read from one story object of the embedded event texts.
#pragma once

#include <array>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/sim_data/outcome_condition.h"
#include "platform/types.h"

namespace velmor::engines {

struct HintGain {
  i64 group_id = 0;
  i64 rarity = 0;
  i64 levels = 0;
  bool operator==(const HintGain&) const = default;
};

struct EventOutcome {
  double weight = 1.0;
  bool staff_present = false;
  i64 staff_kind = 0;
  i64 staff_amount = 0;
  std::vector<i64> conditions_gained;
  std::vector<i64> conditions_removed;
  std::vector<HintGain> hints;
  std::vector<i64> skills;
  std::vector<OutcomeCondition> requirements;
  std::array<i64, 5> stats{};
  i64 skill_points = 0;
  i64 vital = 0;
  i64 max_vital = 0;
  i64 motivation = 0;
  i64 bond = 0;
  i64 last_training_bonus = 0;  // added to the stat of the trainee's last training

  bool operator==(const EventOutcome&) const = default;
};

struct EventOption {
  i64 option = 0;
  std::vector<EventOutcome> outcomes;
  bool operator==(const EventOption&) const = default;
};

struct EventOptionStats {
  std::vector<EventOption> options;  // ascending by option number
  i64 event_id = 0;
  i64 choices = 0;
  i64 default_option = 0;  // the option taken when nobody chooses
  i64 card = 0;            // the trainee card the story is limited to; 0 for none
  bool synthetic = false;  // made from a template or from pooled statistics
  bool has_source = false;

  bool operator==(const EventOptionStats&) const = default;
  const EventOption* option(i64 number) const;
};

// Never fails: what it cannot read stays empty or 0.
EventOptionStats event_option_stats_parse(i64 event_id, const DynValue& story);

// Integers as the event texts write them: a JSON integer in the signed range, else 0.
i64 event_int(const DynValue& value);
// A member name as a signed decimal: optional sign and digits, anything else 0.
i64 decimal_key(std::string_view name);

}  // namespace velmor::engines
