/*
 * Plays careers through the same requests a client would send. Each successful reply replaces
 * state_, and decisions combine that reply with the live career. play_until repeats step, which
 * answers a waiting event or moves the current screen on; on the home screen it spends what it can
 * and then picks a race or a command. The play style decides between scored choices and dice.
 */
#include "practice/support/player.h"

#include "practice/world/goddesses.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/commands.h"
#include "practice/career/skill_shop.h"
#include "practice/world/goddesses.h"

namespace velmor::practice {
namespace {

// A missing or non-integer value becomes 0.
int number(const DynValue& value) { return static_cast<int>(value.as_int().value_or(0)); }

DynValue own_parents(const Account& account, int card_id) {
  // The list starts with the trainee's own card, so neither parent shares it, and the two parents
  // have different cards. start_arguments takes the front and back ids, so at least one veteran
  // must qualify.
  std::vector<int> cards{card_id};
  DynArray ids;
  for (const Veteran& veteran : account.veterans) {
    if (ids.size() < 2 && push_unique(cards, veteran.card_id)) ids.push_back(veteran.id);
  }
  return ids;
}

// Whether a goal of the next turns still lacks fans or grade points.
bool is_behind(const World& world, const Career& career) {
  constexpr int kTurnsAhead = 9;
  const int division = world.character_of(career.card_id).division;
  return std::ranges::any_of(
      world.goals_of(career.card_id, career.scenario_id), [&](const Goal& goal) {
        // Looks at goals from this turn to nine turns ahead, both included: on turn 20 that is 20
        // to 29.
        if (goal.turn < career.turn || goal.turn > career.turn + kTurnsAhead) return false;
        // A race goal is judged by the fans needed to enter it, not by its target.
        if (goal.kind == GoalKind::Race)
          return career.fans < world.race_of(goal, division).need_fans;
        return (goal.kind == GoalKind::Fans ? career.fans : career.grade_points) < goal.target;
      });
}

}  // namespace

DynValue start_arguments(Game& game, int scenario_id, int card_id, i64 viewer_id) {
  const Account& account = game.account(viewer_id);
  const Lender& lender = game.lenders().front();
  const DynValue parents = own_parents(account, card_id);
  return DynObject{
      {"start_chara", DynObject{{"card_id", card_id},
                                {"support_card_ids", account.decks.at(1).card_ids},
                                {"friend_support_card_info",
                                 DynObject{{"viewer_id", lender.viewer_id},
                                           {"support_card_id", lender.support_card_id}}},
                                {"succession_trained_chara_id_1", parents.items().front()},
                                {"succession_trained_chara_id_2", parents.items().back()},
                                {"scenario_id", scenario_id}}},
      {"use_tp", kCareerTp}};
}

Player::Player(Game& game, PlayStyle style, i64 viewer_id)
    : game_(game), style_(style), viewer_id_(viewer_id), dice_{game.world().seed} {}

void Player::start(int scenario_id, int card_id) {
  send("career_start", start_arguments(game_, scenario_id, card_id, viewer_id_).members());
}

// Adds the current turn unless the caller gave one, and turns a refusal into an exception carrying
// the ledger's last note. The returned reference is to state_, so the next send overwrites what it
// shows.
const DynValue& Player::send(std::string_view endpoint, DynObject arguments) {
  if (game_.account(viewer_id_).career) arguments.set_default("current_turn", career().turn);
  Reply reply = game_.call(viewer_id_, endpoint, std::move(arguments));
  if (reply.code != kSuccess) throw runtime_error(game_.ledger().entries.back().note);
  return state_ = std::move(reply.data);
}

void Player::play_until(const std::function<bool(const Career&)>& reached) {
  // Refreshes state_ first, since requests sent outside this player do not update it. The
  // condition is tested before the first step, so there may be no step at all.
  send("load_career");
  while (career().outcome == Outcome::Running && !reached(career())) step();
}

bool Player::play_out() {
  // The condition is never met, so play goes on until the outcome is no longer Running.
  play_until([](const Career&) { return false; });
  const bool completed = career().outcome == Outcome::Completed;
  buy_skills();
  send("factor_select");
  send("finish_career", {{"is_force_delete", false}, {"factor_lottery_id", 1}});
  return completed;
}

void Player::step() {
  static const std::map<Screen, std::string_view> kNextRequest{
      {Screen::RaceEntered, "race_start"},
      {Screen::RaceRun, "race_end"},
      {Screen::RaceResult, "race_out"},
      {Screen::TeamRaceRun, "team_race_end"},
      {Screen::TeamRaceResult, "team_race_out"},
      {Screen::LiveDue, "live_start"},
      {Screen::GoddessRaceDue, "venus_race_entry"},
      {Screen::GoddessRaceEntered, "venus_race_start"},
      {Screen::GoddessRaceRun, "venus_race_end"},
      {Screen::GoddessRaceResult, "venus_race_out"}};
  // Events come before the screen: while one is waiting, no screen request is sent.
  if (!career().events.empty()) return answer_event();
  if (career().screen == Screen::Home) return play_home();
  if (career().screen == Screen::TeamRaceDue) return run_team_race();
  if (career().screen == Screen::Minigame) {
    send("minigame_end",
         {{"result", DynObject{{"result_state", 1}, {"result_value", dice_.below(101)}}}});
    return;
  }
  // Throws for a screen that is neither in the table nor handled above.
  send(kNextRequest.at(career().screen));
}

void Player::answer_event() {
  const DynValue event = state_["unchecked_event_array"].items().front();
  // An option is chosen by the number the event shows for it.
  const DynValue& choices = event["event_contents_info"]["choice_array"];
  const size_t options = choices.size();
  // An event without choices is answered with 0.
  const DynValue choice =
      options == 0 ? DynValue(0) : choices[dice_.below(options)]["select_index"];
  send("check_event", {{"event_id", event["event_id"]}, {"choice_number", choice}});
}

// A goddess waits at the top of the tree, and no window of hers is open.
bool Player::wisdom_ready() const {
  const SpiritState& spirits = career().spirits;
  const int turn = career().turn;
  return is_goddess(spirits.tree[kWisdomSlot]) &&
         std::ranges::none_of(spirits.windows, [&](const GoddessWindow& window) {
           // Both ends count: a window from turn 10 to 12 is open on all three turns.
           return window.begin_turn <= turn && turn <= window.end_turn;
         });
}

void Player::play_home() {
  // Spending comes first because each request renews state_, from which the command and race are
  // then read.
  take_lessons();
  shop();
  if (wisdom_ready()) send("spirit_use");
  const DynValue command = best_command();
  const int race = wanted_race();
  // The sensible style takes any race that wanted_race returns. The random style does so 12 times
  // in 100, or when no command is left.
  if (race != 0 && (style_ == PlayStyle::Sensible || command.is_null() || dice_.percent(12))) {
    buy_skills();
    send("race_entry", {{"program_id", race}});
    return;
  }
  // An outing carries its id in command_group_id and sends 0 as command_id.
  const bool outing = command["command_type"] == static_cast<int>(CommandType::Outing);
  send("exec_command", {{"command_type", command["command_type"]},
                        {"command_id", outing ? 0 : command["command_id"]},
                        {"command_group_id", outing ? command["command_id"] : 0},
                        {"current_vital", career().energy}});
}

void Player::run_team_race() {
  // Kept as a separate value, because the next send replaces state_.
  const DynValue teams = send("opponent_list")["team_data_set"]["opponent_info_array"];
  send("team_race_start", {{"team_race_set_id", dice_.pick(teams.items())["team_race_set_id"]}});
}

// In descending order of ids, a plain skill comes just before its better form.
void Player::buy_skills() {
  const World& world = game_.world();
  for (auto entry = world.skills.rbegin(); entry != world.skills.rend(); ++entry) {
    const Skill& skill = entry->second;
    const int needed = prerequisite_of(skill);
    if (is_on_sale(world, career(), skill) && !contains(career().skills, skill.id) &&
        (needed == 0 || contains(career().skills, needed)) &&
        skill_price(career(), skill) <= career().skill_points) {
      // Skills are bought one by one, so the owned skills and remaining points are current when
      // the next is checked.
      send("gain_skills", {{"gain_skill_info_array", DynArray{DynObject{{"skill_id", skill.id}}}}});
    }
  }
}

void Player::take_lessons() {
  const auto affordable = [this](int id) {
    // Every cost must be covered by the token in the same place: costs 2, 1 fit tokens 3, 1 but
    // not 3, 0.
    return std::ranges::equal(game_.world().lessons.at(id).cost, career().live.tokens,
                              std::less_equal{});
  };
  // A lesson changes the tokens and may change the offers, so the search starts again after each
  // one.
  while (true) {
    const auto square = std::ranges::find_if(career().live.offered, affordable);
    if (square == career().live.offered.end()) return;
    send("master_square", {{"square_id", *square}});
  }
}

// Whatever is affordable is bought and used at once.
void Player::shop() {
  // Loops over a copy, since the requests inside can change the offers. Coins are read live, so
  // each purchase counts against the next.
  for (const ShopOffer& offer : std::vector(career().shop.offers)) {
    if (offer.sold || offer.price > career().shop.coins) continue;
    const DynObject order{{"shop_item_id", offer.id}, {"current_num", 0}};
    send("exchange_items", {{"exchange_item_info_array", DynArray{order}}});
    const DynObject use{{"item_id", offer.item_id}, {"use_num", 1}, {"current_num", 1}};
    send("use_items", {{"use_item_info_array", DynArray{use}}});
  }
}

int Player::wanted_race() {
  const World& world = game_.world();
  const int division = world.character_of(career().card_id).division;
  std::vector<int> open;
  for (const DynValue& row : state_["race_condition_array"].items()) {
    const Race& race = world.races.at(number(row["program_id"]));
    const bool suits = career().aptitudes[ground_aptitude(race.division)] >= 6 &&
                       career().aptitudes[distance_aptitude(race.division)] >= 5;
    const bool wanted = style_ == PlayStyle::Random || (suits && is_behind(world, career()));
    // Too few fans rule a race out in either style. An unwanted race is still considered when no
    // command is available.
    if (race.need_fans > career().fans || !(wanted || best_command().is_null())) continue;
    // The sensible style takes the first race of the character's own division; otherwise the dice
    // pick among those collected. 0 means no race.
    if (style_ == PlayStyle::Sensible && race.division == division) return race.program_id;
    open.push_back(race.program_id);
  }
  return open.empty() ? 0 : dice_.pick(open);
}

// Null when only a race is on offer.
DynValue Player::best_command() {
  DynValue best;
  // Starts below zero so that a command worth 0 can still be chosen. On a tie the earlier one
  // stays.
  double best_worth = -1;
  for (const DynValue& command : state_["home_info"]["command_info_array"].items()) {
    if (!command["is_enable"].truthy() ||
        is_one_of(command["command_id"], kRaceCommand, kPalOutingCommand))
      continue;
    const double worth = style_ == PlayStyle::Random ? dice_.below(1000) : worth_of(command);
    if (worth > best_worth) std::tie(best, best_worth) = std::pair(command, worth);
  }
  return best;
}

double Player::worth_of(const DynValue& command) const {
  constexpr std::array kWeights{1.2, 0.9, 1.0, 0.5, 0.7};
  switch (static_cast<CommandType>(number(command["command_type"]))) {
    // Rest is worth 1, just enough to beat trainings scored 0 for high failure risk or low energy.
    case CommandType::Rest: return 1;
    case CommandType::Outing: return career().mood < 4 ? 30 : 0.5;
    case CommandType::Infirmary: return 25;
    default: break;
  }
  if (number(command["failure_rate"]) > 15) return 0;
  // Training partners count 5 each before turn 36 and nothing later.
  double worth =
      career().turn < 36 ? 5.0 * static_cast<double>(command["training_partner_array"].size()) : 0;
  for (const DynValue& row : command["params_inc_dec_info_array"].items()) {
    const int stat = number(row["target_type"]) - 1;
    // A stat at its cap adds nothing. Target types count from 1, and those beyond the five stats
    // are passed over.
    if (stat < kStatCount && career().stats[stat] < kStatCap)
      worth += kWeights[stat] * number(row["value"]);
  }
  // On turn 10, two partners and 10 points of the first stat give 10 + 12 = 22. With energy 39
  // that is under 25 and becomes 0, so resting wins.
  return career().energy < 40 && worth < 25 ? 0 : worth;
}

}  // namespace velmor::practice
