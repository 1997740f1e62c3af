/*
 * Plays the chores one after another and files each answer in DailiesResults. Team Trials and the
 * two race chores go through ChoreAnswer and chore_availability_note, which sorts refusals from
 * errors, while free pulls and the story event set their result directly. The steps share the
 * DailiesRunContext, which holds the Daily Races counts and callbacks while that chore plays, one
 * DailyShopMemory for the sweeps, and the day file, which carries progress over to a later run.
 */
#include "activities/dailies/chores_run.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "activities/dailies/chores_run_notes.h"
#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/free_pulls_chore.h"
#include "activities/dailies/story_event_chores.h"
#include "core/error.h"
#include "core/random/py_random.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Must equal kRefusedScreen in chores_run_notes.cpp: the refusals are counted only after that code
// made chore_availability_note answer true.
constexpr i64 kRaceListRefused = 102;
constexpr i64 kPlaysSpent = 1053;
constexpr i64 kDefaultTicketCap = 3;
constexpr std::string_view kTeamTrialsSittingKey = "team_trials_sitting";
constexpr std::string_view kEntryOnItsWayKey = "entry_on_its_way";
constexpr std::string_view kPassesBeforeEntryKey = "passes_before_entry";

// Day files written before multi races were noted hold true for a single entry on its way.
RaceEntryNote entry_note_of(const DynValue& record) {
  // A missing or unreadable count reads as 0 and a negative one is raised to 0, while a missing
  // passes_before stays empty, which is not the same as 0 passes.
  return {.races = std::max<i64>(try_int(record[kEntryOnItsWayKey]).value_or(0), 0),
          .passes_before = try_int(record[kPassesBeforeEntryKey])};
}

void entry_note_set(DynObject& keys, const RaceEntryNote& note) {
  keys.set(kEntryOnItsWayKey, note.races);
  keys.set(kPassesBeforeEntryKey, note.passes_before ? DynValue(*note.passes_before) : DynValue());
}

// What a chore's answer is, a stop included: a stop ends the chore as stopped, not as a failure.
ChoreAnswer answer_of(const std::function<DynValue()>& chore) {
  try {
    return {.value = chore()};
  } catch (const game::CallStopped&) {
    return {.value = chore_skipped_outcome("stopped")};
  } catch (const game::GameApiError& error) {
    // Keeps the refusal whole, since chore_availability_note picks its case by the error's type
    // and code; the failure below keeps only its message.
    return {.refusal = error};
  } catch (const Error& error) {
    return {.failure = error.message()};
  }
}

// Turns only a stop into a result. A GameApiError or another exception goes on to the caller,
// unlike in answer_of.
DynValue stopped_or(const std::function<DynValue()>& chore) {
  try {
    return chore();
  } catch (const game::CallStopped&) {
    return chore_skipped_outcome("stopped");
  }
}

ChoreAnswer not_available(std::string_view label) {
  return {.value = chore_skipped_outcome(fmt::format("{} are not available", label))};
}

void free_pulls_step(DailiesRunContext& run, const std::shared_ptr<DailiesGameClient>& client,
                     DailiesResults& results) {
  ChoreContext chore{.client = client};
  DynValue out = stopped_or([&] { return free_pulls_check(run, chore); });
  // The pulls sit on the chore context, not in the chore's return value, so those recorded before
  // a stop still reach the result, where free_pulls_day_stamp reads them.
  if (!chore.pulls.empty()) {
    if (!out.is_object()) out = DynObject{};
    DynArray pulls(chore.pulls.begin(), chore.pulls.end());
    out.set("pulls", std::move(pulls));
  }
  results.results.set("free_pulls", std::move(out));
}

// Brings the day file up to what the finished chore reports. Without a result, a known spent
// state, a base folder and a writer it leaves the file alone, since a count cannot be added to one
// that was not read.
void daily_races_day_update(const ChoresRunParts& parts, DailiesRunContext& run,
                            DailiesGameClient& client, const ChoreContext& chore,
                            const ChoreAnswer& answer) {
  if (!answer.value || run.daily_race_spent == Spent::Unknown || !answer.value->is_object() ||
      !run.base_folder || !parts.day_file.write) {
    return;
  }
  const DynValue& value = *answer.value;
  const i64 viewer = client.viewer_id();
  const std::string day = run.today();
  const auto write = [&](DynObject keys) {
    parts.day_file.write(*run.base_folder, viewer, day, keys);
  };
  if (value["detail"].is_string() && value["detail"].text() == "cap reached earlier today") {
    write({{"spent", true}});
    return;
  }
  i64 cap = client.common_define_int("daily_race_ticket_max_num", kDefaultTicketCap);
  if (cap < 1) cap = kDefaultTicketCap;
  const i64 completed = static_cast<i64>(value["completed"].items().size());
  // The tickets that the run saved as it took them are on file already, and a count written now
  // must not go below them.
  for (i64 k = run.daily_race_tickets_taken + 1; k <= completed; ++k) {
    // With 1 played before the run, no ticket saved, 2 completed and a cap of 3, this writes
    // played 2, then played 3 with spent. Had both tickets been saved on the way, the loop would
    // not run.
    DynObject keys{{"played", run.daily_race_played + k}};
    if (run.daily_race_played + k >= cap) keys.set("spent", true);
    write(std::move(keys));
  }
  // The label prefix ends in a space, so "daily races list" does not match it, and a call without
  // a code compares unequal to 1053.
  const bool plays_spent = std::ranges::any_of(chore.calls, [](const ChoreCall& call) {
    return call.label.starts_with(kRacePlaysLabel) && call.code == kPlaysSpent;
  });
  // Exhausted alone does not mark the day: a play request must also have been refused with 1053,
  // which then counts even when the tally is still below the cap.
  if (value["exhausted"].truthy() && plays_spent) write({{"spent", true}});
}

// The day file keeps whether a Team Trials bar is being spent, so that a run that was killed part
// way is followed by one that spends on rather than waiting for the bar to fill again.
void team_trials_sitting_plug(const ChoresRunParts& parts, const DailiesRunContext& run,
                              DailiesGameClient& client, TeamTrialsPlan& plan) {
  if (!run.base_folder || !parts.day_file.read || !parts.day_file.write) return;
  const i64 viewer = client.viewer_id();
  const std::string day = run.today();
  plan.sitting_open =
      parts.day_file.read(*run.base_folder, viewer, day)[kTeamTrialsSittingKey].truthy();
  // The day is fixed when the plan is made, so a sitting that ends after the day changes is closed
  // under the day that opened it. parts is held by reference and must outlive the plan.
  plan.sitting_save = [&parts, base = *run.base_folder, viewer, day](bool open) {
    parts.day_file.write(base, viewer, day, DynObject{{kTeamTrialsSittingKey, open}});
  };
}

// Counts the runs of one account on one day that met a refused race list. The first gets no line
// here, since chore_availability_note warns of it; a second run that was refused 3 times logs "3
// times" and "skip 2 today".
void race_list_refusal_count(DailiesEnv& env, DailiesRunContext& run, DailiesGameClient& client,
                             const ChoreContext& chore) {
  const i64 refusals = std::ranges::count_if(chore.calls, [](const ChoreCall& call) {
    return call.label == kRaceListLabel && call.code == kRaceListRefused;
  });
  const i64 viewer = std::max<i64>(0, client.viewer_id());
  const std::string today = run.today();
  std::erase_if(env.race_list_refusals,
                [&](const auto& entry) { return entry.first.second != today; });
  const u64 count = ++env.race_list_refusals[{viewer, today}];
  if (count > 1) {
    dailies_log(run, "info",
                fmt::format("Daily Races: skipped again - the game refused the race list (102) "
                            "every time it was asked this run ({}); skip {} today. Velmor asks "
                            "again next run.",
                            refusals == 1 ? std::string("once") : fmt::format("{} times", refusals),
                            count));
  }
}

// Loads the day's record into the run, lets the chore save its progress through two callbacks,
// then settles the day file and files the answer. The record comes first because the counts saved
// later are added to the played count read here.
void daily_races_step(const ChoresRunParts& parts, DailiesEnv& env, DailiesRunContext& run,
                      const std::shared_ptr<DailiesGameClient>& client,
                      const DailiesRunRequest& request, DailiesResults& results,
                      bool career_active) {
  if (run.base_folder && parts.day_file.read) {
    const DynValue record = parts.day_file.read(*run.base_folder, client->viewer_id(), run.today());
    run.daily_race_played = int_or_zero(record["played"]);
    run.daily_race_spent = record["spent"].truthy() ? Spent::Yes : Spent::No;
    run.daily_race_entry_on_its_way = entry_note_of(record);
  } else {
    run.daily_race_spent = Spent::Unknown;
    run.daily_race_entry_on_its_way = {};
  }
  run.daily_race_tickets_taken = 0;
  run.daily_race_tickets_save = nullptr;
  run.daily_race_entry_note = nullptr;
  // A known spent state means the branch above found a base folder, which both callbacks
  // dereference.
  if (run.daily_race_spent != Spent::Unknown && parts.day_file.write) {
    i64 cap = client->common_define_int("daily_race_ticket_max_num", kDefaultTicketCap);
    if (cap < 1) cap = kDefaultTicketCap;
    const i64 viewer = client->viewer_id();
    // The count is added to what was played before the run, so it must be the run's total so far:
    // with played 1 and a cap of 3, taken 2 writes played 3 and spent.
    run.daily_race_tickets_save = [&parts, &run, viewer, cap](i64 taken) {
      DynObject keys{{"played", run.daily_race_played + taken}};
      // A saved ticket also empties the note of an entry on its way, in the same write.
      entry_note_set(keys, {});
      if (run.daily_race_played + taken >= cap) keys.set("spent", true);
      parts.day_file.write(*run.base_folder, viewer, run.today(), std::move(keys));
    };
    run.daily_race_entry_note = [&parts, &run, viewer](const RaceEntryNote& note) {
      DynObject keys;
      entry_note_set(keys, note);
      parts.day_file.write(*run.base_folder, viewer, run.today(), std::move(keys));
    };
  }
  ChoreContext chore{.client = client};
  ChoreAnswer answer = parts.races.daily_races
                           ? answer_of([&] { return parts.races.daily_races(run, chore, request); })
                           : not_available("Daily Races");
  // Reads the chore's own result, so it runs before veterans_unreadable_skip may replace it.
  daily_races_day_update(parts, run, *client, chore, answer);
  // The callbacks hold references to this run and to parts, so they are cleared once the chore is
  // over.
  run.daily_race_tickets_save = nullptr;
  run.daily_race_entry_note = nullptr;
  if (answer.value) answer.value = veterans_unreadable_skip(std::move(*answer.value));
  if (chore_availability_note(run, results, "daily_races", "Daily Races", answer, career_active)) {
    race_list_refusal_count(env, run, *client, chore);
  }
}

void legend_races_step(const ChoresRunParts& parts, DailiesRunContext& run,
                       const std::shared_ptr<DailiesGameClient>& client,
                       const DailiesRunRequest& request, DailiesResults& results,
                       bool career_active) {
  ChoreContext chore{.client = client};
  ChoreAnswer answer =
      parts.races.legend_races
          ? answer_of([&] { return parts.races.legend_races(run, chore, request); })
          : not_available("Legend Races");
  if (answer.value) answer.value = veterans_unreadable_skip(std::move(*answer.value));
  chore_availability_note(run, results, "legend_races", "Legend Race", answer, career_active);
}

// Needs run.event_plan to be set, which dailies_chores_run checks. Without a master file the
// roulettes and episodes stay empty, and the chore gets only the refusals and the rest flag.
StoryEventInputs story_inputs(const DailiesRunContext& run) {
  StoryEventInputs inputs;
  if (run.master_mdb_path) {
    data::StoryEventData data = data::story_events_read(*run.master_mdb_path);
    inputs.roulettes = std::move(data.roulettes);
    inputs.episodes = std::move(data.story_episodes);
    for (const auto& [id, name] : data.item_names) inputs.item_names[id] = name;
  }
  inputs.refused_today = run.refused_episodes;
  const DynValue& plan = *run.event_plan;
  // The plan's defer is the visit's rest; it never defers when every coin is to be spent.
  inputs.plan.rest = plan["defer"].truthy();
  return inputs;
}

// The wording that folds today's earlier refusals into the stories line.
std::vector<std::pair<std::string, std::string>> story_wording(i64 refused, i64 episodes) {
  // With 2 refused and 8 episodes, "Event stories: all 8 read." becomes "Event stories: 8 read, 2
  // refused by the game (retried tomorrow)." The searched texts must match the chore's lines word
  // for word, or nothing is replaced. No replacement contains a searched text, so wording a line
  // twice changes nothing more.
  const std::string told = fmt::format("{} refused by the game (retried tomorrow)", refused);
  return {{fmt::format("Event stories: all {} read.", episodes),
           fmt::format("Event stories: {} read, {}.", episodes, told)},
          {"Event stories: nothing to read.",
           fmt::format("Event stories: nothing else to read, {}.", told)},
          {"Event stories: nothing new to read yet",
           fmt::format("Event stories: {}; nothing new to read yet", told)},
          {"Event stories: read ", fmt::format("Event stories: {}; read ", told)}};
}

std::string reworded(std::string line,
                     const std::vector<std::pair<std::string, std::string>>& wording) {
  for (const auto& [from, to] : wording) {
    if (line.find(from) != std::string::npos) line = replace_all(line, from, to);
  }
  return line;
}

void event_chores_step(DailiesEnv& env, DailiesRunContext& run, DailiesGameClient& client,
                       DailiesResults& results) {
  const StoryEventInputs inputs = story_inputs(run);
  const i64 refused = env.refused_episodes;
  const auto base_wording = run.run_wording;
  std::vector<std::pair<std::string, std::string>> extended = base_wording;
  if (refused != 0) {
    const double now = run.now();
    // A NaN or a double beyond the i64 range has no defined conversion, so NaN becomes 0 and the
    // rest is clamped just inside the range, whose top is about 9.22e18.
    const i64 at = std::isnan(now) ? 0 : static_cast<i64>(std::clamp(now, -9.2e18, 9.2e18));
    const auto running = data::master_rows_group(inputs.roulettes, at);
    const i64 episodes = running.empty()
                             ? 0
                             : std::ranges::count(inputs.episodes, running.front().story_event_id,
                                                  &data::StoryEpisodeRow::story_event_id);
    const auto extra = story_wording(refused, episodes);
    extended.insert(extended.end(), extra.begin(), extra.end());
    run.run_wording = extended;
  }
  PyRandom random = PyRandom::from_entropy();
  DynValue out = stopped_or([&] { return event_chores_run(run, client, inputs, random); });
  if (refused != 0 && out["stories"]["line"].is_string()) {
    out.slot("stories").set("line", reworded(out["stories"]["line"].text(), extended));
  }
  // Put back so that the extra pairs hold for this chore only.
  run.run_wording = base_wording;
  if (run.settings["event_now"].truthy()) out.set("event_now", true);
  results.results.set("event_chores", std::move(out));
}

}  // namespace

void daily_shop_sweep(DailiesRunContext& run, DailiesGameClient& client, bool daily_shop,
                      DailiesResults& tally, DailyShopMemory& memory) {
  if (!daily_shop || run.stop_requested()) return;
  DailyShopOutcome outcome;
  try {
    outcome = daily_shop_exchange(run, client, memory);
  } catch (const game::CallStopped&) {
    return;
  }
  if (outcome.bought_exchange_ids.empty()) {
    // Set anew by each sweep that finishes, so it tells of the last one and not of the whole run.
    tally.short_of_currency = outcome.note == kInsufficientCurrency;
    return;
  }
  tally.short_of_currency = false;
  ++tally.passes;
  tally.bought.insert(tally.bought.end(), outcome.bought_exchange_ids.begin(),
                      outcome.bought_exchange_ids.end());
  // Adds up by item: a tally of 100 of item 7 and a sweep that spent 50 of item 7 and 10 of item 9
  // give 150 and 10.
  for (const auto& [item, amount] : outcome.spent.value_or(std::vector<std::pair<i64, i64>>{})) {
    auto entry = std::ranges::find(tally.spent, item, &std::pair<i64, i64>::first);
    if (entry == tally.spent.end()) {
      tally.spent.emplace_back(item, amount);
    } else {
      entry->second += amount;
    }
  }
}

void dailies_chores_run(const ChoresRunParts& parts, DailiesEnv& env, DailiesRunContext& run,
                        const std::shared_ptr<DailiesGameClient>& client,
                        const DailiesRunRequest& request, DailiesResults& results) {
  const bool career_active = request.settings["career_active"].truthy();
  DailyShopMemory shop;
  // Holds the client, results and shop by reference, so that the sweeps of this run share one
  // memory. The Team Trials plan gets the same function and must not outlive this call.
  const auto sweep = [&] { daily_shop_sweep(run, *client, request.daily_shop, results, shop); };

  if (run.free_pulls && !run.stop_requested()) free_pulls_step(run, client, results);
  sweep();
  if (request.team_trials && !run.stop_requested()) {
    const DynValue& mode = request.settings["team_trials_rp"];
    TeamTrialsPlan plan{.opponent_strength = request.opponent_strength,
                        .rp_mode = mode.truthy() ? py_str(mode) : "full",
                        .shop_sweep = sweep,
                        .parfait_use = parts.parfait_use};
    team_trials_sitting_plug(parts, run, *client, plan);
    const ChoreAnswer answer = answer_of([&] { return team_trials_battle(run, *client, plan); });
    chore_availability_note(run, results, "team_trials", "Team Trials", answer, career_active);
  }
  sweep();
  if (request.daily_races && !run.stop_requested()) {
    daily_races_step(parts, env, run, client, request, results, career_active);
  }
  sweep();
  if (request.legend_races && !run.stop_requested()) {
    legend_races_step(parts, run, client, request, results, career_active);
  }
  sweep();
  if (run.event_plan && !run.stop_requested()) event_chores_step(env, run, *client, results);
}

// The returned function owns parts, which the steps and their callbacks only refer to.
ChoresRun chores_run_of(ChoresRunParts parts) {
  return [parts = std::move(parts)](DailiesEnv& env, DailiesRunContext& run,
                                    std::shared_ptr<DailiesGameClient> client,
                                    const DailiesRunRequest& request, DailiesResults& results) {
    dailies_chores_run(parts, env, run, client, request, results);
  };
}

}  // namespace velmor::activities
