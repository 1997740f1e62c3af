// The game's coded preview of an event's rewards, in words for the log.
#pragma once

#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::career {

struct EventOptionRow {
  // One kind of gain. Several texts are alternatives, of which chance picks one.
  struct Effect {
    std::string key;
    std::vector<std::string> texts;
  };

  DynValue select_index;
  std::vector<Effect> effects;
};

// Documents keyed by id: of names, and of skills with a "name".
struct RewardNames {
  const DynValue& charas;
  const DynValue& skills;
};

// One row per option, ordered by select_index. Throws for a preview that cannot be read.
std::vector<EventOptionRow> event_option_rows(const RewardNames& names, const DynValue& preview);

// The skill's "name" as it is stored, or "Skill ID: <id>".
DynValue skill_name_value(const DynValue& skills, const DynValue& skill_id);

}  // namespace velmor::career
