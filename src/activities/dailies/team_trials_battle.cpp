/*
 * Runs Team Trials battles in a loop until the RP, the opponents, a limit, an error or a stop
 * request ends it. Each round reads the index first: a battle still in progress is finished or
 * repaired before a new one may begin, and a new one goes through setup, start, replay check and
 * end in that order. The Battles counters and the TeamTrialsRepairs flags last for one call and
 * keep retries bounded, while the sitting flag is handed to the plan's callback so that a later
 * visit can go on spending a bar already begun. The result is the number of races, with a parked
 * mark and reason when the mode is blocked.
 */
#include "activities/dailies/team_trials_battle.h"

#include <fmt/core.h>

#include "activities/dailies/chores_run_reply.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

using game::GameApiError;
namespace endpoint = game::endpoint;

constexpr i64 kBattleCap = 40;
// Finishing attempts allowed before the mode is parked; the fourth round that still finds a battle
// in progress gives up.
constexpr i64 kFinishAttempts = 3;
// Failed battles in a row; only a battle played to its end sets the count back.
constexpr i64 kFailureLimit = 3;
constexpr i64 kReplayRound = 5;
constexpr i64 kTallyingCode = 2800;
constexpr i64 kHeldStartCode = 102;
constexpr int kDistanceTypes = 5;

bool has_code(const GameApiError& error, i64 code) {
  // An edge block matches 403 alone, whatever code the error carries, so it is never taken for a
  // tallying or held-start answer.
  if (error.type() == GameApiError::Type::EdgeBlocked) return code == 403;
  return error.code() == code;
}

DynValue replay_check(DailiesGameClient& client) {
  return client.request(endpoint::kTeamTrialsReplayCheck, DynObject{{"round", kReplayRound}});
}

DynValue start_without_items(DailiesGameClient& client) {
  return client.request(endpoint::kTeamTrialsStart, DynObject{{"item_id_array", DynArray{}}});
}

std::string rank_of(const DynValue& end_reply) {
  return py_str(reply_data_object(end_reply)["ranking_rank"]);
}

// The last step of the failed repair paths: it warns once per start code and answers Stuck, on
// which the main loop parks.
HeldBattle refusal(DailiesRunContext& run, const std::string& start_code) {
  dailies_log_once(
      run, "tt-start-heal-refused-" + start_code, "warning",
      fmt::format("Team Trials: a battle is held decided-but-unstarted, and starting it was "
                  "refused too ({}). If the Team Trials team uses a veteran that is gone from the "
                  "account, re-run Auto-select (or open Team Trials once in the game) to clear it.",
                  start_code));
  return HeldBattle::Stuck;
}

// Tries to revive a held battle whose start was refused, by sending the setup again. The setup
// reply shows the team copy the game holds for that battle, and the start is only sent if this
// copy has a runner in every race.
HeldBattle copy_repair(DailiesRunContext& run, DailiesGameClient& client,
                       const TeamTrialsRepairs& repairs, const std::string& start_code) {
  // Only the opponent's id matters to the caller here; the other fields are empty fillers, and "0"
  // stands in when no id is known.
  const DynObject opponent{{"opponent_viewer_id", repairs.held_opponent_id.value_or("0")},
                           {"strength", 0},
                           {"evaluation_point", 0},
                           {"team_data_array", nullptr},
                           {"trained_chara_array", nullptr},
                           {"user_info", nullptr},
                           {"winning_reward_guarantee_status", 0}};
  DynValue set_up;
  try {
    set_up = client.request(endpoint::kTeamTrialsSetup, DynObject{{"opponent_info", opponent}});
  } catch (const GameApiError& error) {
    dailies_log(run, "warning",
                fmt::format("Team Trials: the game refused to resume the held battle ({}).",
                            chore_code_text(error)));
    return refusal(run, start_code);
  }
  const DynValue& data = reply_data_object(set_up);
  const DynValue& copy = data["user_team_data_array_copy"];
  // A copy that is not an array is checked as an empty team, which fails, so a missing copy also
  // ends the repair.
  if (!distance_cover_check(copy.is_array() ? copy : DynValue(DynArray{}))) {
    dailies_log_once(
        run, "tt-held-copy-incomplete", "warning",
        "Team Trials: the battle this account is holding was set up with a team that left a race "
        "empty, and the game keeps that copy - it can't be started, finished or set up again "
        "from here, or in the game client. It should clear when the Team Trials period ends.");
    return refusal(run, start_code);
  }
  const DynValue& held = data["opponent_info_copy"];
  const bool known = held.is_object() && held["opponent_viewer_id"].truthy();
  dailies_log(run, "info",
              fmt::format("Team Trials: resumed the held battle; its team copy gives every race a "
                          "runner (held opponent {}) - starting it.",
                          known ? "known" : "not named"));
  try {
    start_without_items(client);
    replay_check(client);
    const DynValue end = client.request(endpoint::kTeamTrialsEnd);
    dailies_log(run, "info",
                fmt::format("Team Trials: the held battle started and finished (rank #{}) - Team "
                            "Trials is running again on this account.",
                            rank_of(end)));
    return HeldBattle::Finished;
  } catch (const GameApiError& error) {
    dailies_log(run, "warning",
                fmt::format("Team Trials: the resumed battle's start was refused ({}).",
                            chore_code_text(error)));
    // The warning above names the new error, while the refusal keeps the code of the first failed
    // start.
    return refusal(run, start_code);
  }
}

// Handles a battle that was set up but never started: it starts it without items and then plays it
// to the end. The outcome is Finished, Stuck if the start can't be made, or Open if the start
// worked and a later step failed.
HeldBattle start_repair(DailiesRunContext& run, DailiesGameClient& client,
                        TeamTrialsRepairs& repairs) {
  // Without RP the start is not attempted. If the bar is unknown the start is tried anyway.
  if (const auto rp = rp_bar_read(client); rp && rp->first <= 0) {
    dailies_log(run, "debug",
                "Team Trials: the held battle looks decided but never started, and there is no RP "
                "to start it - leaving it for later.");
    return HeldBattle::Stuck;
  }
  try {
    start_without_items(client);
  } catch (const GameApiError& error) {
    const std::string start_code = chore_code_text(error);
    if (has_code(error, kHeldStartCode) && !repairs.resume_copy_tried) {
      // Marked before the attempt, so the copy repair runs at most once per team_trials_battle
      // call even if it fails.
      repairs.resume_copy_tried = true;
      return copy_repair(run, client, repairs, start_code);
    }
    return refusal(run, start_code);
  }
  try {
    replay_check(client);
    const DynValue end = client.request(endpoint::kTeamTrialsEnd);
    dailies_log(run, "info",
                fmt::format("Team Trials: started and finished a battle left decided but "
                            "unstarted (rank #{}).",
                            rank_of(end)));
    return HeldBattle::Finished;
  } catch (const GameApiError& error) {
    dailies_log(run, "warning",
                fmt::format("Team Trials: started the held battle but finishing it was refused "
                            "({}).",
                            chore_code_text(error)));
    // The battle is now started, so Open lets the main loop try again to finish it instead of
    // parking at once.
    return HeldBattle::Open;
  }
}

// Gives null for a missing or empty team, which the caller takes as unknown and doesn't check for
// gaps.
DynValue team_of(const DynValue& index) {
  const DynValue data = reply_data_object(index);
  const DynValue& team = data["team_data_array"];
  return team.is_array() && !team.items().empty() ? team : DynValue();
}

std::optional<DynValue> opponent_of(const DynValue& list, i64 strength) {
  const DynValue data = reply_data_object(list);
  for (const DynValue& opponent : data["opponent_info_array"].items()) {
    // The first opponent of the wanted strength is taken. A missing strength reads as 0 and never
    // matches, since the wanted value is 1 to 3.
    if (opponent.is_object() && int_or_zero(opponent["strength"]) == strength) return opponent;
  }
  return std::nullopt;
}

DynValue parked(i64 races, std::string_view reason) {
  return DynObject{{"races", races}, {"parked", true}, {"reason", std::string(reason)}};
}

// A call's counters.
struct Battles {
  i64 played = 0;
  i64 failures = 0;
  i64 finishing = 0;
  std::optional<i64> rp_cost;
  // Until a battle has shown its price, one RP is assumed to be enough.
  i64 rp_needed() const { return rp_cost.value_or(1); }
};

}  // namespace

// Reads the bar from the client's cached figures and sends no request itself. Nothing is returned
// when current_rp is missing, and callers then skip their RP checks; a missing maximum reads as 0.
std::optional<std::pair<i64, i64>> rp_bar_read(DailiesGameClient& client) {
  const auto rp = client.cached_rp_info();
  if (!rp || !rp->is_object() || !rp->contains("current_rp")) return std::nullopt;
  return std::pair{int_or_zero((*rp)["current_rp"]), int_or_zero((*rp)["max_rp"])};
}

// Each of the distance types 1 to 5 needs at least one slot with a non-zero trained_chara_id. A
// team with runners for 1 to 4 and an id of 0 in its type 5 slot fails, and so does an empty team.
bool distance_cover_check(const DynValue& team) {
  for (int type = 1; type <= kDistanceTypes; ++type) {
    bool covered = false;
    for (const DynValue& slot : team.items()) {
      covered = covered || (slot.is_object() && int_or_zero(slot["distance_type"]) == type &&
                            int_or_zero(slot["trained_chara_id"]) != 0);
    }
    if (!covered) return false;
  }
  return true;
}

// Asks for the replay check and then the end, the same closing steps as a normal battle. A failed
// replay check is remembered but doesn't prevent the end request, which may still succeed.
HeldBattle team_trials_finish_open(DailiesRunContext& run, DailiesGameClient& client,
                                   TeamTrialsRepairs& repairs) {
  std::optional<std::string> replay_code;
  try {
    replay_check(client);
  } catch (const GameApiError& error) {
    replay_code = chore_code_text(error);
    dailies_log(run, "debug",
                fmt::format("Team Trials: replay_check on the in-progress battle failed ({}); "
                            "trying to finalise anyway.",
                            *replay_code));
  }
  try {
    const DynValue end = client.request(endpoint::kTeamTrialsEnd);
    dailies_log(
        run, "info",
        fmt::format("Team Trials: finished an in-progress battle (rank #{}).", rank_of(end)));
    return HeldBattle::Finished;
  } catch (const GameApiError& error) {
    const std::string end_code = chore_code_text(error);
    dailies_log_once(
        run, fmt::format("tt-resume-failed-{}-{}", replay_code.value_or("None"), end_code),
        "warning",
        fmt::format("Team Trials: couldn't finish the in-progress battle (replay_check {}, "
                    "all_race_end {}); continuing.",
                    replay_code.value_or("ok"), end_code));
  }
  // Only when both requests failed does the battle look unstarted. The start repair then runs once
  // per call; in the other cases Open sends the main loop round again.
  if (!replay_code || repairs.start_heal_tried) return HeldBattle::Open;
  repairs.start_heal_tried = true;
  return start_repair(run, client, repairs);
}

DynValue team_trials_battle(DailiesRunContext& run, DailiesGameClient& client,
                            const TeamTrialsPlan& plan) {
  dailies_set_chore(run.status, "Team Trials");
  const i64 strength =
      plan.opponent_strength >= 1 && plan.opponent_strength <= 3 ? plan.opponent_strength : 1;
  const bool full_bar = ascii_lower(plan.rp_mode) == "full";
  TeamTrialsRepairs repairs;
  Battles battles;
  bool sitting = plan.sitting_open;
  // Saves the sitting only in full-bar mode and only when it changes, so repeated battles of one
  // sitting cause a single save.
  const auto sitting_note = [&](bool open) {
    if (full_bar && sitting != open && plan.sitting_save) plan.sitting_save(open);
    sitting = open;
  };
  const auto summary = [&] {
    dailies_log(run, "info", fmt::format("Team Trials: ran {} race(s).", battles.played));
    return DynValue(DynObject{{"races", battles.played}});
  };
  while (true) {
    if (run.stop_requested()) return summary();
    // With 40 battles played the loop ends here, before another index request.
    if (battles.played > kBattleCap - 1) {
      dailies_log(run, "warning",
                  fmt::format("Team Trials: stopped at the {}-battle safety cap.", kBattleCap));
      return summary();
    }
    DynValue index;
    try {
      index = client.request(endpoint::kTeamTrialsIndex);
    } catch (const GameApiError& error) {
      // The tallying answer is an expected closure and logged as info; other errors are warnings.
      // Either way the races already run are reported.
      if (has_code(error, kTallyingCode)) {
        dailies_log(run, "info",
                    "Team Trials: the round is being tallied, so the mode is closed — trying "
                    "again next cycle.");
      } else {
        dailies_log(
            run, "warning",
            fmt::format("Team Trials: index failed ({}) — stopping.", chore_code_text(error)));
      }
      return summary();
    }
    if (int_or_zero(reply_data_object(index)["race_status"]) != 0) {
      ++battles.finishing;
      // The count is cleared by a new battle's success or failure, but not by finishing a held
      // battle, so held battles that keep coming back still run into the limit.
      if (battles.finishing > kFinishAttempts) {
        dailies_log_once(
            run, "tt-parked", "warning",
            fmt::format("Team Trials parked: a battle is still in progress and {} attempts to "
                        "finalise it were used - ran {} race(s). Open Team Trials once in the "
                        "game to clear it; it is retried next cycle.",
                        kFinishAttempts, battles.played));
        return parked(battles.played, "resume_exhausted");
      }
      dailies_log(run, "info",
                  fmt::format("Team Trials: finishing an in-progress battle (attempt {} of {}).",
                              battles.finishing, kFinishAttempts));
      const HeldBattle held = team_trials_finish_open(run, client, repairs);
      // A battle held open was begun by a run that never saw its end: its bar is being spent.
      if (held == HeldBattle::Finished) sitting_note(true);
      // Stuck parks at once, as another try in this call would change nothing. Open and Finished
      // both go back to the index, which shows whether the battle is gone.
      if (held == HeldBattle::Stuck) {
        dailies_log_once(
            run, "tt-parked", "warning",
            fmt::format("Team Trials parked: a battle is held that can be neither started nor "
                        "finished - ran {} race(s). Open Team Trials once in the game to clear "
                        "it; it is retried next cycle.",
                        battles.played));
        return parked(battles.played, "resume_stuck");
      }
      continue;
    }
    if (const auto rp = rp_bar_read(client)) {
      const auto [current, max] = *rp;
      // Once the price is known it decides: at 2 RP per battle a bar of 1 stops here, although the
      // assumed price of 1 would have let it through.
      if (current < battles.rp_needed()) {
        dailies_log(run, "info",
                    fmt::format("Team Trials: out of RP ({}/{}, {} per battle) — ran {} race(s).",
                                current, max, battles.rp_needed(), battles.played));
        // The bar is spent, so the sitting closes and the next visit in full-bar mode waits for a
        // full bar again.
        sitting_note(false);
        return summary();
      }
      // Waiting applies only before the first battle and only with no sitting open. At 3 of 5 RP a
      // fresh visit waits, while one that continues an open sitting races on.
      if (battles.played == 0 && !sitting && full_bar && max != 0 && current < max) {
        dailies_log(run, "info",
                    fmt::format("Team Trials: waiting for a full RP bar ({}/{}) before racing — "
                                "set to spend the bar in one sitting.",
                                current, max));
        return summary();
      }
    }
    DynValue list;
    try {
      list = client.request(endpoint::kTeamTrialsOpponents);
    } catch (const GameApiError& error) {
      if (has_code(error, kTallyingCode)) {
        dailies_log(run, "info",
                    fmt::format("Team Trials: the round is being tallied, so the mode is closed — "
                                "ran {} race(s), trying again next cycle.",
                                battles.played));
      } else {
        dailies_log(run, "warning",
                    fmt::format("Team Trials: opponent list failed ({}) — stopping.",
                                chore_code_text(error)));
      }
      return summary();
    }
    // Finding no opponent is a warning if nothing was raced, but an ordinary end after at least
    // one battle.
    const std::string_view first_level = battles.played == 0 ? "warning" : "info";
    if (reply_data_object(list)["opponent_info_array"].items().empty()) {
      dailies_log(run, first_level, "Team Trials: no opponents available (already done today?).");
      return summary();
    }
    const auto opponent = opponent_of(list, strength);
    if (!opponent) {
      dailies_log(run, first_level,
                  fmt::format("Team Trials: strength {} isn't offered right now — ran {} race(s).",
                              strength, battles.played));
      return summary();
    }
    // Checked before the setup, because the game keeps the team copy made there and a gap in it
    // could no longer be filled.
    if (const DynValue team = team_of(index); !team.is_null() && !distance_cover_check(team)) {
      dailies_log_once(
          run, "tt-team-incomplete", "warning",
          "Team Trials skipped: this account's team has a race with no runner, and a battle "
          "started with it would lock Team Trials on the account. Run Auto-select (Team Trials "
          "team) or fill every race in the game first.");
      return parked(battles.played, "team_incomplete");
    }
    const auto rp_before = rp_bar_read(client);
    // Saved ahead of the setup request, so a run cut off during the battle leaves the sitting open
    // for the next visit.
    sitting_note(true);
    // Tracks the request under way, so the failure message can name the step that broke.
    std::string step = "decide_frame_order";
    DynValue end;
    try {
      client.request(endpoint::kTeamTrialsSetup, DynObject{{"opponent_info", *opponent}});
      std::vector<i64> items;
      // Items are chosen after the setup and before the start, which carries their ids. Without a
      // callback the list stays empty.
      if (plan.parfait_use) {
        items = plan.parfait_use(run, client, fmt::format("Team Trial vs strength {}", strength),
                                 "team_trials");
      }
      step = "start";
      DynArray item_ids;
      for (const i64 item : items) item_ids.push_back(item);
      client.request(endpoint::kTeamTrialsStart, DynObject{{"item_id_array", std::move(item_ids)}});
      step = "replay_check";
      replay_check(client);
      step = "all_race_end";
      end = client.request(endpoint::kTeamTrialsEnd);
    } catch (const GameApiError& error) {
      ++battles.failures;
      // A failed battle may be left in progress, so the next rounds get the full three finishing
      // attempts for it.
      battles.finishing = 0;
      dailies_log(run, "warning",
                  fmt::format("Team Trial (strength {}) failed at {} ({}) [{}/{}].", strength, step,
                              chore_code_text(error), battles.failures, kFailureLimit));
      if (battles.failures >= kFailureLimit) {
        dailies_log(run, "warning", "Team Trials: too many consecutive failures — stopping.");
        return summary();
      }
      continue;
    }
    battles.failures = 0;
    battles.finishing = 0;
    ++battles.played;
    run.clock->human_wait();
    const auto rp_after = rp_bar_read(client);
    // The price is learned once, from the first battle that visibly lowers the bar: 5 before and 3
    // after give 2. An unknown or unchanged bar leaves it open for a later battle.
    if (!battles.rp_cost && rp_before && rp_after && rp_after->first < rp_before->first) {
      battles.rp_cost = rp_before->first - rp_after->first;
    }
    const std::string rp_suffix =
        rp_after ? fmt::format(", RP {}/{}", rp_after->first, rp_after->second) : "";
    const DynValue& result = reply_data_object(end);
    dailies_log(
        run, "info",
        fmt::format("Team Trial vs strength {}: result {}, ranking #{}{}.", strength,
                    py_str(result["final_win_type"]), py_str(result["ranking_rank"]), rp_suffix));
    // Runs after each completed battle, before the loop looks at the stop request and the index
    // again.
    if (plan.shop_sweep) plan.shop_sweep();
  }
}

}  // namespace velmor::activities
