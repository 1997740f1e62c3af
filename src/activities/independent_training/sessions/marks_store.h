// The account's Independent Training marks: the races the game refused for a trainee and
// scenario, the borrowed cards it refused every start with, and the last start it accepted. One
// JSON document keyed by the account (viewer id as text), kept beside the runner's other files.
// A mark made under other game data is stale and goes at the next look-up.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::activities {

// The game data a mark was made under: (data signature, app version).
using ItDataSignature = std::pair<std::string, std::string>;

class ItMarksStore {
 public:
  explicit ItMarksStore(Path path) : path_(std::move(path)) {}

  struct Loaded {
    std::optional<DynValue> document;  // Nothing when there is no file or it doesn't read.
    bool unreadable = false;           // The file is there but can't be read: don't write over it.
  };
  Loaded load() const;
  // Whole document, CRLF; a failure is only traced.
  void save(const DynValue& document) const;

  // The account's entry with `change` applied, written back; nothing is written over a file that
  // exists but can't be read.
  template <class Change>
  void update_entry(const std::string& account_key, Change change) const;

  const Path& path() const { return path_; }

 private:
  Path path_;
};

// A borrowed card that every start for the trainee and scenario was refused with.
struct ItSetAsideMark {
  i64 card = 0;
  i64 trainee = 0;
  i64 scenario = 0;
  std::string data_sig;
  std::string app_ver;
  double at = 0;
};
std::optional<ItSetAsideMark> it_set_aside_mark_read(const DynValue& value);
DynValue it_set_aside_mark_json(const ItSetAsideMark& mark);
// Records the mark, replacing one for the same card, trainee and scenario.
void it_set_aside_record(const ItMarksStore& store, const std::string& account_key,
                         const ItSetAsideMark& mark);
// The mark that sets the pinned card aside for this trainee and scenario; stale marks are dropped
// from the file on the way.
std::optional<ItSetAsideMark> it_set_aside_lookup(const ItMarksStore& store,
                                                  const std::string& account_key, i64 card,
                                                  i64 trainee, i64 scenario,
                                                  const std::optional<ItDataSignature>& signature);

using ItRaceKey = std::pair<i64, i64>;  // (year, program_id)
// Records the races refused for the trainee and scenario; an empty list withdraws the mark.
void it_race_marks(const ItMarksStore& store, const std::string& account_key, i64 trainee,
                   i64 scenario, const std::vector<ItRaceKey>& races,
                   const std::optional<ItDataSignature>& signature);
// The races refused for the trainee and scenario under the current game data.
std::vector<ItRaceKey> it_refused_races(const ItMarksStore& store, const std::string& account_key,
                                        i64 trainee, i64 scenario,
                                        const std::optional<ItDataSignature>& signature);

// Whether a mark's texts differ from the current game data; a difference counts only when both
// texts are non-empty.
bool it_mark_stale(std::string_view data_sig, std::string_view app_ver,
                   const std::optional<ItDataSignature>& signature);

// Stores the last accepted start of the account: {"data_sig", "app_ver", "support_card", "at"}.
void it_last_ok_record(const ItMarksStore& store, const std::string& account_key, i64 support_card,
                       const std::optional<ItDataSignature>& signature, double at);

template <class Change>
void ItMarksStore::update_entry(const std::string& account_key, Change change) const {
  Loaded loaded = load();
  if (loaded.unreadable) return;
  DynValue document = loaded.document && loaded.document->is_object() ? std::move(*loaded.document)
                                                                      : DynValue(DynObject{});
  DynValue entry =
      document[account_key].is_object() ? document[account_key] : DynValue(DynObject{});
  change(entry);
  document.set(account_key, std::move(entry));
  save(document);
}

}  // namespace velmor::activities
