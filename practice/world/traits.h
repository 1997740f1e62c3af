// The game's vocabulary: stats, aptitudes, conditions, scenarios and the career calendar.
#pragma once

#include <array>
#include <string_view>

namespace velmor::practice {

// Positions in `Stats`; each stat also names the facility that trains it.
enum StatIndex : int { kSpeed, kStamina, kPower, kGuts, kWit };
constexpr int kStatCount = 5;
using Stats = std::array<int, kStatCount>;

constexpr std::array<std::string_view, kStatCount> kStatNames{"Speed", "Stamina", "Power", "Guts",
                                                              "Wit"};
constexpr std::array<std::string_view, kStatCount> kStatKeys{"speed", "stamina", "power", "guts",
                                                             "wiz"};
constexpr Stats kTrainingCommands{101, 105, 102, 103, 106};
// A training at no energy at all fails this often, in tenths of a percent, as the master data's
// training table says.
constexpr int kFailureAtNoEnergy = 500;
constexpr int kWitFailureAtNoEnergy = 250;

// Positions in `Aptitudes`, whose grades run from 1 (G) to 8 (S).
enum AptitudeIndex : int { kTurf, kDirt, kFirstDistance, kFirstStyle = kFirstDistance + 4 };
constexpr int kAptitudeCount = 10;
constexpr int kGradeA = 7;
using Aptitudes = std::array<int, kAptitudeCount>;

constexpr std::array<std::string_view, kAptitudeCount> kAptitudeKeys{
    "proper_ground_turf",         "proper_ground_dirt",         "proper_distance_short",
    "proper_distance_mile",       "proper_distance_middle",     "proper_distance_long",
    "proper_running_style_nige",  "proper_running_style_senko", "proper_running_style_sashi",
    "proper_running_style_oikomi"};
constexpr std::array<std::string_view, kAptitudeCount> kAptitudeNames{
    "Turf", "Dirt",         "Sprint",      "Mile",        "Medium",
    "Long", "Front Runner", "Pace Chaser", "Late Surger", "End Closer"};

// Running styles are numbered 1 to 4, from the front of the field to the back.
constexpr int kStyleCount = 4;
constexpr int style_aptitude(int style) { return kFirstStyle + style - 1; }

// The five kinds of race: four turf distances, and the dirt mile.
enum Division : int { kSprint, kMile, kMedium, kLong, kDirtMile };
constexpr int kDivisionCount = 5;
constexpr int ground_aptitude(int division) { return division == kDirtMile ? kDirt : kTurf; }
constexpr int distance_aptitude(int division) {
  return kFirstDistance + (division == kDirtMile ? kMile : division);
}

enum RaceGrade : int {
  kG1 = 100,
  kG2 = 200,
  kG3 = 300,
  kOpen = 400,
  kPreOpen = 700,
  kMaiden = 800,
  kDebut = 900
};

// The first six conditions are ailments.
enum Condition : int {
  kNightOwl = 1,
  kSlacker,
  kSkinOutbreak,
  kSlowMetabolism,
  kMigraine,
  kPracticePoor,
  kFastLearner,
  kCharming,
  kHotTopic,
  kPracticePerfect
};
constexpr bool is_ailment(int condition) { return condition <= kPracticePoor; }
constexpr std::array<std::string_view, kPracticePerfect> kConditionNames{
    "Night Owl",     "Slacker",      "Skin Outbreak", "Slow Metabolism", "Migraine",
    "Practice Poor", "Fast Learner", "Charming ○",    "Hot Topic",       "Practice Perfect ○"};
// The two passions that a group card's second story can kindle; the learned engines tell them
// apart by these numbers.
constexpr int kFirstPassion = 100;
constexpr std::array<std::string_view, 2> kPassionNames{"Stage Passion", "Encore Passion"};
constexpr bool is_passion(int condition) {
  return condition >= kFirstPassion && condition < kFirstPassion + 2;
}
constexpr std::string_view condition_name(int condition) {
  return is_passion(condition) ? kPassionNames[condition - kFirstPassion]
                               : kConditionNames[condition - 1];
}

enum ScenarioId : int { kUraFinale = 1, kUnityCup, kGrandLive, kMant, kGrandMasters };
constexpr int kScenarioCount = 5;
constexpr std::array<std::string_view, kScenarioCount> kScenarioNames{
    "URA Finale", "Unity Cup", "Grand Live", "Make a New Track!!", "Grand Masters"};

// A turn is half a month. Three years are followed by six turns of finale.
constexpr int kTurnsPerYear = 24;
constexpr int kDebutTurn = 12;
constexpr int kLastCalendarTurn = 72;
constexpr int kLastTurn = 78;
constexpr int year_of(int turn) { return (turn - 1) / kTurnsPerYear + 1; }
constexpr int month_of(int turn) { return (turn - 1) % kTurnsPerYear / 2 + 1; }
constexpr int half_of(int turn) { return (turn - 1) % 2 + 1; }
constexpr bool is_camp(int turn) {
  return (year_of(turn) == 2 || year_of(turn) == 3) && (month_of(turn) == 7 || month_of(turn) == 8);
}

}  // namespace velmor::practice
