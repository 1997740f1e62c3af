/*
 * Keeps the game as a snapshot of the whole state, a smaller snapshot of one career and an
 * append-only ledger. A full save raises the generation, and a load lays the career over the state
 * only if both files carry the same one, so an outdated career file needs no deleting. In a folder
 * that already holds a game, the load must come before the first save, since it sets the
 * generation and the ledger count that saving goes on from.
 */
#include "practice/state/saved_game.h"

#include <sstream>

#include "core/files/files.h"
#include "core/json/json.h"
#include "practice/state/archive.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kStateFile = "state.json";
constexpr std::string_view kCareerFile = "career.json";
constexpr std::string_view kLedgerFile = "ledger.jsonl";

// Not flushed: a practice account need not outlive a power cut, and a career saves on every turn.
void replace_with(const Path& path, const DynValue& document) {
  platform::create_folders(path.parent_path());
  const Path staged = Path(path).concat(".new");
  // Written beside the target and then swapped in, so a process killed during the write leaves the
  // old document whole.
  platform::File(staged, platform::File::Mode::Replace).write_all(json_dumps(document));
  platform::replace_file(staged, path);
}

void load_ledger(const Path& path, Ledger& ledger) {
  if (!is_file(path)) return;
  std::istringstream lines(read_file_bytes(path));
  for (std::string line; std::getline(lines, line);) {
    // A kill may have cut a line short.
    if (const auto row = try_json_loads(line)) restore(*row, ledger.entries.emplace_back());
  }
}

}  // namespace

void SavedGame::load(GameState& state, Ledger& ledger) {
  const auto whole = read_json_file(folder_ / kStateFile);
  if (!whole) return;
  restore((*whole)["generation"], generation_);
  restore((*whole)["state"], state);

  const auto latest = read_json_file(folder_ / kCareerFile);
  if (latest && (*latest)["generation"] == generation_) {
    restore((*latest)["viewer_id"], career_owner_);
    restore((*latest)["career"], state.accounts[career_owner_].career);
  }
  load_ledger(folder_ / kLedgerFile, ledger);
  entries_saved_ = ledger.entries.size();
}

void SavedGame::save(const GameState& state) {
  replace_with(folder_ / kStateFile,
               DynObject{{"generation", generation_ + 1}, {"state", archived(state)}});
  // Raised only after the write succeeded, so a save that throws leaves the number equal to the
  // one on disk.
  ++generation_;
  career_owner_ = 0;
}

void SavedGame::save_career(const GameState& state, i64 viewer_id) {
  // The career file holds a single career and needs a state file to belong to. A second account's
  // career would overwrite the first one's unsaved turns, so that case writes everything and frees
  // the file for either.
  if (generation_ == 0 || (career_owner_ != 0 && career_owner_ != viewer_id)) return save(state);
  replace_with(folder_ / kCareerFile,
               DynObject{{"generation", generation_},
                         {"viewer_id", viewer_id},
                         {"career", archived(state.accounts.at(viewer_id).career)}});
  career_owner_ = viewer_id;
}

void SavedGame::save_ledger(const Ledger& ledger) {
  std::string lines;
  for (size_t index = entries_saved_; index < ledger.entries.size(); ++index) {
    // The newline leads, so an entry appended after a line cut short still gets its own line. The
    // blank first line this causes is skipped on load.
    lines += '\n' + json_dumps(archived(ledger.entries[index]));
  }
  if (!lines.empty()) append_to_file(folder_ / kLedgerFile, lines);
  entries_saved_ = ledger.entries.size();
}

}  // namespace velmor::practice
