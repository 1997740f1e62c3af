/*
 * Builds the planner's view as one object from a context that is read once per call. The cast
 * settings, owned characters, roster verdict and missing requirements are computed directly, while
 * the fields of the next career start as empty defaults. The ladder and the last careers are set
 * next. Only when the relation tables are present and the cast has enough members does
 * loop_planner_next_career overwrite the defaults, so its keys exist in the view even when that
 * step is skipped.
 */
#include "roster/loop_planner/loop_planner.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "core/text/text.h"
#include "data/routes/career_route.h"
#include "roster/loop_planner/chara_groups.h"
#include "roster/loop_planner/ladder_texts.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/loop_planner_next.h"
#include "roster/loop_planner/skill_ladder.h"

namespace velmor::roster {
namespace {

// A character fits the running style from grade B, or from G when the cast allows grades below B.
constexpr i64 kLowestGrade = 1;
constexpr u64 kFullLoop = 4;
constexpr u64 kLargestLoop = 5;
constexpr u64 kSmallLoop = 3;
// Upper limits on the suggested skills and on the career rows shown.
constexpr size_t kSuggestedTargets = 16;
constexpr size_t kRecordRows = 10;
// The key stat from which a career counts as solid, and as strong.
constexpr i64 kSolidKeyStat = 600;
constexpr i64 kStrongKeyStat = 1100;

std::string_view plan_word(LoopPlanKind kind) {
  switch (kind) {
    case LoopPlanKind::Pool: return "pool";
    case LoopPlanKind::Small: return "small";
    case LoopPlanKind::Off: return "off";
  }
  return "off";
}

bool fits_style(const CharaGroup& group, const LoopCastSettings& settings) {
  // Unknown grades do not rule a character out.
  if (!group.aptitudes) return true;
  const i64 threshold = settings.allow_below_b ? kLowestGrade : kGradeB;
  // The style is an offset from kFront, so its values must follow the order of the last four
  // aptitudes: style 0 reads index 6 and style 3 reads index 9.
  return (*group.aptitudes)[kFront + static_cast<size_t>(settings.style)] >= threshold;
}

DynValue roster_status(const std::map<i64, CharaGroup>& groups, const LoopPlannerInput& input) {
  u64 usable = 0;
  for (const auto& [chara, group] : groups) {
    // Without the relation tables this test passes for every character, so the count then rests on
    // the running style alone. With them, a character the tables do not list cannot be matched and
    // is not counted.
    const bool related =
        !input.relations || input.relations->relation_types_by_chara.contains(chara);
    if (fits_style(group, input.settings) && related) ++usable;
  }
  // A cast size of 5 aims for five characters; any other size aims for four.
  const u64 target =
      input.settings.size == static_cast<i64>(kLargestLoop) ? kLargestLoop : kFullLoop;
  // Worked cases: size 5 with 7 usable gives Pool with 5, size 5 with 4 usable gives Pool with 4,
  // 3 usable gives Small, and 2 gives Off. Small and Off leave loop_size at 0, because their texts
  // do not use it.
  LoopPlanKind kind = LoopPlanKind::Off;
  u64 loop_size = 0;
  if (groups.empty()) {
    usable = 0;
  } else if (usable >= target) {
    kind = LoopPlanKind::Pool;
    loop_size = target;
  } else if (usable == kFullLoop) {
    // Reached only when the target is 5, since a target of 4 is already met by the branch above.
    // The loop then shrinks to four instead of being turned off.
    kind = LoopPlanKind::Pool;
    loop_size = kFullLoop;
  } else if (usable == kSmallLoop) {
    kind = LoopPlanKind::Small;
  }
  return DynObject{{"usable", usable},
                   {"plan", plan_word(kind)},
                   {"status", loop_plan_status(kind, loop_size, usable)}};
}

DynValue owned_entries(const std::map<i64, CharaGroup>& groups, const LoopPlannerContext& context) {
  DynArray owned;
  for (const auto& [chara, group] : groups) {
    DynArray cards;
    for (const VozRecord& record : group.records) {
      cards.push_back(DynObject{{"card", record.id},
                                {"name", outfit_name(context.names, record.id)},
                                {"talent", record.talent_level}});
    }
    // Characters that do not fit the style are listed too, marked by "fits", so the list shows the
    // whole roster.
    owned.push_back(DynObject{{"chara", chara},
                              {"name", voz_name(context.names, chara)},
                              {"fits", fits_style(group, context.input.settings)},
                              {"cards", std::move(cards)}});
  }
  // The map yields characters by ascending id, and the stable sort keeps that order among equal
  // names.
  std::ranges::stable_sort(owned, {}, [](const DynValue& entry) { return entry["name"].text(); });
  return owned;
}

DynValue member_entries(const LoopPlannerContext& context) {
  const LoopCastSettings& settings = context.input.settings;
  DynArray members;
  for (size_t slot = 0; slot < settings.members.size(); ++slot) {
    const i64 chara = settings.members[slot];
    // The list of pins may be shorter than the list of members; a slot without a pin counts as 0,
    // which member_trainee_card reads as no pin.
    const i64 pinned = slot < settings.member_cards.size() ? settings.member_cards[slot] : 0;
    const TraineeCard trains =
        member_trainee_card(chara, pinned, context.input.default_card, context.razo);
    // "card" repeats the pin as it was set, while "trains" is the card that would be used. The two
    // differ when the pin is empty or not an owned card of this character, and "trains" is null
    // when no card of hers is owned.
    members.push_back(DynObject{
        {"chara", chara},
        {"name", voz_name(context.names, chara)},
        {"card", pinned},
        {"trains", trains.found ? DynValue(trains.card_id) : DynValue()},
        {"trains_name",
         trains.found ? DynValue(outfit_name(context.names, trains.card_id)) : DynValue()}});
  }
  return members;
}

DynValue settings_view(const LoopPlannerContext& context) {
  const LoopCastSettings& settings = context.input.settings;
  DynArray targets;
  for (const std::string& key : settings.targets) {
    targets.push_back(DynObject{{"key", key}, {"name", spark_key_label(key)}});
  }
  return DynObject{{"members", member_entries(context)},
                   {"size", settings.size},
                   {"goal", cast_goal_word(settings.goal)},
                   {"targets", std::move(targets)},
                   {"stat", settings.stat},
                   {"style", cast_style_word(settings.style)},
                   {"allow_below_b", settings.allow_below_b},
                   {"skills_all", settings.skills_all}};
}

// The skills that most veterans' trees carry.
DynValue suggested_targets(const std::vector<LineageRecord>& veterans) {
  std::map<std::string, u64> trees_carrying;
  for (const LineageRecord& veteran : veterans) {
    // The set makes a veteran count once per skill. A skill found on her and on both parents adds
    // 1 to its total, not 3.
    std::set<std::string> keys;
    for (const auto* sparks :
         {&veteran.sparks, &veteran.parent_1_sparks, &veteran.parent_2_sparks}) {
      for (const LoopSpark& spark : *sparks) {
        if (spark.key.starts_with("skill:")) keys.insert(spark.key);
      }
    }
    for (const std::string& key : keys) ++trees_carrying[key];
  }
  std::vector<std::pair<std::string, u64>> ranked(trees_carrying.begin(), trees_carrying.end());
  // The pairs come out of the map in key order, and the stable sort keeps that order for equal
  // counts, so the same veterans give the same list each time.
  std::ranges::stable_sort(ranked, std::greater{}, &std::pair<std::string, u64>::second);
  DynArray targets;
  for (size_t index = 0; index < std::min(ranked.size(), kSuggestedTargets); ++index) {
    targets.push_back(
        DynObject{{"key", ranked[index].first}, {"name", spark_key_label(ranked[index].first)}});
  }
  return targets;
}

DynArray missing_texts(const LoopPlannerInput& input) {
  DynArray missing;
  // These are the same two conditions that loop_planner tests before the next career, so a text
  // appears here exactly when that step is skipped. Change both places together.
  if (const auto text = loop_members_check(input.settings.members.size(),
                                           static_cast<u64>(input.settings.size))) {
    missing.push_back(*text);
  }
  if (!input.relations) {
    missing.push_back(
        "The game's relation tables are not loaded yet, so the loop cannot match parents.");
  }
  return missing;
}

i64 target_sparks_of(const CastStep& record, const LoopPlannerContext& context) {
  // A career's veteran may be unknown or no longer among the veterans; the sparks noted in the
  // career's own record are then counted instead.
  const LineageRecord* veteran =
      record.veteran >= 1 ? lineage_find(context.veterans, record.veteran) : nullptr;
  if (!veteran) return static_cast<i64>(record.sparks_gained.size());
  const auto& targets = context.input.settings.targets;
  // Counts the veteran's own matching sparks, not her parents'. Each matching entry counts as one,
  // whatever its stars.
  return std::ranges::count_if(veteran->sparks, [&](const LoopSpark& spark) {
    return std::ranges::find(targets, spark.key) != targets.end();
  });
}

DynValue record_rows(const LoopPlannerContext& context) {
  const auto& records = context.input.state.records;
  const auto& members = context.input.settings.members;
  DynArray rows;
  // Walks from the back, so the career recorded last is the first row.
  for (auto record = records.rbegin(); record != records.rend() && rows.size() < kRecordRows;
       ++record) {
    // The index refers to the cast as it is set now, which may be smaller than when the career
    // ran; such a row shows "-". The sign is tested before the cast, as a negative index would
    // turn into a huge unsigned one.
    const bool member = record->member >= 0 && static_cast<u64>(record->member) < members.size();
    // A key stat of 599 gives band 0, 600 gives 1 and 1100 gives 2.
    const i64 band = record->key_stat < kSolidKeyStat    ? 0
                     : record->key_stat < kStrongKeyStat ? 1
                                                         : 2;
    // Generations are stored from 0 and shown from 1. A rank score below 1 is shown as "-".
    rows.push_back(DynObject{
        {"voz",
         member ? voz_name(context.names, members[static_cast<size_t>(record->member)]) : "-"},
        {"generation", record->generation + 1},
        {"rank", record->rank_score < 1 ? std::string("-") : fmt::format("{}", record->rank_score)},
        {"key_stat", record->key_stat},
        {"band", band},
        {"sparks", target_sparks_of(*record, context)}});
  }
  return rows;
}

}  // namespace

DynValue loop_planner(const LoopPlannerInput& input) {
  const DynValue& parents = input.document["parents"];
  // The context keeps a reference to the input, so it must not be used after this call. The
  // veterans are read without a game list, which means the document's order and its trees decide
  // them.
  const LoopPlannerContext context{
      .input = input,
      .names = voz_names_build(input.document, input.card_name),
      .parents = parents.is_array() ? parents : DynValue(DynArray{}),
      .veterans = loop_members_read(parents, nullptr),
      .razo = voz_records_read(input.document),
  };
  const std::map<i64, CharaGroup> groups = chara_groups_build(context.razo);
  // Keeps the division for "generation" away from zero. With a size of 4, next step 9 falls in
  // generation 2, counted from 0.
  const i64 size = std::max<i64>(input.settings.size, 1);

  DynValue view = DynObject{
      {"settings", settings_view(context)},
      {"owned", owned_entries(groups, context)},
      {"suggested_targets", suggested_targets(context.veterans)},
      {"roster", roster_status(groups, input)},
      {"missing", missing_texts(input)},
      {"gate",
       DynObject{{"state", "run"}, {"status", "Ready: the next career uses the planned parents."}}},
      {"generation", input.state.next_step / size},
      {"next_step", input.state.next_step},
      {"plan", DynArray{}},
      {"saturation", DynArray{}},
      {"focus", ""},
      {"weak_link", nullptr},
      {"suggest", nullptr},
      {"records", DynArray{}},
      {"next", nullptr},
  };
  view.set("ladder",
           ladder_view(input.settings, input.state.records, context.veterans, context.names));
  view.set("records", record_rows(context));
  const bool complete =
      !loop_members_check(input.settings.members.size(), static_cast<u64>(input.settings.size));
  // The next-career step dereferences the relation tables and indexes the members, so neither
  // condition may be dropped.
  if (input.relations && complete) loop_planner_next_career(view, context);
  return view;
}

std::string loop_plan_status(LoopPlanKind kind, u64 loop_size, u64 fitting) {
  switch (kind) {
    case LoopPlanKind::Pool:
      return fmt::format("You have {} razo that fit; the loop uses {} of them.", fitting,
                         loop_size);
    case LoopPlanKind::Small:
      return "You have 3 razo that fit. A loop of 3 works, but each voz is her own grandparent, so "
             "the parents "
             "match less well. Owning one more that fits makes a full loop.";
    // Leaves the switch for the text at the end, which thus also answers for a value outside the
    // enum.
    case LoopPlanKind::Off: break;
  }
  return fmt::format(
      "A loop needs at least 3 razo that fit this running style; you have {}. Looping stays off "
      "and the bot "
      "picks parents as usual.",
      fitting);
}

}  // namespace velmor::roster
