// Starting an idle career: the trainee, the deck with its borrowed card and the parents are checked
// as for a played career, then the game's own terms of Independent Training: its TP cost, the
// scenario's window, the succession point of the parents and the Agenda of races.
#include <algorithm>
#include <set>

#include "core/ranges.h"
#include "practice/account/wallet.h"
#include "practice/career/career_setup.h"
#include "practice/career/career_view.h"
#include "practice/independent/idle_calls.h"
#include "practice/independent/idle_rules.h"

namespace velmor::practice {
namespace {

constexpr int kTurnsPerYear = 24;
// The end of the third year, 3 * 24. Race goals after it are neither demanded of the agenda nor
// protected from clashes.
constexpr int kLastAgendaTurn = 72;
// One wrong succession point in this many comes back as a stale balance instead.
constexpr int kStaleBalanceOneIn = 6;
constexpr i64 kSecondsAfterBank = 60;

void check_window(const Call& call, const DynValue& choice) {
  const Account& account = call.account;
  require(!account.career, "a career is on the account", kWrongState);
  // The wait applies only when a control has switched it on. A start 59 seconds after a bank is
  // refused, one at 60 seconds passes.
  require(!account.idle_rules.refuse_after_bank ||
              call.now - account.idle_rules.last_bank_at >= kSecondsAfterBank,
          "a session was banked a moment ago", kIdleTooSoon);
  const int scenario_id = int_argument(choice, "scenario_id");
  require(scenario_id >= 1 && scenario_id <= kScenarioCount, "that scenario has no idle careers",
          kWrongRerollCost);
  require(!contains(account.idle_rules.closed_scenarios, scenario_id),
          "that scenario's Independent Training is closed", kIdleWindowClosed);
  const DynValue& difficulty = choice["selected_difficulty_info"];
  require(!difficulty["is_boost"].truthy() && !choice["boost_story_event_id"].truthy(),
          "the boost has ended", kBoostEnded);
  // The box must have room before the start, as the finished career will need a place. The code
  // tells the two cases apart: one unlocked veteran is enough for kVeteranBoxFull, while a box
  // with none gives kBoxOfParentsFull.
  if (std::ssize(account.veterans) >= account.veteran_capacity) {
    const bool any_free = std::ranges::any_of(
        account.veterans, [](const Veteran& veteran) { return !veteran.locked; });
    throw Refusal(any_free ? kVeteranBoxFull : kBoxOfParentsFull, "the veteran box is full");
  }
}

// The client must name the exact cost, not just hold enough TP. With a campaign cost of 15 in
// force, sending 30 is refused; a missing use_tp counts as 0 and never matches, since the cost is
// above 0.
void check_cost(const Call& call, const DynValue& common) {
  const int cost = idle_tp_cost(call.account, call.now);
  require(optional_argument(common, "use_tp") == cost, "that is not the TP cost in force",
          kNotEnoughTp);
  require(tp_at(call.account, call.now) >= cost, "not enough TP", kIdleTpShort);
}

// A missing point counts as 0. A matching one returns before any draw, so the random refusal falls
// only on wrong points.
void check_point(Call& call, const DynValue& common, const Career& career) {
  const int own = idle_succession_point(call.world, career);
  const int sent = optional_argument(common, "current_succession_rank_point");
  if (sent == own) return;
  IdleRules& rules = call.account.idle_rules;
  // idle_start raises attempts before its checks, so each try draws from a fork of its own, while
  // the same world, viewer and attempt repeat the same outcome.
  Dice dice = Dice{call.world.seed}
                  .fork(static_cast<u64>(call.account.viewer_id))
                  .fork(static_cast<u64>(rules.attempts));
  if (dice.below(kStaleBalanceOneIn) == 0) {
    throw Refusal(kStaleBalance, "the balance moved while the start was checked");
  }
  // The code depends on the pair, not on the point sent: parents 3 and 4 give kIllegalRequest, 3
  // and 5 give kWrongState.
  const bool odd_pair = (career.parent_ids[0] + career.parent_ids[1]) % 2 != 0;
  throw Refusal(odd_pair ? kIllegalRequest : kWrongState,
                "that is not the succession point of these parents");
}

// Moves a race to the same place in another year. A race of turn 30 belongs to year 2, so year 3
// gives 54 and year 1 gives 6. Taking 1 off before dividing keeps turn 24 in year 1.
int turn_of_entry(const Race& race, int year) {
  const int first_year = (race.turn - 1) / kTurnsPerYear + 1;
  return race.turn + (year - first_year) * kTurnsPerYear;
}

// A goal's race may be a program id or the id of a group, so any race of that group meets it. An
// unknown program id meets only a goal that names it directly.
bool meets(const World& world, const Goal& goal, int program_id) {
  if (program_id == goal.race) return true;
  const Race* race = find_in(world.races, program_id);
  return race && race->group_id == goal.race;
}

// The races that can be run: those held that year on a day that no goal takes. The goal races
// themselves must all be there.
std::vector<int> accepted_agenda(const Call& call, const Career& career, const DynValue& info) {
  std::vector<Goal> objectives;
  for (const Goal& goal : call.world.goals_of(career.card_id, career.scenario_id)) {
    if (goal.kind == GoalKind::Race && goal.turn <= kLastAgendaTurn) objectives.push_back(goal);
  }
  std::vector<int> kept;
  std::set<int> turns_taken;
  // Entries that cannot be run are dropped in silence, and the reply's race_array shows what was
  // kept. A program_id or year that is not an integer still refuses the whole start.
  for (const DynValue& entry : info["race_array"].items()) {
    const int program_id = optional_argument(entry, "program_id");
    const Race* race = find_in(call.world.races, program_id);
    if (!race) continue;
    const int turn = turn_of_entry(*race, optional_argument(entry, "year"));
    // held_on is tested first, so a race not held on that turn does not claim it. A second entry
    // for a claimed turn is dropped.
    if (!race->held_on(turn) || !turns_taken.insert(turn).second) continue;
    const bool objective = std::ranges::any_of(objectives, [&](const Goal& goal) {
      return goal.turn == turn && meets(call.world, goal, program_id);
    });
    // If a goal falls on turn 30, only a race that meets it may be entered on turn 30.
    const bool clashes =
        std::ranges::any_of(objectives, [&](const Goal& goal) { return goal.turn == turn; });
    if (clashes && !objective) continue;
    kept.push_back(program_id);
  }
  // A trainee without race goals up to the last agenda turn asks nothing here, so even an empty
  // agenda is accepted.
  for (const Goal& goal : objectives) {
    require(std::ranges::any_of(kept, [&](int id) { return meets(call.world, goal, id); }),
            "the Agenda lacks an objective race of the trainee");
  }
  return kept;
}

}  // namespace

// Checks the window, the parents and deck, the cost, the point and the agenda, and only then
// spends TP and begins the career. A new check belongs above spend_tp: Game::call puts back the
// career and the session on a refusal, but not the TP.
DynValue idle_start(Call& call) {
  IdleRules& rules = call.account.idle_rules;
  ++rules.attempts;
  const DynValue& common = call.arguments["single_mode_start_common"];
  const DynValue& choice = common["start_chara"];
  check_window(call, choice);
  // career_choice receives this pointer by reference, and the later steps pass on whatever it then
  // holds.
  const Veteran* borrowed = nullptr;
  Career career = career_choice(call, choice, borrowed);
  check_cost(call, common);
  check_point(call, common, career);
  std::vector<int> races = accepted_agenda(call, career, call.arguments["start_info"]);

  // The same cost that check_cost accepted, since call.now stays fixed during the request.
  const int cost = idle_tp_cost(call.account, call.now);
  spend_tp(call, cost);
  std::optional<Play> started;
  // The career is moved away here, so everything below reads play.career. The optional is declared
  // in this function so that it outlives career_begin, which returns only a reference.
  Play& play = career_begin(call, std::move(career), borrowed, started);
  career_prepare(play, borrowed);
  // The last partner is taken as the borrowed card, so this relies on the order of partners and on
  // there being at least one.
  const int card = play.career.partners.back().card_id;
  // Storing the session is what makes the career an idle one for check_idle_career. The end is
  // fixed now, so a later change of session_seconds affects only later starts.
  call.account.idle = IdleSession{.started_at = call.now,
                                  .ends_at = call.now + rules.session_seconds,
                                  .tp_cost = cost,
                                  .borrowed_card = card,
                                  .races = races};
  // Kept apart from the session, which is removed when the career is settled, so that
  // idle_start_info can offer them again.
  rules.last_races = races;
  rules.last_scenario_id = play.career.scenario_id;
  call.record(Deed::IdleStarted, card, cost);

  DynArray accepted;
  for (const int id : races) accepted.push_back(DynObject{{"program_id", id}});
  // Built after the session and the career are both in place; without either, progress_info would
  // be null.
  return DynObject{{"progress_info", idle_progress_view(call.account, call.now)},
                   {"race_array", std::move(accepted)},
                   {"tp_info", tp_view(call.account, call.now)},
                   {"user_item_array", items_view(call.account)}};
}

}  // namespace velmor::practice
