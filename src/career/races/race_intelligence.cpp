/*
 * Scores the wanted races of a turn and sorts them, best first. A race's score is its policy
 * adjustment minus two penalties, one for lost races and poor places and one for wins that leaned
 * on clocks. The penalties are worked out from the counters of the statistics at each ranking that
 * uses them, while the policy stays in memory between reloads. The policy starts empty, so
 * ai_race_policy_reload must have succeeded before it can influence an order.
 */
#include "career/races/race_intelligence.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("rerank");

// One race says nothing; from five on, an entry is trusted.
constexpr i64 kStartsToJudge = 2;
constexpr i64 kStartsToTrust = 5;
// A policy adjustment counts in full once it rests on this many races.
constexpr double kStartsForFullAdjustment = 20;

// Without a usable rank the place penalty comes to 98 * 7.5 = 735, so the total lands on
// kMaxPenalty.
constexpr double kUnknownRank = 99;
constexpr double kLossRatePenalty = 55;
constexpr double kPenaltyPerPlace = 7.5;
constexpr double kMaxPenalty = 90;
constexpr double kUncleanRatePenalty = 8;
constexpr double kMaxClockPenalty = 35;

std::optional<double> mean_rank(const DynValue& entry) {
  double sum = 0;
  double count = 0;
  for (const DynValue& item : py_items(entry["ranks"])) {
    // Zero and unreadable ranks are left out of both the sum and the count, so they do not pull
    // the mean down.
    if (const i64 rank = int_or_default(item, 0)) {
      sum += static_cast<double>(rank);
      ++count;
    }
  }
  return count > 0 ? std::optional(sum / count) : std::nullopt;
}

double ratio(i64 part, i64 whole) {
  return static_cast<double>(part) / static_cast<double>(std::max<i64>(whole, 1));
}

DynValue scoped_stats(const DynValue& entry, std::string_view scope) {
  DynValue stats = race_outcome_stats(entry);
  stats.set("scope", scope);
  return stats;
}

}  // namespace

// Four starts with one clean win, no clocks and ranks 1, 3, 4 and 4 give a penalty of 0.75 * 55 +
// 7.5 * 2 = 56.25 and a clock penalty of 0.75 * 8 = 6, with medium confidence.
DynValue race_outcome_stats(const DynValue& entry) {
  const auto counter = [&](std::string_view key) { return int_or_default(entry.get(key), 0); };
  const i64 starts = counter("starts");
  const i64 wins = counter("wins");
  const i64 losses = std::max<i64>(0, starts - wins);
  const std::optional<double> mean = mean_rank(entry);
  const double clean_rate = ratio(counter("clean_wins"), starts);
  // The share is taken of the wins, not of the starts: 2 wins with 1 after a clock give 0.5,
  // however many races were lost.
  const double dependency_rate = wins != 0 ? ratio(counter("wins_after_clock"), wins) : 0.0;

  DynObject stats{{"samples", starts},
                  {"wins", wins},
                  {"losses", losses},
                  {"win_rate", starts != 0 ? DynValue(ratio(wins, starts)) : DynValue()},
                  {"avg_rank", mean},
                  {"clean_wins", counter("clean_wins")},
                  {"wins_after_clock", counter("wins_after_clock")},
                  {"clock_retry_races", counter("clock_retry_races")},
                  {"clocks_used", counter("clocks_used")},
                  {"clean_win_rate", starts != 0 ? DynValue(clean_rate) : DynValue()},
                  {"clock_dependency_rate", dependency_rate},
                  {"clock_policy_enabled_starts", counter("clock_policy_enabled_starts")},
                  {"clock_policy_disabled_starts", counter("clock_policy_disabled_starts")},
                  {"penalty", 0.0},
                  {"clock_dependency_penalty", 0.0},
                  {"confidence", "low"}};
  // Below two starts the zero penalties set above stand, so a single bad result moves no race
  // down. This early form has no clocks_used and leaves its rates unrounded.
  if (starts < kStartsToJudge) {
    stats.remove("clocks_used");
    return stats;
  }

  const double rank = mean.value_or(kUnknownRank);
  const double penalty =
      ratio(losses, starts) * kLossRatePenalty + kPenaltyPerPlace * std::max(rank - 1, 0.0);
  // With no clean win and each win after a clock this comes to 8 + 35 = 43, which the cap below
  // cuts to 35.
  const double clock_penalty =
      (1 - clean_rate) * kUncleanRatePenalty + dependency_rate * kMaxClockPenalty;
  stats.update(
      {{"avg_rank", py_round(rank, 3)},
       {"clean_win_rate", py_round(clean_rate, 4)},
       {"clock_dependency_rate", py_round(dependency_rate, 4)},
       {"penalty", py_round(std::min(penalty, kMaxPenalty), 3)},
       {"clock_dependency_penalty", py_round(std::min(clock_penalty, kMaxClockPenalty), 3)},
       {"confidence", starts >= kStartsToTrust ? "high" : "medium"}});
  return stats;
}

DynValue race_outcome_risk(const DynValue& statistics, i64 program_id, const DynValue& card,
                           const DynValue& name) {
  if (program_id == 0) return DynObject{{"penalty", 0.0}, {"samples", 0}, {"confidence", "none"}};
  const std::string program = std::to_string(program_id);
  if (const std::string profile = race_profile_key(card, name); !profile.empty()) {
    const DynValue& entry = statistics.get("profiles").get(profile).get(program);
    // A profile entry with a single start is passed over for the program's own entry, however few
    // starts that one has.
    if (int_or_default(entry.get("starts"), 0) >= kStartsToJudge) {
      return scoped_stats(entry, "profile");
    }
  }
  return scoped_stats(statistics.get("programs").get(program), "program");
}

RaceIntelligence::RaceIntelligence(const Path& runtime_folder)
    : statistics_(runtime_folder / data::file::kRaceOutcomeStats),
      policy_file_(runtime_folder / data::file::kAiFolder / data::file::kAiRacePolicy) {}

void RaceIntelligence::ai_race_policy_reload() {
  const auto info =
      attempt([&] { return platform::file_info(policy_file_); }).value_or(std::nullopt);
  if (!info || info->modified() <= ai_race_policy_stamp_) return;
  try {
    ai_race_policy_ = py_or(read_json_file(policy_file_, Bom::Keep), DynObject{});
    // The stamp moves on only after a successful read, so a damaged file leaves the old policy in
    // force and is tried again on the next call.
    ai_race_policy_stamp_ = info->modified();
    kLog.info("AI race policy loaded ({} programs)", py_len(ai_race_policy_));
  } catch (const Error& error) {
    kLog.warn("AI race policy load failed: {}", error.what());
  }
}

std::vector<i64> RaceIntelligence::race_rerank(const data::RaceMap& race_map,
                                               std::vector<i64> programs, const DynValue& settings,
                                               const DynValue& chara_info) {
  if (programs.size() < 2) return programs;
  const bool use_policy = ai_race_policy_.truthy() && settings.get("use_ai_race_rerank").truthy();
  std::map<i64, DynValue> risks;
  if (settings.get("use_race_intelligence").truthy()) {
    risks = assess_risks(race_map, programs, settings, chara_info);
  }

  std::map<i64, double> scores;
  for (const i64 program : programs) {
    // The lookup creates an empty value where the statistics are off or could not be read, so a
    // score is built without them too.
    const DynValue& risk = risks[program];
    scores[program] = (use_policy ? policy_adjustment(program) : 0.0) -
                      py_float_or(risk["penalty"]) - py_float_or(risk["clock_dependency_penalty"]);
  }
  std::vector<i64> ranked = programs;
  // With equal scores, as when both settings are off, the stable sort keeps the caller's order. An
  // adjustment of 5 against penalties of 56.25 and 6 scores -57.25 and falls behind a race at 0.
  std::ranges::stable_sort(ranked, std::greater{}, [&](i64 program) { return scores.at(program); });
  if (ranked != programs) {
    kLog.info("AI re-ranked wanted races: {} -> {}", py_int_list_repr(programs),
              py_int_list_repr(ranked));
  }
  return ranked;
}

// A failure drops the risks of the whole list, so no race is compared with penalties while another
// lacks them. Annotations written before the failure remain, as do those of earlier calls for
// other programs.
std::map<i64, DynValue> RaceIntelligence::assess_risks(const data::RaceMap& race_map,
                                                       const std::vector<i64>& programs,
                                                       const DynValue& settings,
                                                       const DynValue& chara_info) {
  try {
    const i64 card_id = py_int_or_zero(chara_info.get("card_id"));
    const DynValue statistics = statistics_.read();
    std::map<i64, DynValue> risks;
    for (const i64 program : programs) {
      const DynValue& risk = risks[program] =
          race_outcome_risk(statistics, program, card_id, settings["name"]);
      DynObject race = data::program_row_get(race_map, program).members();
      race.update({{"program_id", program},
                   {"outcome_risk", risk},
                   {"outcome_risk_penalty", py_float_or(risk["penalty"])}});
      risk_annotations_[program] = std::move(race);
    }
    return risks;
  } catch (const Error& error) {
    kLog.warn("race intelligence risk lookup failed: {}", error.what());
    return {};
  }
}

double RaceIntelligence::policy_adjustment(i64 program_id) const {
  const DynValue& row = ai_race_policy_.get(std::to_string(program_id));
  const double adjustment = py_float_or(row.get("adjustment"));
  const auto starts = static_cast<double>(py_int_or_zero(row.get("starts")));
  // An adjustment of 8 resting on 5 races counts as 8 * 0.25 = 2; from 20 races on it counts as
  // the full 8.
  return adjustment * std::min(starts / kStartsForFullAdjustment, 1.0);
}

}  // namespace velmor::career
