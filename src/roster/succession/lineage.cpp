/*
 * Reads a veteran's character, won races and two parents from the game's object, turning
 * unreadable ids into 0 instead of failing.
 */
#include "roster/succession/lineage.h"

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

constexpr i64 kFirstParentPosition = 10;
constexpr i64 kSecondParentPosition = 20;

// An unreadable entry stays in the list as 0.
std::vector<i64> saddles_of(const DynValue& list) {
  std::vector<i64> saddles;
  for (const DynValue& saddle : list.items()) saddles.push_back(json_int_lenient(saddle));
  return saddles;
}

// The first entry at the position wins. Without one the parent stays absent, which differs from a
// parent whose card reads as 0.
std::optional<Forebear> forebear_at(const DynValue& veteran, i64 position) {
  for (const DynValue& forebear : veteran["succession_chara_array"].items()) {
    if (!forebear.is_object() || json_int_lenient(forebear["position_id"]) != position) continue;
    return Forebear{.saddles = saddles_of(forebear["win_saddle_id_array"]),
                    .chara = data::chara_id_of_card(json_int_lenient(forebear["card_id"]))};
  }
  return std::nullopt;
}

}  // namespace

i64 json_int_lenient(const DynValue& value) noexcept {
  if (value.is_int()) return value.as_int().value_or(0);
  // Texts are trimmed first, so " 12 " reads as 12.
  if (!value.is_string()) return 0;
  return parse_plain_int(str_trim(value.text())).value_or(0);
}

LineageRecord lineage_read(i64 veteran_id, const DynValue& veteran) {
  LineageRecord record{.id = veteran_id};
  // A value that is no object still gives a record with the id, but with character 0, no races and
  // no parents.
  if (!veteran.is_object()) return record;
  record.chara = data::chara_id_of_card(json_int_lenient(veteran["card_id"]));
  record.saddles = saddles_of(veteran["win_saddle_id_array"]);
  record.parent_1 = forebear_at(veteran, kFirstParentPosition);
  record.parent_2 = forebear_at(veteran, kSecondParentPosition);
  return record;
}

const LineageRecord* lineage_find(const std::vector<LineageRecord>& veterans, i64 id) {
  for (const LineageRecord& veteran : veterans) {
    if (veteran.id == id) return &veteran;
  }
  return nullptr;
}

}  // namespace velmor::roster
