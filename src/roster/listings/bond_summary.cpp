/*
 * Joins an account's trainee characters with the bond thresholds and this program's career records
 * into one row per character, and sums the rows up. The character list comes from the live state
 * for the active account when that has one, and otherwise from the saved state. Careers are
 * tallied before the rows are built, since each row takes its counts from the tally. The totals
 * and the closest trainee are then read back from the finished rows, so the keys used there must
 * match those that the row builder writes.
 */
#include "roster/listings/bond_summary.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "data/tables/record_values.h"

namespace velmor::roster {
namespace {

struct Tally {
  i64 count = 0;
  std::string last_run;
};

// Careers of this program by character, for the account (records without one count for all).
std::map<i64, Tally> career_tally(const DynArray& records, const std::string& slug) {
  std::map<i64, Tally> tally;
  for (const DynValue& record : records) {
    const DynValue& account = py_dict_get(record, "account");
    const std::string owner = account.truthy() ? py_str(account) : std::string();
    // An empty slug turns the filter off, so the records of all accounts count.
    if (!slug.empty() && !owner.empty() && owner != slug) continue;
    std::optional<i64> card;
    try {
      card = py_int_or_zero(record["card_id"]);
    } catch (const Error& error) {
      // A card id that is no integer drops only its own record. Errors of other kinds go on to the
      // caller.
      if (error.kind() != "TypeError" && error.kind() != "ValueError") throw;
      continue;
    }
    const i64 chara = data::chara_id_of_card(*card);
    if (chara == 0) continue;
    const DynValue& stamp = py_dict_get(record, "ts");
    Tally& entry = tally[chara];
    ++entry.count;
    // Records come with the latest last, so overwriting leaves the stamp of the newest one. If
    // that record has no stamp, the text becomes empty again.
    entry.last_run = stamp.truthy() ? py_str(stamp) : std::string();
  }
  return tally;
}

// A love_rank that is a number or a boolean is taken as the level itself. Only without one is the
// level worked out from the points.
i64 bond_level(const DynValue& entry, i64 points, const std::vector<i64>& thresholds) {
  i64 raw = 0;
  const DynValue& rank = entry["love_rank"];
  if (rank.is_bool() || rank.is_number()) {
    raw = py_int(rank);
  } else {
    // The thresholds must ascend, because the walk stops at the first one above the points. With
    // thresholds 0, 100 and 300, 150 points pass the first two and give level 1.
    for (size_t level = 0; level < thresholds.size() && points >= thresholds[level]; ++level) {
      raw = static_cast<i64>(level);
    }
  }
  const i64 top = static_cast<i64>(thresholds.size()) - 1;
  // Without thresholds the top would be -1, below the lower bound, which clamp does not allow;
  // hence the separate 0. A rank beyond the ladder is cut to its last level.
  return thresholds.empty() ? 0 : std::clamp<i64>(raw, 0, top);
}

// Tries the card's own name first, then a label made from the card id, and last a text with the
// character id, so a row has a name in any case.
DynValue row_name(const DynValue& card_names, i64 card_id, i64 chara_id) {
  if (const DynValue& name = card_names[std::to_string(card_id)]; name.truthy()) return name;
  DynValue label = data::card_label(card_id, card_names);
  if (label.truthy()) return label;
  return fmt::format("Trainee {}", chara_id);
}

// Holds references only, so the sources, the tally and the cards must outlive it. bond_rows keeps
// all three alive while it builds.
struct RowBuilder {
  const BondSources& sources;
  const std::map<i64, Tally>& tally;
  const data::CharaCards& cards;

  DynValue operator()(const DynValue& entry, i64 card_id, i64 chara_id) const {
    const std::vector<i64>& thresholds = sources.thresholds;
    const i64 points = data::int_or_zero_lenient(data::love_point_value(entry));
    const i64 level = bond_level(entry, points, thresholds);
    const bool is_top = level >= static_cast<i64>(thresholds.size()) - 1;
    // With no thresholds the level is 0 and the top -1, so is_top holds and this throws before the
    // list is indexed below.
    if (is_top && thresholds.empty()) throw index_error("list index out of range");

    const i64 level_at = thresholds[static_cast<size_t>(level)];
    // Stays null at the top level, where progress is a full 100. closest_trainee passes over such
    // rows.
    DynValue next_at;
    DynValue progress = 100.0;
    if (!is_top) {
      const i64 next = thresholds[static_cast<size_t>(level) + 1];
      // A next threshold of 0 counts as 1 and the span is at least 1, so equal thresholds cannot
      // lead to a division by zero. With 150 points between 100 and 300, 50 of 200 gives a
      // progress of 25.0.
      const i64 span = std::max<i64>((next == 0 ? 1 : next) - level_at, 1);
      // A rank given by the record can lie above what the points reach. The difference is then
      // negative and counts as 0.
      const double share = 100.0 * static_cast<double>(std::max<i64>(points - level_at, 0)) /
                           static_cast<double>(span);
      next_at = next;
      progress = std::isfinite(share) ? DynValue(py_round(share, 1)) : DynValue();
    }
    // Must come before the row is formed, since both its card_id and its name go by the card.
    if (card_id == 0) card_id = cards.chara_card_id(chara_id);

    const i64 game_careers = data::int_or_zero_lenient(entry["training_num"]);
    const auto seen = tally.find(chara_id);
    const i64 own_careers = seen == tally.end() ? 0 : seen->second.count;
    return DynObject{{"chara_id", chara_id},
                     {"card_id", card_id},
                     {"name", row_name(sources.card_names, card_id, chara_id)},
                     {"level", level},
                     {"points", points},
                     {"level_at", level_at},
                     {"next_at", std::move(next_at)},
                     {"progress", std::move(progress)},
                     {"is_max", is_top},
                     {"pool", data::int_or_zero_lenient(entry["love_point_pool"])},
                     {"careers", std::max(game_careers, own_careers)},
                     {"velmor_careers", own_careers},
                     {"game_careers", game_careers},
                     {"last_run", seen == tally.end() ? std::string() : seen->second.last_run}};
  }
};

DynArray bond_rows(const BondSources& sources, const DynValue& charas, const std::string& slug) {
  DynArray rows;
  if (!charas.truthy()) return rows;
  // The career records are fetched only once there is a character list to build rows from.
  const std::map<i64, Tally> tally = career_tally(sources.career_records(), slug);
  const data::CharaCards cards(sources.card_names);
  const RowBuilder build{sources, tally, cards};
  std::set<i64> seen;
  for (const DynValue& entry : py_list(charas)) {
    if (!entry.is_object()) continue;
    const DynValue& card_value = entry["card_id"].truthy() ? entry["card_id"] : entry["id"];
    const i64 card_id = data::int_or_zero_lenient(card_value);
    i64 chara_id = data::int_or_zero_lenient(entry["chara_id"]);
    if (chara_id == 0 && card_id != 0) chara_id = data::chara_id_of_card(card_id);
    // The first entry of a character wins and later ones are dropped. Without a character id there
    // is nothing to join the tally on, so such an entry gives no row.
    if (chara_id == 0 || !seen.insert(chara_id).second) continue;
    rows.push_back(build(entry, card_id, chara_id));
  }
  return rows;
}

// The trainee with the fewest points to its next level; the higher level, then the name, first.
DynValue closest_trainee(const DynArray& rows) {
  std::optional<std::tuple<i64, i64, std::string>> best;
  DynValue closest;
  for (const DynValue& row : rows) {
    if (row["is_max"].truthy() || row["next_at"].is_null()) continue;
    const i64 need = py_int(row["next_at"]) - py_int_or_zero(row["points"]);
    const i64 level = py_int_or_zero(row["level"]);
    // The level is negated because the smallest key wins: with 20 points needed by both, level 3
    // gives -3 and goes before level 1.
    std::tuple key{need, -level, to_lower(row["name"].truthy() ? py_str(row["name"]) : "")};
    // Only a strictly smaller key replaces the best, so of equal rows the earlier stays.
    if (best && !(key < *best)) continue;
    best = std::move(key);
    // The level reported is the one to be reached, not the present one.
    closest = DynObject{
        {"name", row["name"]}, {"chara_id", row["chara_id"]}, {"level", level + 1}, {"need", need}};
  }
  return closest;
}

}  // namespace

DynValue bond_summary_build(const BondSources& sources, const std::string& requested) {
  const std::string& slug = requested.empty() ? sources.active_slug : requested;
  const bool active = slug == sources.active_slug;

  DynValue source = DynObject{};
  if (active) {
    const DynValue live = sources.live_state();
    // A live state without characters is not used, so the active account falls back to its saved
    // state below.
    if (live.truthy() && py_dict_get(live, "chara_list").truthy()) source = live;
  }
  // When the slug fails the length check the source stays without a list. The page then has no
  // rows and has_source is false.
  if (!source.contains("chara_list") && text_len_ok(slug)) {
    source = DynObject{{"chara_list", sources.account_state(slug)["bonds"]}};
  }
  const DynArray rows = bond_rows(sources, source["chara_list"], slug);

  i64 have_run = 0, maxed = 0, careers = 0;
  for (const DynValue& row : rows) {
    have_run += py_int_or_zero(row["careers"]) > 0;
    maxed += row["is_max"].truthy();
    careers += py_int_or_zero(row["careers"]);
  }
  DynArray ladder(sources.thresholds.begin(), sources.thresholds.end());
  DynValue closest = closest_trainee(rows);
  // Without thresholds max_level is -1. That is reached only when there are no rows, since
  // building one would have thrown.
  return DynObject{{"success", true},
                   {"rows", rows},
                   {"max_level", static_cast<i64>(sources.thresholds.size()) - 1},
                   {"ladder", std::move(ladder)},
                   {"logged_in", sources.signed_in},
                   {"has_source", source["chara_list"].truthy()},
                   {"slug", slug},
                   {"active", active},
                   {"trainees", rows.size()},
                   {"have_run", have_run},
                   {"bond_maxed", maxed},
                   {"careers", careers},
                   {"closest", std::move(closest)}};
}

}  // namespace velmor::roster
