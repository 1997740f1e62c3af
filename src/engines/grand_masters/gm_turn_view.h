// One Grand Masters turn as the first-generation model sees it: the career reply of an open turn
// read into a fixed record, and the actions that may be chosen on it. The model knows eleven
// actions: ten game commands and obtaining the goddess's wisdom.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"

namespace velmor::engines {

inline constexpr size_t kGmCommandActions = 10;
inline constexpr size_t kGmTrainings = 5;
inline constexpr size_t kGmGainSlots = 7;  // five stats, skill points, vital
inline constexpr size_t kGmSupportPositions = 6;
inline constexpr size_t kGmSpiritSlots = 16;
inline constexpr size_t kGmWisdomSlot = 15;

// Action indices with a meaning of their own.
inline constexpr size_t kGmRestAction = 5;
inline constexpr size_t kGmOutingAction = 6;
inline constexpr size_t kGmPalOutingAction = 7;
inline constexpr size_t kGmInfirmaryAction = 8;
inline constexpr size_t kGmRaceAction = 9;
inline constexpr size_t kGmWisdomAction = 10;

// "Speed" ... "Race", "Obtain Wisdom".
std::string_view gm_action_label(size_t action);
// The action that a command id performs, by the same table in both directions.
std::optional<size_t> gm_action_of_command(i64 command_id);
bool gm_is_summer_camp(i64 turn);
// The command id that performs each action 0 to 9 on a turn (the summer camp has its own).
std::array<u64, kGmCommandActions> gm_turn_command_ids(i64 turn);

// A spirit id: 1-24 are coloured fragments (eight to a colour, six of them stats), 9040-9042 the
// goddesses. Anything else is no spirit.
struct GmSpirit {
  u64 colour = 0;
  std::optional<u64> stat_index;  // 0-5, for a coloured fragment
};
std::optional<GmSpirit> gm_spirit_decode(i64 spirit_id);

struct GmSpiritPreview {
  u64 colour = 0;
  u64 stat = 0;  // 1-6 for a coloured fragment, 0 for a goddess
  bool boosted = false;
};

struct GmTrainingRow {
  i64 level = 1;
  std::array<i64, kGmGainSlots> gains{};
  std::array<i64, kGmGainSlots> extra_gains{};  // the goddesses' own row for this training
  i64 failure_rate = 0;
  i64 support_count = 0;
  i64 special_partner_count = 0;  // partners 102 and 103
  i64 bond80_count = 0;
  i64 hint_count = 0;
  bool row_enabled = false;
};

struct GmTurnView {
  std::vector<i64> effect_ids;
  std::array<GmTrainingRow, kGmTrainings> trainings{};
  std::array<std::optional<GmSpiritPreview>, kGmCommandActions> previews{};
  i64 turn = 0;
  i64 motivation = 3;
  i64 vital = 0;
  i64 max_vital = 100;
  i64 fans = 0;
  i64 skill_point = 0;
  std::array<i64, kGmTrainings> stats{};
  std::array<i64, kGmTrainings> stat_caps{};
  std::array<i64, kGmSupportPositions> bonds{};
  std::array<u64, kGmCommandActions> command_ids{};
  std::array<i64, kGmSpiritSlots> spirits{};
  std::array<i64, 3> goddess_levels{};
  std::array<bool, kGmCommandActions> enabled{};
  bool effect_401_active = false;
  bool effect_411_active = false;
  bool effect_421_active = false;

  bool any_spirit_effect() const {
    return effect_401_active || effect_411_active || effect_421_active;
  }
  // Nothing but the race is offered.
  bool race_only() const;
};

struct GmPickRules {
  std::vector<u64> excluded;
  bool races_last = false;
  bool no_wisdom = false;
};

struct GmLegalSet {
  std::array<bool, kGmCommandActions> legal{};
  bool wisdom = false;
};

// Fails with "reply: no chara_info" or "reply: no home_info.command_info_array".
Outcome<GmTurnView> gm_legal_actions(const DynValue& reply);
// The actions of those command ids, and always the pal outing, which the model never picks.
std::vector<u64> gm_excluded_actions(std::span<const u64> command_ids);
// Fails with "turn <t>: no legal action on this screen".
Outcome<GmLegalSet> gm_legal_set(const GmTurnView& view, const GmPickRules& rules);

}  // namespace velmor::engines
