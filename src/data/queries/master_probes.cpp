#include "data/queries/master_probes.h"

#include <algorithm>

#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/queries/master_query.h"

namespace velmor::data {
namespace {

bool is_kana_or_kanji(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF);
}

i64 integer_or_zero(const Database& database, std::string_view sql) {
  const auto rows = mdb_rows_collect(
      database, sql, {}, [](const Statement& row) { return row.optional_integer(0).value_or(0); });
  return rows && !rows->empty() ? rows->front() : 0;
}

}  // namespace

bool texts_are_japanese(std::span<const std::string> texts) {
  const auto japanese = std::ranges::count_if(texts, [](const std::string& text) {
    return std::ranges::any_of(utf8_decode(text), is_kana_or_kanji);
  });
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

}  // namespace velmor::data
