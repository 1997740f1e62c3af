/*
 * Picks the trainee's own entry out of the roster in a finish reply and gathers its values into
 * one object. The deck is read once and serves both the list of card ids and the bonds, which are
 * joined to the cards through their deck positions. The ranking looks at the whole roster instead
 * of her entry alone. Only the part under `single_mode_finish_common` is read, so a reply put
 * together from the veteran box works as well as a real one.
 */
#include "career/finish/finish_summary.h"

#include <algorithm>
#include <map>

#include "career/runner/runner_log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr size_t kTopVeterans = 5;

struct DeckCard {
  i64 position = 0;
  i64 card_id = 0;
};

// Sets each key it is asked for, even where the record has no value, so that the result keeps the
// same shape.
DynValue members_of(const DynValue& record, std::initializer_list<std::string_view> keys) {
  DynObject picked;
  for (const std::string_view key : keys) picked.set(key, record[key]);
  return picked;
}

// Null is answered here as 0, so `py_len` is asked only about a value that holds something.
size_t finish_count_of(const DynValue& list) { return list.truthy() ? py_len(list) : 0; }

// Sorts by score from high to low, and equal scores keep their roster order. With scores 900, 1200
// and 900 and her own entry last, the order is 1200, 900, 900 and her position is 3 of 3. The rows
// point into `veterans` and must not outlive it.
DynValue finish_ranking(const DynArray& veterans, const DynValue& own_id) {
  struct Row {
    i64 rank_score;
    const DynValue* veteran;
  };
  std::vector<Row> rows;
  for (const DynValue& veteran : veterans) {
    rows.push_back({py_int_or_zero(py_dict_get(veteran, "rank_score")), &veteran});
  }
  std::ranges::stable_sort(rows, std::greater{}, &Row::rank_score);

  // The caller has already found her in the same roster; without a match the position would come
  // out as one more than the total.
  const auto own = std::ranges::find_if(
      rows, [&](const Row& row) { return (*row.veteran)["trained_chara_id"] == own_id; });
  DynArray top;
  for (const Row& row : rows) {
    if (top.size() == kTopVeterans) break;
    top.emplace_back(
        DynObject{{"card_id", (*row.veteran)["card_id"]}, {"rank_score", row.rank_score}});
  }
  return DynObject{
      {"position", own - rows.begin() + 1}, {"total", rows.size()}, {"top", std::move(top)}};
}

// Entries without a card id are skipped, and the rest are put in order of position, whatever order
// the reply lists them in.
std::vector<DeckCard> finish_support_cards(const DynValue& veteran) {
  std::vector<DeckCard> deck;
  for (const DynValue& card : py_items(veteran["support_card_list"])) {
    if (!card["support_card_id"].truthy()) continue;
    deck.push_back(
        {.position = py_int_or_zero(card["position"]), .card_id = py_int(card["support_card_id"])});
  }
  std::ranges::stable_sort(deck, {}, &DeckCard::position);
  return deck;
}

DynArray card_ids_of(const std::vector<DeckCard>& deck) {
  DynArray ids;
  for (const DeckCard& card : deck) ids.emplace_back(card.card_id);
  return ids;
}

// Turns bonds by position into bonds by card: with card 30028 at position 1, {"1": 80} becomes
// {"30028": 80}. A position that holds no card of the deck looks up as 0 and is dropped, as is a
// bond that doesn't read as a number.
DynObject finish_bonds(const std::vector<DeckCard>& deck, const DynValue& evaluations) {
  std::map<i64, i64> card_at;
  for (const DeckCard& card : deck) card_at[card.position] = card.card_id;
  DynObject bonds;
  for (const auto& [key, value] : py_dict_or_empty(evaluations)) {
    const auto position = try_parse_int(key);
    const i64 card_id = position ? value_or(card_at, *position) : 0;
    const auto bond = try_int(value);
    if (card_id != 0 && bond) bonds.set(std::to_string(card_id), *bond);
  }
  return bonds;
}

DynArray finish_race_results(const DynValue& veteran) {
  DynArray results;
  for (const DynValue& race : py_items(veteran["race_result_list"])) {
    // Entries that are not objects are left out here but still counted in `race_count`, so the two
    // can differ.
    if (race.is_object()) results.push_back(members_of(race, {"program_id", "result_rank"}));
  }
  return results;
}

DynArray finish_win_saddle_ids(const DynValue& veteran) {
  DynArray ids;
  for (const DynValue& id : py_items(veteran["win_saddle_id_array"])) {
    // The minus signs are stripped only for the test, so -3 is kept as -3, while text such as
    // "1.5" is skipped before `py_int` sees it.
    if (py_str_isdigit(lstrip_chars(py_str(id), "-"))) ids.emplace_back(py_int(id));
  }
  return ids;
}

DynArray ids_in(const DynValue& rows, std::string_view key) {
  DynArray ids;
  for (const DynValue& row : py_items(rows)) {
    if (const DynValue& id = py_dict_get(row, key); id.truthy()) ids.push_back(id);
  }
  return ids;
}

// These ids are converted to integers, whereas the factor ids are passed on as the reply holds
// them.
DynArray finish_skill_ids(const DynValue& veteran) {
  DynArray ids = ids_in(veteran["skill_array"], "skill_id");
  for (DynValue& id : ids) id = py_int(id);
  return ids;
}

}  // namespace

std::optional<DynValue> career_finish_summary(const DynValue& finish_reply,
                                              const DynValue& final_skill_point,
                                              const DynValue& final_evaluations) {
  const DynValue& common = finish_reply.get("data").get("single_mode_finish_common");
  const PyItems veterans = py_items(common.get("trained_chara"));
  const DynValue& own_id = common.get("trained_chara_id");
  const DynValue* own = std::ranges::find_if(veterans, [&](const DynValue& veteran) {
    return py_dict_get(veteran, "trained_chara_id") == own_id;
  });
  // The end has to be ruled out before `own` is followed; an empty entry counts as not listed.
  if (own == veterans.end() || !own->truthy()) {
    kRunnerLog.debug("career summary: own trained_chara {} not in roster", own_id);
    return std::nullopt;
  }

  const DynValue& veteran = *own;
  DynValue ranking = finish_ranking(veterans.all(), own_id);
  const std::vector<DeckCard> deck = finish_support_cards(veteran);
  return DynObject{{"card_id", veteran["card_id"]},
                   {"trained_chara_id", own_id},
                   {"rank_score", py_int_or_zero(veteran["rank_score"])},
                   {"rank", veteran["rank"]},
                   {"stats", members_of(veteran, {"speed", "stamina", "power", "guts", "wiz"})},
                   {"fans", py_int_or_zero(veteran["fans"])},
                   {"wins", veteran["wins"]},
                   {"skill_point", final_skill_point},
                   {"deck", card_ids_of(deck)},
                   {"bonds", finish_bonds(deck, final_evaluations)},
                   {"race_count", finish_count_of(veteran["race_result_list"])},
                   {"race_results", finish_race_results(veteran)},
                   {"win_saddle_ids", finish_win_saddle_ids(veteran)},
                   {"skill_count", finish_count_of(veteran["skill_array"])},
                   {"skill_ids", finish_skill_ids(veteran)},
                   {"factor_ids", ids_in(veteran["factor_info_array"], "factor_id")},
                   {"scenario_id", veteran["scenario_id"]},
                   {"ranking", std::move(ranking)}};
}

}  // namespace velmor::career
