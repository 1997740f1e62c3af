/*
 * Turns the outcome of a dailies run into what is kept of it: a log line and result for the shop,
 * day marks for finished and held chores, the time of the next Team Trials and one entry in the
 * account's activity feed. daily_shop_report sets the "daily_shop" key that day_stamps and
 * run_account_event read from the results, so it belongs before them. Account state is changed
 * through the state_update callback, and an Error there is logged and goes no further, since the
 * run itself is over.
 */
#include "activities/dailies/after_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/dailies/between_careers.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");
constexpr i64 kGoldCurrency = 59;
constexpr double kRetryDelay = 1800;  // Seconds before a held chore is asked again.
constexpr i64 kHeldOpenCap = 3;
constexpr std::string_view kHeldOpenDetail = "pending race refused";
constexpr size_t kEventIssues = 4;
constexpr i64 kDefaultMaxRp = 5;

DynValue finite_or_null(double value) {
  return std::isfinite(value) ? DynValue(value) : DynValue();
}

std::string grouped(i64 amount) {
  std::string digits = std::to_string(amount < 0 ? -amount : amount);
  // Commas go in from the right, so positions further left stay valid: 1234567 becomes 1234,567
  // and then 1,234,567. Three digits start at 0 and get none.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return amount < 0 ? "-" + digits : digits;
}

std::string usable_slug(const AfterRun& after) {
  if (!after.services.accounts.account_slug_for_viewer) return {};
  std::string slug = after.services.accounts.account_slug_for_viewer(after.run.viewer_id);
  const size_t length = char_count(slug);
  // An empty answer stands for "do not store": no look-up, no account, or a slug outside 1 to 64
  // characters.
  return length >= 1 && length <= 64 ? slug : std::string();
}

bool starts(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

bool has_text(const DynArray& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const DynValue& item) {
    return item.is_string() && *item.as_string() == name;
  });
}

i64 lenient_int(const DynValue& value) {
  // An odd value becomes 0 instead of an exception, which would cost the whole recap.
  return attempt([&] { return py_int_or_zero(value); }).value_or(0);
}

std::string event_line(std::string_view label, const DynValue& result, i64 count,
                       std::string_view unit) {
  if (!result.is_object()) return fmt::format("{} -", label);
  return fmt::format("{} {}", label, chore_outcome_word(result, count, unit).value_or("-"));
}

}  // namespace

void daily_shop_report(DailiesRunContext& run, DailiesResults& results) {
  if (results.bought.empty() && results.short_of_currency) {
    dailies_log(run, "info",
                "Daily Shop: a sale is open but there is not enough currency for any of it - it "
                "stays open until you can buy it.");
  } else if (!results.bought.empty()) {
    std::vector<std::string> pieces;
    for (const auto& [currency, amount] : results.spent) {
      // For 12000 of currency 59 and 5 of currency 43 the log reads "12,000 gold, 5 item 43".
      pieces.push_back(
          grouped(amount) + " " +
          (currency == kGoldCurrency ? std::string("gold") : "item " + std::to_string(currency)));
    }
    dailies_log(run, "info",
                fmt::format("Daily Shop: bought {} item(s) across {} wave(s) for {}.",
                            results.bought.size(), results.passes, join(pieces, ", ")));
  } else {
    dailies_log(run, "info", "Daily Shop: nothing to buy (already cleared today).");
  }
  DynObject spent;
  for (const auto& [currency, amount] : results.spent) spent.set(std::to_string(currency), amount);
  // Set in all three cases, so a run that bought nothing still leaves a result, with an empty
  // list.
  results.results.set("daily_shop",
                      DynObject{{"bought", DynArray(results.bought.begin(), results.bought.end())},
                                {"spent", std::move(spent)},
                                {"passes", results.passes}});
}

i64 held_open_tries_of(const DynValue& state, const std::string& day) {
  const DynValue& record = state["dailies_done_day"];
  const DynValue& record_day = record["day"];
  // A count from another day is worth nothing, so each day starts with the full number of retries.
  if (!record_day.truthy() || py_str(record_day) != day) return 0;
  const DynValue& tries = record["held_open_tries"];
  return tries.is_int() ? try_int(tries).value_or(0) : 0;
}

void daily_races_day_state(DynValue& state, const std::vector<std::string>& done_given,
                           std::vector<std::string> held, const DynObject& results,
                           const std::string& day, double now) {
  std::vector<std::string> done = done_given;
  const DynValue& detail = results["daily_races"]["detail"];
  // The detail alone is not enough: the chore must also be in held, so the count does not rise for
  // an outcome that was filed as done.
  const bool held_open = results["daily_races"].is_object() && detail.is_string() &&
                         starts(*detail.as_string(), kHeldOpenDetail) &&
                         std::find(held.begin(), held.end(), "daily_races") != held.end();
  // With 2 stored this gives 3, the last retry. With 3 stored it gives 4, over the cap, and the
  // chore moves from held to done.
  const i64 tries = held_open ? held_open_tries_of(state, day) + 1 : 0;
  if (held_open && tries > kHeldOpenCap) {
    std::erase(held, "daily_races");
    done.push_back("daily_races");
  }
  const DynValue old =
      state["dailies_done_day"].is_object() ? state["dailies_done_day"] : DynValue(DynObject{});
  // Marks and retry times carry over within one day; on a new day both start empty.
  const bool same_day = old["day"].is_string() && *old["day"].as_string() == day;
  DynArray modes;
  if (same_day && old["modes"].truthy()) {
    modes = attempt([&] { return py_list(old["modes"]); }).value_or(DynArray{});
  }
  DynObject retry =
      same_day && old["retry_at"].is_object() ? *old["retry_at"].as_object() : DynObject{};
  for (const std::string& name : done) {
    if (!has_text(modes, name)) modes.push_back(name);
    // A finished chore also loses its retry time, or it would be both done and due.
    retry.remove(name);
  }
  for (const std::string& name : held) {
    // A chore already marked done today stays done, even if a later run finds it held.
    if (!has_text(modes, name)) retry.set(name, finite_or_null(now + kRetryDelay));
  }
  DynObject record{{"day", day}, {"modes", std::move(modes)}};
  if (!retry.empty()) record.set("retry_at", std::move(retry));
  // Carried along because the record is built anew; without it, a run that meets no held race
  // would reset the count within the day.
  if (same_day && old.as_object()->contains("held_open_tries")) {
    record.set("held_open_tries", old["held_open_tries"]);
  }
  state.set("dailies_done_day", std::move(record));
  if (!held_open) return;
  // Capped at 3, so after giving up, the next held run that day gets 4 again and closes the chore
  // again.
  state.find("dailies_done_day")->set("held_open_tries", std::min(tries, kHeldOpenCap));
  if (tries <= kHeldOpenCap) {
    kLog.info(
        "Daily Races: not marked done - the game holds a race open and would not let go. Asking "
        "again at a later career boundary, at least 30 min from now (retry {} of {} today).",
        tries, kHeldOpenCap);
  } else {
    kLog.warn(
        "Daily Races: the game still held a race open after {} retries today - left until the "
        "11:00 ET reset. Opening Daily Races once in the game clears it.",
        kHeldOpenCap);
  }
}

void day_stamps(const AfterRun& after) {
  std::vector<std::string> done;
  std::vector<std::string> held;
  for (const std::string key : {"daily_races", "legend_races", "daily_shop"}) {
    const DynValue& result = after.results[key];
    // An error or a missing result gets no mark at all, so the chore counts neither as done nor as
    // held.
    if (!result.is_object() || result["error"].truthy()) continue;
    const std::string skipped = result["skipped"].truthy() ? py_str(result["skipped"]) : "";
    if (skipped.find("deferred") != std::string::npos) continue;
    const DynValue& detail = result["detail"];
    // Held are outcomes worth asking about again later; skips with other words count as done. The
    // text "unavailable (102)" holds the two race chores, while the shop is then filed as done.
    const bool is_held = starts(skipped, "maintenance") || starts(skipped, "retry later") ||
                         (key != "daily_shop" && starts(skipped, "unavailable (102)")) ||
                         (key == "daily_races" && detail.is_string() &&
                          starts(*detail.as_string(), kHeldOpenDetail));
    (is_held ? held : done).push_back(key);
  }
  const std::string slug = usable_slug(after);
  if ((done.empty() && held.empty()) || slug.empty() || !after.services.accounts.state_update) {
    return;
  }
  const std::string today = after.run.today();
  const double now = after.run.now();
  try {
    after.services.accounts.state_update(slug, [&](DynValue& state) {
      daily_races_day_state(state, done, held, after.results, today, now);
    });
  } catch (const Error& error) {
    kLog.debug("couldn't stamp the day's dailies: {}", error.what());
  }
}

void team_trials_ready_stamp(const AfterRun& after) {
  const std::optional<DynValue> rp_info = after.client.cached_rp_info();
  const double now = after.run.now();
  const DynValue& result = after.results["team_trials"];
  if (!result.is_object()) return;
  const std::string slug = usable_slug(after);
  try {
    // A run without a single race leaves the earlier time as it is.
    if (py_int_or_zero(result["races"]) < 1 || slug.empty() || !rp_info || !rp_info->is_object() ||
        !after.services.accounts.state_update) {
      return;
    }
    // Stays empty when the cached info has no current_rp; the old entry is then removed below,
    // since races were run and it no longer holds.
    std::optional<DynValue> record;
    if (rp_info->as_object()->contains("current_rp")) {
      const i64 rp = py_int_or_zero((*rp_info)["current_rp"]);
      i64 rp_max = py_int_or_zero((*rp_info)["max_rp"]);
      if (rp_max == 0) rp_max = kDefaultMaxRp;
      const DynValue saved = *after.services.settings.snapshot();
      // "full", also the default, waits for all of max_rp, anything else for a single point. With
      // max_rp missing, the full target is 5.
      const i64 target = py_str_or(saved["team_trials_rp"], "full") == "full" ? rp_max : 1;
      record = DynValue(team_trials_ready(std::nullopt, rp, rp_max, target, now));
    }
    after.services.accounts.state_update(slug, [&](DynValue& state) {
      DynValue between =
          state["dailies_between"].is_object() ? state["dailies_between"] : DynValue(DynObject{});
      if (record) {
        between.set("tt", *record);
      } else {
        between.as_object()->remove("tt");
      }
      state.set("dailies_between", std::move(between));
    });
  } catch (const Error& error) {
    kLog.debug("couldn't date the Team Trials ready event: {}", error.what());
  }
}

void run_account_event(const AfterRun& after) {
  if (after.results.empty() || !after.services.accounts.event_append) return;
  const std::string slug =
      after.services.accounts.account_slug_for_viewer
          ? after.services.accounts.account_slug_for_viewer(after.run.viewer_id)
          : std::string();
  if (slug.empty()) return;
  std::vector<std::string> lines;
  const DynObject& results = after.results;
  struct Line {
    std::string_view key, label, unit, count_key;
  };
  for (const Line& line : {Line{"team_trials", "Team Trials", "races", "races"},
                           Line{"daily_races", "Daily Races", "ran", "completed"},
                           Line{"legend_races", "Legend Race", "ran", "completed"}}) {
    const DynValue& result = results[line.key];
    if (result.is_null()) continue;
    // Text or a number in place of an object cancels the whole entry; a false or empty one gets a
    // dash from event_line.
    if (!result.is_object() && result.truthy()) return;
    const i64 count = line.count_key == "races" ? lenient_int(result["races"])
                                                : json_len_at(result, line.count_key);
    lines.push_back(event_line(line.label, result, count, line.unit));
  }
  const DynValue& shop = results["daily_shop"];
  if (!shop.is_null()) {
    if (!shop.is_object() && shop.truthy()) return;
    const i64 bought = json_len_at(shop, "bought");
    lines.push_back(bought == 0 ? std::string("Shop nothing to buy")
                                : fmt::format("Shop {} item{}", bought, bought == 1 ? "" : "s"));
  }
  // With no chore in the results the recap is "done"; a stopped run with just one purchase reads
  // "Shop 1 item (stopped)".
  std::string recap = lines.empty() ? std::string("done") : join(lines, " · ");
  if (after.stopped) recap += " (stopped)";
  accounts::ActivityEvent event{.kind = "dailies", .title = "Dailies run", .sub = recap};
  if (!after.issues.empty()) {
    // Of six issues the first four are kept; the minimum also keeps the range inside a shorter
    // list.
    const size_t shown = std::min(after.issues.size(), kEventIssues);
    event.title = "Dailies: issues";
    event.detail = DynObject{{"errors", DynArray(after.issues.begin(),
                                                 after.issues.begin() + static_cast<long>(shown))}};
    event.ok = false;
  }
  // A failure to append goes no further than this.
  attempt([&] { after.services.accounts.event_append(slug, event); });
}

}  // namespace velmor::activities
