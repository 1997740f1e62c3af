// Everything the practice game knows before anyone plays: its invented cast, skills, races and
// stories. The master database, the shipped tables and the server's rules all derive from it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "practice/world/traits.h"

namespace velmor::practice {

struct Character {
  std::string name;
  Aptitudes aptitudes{};
  int style = 1;
  int division = kMile;  // where she is at her best
};

// A skill that a trainee can buy without a hint, once her Potential Level is high enough.
struct InnateSkill {
  int skill_id = 0;
  int talent_level = 0;
};

struct TraineeCard {
  int id = 0;
  std::string title;
  int rarity = 0;
  Stats base_stats{};
  Stats growth{};  // percent
  int unique_skill_id = 0;
  std::vector<InnateSkill> skills;

  // Each star above the card's own adds a little to every stat.
  Stats stats_at(int stars) const;
};
constexpr int kStatCap = 1200;
// Grand Masters lets a stat grow past the usual cap, though what passes it counts half.
constexpr int kGrandMastersStatCap = 1600;
constexpr int stat_cap_of(int scenario_id) {
  return scenario_id == kGrandMasters ? kGrandMastersStatCap : kStatCap;
}
// The gain of a stat at `value`: beyond kStatCap each point of it counts half, a lone point whole.
constexpr int softened_gain(int value, int gain) {
  if (gain <= 0) return gain;
  const int whole = std::min(std::max(kStatCap - value, 0), gain);
  const int excess = gain - whole;
  return excess < 1 ? whole : whole + excess / 2 + (excess == 1 ? 1 : 0);
}
constexpr int chara_of_card(int card_id) { return card_id / 100; }

enum class SupportKind { Training = 1, Pal, Group };

// The numbers are the master database's effect types.
enum class SupportEffect {
  Friendship = 1,
  Mood = 2,
  FirstStatBonus = 3,
  Training = 8,
  FirstInitialStat = 9,
  InitialBond = 14,
  RaceBonus = 15,
  FanBonus = 16,
  HintFrequency = 18,
  Specialty = 19,
  FailureProtection = 27,
  EnergyDiscount = 28
};
// The effect of one stat, among five that start at `first`.
constexpr SupportEffect for_stat(SupportEffect first, int stat) {
  return static_cast<SupportEffect>(static_cast<int>(first) + stat);
}

constexpr int kMaxSupportLevel = 50;
constexpr int kMaxLimitBreak = 4;
// What a card's signature effect adds to its training effectiveness, in percent.
constexpr int kSignatureTrainingBonus = 5;

// Some signature cards train better for each velocity skill that the trainee has learned: by
// `percent` points of training effectiveness each, for up to `most` skills.
struct SkillCountBonus {
  int percent = 0;
  int most = 0;
};

struct SupportCard {
  int id = 0;
  int chara_id = 0;
  std::string title;
  int rarity = 1;
  SupportKind kind = SupportKind::Training;
  int stat = kSpeed;                     // the facility a training card prefers
  std::map<SupportEffect, int> effects;  // at the highest level
  std::vector<int> hint_skill_ids;
  std::vector<int> members;  // of a group card
  int outings = 0;           // that a pal, or each member of a group, goes on
  int banned_in = 0;         // a scenario that refuses the card

  bool has_signature() const { return rarity == 3; }
  SkillCountBonus skill_count_bonus() const;
  int level_cap(int limit_break) const;
  int effect_at(SupportEffect effect, int level) const;
  // The card's own character and its members.
  std::vector<int> characters() const;
};
int support_exp_at(int rarity, int level);

enum SkillRarity : int { kWhite = 1, kGold = 2, kUnique = 5, kEvolved = 6 };
// The numbers are the master database's ability types; 1 to 5 raise a stat for the whole race.
enum SkillAbility : int {
  kLastPassive = 5,
  kRecovery = 9,
  kVelocity = 27,
  kNavigation = 28,
  kAcceleration = 31
};

// An aptitude as skill conditions name it: "ground", "distance" or "style", and its number from 1.
struct SkillGate {
  std::string_view kind;
  int code = 0;
};

struct Skill {
  int id = 0;
  std::string name;
  int rarity = kWhite;
  int group_rate = 1;  // the order within its group: -1 a flaw, 1 the plain form, 2 the better one
  int ability = kVelocity;
  int grade_value = 0;
  int price = 0;
  int aptitude = -1;  // the only ground, distance or style in which it works, if there is one

  int group_id() const { return id / 10; }
  SkillGate gate() const;
  bool is_plain() const { return rarity == kWhite && group_rate == 1; }
};

constexpr int plain_skill_of(int group_id) { return group_id * 10 + 2; }
constexpr int better_skill(int plain_skill_id) { return plain_skill_id - 1; }

struct EvolutionCondition {
  enum class Kind { Stat, Fans, Wins };
  int id = 0;
  Kind kind = Kind::Stat;
  int stat = kSpeed;
  int count = 0;
};

// A gold skill of one trainee that becomes a better one once all the conditions are met.
struct Evolution {
  int skill_id = 0;
  int base_skill_id = 0;
  int card_id = 0;
  int talent_level = 0;
  std::vector<EvolutionCondition> conditions;
};

// The career years in which a race is held.
enum class RaceYears { Junior = 1, Classic, ClassicAndSenior, Senior, Finale };

struct Race {
  int program_id = 0;
  int instance_id = 0;
  std::string name;
  int grade = kOpen;
  int division = kMile;
  int meters = 0;
  int track_id = 0;
  RaceYears years = RaceYears::Junior;
  int turn = 0;  // the first on which it is held
  int need_fans = 0;
  int winner_fans = 0;
  int saddle_id = 0;  // the trophy of a graded race
  int group_id = 0;   // shared by the five divisions of a debut or of a finale round
  // Shared by the races of one meeting of which each career holds one, drawn at its start.
  int random_group = 0;

  bool held_on(int career_turn) const;
  int fans_for(int place) const;
};
constexpr int kFieldSize = 12;

// The numbers are the master database's condition types.
enum class GoalKind { Race = 1, Fans = 3, GradePoints = 8 };

struct Goal {
  int id = 0;
  int turn = 0;
  GoalKind kind = GoalKind::Race;
  int race = 0;    // a program id, or the group id of a race held in every division
  int target = 0;  // the worst place that will do (0: any), or the amount to reach
  int finale_round = 0;
};

// The goals of one character, or with character 0 those that a scenario sets for everyone.
struct Route {
  int id = 0;
  int chara_id = 0;
  int scenario_id = 0;
  std::vector<Goal> goals;
};

// One line of what an event option does. The numbers are the game's display ids.
enum class GainKind {
  Raise = 1,
  Lower = 2,
  Bond = 4,
  Hint = 6,
  Condition = 9,
  UnlockOuting = 11,
  AllStats = 13,
  CureAll = 15,
  RiskCondition = 37
};
// What a gain or a training raises: 1 to 5 are the stats.
enum GainTarget : int { kEnergyTarget = 10, kMoodTarget = 20, kSkillPointTarget = 30 };
constexpr int stat_target(int stat) { return stat + 1; }

struct Gain {
  GainKind kind = GainKind::Raise;
  int subject = 0;  // a target, character, skill or condition; the amount of `AllStats`
  int amount = 0;
};
using StoryOption = std::vector<Gain>;

// A story belongs to a support card, a character or a scenario; with no owner it is one of the
// plain notices that follow a hint, a failed training or an inheritance.
struct Story {
  int id = 0;
  std::string name;
  int support_card_id = 0;
  int chara_id = 0;
  int scenario_id = 0;
  std::vector<StoryOption> options;
  int first_option = 1;  // the number of the first option; those before it are closed
  bool dated = true;     // false for one that only a rule of play raises, never the calendar
};
constexpr int kHintStory = 400000001;
constexpr int kFailedTrainingStory = 400000002;
constexpr int kInheritanceStory = 400000003;

// A trainee's story is numbered by her character and its kind: the random ones from 501, those
// after a race by its place (708 a win, 709 a place, 710 the rest) and those of a failed training
// in Grand Masters (713, 714 when it failed badly); a summer camp has failure stories of its own.
constexpr int trainee_story_id(int chara_id, int kind) {
  return 500000000 + chara_id * 1000 + kind;
}
enum TraineeStoryKind : int {
  kFirstRandomKind = 501,
  kRaceWonKind = 708,
  kRacePlacedKind = 709,
  kRaceLostKind = 710,
  kTrainingFailedKind = 713,
  kTrainingFailedBadlyKind = 714
};
constexpr int kCampFailureStory = 400000043;  // and one more when it failed badly
// The goddesses' blessing at the end of Grand Masters, its event numbered as its story.
constexpr int kBlessingStory = 205023;
constexpr int kBlessingTurn = 77;
// A support card's story is numbered by the card; the pal who invites the trainee along on her
// training tells her third one then.
constexpr int support_story_id(int card_id, int number) {
  return 800000000 + card_id * 1000 + number;
}
constexpr int kChainPalCard = 30137;
// The SSR pals whose stories Grand Masters tells, beside the first pal of each rarity.
constexpr std::array<int, 3> kStoryPals{30067, 30081, 30137};
constexpr bool is_story_pal(int card_id) {
  return card_id == kStoryPals[0] || card_id == kStoryPals[1] || card_id == kStoryPals[2];
}
constexpr int kChainStoryNumber = 3;

// Grand Live pays for its lessons in five kinds of token.
constexpr int kTokenCount = 5;
using Tokens = std::array<int, kTokenCount>;
constexpr std::array<std::string_view, kTokenCount> kTokenKeys{"dance", "passion", "vocal",
                                                               "visual", "mental"};
constexpr int kSongsForGreatLive = 3;

enum class LessonKind { Technique = 1, Hint, Energy, Song };

struct Lesson {
  int id = 0;
  std::string name;
  LessonKind kind = LessonKind::Technique;
  Tokens cost{};
  Gain gain;
  int song_id = 0;
  int from_turn = 1;
};

// Characters who get on with each other; parents who share such a circle pass on more.
struct Relation {
  int type = 0;
  int points = 0;
  std::vector<int> chara_ids;
};

constexpr int kSmallDrink = 11;
constexpr int kLargeDrink = 12;
constexpr int kEventDrink = 32;
constexpr int kMoney = 59;
constexpr int kAlarmClock = 95;
constexpr int kRacePass = 96;          // runs one Daily Race of a multi race
constexpr int kPleasingParfait = 116;  // a parfait: mood to Great before a race
constexpr int kGrandParfait = 117;
constexpr int kTrainingShoes = 112;  // pays for Potential Levels
constexpr int kSupportPoints = 110;  // with Monies, pays for support card levels
constexpr int kTraineeVoucher = 170;
// Items that club members may ask each other for.
constexpr int kSpeedNotes = 1;
constexpr int kStaminaNotes = 4;
constexpr int kLuckyHorseshoe = 80;
constexpr int kVoucherCategory = 41;
constexpr int kShopToken = 60;  // the Daily Shop's own currency

// What a voucher buys: a trainee card with extra pieces, from the first trainees of the world.
constexpr int kFirstVoucherExchange = 9101;
constexpr int kVoucherOptions = 3;
constexpr int kVoucherPieces = 10;

// The items that sell for Monies, and at what price each.
struct ItemPrice {
  int item_id = 0;
  int price = 0;
};
constexpr ItemPrice kSellPrices[] = {{kSmallDrink, 30}, {kLargeDrink, 80}, {kEventDrink, 80}};
// 0 for an item that does not sell.
constexpr int sell_price_of(int item_id) {
  for (const ItemPrice& entry : kSellPrices) {
    if (entry.item_id == item_id) return entry.price;
  }
  return 0;
}

// The market's one offer: an alarm clock for carats.
constexpr int kAlarmClockExchange = 9001;
constexpr int kAlarmClockCarats = 10;
// The money that a borrowed parent costs.
constexpr int kRentalFee = 1000;

// What raising a trainee to a Potential Level costs.
constexpr int kMaxTalentLevel = 5;
constexpr int talent_shoes_cost(int level) { return 5 * (level - 1); }
constexpr int talent_money_cost(int level) { return 2000 * (level - 1); }

struct World {
  std::uint64_t seed = 0;        // of the accounts, the lenders and every throw of the dice
  std::uint64_t world_seed = 0;  // of the master data: the relations between characters
  std::map<int, Character> characters;
  std::map<int, TraineeCard> trainees;
  std::map<int, SupportCard> supports;
  std::map<int, Skill> skills;
  std::vector<Evolution> evolutions;
  std::map<int, Race> races;  // by program id
  std::vector<Route> routes;
  std::map<int, Story> stories;
  std::map<int, Lesson> lessons;
  std::vector<Relation> relations;
  std::map<int, std::string> items;

  const Character& character_of(int card_id) const { return characters.at(chara_of_card(card_id)); }
  // The goals of a career, in the order of their turns.
  std::vector<Goal> goals_of(int card_id, int scenario_id) const;
  // The race in which a trainee of that division runs for the goal.
  const Race& race_of(const Goal& goal, int division) const;
};

// Only the relations between characters depend on the world's seed; no shipped table reads them.
// The seed of play is the world's unless given.
World make_world(std::uint64_t world_seed, std::optional<std::uint64_t> seed = std::nullopt);

// A spark's id ends in its stars, 1 to 3.
constexpr int kMaxStars = 3;
constexpr int stat_factor(int stat, int stars) { return stat_target(stat) * 100 + stars; }
constexpr std::array<int, kAptitudeCount> kAptitudeFactorGroups{11, 12, 31, 32, 33,
                                                                34, 21, 22, 23, 24};
constexpr int aptitude_factor(int aptitude, int stars) {
  return kAptitudeFactorGroups[aptitude] * 100 + stars;
}
constexpr int race_factor(int saddle_id, int stars) { return (10000 + saddle_id) * 100 + stars; }
constexpr int skill_factor(int group_id, int stars) { return group_id * 100 + stars; }
constexpr int scenario_factor(int scenario_id, int stars) {
  return (30000 + scenario_id) * 100 + stars;
}
constexpr int unique_factor(int card_id, int stars) { return card_id * 100 + stars; }
// What a stat spark gives a descendant.
constexpr int inherited_stat_points(int stars) { return stars * (stars + 4); }

// The lowest score of each evaluation rank, from G upwards.
std::span<const int> rank_floors();

// The trainee cards that a voucher's exchanges offer, in the order of their exchange ids.
std::vector<int> voucher_card_ids(const World& world);
// The rank, counted from 1, that a score earns.
int rank_of_score(int score);

}  // namespace velmor::practice
