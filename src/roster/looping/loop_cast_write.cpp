// The cast object in the keys and order that the cast reader takes; it copies and computes nothing.
#include "roster/looping/loop_cast.h"

namespace velmor::roster {
namespace {

// An empty vector gives an empty array, not null.
DynValue number_array(const std::vector<i64>& numbers) {
  return DynArray(numbers.begin(), numbers.end());
}

// Always two elements, with 0 for an unknown parent, since parents_read goes by position.
DynValue parents_array(const std::pair<i64, i64>& parents) {
  return DynArray{parents.first, parents.second};
}

DynValue anchor_object(const CastAnchor& anchor) {
  return DynObject{{"viewer_id", anchor.viewer_id},
                   {"trained_chara_id", anchor.trained_chara_id},
                   {"card_id", anchor.card_id}};
}

// Leaves out a key whose value is empty, which the reader takes as "none". Rung 0 is present and
// gets written. The cast to unsigned relies on a rung never being negative, which rung_read
// ensures for loaded ones.
void add_anchor_and_rung(DynValue& object, const std::optional<CastAnchor>& anchor,
                         const std::optional<i64>& rung) {
  if (anchor) object.set("anchor", anchor_object(*anchor));
  if (rung) object.set("rung", static_cast<u64>(*rung));
}

// Members cast to unsigned must not be negative, as -1 would be saved as 18446744073709551615.
// Veteran and points keep their sign because both may go below 0.
DynValue step_object(const CastStep& step) {
  DynValue object = DynObject{
      {"step", static_cast<u64>(step.step)},
      {"member", static_cast<u64>(step.member)},
      {"veteran", step.veteran},
      {"generation", static_cast<u64>(step.generation)},
      {"parents", parents_array(step.parents)},
      {"anchor_used", step.anchor_used},
      {"own_instead", step.own_instead},
      {"points", step.points},
      {"rank_score", step.rank_score},
      {"key_stat", step.key_stat},
      {"sparks_gained", DynArray(step.sparks_gained.begin(), step.sparks_gained.end())},
      {"at", step.at},
  };
  add_anchor_and_rung(object, step.anchor, step.rung);
  return object;
}

// Has no veteran, generation or results, as the career is still to be run.
DynValue pending_object(const CastPending& pending) {
  DynValue object = DynObject{
      {"step", static_cast<u64>(pending.step)},    {"member", static_cast<u64>(pending.member)},
      {"parents", parents_array(pending.parents)}, {"anchor_used", pending.anchor_used},
      {"own_instead", pending.own_instead},        {"points", pending.points},
  };
  add_anchor_and_rung(object, pending.anchor, pending.rung);
  return object;
}

// The pending key is written even when there is no step, as null; state_read accepts only an
// object there and so reads null back as none. The keys kept and tried are left out instead when
// empty.
DynValue state_object(const LoopCastState& state) {
  DynArray record;
  for (const auto& slot : state.record) record.push_back(number_array(slot));
  DynArray records;
  for (const auto& step : state.records) records.push_back(step_object(step));
  DynValue object = DynObject{
      {"next_step", static_cast<u64>(state.next_step)},
      {"record", std::move(record)},
      {"careers_since", number_array(state.careers_since)},
      {"records", std::move(records)},
      {"pending", state.pending ? pending_object(*state.pending) : DynValue()},
  };
  if (state.kept) object.set("kept", static_cast<u64>(*state.kept));
  if (!state.tried.empty()) object.set("tried", number_array(state.tried));
  return object;
}

}  // namespace

// The version matters to the reader beyond its number: with "v" present a missing ladder key would
// mean false, without it true. Ladder is therefore always written out.
DynValue cast_settings_write(const LoopCastSettings& settings, const LoopCastState& state) {
  DynValue cast = DynObject{
      {"v", 1},
      {"members", number_array(settings.members)},
      {"member_cards", number_array(settings.member_cards)},
      {"size", static_cast<u64>(settings.size)},
      {"goal", cast_goal_word(settings.goal)},
      {"targets", DynArray(settings.targets.begin(), settings.targets.end())},
      {"stat", settings.stat},
      {"style", cast_style_word(settings.style)},
      {"allow_below_b", settings.allow_below_b},
      {"keep_generations", static_cast<u64>(settings.keep_generations)},
      {"overdue_after", static_cast<u64>(settings.overdue_after)},
      {"ticked_g1", number_array(settings.ticked_g1)},
      {"ladder", settings.ladder},
      {"retry_max", static_cast<u64>(settings.retry_max)},
      {"state", state_object(state)},
  };
  // Written only when true; the reader's default is false, so a missing key comes back the same.
  if (settings.skills_all) cast.set("skills_all", true);
  return cast;
}

}  // namespace velmor::roster
