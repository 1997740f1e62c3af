/*
 * Builds, as dynamic values, the choice sets of events whose rewards are written in the code.
 * special_event_choices loads the trainee's page, takes its "__special__" block and picks a
 * builder by the kind's name. The New Year and dance builders read that block, extra training
 * reads the stat passed in, and the other kinds are fixed. The builders nest the same way: effect
 * items go into a choice or into the two outcomes of a random one, and choices go into a set.
 * Nothing is kept between calls.
 */
#include "engines/policy_tables/events/special_events.h"

#include <array>

#include "core/text/numbers.h"
#include "core/value/value.h"
#include "engines/policy_tables/events/event_pages.h"

namespace velmor::engines {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kStatCodes{{
    {"sp", "speed"},
    {"st", "stamina"},
    {"po", "power"},
    {"gu", "guts"},
    {"in", "wisdom"},
    {"pt", "skill_points"},
}};

// The match is exact; a value that is no string or no listed code gives nothing, which lets
// callers fall back.
std::optional<std::string_view> stat_of_code(const DynValue& value) {
  const std::string* code = value.as_string();
  if (code == nullptr) return std::nullopt;
  for (const auto& [known, stat] : kStatCodes) {
    if (*code == known) return stat;
  }
  return std::nullopt;
}

// Unknown codes are dropped and later ones move up, so "sp", "xx", "gu" gives speed and guts.
std::vector<std::string_view> stat_names_from_codes(const DynValue& codes) {
  std::vector<std::string_view> names;
  for (const DynValue& code : codes.items()) {
    if (const auto stat = stat_of_code(code)) names.push_back(*stat);
  }
  return names;
}

DynValue plain_choice(DynArray effects) { return DynObject{{"effects", std::move(effects)}}; }

DynValue choice_set(DynArray choices) { return DynObject{{"choices", std::move(choices)}}; }

// Each pair becomes a choice of its own, so the player gets one of the effects; effects_choice_set
// instead puts all pairs into a single choice.
DynValue one_effect_choices(
    const std::vector<std::pair<std::string_view, std::string_view>>& each) {
  DynArray choices;
  for (const auto& [type, value] : each)
    choices.push_back(plain_choice({effect_item(type, value)}));
  return choice_set(std::move(choices));
}

DynValue obtain_skill(u64 skill) {
  return DynObject{{"type", "obtain_skill"}, {"skill_id", skill}, {"value", 1}};
}

DynValue heal_status() { return DynObject{{"type", "heal_status"}}; }

// The trainee's own meta entry, else the file's meta of the trainee's or a sibling card's key.
const DynValue* trainee_meta(const EventsBuildContext& context, i64 trainee) {
  // The result points into the context's own values, so it must not be kept longer than they are.
  const std::string own = std::to_string(trainee);
  const DynValue& entry = context.character_events[own];
  if (entry.is_object() && entry["__meta__"].truthy()) return entry.find("__meta__");
  if (const DynValue* meta = context.special_meta.find(own); meta != nullptr && meta->truthy()) {
    return meta;
  }
  // Trainee 100101 gives the prefix "1001"; the first non-empty entry whose key starts with it
  // wins, in the order of the file's members.
  const std::string prefix = std::to_string(floor_div(trainee, 100));
  for (const DynEntry& member : context.special_meta.members()) {
    if (member.key.starts_with(prefix) && member.value.truthy()) return &member.value;
  }
  return nullptr;
}

DynValue new_year_choices(const EventsBuildContext& context, const DynValue& special, i64 trainee) {
  std::string stat = "speed";
  // The page's code comes first, then the meta's stat, then speed. An unknown code counts as none,
  // so it still reaches the meta.
  if (const auto coded = special.is_object() ? stat_of_code(special["nyear"]) : std::nullopt) {
    stat = *coded;
  } else if (const DynValue* meta = trainee_meta(context, trainee);
             meta != nullptr && meta->is_object() &&
             (*meta)["new_years_resolution_stat"].truthy()) {
    // Taken as written, without the code table, so the meta has to hold an effect type name such
    // as "speed".
    stat = py_str((*meta)["new_years_resolution_stat"]);
  }
  return one_effect_choices({{stat, "+25"}, {"energy", "+20"}, {"skill_points", "+20"}});
}

// The first four choices are gambles whose number is the chance of the first outcome: 30 leaves 70
// percent for the second. The last choice is certain.
DynValue acupuncture_choices() {
  DynArray choices;
  choices.push_back(random_either_choice(
      DynArray{effect_item("all_stats", "+20")}, 30,
      DynArray{effect_item("mood", "-2"), effect_item("all_stats", "-15"), condition_effect(1)}));
  // Both skills sit in one outcome, so the 45 percent case grants the two together.
  choices.push_back(
      random_either_choice(DynArray{obtain_skill(200352), obtain_skill(200382)}, 45,
                           DynArray{effect_item("energy", "-20"), effect_item("mood", "-2")}));
  choices.push_back(random_either_choice(
      DynArray{effect_item("max_energy", "+12"), effect_item("energy", "+40"), heal_status()}, 70,
      DynArray{effect_item("energy", "-20"), effect_item("mood", "-2"), condition_effect(6)}));
  choices.push_back(random_either_choice(
      DynArray{effect_item("energy", "+20"), effect_item("mood", "+1"), condition_effect(8)}, 85,
      DynArray{effect_item("energy", "-10"), effect_item("mood", "-1"), condition_effect(6)}));
  choices.push_back(plain_choice({effect_item("energy", "+10")}));
  return choice_set(std::move(choices));
}

// Needs two known stats: "st", "gu" gives a choice of stamina +10 or guts +10. Further stats are
// ignored, and a missing or non-array "dance" gives nothing.
std::optional<DynValue> dance_lesson_choices(const DynValue& special) {
  const DynValue* dance = json_get_if_object(special, "dance");
  const auto names = dance != nullptr && dance->is_array() ? stat_names_from_codes(*dance)
                                                           : std::vector<std::string_view>{};
  if (names.size() < 2) return std::nullopt;
  return one_effect_choices({{names[0], "+10"}, {names[1], "+10"}});
}

std::optional<DynValue> extra_training_choices(std::optional<std::string_view> stat) {
  if (!stat || stat->empty()) return std::nullopt;
  const DynArray a{DynObject{{"type", "npc_bond"}, {"target_id", 102}, {"value", "+5"}},
                   effect_item(*stat, "+5"), effect_item("energy", "-5")};
  // The second outcome starts as a copy of the first, so bond, stat and energy change alike in
  // both, and the remaining 20 percent heal a status as well.
  DynArray b = a;
  b.push_back(heal_status());
  return choice_set(
      {random_either_choice(a, 80, std::move(b)), plain_choice({effect_item("energy", "+5")})});
}

}  // namespace

DynValue effect_item(std::string_view type, std::string_view value) {
  return DynObject{{"type", type}, {"value", value}};
}

DynValue condition_effect(u64 condition_id) {
  return DynObject{{"type", "condition"}, {"condition_id", condition_id}};
}

// The percent must lie between 0 and 100, because the complement is computed unsigned; 30 gives
// the odds 30 and 70, in the order of a and b.
DynValue random_either_choice(DynValue a, u64 percent, DynValue b) {
  return DynObject{{"outcomes", DynArray{std::move(a), std::move(b)}},
                   {"probs", DynArray{percent, 100 - percent}},
                   {"random_either", true}};
}

// All pairs are granted together by the one choice; an empty list still gives one choice, with no
// effects.
DynValue effects_choice_set(
    const std::vector<std::pair<std::string_view, std::string_view>>& pairs) {
  DynArray effects;
  for (const auto& [type, value] : pairs) effects.push_back(effect_item(type, value));
  return choice_set({plain_choice(std::move(effects))});
}

std::optional<DynValue> special_event_choices(EventsBuildContext& context,
                                              std::optional<std::string_view> kind, i64 trainee,
                                              std::optional<std::string_view> stat) {
  // Loaded before the kind is looked at, so a malformed page fails the call even for a kind with
  // fixed choices.
  const auto page = event_page_load(context, "chara", trainee);
  // Stays an empty object without a page or with an empty block, so the builders meet missing
  // members and use their own fallbacks.
  DynValue special = DynObject{};
  if (page) {
    if (const DynValue* block = (*page)->find("__special__"); block != nullptr && block->truthy()) {
      special = *block;
    }
  }
  if (!kind) return std::nullopt;
  if (*kind == "new_year") return new_year_choices(context, special, trainee);
  if (*kind == "new_year_2") {
    return one_effect_choices({{"energy", "+30"}, {"all_stats", "+8"}, {"skill_points", "+35"}});
  }
  // One choice with both effects, unlike the summer camp below, where power and guts are
  // alternatives.
  if (*kind == "fan_letter") {
    return choice_set(
        {plain_choice({effect_item("mood", "+1"), effect_item("skill_points", "+30")})});
  }
  if (*kind == "summer_camp") return one_effect_choices({{"power", "+10"}, {"guts", "+10"}});
  if (*kind == "acupuncture") return acupuncture_choices();
  if (*kind == "dance_lesson") return dance_lesson_choices(special);
  if (*kind == "extra_training") return extra_training_choices(stat);
  return std::nullopt;
}

}  // namespace velmor::engines
