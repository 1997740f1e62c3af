/*
 * Decides which commands the home screen offers and carries out the one a client picks.
 * home_commands builds the list, requested_command accepts only an enabled entry of it, and
 * execute_command applies the effect to the career before end_command closes the turn. An outing
 * away from the camp can stop halfway on the minigame screen; end_minigame then awards the points
 * and makes the end_command call that was held back.
 */
#include "practice/career/commands.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/career/racing.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"
#include "practice/career/turn.h"

namespace velmor::practice {
namespace {

// A pal may also be named by this plus her deck position.
constexpr int kPalByPosition = 9000;
constexpr int kRestCureChance = 35;
// A plain outing away from the camp may turn into a game at the arcade, which must be played out.
constexpr int kMinigameChance = 30;
constexpr int kMinigameWon = 1;
constexpr int kMinigameLost = 2;
constexpr int kBestMinigameScore = 100;
constexpr int kMinigameSkillPoints = 10;
// How a command turned out, as the reply's command_result states it.
constexpr int kCommandFailed = 1;
constexpr int kCommandSucceeded = 2;

DynValue with_command_result(DynValue reply, int result_state) {
  reply.set("command_result", DynObject{{"result_state", result_state}});
  return reply;
}

void rest(Career& career) {
  // The value 50 fills three of the five places, which weights the draw towards it.
  constexpr std::array kEnergy{35, 50, 50, 50, 65};
  change_energy(career, career.dice.pick(kEnergy));
  if (career.dice.percent(kRestCureChance)) cure_first_ailment(career);
}

void go_out(Career& career) {
  const bool camp = is_camp(career.turn);
  if (camp) cure_first_ailment(career);
  change_energy(career, camp ? 40 : 10);
  // At the camp no dice are thrown and mood rises by 1. Elsewhere it rises by 1 in 70 of 100 cases
  // and by 2 in the rest.
  change_mood(career, camp || career.dice.percent(70) ? 1 : 2);
}

void go_out_in_company(Play& play, int select_id) {
  Career& career = play.career;
  for (Partner& partner : career.partners) {
    const std::vector<int> company = outing_company(play, partner);
    // The card can be named by its character or by position, so 9006 means the partner at position
    // 6. Naming a group's card this way takes the first member who still has outings left.
    const bool names_card =
        is_one_of(select_id, play.card_of(partner).chara_id, kPalByPosition + partner.position);
    // The empty check also protects company.front() below. A member whose outings are used up is
    // no longer in company, so her id finds nobody here.
    if (company.empty() || (!names_card && !contains(company, select_id))) continue;
    ++partner.outings[names_card ? company.front() : select_id];
    raise_bond(career, partner, 5);
    change_energy(career, 40);
    change_mood(career, 1);
    change_all_stats(career, 3);
    return;
  }
  throw Refusal(kIllegalRequest, "nobody of that id would come on an outing");
}

// An outing is named by its group, every other command by its id.
Command requested_command(const Play& play) {
  const auto type = static_cast<CommandType>(play.call.number("command_type"));
  const int id = play.call.number(type == CommandType::Outing ? "command_group_id" : "command_id");
  const std::vector<Command> commands = home_commands(play);
  const auto command = std::ranges::find(commands, id, &Command::id);
  // The number cast to CommandType may be any integer; comparing it with the listed command's type
  // is what rejects a wrong one. The end() test must stay first, as the others dereference the
  // iterator.
  require(command != commands.end() && command->type == type && command->enabled,
          "that command is not on offer");
  return *command;
}

}  // namespace

std::vector<int> outing_company(const Play& play, const Partner& partner) {
  const SupportCard& card = play.card_of(partner);
  if (!partner.goes_out) return {};
  std::vector<int> company = card.members.empty() ? std::vector{card.chara_id} : card.members;
  // The limit applies to each person, not to the card as a whole: with card.outings at 3, a member
  // who went three times drops out while one who went twice stays.
  std::erase_if(company, [&](int id) { return value_or(partner.outings, id) >= card.outings; });
  return company;
}

std::vector<Command> home_commands(const Play& play) {
  using enum CommandType;
  const Career& career = play.career;
  // A race goal on this turn disables everything but the race, yet the commands stay in the list
  // so that the client can show them greyed out.
  const bool free = !play.race_goal();
  const bool camp = is_camp(career.turn);
  std::vector<Command> commands;
  for (int facility = 0; facility < kStatCount; ++facility) {
    commands.push_back({Training, training_command(career, facility), free, facility});
  }
  commands.push_back({Rest, kRestCommand, free && !camp});
  commands.push_back({Outing, camp ? kCampOutingCommand : kOutingCommand, free});
  const auto has_company = [&](const Partner& partner) {
    return !outing_company(play, partner).empty();
  };
  // Unlike the others, this command is left out altogether when nobody can come or the trainee is
  // at the camp.
  if (!camp && std::ranges::any_of(career.partners, has_company)) {
    commands.push_back({Outing, kPalOutingCommand, free});
  }
  commands.push_back({Infirmary, kInfirmaryCommand, free && has_ailment(career)});
  commands.push_back({CommandType::Race, kRaceCommand, !offered_races(play).empty()});
  return commands;
}

DynValue execute_command(Call& call) {
  Play play(call);
  play.expect({Screen::Home});
  Career& career = play.career;
  // The client states the energy it saw, so a request built on an older state is refused once the
  // energy has changed.
  require(call.number("current_vital") == career.energy, "the trainee has another energy");
  const Command command = requested_command(play);
  int result_state = kCommandSucceeded;
  switch (command.type) {
    case CommandType::Training:
      // A failed training still uses up the turn; only the reported result differs.
      if (!train(play, command.facility)) result_state = kCommandFailed;
      break;
    case CommandType::Rest: rest(career); break;
    case CommandType::Outing:
      if (command.id == kPalOutingCommand) {
        go_out_in_company(play, call.number("select_id"));
      } else {
        go_out(career);
        if (!is_camp(career.turn) && career.dice.percent(kMinigameChance)) {
          // Returning here skips end_command, so the turn stays open until end_minigame closes it.
          career.screen = Screen::Minigame;
          return with_command_result(career_view(play), result_state);
        }
      }
      break;
    case CommandType::Infirmary:
      cure_first_ailment(career);
      change_energy(career, 20);
      break;
    // The list can show a race as enabled, so requested_command lets it through and it has to be
    // refused here.
    case CommandType::Race: throw Refusal(kIllegalRequest, "a race is entered, not commanded");
  }
  end_command(play, command.id);
  return with_command_result(career_view(play), result_state);
}

DynValue end_minigame(Call& call) {
  Play play(call);
  play.expect({Screen::Minigame});
  const DynValue& outcome = call.arguments["result"];
  require(outcome.is_object(), "a game ends with its result");
  const int result = int_argument(outcome, "result_state");
  const int score = int_argument(outcome, "result_value");
  require(is_one_of(result, kMinigameWon, kMinigameLost), "a game ends won or lost");
  require(score >= 0 && score <= kBestMinigameScore, "no game scores that");
  // The score alone sets the points, won or lost, and the division rounds down: 57 gives 5 and 100
  // gives 10.
  play.career.skill_points += score * kMinigameSkillPoints / kBestMinigameScore;
  call.record(Deed::MinigamePlayed, result, score);
  // The game only arises from a plain outing away from the camp, so the command being ended is
  // known without having been stored.
  end_command(play, kOutingCommand);
  return career_view(play);
}

}  // namespace velmor::practice
