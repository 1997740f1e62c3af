/*
 * Builds the practice World and works out what its fields do not state outright: a career's goals,
 * the race behind a goal, a card's numbers at a level, a score's rank. make_world passes one World
 * through the steps in turn, and add_relations draws on the trainees that an earlier step put
 * there. Afterwards goals_of picks goals from the routes, and race_of turns such a goal into a
 * race.
 */
#include "practice/world/world.h"

#include <algorithm>
#include <stdexcept>

#include "practice/world/content.h"
#include "practice/world/dice.h"

namespace velmor::practice {
namespace {

constexpr int kRelationCount = 30;
constexpr int kRelationChance = 40;

constexpr std::array kRankFloors{0,     300,   600,   900,   1300,  1800,  2300,  2900,  3500,
                                 4900,  6500,  8200,  10000, 12100, 14500, 15900, 17500, 19200,
                                 19600, 23900, 28800, 34400, 40700, 47600, 55200, 63400};

// One Dice serves all the types, and its throws follow the card ids, so adding a trainee shifts
// which throw decides each later membership.
void add_relations(World& world) {
  Dice dice{world.world_seed};
  for (int type = 1; type <= kRelationCount; ++type) {
    Relation relation{.type = type, .points = type % 5 == 0 ? 7 : 2, .chara_ids = {}};
    for (const auto& [card_id, card] : world.trainees) {
      if (dice.percent(kRelationChance)) relation.chara_ids.push_back(chara_of_card(card_id));
    }
    world.relations.push_back(std::move(relation));
  }
}

const Route& route_of(const World& world, int chara_id, int scenario_id) {
  return *std::ranges::find_if(world.routes, [&](const Route& route) {
    return route.chara_id == chara_id && route.scenario_id == scenario_id;
  });
}

}  // namespace

Stats TraineeCard::stats_at(int stars) const {
  Stats stats = base_stats;
  for (int& stat : stats) stat += 8 * (stars - rarity);
  return stats;
}

// A third of the signatures, by card number; their second unique effect (type 116) says so.
SkillCountBonus SupportCard::skill_count_bonus() const {
  if (!has_signature() || id % 3 != 2) return {};
  // Card 30137 leaves 2 when divided by 3, so at rarity 3 it gives 3 points a skill for up to 3
  // skills, 9 at most.
  return {.percent = 2 + id % 2, .most = 2 + id % 4};
}

int SupportCard::level_cap(int limit_break) const { return 15 + 5 * (rarity + limit_break); }

// An effect starts at two fifths of its best and grows in steps of five levels.
int SupportCard::effect_at(SupportEffect effect, int level) const {
  const auto found = effects.find(effect);
  if (found == effects.end()) return 0;
  // Whole-number division drops remainders: at level 34 a best of 10 counts as level 30, 40 + 36 =
  // 76 percent, and gives 7.
  return found->second * (40 + 60 * (level / 5 * 5) / kMaxSupportLevel) / 100;
}

std::vector<int> SupportCard::characters() const {
  std::vector<int> all = members;
  all.push_back(chara_id);
  return all;
}

int support_exp_at(int rarity, int level) { return (20 + 10 * rarity) * level * (level - 1); }

// Aptitudes run from grounds through distances to styles, so the highest range has to be tested
// first. A negative one means no restriction and gives an empty kind with code 0.
SkillGate Skill::gate() const {
  if (aptitude >= kFirstStyle) return {"style", aptitude - kFirstStyle + 1};
  if (aptitude >= kFirstDistance) return {"distance", aptitude - kFirstDistance + 1};
  return aptitude < 0 ? SkillGate{} : SkillGate{"ground", aptitude + 1};
}

bool Race::held_on(int career_turn) const {
  return career_turn == turn ||
         (years == RaceYears::ClassicAndSenior && career_turn == turn + kTurnsPerYear);
}

int Race::fans_for(int place) const {
  constexpr std::array kShares{100, 45, 30, 20, 15};
  constexpr int kAlsoRanShare = 5;
  // Places count from 1. If the winner gets 10000 fans, third place brings 3000 and sixth or worse
  // 500.
  return winner_fans * (place <= std::ssize(kShares) ? kShares[place - 1] : kAlsoRanShare) / 100;
}

std::vector<Goal> World::goals_of(int card_id, int scenario_id) const {
  if (scenario_id == kMant) return route_of(*this, 0, kMant).goals;
  // A copy, so that Grand Masters can swap the character's own finale rounds for the last goal of
  // its shared route and leave the world as it is.
  std::vector<Goal> goals = route_of(*this, chara_of_card(card_id), 0).goals;
  if (scenario_id == kGrandMasters) {
    std::erase_if(goals, [](const Goal& goal) { return goal.finale_round > 0; });
    goals.push_back(route_of(*this, 0, kGrandMasters).goals.back());
  }
  return goals;
}

const Race& World::race_of(const Goal& goal, int division) const {
  // A program id is tried first and wins over a group id of the same number. A group has several
  // races, so the division and the turn pick one.
  if (const auto named = races.find(goal.race); named != races.end()) return named->second;
  for (const auto& [id, race] : races) {
    if (race.group_id == goal.race && race.division == division && race.turn == goal.turn) {
      return race;
    }
  }
  throw std::logic_error("a goal names a race that is not held");
}

World make_world(std::uint64_t world_seed, std::optional<std::uint64_t> seed) {
  World world;
  world.seed = seed.value_or(world_seed);
  world.world_seed = world_seed;
  add_common_skills(world);
  add_characters(world);
  add_trainees(world);
  add_supports(world);
  add_races(world);
  add_routes(world);
  add_stories(world);
  add_lessons(world);
  add_relations(world);
  world.items = {{kSmallDrink, "Barley Sip"},          {kLargeDrink, "Barley Flask"},
                 {kEventDrink, "Festival Flask"},      {kMoney, "Stable Coins"},
                 {kAlarmClock, "Alarm Clock"},         {kTrainingShoes, "Practice Shoes"},
                 {kSupportPoints, "Support Points"},   {kTraineeVoucher, "Trainee Voucher"},
                 {kSpeedNotes, "Pace Notes"},          {kStaminaNotes, "Stamina Notes"},
                 {kLuckyHorseshoe, "Lucky Horseshoe"}, {kShopToken, "Shop Token"},
                 {kRacePass, "Sprint Pass"},           {kPleasingParfait, "Pleasing Parfait"},
                 {kGrandParfait, "Grand Parfait"}};
  return world;
}

std::span<const int> rank_floors() { return kRankFloors; }

std::vector<int> voucher_card_ids(const World& world) {
  std::vector<int> ids;
  for (const auto& [card_id, card] : world.trainees) {
    if (std::ssize(ids) == kVoucherOptions) break;
    ids.push_back(card_id);
  }
  return ids;
}

// Counts the floors that are not above the score, which needs kRankFloors in ascending order: 299
// gives 1, 300 gives 2, and 63400 or more gives 26.
int rank_of_score(int score) {
  return static_cast<int>(std::ranges::upper_bound(kRankFloors, score) - kRankFloors.begin());
}

}  // namespace velmor::practice
