/*
 * Describes the career being played and compares it with the dashboard's selection for the next
 * one. One source is chosen first, the start record or the career found on the account, and the
 * trainee, deck, friend and parents are all read from it. Ids that are not positive count as not
 * given: they become null or are dropped, and they never make a difference. Parents are looked up
 * in the home cache, which is read here without locking, so the caller must hold it for the whole
 * call.
 */
#include "control/status/setup_section.h"

#include <algorithm>
#include <set>

#include "accounts/home/dashboard_state.h"
#include "career/state/scenario.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

using Ids = std::vector<i64>;

// A bool is turned away first, so that true cannot pass for the id 1.
i64 id_of(const DynValue& value) { return value.is_bool() ? 0 : quiet_int(value); }
DynValue positive_or_null(i64 number) { return number > 0 ? DynValue(number) : DynValue(); }
DynValue text_or_null(const DynValue& value) { return value.text().empty() ? DynValue() : value; }

// Of the items themselves, or of their member `key`.
Ids positive_id_list(const DynValue& items, std::string_view key = {}) {
  // Order and duplicates are kept, and entries without a positive id are dropped: [5, 0, true, 5]
  // gives [5, 5].
  Ids ids;
  for (const DynValue& item : items.items()) {
    if (const i64 id = id_of(key.empty() ? item : item[key]); id > 0) ids.push_back(id);
  }
  return ids;
}

// Nothing selected is no difference.
bool id_sets_differ(const Ids& a, const Ids& b) {
  // Compared as sets, so neither order nor repeats matter: [3, 1, 1] and [1, 3] are the same.
  return !a.empty() && !b.empty() && std::set(a.begin(), a.end()) != std::set(b.begin(), b.end());
}

bool ids_differ(i64 a, i64 b) { return a > 0 && b > 0 && a != b; }

// The first guest and the first veteran of our own, or else two of our own.
Ids selected_parents(const DynValue& veterans) {
  DynArray guests;
  DynArray chosen;
  for (const DynValue& veteran : veterans.items()) {
    // Entries that are no objects are skipped before their members are asked for.
    if (!veteran.is_object()) continue;
    (veteran["_is_guest"].truthy() ? guests : chosen).push_back(veteran["instance_id"]);
  }
  // With guests 9 and 8 and our own 4 and 7, the list becomes 9, 4, 7 and is then cut to 9 and 4.
  if (!guests.empty()) chosen.insert(chosen.begin(), guests.front());
  // Also pads a shorter list with null entries, which positive_id_list then leaves out.
  chosen.resize(2);
  return positive_id_list(chosen);
}

// A card id of 0 stands for an unknown card. The name is filled only from the account's parent
// list; a record made from the snapshot leaves it null.
struct ParentRecord {
  i64 card_id = 0;
  DynValue name{};
  bool rental = false;
};

ParentRecord parent_record_of(const DynValue& parent) {
  return {id_of(parent["card_id"]), parent["name"], parent["_is_guest"].truthy()};
}

// The status is asked for many times a second, so only the entry that is found is unpacked.
std::optional<ParentRecord> listed_parent(const accounts::HomeCache& cache, i64 instance_id) {
  // The list comes in one of two forms, and the flag tells which one to search. In both the first
  // entry with the id wins.
  if (!cache.parents_held) {
    for (const DynValue& parent : cache.home_data["parents"].items()) {
      if (id_of(parent["instance_id"]) == instance_id) return parent_record_of(parent);
    }
    return std::nullopt;
  }
  for (size_t at = 0; at < cache.parents.size(); ++at) {
    if (id_of(cache.parents.instance_id(at)) == instance_id) {
      return parent_record_of(cache.parents.entry(at));
    }
  }
  return std::nullopt;
}

// Tries the account's own list first, then the snapshot's entries by key, then those by id. A hit
// by key marks the parent as rented; the last step does not, and it answers even when nothing is
// known of the parent.
ParentRecord parent_card_info(const accounts::HomeCache& cache, i64 instance_id) {
  if (auto listed = listed_parent(cache, instance_id)) return std::move(*listed);
  const std::string key = std::to_string(instance_id);
  if (const DynValue* offered = cache.snapshot.trained_by_key.find(key)) {
    return {.card_id = id_of((*offered)["card_id"]), .rental = true};
  }
  return {.card_id = id_of(cache.snapshot.trained_by_id[key]["card_id"])};
}

// Without a start record's `rental_id`, the account's lists tell which parent is borrowed.
DynArray parent_entries(const Ids& parents, std::optional<i64> rental_id,
                        const accounts::HomeCache& cache, const DynValue& card_names) {
  DynArray entries;
  for (const i64 id : parents) {
    const ParentRecord record = parent_card_info(cache, id);
    // The name for the card comes first; the record's own name fills in only when the card is
    // known.
    DynValue name = text_or_null(card_names[std::to_string(record.card_id)]);
    if (name.is_null() && record.card_id > 0) name = text_or_null(record.name);
    // A rental id of 0 is still an answer: it marks no parent as borrowed, because the ids in this
    // list are all positive. Only an absent one hands the question to the record.
    entries.push_back(DynObject{{"id", id},
                                {"card_id", positive_or_null(record.card_id)},
                                {"name", std::move(name)},
                                {"borrowed", rental_id ? id == *rental_id : record.rental}});
  }
  return entries;
}

// Two scenarios are left to a learned engine, which describes itself.
DynValue engine_of(i64 scenario_id, const DynValue& learned_engine) {
  using career::ScenarioKind;
  if (is_one_of(career::scenario_kind_of(scenario_id), ScenarioKind::GrandLive,
                ScenarioKind::GrandMasters)) {
    return learned_engine;
  }
  return DynObject{{"kind", "rules"}, {"label", "Logic Based (Rules)"}};
}

}  // namespace

DynValue ui2_setup_section(const DynValue& run_status, const DynValue& start_record,
                           const accounts::HomeCache& cache, const DynValue& card_names,
                           const DynValue& learned_engine) {
  const DynValue& found = cache.account_record["career"];
  // An inactive career counts as none, whatever card it still names.
  const i64 found_card = found["active"].truthy() ? id_of(found["card_id"]) : 0;
  // With card 7 in the start record, an active career with card 9 takes over, while one with card
  // 7 leaves the start record in charge. A start record without a card gives way to any active
  // career that has one.
  const bool resumed = found_card > 0 && found_card != id_of(start_record["card_id"]);
  const DynValue& source = resumed ? found : start_record;
  const i64 card_id = id_of(source["card_id"]);
  if (card_id <= 0) return nullptr;

  // The two sources name their parents and deck differently, so each reading has to follow the
  // choice made above.
  const Ids parents = resumed
                          ? positive_id_list(DynArray{found["parent_id_1"], found["parent_id_2"]})
                          : positive_id_list(start_record["parents"]);
  const Ids deck = positive_id_list(source[resumed ? "support_card_ids" : "deck"]);
  const i64 friend_card = id_of(source["friend_card_id"]);
  // Left empty for a resumed career, since the start record's rental belongs to another trainee's
  // run.
  const auto rental_id =
      resumed ? std::nullopt : std::optional(id_of(start_record["rental_trained_chara_id"]));
  // The run's own report goes first; 0 means that it has named no scenario, and the source's is
  // used.
  const i64 running_scenario = id_of(run_status["scenario_id"]);
  const i64 scenario = running_scenario != 0 ? running_scenario : id_of(source["scenario_id"]);

  // Deck cards are objects here, hence the "id" key below. A part with nothing selected is
  // reported as no difference.
  const DynValue& next = cache.selection;
  return DynObject{
      {"card_id", card_id},
      {"trainee", text_or_null(card_names[std::to_string(card_id)])},
      {"scenario_id", positive_or_null(scenario)},
      {"preset", py_or(text_or_null(run_status["preset"]), text_or_null(source["preset"]))},
      {"deck", deck},
      {"deck_id", positive_or_null(id_of(source["deck_id"]))},
      {"friend_card_id", positive_or_null(friend_card)},
      {"parents", parent_entries(parents, rental_id, cache, card_names)},
      {"differs_from_setup",
       DynObject{{"trainee", ids_differ(id_of(next["trainee"]["id"]), card_id)},
                 {"deck", id_sets_differ(positive_id_list(next["deck"]["cards"], "id"), deck)},
                 {"friend", ids_differ(id_of(next["friend"]["support_card_id"]), friend_card)},
                 {"parents", id_sets_differ(selected_parents(next["veterans"]), parents)}}},
      {"engine", engine_of(running_scenario, learned_engine)},
      {"source", resumed ? "resume" : "start"}};
}

}  // namespace velmor::control
