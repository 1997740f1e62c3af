/*
 * Rewords a coded reward preview as rows of readable effects, one row for each select_index.
 * event_option_rows walks the rewards and their gains, describe_gain turns a gain into a key and a
 * text, and entry_for finds or adds the row or effect that they belong to. Gains with the same key
 * in one row become alternatives within one effect. Sorting comes last, when all rows are
 * complete.
 */
#include "career/events/reward_texts.h"

#include <algorithm>
#include <span>

#include "career/events/event_options.h"
#include "career/state/conditions.h"
#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

struct NamedId {
  i64 id;
  std::string_view name;
};

constexpr NamedId kTargets[] = {{1, "Speed"},
                                {2, "Stamina"},
                                {3, "Power"},
                                {4, "Guts"},
                                {5, "Wiz"},
                                {10, "Energy/HP"},
                                {11, "Random Stat(s) Cap"},
                                {20, "Motivation"},
                                {30, "Skill Points"},
                                {51, "Speed Cap"},
                                {52, "Stamina Cap"},
                                {53, "Power Cap"},
                                {54, "Guts Cap"},
                                {55, "Wiz Cap"}};

constexpr NamedId kTokens[] = {
    {1, "Dance"}, {2, "Passion"}, {3, "Vocal"}, {4, "Visual"}, {5, "Mental"}};

// An id without an entry is still shown: target 60 becomes "Stat Type 60".
std::string name_or_number(std::span<const NamedId> names, i64 id, std::string_view unknown) {
  const auto found = std::ranges::find(names, id, &NamedId::id);
  return found == names.end() ? fmt::format("{} {}", unknown, id) : std::string(found->name);
}

std::string condition_text(i64 id) {
  const std::string_view name = condition_name(id);
  return name.empty() ? fmt::format("Target: {}", id) : std::string(name);
}

std::string chara_or_support_name(const DynValue& charas, i64 id) {
  return py_str(py_dict_get(charas, std::to_string(id), fmt::format("Char/Support ID: {}", id)));
}

struct EffectText {
  std::string key;  // Gains that share it are alternatives.
  std::string text;
};

// The key decides what counts as an alternative. With own_key, two Raise gains for target 10, of
// 10 and 20, share one effect with the texts "Energy/HP +10" and "Energy/HP +20". Kinds with a
// fixed key, such as ChainEnds, put all their gains of an option into one effect, whatever the
// values.
EffectText describe_gain(const RewardNames& names, const DynValue& gain) {
  const DynValue& display_id = gain["display_id"];
  const i64 first = py_int_or_zero(gain["effect_value_0"]);
  const i64 second = py_int_or_zero(gain["effect_value_1"]);
  const std::string own_key = fmt::format("{}_{}", display_id, first);
  const auto partner = [&] { return chara_or_support_name(names.charas, first); };
  const auto change = [&](char sign) {
    // The kind sets the sign, so a minus in the amount is dropped: a Lower gain of -10 reads
    // "-10", not "--10".
    return fmt::format("{} {}{}", name_or_number(kTargets, first, "Stat Type"), sign,
                       lstrip_chars(std::to_string(second), "-"));
  };

  // A display_id that is not a number is taken as 0 and not parsed, yet the keys built from it
  // still show it as it came.
  switch (
      static_cast<GainKind>(display_id.is_number() ? int_of_value(display_id).value_or(0) : 0)) {
    case GainKind::Raise: return {own_key, change('+')};
    case GainKind::Lower: return {own_key, change('-')};
    case GainKind::Fans: return {own_key, fmt::format("Fans +{}", first)};
    case GainKind::Bond:
    case GainKind::OtherBond:
      return {own_key, fmt::format("Bond {}{} ({})", second > 0 ? "+" : "", second, partner())};
    case GainKind::BondLoss: return {own_key, fmt::format("Bond -{} ({})", second, partner())};
    case GainKind::SkillHint:
      return {own_key,
              fmt::format("Skill Hint Lv {} ({})", second, skill_name_value(names.skills, first))};
    case GainKind::SomeSkillPoints: return {own_key, "Skill Points (Variable)"};
    case GainKind::GoodCondition:
      return {own_key, fmt::format("Gain Good Condition ({})", condition_text(first))};
    case GainKind::BadCondition:
      return {own_key, fmt::format("Gain Bad Condition ({}) (10% Chance)", condition_text(first))};
    case GainKind::Cure:
      return {own_key, fmt::format("Cures Condition ({})", condition_text(first))};
    case GainKind::UnlockOuting:
      return {own_key, fmt::format("Unlock Recreation (Char ID: {})", first)};
    case GainKind::ChainEnds: return {"12_chain", "Event chain ended"};
    case GainKind::AllStats: return {"13_all", fmt::format("All Stats +{}", first)};
    case GainKind::RandomStats:
      return {"14_rand", fmt::format("Random Stat(s) +{} (Count: {})", second, first)};
    case GainKind::CureAll: return {"15_cure", "Cures all bad conditions"};
    case GainKind::CureSome:
      return {"16_rand_cure", fmt::format("Randomly Cures Bad Condition(s) (Count: {})", first)};
    case GainKind::LastTrainedUp:
      return {"19_last_stat",
              fmt::format("Last Trained Stat +{} & Cure Condition (10% Chance)", first)};
    case GainKind::LastTrainedDown:
      return {"20_last_stat", fmt::format("Last Trained Stat -{} (10% Chance)", first)};
    case GainKind::SomeRandomStat: return {"21_rand", "Random Stat Increase (Variable)"};
    case GainKind::SomeOfAllStats: return {"22_all", "All Stats Increase (Variable)"};
    case GainKind::PerformanceToken:
      return {"23_perf_token",
              fmt::format("{} Token +{}", name_or_number(kTokens, first, "Type"), second)};
    case GainKind::RandomStatsDown:
      return {"34_rand_dec",
              fmt::format("Random Stat(s) -{} (Count: {}) (10% Chance)", second, first)};
  }
  // The second value joins the key here, so that unknown gains which differ only in it stay
  // separate effects and do not pass for alternatives.
  return {fmt::format("{}_{}", own_key, second),
          fmt::format("Unknown (display_id: {}, v0: {}, v1: {})", display_id, first, second)};
}

// The entry of the list with this key, added at the end when there is none.
template <typename Entry, typename Key>
Entry& entry_for(std::vector<Entry>& entries, Key Entry::*member, const Key& key) {
  // The returned reference points into the list, and the next addition to that list can invalidate
  // it. event_option_rows may hold a row while it adds effects, because those go into a different
  // vector.
  const auto found = std::ranges::find(entries, key, member);
  if (found != entries.end()) return *found;
  entries.emplace_back().*member = key;
  return entries.back();
}

// A pair that py_order cannot compare is noted in `unordered`, and the error is thrown only after
// the sort has finished.
void event_option_rows_sort(std::vector<EventOptionRow>& rows) {
  std::optional<Error> unordered;
  std::ranges::stable_sort(rows, [&](const EventOptionRow& a, const EventOptionRow& b) {
    return py_order(a.select_index, b.select_index, unordered) < 0;
  });
  if (unordered) throw type_error("'<' not supported between instances of 'str' and 'int'");
}

}  // namespace

std::vector<EventOptionRow> event_option_rows(const RewardNames& names, const DynValue& preview) {
  std::vector<EventOptionRow> rows;
  for (const DynValue& reward : py_items(preview)) {
    if (!reward.is_object()) continue;
    const DynValue select_index = py_dict_get(reward, "select_index", 0);
    // Rows are matched by select_index as the keys of a Python dict would be, so a value that
    // cannot be such a key is refused before the search.
    py_require_hashable(select_index);
    EventOptionRow& row = entry_for(rows, &EventOptionRow::select_index, select_index);
    for (const DynValue& gain : py_items(reward["gain_param_array"])) {
      if (!gain.is_object()) continue;
      const auto [key, text] = describe_gain(names, gain);
      // The same text given by two rewards is kept once, so only texts that differ become
      // alternatives.
      push_unique(entry_for(row.effects, &EventOptionRow::Effect::key, key).texts, text);
    }
  }
  event_option_rows_sort(rows);
  return rows;
}

// An empty object stands in for an absent skill, so it takes the same fallback as a skill without
// a "name".
DynValue skill_name_value(const DynValue& skills, const DynValue& skill_id) {
  const DynValue skill = py_dict_get(skills, py_str(skill_id), DynObject{});
  return py_dict_get(skill, "name", fmt::format("Skill ID: {}", skill_id));
}

}  // namespace velmor::career
