/*
 * Scores cards as deck candidates, groups them by category and assembles a deck from owned cards,
 * one borrow and R cards. build_auto_deck drives the work and its order matters: the pools are
 * sorted before cards are picked, the borrow is weighed against those picks, and R cards fill only
 * what is still open after it. The helpers lean on that sorting, taking the first suitable
 * candidate as the best and the last pick as the weakest. Categories and their counts come from
 * the composition, whose member order also decides ties between borrows and the order of the
 * finished deck.
 */
#include "roster/decks/auto_deck.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/error.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/floats.h"
#include "core/value/value.h"
#include "roster/decks/deck_forecast.h"

namespace velmor::roster {
namespace {

// Candidates' values.

struct EffectWeight {
  i64 type;
  double weight;
};

// What each effect of a card is worth in a deck, in the order the terms are added.
constexpr EffectWeight kGeneralWeights[] = {{1, 1.1},   {19, 0.7}, {8, 1.1},  {2, 0.35},
                                            {30, 0.15}, {17, 0.2}, {18, 0.2}, {14, 0.2}};
// Effects 1 and 19 have no weight here, so they add nothing to a friend card's score.
constexpr EffectWeight kFriendWeights[] = {{8, 1.0},   {2, 0.4},  {14, 0.3},
                                           {30, 0.15}, {17, 0.2}, {18, 0.2}};
constexpr double kIdleRateWeight = 1.2;
// Also the spacing of the limit_lv keys that effect_value reads, so a change here alters both the
// card levels and the effect lookup.
constexpr i64 kLevelsPerLimitBreak = 5;
constexpr i64 kHighestLimitBreak = 4;
constexpr i64 kFriendCardType = 3;
constexpr i64 kSsrRarity = 3;

// max_level is what base_level reaches after four limit breaks of five levels: 30 + 4 * 5 = 50 for
// an SSR.
struct RarityFacts {
  std::string_view text;
  i64 base_level;
  i64 max_level;
};

// Every value other than 1 and 2, 0 included, gets the SSR levels.
RarityFacts rarity_facts(i64 rarity) {
  if (rarity == 1) return {"R", 20, 40};
  if (rarity == 2) return {"SR", 25, 45};
  return {"SSR", 30, 50};
}

std::string support_card_category(const DynValue& record) {
  // The card type is tested first, so a friend card is never classified by its command_id.
  if (py_dict_get(record, "support_card_type") == DynValue(kFriendCardType)) return "friend";
  const DynValue& command = py_dict_get(record, "command_id");
  // An array or object throws, as it would as a key of a Python dict, instead of falling through
  // to friend.
  if (command.is_array() || command.is_object()) {
    throw type_error(fmt::format("unhashable type: '{}'", command.type_name()));
  }
  // A float without a fraction counts as its integer: 101.0 is speed. 101.5 or a string becomes 0
  // below and ends as friend.
  const auto whole = command.is_int() ? command.as_int()
                     : command.is_float()
                         ? (std::trunc(*command.as_number()) == *command.as_number()
                                ? std::optional<i64>(static_cast<i64>(*command.as_number()))
                                : std::nullopt)
                         : std::nullopt;
  switch (whole.value_or(0)) {
    case 101: return "speed";
    case 102: return "power";
    case 103: return "guts";
    case 105: return "stamina";
    case 106: return "wit";
    default: return "friend";
  }
}

// The effect's value at the level: its first value, then each level step that changes it.
DynValue effect_value(const DynValue& row, i64 level) {
  DynValue value = py_dict_get(row, "init", DynValue(0));
  if (!value.truthy() || value == DynValue(-1)) value = 0;
  // A missing step or a -1 leaves the value as it stands. With init 10, limit_lv5 -1 and
  // limit_lv30 20, the result is 10 at level 25 and 20 at level 30.
  for (i64 step = kLevelsPerLimitBreak; step <= level; step += kLevelsPerLimitBreak) {
    const DynValue* at =
        row.is_object() ? row.as_object()->find(fmt::format("limit_lv{}", step)) : nullptr;
    if (at && *at != DynValue(-1)) value = *at;
  }
  // A step may have set null, which becomes 0 here so that effect_score has a number to multiply.
  return value.truthy() ? value : DynValue(0);
}

// The record must be an object, since as_object() is dereferenced without a test;
// deck_candidate_make checks this before it calls.
double effect_score(const DynValue& record, bool friend_card, i64 level) {
  const DynValue& rows_value = py_dict_get(record, "effect_rows");
  // A missing key means a card without effects, whereas a null stored under the key still goes
  // through py_list.
  const DynArray rows = rows_value.is_null() && !record.as_object()->contains("effect_rows")
                            ? DynArray{}
                            : py_list(rows_value);
  std::vector<double> terms;
  const auto add_terms = [&](const auto& weights) {
    for (const EffectWeight& effect : weights) {
      // The first row of a type is the one that counts; later rows of the same type are ignored,
      // and a type without a row adds 0.
      const auto row = std::find_if(rows.begin(), rows.end(), [&](const DynValue& candidate) {
        return py_dict_get(candidate, "type") == DynValue(effect.type);
      });
      terms.push_back(row == rows.end() ? 0.0
                                        : py_mul_float(effect_value(*row, level), effect.weight));
    }
  };
  friend_card ? add_terms(kFriendWeights) : add_terms(kGeneralWeights);
  return float_sum(terms).value_or(0.0);
}

// Takes the highest rate and not the sum: rows of 5 and 8 give 8. Starting from 0 means that a
// negative rate has no effect.
i64 idle_mode_rate_of(const DynValue& record) {
  const DynValue& rows = py_dict_get(record, "unique_effect_rows");
  i64 rate = 0;
  if (!rows.truthy()) return rate;
  for (const DynValue& row : py_list(rows)) {
    rate = std::max(rate, py_int_or_zero(py_dict_get(row, "idle_mode_sub_rate")));
  }
  return rate;
}

// Pools of candidates by category.

struct Group {
  std::string category;
  std::vector<DeckCandidate> candidates;
};
using Pool = std::vector<Group>;

// Creates a group for each category up front, in composition order. The R spares are later
// collected in this order, which settles ties between equal scores.
Pool candidate_groups_new(const DynValue& composition) {
  Pool pool;
  for (const auto& [category, count] : composition.members()) pool.push_back({category, {}});
  return pool;
}

// A category outside the composition, such as guts, gets a group of its own at the end. The picks
// and the borrow never look there, but an R card in such a group can still fill an open place as a
// spare.
void group_push(Pool& pool, DeckCandidate candidate) {
  const auto group = std::find_if(pool.begin(), pool.end(),
                                  [&](const Group& g) { return g.category == candidate.category; });
  if (group != pool.end()) {
    group->candidates.push_back(std::move(candidate));
  } else {
    // Braced initializers run from left to right, so the category is copied before the candidate
    // is moved away.
    pool.push_back({candidate.category, {std::move(candidate)}});
  }
}

// Null when the category has no group. The pointer leads into the pool, so it must not be kept
// across a group_push.
const std::vector<DeckCandidate>* group_of(const Pool& pool, std::string_view category) {
  const auto group = std::find_if(pool.begin(), pool.end(),
                                  [&](const Group& g) { return g.category == category; });
  return group == pool.end() ? nullptr : &group->candidates;
}

// The sort is stable, so cards of equal score keep the order in which they were added.
void by_score(std::vector<DeckCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.score > b.score; });
}

// Distance and composition.

DynObject composition_of(std::string_view distance) {
  if (distance == "sprint") return {{"speed", 3}, {"power", 1}, {"wit", 1}, {"friend", 1}};
  if (distance == "mile") {
    return {{"speed", 2}, {"power", 1}, {"stamina", 1}, {"wit", 1}, {"friend", 1}};
  }
  if (distance == "long") return {{"speed", 2}, {"stamina", 2}, {"wit", 1}, {"friend", 1}};
  return {{"speed", 2}, {"stamina", 1}, {"power", 1}, {"wit", 1}, {"friend", 1}};
}

// F ranks 1 and S ranks 7. Everything else, such as G or a text of two letters, ranks 0.
int grade_rank(const DynValue& grade) {
  if (grade.is_array() || grade.is_object()) {
    throw type_error(fmt::format("unhashable type: '{}'", grade.type_name()));
  }
  constexpr std::string_view kGrades = "FEDCBAS";
  if (!grade.is_string() || grade.text().size() != 1) return 0;
  const size_t place = kGrades.find(grade.text()[0]);
  return place == std::string_view::npos ? 0 : static_cast<int>(place) + 1;
}

// On a tie the distance listed first wins: A for both medium and mile gives medium. Because
// best_rank starts at -1, even a rank of 0 is accepted, so a trainee without aptitudes gets long
// and the result is never empty.
std::string best_distance(const DynValue& trainee) {
  const DynValue& held = py_dict_get(trainee, "distance_aptitude");
  const DynValue aptitudes = held.truthy() ? held : DynValue(DynObject{});
  std::string best;
  int best_rank = -1;
  for (const std::string_view distance : {"long", "medium", "mile", "sprint"}) {
    const int rank = grade_rank(py_dict_get(aptitudes, distance, DynValue("G")));
    if (rank > best_rank) best = distance, best_rank = rank;
  }
  return best;
}

// Follows Python's rules for a slice bound: a value of another type throws, and so does an integer
// that does not fit i64.
i64 slice_count(const DynValue& count) {
  if (count.is_bool() || count.is_int()) {
    if (const auto whole = count.as_int()) return *whole;
    throw overflow_error("int too large");
  }
  throw type_error("slice indices must be integers or None or have an __index__ method");
}

bool same_id(const DeckCandidate& a, const DynValue& id) { return a.support_card_id == id; }

bool id_among(const std::vector<DynValue>& ids, const DynValue& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

struct Picked {
  std::string category;
  std::vector<DeckCandidate> candidates;
};

// gain is the candidate's score less that of the pick it pushes out. When replaces is false
// nothing is pushed out and gain is the whole score.
struct BestBorrow {
  std::string category;
  DeckCandidate candidate;
  double gain = 0;
  bool replaces = false;
};

// Compares categories by what their best available borrow would add. If stamina is short and its
// borrow scores 40, the gain is 40; if speed is full, its weakest pick scores 70 and its borrow
// 95, the gain is 25, so stamina gets the borrow. Equal gains go to the category that comes first
// in the composition.
std::optional<BestBorrow> borrow_choose(const DynValue& composition,
                                        const std::vector<Picked>& picked,
                                        const std::vector<std::pair<std::string, i64>>& shortfalls,
                                        const Pool& borrow_pool) {
  std::optional<BestBorrow> best;
  for (const auto& [category, count] : composition.members()) {
    // Ids picked for other categories. Together with the check against own below, they keep the
    // borrow from repeating a card that is already picked.
    std::vector<DynValue> taken_ids;
    const std::vector<DeckCandidate>* own = nullptr;
    for (const Picked& entry : picked) {
      if (entry.category != category) {
        for (const auto& candidate : entry.candidates)
          taken_ids.push_back(candidate.support_card_id);
      } else {
        own = &entry.candidates;
      }
    }
    const bool short_here = std::any_of(shortfalls.begin(), shortfalls.end(), [&](const auto& s) {
      return s.first == category && s.second != 0;
    });
    const bool replaces = !short_here && own && !own->empty();
    // The picks are in descending order of score, so back() is the weakest, and it is the one that
    // build_auto_deck leaves out when replaces is set.
    const double baseline = replaces ? own->back().score : 0.0;
    const auto* group = group_of(borrow_pool, category);
    if (!group) continue;
    const auto eligible = std::find_if(group->begin(), group->end(), [&](const DeckCandidate& c) {
      if (id_among(taken_ids, c.support_card_id)) return false;
      return !own || std::none_of(own->begin(), own->end(), [&](const auto& mine) {
        return same_id(mine, c.support_card_id);
      });
    });
    if (eligible == group->end()) continue;
    const double gain = eligible->score - baseline;
    // The first candidate found is accepted even if its gain is zero or negative. It still enters
    // the deck, and build_auto_deck then adds a note about it.
    if (!best || gain > best->gain) best = BestBorrow{category, *eligible, gain, replaces};
  }
  return best;
}

}  // namespace

DeckCandidate deck_candidate_make(const DynValue& record, i64 limit_break, std::string source,
                                  const DeckBuildRequest& request) {
  if (!record.is_object()) throw py_attribute_error(record, "get");
  const RarityFacts rarity = rarity_facts(py_int_or_zero(py_dict_get(record, "rarity")));
  // An SR with two limit breaks is valued at level 25 + 5 * 2 = 35. Counts outside 0 to 4 are
  // clamped for the level.
  const i64 level = rarity.base_level +
                    kLevelsPerLimitBreak * std::clamp<i64>(limit_break, 0, kHighestLimitBreak);
  const std::string category = support_card_category(record);
  const i64 idle_rate = idle_mode_rate_of(record);
  double score = effect_score(record, category == "friend", level);
  if (request.idle) score += kIdleRateWeight * static_cast<double>(idle_rate);
  const DynValue* id = record.as_object()->find("support_card_id");
  if (!id) throw key_error("'support_card_id'");
  const DynValue* name = record.as_object()->find("name");
  // limit_break keeps the count as given while level comes from the clamped one: an SSR with 6 is
  // stored as 6, at level 50, and is maxed. The score is rounded here, so sorting and borrow gains
  // work on rounded values.
  return {.support_card_id = *id,
          .name = name ? *name : DynValue("?"),
          .level = level,
          .category = category,
          .rarity = std::string(rarity.text),
          .source = std::move(source),
          .limit_break = limit_break,
          .idle_mode_rate = idle_rate,
          .score = py_round(score, 2),
          .maxed = limit_break > 3 && level >= rarity.max_level,
          .scenario_link = false};
}

DeckBuildResult build_auto_deck(const DeckBuildRequest& request, const DeckCardData& cards) {
  const DynValue* trainee = cards.trainee_cards.find(request.trainee);
  // An unknown or empty trainee means medium, unlike a known trainee without aptitudes, for whom
  // best_distance returns long.
  const std::string distance = trainee && trainee->truthy() ? best_distance(*trainee) : "medium";
  const DynValue composition = composition_of(distance);

  Pool main_pool = candidate_groups_new(composition);
  Pool r_pool = candidate_groups_new(composition);
  Pool borrow_pool = candidate_groups_new(composition);
  for (const DynValue& entry : request.owned.truthy() ? py_list(request.owned) : DynArray{}) {
    if (!entry.is_object()) throw py_attribute_error(entry, "get");
    const DynValue* record =
        cards.support_cards.find(py_int_or_zero(py_dict_get(entry, "support_card_id")));
    if (!record || !record->truthy()) continue;
    DeckCandidate candidate = deck_candidate_make(
        *record, py_int_or_zero(py_dict_get(entry, "limit_break_count")), "own", request);
    // R cards stay out of the main pool so that they can't take a place from an SR or SSR card,
    // and so that shortfalls count the places those cards leave open.
    Pool& pool = candidate.rarity == "R" ? r_pool : main_pool;
    group_push(pool, std::move(candidate));
  }
  for (const auto& [id, record] : cards.support_cards) {
    // Borrows are SSR cards valued at four limit breaks, regardless of what the account owns.
    if (py_dict_get(record, "rarity") != DynValue(kSsrRarity) || !record.truthy()) continue;
    group_push(borrow_pool, deck_candidate_make(record, kHighestLimitBreak, "borrow", request));
  }
  for (Pool* pool : {&main_pool, &r_pool, &borrow_pool}) {
    for (Group& group : *pool) by_score(group.candidates);
  }

  std::vector<Picked> picked;
  std::vector<std::pair<std::string, i64>> shortfalls;
  for (const auto& [category, count] : composition.members()) {
    const i64 wanted = slice_count(count);
    std::vector<DeckCandidate> taken;
    if (const auto* group = group_of(main_pool, category)) {
      const i64 size = static_cast<i64>(group->size());
      // The end of a Python slice [:wanted]. With three cards, 2 takes two, 5 takes all three and
      // -1 takes the first two.
      const i64 end = wanted < 0 ? std::max<i64>(size + wanted, 0) : std::min(wanted, size);
      taken.assign(group->begin(), group->begin() + end);
    }
    if (static_cast<i64>(taken.size()) < wanted) {
      shortfalls.emplace_back(category, wanted - static_cast<i64>(taken.size()));
    }
    // An empty pick is stored as well, because the borrow is placed while walking these entries
    // and may belong to a category without owned cards.
    picked.push_back({category, std::move(taken)});
  }

  DeckBuildResult result{.trainee_card_id = request.trainee,
                         .scenario_id = request.scenario,
                         .distance = distance,
                         .composition = composition};
  const std::optional<BestBorrow> best =
      borrow_choose(composition, picked, shortfalls, borrow_pool);
  for (const Picked& entry : picked) {
    const bool borrowed_here = best && best->category == entry.category;
    // A replacing borrow drops the last, weakest pick, so the category keeps its size; otherwise
    // the borrow is added to the picks.
    const size_t kept = entry.candidates.size() - (borrowed_here && best->replaces ? 1 : 0);
    result.deck.insert(result.deck.end(), entry.candidates.begin(),
                       entry.candidates.begin() + kept);
    if (borrowed_here) result.deck.push_back(best->candidate);
  }
  if (!best) {
    result.notes.emplace_back("No borrow candidate improved the deck.");
  } else if (best->gain <= 0) {
    result.notes.push_back(fmt::format(
        "Your owned cards already fill the deck; the borrow is a marginal upgrade (+{:.0f}). "
        "Consider running 6 owned instead.",
        best->gain));
  }

  // R cards where the owned SR and SSR cards run short: first by category, then any.
  std::vector<DynValue> deck_ids;
  for (const auto& card : result.deck) deck_ids.push_back(card.support_card_id);
  bool used_r = false;
  i64 total = 0;
  for (const auto& [category, count] : composition.members()) {
    const i64 wanted = slice_count(count);
    total += wanted;
    // The borrow is already in the deck and counts here, so R cards fill just the places that it
    // left open.
    i64 have = std::count_if(result.deck.begin(), result.deck.end(),
                             [&](const auto& card) { return card.category == category; });
    const auto* group = group_of(r_pool, category);
    while (have < wanted && group) {
      // The group is sorted, so the first unused card is the best one. Adding its id to deck_ids
      // makes the next round move past it.
      const auto spare = std::find_if(group->begin(), group->end(), [&](const auto& c) {
        return !id_among(deck_ids, c.support_card_id);
      });
      if (spare == group->end()) break;
      result.deck.push_back(*spare);
      deck_ids.push_back(spare->support_card_id);
      have += 1, used_r = true;
    }
  }
  // Places left open by a category without enough R cards go to the best remaining R cards of any
  // category. With four cards in the deck and a total of six, the two highest scores are added.
  if (static_cast<i64>(result.deck.size()) < total) {
    std::vector<DeckCandidate> spares;
    for (const Group& group : r_pool) {
      for (const auto& candidate : group.candidates) {
        if (!id_among(deck_ids, candidate.support_card_id)) spares.push_back(candidate);
      }
    }
    by_score(spares);
    for (const auto& spare : spares) {
      if (static_cast<i64>(result.deck.size()) >= total) break;
      result.deck.push_back(spare);
      used_r = true;
    }
  }
  if (used_r) {
    result.notes.emplace_back(
        "Used R cards to fill out the deck - you're low on SR/SSR support cards. Limit-break and "
        "level SR+ cards, then re-run to replace them.");
  }
  // These counts date from before the borrow and the R cards were added, so the note can name a
  // category that has since been filled.
  if (!shortfalls.empty()) {
    std::vector<std::string> items;
    for (const auto& [category, missing] : shortfalls) {
      items.push_back(fmt::format("{}x {}", missing, category));
    }
    result.notes.push_back(fmt::format(
        "Owned cards can't fill: {} - the borrow (and/or off-type owned cards) covers the gap.",
        join(items, ", ")));
  }

  // The category's position in the composition. 9 lies beyond the longest composition, so cards of
  // other categories sort to the end.
  const auto category_place = [&](const DeckCandidate& card) {
    size_t place = 0;
    for (const auto& [category, count] : composition.members()) {
      if (category == card.category) return place;
      ++place;
    }
    return size_t{9};
  };
  std::stable_sort(result.deck.begin(), result.deck.end(), [&](const auto& a, const auto& b) {
    const size_t pa = category_place(a), pb = category_place(b);
    return pa != pb ? pa < pb : a.score > b.score;
  });

  if (best) {
    // The group exists because the borrow was chosen from it. Its order gives the best
    // alternatives first, and the borrow itself is skipped since it is in the deck by now.
    for (const auto& candidate : *group_of(borrow_pool, best->category)) {
      if (result.alternatives.size() == 5) break;
      const bool in_deck = std::any_of(result.deck.begin(), result.deck.end(), [&](const auto& c) {
        return same_id(c, candidate.support_card_id);
      });
      if (!in_deck) result.alternatives.push_back(candidate);
    }
    result.borrowed = best->candidate;
    result.borrow_gain = py_round(best->gain, 2);
  }
  if (trainee && trainee->truthy()) {
    if (!trainee->is_object()) throw py_attribute_error(*trainee, "get");
    result.trainee_name = py_dict_get(*trainee, "name");
  }
  if (!result.deck.empty()) {
    std::vector<double> scores;
    for (const auto& card : result.deck) scores.push_back(card.score);
    result.total_score = py_round(*float_sum(scores), 2);
  }
  return result;
}

DynObject card_row_json(const DeckCandidate& candidate) {
  return {{"support_card_id", candidate.support_card_id},
          {"name", candidate.name},
          {"category", candidate.category},
          {"rarity", candidate.rarity},
          {"limit_break", candidate.limit_break},
          {"level", candidate.level},
          {"maxed", candidate.maxed},
          {"source", candidate.source},
          {"scenario_link", candidate.scenario_link},
          {"idle_mode_rate", candidate.idle_mode_rate},
          {"score", candidate.score}};
}

}  // namespace velmor::roster
