// How tests and the soak change an account's Independent Training, and what a player does by hand
// in the game: collecting a session there, or starting a career that is not an idle one.
#include <algorithm>

#include "core/value/dyn_value.h"
#include "practice/independent/idle_calls.h"
#include "practice/independent/idle_rules.h"
#include "practice/state/ledger.h"

namespace velmor::practice {
namespace {

constexpr int kHandCareerTurn = 12;
constexpr i64 kSecondsPerHour = 3600;

// Takes the first trainee in the account's own order and sets no idle session, so
// check_idle_career lets the career's steps through. Raising careers_started gives the career a
// new number, which its deeds carry.
void start_by_hand(Account& account, int turn) {
  require(!account.career, "a career is on the account", kWrongState);
  require(!account.trainees.empty(), "the account owns no trainee", kWrongState);
  account.career = Career{.number = ++account.careers_started,
                          .card_id = account.trainees.begin()->first,
                          .turn = turn};
}

}  // namespace

DynValue idle_control(Game& game, i64 viewer_id, const DynValue& arguments) {
  Account& account = game.account(viewer_id);
  IdleRules& rules = account.idle_rules;
  const i64 now = game.now();
  if (arguments.contains("session_seconds")) {
    rules.session_seconds = int_argument(arguments, "session_seconds");
  }
  if (arguments.contains("end_screen")) rules.end_screen_open = arguments["end_screen"].truthy();
  if (arguments.contains("refuse_after_bank")) {
    rules.refuse_after_bank = arguments["refuse_after_bank"].truthy();
  }
  if (arguments.contains("campaign_cost")) {
    rules.campaign_cost = int_argument(arguments, "campaign_cost");
    // With campaign_hours 2 the cost holds for 7200 seconds. Without hours the end equals now, and
    // idle_tp_cost, which needs a time before the end, goes on charging the usual cost.
    rules.campaign_until = now + optional_argument(arguments, "campaign_hours") * kSecondsPerHour;
  }
  if (arguments.contains("closed_scenarios")) {
    rules.closed_scenarios = ids_argument(arguments, "closed_scenarios");
  }
  if (arguments.contains("hand_career")) {
    // A null, zero or negative turn starts the career at turn 1.
    start_by_hand(account, std::max(1, optional_argument(arguments, "hand_career")));
  }
  if (arguments["collect"].truthy()) {
    require(account.idle.has_value(), "no session is running", kWrongState);
    // Brings the end forward so that it_end does not answer that the session is not over.
    if (account.idle->ends_at > now) account.idle->ends_at = now;
    // With the screen still open, it_end would succeed without playing the career out.
    rules.end_screen_open = false;
    const i64 turn = 78;
    // The order matters: it_end completes the career that the next two work on.
    for (const auto& [endpoint, body] :
         {std::pair{"it_end", DynValue(DynObject{})},
          std::pair{"factor_select", DynValue(DynObject{{"current_turn", turn}})},
          std::pair{"finish_career", DynValue(DynObject{{"current_turn", turn},
                                                        {"is_force_delete", false},
                                                        {"factor_lottery_id", 1}})}}) {
      // Game::call reports a refusal as a code, so it is thrown anew here. Steps that already
      // succeeded are not undone.
      const Reply reply = game.call(viewer_id, endpoint, body);
      require(reply.code == kSuccess, "the session could not be collected", kWrongState);
    }
  }
  return DynObject{{"session_seconds", rules.session_seconds},
                   {"tp_cost", idle_tp_cost(account, now)},
                   {"progress_info", idle_progress_view(account, now)}};
}

}  // namespace velmor::practice
