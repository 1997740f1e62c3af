// Tells the copies of master.mdb on one machine apart: by edition and by age. Neither probe fails.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "core/sync/guarded.h"
#include "platform/files.h"

namespace velmor::data {

// The edition is told from this many skill names.
inline constexpr size_t kLanguageSampleSize = 400;

// Whether more than half of the texts hold kana or kanji.
bool texts_are_japanese(std::span<const std::string> texts);

// False for a file that cannot be read.
bool master_mdb_is_japanese(const Path& path);

// Numbers that grow as the game adds banners and cards; 0 where the file does not tell.
struct MasterVersionKey {
  i64 gacha_start_max = 0;
  i64 gacha_id_max = 0;
  i64 card_id_max = 0;
  i64 gacha_count = 0;

  auto operator<=>(const MasterVersionKey&) const = default;
};

MasterVersionKey master_version_probe(const Path& path);

// The probes of each file, answered again from memory while the file keeps its size and time of
// change, so that a search that runs every minute opens no database that did not change. A file
// changed less than a second before it was probed is probed anew: a time of change is only as fine
// as the system's clock tick, and a later change in the same tick would not show. Safe from any
// thread.
class MasterProbeMemo {
 public:
  bool is_japanese(const Path& path);
  MasterVersionKey version(const Path& path);

 private:
  struct Findings {
    platform::FileInfo stamp;
    std::optional<bool> japanese;
    std::optional<MasterVersionKey> version;
  };

  template <class Value, class Probe>
  Value remembered(const Path& path, std::optional<Value> Findings::*slot, Probe probe);

  Guarded<std::map<Path, Findings>> findings_;
};

}  // namespace velmor::data
