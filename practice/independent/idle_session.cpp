// A running idle career: its status, its end, and what a start is offered.
#include <algorithm>

#include "practice/account/veterans.h"
#include "practice/account/wallet.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/career/play.h"
#include "practice/career/trainee.h"
#include "practice/independent/idle_calls.h"
#include "practice/independent/idle_rules.h"

namespace velmor::practice {
namespace {

// The turn a finished session stands on; idle_control sends the same number as current_turn when
// it collects.
constexpr int kIdleLastTurn = 78;
// What a session's career gains on its own, per stat.
constexpr int kLeastStatGain = 120;
constexpr int kMostStatGain = 420;

// The game plays the career out: its stats, fans, skill points and bonds are drawn from the setup.
void play_out(Play& play) {
  Career& career = play.career;
  // One fork serves every draw below in sequence, so adding or moving a draw changes the results
  // of those after it.
  Dice dice = career.dice.fork(kIdleLastTurn);
  for (int stat = 0; stat < kStatCount; ++stat) {
    change_stat(career, stat, dice.between(kLeastStatGain, kMostStatGain));
  }
  career.fans += dice.between(20000, 120000);
  career.skill_points += dice.between(300, 900);
  for (Partner& partner : career.partners) partner.bond = dice.between(40, 100);
  for (const int program_id : play.call.account.idle->races) {
    // Once the history holds 20 races, further ones are passed over without a draw.
    if (career.history.size() < 20) {
      // The lookup finds its race because accepted_agenda keeps only ids that are in this world.
      const Race& race = play.world.races.at(program_id);
      career.history.push_back(
          RaceResult{.turn = race.turn, .program_id = program_id, .place = dice.between(1, 5)});
    }
  }
  career.turn = kIdleLastTurn;
  career.screen = Screen::CareerOver;
  career.outcome = Outcome::Completed;
}

DynValue evaluations_view(const Career& career) {
  DynArray rows;
  for (const Partner& partner : career.partners) {
    rows.push_back(DynObject{{"target_id", partner.position}, {"evaluation", partner.bond}});
  }
  return rows;
}

}  // namespace

DynValue idle_status(Call& call) {
  const Account& account = call.account;
  // Comes before the test for a session, so an open end screen refuses the status even when no
  // session exists.
  require(!account.idle_rules.end_screen_open, "the session's end screen is open in the game");
  if (!account.idle) return DynObject{};
  return DynObject{{"progress_info", idle_progress_view(account, call.now)}};
}

// The last agenda and scenario come from the rules, not from the session, so they can still be
// offered after the session has been settled and removed.
DynValue idle_start_info(Call& call) {
  const IdleRules& rules = call.account.idle_rules;
  DynArray last;
  for (const int id : rules.last_races) last.push_back(DynObject{{"program_id", id}});
  return DynObject{
      {"tp_cost", idle_tp_cost(call.account, call.now)},
      {"last_idle_single_mode_start_info",
       DynObject{{"scenario_id", rules.last_scenario_id}, {"race_array", std::move(last)}}},
      {"tp_info", tp_view(call.account, call.now)}};
}

// May be called again until the career is finished. The first call after the time is up plays the
// career out; later ones skip that and build the view from the career as it then stands.
DynValue idle_end(Call& call) {
  Account& account = call.account;
  require(account.idle.has_value() && account.career.has_value(), "no session is running",
          kWrongState);
  IdleSession& session = *account.idle;
  require(session.ended || call.now >= session.ends_at, "the session is not over", kIdleNotOver);
  // Returns before the career is played out and leaves ended unset, so the same request can still
  // complete the session after the screen is closed.
  if (account.idle_rules.end_screen_open) {
    // The game's own screen took the results; only the game can move on from it.
    return DynObject{{"end_info", DynObject{{"shown_in_game", 1}}}};
  }
  Play play(call);
  if (!session.ended) {
    play_out(play);
    // Guards against adding the gains twice, and opens gain_skills to the client through
    // check_idle_career.
    session.ended = true;
    call.record(Deed::IdleEnded, play.career.card_id);
  }
  // A local record, made because rank_score takes a veteran. Nothing joins the account's veterans
  // here; finish_career does the banking.
  const Veteran banked{.card_id = play.career.card_id,
                       .scenario_id = play.career.scenario_id,
                       .stats = play.career.stats,
                       .aptitudes = play.career.aptitudes,
                       .fans = play.career.fans,
                       .skills = play.career.skills};
  DynValue chara = career_view(play)["chara_info"];
  // Set before the reply is built, since chara is copied into it twice and both copies must carry
  // the score.
  chara.set("rank_score", rank_score(play.world, banked));
  return DynObject{{"end_info", DynObject{{"fans", play.career.fans},
                                          {"evaluation_info_array", evaluations_view(play.career)},
                                          {"chara_info", chara}}},
                   {"rank_score", chara["rank_score"]},
                   {"chara_info", chara}};
}

// Accepts a session that is still running as well as one that has ended, and reports nothing about
// it.
DynValue idle_log_check(Call& call) {
  require(call.account.idle.has_value(), "no session is running", kWrongState);
  return DynObject{};
}

}  // namespace velmor::practice
