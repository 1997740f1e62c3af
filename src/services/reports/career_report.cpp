/*
 * Carries a finished career from the bot's status to the queued chat message. career_report_send
 * has the run recorded, gives the periodic digest its chance, then gathers fans, skills, ranking
 * and session times into one report. career_complete_report turns that into a message, attaches
 * the art and queues it; if it is not queued, the log gets the reason found in the settings.
 * Digest errors are caught and logged so that they cannot stop the report, while a status of the
 * wrong shape throws to the caller. The Notifier supplies the host hooks, the sender, the
 * catalogue and the set of reasons already logged.
 */
#include "services/reports/career_report.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/reports/career_art.h"
#include "services/reports/report_catalog.h"
#include "services/reports/session_ranking.h"
#include "services/reports/weekly_digest.h"

namespace velmor::services {
namespace {

constexpr int kLogDebug = 0;
constexpr int kLogInfo = 1;
constexpr int kLogWarning = 2;
constexpr std::string_view kCareerEvent = "career_complete";
constexpr size_t kDigestRunsRead = 1000;

void webhook_log(const Notifier& notifier, int level, std::string_view text) {
  // The log hook is optional; without one the text is dropped.
  if (const auto& log = notifier.sender->services().log) log(level, text);
}

double wall_now(const Notifier& notifier) { return notifier.sender->services().wall_now(); }

// sum(entry.get("fans", 0) for entry in history), with the script language's int and float.
DynValue session_fans_total(const DynArray& history) {
  // Adds whole numbers exactly until the first float, then carries on in floating point. Fans of
  // 100, 2.5 and 10 go from 100 to 102.5 to 112.5. An entry without "fans" adds nothing, but one
  // whose "fans" is not a number, such as null, throws.
  i128 whole = 0;
  std::optional<double> floating;
  for (const DynValue& entry : history) {
    if (!entry.is_object()) throw py_attribute_error(entry, "get");
    const DynValue* fans = entry.find("fans");
    if (!fans) continue;
    if (fans->is_float() || (floating && fans->is_number())) {
      floating = floating.value_or(static_cast<double>(whole)) + *fans->as_number();
    } else if (fans->is_bool() || fans->is_int()) {
      whole += py_int_wide(*fans);
    } else {
      throw type_error(
          fmt::format("unsupported operand type(s) for +: 'int' and '{}'", fans->type_name()));
    }
  }
  // An infinite or undefined sum is reported as null.
  if (floating) return std::isfinite(*floating) ? DynValue(*floating) : DynValue();
  return DynValue(py_int_to_i64(whole));
}

struct EvolvedPair {
  std::string base;
  std::string name;
};

// Lenient on purpose of use: a value that is not a list gives no pairs, and entries without a
// usable name are passed over. A missing base is kept as an empty text, which the two users of the
// pairs check for.
std::vector<EvolvedPair> evolved_skill_pairs(const DynValue& evolved) {
  std::vector<EvolvedPair> pairs;
  if (!evolved.is_array()) return pairs;
  for (const DynValue& item : evolved.items()) {
    if (!item.is_object() || !item["name"].is_string()) continue;
    const std::string_view name = str_trim(item["name"].text());
    if (name.empty()) continue;
    const std::string_view base =
        item["base"].is_string() ? str_trim(item["base"].text()) : std::string_view();
    pairs.push_back({std::string(base), std::string(name)});
  }
  return pairs;
}

std::vector<std::string> evolved_skill_texts(const std::vector<EvolvedPair>& pairs) {
  std::vector<std::string> texts;
  for (const EvolvedPair& pair : pairs) {
    // A pair with a base reads "base → name"; without one, the name stands alone.
    texts.push_back(pair.base.empty() ? pair.name : fmt::format("{} → {}", pair.base, pair.name));
  }
  return texts;
}

const DynObject& turn_table(const DynValue& turns) {
  if (!turns.is_object()) throw py_attribute_error(turns, "get");
  // The reference points into `turns`, so the caller's value must outlive every use of the table
  // and of pointers to its entries.
  return turns.members();
}

i64 learned_skill_count(const DynValue& turns) {
  i64 count = 0;
  for (const auto& [key, turn] : turn_table(turns)) {
    if (!turn.is_object()) throw py_attribute_error(turn, "get");
    const DynValue& learned = turn["skills_learned"];
    // Counts the entries as they are, blank names included, whereas learned_skill_names drops
    // blanks. The reported count can therefore be higher than the number of names listed.
    if (learned.truthy()) count += static_cast<i64>(py_len(learned));
  }
  return count;
}

std::vector<std::string> learned_skill_names(const DynValue& turns) {
  std::vector<const DynEntry*> ordered;
  for (const DynEntry& entry : turn_table(turns)) ordered.push_back(&entry);
  const auto turn_number = [](const DynEntry* entry) {
    // Keys are texts, so they are compared as numbers to put turn "10" after turn "9". A key that
    // is not a number counts as 0, and the stable sort keeps equal keys in their stored order.
    return attempt([&] { return py_int_parse(entry->key); }).value_or(0);
  };
  std::ranges::stable_sort(ordered, {}, turn_number);
  std::vector<std::string> names;
  for (const DynEntry* entry : ordered) {
    const DynValue& turn = entry->value;
    if (!turn.truthy()) continue;
    if (!turn.is_object()) throw py_attribute_error(turn, "get");
    if (!turn["skills_learned"].truthy()) continue;
    for (const DynValue& skill : py_list(turn["skills_learned"])) {
      std::string name = py_str(skill);
      if (!py_strip(name).empty()) names.push_back(std::move(name));
    }
  }
  return names;
}

void rename_evolved(std::vector<std::string>& names, const std::vector<EvolvedPair>& pairs) {
  for (const EvolvedPair& pair : pairs) {
    if (pair.base.empty()) continue;
    // Replaces the first match and no more, so a skill listed twice needs two pairs to be renamed
    // twice. The match is exact, and a base that was not learned changes nothing.
    if (auto found = std::ranges::find(names, pair.base); found != names.end()) *found = pair.name;
  }
}

// The best rank score of an earlier career of the same trainee card; null when there is none or
// the records cannot be read.
DynValue previous_best_score(const ReportHooks& host, const DynValue& status) {
  const DynArray runs = host.recent_runs(std::nullopt);
  const DynValue& summary = status["career_summary"];
  const DynValue card =
      summary.is_object() && summary.contains("card_id") ? summary["card_id"] : DynValue();
  const DynValue& run_id = status["run_id"];
  std::optional<i128> best;
  for (const DynValue& run : runs) {
    if (!run.is_object()) return nullptr;
    // career_report_send calls persist_run_history before this runs, so the career being reported
    // may already be among the records. Skipping its run_id keeps it from being its own previous
    // best.
    if (!(run["card_id"] == card) || run["run_id"] == run_id) continue;
    const auto score = run["rank_score"].truthy()
                           ? attempt([&] { return py_int_wide(run["rank_score"]); })
                           : std::optional<i128>(0);
    // One unreadable score of this card gives up the whole search, since the best of the remaining
    // runs might be too low. A missing or zero score counts as 0 instead.
    if (!score) return nullptr;
    // The first score seeds the maximum, so "no earlier run" stays distinct from "best score 0".
    best = std::max(best.value_or(*score), *score);
  }
  return best ? DynValue(py_int_to_i64(*best)) : DynValue();
}

DynValue report_of(const ReportHooks& host, const DynObject& summary, const DynValue& status,
                   i64 runs_completed, i64 total_runs, std::string_view preset,
                   const DynValue& session_total) {
  const DynValue last_fans = status.contains("last_fans") ? status["last_fans"] : DynValue(0);
  const DynValue turns =
      status["turn_details"].truthy() ? status["turn_details"] : DynValue(DynObject{});
  const DynValue& summary_fans = summary["fans"];
  // The summary's fans come first, then the status's last_fans, then 0. A zero in the summary
  // counts as missing and falls through to last_fans.
  const i64 fans = py_int(summary_fans.truthy() ? summary_fans
                          : last_fans.truthy()  ? last_fans
                                                : DynValue(0));
  const std::vector<EvolvedPair> evolved = evolved_skill_pairs(status["evolved_skills"]);
  const i64 skills_bought = learned_skill_count(turns);
  std::vector<std::string> names = learned_skill_names(turns);
  // Renaming swaps names in place, so the order of learning is kept.
  rename_evolved(names, evolved);

  const std::string profile = host.profile_name();
  const std::string trainee =
      host.trainee_name(summary["card_id"].truthy() ? summary["card_id"] : DynValue());
  const DynValue* scenario = summary.find("scenario_id");
  // The report starts as a copy of the summary, and the values set below replace any summary
  // entries with the same key.
  DynValue report = summary;
  report.set("runs_completed", runs_completed);
  report.set("total_runs", total_runs);
  report.set("preset", preset);
  report.set("profile", profile);
  report.set("trainee", trainee);
  report.set("scenario_name", scenario && !scenario->is_null()
                                  ? DynValue(host.scenario_display_name(*scenario))
                                  : DynValue());
  report.set("status", "finished");
  report.set("turn", status["turn"]);
  report.set("duration",
             status.contains("total_run_time") ? status["total_run_time"] : DynValue("00:00:00"));
  report.set("fans", fans);
  report.set("session_fans_total", session_total);
  report.set("skills_bought", skills_bought);
  DynArray listed;
  for (std::string& name : names) listed.emplace_back(std::move(name));
  report.set("skills_bought_names", std::move(listed));
  // Without evolved skills the key is not set here at all, so no empty list is added.
  if (!evolved.empty()) {
    DynArray texts;
    for (std::string& text : evolved_skill_texts(evolved)) texts.emplace_back(std::move(text));
    report.set("skills_evolved", std::move(texts));
  }
  report.set("previous_best_score", previous_best_score(host, status));
  return report;
}

std::optional<SessionTimes> session_times_of(const ReportHooks& host) {
  const auto times = host.session_times();
  // No times still gives a SessionTimes, with every text unset.
  if (!times) return SessionTimes{};
  // The end is left unset, which the embed shows as "in progress".
  return SessionTimes{.start_text = times->first, .runtime_text = times->second};
}

// Checks from the broadest setting to the narrowest and names the first that blocks the report. An
// empty text means that the settings do not explain it.
std::string skip_reason(const NotifySettings& settings) {
  if (!settings.enabled) return "webhooks are switched off";
  const bool any_active = std::ranges::any_of(settings.targets, [](const NotifyTarget& t) {
    return t.enabled && !py_strip(t.url).empty();
  });
  if (!any_active) {
    // Tells a user with saved but disabled webhooks from one who has saved none; a blank address
    // counts as not saved.
    const bool any_saved = std::ranges::any_of(
        settings.targets, [](const NotifyTarget& t) { return !py_strip(t.url).empty(); });
    return any_saved ? "every saved webhook is switched off" : "no saved webhook";
  }
  if (std::ranges::count(settings.events, kCareerEvent) > 0) return {};
  return fmt::format("'{}' is unticked", "Career finished");
}

bool digest_due(const Notifier& notifier, double now) {
  const std::optional<DynValue> stored = notifier.host->last_sent();
  // With nothing stored, the last digest counts as sent at time zero, the same as a stored value
  // that is empty or zero. With a normal wall clock the digest is then due at once.
  if (!stored) return now >= kDigestInterval;
  const double last = stored->truthy() ? py_float(*stored) : 0.0;
  return now - last >= kDigestInterval;
}

bool any_target_active(const NotifySettings& settings) {
  return std::ranges::any_of(settings.targets, [](const NotifyTarget& t) {
    return t.enabled && !py_strip(t.url).empty();
  });
}

}  // namespace

void career_report_send(Notifier& notifier, i64 runs_completed, i64 total_runs,
                        std::string_view preset, const DynValue& status) {
  ReportHooks& host = *notifier.host;
  // Comes first, so that the records read for the digest and the previous best are asked for after
  // this run was handed over. It also means that the host receives the status before its shape is
  // checked below.
  host.persist_run_history(preset, status);
  career_complete_notify(notifier);
  if (!status.is_object()) throw py_attribute_error(status, "get");

  const DynValue history = status.contains("run_history") ? status["run_history"] : DynArray{};
  const DynValue session_total = session_fans_total(py_list(history));
  const std::optional<i64> daily =
      host.daily_fans_of(status.contains("last_fans") ? status["last_fans"] : DynValue(0));
  const DynValue entry = host.session_entry(preset, status);
  const DynObject summary = career_summary_read(status);
  DynValue report =
      report_of(host, summary, status, runs_completed, total_runs, preset, session_total);
  // The ranking sets this run's entry against the session's rows, so both come from the host after
  // the run was handed over.
  const std::optional<std::string> ranking =
      session_ranking_text(host.session_run_rows(false), entry);

  career_complete_report(notifier,
                         {.report = std::move(report),
                          .career_summary = summary,
                          .preset = std::string(preset),
                          .ranking_text = ranking,
                          .session_times = session_times_of(host),
                          .run = status,
                          .daily_fans = daily ? std::optional<DynValue>(*daily) : std::nullopt});
}

void career_complete_report(Notifier& notifier, const CareerReportInput& input) {
  const ReportHooks& host = *notifier.host;
  auto catalog = notifier.report_catalogue.get(host.base_folder());
  std::optional<SectionSwitches> sections;
  if (auto settings = attempt([&] { return notify_settings_load(host); })) {
    // Settings that cannot be read leave the switches unset, and the message is built all the
    // same.
    sections = settings->sections;
  }
  CareerReportMessage message =
      spark_notices(input, host, std::move(catalog), sections, wall_now(notifier));
  const CareerArt art =
      career_icons_png(host.base_folder(), message.card_id, message.deck, message.friend_card_id,
                       [&](std::string_view text) { webhook_log(notifier, kLogDebug, text); });
  ReportImages images;
  if (art.trainee) images.thumbnail = ReportImage{art.trainee->name, art.trainee->bytes};
  if (art.deck) images.image = ReportImage{art.deck->name, art.deck->bytes};
  const bool queued = send_report_message(notifier, message.payload, true, kCareerEvent,
                                          message.run_record, images);
  // Reached when the message was not taken for sending, to tell the user which setting is the
  // cause.
  if (!queued) webhook_career_report(notifier);
}

// Sends the leaderboard digest when its interval has passed, using a finished career as the
// occasion. The settings and the due time are checked before the run records are read, so most
// calls that have nothing to send stop early.
void career_complete_notify(Notifier& notifier) {
  const auto skipped = [&](const Error& error) {
    webhook_log(notifier, kLogInfo, "weekly digest skipped: " + error.message());
  };
  try {
    const NotifySettings settings = notify_settings_load(*notifier.host);
    if (!settings.enabled || !any_target_active(settings)) return;
    // One reading of the clock serves the due check, the digest's contents and the stored time, so
    // the three cannot disagree.
    const double now = wall_now(notifier);
    if (!digest_due(notifier, now)) return;
    const auto digest = leaderboard_build(notifier.host->recent_runs(kDigestRunsRead), now);
    // With no digest to send, the stored time is left alone and the next career tries again.
    if (!digest) return;
    if (!send_report_message(notifier, *digest, false, kCareerEvent)) return;
    try {
      // Stored after queueing succeeds. The other way round, a digest that was not queued would
      // count as sent and be put off for a whole interval.
      notifier.host->set_last_sent(now);
    } catch (const Error& error) {
      webhook_log(notifier, kLogWarning,
                  fmt::format("the weekly digest was queued, but when it went could not be stored "
                              "({}); the next career may send it again",
                              error.message()));
    }
  } catch (const Error& error) {
    skipped(error);
  }
}

void webhook_career_report(Notifier& notifier) {
  const auto settings = attempt([&] { return notify_settings_load(*notifier.host); });
  if (!settings) return;
  const std::string reason = skip_reason(*settings);
  if (reason.empty()) return;
  // insert reports whether the reason was new, so each reason is logged once per Notifier and not
  // after every career. A different reason later on is still logged.
  const bool is_new = notifier.logged_skip_reasons.with(
      [&](auto& reasons) { return reasons.insert(reason).second; });
  if (is_new) webhook_log(notifier, kLogInfo, "[webhook] career report not sent: " + reason);
}

}  // namespace velmor::services
