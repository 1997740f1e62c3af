/*
 * Builds the event rows that belong to no card and records, per family name, which rows are its
 * own. Most choice sets are written out here as effect name and amount pairs; a few come from
 * special_event_choices through the context. GroupBuilder appends every set to the caller's row
 * list and keeps the indexes, so the order of the group calls and of the sets within them fixes
 * the row numbers.
 */
#include "engines/policy_tables/events/builtin_events.h"

#include <fmt/core.h>

#include "engines/policy_tables/events/special_events.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

using Effects = std::vector<std::pair<std::string_view, std::string_view>>;

// Holds the caller's list by reference, so that list must outlive the builder. Group indexes count
// from the start of the whole list: if it already has 10 rows, the first group starts at 10.
class GroupBuilder {
 public:
  explicit GroupBuilder(EventRowList& rows) : rows_(rows) {}

  void group(std::string name, i64 family, EventOwner owner, std::vector<DynValue> values,
             const std::vector<i64>& stories = {}) {
    // The reference stays valid because groups does not grow again within this call.
    FamilyRowGroup& group = groups.emplace_back(FamilyRowGroup{std::move(name), {}});
    for (size_t at = 0; at < values.size(); ++at) {
      // The size before the append is the index of the new row, so this line must come before the
      // push_back.
      group.rows.push_back(static_cast<i64>(rows_.size()));
      // Stories pair with values by position; values beyond the end of the list get story id 0.
      rows_.push_back(EventRow{.value = std::move(values[at]),
                               .fam = family,
                               .sid = at < stories.size() ? stories[at] : 0,
                               .owner_kind = owner});
    }
  }

  std::vector<FamilyRowGroup> groups;

 private:
  EventRowList& rows_;
};

// Gives a null value when there are no choices. The caller still adds a row for it, so the indexes
// of later rows do not depend on which events were found.
DynValue special(EventsBuildContext& context, std::string_view kind,
                 std::optional<std::string_view> stat = std::nullopt) {
  auto choices = special_event_choices(context, kind, 0, stat);
  return choices ? std::move(*choices) : DynValue();
}

std::vector<DynValue> choice_sets(const std::vector<Effects>& rows) {
  std::vector<DynValue> values;
  for (const Effects& effects : rows) values.push_back(effects_choice_set(effects));
  return values;
}

// Wraps the effects as an object with a single choice, for effects such as "npc_bond" that carry
// members beyond a type and a value.
DynValue one_choice(DynArray effects) {
  return DynObject{{"choices", DynArray{DynObject{{"effects", std::move(effects)}}}}};
}

// Gives six rows as three pairs, the level-up first and its alternative second. In the middle pair
// the level-up also raises mood and the alternative costs 5 energy; in the outer pairs the
// alternative has no effects.
std::vector<DynValue> unique_level_rows() {
  std::vector<DynValue> values;
  for (const bool with_mood : {false, true, false}) {
    values.push_back(with_mood ? effects_choice_set({{"unique_skill_level", "+1"}, {"mood", "+1"}})
                               : effects_choice_set({{"unique_skill_level", "+1"}}));
    values.push_back(with_mood ? effects_choice_set({{"energy", "-5"}}) : effects_choice_set({}));
  }
  return values;
}

// Probabilities here are fractions, not the percentages of the random choices of the special
// events.
std::vector<DynValue> proc_rows() {
  const DynArray tired{effect_item("energy", "-10")};
  const DynArray upset{effect_item("energy", "-10"), effect_item("mood", "-1")};
  // One choice with two outcomes at 0.5 each: 10 energy lost, or the same loss with mood down by
  // 1.
  const DynValue either =
      DynObject{{"choices", DynArray{DynObject{{"outcomes", DynArray{tired, upset}},
                                               {"probs", DynArray{0.5, 0.5}},
                                               {"random_either", true}}}}};
  // The second row is the exception: it always takes the worse outcome and has no random part.
  return {either, one_choice(upset), either, either};
}

// Gives eight rows, the four amounts for target 102 and then the four for 103. Row 5, counted from
// 0, is thus target 103 with amount 4: trained_stat +4 and a bond of +7.
std::vector<DynValue> appraisal_rows() {
  std::vector<DynValue> values;
  for (const auto& [target, bond] : {std::pair<i64, std::string_view>{102, "+5"}, {103, "+7"}}) {
    const std::string_view first = target == 102 ? "skill_points" : "trained_stat";
    for (const i64 amount : {5, 4, 3, 2}) {
      values.push_back(
          one_choice({effect_item(first, fmt::format("+{}", amount)),
                      DynObject{{"type", "npc_bond"}, {"target_id", target}, {"value", bond}}}));
    }
  }
  return values;
}

}  // namespace

// Starting from an empty list, extra takes rows 0 to 4, the next three groups one row each, raffle
// 8 to 12, director 13 to 16, unique 17 to 22, proc 23 to 26, appraisal 27 to 34, camp_end 35,
// gl_story 36 to 40, slip 41 and 42, and crane 43. A set inserted early shifts everything after
// it.
Outcome<std::vector<FamilyRowGroup>> event_effect_table(EventsBuildContext& context,
                                                        EventRowList& rows) {
  return table_outcome([&] {
    using namespace event_family;
    GroupBuilder build(rows);
    std::vector<DynValue> extra;
    for (const char* stat : {"speed", "stamina", "power", "guts", "wiz"}) {
      extra.push_back(special(context, "extra_training", stat));
    }
    build.group("extra", kExtra, EventOwner::Trainee, std::move(extra));
    build.group("acupuncture", kAcupuncture, EventOwner::Trainee,
                {special(context, "acupuncture")});
    build.group("new_year_2", kNewYear2, EventOwner::None, {special(context, "new_year_2")});
    build.group("summer_camp", kSummerCamp, EventOwner::None, {special(context, "summer_camp")});
    // The last two sets are equal but stay separate rows, so each position in the group has its
    // own index.
    build.group("raffle", kRaffle, EventOwner::None,
                choice_sets({{{"mood", "-1"}},
                             {{"energy", "+20"}},
                             {{"energy", "+20"}, {"mood", "+1"}, {"all_stats", "+5"}},
                             {{"energy", "+30"}, {"mood", "+1"}, {"all_stats", "+10"}},
                             {{"energy", "+30"}, {"mood", "+1"}, {"all_stats", "+10"}}}));
    // The sets must stay in the order of kDirectorStories, which is matched by position: story
    // 400001028 gives speed +10 and 400001023 gives mood +1.
    build.group(
        "director", kDirector, EventOwner::None,
        choice_sets(
            {{{"speed", "+10"}}, {{"power", "+10"}}, {{"wisdom", "+10"}}, {{"mood", "+1"}}}),
        {kDirectorStories.begin(), kDirectorStories.end()});
    build.group("unique", kUnique, EventOwner::None, unique_level_rows());
    build.group("proc", kProc, EventOwner::None, proc_rows());
    build.group("appraisal", kAppraisal, EventOwner::None, appraisal_rows());
    build.group(
        "camp_end", kCampEnd, EventOwner::None,
        {one_choice({DynObject{{"type", "random_stats"}, {"value", "+5"}, {"stat_count", 3}}})});
    // The first set is empty on purpose of position: it yields a row without effects, and the
    // token rows follow at positions 1 and 2.
    build.group("gl_story", kGrandLiveStory, EventOwner::None,
                choice_sets({{},
                             {{"performance_tokens", "+20"}},
                             {{"performance_tokens", "+20"}},
                             {{"energy", "+15"}},
                             {{"energy", "+10"}}}));
    build.group("slip", kSlip, EventOwner::None,
                choice_sets({{{"wisdom", "-5"}, {"mood", "-1"}},
                             {{"guts", "-5"}, {"energy", "+15"}, {"mood", "-1"}}}));
    build.group("crane", kCrane, EventOwner::None,
                {one_choice({effect_item("energy", fmt::format("+{}", 10)),
                             effect_item("mood", fmt::format("+{}", 1)),
                             DynObject{{"type", "crane_hint"}}})});
    // A member of a local object is not moved implicitly on return, so without std::move the
    // groups would be copied.
    return std::move(build.groups);
  });
}

// The flags follow the order of kDirectorStories, so flag i belongs to row i of the director
// group.
std::vector<i64> director_story_check(const EventsBuildContext& context) {
  std::vector<i64> flags;
  for (const i64 story : kDirectorStories)
    flags.push_back(context.story_ids.contains(story) ? 1 : 0);
  return flags;
}

}  // namespace velmor::engines
