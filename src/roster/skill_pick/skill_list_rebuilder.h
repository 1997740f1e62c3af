// The automatic skill pick of a running career: before each purchase, the preset's fixed list of
// skills gives way to one worked out for the trainee at hand.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/home/packed_roster.h"
#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"

namespace velmor::data {
class GameDataHolder;
}

namespace velmor::roster {

class PresetStore;
class SkillDataCache;

struct SkillListSources {
  const data::GameDataHolder& game_data;
  SkillDataCache& skill_data;
  const PresetStore& presets;
  // The Setup page's selection, with "trainee" and "veterans".
  std::function<DynValue()> dashboard_selection;
  // Hands `read` the account's trainees ("razo") and "parents", null when they are not known,
  // while they cannot change, and answers what it answers; the parents may be held packed beside
  // (see current_selection_read). The roster is large and the plan is looked at twice a turn, so
  // it is read where it lies rather than copied.
  using RosterRead =
      std::function<DynValue(const DynValue& roster, const accounts::PackedRoster* held_parents)>;
  std::function<DynValue(const RosterRead& read)> with_roster;
  std::function<i64()> last_run_scenario_id;
};

struct CareerSkillPlan {
  std::vector<std::string> buy_list;
  std::string trainee_name;
  // Equal for equal inputs.
  std::string input_key;
};

// Nothing when the preset has the automatic pick off. For the input that `previous_key` stands
// for nothing is planned, and the list is empty.
std::optional<CareerSkillPlan> career_skill_plan_input(const SkillListSources& sources,
                                                       const DynValue& chara_info,
                                                       const DynValue& preset,
                                                       std::string_view previous_key);

struct RebuiltSkillList {
  DynValue preset;
  // Only when the list has changed.
  std::optional<std::string> message;
};

// One for the whole program; safe to call from any thread.
class SkillListRebuilder {
 public:
  explicit SkillListRebuilder(SkillListSources sources) : sources_(std::move(sources)) {}

  // The preset to buy with; nothing when it stays as it is. It is cheap while the input stays the
  // same.
  std::optional<RebuiltSkillList> rebuild(const DynValue& reply, const DynValue& preset);

 private:
  SkillListSources sources_;
  Guarded<CareerSkillPlan> last_plan_;
};

}  // namespace velmor::roster
