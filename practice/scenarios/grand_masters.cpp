// Grand Masters: every command gathers the spirit it offers, eight spirits merge up a tree into a
// goddess's wisdom, and the goddesses race the trainee at the end of each year.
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
#include "practice/world/goddesses.h"
#include "practice/world/training_yields.h"

namespace velmor::practice {
namespace {

enum Goddess : int { kRed, kBlue, kYellow };

// Spirits are offered from the third turn to the last but one.
constexpr int kFirstOfferTurn = 3;
constexpr int kLastOfferTurn = 77;
constexpr int kFirstRaceOfferTurn = 13;
constexpr int kLastRaceOfferTurn = 72;
// Past six leaves filled no offer is boosted; an offer of a command that is no training is
// boosted this often, in thousandths.
constexpr int kMostLeavesForBoost = 6;
constexpr int kExtraBoostPerMille = 206;
// The kinds each training prefers, by facility, and how much likelier a preferred kind is, in
// hundredths; on a friendship training only a preferred kind comes.
constexpr std::array<std::array<bool, kOfferedKinds>, kStatCount> kPreferredKinds{
    {{true, false, true, false, false, true},
     {false, true, false, true, false, true},
     {false, true, true, false, false, true},
     {true, false, true, true, false, true},
     {true, false, false, false, true, true}}};
constexpr int kPreferredWeight = 319;
constexpr int kPlainWeight = 100;
constexpr int kWitsFacility = 4;
// A training fails badly, at a failure rate of 20% or more, this often: rate × 0.00658 + 0.0529.
constexpr int kLeastRateForBadFailure = 20;
constexpr double kBadFailurePerPercent = 0.00658;
constexpr double kBadFailureBase = 0.0529;
constexpr int kBadFailureLoss = 10;  // of two stats beside the trained one
constexpr int kBadFailureStats = 2;
constexpr int kBadFailureMood = 2;
// After a race that was no goal a story of its place follows this often, in percent.
constexpr int kPostRaceStoryChance = 50;
// The pal who invites the trainee along tells her story on about half her trainings together.
constexpr int kInvitationChance = 47;
// At the blessing, a goddess of this level or more gives her gift beside her hint.
constexpr int kGiftLevel = 4;
constexpr int kGiftStats = 10;
constexpr int kGiftSkillPoints = 40;
// The scenario's two staff, who stand on a training now and then and grow fond of the trainee.
constexpr std::array<int, 2> kStaffIds{102, 103};
constexpr int kStaffPresence = 60;
constexpr int kMaxStaffBond = 100;
constexpr int kFirstStaffTurn = 2;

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
    place_staff();
    deal_offers();
    if (career_.turn == kBlessingTurn) raise_event(career_, kBlessingStory, kBlessingStory);
  }

  int failure_story(int facility, int rate) override {
    const bool bad =
        rate >= kLeastRateForBadFailure &&
        career_.dice.uniform() < std::min(1.0, rate * kBadFailurePerPercent + kBadFailureBase);
    if (bad) {
      int lost = 0;
      for (const int stat : drawn_stats(kStatCount)) {
        if (stat == facility || lost == kBadFailureStats) continue;
        change_stat(career_, stat, -kBadFailureLoss);
        ++lost;
      }
      change_mood(career_, -kBadFailureMood);
    }
    if (is_camp(career_.turn)) return kCampFailureStory + (bad ? 1 : 0);
    return trainee_story_id(chara_of_card(career_.card_id),
                            bad ? kTrainingFailedBadlyKind : kTrainingFailedKind);
  }

  // The blessing's options are numbered by what each goddess gives: 2 × goddess + 1 for her gift
  // beside her hint, from the level of her gift, else + 2 for her hint alone.
  int option_number(const Story& story, size_t index) const override {
    if (story.id != kBlessingStory || index >= spirits_.levels.size()) {
      return Scenario::option_number(story, index);
    }
    const bool gift = spirits_.levels[index] >= kGiftLevel;
    return static_cast<int>(2 * index) + (gift ? 1 : 2);
  }

  void after_event(int story_id, int choice) override {
    if (story_id != kBlessingStory || choice % 2 == 0) return;
    change_all_stats(career_, kGiftStats);
    career_.skill_points += kGiftSkillPoints;
  }

  // The goddesses' levels raise a training by their percent, on its gains and on what the spirits
  // of the tree add to the stats its first level raises and to its skill points. The bonus counts
  // half past 1200 once the training's own gains are in, and stops at the cap; a stat the
  // training cannot raise any more, or speed under Slow Metabolism, takes none.
  Yield training_bonus(int facility, const Yield& common) const override {
    const std::array<int, kStatCount + 1> spirits = spirit_bonus();
    const int percent = 100 + level_percent();
    const Stats raised = grand_masters_yield(facility, 1).stats;
    const int cap = stat_cap_of(career_.scenario_id);
    Yield bonus;
    for (int stat = 0; stat < kStatCount; ++stat) {
      if (raised[stat] == 0) continue;
      if (stat == kSpeed && has_condition(career_, kSlowMetabolism)) continue;
      const int gain = common.stats[stat];
      const int before = career_.stats[stat];
      const int after = std::clamp(before + softened_gain(before, gain), 1, cap);
      if (after == before && gain >= 1) continue;
      const int extra = percent * (gain + spirits[static_cast<size_t>(stat)]) / 100 - gain;
      bonus.stats[stat] = std::clamp(after + softened_gain(after, extra), 1, cap) - after;
    }
    const int points = common.skill_points;
    bonus.skill_points = percent * (points + spirits[kStatCount]) / 100 - points;
    return bonus;
  }

  void after_training(int facility) override {
    trained_ = true;
    train_with_staff(facility);
    invite_along(facility);
    for (const Partner& partner : career_.partners) {
      if (!is_active(kBlue) || partner.facility != facility) continue;
      take_hint(play_, partner);
      change_all_stats(career_, 2);
    }
  }

  void after_race(int place) override {
    // A race in which her skills fired leaves its spirit behind.
    race_band_ = activation_band(static_cast<int>(activated_skills(play_).size()));
    if (play_.race_goal() || career_.turn >= kLastTurn) return;
    if (!career_.dice.percent(kPostRaceStoryChance)) return;
    const int kind = place == 1 ? kRaceWonKind : place <= 5 ? kRacePlacedKind : kRaceLostKind;
    raise_event(career_, trainee_story_id(chara_of_card(career_.card_id), kind));
  }

  void after_command(int command_id) override {
    const std::optional<int> facility = facility_of_command(command_id);
    if (facility && !trained_) return;  // a failed training gains nothing
    if (command_id == kRaceCommand && race_band_ != 0) return;
    const auto offer = std::ranges::find_if(spirits_.offers, [&](const SpiritOffer& offer) {
      return facility ? offer.command_id == kTrainingCommands[static_cast<size_t>(*facility)]
                      : offer.command_type == static_cast<int>(type_of_command(command_id));
    });
    if (offer == spirits_.offers.end()) return;
    place_spirit(offer->spirit_id);
    if (offer->boost) place_spirit(offer->spirit_id);
    merge_spirits();
  }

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
    for (const GoddessWindow& window : spirits_.windows) {
      active.push_back(DynObject{{"chara_id", kFirstGoddessId + window.goddess},
                                 {"effect_group_id", window.effect_group},
                                 {"begin_turn", window.begin_turn},
                                 {"end_turn", window.end_turn}});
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
    describe_staff(reply);
    describe_blessing(reply);
  }

 private:
  int race_bonus_percent() const { return play_.deck_effect(SupportEffect::RaceBonus); }

  void place_staff() {
    for (int& facility : spirits_.staff_facilities) {
      const bool present = career_.turn >= kFirstStaffTurn && career_.dice.percent(kStaffPresence);
      facility = present ? career_.dice.below(kStatCount) : kNowhere;
    }
  }

  // Training beside the first of the staff earns skill points, beside the second the stat; the
  // fonder each is, the more.
  void train_with_staff(int facility) {
    for (size_t staff = 0; staff < kStaffIds.size(); ++staff) {
      if (spirits_.staff_facilities[staff] != facility) continue;
      int& bond = spirits_.staff_bonds[staff];
      const int fond = has_condition(career_, kHotTopic) ? 2 : 0;
      bond = std::min(kMaxStaffBond, bond + 2 + fond);
      const int gain = 2 + (bond >= 40) + (bond >= 70) + (bond >= 90);
      if (staff == 0) {
        career_.skill_points += gain;
      } else {
        change_stat(career_, facility, gain);
      }
      bond = std::min(kMaxStaffBond, bond + (staff == 0 ? 5 : 7) + fond);
    }
  }

  void invite_along(int facility) {
    for (Partner& partner : career_.partners) {
      if (partner.card_id != kChainPalCard || partner.facility != facility ||
          partner.stories_told < 1 || !career_.dice.percent(kInvitationChance)) {
        continue;
      }
      raise_event(career_, support_story_id(kChainPalCard, kChainStoryNumber));
    }
  }

  // The staff stand on the trainings beside the deck's cards, and keep their bonds with the cards'.
  void describe_staff(DynValue& reply) const {
    DynValue& bonds = reply.slot("chara_info").slot("evaluation_info_array");
    for (size_t staff = 0; staff < kStaffIds.size(); ++staff) {
      bonds.push(DynObject{{"target_id", kStaffIds[staff]},
                           {"training_partner_id", kStaffIds[staff]},
                           {"evaluation", spirits_.staff_bonds[staff]},
                           {"is_outing", 0},
                           {"story_step", 0},
                           {"is_appear", 1},
                           {"group_outing_info_array", DynArray{}}});
    }
    DynArray* commands = reply.slot("home_info").slot("command_info_array").as_array();
    if (!commands) return;
    for (DynValue& command : *commands) {
      if (command["command_type"] != static_cast<int>(CommandType::Training)) continue;
      const std::optional<int> facility =
          facility_of_command(static_cast<int>(command["command_id"].as_int().value_or(0)));
      for (size_t staff = 0; staff < kStaffIds.size(); ++staff) {
        if (facility && spirits_.staff_facilities[staff] == *facility) {
          command.slot("training_partner_array").push(kStaffIds[staff]);
        }
      }
    }
  }

  // Each goddess offers her gift once she is of its level, else her hint.
  void describe_blessing(DynValue& reply) const {
    DynArray* events = reply.slot("unchecked_event_array").as_array();
    if (!events) return;
    for (DynValue& event : *events) {
      if (event["event_id"] != kBlessingStory) continue;
      DynArray* choices = event.slot("event_contents_info").slot("choice_array").as_array();
      for (size_t goddess = 0; choices && goddess < choices->size(); ++goddess) {
        (*choices)[goddess].set("gain_select_id_index",
                                option_number(world_.stories.at(kBlessingStory), goddess));
      }
    }
  }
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
    return std::ranges::any_of(spirits_.windows, [&](const GoddessWindow& window) {
      return window.goddess == goddess && window.begin_turn <= career_.turn &&
             career_.turn <= window.end_turn;
    });
  }

  bool any_window_open() const {
    return std::ranges::any_of(spirits_.windows, [&](const GoddessWindow& window) {
      return window.begin_turn <= career_.turn && career_.turn <= window.end_turn;
    });
  }

  // A friendship training gathers its spirit twice.
  bool is_boosted(int facility) const {
    return std::ranges::any_of(career_.partners, [&](const Partner& partner) {
      return partner.facility == facility && is_friendship(play_, partner);
    });
  }

  bool holds_wisdom() const { return is_goddess(spirits_.tree[kWisdomSlot]); }

  int filled_leaves() const {
    return static_cast<int>(std::count_if(spirits_.tree.begin() + 1,
                                          spirits_.tree.begin() + kFirstNode,
                                          [](int id) { return id != 0; }));
  }

  static std::optional<int> facility_of_command(int command_id) {
    for (int facility = 0; facility < kStatCount; ++facility) {
      if (command_id == kTrainingCommands[static_cast<size_t>(facility)] ||
          command_id == kFirstCampCommand + facility) {
        return facility;
      }
    }
    return std::nullopt;
  }

  static CommandType type_of_command(int command_id) {
    switch (command_id) {
      case kOutingCommand:
      case kCampOutingCommand:
      case kPalOutingCommand: return CommandType::Outing;
      case kRaceCommand: return CommandType::Race;
      case kRestCommand: return CommandType::Rest;
      default: return CommandType::Infirmary;
    }
  }

  // Which spirit each command of the turn leaves behind, while the tree's top is empty.
  void deal_offers() {
    spirits_.offers.clear();
    const int turn = career_.turn;
    if (turn < kFirstOfferTurn || turn > kLastOfferTurn || spirits_.tree[kWisdomSlot] != 0) return;
    const std::vector<Command> commands = home_commands(play_);
    const auto enabled = [&](CommandType type) {
      return std::ranges::any_of(commands, [&](const Command& command) {
        return command.type == type && command.enabled;
      });
    };
    const bool race_only = std::ranges::all_of(commands, [](const Command& command) {
      return !command.enabled || command.type == CommandType::Race;
    });
    const bool may_boost = filled_leaves() <= kMostLeavesForBoost;
    std::array<int, 6> training_colours{0, 0, 1, 1, 2, 2};
    career_.dice.shuffle(training_colours);
    std::array<int, kGoddessCount> extra_colours{0, 1, 2};
    career_.dice.shuffle(extra_colours);
    for (const Command& command : commands) {
      if (race_only || command.type != CommandType::Training || !command.enabled) continue;
      const auto facility = static_cast<size_t>(command.facility);
      const bool friendship = is_boosted(command.facility);
      const int kind = drawn_kind(kPreferredKinds[facility], friendship);
      const bool boost = may_boost && friendship &&
                         (command.facility != kWitsFacility || career_.dice.percent(50));
      spirits_.offers.push_back({static_cast<int>(CommandType::Training),
                                 kTrainingCommands[facility],
                                 spirit_id_of(training_colours[facility], kind), boost});
    }
    const std::array<std::pair<CommandType, bool>, 3> extras{
        {{CommandType::Outing, !race_only && enabled(CommandType::Outing)},
         {CommandType::Race,
          race_only || (enabled(CommandType::Race) && turn >= kFirstRaceOfferTurn &&
                        turn <= kLastRaceOfferTurn)},
         {CommandType::Rest, !race_only && !is_camp(turn) && enabled(CommandType::Rest)}}};
    for (size_t extra = 0; extra < extras.size(); ++extra) {
      const auto [type, offered] = extras[extra];
      if (!offered) continue;
      const int kind = career_.dice.below(kOfferedKinds) + 1;
      const bool forced_race = race_only && type == CommandType::Race;
      const bool boost =
          may_boost && (forced_race || career_.dice.below(1000) < kExtraBoostPerMille);
      const int id = type == CommandType::Outing ? kOutingCommand
                     : type == CommandType::Race ? kRaceCommand
                                                 : kRestCommand;
      spirits_.offers.push_back(
          {static_cast<int>(type), id, spirit_id_of(extra_colours[extra], kind), boost});
    }
  }

  int drawn_kind(const std::array<bool, kOfferedKinds>& preferred, bool friendship) {
    std::array<int, kOfferedKinds> weights{};
    for (size_t kind = 0; kind < weights.size(); ++kind) {
      weights[kind] =
          preferred[kind] ? (friendship ? 1 : kPreferredWeight) : (friendship ? 0 : kPlainWeight);
    }
    int roll =
        career_.dice.below(static_cast<size_t>(std::accumulate(weights.begin(), weights.end(), 0)));
    for (size_t kind = 0; kind < weights.size(); ++kind) {
      if (roll < weights[kind]) return static_cast<int>(kind) + 1;
      roll -= weights[kind];
    }
    return kOfferedKinds;
  }

  void place_spirit(int spirit_id) {
    for (int leaf = 1; leaf < kFirstNode; ++leaf) {
      if (spirits_.tree[static_cast<size_t>(leaf)] != 0) continue;
      spirits_.tree[static_cast<size_t>(leaf)] = spirit_id;
      spirits_.tree_groups[static_cast<size_t>(leaf)] = spirit_effect_group(spirit_id, kLeaf);
      return;
    }
  }

  // Every node whose two children are held takes a spirit of the left child's colour, and of the
  // left or now and then the right one's kind; the top takes the goddess of the colour held most.
  void merge_spirits() {
    auto& tree = spirits_.tree;
    for (const TreeNode& node : kSpiritTree) {
      const auto at = static_cast<size_t>(node.node);
      const int left = tree[static_cast<size_t>(node.left)];
      const int right = tree[static_cast<size_t>(node.right)];
      if (tree[at] != 0 || left == 0 || right == 0) continue;
      if (node.node == kWisdomSlot) {
        tree[at] = kFirstGoddessId + goddess_colour(left, right);
        spirits_.tree_groups[at] = 0;
        continue;
      }
      if (!is_basic_spirit(left) || !is_basic_spirit(right)) continue;
      const bool right_kind = career_.dice.below(1000) < kMergeTakesRightPerMille;
      const int id =
          spirit_id_of(colour_of_spirit(left), kind_of_spirit(right_kind ? right : left));
      const bool same = colour_of_spirit(left) == colour_of_spirit(right);
      const SpiritForm form = node.node < 13 ? (same ? kLowSameColour : kLowMixed)
                                             : (same ? kHighSameColour : kHighMixed);
      tree[at] = id;
      spirits_.tree_groups[at] = spirit_effect_group(id, form);
    }
  }

  int goddess_colour(int left, int right) {
    if (!is_basic_spirit(left) || !is_basic_spirit(right)) return 0;
    const int low = colour_of_spirit(left);
    const int high = colour_of_spirit(right);
    if (low == high) return low;
    const auto count = [&](int colour) {
      return std::count_if(
          spirits_.tree.begin() + 1, spirits_.tree.begin() + kFirstNode,
          [&](int id) { return is_basic_spirit(id) && colour_of_spirit(id) == colour; });
    };
    if (count(low) != count(high)) return count(low) > count(high) ? low : high;
    return career_.dice.percent(50) ? high : low;
  }

  // What the spirits of the tree add to a training: the five stats, then skill points.
  std::array<int, kStatCount + 1> spirit_bonus() const {
    std::array<int, kStatCount + 1> bonus{};
    for (int slot = 1; slot < kSpiritSlots; ++slot) {
      const int group = spirits_.tree_groups[static_cast<size_t>(slot)];
      const int spirit = spirits_.tree[static_cast<size_t>(slot)];
      if (group == 0 || !is_basic_spirit(spirit)) continue;
      const int form = group % 10;
      bonus[static_cast<size_t>(kind_of_spirit(spirit) - 1)] +=
          kSpiritFormAmounts[static_cast<size_t>(form - 1)];
    }
    return bonus;
  }

  int level_percent() const {
    return kTrainingPercentPerLevel *
           std::accumulate(spirits_.levels.begin(), spirits_.levels.end(), 0);
  }

  void use_wisdom() {
    play_.expect({Screen::Home});
    require(holds_wisdom(), "no wisdom is held");
    require(!any_window_open(), "a goddess's window is open");
    const int goddess = spirits_.tree[kWisdomSlot] - kFirstGoddessId;
    int& level = spirits_.levels[static_cast<size_t>(goddess)];
    level = std::min(kMaxGoddessLevel, level + 1);
    const int turns = kWindowTurns[static_cast<size_t>(level - 1)];
    spirits_.windows.push_back({goddess, kWindowGroups[static_cast<size_t>(goddess)], career_.turn,
                                career_.turn + turns - 1});
    for (const InstantEffect& instant : kWisdomInstants[static_cast<size_t>(goddess)]) {
      if (instant.target == kEnergyEffect) change_energy(career_, instant.amount);
      if (instant.target == kMoodEffect) change_mood(career_, instant.amount);
    }
    spirits_.tree.fill(0);
    spirits_.tree_groups.fill(0);
    spirits_.offers.clear();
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
    for (int slot = 1; slot < kSpiritSlots; ++slot) {
      const auto at = static_cast<size_t>(slot);
      if (spirits_.tree[at] == 0) continue;
      slots.push_back(DynObject{{"spirit_num", slot},
                                {"spirit_id", spirits_.tree[at]},
                                {"effect_group_id", spirits_.tree_groups[at]}});
    }
    return slots;
  }

  DynValue offered_view() const {
    DynArray rows;
    for (const SpiritOffer& offer : spirits_.offers) {
      rows.push_back(DynObject{{"command_type", offer.command_type},
                               {"command_id", offer.command_id},
                               {"spirit_id", offer.spirit_id},
                               {"is_boost", offer.boost ? 1 : 0}});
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
  bool trained_ = false;
  int race_band_ = 0;
};

}  // namespace

std::unique_ptr<Scenario> make_grand_masters(Play& play) {
  return std::make_unique<GrandMasters>(play);
}

}  // namespace velmor::practice
