/*
 * Decides at a career boundary which chores start, which are held and which are not ready.
 * dailies_between_runs walks the chores the user asked for and puts each into run, held (with the
 * seconds left) or not_ready (with a reason). Team Trials takes its base time from
 * team_trials_ready, the races take the start of the day, and the shop has rules of its own.
 * Nothing is stored here: the Team Trials record and the sale signature go out in the report, and
 * a later call expects them back under dailies_between in the state.
 */
#include "activities/dailies/between_careers.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/crypto/crypto.h"
#include "core/error.h"
#include "core/random/py_random.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// One RP is counted as two hours, so a reading of 3 with a target of 5 gives a wait of 14400
// seconds.
constexpr double kSecondsPerRp = 7200;
constexpr i64 kDefaultMaxRp = 5;
constexpr double kLogMedianHold = 7.090076835776092;  // ln 1200: a median of 20 minutes
constexpr double kHoldSpread = 0.5;
// The hold is cut to these bounds, 8 and 55 minutes, however far out the random draw falls.
constexpr double kShortestHold = 480;
constexpr double kLongestHold = 3300;

struct ChoreRow {
  std::string_view key;
  std::string_view label;
};
// The order in which the chores are weighed and reported.
constexpr ChoreRow kChoreTable[] = {{"team_trials", "Team Trials"},
                                    {"daily_races", "Daily Races"},
                                    {"legend_races", "Legend Races"},
                                    {"daily_shop", "Daily Shop"}};

// NaN and infinity become null, so the records and the report hold only finite times.
DynValue finite_or_null(double value) {
  return std::isfinite(value) ? DynValue(value) : DynValue();
}

// A record of another day, or without a day, counts as not done, so nothing has to clear it at the
// reset.
bool done_today(const DynValue& state, std::string_view chore, const std::string& day) {
  const DynValue& record = state["dailies_done_day"];
  if (!record.is_object() || !record["day"].truthy() || py_str(record["day"]) != day) return false;
  const DynValue& modes = record["modes"];
  // The modes may be text, a list or an object. Text is searched for the key as a substring, a
  // list needs an equal element, and in an object the key's presence is enough, whatever its
  // value.
  if (modes.is_string()) return modes.as_string()->find(chore) != std::string::npos;
  if (const DynArray* list = modes.as_array()) {
    for (const DynValue& mode : *list) {
      if (mode.is_string() && *mode.as_string() == chore) return true;
    }
    return false;
  }
  if (const DynObject* keys = modes.as_object()) return keys->contains(chore);
  return false;
}

// The script language's round(): halves go to the even neighbour.
i64 minute_of(double base) {
  const double minutes = base / 60;
  // Casting NaN or infinity to an integer is undefined, so both raise an error before the cast.
  if (std::isnan(minutes)) throw value_error("cannot convert float NaN to integer");
  if (std::isinf(minutes)) throw overflow_error("cannot convert float infinity to integer");
  return static_cast<i64>(std::nearbyint(minutes));
}

}  // namespace

// The hold is random in its spread but fixed by its inputs: account, chore and base minute are
// hashed into the seed. Bases that round to the same minute give the same hold, so asking again at
// a later boundary does not draw a new one. Changing the text format or the order of the draws
// would change every hold.
double dailies_hold_seconds(const std::string& account_key, std::string_view chore, double base) {
  const std::string digest = sha256(fmt::format("{}|{}|{}", account_key, chore, minute_of(base)));
  u64 seed = 0;
  // The first eight bytes form the seed, highest byte first. The cast to unsigned char keeps a
  // byte above 127 from being sign-extended over the bytes already shifted in.
  for (int at = 0; at < 8; ++at) seed = (seed << 8) | static_cast<unsigned char>(digest[at]);
  PyRandom random{static_cast<i128>(seed)};
  const double u1 = random.random();
  const double u2 = random.random();
  // The Box-Muller transform turns two uniform draws into one normal value. A draw can be 0 but
  // not 1, so 1 - u2 stays above 0 and the logarithm is finite.
  const double z = std::cos(2 * std::numbers::pi * u1) * std::sqrt(-2 * std::log(1 - u2));
  // With z = 0 the hold is 1200 seconds and with z = 1 about 1978. With z = -2 it would be about
  // 441 and is raised to 480.
  return std::min(std::max(std::exp(kLogMedianHold + kHoldSpread * z), kShortestHold),
                  kLongestHold);
}

// Returns the record with the ready_at from which the caller counts the hold. A kept ready_at lets
// that hold run down from one boundary to the next, while a fresh one starts it again.
DynObject team_trials_ready(const std::optional<DynValue>& previous_given, const DynValue& rp,
                            const DynValue& rp_max, i64 target, double now) {
  // A previous record without ready_at has no estimate to keep and is treated as absent.
  const std::optional<DynValue> previous = previous_given && previous_given->is_object() &&
                                                   previous_given->as_object()->contains("ready_at")
                                               ? previous_given
                                               : std::nullopt;
  DynObject fresh{
      {"rp", rp}, {"rp_max", rp_max}, {"target", target}, {"read_at", finite_or_null(now)}};
  // Without a reading, the last record stands if it was made for the same target. Otherwise Team
  // Trials counts as ready from now, and only the hold delays it.
  if (rp.is_null()) {
    if (previous && ((*previous)["target"] == DynValue(target))) {
      return *previous->as_object();
    }
    fresh.set("ready_at", finite_or_null(now));
    return fresh;
  }
  const i64 reading = py_int(rp);
  const i64 deficit = std::max<i64>(target - reading, 0);
  if (previous && !(*previous)["rp"].is_null()) {
    const i64 before = py_int_or_zero((*previous)["rp"]);
    // The old estimate holds only while RP has not dropped and neither the maximum nor the target
    // has changed. After a drop, say from 4 to 1, the time is worked out anew from the deficit.
    if (reading >= before && (*previous)["rp_max"] == rp_max &&
        ((*previous)["target"] == DynValue(target))) {
      DynObject kept = *previous->as_object();
      kept.set("rp", reading);
      // The target was reached sooner than estimated, so the time is pulled back to now. A
      // ready_at already past is left alone, as moving it would restart the hold.
      if (target - reading <= 0 && py_float(kept["ready_at"]) > now) {
        kept.set("ready_at", finite_or_null(now));
      }
      return kept;
    }
  }
  fresh.set("ready_at", finite_or_null(now + static_cast<double>(deficit) * kSecondsPerRp));
  return fresh;
}

// Names an open sale by its count and opening time, so 3 and 1700 give "3:1700", and a later sale
// can be told from one already covered. There is no signature when the sale is closed or its
// change flag is set.
std::optional<std::string> limited_sale_signature(const std::optional<DynValue>& shop) {
  if (!shop || !shop->is_object() || !shop->as_object()->contains("open_flag")) return std::nullopt;
  // An open flag that cannot be read counts as closed, whereas an unreadable change flag below
  // does not rule the sale out.
  const auto open = attempt([&] { return py_int_or_zero((*shop)["open_flag"]); });
  if (!open || *open != 1) return std::nullopt;
  if (shop->as_object()->contains("limited_sale_all_change_flag")) {
    const auto bought_out =
        attempt([&] { return py_int_or_zero((*shop)["limited_sale_all_change_flag"]); });
    if (bought_out && *bought_out != 0) return std::nullopt;
  }
  const auto number = [&](std::string_view key) {
    return attempt([&] { return py_int_or_zero((*shop)[key]); }).value_or(0);
  };
  return fmt::format("{}:{}", number("open_count"), number("last_open_time"));
}

// Gives 0 when there is no retry time for this day or it cannot be read; callers compare it with
// now, so 0 means no wait.
double chore_retry_at(const DynValue& state, std::string_view chore, const std::string& day) {
  const DynValue& record = state["dailies_done_day"];
  if (!record.is_object() || !record["day"].truthy() || py_str(record["day"]) != day) return 0;
  const DynValue& entry = record["retry_at"][chore];
  if (!record["retry_at"].is_object() || !entry.truthy()) return 0;
  return attempt([&] { return py_float(entry); }).value_or(0);
}

DynObject dailies_between_runs(const DailiesDueInput& input) {
  const DynValue& asked = input.settings["last_dailies_request"];
  const DynValue between = input.state["dailies_between"].is_object()
                               ? input.state["dailies_between"]
                               : DynValue(DynObject{});
  DynArray run;
  DynObject held;
  DynObject not_ready;
  DynValue tt;
  // The hold counts from base, not from this call. With a hold of 1200 and a base of 10000, a call
  // at 10500 reports 700 seconds left, and one at 11200 puts the chore into run.
  const auto hold = [&](std::string_view chore, double base) {
    const double remaining =
        (input.no_hold ? 0.0 : dailies_hold_seconds(input.account_key, chore, base)) + base -
        input.now;
    if (remaining > 0) {
      held.set(chore, finite_or_null(remaining));
    } else {
      run.push_back(std::string(chore));
    }
  };
  for (const ChoreRow& row : kChoreTable) {
    const std::string_view chore = row.key;
    if (!asked.is_object() || !asked[chore].truthy()) continue;
    if (chore == "team_trials") {
      DynValue rp;
      i64 most = 0;
      // A reading passed in goes before the one saved in the state; with neither, rp stays null
      // and team_trials_ready falls back on its last record.
      if (input.rp_info && input.rp_info->is_object() &&
          input.rp_info->as_object()->contains("current_rp")) {
        rp = py_int_or_zero((*input.rp_info)["current_rp"]);
        most = py_int_or_zero((*input.rp_info)["max_rp"]);
      } else {
        const DynValue& resources = input.state["resources"];
        rp = resources.is_object() ? resources["rp"] : DynValue();
        if (!rp.is_null()) most = py_int_or_zero(resources["rp_max"]);
      }
      const bool known = !rp.is_null();
      const i64 effective = most != 0 ? most : kDefaultMaxRp;
      const std::string wanted = py_str_or(input.settings["team_trials_rp"], "full");
      // "full" waits for the maximum, or for 5 when it is unknown; any other setting waits for a
      // single RP.
      const i64 target = wanted == "full" ? (known ? effective : kDefaultMaxRp) : 1;
      const DynValue rp_max = known ? DynValue(effective) : DynValue();
      const std::optional<DynValue> previous =
          between["tt"].is_null() ? std::nullopt : std::optional<DynValue>(between["tt"]);
      DynObject record = team_trials_ready(previous, rp, rp_max, target, input.now);
      const double ready_at = py_float(record["ready_at"]);
      // Set before the readiness check, so the record is reported even while Team Trials still
      // waits.
      tt = record;
      if (ready_at > input.now) {
        not_ready.set(chore, fmt::format("RP {}/{}", py_str(rp), py_str(rp_max)));
        continue;
      }
      hold(chore, ready_at);
      continue;
    }
    const double retry = chore_retry_at(input.state, chore, input.day);
    if (chore == "daily_shop") {
      // The shop joins a run that is starting anyway, even if it was done today. This relies on
      // the shop being last in the table, when run already holds the other chores.
      if (!run.empty() && retry <= input.now) {
        run.push_back(std::string(chore));
        continue;
      }
      if (retry <= input.now) {
        const auto sale = limited_sale_signature(input.limited_shop);
        const DynValue& seen = between["sale_seen"];
        // A sale not yet recorded as seen brings the shop back on a day when it is already done.
        if (sale && !(seen.is_string() && *seen.as_string() == *sale)) {
          run.push_back(std::string(chore));
          continue;
        }
      }
    }
    if (done_today(input.state, chore, input.day) ||
        (chore == "daily_races" && input.daily_races_spent)) {
      not_ready.set(chore, "done today");
      continue;
    }
    if (retry > input.now) {
      // Rounded down but never below 1: 150 seconds read as 2 minutes, 20 seconds as 1.
      const i64 minutes = std::max<i64>(1, static_cast<i64>(std::floor((retry - input.now) / 60)));
      not_ready.set(chore, fmt::format("unavailable, retried in {} min", minutes));
      continue;
    }
    // The shop has no hold and starts as soon as it is due.
    if (chore == "daily_shop") {
      run.push_back(std::string(chore));
      continue;
    }
    hold(chore, input.day_start);
  }
  const bool shop_runs = std::any_of(run.begin(), run.end(), [](const DynValue& chore) {
    return chore.is_string() && *chore.as_string() == "daily_shop";
  });
  DynObject report{{"run", std::move(run)},
                   {"claim", input.claim},
                   {"held", std::move(held)},
                   {"not_ready", std::move(not_ready)},
                   {"tt", std::move(tt)}};
  if (shop_runs) {
    // The sale is reported only when the shop runs, so one that no run covers is not handed on as
    // covered.
    if (const auto sale = limited_sale_signature(input.limited_shop)) report.set("sale", *sale);
  }
  return report;
}

std::vector<std::string> chore_labels(const std::vector<std::string>& keys) {
  std::vector<std::string> labels;
  for (const std::string& key : keys) {
    const auto* row = std::find_if(std::begin(kChoreTable), std::end(kChoreTable),
                                   [&](const ChoreRow& chore) { return chore.key == key; });
    // An unknown key still adds an entry, so labels and keys keep the same positions.
    labels.emplace_back(row == std::end(kChoreTable) ? std::string_view() : row->label);
  }
  return labels;
}

void chore_labels_add_claim(std::vector<std::string>& labels) {
  labels.insert(labels.begin(), "Reward collection");
}

}  // namespace velmor::activities
