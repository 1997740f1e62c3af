/*
 * Sends an account's queued upgrades to the game and records how each step went. One template
 * drives both kinds: it takes the batch out of the state, builds a picture of the account from the
 * home reply, then tests and sends the steps in order, updating that picture after each success. A
 * step that no longer fits is passed over, but an error from a request ends the sending for that
 * batch. The results go into the state in one update at the end.
 */
#include "roster/upgrades/upgrade_runs.h"

#include <algorithm>

#include "accounts/snapshots/account_snapshot.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"
#include "game/api/game_error.h"
#include "roster/upgrades/potential_plan.h"
#include "roster/upgrades/upgrade_queue.h"

namespace velmor::roster {
namespace {

constexpr std::string_view kTraineeGone = "the account no longer has this trainee";

// Accepts a whole reply as well as its bare data, so callers need not know which they hold.
const DynValue& data_of(const DynValue& reply) {
  return reply["data"].is_object() ? reply["data"] : reply;
}

// The pointer goes into the vector, so it holds only as long as the vector does not grow or
// shrink.
TraineeLevel* find_trainee(std::vector<TraineeLevel>& trainees, i64 card_id) {
  const auto found = std::ranges::find(trainees, card_id, &TraineeLevel::card_id);
  return found == trainees.end() ? nullptr : &*found;
}

// Each kind of upgrade follows the account through its own steps, so that a later step is tested
// against what the earlier ones spent.
class PotentialUpgrades {
 public:
  static constexpr std::string_view kBatch = kPotentialBatch;
  static constexpr std::string_view kResults = "potential_results";
  static constexpr auto steps_read = potential_steps_read;

  explicit PotentialUpgrades(const DynValue& home)
      : trainees_(trainee_levels_read(home)), held_(item_counts_read(home)) {}

  // `to` is the planned level before sending, and the level that the reply reports afterwards.
  static std::string heading(const PotentialStep& step, i64 to) {
    return fmt::format("[POTENTIAL] card {}: level {} -> {}", step.card_id, step.from, to);
  }

  std::optional<std::string> skip_reason(const PotentialStep& step) {
    const TraineeLevel* trainee = find_trainee(trainees_, step.card_id);
    if (!trainee) return std::string(kTraineeGone);
    if (trainee->level != step.from) {
      return fmt::format("its Potential Level is {} now, not {} as planned", trainee->level,
                         step.from);
    }
    // The cost includes the money, so a lack of money shows up here like that of an item. Only the
    // first shortfall, the one with the lowest item id, is named in the answer.
    const std::vector<ItemShortfall> shortfalls = item_shortfalls(cost_of(step), held_);
    if (shortfalls.empty()) return std::nullopt;
    const auto [item_id, need, held] = shortfalls.front();
    return fmt::format("needs {} of item {}, the account holds {}", need, item_id, held);
  }

  // Answers the line for the log.
  std::string send(const PotentialStep& step, game::AccountApi& api) {
    const DynValue reply = api.potential_level_up(step.card_id, step.from, step.to);
    const DynValue& data = data_of(reply);
    // The level in the reply wins over the planned one, and a later step of the same trainee is
    // tested against it.
    const i64 level = whole_number_of(data["card_data"]["talent_level"]).value_or(step.to);
    // Relies on skip_reason having found the trainee just before; the pointer is not tested here.
    find_trainee(trainees_, step.card_id)->level = level;
    // The planned cost comes off first, then the counts in the reply overwrite it. With 500 held,
    // a cost of 120 and a reported 380, this gives 380; the other order would take the cost twice
    // and give 260. Items that the reply leaves out keep the reckoned count.
    for (const auto& [item_id, count] : cost_of(step)) held_[item_id] -= count;
    counts_update(held_, data["item_data_array"], "item_id", "number");
    return heading(step, level) + " ok";
  }

  // run_batch calls this for both kinds. Here only the results are stored, and the rest of the
  // state stays as it is.
  void write_changes(DynValue&) const {}

 private:
  // Works on a copy, since the step keeps its money apart from its items while `held_` counts both
  // in one map.
  static ItemCounts cost_of(const PotentialStep& step) {
    ItemCounts cost = step.items;
    cost[accounts::kMoneyItemId] += step.money;
    return cost;
  }

  std::vector<TraineeLevel> trainees_;
  ItemCounts held_;
};

class StarUpgrades {
 public:
  static constexpr std::string_view kBatch = kStarUpBatch;
  static constexpr std::string_view kResults = "star_up_results";
  static constexpr auto steps_read = star_up_steps_read;

  explicit StarUpgrades(const DynValue& home)
      : trainees_(trainee_stars_read(home)), pieces_(held_pieces_read(home)) {}

  static std::string heading(const StarUpStep& step, i64 to) {
    return fmt::format("[STAR-UP] card {}: {} -> {} stars", step.card_id, step.from, to);
  }

  std::optional<std::string> skip_reason(const StarUpStep& step) {
    const TraineeLevel* trainee = find_trainee(trainees_, step.card_id);
    if (!trainee) return std::string(kTraineeGone);
    if (trainee->level != step.from) {
      return fmt::format("it has {} stars now, not {} as planned", trainee->level, step.from);
    }
    // A card without an entry counts as 0 pieces held, which gives another message than pieces
    // that were never read.
    const auto need = star_up_need(
        step.from, pieces_ ? std::optional(value_or(*pieces_, step.card_id)) : std::nullopt);
    if (const auto* reason = std::get_if<std::string>(&need)) return *reason;
    return std::nullopt;
  }

  std::string send(const StarUpStep& step, game::AccountApi& api) {
    const DynValue reply = api.trainee_star_up(step.card_id, step.from, step.to);
    const DynValue& data = data_of(reply);
    const i64 stars = whole_number_of(data["card_data"]["rarity"]).value_or(step.to);
    find_trainee(trainees_, step.card_id)->level = stars;
    // `pieces_` has a value here, because skip_reason turns every step down when the pieces are
    // not known. The reference stays valid while the map gains entries, so the log line below
    // shows the count after the reply was applied.
    i64& left = (*pieces_)[step.card_id];
    left -= step.pieces;
    counts_update(*pieces_, data[data.contains("piece_data") ? "piece_data" : "piece_data_array"],
                  "piece_id", "piece_num");
    raised_[step.card_id] = stars;
    return fmt::format("{} ok ({} pieces spent, {} left)", heading(step, stars), step.pieces, left);
  }

  // So that the dashboard shows the new stars before the account is next visited.
  void write_changes(DynValue& state) const {
    for (const auto& [card_id, stars] : raised_) {
      // The type checks leave a state that has no such list or object as it was, rather than
      // starting one with the raised trainees alone.
      if (state["trainees"].is_array()) {
        for (DynValue& trainee : state.slot("trainees").ensure_array()) {
          if (whole_number_of(trainee["card_id"]) == card_id) trainee.set("rarity", stars);
        }
      }
      if (state["pieces"].is_object()) {
        // The lookup finds an entry for each raised card, since `send` makes one before it notes
        // the raise.
        state.slot("pieces").set(std::to_string(card_id), pieces_->at(card_id));
      }
    }
  }

 private:
  std::vector<TraineeLevel> trainees_;
  std::optional<ItemCounts> pieces_;
  // Filled only after a successful request. A card raised twice keeps the later count.
  std::map<i64, i64> raised_;  // Card id -> new stars.
};

// `ok` comes only with `sent`. A step with `sent` alone went to the game and ended in an error;
// one with neither was skipped or held back.
struct StepFate {
  bool ok = false;
  bool sent = false;
  std::string message;
};

template <class Upgrades, class Step>
StepFate run_step(Upgrades& upgrades, const Step& step, const UpgradeRun& run, BatchTally& tally) {
  // The remaining steps are still passed through here, so that each of them gets its line in the
  // results.
  if (tally.stopped_at_refusal) {
    return {.message = "not sent - an earlier step was refused, so the rest was stopped"};
  }
  const std::string heading = Upgrades::heading(step, step.to);
  // A skip costs no request and does not stop the batch; the next step is tried as usual.
  if (const auto reason = upgrades.skip_reason(step)) {
    run.log(fmt::format("{} skipped ({})", heading, *reason));
    return {.message = "skipped - " + *reason};
  }
  // The tally rises only after `send` has returned, so a step that throws is not counted as
  // raised.
  try {
    run.log(upgrades.send(step, run.api));
    ++tally.raised;
    return {.ok = true, .sent = true, .message = "done"};
  } catch (const Error& error) {
    run.log(fmt::format("{} FAILED ({}) - the rest is stopped", heading,
                        game::game_error_code_text(error)));
    tally.stopped_at_refusal = true;
    return {.sent = true, .message = "refused by the game: " + error.message()};
  }
}

// `Upgrades` must offer `kBatch`, `kResults`, `steps_read`, `heading`, `skip_reason`, `send` and
// `write_changes`, as the two classes above do.
template <class Upgrades>
std::optional<BatchTally> run_batch(const UpgradeRun& run) {
  // Must come before the first request: once the batch is out of the file, a run that breaks off
  // midway cannot send it again. When it cannot be taken out, nothing is sent.
  const DynValue batch = UpgradeQueue(run.states, run.slug).upgrade_batch_take(Upgrades::kBatch);
  if (!batch.contains("steps")) return std::nullopt;

  // Built once for the batch, as the steps share its running levels and counts.
  Upgrades upgrades(data_of(run.home));
  BatchTally tally;
  DynArray results;
  for (const auto& step : Upgrades::steps_read(batch["steps"])) {
    const auto [ok, sent, message] = run_step(upgrades, step, run, tally);
    results.push_back(DynObject{{"card_id", step.card_id},
                                {"from", step.from},
                                {"to", step.to},
                                {"ok", ok},
                                {"sent", sent},
                                {"message", message}});
  }
  // The upgrades stand even when their record cannot be stored.
  attempt([&] {
    // The changed holdings and the results go into the same update, so that they are stored
    // together.
    run.states.account_state_update(run.slug, [&](DynValue& state) {
      upgrades.write_changes(state);
      // This "ok" is the number of steps that went through, while "ok" inside a step is true or
      // false.
      state.set(Upgrades::kResults, DynObject{{"at", run.now},
                                              {"ok", tally.raised},
                                              {"stopped", tally.stopped_at_refusal},
                                              {"steps", results}});
    });
  });
  return tally;
}

}  // namespace

std::optional<BatchTally> potential_batch_run(const UpgradeRun& run) {
  return run_batch<PotentialUpgrades>(run);
}

std::optional<BatchTally> star_up_batch_run(const UpgradeRun& run) {
  return run_batch<StarUpgrades>(run);
}

BatchOutcome upgrade_batches_run(const UpgradeRun& run) {
  // Braced initialisers are evaluated from left to right, which is what puts the Potential Levels
  // first.
  return {.potential = potential_batch_run(run), .star_up = star_up_batch_run(run)};
}

void queued_upgrades_run(accounts::AccountStateFile& states, const std::string& slug,
                         game::AccountApi& api, double now, std::string_view reason,
                         const LineSink& log) {
  if (slug.empty() || !UpgradeQueue(states, slug).upgrade_batch_pending()) return;
  log(fmt::format("Queued trainee upgrades: running them after {}.", reason));
  DynValue home;
  try {
    // Loaded while the batches are still in the state file, so a failure here leaves them queued.
    home = api.load();
  } catch (const Error& error) {
    log(
        fmt::format("Queued trainee upgrades: the Home data could not be loaded ({}) - they wait "
                    "for the next visit.",
                    error.message()));
    return;
  }
  const BatchOutcome outcome = upgrade_batches_run(
      {.states = states, .slug = slug, .home = home, .now = now, .api = api, .log = log});
  for (const std::string& summary : batch_outcome_lines(outcome)) log(summary);
}

}  // namespace velmor::roster
