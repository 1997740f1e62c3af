// The fitted race outcome model of the Grand Masters look-ahead: from a trainee's stats,
// aptitudes, style and skills, the chance of each finishing place in one race, the chance of a
// re-run after a loss, and the finishing-margin and skill-activation classes of a result.
// The record is fitted data; the operations are pure and allocate nothing per race.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engines/common/outcome.h"
#include "platform/types.h"

namespace velmor::engines {

constexpr std::size_t kRaceFeatures = 17;
constexpr std::size_t kRivalSlots = 17;
constexpr std::size_t kMaxRunners = 18;

// One race family's fitted performance: the score's scale a, the energy term c, the spread s, an
// offset, a bad-day tail (weight pi, m spreads lower, tau times wider) and a named rival.
struct RaceFamily {
  bool has_rival = false;
  double rival = 0;
  double a = 0, c = 0, s = 1, offset = 0, pi = 0, m = 0, tau = 1;
};
enum class RaceFamilyId : std::size_t {
  opt,
  goal0,
  goal1,
  goal3,
  goal5,
  finale,
  goddess24,
  goddess48,
  goddess72
};

// An ordered-logit model over five classes: four cut points and its weights.
template <std::size_t N>
struct OrderedLogit {
  std::array<double, 4> theta{};
  std::array<double, N> beta{};
};

struct GmRaceModel {
  std::array<RaceFamily, 9> families{};
  bool margin_present = false;
  OrderedLogit<5> margin_win;
  OrderedLogit<5> margin_lose;
  bool activation_present = false;
  OrderedLogit<12> activation;
  std::array<double, 3> fallback_shares{};  // passive, active, not allowed
  std::array<double, kRaceFeatures> w{};
  std::array<std::array<double, kRivalSlots>, 16> ordinary_rows{};  // class x 4 + turn band
  std::array<std::array<double, kRivalSlots>, 3> goddess_rows{};    // turns 24, 48, 72
  double clock_rerun_logit_offset = 0;
  std::array<double, 9> apt_offset{};  // by aptitude grade 0 to 8
};

// The trainee as a race sees her: aptitudes (grades 1 G to 8 S) short, mile, middle, long, turf,
// dirt, front, leader, betweener, chaser; speed, stamina, power, guts, wit; running style,
// motivation, vital; white, gold and unique skills.
using RaceEntrant = std::array<i64, 21>;

enum class RaceKind : u8 { goal = 0, optional = 1, goddess = 2, finale = 3 };

struct GmRaceQuery {
  i64 race_id = 0;
  i64 grade = 0;
  i64 distance = 0;
  i64 turn = 0;
  i64 runners = 0;  // 0: a full field of 18
  RaceKind kind = RaceKind::optional;
  u8 kind_argument = 0;  // goal: the place needed (0 none, 4+ top five); goddess: 1 to 3
  u8 dirt = 0;
};

struct RacePrediction {
  std::array<double, kMaxRunners> place{};  // entry k: finishing k + 1
  double success = 0;
  i64 needed_place = 1;
  i64 runners = 1;
  double score = 0;
  double raw_success = 0;
  RaceKind kind = RaceKind::optional;
  u8 kind_argument = 0;
};

struct RunnerRaceInput {
  i64 speed = 0, stamina = 0, power = 0, guts = 0, wit = 0;
  i64 motivation = 0;
  i64 running_style = 2;
  i64 distance_aptitude = 7, ground_aptitude = 7, style_aptitude = 7;
  i64 white_skills = 0, gold_skills = 0, unique_skills = 0;
  u8 runner_kind = 0;  // 0 the trainee, 2 a mob
};
std::array<double, kRaceFeatures> runner_race_features(const RunnerRaceInput& input, i64 distance);

RacePrediction gm_race_outcome(const GmRaceModel& model, const RaceEntrant& entrant,
                               const GmRaceQuery& query);
RacePrediction gm_race_model_predict(const GmRaceModel& model, const RaceEntrant& entrant,
                                     const GmRaceQuery& query);
// The success chance of a re-run after the race was lost; none for a goddess race.
std::optional<double> logit_shift_prob(const GmRaceModel& model, const RacePrediction& prediction);

// Where a skill can fire: distance bits short to long, style bits front to chaser, ground bits
// turf and dirt; a passive skill is on for the whole race.
struct SkillActEntry {
  u8 passive = 0;
  u8 distance_mask = 0;
  u8 style_mask = 0;
  u8 ground_mask = 0;
};
using SkillActTable = std::unordered_map<i64, SkillActEntry>;
// The table's JSON document: rows [id, passive, distance mask, style mask, ground mask].
Outcome<SkillActTable> gm_skill_act_load(std::string_view text);

std::array<double, 5> ordered_logit5(const std::array<double, 4>& theta, double z);
// Which of the trainee's skills may fire: allowed passives, allowed actives, not allowed.
using SkillActivationCounts = std::array<double, 3>;
// A skill the table does not know counts as an allowed active; so does every skill of an empty
// table. Without skills, the learned counts are split by the model's fallback shares.
SkillActivationCounts skill_activation_counts(const GmRaceModel& model, const SkillActTable& table,
                                              const RaceEntrant& entrant, i64 distance, u8 dirt,
                                              const std::vector<i64>& skill_ids);
std::array<double, 5> margin_class_probs(const GmRaceModel& model, const RacePrediction& prediction,
                                         const GmRaceQuery& query, i64 place);
std::array<double, 5> activation_band_probs(const GmRaceModel& model, const RaceEntrant& entrant,
                                            const GmRaceQuery& query,
                                            const SkillActivationCounts& counts, i64 place,
                                            i64 runners);

}  // namespace velmor::engines
