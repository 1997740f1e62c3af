/*
 * Reads a few figures out of a master.mdb to judge its language and its age, and remembers the
 * answers per path. A remembered answer counts only while the file's stamp equals the one it was
 * stored with. A settled file that does not open as a database gives false or an all-zero key, and
 * that answer is remembered like the others.
 */
#include "data/queries/master_probes.h"

#include <algorithm>

#include "core/text/unicode.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "data/queries/master_query.h"

namespace velmor::data {
namespace {

bool is_kana_or_kanji(char32_t c) {
  // The first range is the Hiragana and Katakana blocks, the second the CJK Unified Ideographs.
  // Halfwidth kana lie outside both.
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
}

// Files keep the machine's time, whatever the program's clock.
constexpr double kSettledSeconds = 1;

std::optional<platform::FileInfo> settled_file_info(const Path& path) {
  const auto info = attempt([&] { return platform::file_info(path); }).value_or(std::nullopt);
  if (!info || info->kind != platform::FileKind::File) return std::nullopt;
  // A time of change in the future gives a negative age, so such a file counts as unsettled too.
  if (SystemClock().now() - info->modified() < kSettledSeconds) return std::nullopt;
  return info;
}

i64 integer_or_zero(const Database& database, std::string_view sql) {
  const auto rows = mdb_rows_collect(
      database, sql, {}, [](const Statement& row) { return row.optional_integer(0).value_or(0); });
  // MAX over an empty table still yields one row, which holds NULL and reads as 0.
  return rows && !rows->empty() ? rows->front() : 0;
}

}  // namespace

bool texts_are_japanese(std::span<const std::string> texts) {
  const auto japanese = std::ranges::count_if(texts, [](const std::string& text) {
    return std::ranges::any_of(utf8_decode(text), is_kana_or_kanji);
  });
  // Of 400 texts 200 are not enough and 201 are. An empty list gives 0 > 0, which is false.
  return 2 * japanese > std::ssize(texts);
}

bool master_mdb_is_japanese(const Path& path) {
  const auto database = mdb_connect_readonly(path);
  if (!database) return false;
  const auto skill_names =
      mdb_rows_collect(*database, "SELECT text FROM text_data WHERE category = 47 LIMIT ?1",
                       DynArray{DynValue(kLanguageSampleSize)},
                       [](const Statement& row) { return py_str_or_empty(row.value(0)); });
  return skill_names && texts_are_japanese(*skill_names);
}

MasterVersionKey master_version_probe(const Path& path) {
  const auto database = mdb_connect_readonly(path);
  if (!database) return {};
  const auto ask = [&](std::string_view sql) { return integer_or_zero(*database, sql); };
  return {.gacha_start_max = ask("SELECT MAX(start_date) FROM gacha_data"),
          .gacha_id_max = ask("SELECT MAX(id) FROM gacha_data"),
          .card_id_max = std::max(ask("SELECT MAX(id) FROM support_card_data"),
                                  ask("SELECT MAX(id) FROM card_data")),
          .gacha_count = ask("SELECT COUNT(*) FROM gacha_data")};
}

bool MasterProbeMemo::is_japanese(const Path& path) {
  return remembered(path, &Findings::japanese, master_mdb_is_japanese);
}

MasterVersionKey MasterProbeMemo::version(const Path& path) {
  return remembered(path, &Findings::version, master_version_probe);
}

template <class Value, class Probe>
Value MasterProbeMemo::remembered(const Path& path, std::optional<Value> Findings::*slot,
                                  Probe probe) {
  // The stamp is taken before the probe. If the file changes in between, the answer is stored
  // under the old stamp and the next call probes again.
  const auto stamp = settled_file_info(path);
  if (!stamp) return probe(path);
  {
    const auto findings = findings_.lock();
    const auto known = findings->find(path);
    if (known != findings->end() && known->second.stamp == *stamp && known->second.*slot) {
      return *(known->second.*slot);
    }
  }
  // Probed outside the lock, which a database that is slow to open would hold too long.
  Value found = probe(path);
  const auto findings = findings_.lock();
  Findings& kept = (*findings)[path];
  // An entry with another stamp is reset whole, so that the other slot cannot keep an answer about
  // older contents. With an equal stamp the other slot survives.
  if (kept.stamp != *stamp) kept = {.stamp = *stamp};
  kept.*slot = found;
  return found;
}

}  // namespace velmor::data
