/*
 * Works out how far each loop member has climbed the list of target skills, and from that the
 * retry, the order of coming careers and the planner's view. ladder_state is the base: it finds
 * each member's carrier veteran per rung, picks the lowest unfinished rung, and only then looks at
 * the career records for a retry. ladder_turn_plan and ladder_view build on that state. Its
 * carriers describe the current rung alone and are empty once the ladder is complete, so readers
 * check the slot or the completion first.
 */
#include "roster/loop_planner/skill_ladder.h"

#include <algorithm>

#include <fmt/format.h>

#include "roster/loop_planner/ladder_texts.h"

namespace velmor::roster {
namespace {

// The rung given by through is included, so it must be a valid index into keys. One veteran has to
// carry the whole set; skills spread over two veterans do not count.
bool carries_all(const LineageRecord& veteran, const std::vector<std::string>& keys,
                 size_t through) {
  for (size_t rung = 0; rung <= through; ++rung) {
    const bool has = std::ranges::any_of(
        veteran.sparks, [&](const LoopSpark& spark) { return spark.key == keys[rung]; });
    if (!has) return false;
  }
  return true;
}

LadderCarrier carrier_of(i64 chara, const std::vector<LineageRecord>& veterans,
                         const std::vector<std::string>& targets, size_t rung) {
  LadderCarrier carrier;
  for (const LineageRecord& veteran : veterans) {
    if (veteran.chara != chara || veteran.id <= 0 || !carries_all(veteran, targets, rung)) continue;
    // The highest id stands for the newest veteran, whatever the order of the list.
    carrier.veteran = carrier.carries ? std::max(carrier.veteran, veteran.id) : veteran.id;
    carrier.carries = true;
  }
  return carrier;
}

// The sign is checked before the cast, since a negative rung would turn into a huge unsigned
// number.
bool ran_for(const CastStep& record, i64 slot, u64 rung) {
  return record.member == slot && record.rung && *record.rung >= 0 &&
         static_cast<u64>(*record.rung) == rung;
}

// Includes the rung itself: rung 2 gives the first three targets.
std::vector<std::string> keys_through(const std::vector<std::string>& targets, u64 rung) {
  return {targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(rung + 1)};
}

std::optional<LadderRetry> retry_of(const LoopCastSettings& settings,
                                    const std::vector<CastStep>& records,
                                    const std::vector<LineageRecord>& veterans,
                                    const LadderState& state) {
  if (records.empty()) return std::nullopt;
  // The records run from oldest to newest, so the last one tells who trained last.
  const CastStep& newest = records.back();
  const u64 rung = state.current_rung;
  const i64 slot = newest.member;
  // A retry needs the newest career to have been run for the current rung by a member who still
  // lacks it. The bounds test must precede the carriers lookup, because the slot comes from a
  // stored record.
  if (!ran_for(newest, slot, rung) || slot < 0 ||
      static_cast<u64>(slot) >= settings.members.size() ||
      state.carriers[static_cast<size_t>(slot)].carries) {
    return std::nullopt;
  }
  LadderRetry retry{.member_slot = static_cast<u64>(slot), .veteran = newest.veteran};
  // Counts back until another member or another rung appears. The newest record has already
  // matched, so there is at least one miss; if she ran the last two careers and another member the
  // one before, the count is 2.
  for (auto record = records.rbegin(); record != records.rend() && ran_for(*record, slot, rung);
       ++record) {
    ++retry.misses;
  }
  const std::vector<std::string> keys = keys_through(settings.targets, rung);
  const LineageRecord* veteran =
      retry.veteran > 0 ? lineage_find(veterans, retry.veteran) : nullptr;
  retry.veteran_found = veteran != nullptr;
  // With no veteran found, each key up to the rung counts as missing.
  for (const std::string& key : keys) {
    const bool has = veteran && std::ranges::any_of(veteran->sparks, [&](const LoopSpark& spark) {
                       return spark.key == key;
                     });
    if (!has) retry.missing_keys.push_back(key);
  }
  // A negative limit is treated as 0, meaning no limit. With a limit of 3, two misses give 2 < 2
  // and she retries again; the third gives 2 < 3 and she is capped.
  const u64 retry_max = static_cast<u64>(std::max<i64>(settings.retry_max, 0));
  retry.capped = retry_max - 1 < retry.misses;  // never with no limit: 0 - 1 wraps around
  return retry;
}

// Expects a ladder that is not active. The checks follow the conditions of ladder_active, so the
// last text is reached only when all skills count together.
std::string_view inactive_line(const LoopCastSettings& settings) {
  if (!settings.ladder)
    return "Off: the razo take turns, and the parents are matched for all your skills at once.";
  if (settings.goal != CastGoal::Skills) return "Used with the Skill sparks goal.";
  if (settings.targets.empty()) return "Pick a skill above to start the ladder.";
  return "Off while all skills count together: the razo take turns, and each pair is scored on "
         "every "
         "skill you picked.";
}

DynValue retry_view(const LadderRetry& retry, const LoopCastSettings& settings,
                    const VozNames& names) {
  const std::string member = voz_name(names, settings.members[retry.member_slot]);
  const std::string reason =
      ladder_retry_reason(retry.veteran, retry.veteran_found, retry.missing_keys, retry.misses);
  // The reason opens its own sentence in the capped text, hence the capital there; in the other
  // text it follows a colon.
  const std::string text =
      retry.capped
          ? fmt::format(
                "{} missed it {} in a row, so the next voz that still needs it goes first; "
                "she comes back after. {}.",
                member, times_text(retry.misses), capitalize_first(reason))
          : fmt::format("{} retries with the best parents: {}.", member, reason);
  return DynObject{
      {"member", member}, {"tries", retry.misses}, {"capped", retry.capped}, {"text", text}};
}

std::string active_line(const LoopCastSettings& settings, const LadderState& state) {
  const size_t members = settings.members.size();
  // Called only for an active ladder, which has targets, so no current rung means complete here
  // rather than empty.
  if (!state.has_current) {
    return fmt::format(
        "Every skill on the list is 6/6 on all {} razo. Add the next skill to keep the loop "
        "growing; until then the razo take turns.",
        members);
  }
  const u64 rung = state.current_rung;
  std::string keeping;
  // The first rung has no earlier skills to keep, so the phrase is left out.
  if (rung > 0) {
    keeping = " while keeping " +
              spark_labels_joined({settings.targets.begin(),
                                   settings.targets.begin() + static_cast<std::ptrdiff_t>(rung)});
  }
  return fmt::format(
      "Building {}{}: {} of {} razo carry it. An voz's turn is done when the veteran she "
      "produces carries it.",
      ladder_rung_title(settings.targets, rung), keeping, state.carriers_per_rung[rung], members);
}

}  // namespace

bool ladder_active(const LoopCastSettings& settings) {
  return settings.ladder && settings.goal == CastGoal::Skills && !settings.targets.empty() &&
         !settings.skills_all;
}

LadderState ladder_state(const LoopCastSettings& settings, const std::vector<CastStep>& records,
                         const std::vector<LineageRecord>& veterans) {
  LadderState state;
  const auto& members = settings.members;
  std::vector<std::vector<LadderCarrier>> carriers_by_rung;
  // Goes through all rungs, even those past the current one, because the view shows a count for
  // each.
  for (size_t rung = 0; rung < settings.targets.size(); ++rung) {
    auto& carriers = carriers_by_rung.emplace_back();
    for (const i64 chara : members)
      carriers.push_back(carrier_of(chara, veterans, settings.targets, rung));
    state.carriers_per_rung.push_back(
        static_cast<u64>(std::ranges::count_if(carriers, &LadderCarrier::carries)));
  }
  for (size_t rung = 0; rung < state.carriers_per_rung.size(); ++rung) {
    // The first rung with fewer carriers than members is the current one. Carrying a rung implies
    // carrying those below it, so counts never rise: 3, 2, 0 with three members makes rung 1
    // current. Without members no count is below zero, and the state has no current rung.
    if (state.carriers_per_rung[rung] < members.size()) {
      state.has_current = true;
      state.current_rung = rung;
      state.carriers = carriers_by_rung[rung];
      break;
    }
  }
  // Must come last, as retry_of reads the current rung and its carriers from the state.
  if (state.has_current) state.retry = retry_of(settings, records, veterans, state);
  return state;
}

// Slots without a carrier have key 0 and come first; the newest carrier ends up last, where
// ladder_turn_plan takes its parents.
void ladder_order_sort(std::vector<u64>& slots, const LadderState& state) {
  const auto key = [&](u64 slot) {
    return slot < state.carriers.size() && state.carriers[slot].carries
               ? state.carriers[slot].veteran
               : 0;
  };
  std::ranges::stable_sort(slots, {}, key);
}

// Plans as if each career succeeds, so a planned member can be a parent for the next. Suppose
// slots 0 and 2 of four carry the rung with veterans 12 and 9, and start is 1. The chain is 2, 0,
// 1, and slot 3 gets parents 1 and 0.
std::vector<PlannedCareer> ladder_turn_plan(u64 members, const LadderState& state, u64 start) {
  std::vector<PlannedCareer> plan;
  if (members == 0 || !state.has_current) return plan;
  const auto carries = [&](u64 slot) {
    return slot < state.carriers.size() && state.carriers[slot].carries;
  };
  std::vector<u64> chain;
  for (u64 slot = 0; slot < members; ++slot) {
    if (carries(slot)) chain.push_back(slot);
  }
  ladder_order_sort(chain, state);
  // If start already carries the rung, she is moved to the end instead of being listed twice.
  std::erase(chain, start);
  chain.push_back(start);
  for (u64 step = 1; step < members; ++step) {
    const u64 slot = (start + step) % members;
    if (carries(slot) || std::ranges::find(chain, slot) != chain.end()) continue;
    // The second parent is absent only while the chain holds start alone, that is, for the first
    // planned career when nobody else carries the rung.
    plan.push_back({.member = slot,
                    .first_parent = chain.back(),
                    .second_parent =
                        chain.size() > 1 ? std::optional(chain[chain.size() - 2]) : std::nullopt});
    chain.push_back(slot);
  }
  return plan;
}

DynValue ladder_view(const LoopCastSettings& settings, const std::vector<CastStep>& records,
                     const std::vector<LineageRecord>& veterans, const VozNames& names) {
  DynValue view = DynObject{{"on", settings.ladder},
                            {"active", ladder_active(settings)},
                            {"retry_max", settings.retry_max},
                            {"of", settings.targets.size()}};
  // An inactive ladder returns just the settings and a line of text, without the rung, skills,
  // members or retry entries.
  if (!ladder_active(settings)) {
    view.set("line", inactive_line(settings));
    return view;
  }
  const LadderState state = ladder_state(settings, records, veterans);
  const bool complete = !state.has_current;
  view.set("rung", complete ? DynValue() : DynValue(state.current_rung));
  view.set("current",
           complete ? DynValue() : DynValue(spark_key_label(settings.targets[state.current_rung])));
  view.set("complete", complete);

  DynArray rungs;
  for (size_t rung = 0; rung < settings.targets.size(); ++rung) {
    const std::string_view position = complete || rung < state.current_rung ? "done"
                                      : rung == state.current_rung          ? "current"
                                                                            : "next";
    rungs.push_back(DynObject{{"name", spark_key_label(settings.targets[rung])},
                              {"members_done", state.carriers_per_rung[rung]},
                              {"of", settings.members.size()},
                              {"state", position}});
  }
  view.set("skills", std::move(rungs));

  DynArray members;
  for (size_t slot = 0; slot < settings.members.size(); ++slot) {
    // The completion test has to come first, because carriers is empty then. A finished ladder
    // therefore shows members as done with no veteran.
    const bool carries = !complete && state.carriers[slot].carries;
    members.push_back(
        DynObject{{"name", voz_name(names, settings.members[slot])},
                  {"slot", slot_letter(slot)},
                  {"done", complete || carries},
                  {"veteran", carries ? DynValue(state.carriers[slot].veteran) : DynValue()}});
  }
  view.set("members", std::move(members));
  view.set("retry", state.retry ? retry_view(*state.retry, settings, names) : DynValue());
  view.set("line", active_line(settings, state));
  return view;
}

}  // namespace velmor::roster
