/*
 * Holds two JSON documents in memory, the current session and the best runs, and writes a document
 * back when it changes. The constructor loads both, with a first session and empty records as
 * fallbacks; after that the files are not read again. Changes to the session end in session_save,
 * which also stamps last_active_at, while record_run saves the records itself.
 */
#include "career/records/session_stats.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/files/set_aside.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

constexpr size_t kBestRunsKept = 3;

DynObject session_new(i64 seq, double now) {
  return {{"seq", seq},      {"started_at", now}, {"last_active_at", now}, {"open", true},
          {"fans_total", 0}, {"jewels_spent", 0}, {"careers_completed", 0}};
}

i64 entry_score_of(const DynValue& run) { return py_int_or_zero(py_dict_get(run, "score")); }

// Looks at the first run only, which is the highest because top_runs_merge stores its lists
// sorted. The comparison is strict: 500 against a best of 500 is no new best.
bool beats_best(i64 score, const DynValue& best_runs) {
  const PyItems runs = py_items(best_runs);
  return runs.empty() || score > py_int(py_getitem(runs[0], "score"));
}

// A run is listed once, and behind an older one of the same score.
DynArray top_runs_merge(const DynValue& best_runs, const DynValue& entry) {
  const DynValue& run_id = entry["run_id"];
  DynArray runs;
  for (const DynValue& run : py_items(best_runs)) {
    // An entry without a run_id replaces nothing, as there is no telling whether it is already
    // listed.
    if (!run_id.truthy() || py_dict_get(run, "run_id") != run_id) runs.push_back(run);
  }
  runs.push_back(entry);
  // The entry was added last, so a stable sort puts it behind older runs of equal score. With 900,
  // 700 and 500 listed, a new 700 comes third and the 500 drops out.
  std::ranges::stable_sort(runs, std::greater{}, entry_score_of);
  // The min keeps a list of fewer than three runs from being padded with empty values.
  runs.resize(std::min(runs.size(), kBestRunsKept));
  return runs;
}

// One element that is not an object makes the whole list throw, rather than being left out.
DynArray py_dict_list(const DynValue& value) {
  DynArray runs = py_items(value).all();
  if (!std::ranges::all_of(runs, &DynValue::is_object)) {
    throw value_error("dictionary update sequence element #0 has length 1; 2 is required");
  }
  return runs;
}

}  // namespace

DynValue PersonalBest::to_value() const {
  return DynObject{{"overall_pb", overall}, {"trainee_pb", trainee}};
}

SessionStatsStore::Document::Document(Path path, DynObject fallback)
    : content(std::move(fallback)), path_(std::move(path)) {
  try {
    auto stored = read_json_file(path_);
    if (!stored) return;
    // With no file the fallback stands and there is nothing to protect. A file that holds
    // something other than an object, or fails to read, also leaves the fallback, but is marked so
    // that save moves it aside first.
    file_unread_ = !stored->is_object();
    if (!file_unread_) content = std::move(*stored->as_object());
  } catch (const Error&) {
    file_unread_ = true;
  }
}

void SessionStatsStore::Document::save(double now) {
  attempt([&] {
    // What could not be read may still be someone's history: it is moved, never written over.
    if (file_unread_ && platform::link_info(path_)) set_aside_damaged(path_, now);
    // Cleared only once the old file has been moved or found missing: if moving it throws, the
    // write below is not reached and the mark stays for the next save.
    file_unread_ = false;
    write_json_file(path_, content, {.indent = 2});
  });
}

SessionStatsStore::SessionStatsStore(const Path& runtime_folder, double now)
    : session_(runtime_folder / data::file::kSessionStats, session_new(1, now)),
      records_(runtime_folder / data::file::kCareerRecords,
               {{"overall", DynArray{}}, {"by_trainee", DynObject{}}}) {}

DynValue SessionStatsStore::begin_or_resume(double now) {
  if (session_is_open()) {
    session_save(now);
  } else {
    begin_next_session(now);
  }
  return session_.content;
}

void SessionStatsStore::begin_next_session(double now) {
  // A session numbered 4 is followed by 5; one without a readable number is followed by 1.
  session_.content = session_new(saturating_add(py_int_or_zero(session_.content["seq"]), 1), now);
  session_save(now);
}

void SessionStatsStore::close_session(double now) {
  if (!session_is_open()) return;
  session_.content.set("open", false);
  session_save(now);
}

void SessionStatsStore::add_career_fans(const DynValue& fans, double now) {
  // Fans that cannot be read count as 0, but the career is still counted.
  session_counter_add("fans_total", py_int_or_zero(fans));
  session_counter_add("careers_completed", 1);
  session_save(now);
}

void SessionStatsStore::note_discarded(double now) {
  session_counter_add("careers_discarded", 1);
  session_save(now);
}

PersonalBest SessionStatsStore::record_run(const DynValue& run, double now) {
  const std::string card = py_str_stripped(py_dict_get(run, "card_id"));
  if (card.empty() || run["score"].is_null()) return {};

  // Converted before the records are touched, so a score that does not convert throws and leaves
  // them as they were.
  const i64 score = py_int(run["score"]);
  DynValue entry = run;
  entry.set("score", score);
  entry.set("card_id", card);
  // A time that the run already carries is kept.
  entry.ensure_object().set_default("ts", now);

  DynObject& records = records_.content;
  const DynValue& of_trainee = records["by_trainee"].get(card);
  // Both comparisons must come before the merges, or the run would be measured against itself.
  const PersonalBest best{.overall = beats_best(score, records["overall"]),
                          .trainee = beats_best(score, of_trainee)};
  // `of_trainee` refers into the records, so its merged list is made before they are changed.
  DynArray trainee_runs = top_runs_merge(of_trainee, entry);
  records.set("overall", top_runs_merge(records["overall"], entry));
  records.set_default("by_trainee", {}).set(card, std::move(trainee_runs));
  records_.save(now);
  return best;
}

// A start of 1000 and a `now` of 1090 give 90; a clock that went backwards gives 0, and so does an
// unreadable start, which is replaced by `now`.
i64 SessionStatsStore::session_runtime_sec(double now) const {
  const double seconds = now - py_float_or(session_.content["started_at"], now);
  return py_int_from_float(seconds) > 0 ? saturating_int(seconds) : 0;
}

DynValue SessionStatsStore::session_snapshot(double now) const {
  // Worked on as a copy, so that runtime_sec does not end up in the session file.
  DynObject snapshot = session_.content;
  snapshot.set("runtime_sec", session_runtime_sec(now));
  return snapshot;
}

DynValue SessionStatsStore::records_snapshot(const DynValue& card_id) const {
  const DynObject& records = records_.content;
  DynObject snapshot{{"overall", py_dict_list(records["overall"])}};
  if (card_id.truthy()) {
    // The card is stripped here because record_run files its runs under the stripped text.
    snapshot.set("trainee", py_dict_list(records["by_trainee"].get(py_str_stripped(card_id))));
    snapshot.set("trainee_card_id", py_str(card_id));
  }
  return snapshot;
}

void SessionStatsStore::note_activity(double now) {
  if (session_is_open()) session_save(now);
}

bool SessionStatsStore::session_is_open() const {
  const DynValue* open = session_.content.find("open");
  // A session without an "open" member counts as open.
  return !open || open->truthy();
}

// A missing counter starts from 0, which careers_discarded relies on, since session_new does not
// set it. The sum stops at the integer limit instead of wrapping.
void SessionStatsStore::session_counter_add(std::string_view key, i64 amount) {
  session_.content.set(key, saturating_add(py_int_or_zero(session_.content[key]), amount));
}

void SessionStatsStore::session_save(double now) {
  session_.content.set("last_active_at", now);
  session_.save(now);
}

}  // namespace velmor::career
