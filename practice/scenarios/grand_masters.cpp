// Grand Masters: every command gathers a fragment, eight fragments make a goddess's wisdom, and the
// goddesses race the trainee at the end of each year.
#include <algorithm>
#include <array>
#include <numeric>

#include "core/ranges.h"
#include "practice/career/career_view.h"
#include "practice/career/commands.h"
#include "practice/career/race_record.h"
#include "practice/career/racing.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"
#include "practice/career/turn.h"
#include "practice/scenarios/grand_masters_races.h"
#include "practice/scenarios/scenarios.h"
#include "practice/world/content.h"

namespace velmor::practice {
namespace {

enum Goddess : int { kRed, kBlue, kYellow };
constexpr int kGoddessCount = 3;
constexpr int kFirstGoddessId = 9040;
constexpr int kMaxGoddessLevel = 5;
// The effect group of each goddess's window, as the master data's crystal table names it.
constexpr std::array<int, kGoddessCount> kWindowGroups = {401, 411, 421};

// Fragments are numbered from 1, eight to a goddess.
constexpr int kFragmentKinds = 8;
constexpr size_t kFragmentsPerWisdom = 8;
constexpr int kWisdomSlot = 15;
constexpr int goddess_of(int fragment) { return (fragment - 1) / kFragmentKinds; }

// What a goddess race pays by its year (0 to 2), won or lost: every stat, skill points, the extra
// skill points of a red goddess above that year, and the stats that a yellow one above it picks.
constexpr std::array<int, 3> kGoddessWinStats{10, 15, 20};
constexpr std::array<int, 3> kGoddessWinSkillPoints{50, 60, 70};
constexpr std::array<int, 3> kGoddessRedSkillPoints{20, 30, 45};
constexpr std::array<int, 3> kGoddessLossStats{5, 10, 15};
constexpr std::array<int, 3> kGoddessLossSkillPoints{40, 50, 60};
constexpr int kRedWindowPercent = 135;

// The final race pays all five stats and skill points, the winner by the race bonus.
constexpr int kFinalWinExtraStats = 20;
constexpr int kFinalWinExtraSkillPoints = 60;
constexpr int kFinalLossStats = 15;
constexpr int kFinalLossSkillPoints = 40;

class GrandMasters final : public Scenario {
 public:
  using Scenario::Scenario;

  void begin_turn() override {
    spirits_.offered.clear();
    for (const Command& command : home_commands(play_)) {
      spirits_.offered[command.id] = career_.dice.between(1, kGoddessCount * kFragmentKinds);
    }
  }

  // Each goddess level adds two percent. Red lifts every facility, yellow those with company.
  Yield training_bonus(int facility, const Yield& common) const override {
    int percent = 2 * std::accumulate(spirits_.levels.begin(), spirits_.levels.end(), 0);
    if (is_active(kRed)) percent += 30;
    for (const Partner& partner : career_.partners) {
      if (is_active(kYellow) && partner.facility == facility) percent += 25;
    }
    return common.percent(percent);
  }

  void after_training(int facility) override {
    if (is_boosted(facility)) gather(training_command(career_, facility));
    for (const Partner& partner : career_.partners) {
      if (!is_active(kBlue) || partner.facility != facility) continue;
      take_hint(play_, partner);
      change_all_stats(career_, 2);
    }
  }

  void after_command(int command_id) override { gather(command_id); }

  // Whatever the deck gives, and 35% more for the red goddess's window, which is not a bonus.
  int race_bonus() const override { return 0; }

  int race_fans() const override {
    const Running& running = *career_.running;
    const int base = world_.races.at(running.program_id).fans_for(running.place());
    const int band = activation_band(static_cast<int>(activated_skills(play_).size()));
    return grand_masters_fans(base, running.place(), margin_class(running), band,
                              play_.deck_effect(SupportEffect::FanBonus));
  }

  void pay_race(bool goal) override {
    if (career_.screen == Screen::GoddessRaceResult) return pay_goddess_race();
    if (career_.turn >= kLastTurn) return pay_final_race();
    const Race& race = world_.races.at(career_.running->program_id);
    const RaceRewardCell cell = race_reward_cell(goal, race.grade, career_.running->place());
    const int bonus = race_bonus_percent();
    const bool red = is_active(kRed);
    const int amount = race_bonus_applied(cell.amount, bonus, red);
    for (const int stat : drawn_stats(cell.stats_raised)) change_stat(career_, stat, amount);
    career_.skill_points += boosted(cell.skill_points * (100 + bonus) / 100);
  }

  void race_streak_cost() override {
    const RacePenalty penalty = race_penalty(race_streak(career_), career_.dice);
    if (!penalty.happens) return;
    if (penalty.mood_drop) change_mood(career_, -1);
    if (!penalty.severe) return;
    for (const int stat : penalty.stats)
      career_.stats[stat] = std::max(career_.stats[stat] - 10, 1);
  }

  // A race lost may be run again with a clock; a goal race only when its place was missed.
  bool allows_continue() const override {
    if (career_.screen == Screen::GoddessRaceRun || career_.turn == kLastTurn) return true;
    return play_.race_goal() ? missed_placing(play_) : true;
  }

  bool allows_style_change() const override { return career_.style_changes == 0; }

  std::optional<Screen> interlude() const override {
    return career_.turn % kTurnsPerYear == 0 ? std::optional(Screen::GoddessRaceDue) : std::nullopt;
  }

  bool handle(std::string_view endpoint) override {
    if (endpoint == "spirit_use") {
      use_wisdom();
    } else if (endpoint == "venus_race_entry") {
      step(Screen::GoddessRaceDue, Screen::GoddessRaceEntered);
      line_up(career_, goddess_race(career_.turn));
    } else if (endpoint == "venus_race_start") {
      step(Screen::GoddessRaceEntered, Screen::GoddessRaceRun);
      run_race(play_);
    } else if (endpoint == "venus_race_end") {
      step(Screen::GoddessRaceRun, Screen::GoddessRaceResult);
      award_race(play_, false);
      spirits_.race_places.push_back(career_.running->place());
      play_.call.record(Deed::GoddessRaceRun, career_.running->program_id,
                        career_.running->place());
    } else if (endpoint == "venus_race_out") {
      play_.expect({Screen::GoddessRaceResult});
      career_.running.reset();
      end_turn(play_);
    } else {
      return false;
    }
    return true;
  }

  void describe(DynValue& reply) const override {
    DynArray levels;
    for (int goddess = 0; goddess < kGoddessCount; ++goddess) {
      levels.push_back(DynObject{{"chara_id", kFirstGoddessId + goddess},
                                 {"venus_level", spirits_.levels[goddess]}});
    }
    DynArray active;
    if (spirits_.active_turn == career_.turn) {
      active.push_back(DynObject{{"chara_id", kFirstGoddessId + spirits_.active_goddess},
                                 {"effect_group_id", kWindowGroups[spirits_.active_goddess]},
                                 {"begin_turn", career_.turn},
                                 {"end_turn", career_.turn}});
    }
    DynArray commands;
    for (int facility = 0; facility < kStatCount; ++facility)
      commands.push_back(bonus_view(play_, facility));
    DynValue data = DynObject{{"spirit_info_array", held_view()},
                              {"venus_chara_info_array", std::move(levels)},
                              {"venus_spirit_active_effect_info_array", std::move(active)},
                              {"venus_chara_command_info_array", offered_view()},
                              {"command_info_array", std::move(commands)},
                              {"venus_race_history_array", history_view()}};
    if (career_.screen >= Screen::GoddessRaceDue) {
      data.set("venus_race_condition",
               DynObject{{"program_id", goddess_race(career_.turn).program_id}});
      if (career_.running) describe_race(play_, data);
    }
    reply.set("venus_data_set", std::move(data));
  }

 private:
  int race_bonus_percent() const { return play_.deck_effect(SupportEffect::RaceBonus); }
  int boosted(int value) const { return is_active(kRed) ? value * kRedWindowPercent / 100 : value; }

  // The first `count` of the five stats in an order drawn by partial shuffle.
  std::vector<int> drawn_stats(int count) {
    std::array<int, kStatCount> order{};
    std::iota(order.begin(), order.end(), 0);
    const auto picks = static_cast<size_t>(std::clamp(count, 0, kStatCount));
    for (size_t k = 0; k < std::min<size_t>(picks, kStatCount - 1); ++k) {
      std::swap(order[k], order[k + static_cast<size_t>(career_.dice.below(kStatCount - k))]);
    }
    return {order.begin(), order.begin() + static_cast<std::ptrdiff_t>(picks)};
  }

  void pay_goddess_race() {
    const auto year = static_cast<size_t>(std::clamp(career_.turn / kTurnsPerYear - 1, 0, 2));
    const int bonus = 100 + race_bonus_percent();
    const bool won = career_.running->place() == 1;
    const int each = boosted(bonus * (won ? kGoddessWinStats : kGoddessLossStats)[year] / 100);
    int skill_points =
        boosted(bonus * (won ? kGoddessWinSkillPoints : kGoddessLossSkillPoints)[year] / 100);
    if (won && spirits_.levels[kRed] > static_cast<int>(year)) {
      skill_points += boosted(bonus * kGoddessRedSkillPoints[year] / 100);
    }
    change_all_stats(career_, each);
    career_.skill_points += skill_points;
    if (!won || spirits_.levels[kYellow] <= static_cast<int>(year)) return;
    const int pick = boosted((10 * race_bonus_percent() + 1000) / 100);
    for (const int stat : drawn_stats(static_cast<int>(year) + 1)) change_stat(career_, stat, pick);
  }

  void pay_final_race() {
    if (career_.running->place() != 1) {
      change_all_stats(career_, kFinalLossStats);
      career_.skill_points += kFinalLossSkillPoints;
      return;
    }
    const int scale = 4 * race_bonus_percent() + 400;
    change_all_stats(career_, boosted(scale * 5 / 100));
    career_.skill_points += boosted(scale * 20 / 100) + kFinalWinExtraSkillPoints;
    change_all_stats(career_, kFinalWinExtraStats);
  }

  bool is_active(Goddess goddess) const {
    return spirits_.active_turn == career_.turn && spirits_.active_goddess == goddess;
  }

  // A friendship training gathers its fragment twice.
  bool is_boosted(int facility) const {
    return std::ranges::any_of(career_.partners, [&](const Partner& partner) {
      return partner.facility == facility && is_friendship(play_, partner);
    });
  }

  bool holds_wisdom() const { return spirits_.fragments.size() == kFragmentsPerWisdom; }

  // The first and the fifth fragment each name a goddess; the one with more fragments appears.
  int wisdom() const {
    const auto support = [this](int goddess) {
      return std::ranges::count(spirits_.fragments, goddess, goddess_of);
    };
    const int first = goddess_of(spirits_.fragments[0]);
    const int fifth = goddess_of(spirits_.fragments[4]);
    return support(fifth) > support(first) ? fifth : first;
  }

  void gather(int command_id) {
    const int* fragment = find_in(spirits_.offered, command_id);
    if (fragment && !holds_wisdom()) spirits_.fragments.push_back(*fragment);
  }

  void use_wisdom() {
    play_.expect({Screen::Home});
    require(holds_wisdom(), "no wisdom is held");
    const int goddess = wisdom();
    spirits_.fragments.clear();
    spirits_.levels[goddess] = std::min(kMaxGoddessLevel, spirits_.levels[goddess] + 1);
    spirits_.active_goddess = goddess;
    spirits_.active_turn = career_.turn;
    if (goddess == kRed) {
      change_energy(career_, 50);
      change_mood(career_, kBestMood);
    }
    play_.call.record(Deed::SpiritUsed, kFirstGoddessId + goddess);
  }

  void step(Screen from, Screen to) {
    play_.expect({from});
    career_.screen = to;
  }

  const Race& goddess_race(int turn) const {
    return world_.race_of({.turn = turn, .race = kGoddessRaceGroup}, play_.division());
  }

  DynValue held_view() const {
    DynArray slots;
    for (const int fragment : spirits_.fragments) {
      slots.push_back(DynObject{{"spirit_num", slots.size() + 1}, {"spirit_id", fragment}});
    }
    if (holds_wisdom()) {
      slots.push_back(
          DynObject{{"spirit_num", kWisdomSlot}, {"spirit_id", kFirstGoddessId + wisdom()}});
    }
    return slots;
  }

  DynValue offered_view() const {
    DynArray rows;
    for (const Command& command : home_commands(play_)) {
      const int* fragment = find_in(spirits_.offered, command.id);
      if (!fragment || holds_wisdom()) continue;
      const bool boosted = command.type == CommandType::Training && is_boosted(command.facility);
      rows.push_back(DynObject{{"command_type", static_cast<int>(command.type)},
                               {"command_id", command.id},
                               {"spirit_id", *fragment},
                               {"is_boost", boosted ? 1 : 0}});
    }
    return rows;
  }

  DynValue history_view() const {
    DynArray rows;
    for (const int place : spirits_.race_places) {
      const int number = static_cast<int>(rows.size()) + 1;
      rows.push_back(DynObject{
          {"race_num", number}, {"turn", number * kTurnsPerYear}, {"result_rank", place}});
    }
    return rows;
  }

  SpiritState& spirits_ = career_.spirits;
};

}  // namespace

std::unique_ptr<Scenario> make_grand_masters(Play& play) {
  return std::make_unique<GrandMasters>(play);
}

}  // namespace velmor::practice
