/*
 * Runs the story event's chores: claims finished missions, reads the stories and spins the
 * roulette with the coins. One run makes up to three passes, each reading the event, claiming and
 * then spinning until the coins no longer pay for a spin, a limit is met or something goes wrong.
 * A Tally carries totals and the reason for stopping through the passes and becomes both the
 * closing log line and the returned result. Game errors become log lines or stop reasons, and the
 * user's stop is checked between requests.
 */
#include "activities/dailies/story_event_chores.h"

#include <fmt/core.h>

#include <algorithm>

#include "activities/dailies/chores_run_reply.h"
#include "core/ranges.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

constexpr int kMostPasses = 3;
constexpr i64 kSpinCeiling = 300;
constexpr i64 kTenSpins = 10;
constexpr i64 kContinuousSetting = 3;

// Lives for the whole run, so the spin limits count across passes. An empty stopped means an
// ordinary end; otherwise it holds the reason, and "stopped" is reserved for the user's stop,
// which report treats differently.
struct Tally {
  i64 event_id = 0;
  i64 spin_cost = 1;
  i64 missions = 0;
  i64 coins_claimed = 0;
  i64 spins = 0;
  i64 bingo_lines = 0;
  i64 coins_left = 0;
  i64 spin_requests = 0;
  std::string stopped;
  bool rested = false;
  DynValue stories;
};

void claim_missions(DailiesRunContext& run, DailiesGameClient& client, const DynValue& data,
                    Tally& tally) {
  // A vector, not a map, keeps the mission types in the order in which they first appear; one
  // request goes out per type.
  std::vector<std::pair<i64, DynArray>> groups;
  for (const DynValue& mission : data["mission_list"].items()) {
    const auto type = exact_int(mission["mission_type"]);
    const auto id = exact_int(mission["mission_id"]);
    // Only missions with status 1 and readable type and id are claimed; the others are passed over
    // without a message.
    if (!mission.is_object() || exact_int(mission["mission_status"]) != 1 || !type || !id) continue;
    auto group = std::ranges::find(groups, *type, &std::pair<i64, DynArray>::first);
    if (group == groups.end()) group = groups.insert(groups.end(), {*type, DynArray{}});
    group->second.push_back(*id);
  }
  for (auto& [type, ids] : groups) {
    if (run.stop_requested()) return;
    // Taken before the ids are moved into the request, after which the list can no longer be
    // counted.
    const i64 count = static_cast<i64>(ids.size());
    try {
      const DynValue reply = client.request(game::endpoint::kStoryMissionReceive,
                                            DynObject{{"mission_id_array", std::move(ids)}});
      tally.missions += count;
      tally.coins_claimed +=
          exact_int(reply_data_object(reply)["add_roulette_coin_num"]).value_or(0);
    } catch (const GameApiError& error) {
      // With the answer lost, it is unknown whether the claim went through, so nothing is counted
      // or reported as refused. The next type is still tried.
      if (answer_lost(error)) continue;
      dailies_log(run, "warning",
                  fmt::format("Event: the game refused the type {} missions ({}) - left for the "
                              "next visit.",
                              type, chore_code_text(error)));
    }
  }
}

// The pause grows with the spins and bingo lines. Ten spins with 3 lines give 2 + 5 = 7 beats, or
// 1 + 2 = 3 when quick; a single spin has no ticks and gets one extra beat, so there is always at
// least one.
void pause_after_spin(DailiesRunContext& run, PyRandom& random, const RoulettePlan& plan, i64 n,
                      i64 lines) {
  const bool quick = random.random() < plan.quick_pause_chance;
  const i64 ticks = n / (quick ? 5 : 2);
  const i64 beats = std::min<i64>(lines, quick ? 1 : 2) + ticks + (ticks == 0 ? 1 : 0);
  for (i64 beat = 0; beat < beats; ++beat) {
    if (run.stop_requested() || run.clock->human_wait()) return;
  }
}

// Whether the pass spun at least once and may be followed by another.
bool spin_loop(DailiesRunContext& run, DailiesGameClient& client, const RoulettePlan& plan,
               PyRandom& random, Tally& tally) {
  bool spun = false;
  // Not reset by a later success, so a second lost answer ends the spinning even with good spins
  // in between.
  bool lost_once = false;
  bool last_succeeded = false;
  i64 coins_before = 0;
  while (true) {
    if (run.stop_requested()) {
      tally.stopped = "stopped";
      return false;
    }
    DynValue wheel;
    try {
      // The wheel is read before each spin, since the request must carry the current coin count
      // and a lost answer leaves that count unknown.
      wheel = client.request(game::endpoint::kRouletteIndex);
    } catch (const GameApiError& error) {
      tally.stopped = fmt::format("the wheel could not be read ({})", chore_code_text(error));
      return false;
    }
    const DynValue data = reply_data_object(wheel);
    const DynValue& info = data["event_user_info"];
    const auto coins = info.is_object() ? exact_int(info["roulette_coin_num"]) : std::nullopt;
    if (!coins) {
      tally.stopped = "the wheel's answer showed no coins";
      return false;
    }
    tally.coins_left = *coins;
    // The ordinary end, with no reason recorded. A cap of 0 or less means no cap. If this pass
    // never spun, the answer is false and the caller makes no further pass.
    if (*coins < tally.spin_cost || (plan.spin_cap > 0 && tally.spin_requests >= plan.spin_cap)) {
      return spun;
    }
    // Counts requests, not single spins, over all passes; it ends the loop even if the coins never
    // run out.
    if (tally.spin_requests > kSpinCeiling - 1) {
      tally.stopped = fmt::format("the safety ceiling of {} spin requests", kSpinCeiling);
      return false;
    }
    // Checked only after a spin that succeeded, because a lost one may rightly have left the coins
    // unchanged.
    if (last_succeeded && *coins == coins_before) {
      tally.stopped = "the last spin did not use any coins";
      return false;
    }
    if (tally.spin_requests == 0) {
      dailies_log(run, "info", fmt::format("Event: spinning the roulette ({} coins).", *coins));
    }
    // Counted before sending, so refused and lost requests also use up the cap and the ceiling.
    ++tally.spin_requests;
    coins_before = *coins;
    try {
      // At a spin cost of 30, 300 coins or more ask for the continuous setting, while 299 send 0.
      const DynValue reply = client.request(
          game::endpoint::kRouletteSpin,
          DynObject{{"roulette_coin_num", *coins},
                    {"continuous_setting",
                     *coins >= kTenSpins * tally.spin_cost ? kContinuousSetting : 0}});
      last_succeeded = true;
      const DynValue& data = reply_data_object(reply);
      // A successful reply counts as at least one spin, even when its order list is empty.
      const i64 n = std::max<i64>(1, static_cast<i64>(data["order_list"].items().size()));
      const i64 lines = static_cast<i64>(data["new_bingo_line_array"].items().size());
      tally.spins += n;
      tally.bingo_lines += lines;
      pause_after_spin(run, random, plan, n, lines);
      spun = true;
    } catch (const GameApiError& error) {
      last_succeeded = false;
      // Code 208 is treated like a lost answer: the spin may have happened, so the pass counts as
      // having spun, and the wheel is read again to learn the coins before another try.
      if (error.code() == 208 || answer_lost(error)) {
        if (lost_once) {
          tally.stopped = "answers keep getting lost";
          return false;
        }
        lost_once = true;
        spun = true;
        continue;
      }
      tally.stopped = fmt::format("the game refused a spin ({})", chore_code_text(error));
      return false;
    }
  }
}

// A stop by the user is no trouble, so it adds no suffix and the line stays at info. Any other
// reason is appended and raises the line to a warning.
DynValue report(DailiesRunContext& run, Tally& tally) {
  const std::string suffix =
      tally.stopped.empty() || tally.stopped == "stopped" ? "" : " - stopped: " + tally.stopped;
  const std::string line =
      tally.rested ? fmt::format(
                         "Event: {} mission(s) claimed (+{} coins), the coins wait for a later "
                         "visit{}.",
                         tally.missions, tally.coins_claimed, suffix)
                   : fmt::format(
                         "Event: {} mission(s) claimed (+{} coins), {} spin(s), {} bingo line(s), "
                         "{} coins left{}.",
                         tally.missions, tally.coins_claimed, tally.spins, tally.bingo_lines,
                         tally.coins_left, suffix);
  dailies_log(run, suffix.empty() ? "info" : "warning", line);
  return DynObject{{"event_id", tally.event_id},
                   {"missions", tally.missions},
                   {"coins_claimed", tally.coins_claimed},
                   {"spins", tally.spins},
                   {"bingo_lines", tally.bingo_lines},
                   {"coins_left", tally.coins_left},
                   {"stopped", tally.stopped},
                   {"rested", tally.rested},
                   {"stories", std::move(tally.stories)}};
}

}  // namespace

DynValue event_chores_run(DailiesRunContext& run, DailiesGameClient& client,
                          const StoryEventInputs& inputs, PyRandom& random) {
  dailies_set_chore(run.status, "Event");
  const auto running = data::master_rows_group(inputs.roulettes, static_cast<i64>(run.now()));
  if (running.empty()) {
    // An empty table means that the game's data gave nothing, which the user can mend; a table
    // with no current row only means that no event is on, which is worth a debug line.
    if (inputs.roulettes.empty()) {
      dailies_log_once(run, "event-no-mdb", "warning",
                       "Event: the game's data (master.mdb) could not be read, so the event "
                       "roulette is not spun. Install or launch the game once, or set the game "
                       "folder in Settings.");
    } else {
      dailies_log(run, "debug", "Event: no roulette is running.");
    }
    return DynObject{{"skipped", "no event running"}};
  }
  // The cost is raised to at least 1, so that zero coins always end the spinning.
  Tally tally{.event_id = running.front().story_event_id,
              .spin_cost = std::max<i64>(1, running.front().use_item_num)};
  // A further pass reads the event again, so missions that became claimable through the spins can
  // still bring coins to spend.
  for (int pass = 0; pass < kMostPasses; ++pass) {
    if (run.stop_requested()) {
      tally.stopped = "stopped";
      break;
    }
    DynValue index;
    try {
      index = client.request(game::endpoint::kStoryEventIndex);
    } catch (const GameApiError& error) {
      const std::string code = chore_code_text(error);
      // The code is part of the key, so each different failure is said once a day.
      dailies_log_once(
          run, "event-index-" + code, "warning",
          fmt::format("Event: could not read the event ({}) - skipped this visit.", code));
      tally.stopped = fmt::format("the event could not be read ({})", code);
      break;
    }
    claim_missions(run, client, reply_data_object(index), tally);
    // Read once per run: a later pass asks again only if the stories are still null.
    if (tally.stories.is_null() && !run.stop_requested()) {
      tally.stories = event_stories_read(run, client, inputs, index, tally.event_id, random);
    }
    // When the plan rests, missions and stories are still handled, but the coins are kept.
    if (inputs.plan.rest) {
      tally.rested = true;
      break;
    }
    if (!spin_loop(run, client, inputs.plan, random, tally) || !tally.stopped.empty()) break;
  }
  // Reached after early stops too, so what was claimed before a failure is still reported.
  return report(run, tally);
}

}  // namespace velmor::activities
