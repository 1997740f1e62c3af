/*
 * Decides whether a career keeps its first set of sparks or pays for a second, and answers the
 * number of the set to keep. The checks that cost nothing run first: the settings, the first set
 * and the wishes are read, and the purchase is tried only when a reroll is possible and the first
 * set scores too low. After a reroll both sets are scored against the same wishes, and the second
 * has to win outright. The choice goes into the run state once the first set has been scored,
 * except when the reroll was refused.
 */
#include "career/finish/spark_reroll.h"

#include "career/finish/live_settings.h"
#include "career/finish/reroll_purchase.h"
#include "career/finish/spark_wishes.h"
#include "career/runner/career_runner.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::career {
namespace {

constexpr i64 kFirstSet = 1;
constexpr i64 kSecondSet = 2;

// The status's "spark_reroll".
struct SparkChoice {
  i64 kept = kFirstSet;
  i64 score1 = 0;
  // Stays empty without a reroll, and also when a second set was paid for but could not be read.
  std::optional<i64> score2 = {};
  std::optional<i64> tp = {};  // spent on the reroll
};

// Whether a reroll took place is told by tp holding a value, so one that spent 0 TP still counts
// as rerolled. The kept set is handed back so that a caller can publish and return in one step.
i64 publish(CareerRunner& runner, const SparkChoice& choice) {
  runner.run_state.set("spark_reroll", DynObject{{"rerolled", choice.tp.has_value()},
                                                 {"kept", choice.kept},
                                                 {"score1", choice.score1},
                                                 {"score2", choice.score2},
                                                 {"tp", choice.tp}});
  return choice.kept;
}

// Empty when a reroll can be considered.
std::string_view reroll_obstacle(const DynValue& offer, const SparkSet& first,
                                 const SparkWishList& wishes) {
  if (!offer.is_object()) return "the game showed no first set - kept set 1";
  // A count that is missing or no integer is taken as 0, which rules the purchase out.
  if (offer["lottery_remain_num"].as_int().value_or(0) < 1) {
    return "no reroll left this career - kept set 1";
  }
  if (first.empty()) return "the first set could not be read - kept set 1";
  return wishes.empty() ? "no wanted sparks are listed - kept set 1, no reroll" : "";
}

SparkChoice spark_sets_compare(CareerRunner& runner, i64 turn, const SparkWishList& wishes,
                               const SparkSet& first, const RerollOutcome& reroll) {
  const SparkScore score1 = wishes.score(first);
  // The TP is entered before the second set is read, so that the status shows the reroll and its
  // cost on the early return below too, where kept is still 1.
  SparkChoice choice{.score1 = score1.points, .tp = reroll.tp_spent};
  const SparkSet second = spark_set_read(reroll.sets, kSecondSet, runner.career.data->factor_map);
  if (second.empty()) {
    spark_note(runner, turn,
               fmt::format("rerolled ({} TP) but the second set could not be read - kept set 1",
                           reroll.tp_spent));
    return choice;
  }

  const SparkScore score2 = wishes.score(second);
  // The comparison is strict: with 12 points and no missed must-haves on both sides it is false,
  // and set 1 stays.
  const bool better = score2.beats(score1);
  choice.kept = better ? kSecondSet : kFirstSet;
  choice.score2 = score2.points;
  spark_note(runner, turn,
             fmt::format("rerolled ({} TP{}); kept set {}: {} - {}", reroll.tp_spent, reroll.text,
                         choice.kept,
                         spark_comparison_text(better ? score2 : score1, better ? score1 : score2),
                         wishes.matches_text(better ? second : first)));
  return choice;
}

}  // namespace

i64 choose_spark_set(CareerRunner& runner, const DynValue& selection, i64 turn) {
  const DynValue settings = live_settings_with(runner, "spark_reroll");
  if (!switch_value_on(settings["spark_reroll"])) return kFirstSet;

  const SparkWishList wishes(settings);
  const DynValue& offer = selection["data"]["single_mode_factor_select_common"];
  const SparkSet first =
      spark_set_read(offer["factor_select_info_array"], kFirstSet, runner.career.data->factor_map);
  // Has to come before the scoring: with no wishes a set scores 0 against a threshold of 0 and
  // would be reported as good enough.
  if (const std::string_view obstacle = reroll_obstacle(offer, first, wishes); !obstacle.empty()) {
    spark_note(runner, turn, obstacle);
    return kFirstSet;
  }

  const SparkScore score = wishes.score(first);
  if (wishes.is_good_enough(score)) {
    spark_note(runner, turn,
               fmt::format("set 1 is good enough ({}; your list scores {}) - no reroll",
                           wishes.matches_text(first), score.points));
    return publish(runner, {.score1 = score.points});
  }

  const RerollOutcome reroll = reroll_purchase(runner, settings, selection, turn);
  switch (reroll.kind) {
    case RerollOutcome::Kind::Rerolled:
      return publish(runner, spark_sets_compare(runner, turn, wishes, first, reroll));
    case RerollOutcome::Kind::NoTp:
      spark_note(runner, turn, reroll.text + "; kept set 1");
      return publish(runner, {.score1 = score.points});
    case RerollOutcome::Kind::Failed: break;
  }
  // Only Failed gets here, as the other kinds return above. It is logged as a warning and leaves
  // the "spark_reroll" status unset.
  spark_note(runner, turn, reroll.text + " - kept set 1", true);
  return kFirstSet;
}

}  // namespace velmor::career
