/*
 * Turns the data of a veteran list reply into the dashboard's list. Each record of
 * "trained_chara_array" becomes one flat row, the rows are sorted by register time, and the reply
 * adds the counts. Names, sparks, favourites and session membership come from the listing that the
 * caller passes in, the rest from the record itself. Sorting and counting work on finished rows,
 * so they rely on keys that roster_row sets.
 */
#include "roster/listings/veteran_roster.h"

#include <algorithm>

#include "core/log/log.h"
#include "data/lookup/family_positions.h"
#include "data/routes/career_route.h"
#include "data/tables/rank_grades.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("veterans");

// The row's "aptitudes" is a bare list of ten grades in this order, so moving a key here changes
// what each position means to its readers.
constexpr std::string_view kAptitudeKeys[] = {
    "proper_ground_turf",         "proper_ground_dirt",         "proper_distance_short",
    "proper_distance_mile",       "proper_distance_middle",     "proper_distance_long",
    "proper_running_style_nige",  "proper_running_style_senko", "proper_running_style_sashi",
    "proper_running_style_oikomi"};
constexpr std::string_view kNumberKeys[] = {"speed", "stamina", "power",  "guts",       "wiz",
                                            "fans",  "wins",    "rarity", "scenario_id"};

// The game sends the whole box at once today. Should it begin to page, the list would be short.
void warn_of_paging(const DynValue& data, size_t rows) {
  DynArray keys;
  for (const auto& [key, value] : data.members()) {
    // The match ignores case and looks for parts of a key, while the log shows the key as it was
    // sent. Only the top level of `data` is looked at.
    const std::string name = to_lower(key);
    if (contains(name, "page") || contains(name, "next") || contains(name, "offset")) {
      keys.emplace_back(key);
    }
  }
  if (keys.empty()) return;
  kLog.warn(
      "trained_chara_list carried unhandled paging-like fields {} with {} rows - the box may "
      "be larger than what loaded. Report this log line.",
      py_repr(keys), rows);
}

// The names are keyed by character id as text, so the card id is first reduced to its character.
// One without a name is shown as "Chara " and the id.
DynValue chara_name_of(i64 card_id, const DynValue& names) {
  const std::string chara_id = std::to_string(data::chara_id_of_card(card_id));
  const DynValue* name = names.find(chara_id);
  return name ? *name : DynValue("Chara " + chara_id);
}

DynValue aptitudes_of(const DynValue& veteran) {
  // The first key speaks for all ten: without it the row gets no grades at all, which keeps an
  // unknown aptitude apart from a grade of 0.
  if (veteran[kAptitudeKeys[0]].is_null()) return {};
  DynArray grades;
  for (const std::string_view key : kAptitudeKeys)
    grades.emplace_back(py_int_or_zero(veteran[key]));
  return grades;
}

std::vector<i64> lineage_card_ids(const DynValue& veteran) {
  std::vector<i64> ids;
  // The positions form the outer loop, so the ids follow the order of kParentPositions however the
  // game orders the array. A position that nobody holds adds nothing, and the list is then
  // shorter.
  for (const data::FamilyPosition& position : data::kParentPositions) {
    for (const DynValue& forebear : py_items(veteran["succession_chara_array"])) {
      if (py_dict_get(forebear, "position_id") == position.position_id) {
        ids.push_back(py_int_or_zero(forebear["card_id"]));
      }
    }
  }
  return ids;
}

DynValue roster_row(const DynValue& veteran, const RosterListing& listing) {
  const i64 card_id = py_int_or_zero(py_dict_get(veteran, "card_id"));
  const i64 id = py_int_or_zero(veteran["trained_chara_id"]);
  const i64 rank_score = py_int_or_zero(veteran["rank_score"]);
  const std::vector<i64> parent_cards = lineage_card_ids(veteran);
  // Built from the same list as the ids, so entry n of "lineage_names" belongs to entry n of
  // "lineage_card_ids".
  DynArray parent_names;
  for (const i64 card : parent_cards)
    parent_names.push_back(chara_name_of(card, listing.chara_names));

  DynObject row{{"aptitudes", aptitudes_of(veteran)},
                {"sparks", listing.sparks_of(veteran, card_id)},
                {"lineage_card_ids", parent_cards},
                {"lineage_names", std::move(parent_names)},
                {"id", id},
                {"card_id", card_id},
                {"name", chara_name_of(card_id, listing.chara_names)},
                {"rank_score", rank_score},
                {"grade", data::rank_grade_of_score(rank_score)}};
  for (const std::string_view key : kNumberKeys) row.set(key, py_int_or_zero(veteran[key]));
  // A locked veteran is shown as a favourite even when the favourites do not hold her id.
  const bool locked = veteran["is_locked"].truthy();
  row.update({{"is_locked", locked},
              {"is_favorite", locked || listing.favourites.contains(id)},
              {"register_time", py_or(veteran["register_time"], "")},
              {"session", listing.session.includes(id)}});
  return row;
}

// A stable sort, so veterans with the same register time keep the game's order. A failed
// comparison is noted in `error` and thrown only after the sort has ended.
void sort_newest_first(DynArray& rows) {
  std::optional<Error> error;
  std::ranges::stable_sort(rows, [&](const DynValue& a, const DynValue& b) {
    return py_order(a["register_time"], b["register_time"], error) > 0;
  });
  if (error) throw *error;
}

}  // namespace

DynValue veteran_roster(const DynValue& data, const RosterListing& listing) {
  const PyItems veterans(py_dict_get(data, "trained_chara_array"));
  warn_of_paging(data, veterans.size());
  DynArray rows;
  for (const DynValue& veteran : veterans) rows.push_back(roster_row(veteran, listing));
  sort_newest_first(rows);
  // This has to come before the rows are moved into the reply.
  const auto session_count =
      std::ranges::count_if(rows, [](const DynValue& row) { return row["session"].truthy(); });
  return DynObject{{"success", true},
                   {"veterans", std::move(rows)},
                   {"count", veterans.size()},
                   {"raw_count", veterans.size()},
                   {"session_count", session_count},
                   {"session_started_at", listing.session_started_at}};
}

}  // namespace velmor::roster
