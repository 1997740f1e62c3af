/*
 * Buys one reroll of the sparks with TP and answers with the new sets, or with a text saying why
 * there are none. It reads the account again, then loops: find TP for the cost and the reserve,
 * send the request, and on a failure decide whether another pass makes sense. A lower cost, a
 * re-sync and a pause are each granted once, so the loop ends after at most four reroll requests.
 * The TP is read afresh from the API's cache on each pass and projected to the server time last
 * seen in a selection or reroll reply.
 */
#include "career/finish/reroll_purchase.h"

#include <algorithm>

#include "career/finish/spark_wishes.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "career/turn/step_recovery.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"
#include "game/api/tp_refill.h"

namespace velmor::career {
namespace {

using enum RerollOutcome::Kind;

constexpr i64 kRerollTp = 30;
constexpr i64 kCampaignRerollTp = 15;
constexpr i64 kCareerTp = 30;
constexpr i64 kSecondsPerTp = 600;
constexpr int kMaxRefills = 3;
constexpr double kBusyPauseSeconds = 1.5;
// The result codes on which the reroll is tried again at the campaign's cost.
constexpr std::initializer_list<i64> kWrongCost = {2508, 2509};

struct RefillMode {
  std::string_view source;
  std::string_view label;
};

// Nothing when "Restore TP" is off.
std::optional<RefillMode> refill_mode_of(i64 allow_recover_tp) {
  if (allow_recover_tp < 1) return std::nullopt;
  if (allow_recover_tp == 2) return RefillMode{"auto", "TP drinks, then carats"};
  if (allow_recover_tp == 3) return RefillMode{"jewels", "carats"};
  // Besides 1, a value above 3 ends up here too.
  return RefillMode{"items", "TP drinks"};
}

// `full_at` is the second, by the game's clock, at which the TP is full. `to_value` uses the key
// names that `tp_info_read` looks for, so a reading can be written out and read back at a later
// time.
struct TpReading {
  i64 tp = 0;
  i64 max_tp = 0;
  i64 full_at = 0;

  DynValue to_value() const {
    return DynObject{{"current_tp", tp}, {"max_tp", max_tp}, {"max_recovery_time", full_at}};
  }
};

// Rounds up by flooring the negated amount: 601 seconds at 600 per TP give -floor(-601 / 600) = 2.
i64 ceil_div(i64 amount, i64 unit) { return -floor_div(-amount, unit); }

// With what has come back by `now`.
std::optional<TpReading> tp_info_read(const DynValue& tp_info, std::optional<i64> now) {
  const auto current = value_as_int(tp_info["current_tp"]);
  const i64 max_tp = value_as_int(tp_info["max_tp"]).value_or(0);
  // Without a current value or a usable maximum there is no reading, which callers must tell apart
  // from 0 TP.
  if (!current || max_tp < 1) return std::nullopt;
  TpReading reading{.tp = *current,
                    .max_tp = max_tp,
                    .full_at = value_as_int(tp_info["max_recovery_time"]).value_or(0)};
  if (now) {
    // Counts back from the moment the TP is full: with a maximum of 100 and 1500 seconds to go,
    // three points are still missing, so 97 are there. A point only partly restored is not
    // counted. Once that moment has passed, the TP is at least the maximum, and a current value
    // above it is kept.
    const i64 wait = saturating_add(reading.full_at, -*now);
    reading.tp = wait > 0 ? std::max<i64>(max_tp - ceil_div(wait, kSecondsPerTp), 0)
                          : std::max(*current, max_tp);
  }
  return reading;
}

std::optional<i64> server_time_of(const DynValue& reply) {
  const DynValue& time = reply["data_headers"]["servertime"];
  if (!time.is_number()) return std::nullopt;
  return std::max<i64>(json_number_as_int(time), 0);
}

// What the next career will cost, which a campaign may lower.
i64 next_career_tp(CareerRunner& runner, std::optional<i64> now) {
  if (!runner.hooks.campaign_effect) return kCareerTp;
  const double instant = now ? static_cast<double>(*now) : runner.clock.now();
  const auto cost = runner.hooks.campaign_effect(runner.api.scenario_id(), instant);
  // An empty cost fails the first comparison, so it falls back to the full price just as a cost
  // outside 1 to 30 does.
  return cost >= 1 && cost <= kCareerTp ? *cost : kCareerTp;
}

// The failure of a game call; nothing when it got through. A stop is passed on.
template <class Call>
std::optional<game::GameApiError> failure_of(Call call) {
  try {
    call();
    return std::nullopt;
  } catch (const game::GameApiError& error) {
    return error;
  } catch (const Error& error) {
    if (is_user_stop(error)) throw;
    // Other errors are wrapped so that callers deal with one type and can use its text and code
    // alike.
    return game::GameApiError(game::GameApiError::Type::RuntimeError, error.what());
  }
}

// Good for a single `run`: the lowered cost, the retry flags and the first TP figure are not reset
// afterwards.
class RerollPurchase {
 public:
  RerollPurchase(CareerRunner& runner, const DynValue& settings, const DynValue& selection,
                 i64 turn)
      : runner_(runner), turn_(turn), now_(server_time_of(selection)) {
    const DynValue& count = selection["data"]["single_mode_factor_select_common"]["lottery_count"];
    lottery_count_ = std::max<i64>(count.as_int().value_or(1), 1);
    const DynValue& keep_tp = settings["spark_reroll_keep_tp"];
    // Only a literal false gives up the reserve; a missing or null setting keeps the next career's
    // TP back.
    if (keep_tp != DynValue(false)) reserve_ = next_career_tp(runner, now_);
    auto mode = value_as_int(settings["allow_recover_tp"]);
    // The run settings are asked only when the given ones hold no number. A 0 is a number, so it
    // turns the refill off without looking further.
    if (!mode) mode = value_as_int(runner.career.settings["allow_recover_tp"]);
    refill_mode_ = refill_mode_of(mode.value_or(0));
  }

  RerollOutcome run() {
    // Not fatal, because the API still has the TP it cached earlier.
    if (const auto failure = resync()) {
      kRunnerLog.info("Sparks: the account could not be read again ({}) - using the TP last seen",
                      failure->what());
    }
    for (bool first_pass = true;; first_pass = false) {
      // When `find_tp` gives no reason, `tp_` is set, and the request below relies on that.
      if (const auto reason = find_tp()) return no_tp(*reason, first_pass);
      DynValue reply;
      const auto failure = failure_of(
          [&] { reply = runner_.api.spark_reroll(lottery_count_, cost_, tp_->to_value()); });
      if (!failure) return rerolled(reply);
      if (auto text = prepare_retry(*failure)) return {.kind = Failed, .text = std::move(*text)};
    }
  }

 private:
  std::optional<game::GameApiError> resync() {
    return failure_of([&] { runner_.api.spark_resync(); });
  }

  // The game's wish for a fresh look at the account is granted once.
  bool grant_resync(const Error& error) {
    // The flag is set only after the code has matched, so an unrelated error doesn't use up the
    // one re-sync.
    if (!game::game_error_has_code(error, {result_code::kResyncNeeded}) ||
        std::exchange(resynced_, true)) {
      return false;
    }
    spark_note(runner_, turn_,
               fmt::format("the game asked for a re-sync ({}) - reading the account again and "
                           "trying once more",
                           error.what()));
    return true;
  }

  void read_tp() { tp_ = tp_info_read(runner_.api.cached_tp_info(), now_); }

  // Each of the next four answers why the reroll cannot go, or nothing when it can.

  std::optional<std::string> spark_tp_check() const {
    if (!tp_) return "the TP is not known";
    if (tp_->tp < cost_) return fmt::format("{} TP, the reroll costs {}", tp_->tp, cost_);
    // At a cost of 30 and a reserve of 30, 60 TP pass, while 59 would leave 29 and are refused.
    if (tp_->tp - cost_ >= reserve_) return std::nullopt;
    return fmt::format(
        "{} TP - rerolling would leave {} and the next career needs {} (keep TP is on)", tp_->tp,
        tp_->tp - cost_, reserve_);
  }

  std::optional<std::string> spark_tp_refill_run(i64 target) {
    if (!refill_mode_) return "Restore TP is off";
    const auto [source, label] = *refill_mode_;
    // Only refills that got through are counted. The loop still ends, since a failed one returns
    // unless it can use the single re-sync.
    for (int refills = 0; refills < kMaxRefills;) {
      const i64 units = std::max<i64>(ceil_div(target - tp_->tp, game::kTpPerRefill), 1);
      const auto failure =
          failure_of([&, source = source] { runner_.api.spark_tp_refill(units, source); });
      if (failure) {
        const auto text = fmt::format("the TP refill ({}) failed: {}", label, failure->what());
        if (!grant_resync(*failure)) return text;
        if (const auto unread = resync()) {
          return fmt::format("{}; the account could not be read again ({})", text, unread->what());
        }
      } else {
        ++refills;
      }
      // Read again after a re-sync as well: the fresh figure may already reach the target, and
      // then no further refill is bought.
      read_tp();
      if (!tp_) return "the TP after the refill could not be read";
      if (tp_->tp >= target) return std::nullopt;
    }
    return fmt::format("the TP refill ({}) left {} of the {} needed", label, tp_->tp, target);
  }

  std::optional<std::string> find_tp() {
    read_tp();
    const auto shortage = spark_tp_check();
    // Without a reading the shortage is final, because a refill can't be sized from an unknown TP.
    if (!shortage || !tp_) return shortage;
    const i64 before = tp_->tp;
    if (const auto failure = spark_tp_refill_run(cost_ + reserve_)) {
      return fmt::format("{}; {}", *shortage, *failure);
    }
    // The figure from before the first refill is kept, so a refill on a later pass still reports
    // the rise from where the TP first stood.
    if (!tp_before_refill_) tp_before_refill_ = before;
    refill_note_ = fmt::format("; TP refilled first {} -> {} with {}", *tp_before_refill_, tp_->tp,
                               refill_mode_->label);
    return std::nullopt;
  }

  std::optional<std::string> prepare_retry(const Error& error) {
    // The next pass checks the TP against the lower cost again. As the cost has changed by then,
    // this branch can't be taken twice.
    if (cost_ == kRerollTp && game::game_error_has_code(error, kWrongCost)) {
      cost_ = kCampaignRerollTp;
      spark_note(runner_, turn_,
                 fmt::format("the game refused the reroll at {} TP ({}) - trying {} TP once",
                             kRerollTp, error.what(), cost_));
      return std::nullopt;
    }
    if (grant_resync(error)) {
      // Unlike at the start of `run`, a failed read ends the attempt here, since the game has
      // asked for it.
      const auto unread = resync();
      if (!unread) return std::nullopt;
      return fmt::format("the reroll failed ({}) and the account could not be read again ({})",
                         error.what(), unread->what());
    }
    // Stands before the test for a busy game, so being busy a second time ends the attempt instead
    // of pausing again.
    if (paused_) return fmt::format("the reroll failed again after a pause ({})", error.what());
    if (!game::game_error_has_code(error, {result_code::kBusy})) {
      return fmt::format("the reroll failed ({})", error.what());
    }
    spark_note(runner_, turn_,
               fmt::format("the game was busy ({}) - trying the reroll once more at {} TP after a "
                           "short pause",
                           error.what(), cost_));
    paused_ = true;
    runner_.clock.sleep(kBusyPauseSeconds);
    // A stop during the pause is answered as a failed reroll with this text; it is not thrown.
    if (runner_.run_state.stop_requested()) return "a stop was asked during the pause";
    return std::nullopt;
  }

  // On a later pass a request has already been refused, so the text names the cost then in force
  // instead of the first set.
  RerollOutcome no_tp(std::string_view reason, bool first_pass) const {
    return {.kind = NoTp,
            .text = first_pass ? fmt::format("set 1 misses your list but no reroll - {}", reason)
                               : fmt::format("no reroll at {} TP - {}", cost_, reason)};
  }

  RerollOutcome rerolled(const DynValue& reply) {
    const DynValue& lottery = reply["data"]["single_mode_factor_lottery_common"];
    // Moves to the time of this reply, so that the readings before and after are projected to the
    // same instant and TP regained meanwhile isn't mistaken for a smaller cost.
    if (const auto time = server_time_of(reply)) now_ = time;
    // `tp_` was itself a valid reading, so this one reads too and is used below without a check.
    const auto before = tp_info_read(tp_->to_value(), now_);
    const auto after = tp_info_read(lottery["tp_info"], now_);
    // A fall from 60 to 30 gives 30 spent. When the new TP is unknown or hasn't fallen, the cost
    // that was sent is reported instead.
    return {.kind = Rerolled,
            .text = refill_note_,
            .sets = lottery["factor_select_info_array"],
            .tp_spent = after && before->tp > after->tp ? before->tp - after->tp : cost_};
  }

  CareerRunner& runner_;
  i64 turn_;
  std::optional<i64> now_;  // by the game's clock
  i64 lottery_count_ = 1;
  i64 reserve_ = 0;  // the TP that has to be left afterwards
  std::optional<RefillMode> refill_mode_;

  i64 cost_ = kRerollTp;
  std::optional<TpReading> tp_;
  std::optional<i64> tp_before_refill_;
  std::string refill_note_;
  // Shared by the refill and the reroll: whichever needs the re-sync first leaves none for the
  // other.
  bool resynced_ = false;
  bool paused_ = false;
};

}  // namespace

RerollOutcome reroll_purchase(CareerRunner& runner, const DynValue& settings,
                              const DynValue& selection, i64 turn) {
  return RerollPurchase(runner, settings, selection, turn).run();
}

// Writes the same line to the runner's log and to the turn's details; the warning level affects
// only the former.
void spark_note(CareerRunner& runner, i64 turn, std::string_view text, bool is_warning) {
  const std::string line = fmt::format("Sparks: {}", text);
  kRunnerLog.log(is_warning ? LogLevel::Warning : LogLevel::Info, line);
  turn_detail_log(runner, "sparks", turn, line);
}

}  // namespace velmor::career
