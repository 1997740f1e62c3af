/*
 * Chooses a Team Trials team from an account's veterans and sets it in the game when that helps.
 * The entry point loads the current state and branches on whether a battle is held: a held battle
 * allows only the repair of a team with an empty race, while otherwise the pick is compared with
 * the current team. After the game accepts a team, the home data is updated, then the record is
 * saved, then the result is reported. With `chore` set, an account that can't be handled is put
 * off for the day instead of getting a failed result.
 */
#include "activities/social/team_trials/team_pick.h"

#include <limits>

#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "activities/social/team_trials/team_data.h"
#include "career/start/account_view.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "roster/team_trials/runner_score.h"

namespace velmor::activities {
namespace {

// A total beyond the 64-bit range is clamped to the nearest limit instead of wrapping in the cast,
// so 2^63 becomes 2^63 - 1.
i64 saturated(i128 points) {
  if (points > std::numeric_limits<i64>::max()) return std::numeric_limits<i64>::max();
  if (points < std::numeric_limits<i64>::min()) return std::numeric_limits<i64>::min();
  return static_cast<i64>(points);
}

std::string points_text(i128 points) { return with_thousands(saturated(points)); }

void team_chore_pause(SocialVisitContext& context) {
  context.pauses.set("team", social_day_text(context.host.now()));
}

void team_record_save(SocialVisitContext& context, DynObject record) {
  // A failed save is swallowed: the team in the game is already settled by then, so losing the
  // record must not turn the action into a failure.
  attempt([&] {
    context.states.update(context.slug, [&](DynValue& state) { state.set("team", record); });
  });
}

DynObject team_record(SocialVisitContext& context, const std::string& day, i128 evaluation) {
  return DynObject{{"day", day}, {"evaluation", saturated(evaluation)}, {"at", context.host.now()}};
}

// The code of a refused repair, or the error's own text when it carries none.
std::string refusal_code(const Error& error) {
  const auto code = game::game_error_code(error);
  // A code of 0 counts as none, so the message is used.
  return code && *code != 0 ? std::to_string(*code) : error.message();
}

// One pick in its different shapes: `team` and `members` are derived from `pick`, which was chosen
// from `veterans`, so changing one means rebuilding those after it.
struct Roster {
  DynArray veterans;
  roster::TeamTrialsTeam pick;
  DynArray team;
  DynArray members;
};

Roster roster_pick(SocialVisitContext& context, const DynValue& data) {
  const DynValue chara = career::reply_data_or_empty(context.api.trained_chara_list());
  DynArray listed;
  // Only a failure to read the list is reworded as a social error; a failed request above keeps
  // its own.
  try {
    const DynValue& array = value_get(chara, "trained_chara_array");
    if (array.truthy()) listed = py_list(array);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
  Roster roster{.veterans = team_roster_filter(listed)};
  roster.pick =
      roster::team_trials_team_choose(roster.veterans, team_class_read(context.home, data));
  roster.team = team_slots_to_json(roster.pick);
  roster.members = team_members_to_json(roster.pick);
  return roster;
}

// Works through the refusals before it changes anything: no known team, a team already complete,
// and then, after the extra request for the veterans, no complete pick. Only a team with an empty
// race gets as far as the change.
void battle_held(SocialVisitContext& context, const DynValue& action, const DynValue& data) {
  const DynArray current = team_data_array_read(context.home, data);
  if (current.empty()) {
    social_action_result(context, action, false,
                         "a Team Trials battle is held on this account - the team can't be changed "
                         "until it ends");
    return;
  }
  if (roster::team_covers_all_races(current)) {
    social_action_result(
        context, action, false,
        "this account is holding a Team Trials battle the game won't let finish (set up on "
        "2026-09-29 with a race empty). Its team already has a runner in every race, so there is "
        "nothing to change; Team Trials resumes once the game clears that battle");
    return;
  }
  Roster roster = roster_pick(context, data);
  if (!roster.pick.complete) {
    social_action_result(context, action, false,
                         "a Team Trials battle is held with a race left empty, and this account "
                         "doesn't have a different character for each race to fix it");
    return;
  }
  const i64 evaluation = saturated(roster.pick.total_points);
  try {
    context.api.set_team_trials_team(roster.team, evaluation,
                                     roster::team_covers_all_races(roster.team));
  } catch (const game::CallStopped&) {
    // A stop must leave as it is; the handler below would report it as a refusal by the game.
    throw;
  } catch (const Error& error) {
    social_action_result(context, action, false,
                         fmt::format("the game refused the team change while a battle is held "
                                     "({}) - open Team Trials once in the game to clear it",
                                     refusal_code(error)));
    return;
  }
  // Reached only after the game accepted the team, so a refusal leaves the home data as it was.
  team_data_store(context.home, roster.team);
  DynObject record =
      team_record(context, social_day_text(context.host.now()), roster.pick.total_points);
  // The members are moved out here; the message below reads only the pick.
  record.set("members", std::move(roster.members));
  record.set("recovered", true);
  team_record_save(context, std::move(record));
  social_action_result(context, action, true,
                       fmt::format("the team had a race with no runner - set a complete team ({} "
                                   "points). The battle already held still has to be cleared once "
                                   "in the game",
                                   points_text(roster.pick.total_points)));
}

void no_battle(SocialVisitContext& context, const DynValue& action, const DynValue& data,
               bool chore) {
  Roster roster = roster_pick(context, data);
  if (!roster.pick.complete) {
    // The chore leaves no result, only a debug line and the pause stamp, while a queued action
    // gets a failed result that says why.
    if (chore) {
      context.log("debug",
                  "Auto-select the Team Trials team: skipped - this account doesn't have a "
                  "different character for each of the 5 races yet.");
      team_chore_pause(context);
    } else {
      social_action_result(context, action, false,
                           "this account doesn't have a different character for each of the 5 "
                           "races yet - the team is left as it is");
    }
    return;
  }
  const DynArray current = team_data_array_read(context.home, data);
  // No team at all scores 0, so a complete pick with points above 0 replaces it.
  const i128 now_points =
      current.empty() ? 0 : roster::current_team_score(current, roster.veterans);
  const std::string day = social_day_text(context.host.now());
  // A tie keeps the current team and saves a request. Points alone do not decide: with 50,000 now
  // against a pick of 48,000, the team stays if every race has a runner and is replaced if one is
  // empty.
  const bool keep = now_points >= roster.pick.total_points &&
                    (current.empty() || roster::team_covers_all_races(current));
  if (keep) {
    // Saved even though the team is unchanged, so that the record carries the current day and
    // points; it has no members here.
    team_record_save(context, team_record(context, day, now_points));
    // A chore that changes nothing stays silent; one that sets a team is reported further down.
    if (!chore) {
      social_action_result(
          context, action, true,
          fmt::format("the current team is already the best ({} points)", points_text(now_points)));
    }
    return;
  }
  // Unlike in a held battle, an error here is not caught, so it reaches the caller before the home
  // data or the record changes.
  const DynValue answer = context.api.set_team_trials_team(
      roster.team, saturated(roster.pick.total_points), roster::team_covers_all_races(roster.team));
  const DynValue changed = career::reply_data_or_empty(answer);
  team_data_store(context.home, roster.team);
  DynObject record = team_record(context, day, roster.pick.total_points);
  record.set("members", std::move(roster.members));
  team_record_save(context, std::move(record));
  const DynValue& before = value_get(changed, "before_rank");
  const DynValue& after = value_get(changed, "after_rank");
  // The ranks are left out unless both came back, since the change itself has already succeeded.
  const std::string rank = before.is_null() || after.is_null()
                               ? std::string()
                               : fmt::format(", team rank {} -> {}", py_str(before), py_str(after));
  social_action_result(
      context, action, true,
      fmt::format("team set: {} -> {} points{}{}", points_text(now_points),
                  points_text(roster.pick.total_points), rank, chore ? " (automatic)" : ""));
}

}  // namespace

void team_trials_team_pick(SocialVisitContext& context, const DynValue& action, bool chore) {
  const DynValue data = career::reply_data_or_empty(context.api.load_team_trials());
  const DynValue& status = value_get(data, "race_status");
  // A missing or zero status means that no battle is held.
  const bool held = status.truthy() && value_to_i64(status) != 0;
  if (!held) {
    no_battle(context, action, data, chore);
  } else if (chore) {
    team_data_array_read(context.home, data);
    context.log("debug",
                "Auto-select the Team Trials team: skipped - a Team Trials battle is held on this "
                "account.");
    team_chore_pause(context);
  } else {
    battle_held(context, action, data);
  }
}

}  // namespace velmor::activities
