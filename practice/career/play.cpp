/*
 * Binds a request to the account's running career and answers the requests that load it, step it
 * back or hand it to its scenario. Building a Play is the gate: it refuses when there is no
 * matching career, and then gives the handlers references through which their changes land
 * directly in the account. Handlers that depend on the screen call expect before they change
 * anything.
 */
#include "practice/career/play.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/scenarios/scenarios.h"

namespace velmor::practice {
namespace {

Career& running_career(Call& call) {
  require(call.account.career.has_value(), "no career is running", kWrongState);
  // A request with scenario id 0 fits a career of any scenario.
  require(is_one_of(call.scenario_id, 0, call.account.career->scenario_id),
          "the career is of another scenario", kWrongState);
  return *call.account.career;
}

}  // namespace

// Members are initialised in the order the struct declares them. The goals need the career, and
// the scenario comes last because it takes its references from this Play.
Play::Play(Call& request)
    : call(request),
      world(request.world),
      career(running_career(request)),
      goals(world.goals_of(career.card_id, career.scenario_id)),
      scenario(make_scenario(*this)) {}

// Defined here because play.h only declares Scenario ahead of Play, and the unique_ptr needs the
// full type to delete it.
Play::~Play() = default;

void Play::expect(std::initializer_list<Screen> screens) const {
  require(contains(screens, career.screen), "the career is on another screen", kWrongState);
  require(career.events.empty(), "an event is waiting", kWrongState);
  require(call.number("current_turn") == career.turn, "the career is on another turn");
}

int Play::effect_of(const Partner& partner, SupportEffect effect) const {
  const SupportCard& card = card_of(partner);
  const int signature =
      effect == SupportEffect::Training && card.has_signature() ? kSignatureTrainingBonus : 0;
  return card.effect_at(effect, card.level_cap(partner.limit_break)) + signature;
}

int Play::deck_effect(SupportEffect effect) const {
  int sum = 0;
  for (const Partner& partner : career.partners) sum += effect_of(partner, effect);
  return sum;
}

std::optional<Goal> Play::race_goal() const {
  const auto found = std::ranges::find_if(goals, [this](const Goal& goal) {
    return goal.turn == career.turn && goal.kind == GoalKind::Race;
  });
  return found == goals.end() ? std::nullopt : std::optional(*found);
}

Yield Yield::percent(int share) const {
  Yield part;
  // Each stat is rounded down by itself: 7 at 50 percent gives 350 / 100 = 3. Skill points and
  // energy stay 0.
  for (int stat = 0; stat < kStatCount; ++stat) part.stats[stat] = stats[stat] * share / 100;
  return part;
}

// Without a career there is nothing to show, which tells a client that its finish went through.
DynValue load_career(Call& call) {
  return call.account.career ? career_view(Play(call)) : DynObject{};
}

// Takes back a race entry that was not followed by its start.
DynValue reset_career_step(Call& call) {
  const Play play(call);
  // A const Play still allows these changes, because its career is a reference. On other screens
  // the request only shows the career.
  if (play.career.screen == Screen::RaceEntered) {
    play.career.screen = Screen::Home;
    play.career.running.reset();
  }
  return career_view(play);
}

DynValue scenario_request(Call& call, std::string_view endpoint) {
  const Play play(call);
  require(play.scenario->handle(endpoint), "this scenario has no such request", kWrongState);
  return career_view(play);
}

}  // namespace velmor::practice
