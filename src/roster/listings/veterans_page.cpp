/*
 * Builds the answer for the Veterans page in two passes. veteran_roster makes the sorted rows and
 * calls back into veteran_family_rows for the sparks of each. Every row is then matched with its
 * game record again to add skills, talent level, affinity with the chosen trainee and a queued
 * lock. The spark rows come from one tally that the veteran and her two parents all add to, sorted
 * once everyone has been added.
 */
#include "roster/listings/veterans_page.h"

#include <algorithm>

#include "accounts/home/roster_entry.h"
#include "core/ranges.h"
#include "core/value/whole_number.h"
#include "data/lookup/family_positions.h"
#include "data/lookup/sparks.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/listings/veteran_roster.h"
#include "roster/parents/succession_point.h"

namespace velmor::roster {
namespace {

struct SparkTally {
  DynValue category;
  DynValue name;
  i64 self = 0;
  i64 first_parent = 0;
  i64 second_parent = 0;

  // The raw category is kept for matching sparks in spark_tally_add; "other" stands in only for
  // ranking and showing.
  DynValue shown_category() const { return py_or(category, "other"); }
  i64 lineage() const { return first_parent + second_parent; }
  i64 total() const { return self + lineage(); }
};

// `whose` points to the count that grows, so the same code serves the veteran and either parent. A
// spark that a record carries twice has its stars added up.
void spark_tally_add(std::vector<SparkTally>& tallies, const DynValue& record,
                     i64 SparkTally::*whose, const data::GameDataLookup& lookup) {
  for (const DynValue& spark : data::spark_listing(data::veteran_factor_ids(record), lookup)) {
    auto tally = std::ranges::find_if(tallies, [&](const SparkTally& known) {
      return known.category == spark["category"] && known.name == spark["name"];
    });
    // A new spark starts with all counts at 0. Inserting may move the vector's storage, so the
    // iterator that insert returns must replace the old one.
    if (tally == tallies.end()) tally = tallies.insert(tally, {spark["category"], spark["name"]});
    (*tally).*whose += py_int_or_zero(spark["stars"]);
  }
}

DynArray spark_tally_rows(std::vector<SparkTally> tallies) {
  // The total is negated so that an ascending sort puts the larger first: 6 and 4 compare as -6
  // and -4. Ties keep the order in which the sparks were first met.
  std::ranges::stable_sort(tallies, {}, [](const SparkTally& tally) {
    return std::pair(data::spark_category_rank(tally.shown_category()), -tally.total());
  });
  DynArray rows;
  for (const SparkTally& tally : tallies) {
    rows.push_back(DynObject{{"name", tally.name},
                             {"category", tally.shown_category()},
                             {"self", tally.self},
                             {"lineage", tally.lineage()},
                             {"total", tally.total()},
                             {"parents", DynArray{tally.first_parent, tally.second_parent}}});
  }
  return rows;
}

// The pointers lead into `data`, which must outlive the map and stay unchanged. A record without a
// whole-number id is left out, and of two with the same id the later one wins.
std::map<i64, const DynValue*> records_by_id(const DynValue& data) {
  std::map<i64, const DynValue*> records;
  for (const DynValue& record : data["trained_chara_array"].items()) {
    if (const auto id = record["trained_chara_id"].as_int()) records[*id] = &record;
  }
  return records;
}

std::vector<i64> skill_ids_of(const DynValue& record) {
  std::vector<i64> ids;
  for (const DynValue& skill : record["skill_array"].items()) {
    if (const auto id = skill["skill_id"].as_int()) ids.push_back(*id);
  }
  return ids;
}

// Empty when no trainee is chosen, when the relation data is not ready or when the calculation
// fails, so one odd record costs only its own affinity.
std::optional<i64> veteran_affinity(i64 card_id, const DynValue& record,
                                    const data::SuccessionRelations& relations) {
  if (card_id <= 0 || !relations.ready()) return std::nullopt;
  return attempt([&] { return succession_point_of(card_id, record, {}, relations); });
}

}  // namespace

DynValue veteran_list_build(const DynValue& data, const VeteransPage& page) {
  const data::GameDataSnapshot& game_data = page.lookup.snapshot();
  // The listing holds references and lives until the end of this statement, by which time
  // veteran_roster has finished with it.
  DynValue reply = veteran_roster(data, {.favourites = accounts::trained_chara_favourites(data),
                                         .session = page.session,
                                         .session_started_at = page.session_started_at,
                                         .chara_names = game_data.chara_names,
                                         .sparks_of = [&](const DynValue& record, i64) {
                                           return veteran_family_rows(record, page.lookup);
                                         }});

  const auto records = records_by_id(data);
  // A trainee without a usable id becomes 0, which veteran_affinity takes as none chosen.
  const i64 trainee_card = whole_number_of(page.trainee["id"]).value_or(0);
  bool any_affinity = false;
  for (DynValue& row : reply.slot("veterans").ensure_array()) {
    const i64 id = py_int(row["id"]);
    // The rows have been sorted since, so a record is found by id and not by position.
    if (const DynValue* record = value_or(records, id)) {
      row.set("skill_ids", skill_ids_of(*record));
      row.set("talent_level", (*record)["talent_level"].as_int());
      if (const auto points = veteran_affinity(trainee_card, *record, game_data.succession)) {
        row.set("affinity", *points);
        any_affinity = true;
      }
    }
    // The test is whether an entry exists, so a queued false also reaches the row.
    if (const bool* lock = find_in(page.lock_queue, id)) row.set("lock_queued", *lock);
  }
  // The trainee is named only when at least one row shows an affinity with her.
  if (any_affinity) {
    const DynValue& name = page.trainee["name"];
    reply.set("affinity_trainee",
              DynObject{{"card_id", trainee_card}, {"name", name.is_string() ? name : DynValue()}});
  }
  return reply;
}

// Forebears in places other than "p1" and "p2" are passed over. A spark with 3 stars of her own, 2
// on the first parent and 1 on the second gives self 3, lineage 3, total 6 and parents [2, 1].
DynArray veteran_family_rows(const DynValue& record, const data::GameDataLookup& lookup) {
  std::vector<SparkTally> tallies;
  spark_tally_add(tallies, record, &SparkTally::self, lookup);
  for (const DynValue& forebear : py_items(record["succession_chara_array"])) {
    const auto place = data::position_key_of(py_dict_get(forebear, "position_id"));
    if (place == "p1") spark_tally_add(tallies, forebear, &SparkTally::first_parent, lookup);
    if (place == "p2") spark_tally_add(tallies, forebear, &SparkTally::second_parent, lookup);
  }
  return spark_tally_rows(std::move(tallies));
}

}  // namespace velmor::roster
