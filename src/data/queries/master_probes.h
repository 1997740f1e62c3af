// Tells the copies of master.mdb on one machine apart: by edition and by age. Neither probe fails.
#pragma once

#include <compare>
#include <span>
#include <string>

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

}  // namespace velmor::data
