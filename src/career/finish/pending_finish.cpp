/*
 * Keeps the notes of all accounts in one JSON file and settles the signed-in account's note at a
 * later start. Each change reads the whole file, alters a copy and writes that back. Settling
 * first compares the career being resumed, then asks the run history, and only then requests the
 * veteran box from the game. From the box it builds a finish reply, so the summary comes about by
 * the same code as after an ordinary finish.
 */
#include "career/finish/pending_finish.h"

#include <algorithm>

#include "career/finish/finish_summary.h"
#include "career/runner/career_error.h"
#include "career/runner/runner_log.h"
#include "career/start/account_view.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr std::string_view kPendingFinishName = "career_pending_finish.json";

// The trainee of the career about to be played, and her turn; 0 and 0 for none.
std::pair<i64, i64> card_and_turn_of(const DynValue& career_reply) {
  const DynValue& chara_info = reply_data_or_empty(career_reply)["chara_info"];
  return {quiet_int(chara_info["card_id"]), quiet_int(chara_info["turn"])};
}

// Whether the noted career may still be open: it is the one being resumed, or the game's answer
// doesn't tell which career is open.
bool may_be_the_noted_career(const DynValue& note, const DynValue& career_reply) {
  const auto [card_id, turn] = card_and_turn_of(career_reply);
  // With a note of turn 78, the same trainee at turn 78 or later may be the noted career, while at
  // turn 1 she has begun a new one.
  return card_id == 0 || (card_id == quiet_int(note["card_id"]) && turn >= quiet_int(note["turn"]));
}

FinishedCareer finished_career_of(const DynValue& note, const DynValue& summary) {
  DynValue status = note["status"].is_object() ? note["status"] : DynValue(DynObject{});
  status.set("career_summary", summary);
  status.set("finished", true);
  status.set("last_action", "finish");
  // The name is copied out before the status is moved into the result. A preset that is missing,
  // empty or not text becomes "Unknown".
  std::string preset = status["preset"].is_string() ? std::string(status["preset"].text()) : "";
  return {.preset_name = preset.empty() ? "Unknown" : std::move(preset),
          .status = std::move(status)};
}

// Whether the trainee's newest veteran in the box is one that an earlier career left: the box held
// it when the noted career started, or the run history holds it. Every career of one trainee
// leaves a veteran of the same card, so when the noted finish never reached the game, her newest
// is an earlier career's.
bool is_earlier_careers(const PendingFinishSettle& settle, const DynValue& note,
                        const DynValue& reply) {
  const i64 veteran = quiet_int(reply["data"]["single_mode_finish_common"]["trained_chara_id"]);
  // If the box held veterans up to 500 at the start, a newest of 500 is an earlier career's, while
  // 501 is left for the run history to decide. A note without the field reads as 0, so there the
  // history alone decides.
  const bool held_at_start = veteran <= quiet_int(note["newest_veteran_at_start"]);
  if (!held_at_start && (!settle.veteran_recorded || !settle.veteran_recorded(veteran))) {
    return false;
  }
  kRunnerLog.info("Veteran {} in the box is an earlier career's.", veteran);
  return true;
}

}  // namespace

PendingFinishStore::PendingFinishStore(const Path& runtime_folder)
    : path_(runtime_folder / kPendingFinishName) {}

// A missing file gives empty notes, which can be added to. A file that can't be read or holds
// something else gives nothing, and the callers then stop before they could write over it.
std::optional<DynValue> PendingFinishStore::notes() const {
  try {
    std::optional<DynValue> stored = read_json_file(path_);
    if (!stored) return DynValue(DynObject{});
    if (stored->is_object()) return stored;
  } catch (const Error& error) {
    kRunnerLog.warn("{} could not be read ({}) - it is left as it is", kPendingFinishName,
                    error.message());
    return std::nullopt;
  }
  kRunnerLog.warn("{} does not hold notes - it is left as it is", kPendingFinishName);
  return std::nullopt;
}

void PendingFinishStore::notes_write(DynValue notes) const {
  try {
    // Removing the file loses nothing, since `notes` reads a missing file as empty.
    if (notes.members().size() == 0) {
      platform::remove_file(path_);
    } else {
      write_file_atomic(path_, json_dumps(std::move(notes), kJsonSpaced));
    }
  } catch (const Error& error) {
    kRunnerLog.warn("the note of the career's finish could not be stored: {}", error.message());
  }
}

std::optional<DynValue> PendingFinishStore::load(i64 viewer_id) const {
  const std::optional<DynValue> all = notes();
  if (!all || viewer_id == 0) return std::nullopt;
  const DynValue* note = all->find(std::to_string(viewer_id));
  if (!note || !note->is_object()) return std::nullopt;
  return *note;
}

void PendingFinishStore::save(i64 viewer_id, const DynValue& note) const {
  std::optional<DynValue> all = notes();
  if (!all || viewer_id == 0) return;
  // Replaces the account's previous note, so at most one finish is pending for each viewer.
  all->set(std::to_string(viewer_id), note);
  notes_write(std::move(*all));
}

void PendingFinishStore::forget(i64 viewer_id) const {
  std::optional<DynValue> all = notes();
  if (!all || !all->contains(std::to_string(viewer_id))) return;
  DynObject kept;
  for (const auto& [viewer, note] : all->members()) {
    if (viewer != std::to_string(viewer_id)) kept.set(viewer, note);
  }
  notes_write(std::move(kept));
}

void PendingFinishStore::forget_run(const DynValue& run_id) const {
  // Without this check a null run id would equal that of each note that has none, and those notes
  // would be dropped.
  if (!run_id.truthy()) return;
  std::optional<DynValue> all = notes();
  if (!all || all->members().size() == 0) return;
  DynObject kept;
  for (const auto& [viewer, note] : all->members()) {
    if (note["status"]["run_id"] != run_id) kept.set(viewer, note);
  }
  // The file is written only when a note was in fact dropped.
  if (kept.size() != all->members().size()) notes_write(std::move(kept));
}

DynValue pending_finish_note(const DynValue& status, const NotedFinish& career,
                             const FinishMemory& finish) {
  DynObject kept;
  for (const auto& [key, value] : status.members()) {
    if (key != "log") kept.set(key, value);
  }
  DynObject note{{"card_id", career.card_id}, {"turn", career.turn}};
  if (career.newest_veteran_at_start > 0) {
    note.set("newest_veteran_at_start", career.newest_veteran_at_start);
  }
  note.set("final_skill_point", finish.final_skill_point);
  note.set("final_evaluations", finish.final_evaluations);
  note.set("status", std::move(kept));
  return note;
}

// The newest is the one with the highest id: of her veterans 410 and 455, 455 is taken. The whole
// box goes along as the roster because the summary ranks her among all of them.
DynValue finish_reply_of_box(const DynValue& box, i64 card_id) {
  const DynValue& veterans = box["data"]["trained_chara_array"];
  i64 newest = 0;
  for (const DynValue& veteran : veterans.items()) {
    if (quiet_int(veteran["card_id"]) == card_id) {
      newest = std::max(newest, quiet_int(veteran["trained_chara_id"]));
    }
  }
  if (newest == 0) return {};
  return DynObject{
      {"data", DynObject{{"single_mode_finish_common",
                          DynObject{{"trained_chara_id", newest}, {"trained_chara", veterans}}}}}};
}

// Answers `Kept` while the question can't be settled yet, and leaves the note for another start.
// The other outcomes apart from `None` forget the note.
PendingFinishOutcome pending_finish_settle(const PendingFinishSettle& settle) {
  const i64 viewer_id = settle.api.viewer_id();
  const std::optional<DynValue> note = settle.store.load(viewer_id);
  if (!note) return PendingFinishOutcome::None;
  // Comes before the history and the box, since a career that is still open has no finish to look
  // for.
  if (may_be_the_noted_career(*note, settle.career_reply)) return PendingFinishOutcome::Kept;

  const DynValue& run_id = (*note)["status"]["run_id"];
  // This is the case of a stop between the record and the forgetting at the end of this function:
  // the career is in the history, and only the note is left to clear.
  if (run_id.truthy() && settle.recorded && settle.recorded(run_id)) {
    settle.store.forget(viewer_id);
    return PendingFinishOutcome::AlreadyRecorded;
  }
  DynValue box;
  try {
    box = settle.api.trained_chara_list();
  } catch (const Error& error) {
    if (is_user_stop(error)) throw;
    kRunnerLog.info(
        "The last career's finish is checked at the next start: the veteran box could "
        "not be read ({})",
        error.message());
    // A box that couldn't be read says nothing about the finish, so the note has to stay.
    return PendingFinishOutcome::Kept;
  }
  const DynValue reply = finish_reply_of_box(box, quiet_int((*note)["card_id"]));
  std::optional<DynValue> summary;
  if (reply.truthy() && !is_earlier_careers(settle, *note, reply)) {
    // `attempt` wraps a result that is itself optional. Flattening the two makes a summary that
    // threw look the same as a trainee who wasn't listed.
    summary = attempt([&] {
                return career_finish_summary(reply, (*note)["final_skill_point"],
                                             (*note)["final_evaluations"]);
              }).value_or(std::nullopt);
  }
  // Reached without a veteran of this card, with one from an earlier career, or when no summary
  // could be made. The note goes, so later starts don't ask for the box again on its account.
  if (!summary) {
    kRunnerLog.info("The last career's finish did not reach the game - nothing to record.");
    settle.store.forget(viewer_id);
    return PendingFinishOutcome::NotFinished;
  }
  kRunnerLog.info(
      "The career finished just before Velmor last stopped is recorded now (veteran {}).",
      (*summary)["trained_chara_id"]);
  // The record has to come before the forgetting. A stop between the two leaves a note whose run
  // id the history can recognise at the next start; the other way round the career would be lost.
  settle.record(finished_career_of(*note, *summary));
  settle.store.forget(viewer_id);
  return PendingFinishOutcome::Recorded;
}

}  // namespace velmor::career
