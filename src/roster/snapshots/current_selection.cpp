/*
 * Gathers the chosen trainee, her support cards and her parents' skill factors from loosely typed
 * data into one flat object. read_into settles which selection counts, then reads the card id,
 * which the trainee details depend on, then the deck and the parents. The steps fill one
 * CurrentSelection owned by current_selection_read, so what was read before an error still reaches
 * the answer. Gaps are collected as warnings and become the note.
 */
#include "roster/snapshots/current_selection.h"

#include <deque>
#include <map>
#include <set>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

struct CurrentSelection {
  i64 card_id = 0;
  i64 talent_level = 0;
  std::vector<i64> support_card_ids;
  std::vector<i64> parent_ids;
  // One flat list over the parents found; its positions do not correspond to those of parent_ids.
  DynArray parent_factors;
  std::string trainee_name;
  std::vector<std::string> blacklist;
};

// 0 for what is no number; a number too large is an error.
i64 id_of(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error& error) {
    // Passed on so that an oversized id shows up in the note of current_selection_read, instead of
    // counting as a missing one.
    if (error.kind() == "OverflowError") throw;
    return 0;
  }
}

void selection_trainee_details(CurrentSelection& current, const DynValue& roster) {
  for (const DynValue& trainee : py_items(roster.get("razo"))) {
    // A card id of 0 means that no trainee is chosen, and must not match a roster entry whose id
    // reads as 0 too.
    if (id_of(py_dict_get(trainee, "id")) != current.card_id || current.card_id == 0) continue;
    current.talent_level = id_of(trainee["talent_level"]);
    current.trainee_name = py_str_or_empty(trainee["name"]);
    return;
  }
}

void read_support_cards(CurrentSelection& current, const DynValue& selection) {
  const auto add = [&](const DynValue& value) {
    // Slots without an id are left out, and a friend card that is also in the deck is listed once.
    if (const i64 id = id_of(value)) push_unique(current.support_card_ids, id);
  };
  for (const DynValue& card : py_items(selection.get("deck").get("cards"))) add(card.get("id"));
  add(selection.get("friend").get("support_card_id"));
}

// Those of the parent and of its own two parents.
void gather_skill_factors(DynArray& factors, const DynValue& tree) {
  for (const auto* node : {"self", "p1", "p2"}) {
    for (const DynValue& factor : py_items(tree.get(node).get("factors"))) {
      if (is_one_of(factor["category"].text(), "skill", "unique")) factors.push_back(factor);
    }
  }
}

// Of the held entries, only those of the chosen ids are unpacked, into `unpacked`.
void held_parents_know(std::map<i64, const DynValue*>& known, const PyItems& chosen,
                       const accounts::PackedRoster& held, std::deque<DynValue>& unpacked) {
  std::set<i64> chosen_ids;
  for (const DynValue& parent : chosen) chosen_ids.insert(id_of(parent["instance_id"]));
  for (size_t at = 0; at < held.size(); ++at) {
    const i64 id = id_of(held.instance_id(at));
    if (chosen_ids.contains(id)) known[id] = &unpacked.emplace_back(held.entry(at));
  }
}

void selection_parent_factors(CurrentSelection& current, const DynValue& selection,
                              const DynValue& roster, const accounts::PackedRoster* held) {
  const PyItems chosen = py_items(selection.get("veterans"));
  const PyItems own = held ? PyItems(DynValue::null()) : py_items(roster.get("parents"));
  // A borrowed parent is not in the roster, so the selection carries its tree.
  std::map<i64, const DynValue*> known;
  // Borrowed parents are entered first, so a held or own parent with the same instance id replaces
  // them below.
  for (const DynValue& parent : chosen) {
    if (parent.get("_is_guest").truthy() && parent["tree"].is_object()) {
      known[id_of(parent["instance_id"])] = &parent;
    }
  }
  // The map points into this deque, because growth at its end leaves earlier elements in place,
  // where a vector could move them. It has to live until the last loop has read the trees.
  std::deque<DynValue> unpacked;
  if (held) held_parents_know(known, chosen, *held, unpacked);
  for (const DynValue& parent : own) known[id_of(py_dict_get(parent, "instance_id"))] = &parent;
  // Entries with a missing or unreadable id have gathered under 0. Left in, one of them would lend
  // its tree to a chosen parent that has no id either.
  known.erase(0);

  // Keeps the order of the selection. A chosen parent that was found nowhere is left out without a
  // warning.
  for (const DynValue& parent : chosen) {
    const auto found = known.find(id_of(parent["instance_id"]));
    if (found == known.end()) continue;
    current.parent_ids.push_back(found->first);
    gather_skill_factors(current.parent_factors, (*found->second)["tree"]);
  }
}

// Answers what is missing.
std::vector<std::string> read_into(CurrentSelection& current, const DynValue& stored,
                                   const DynValue& override_selection, const DynValue& roster,
                                   const accounts::PackedRoster* held_parents) {
  // The blacklist comes from the stored preset even when the override selection is used. Being
  // read first, it is kept if a later step fails.
  for (const DynValue& name : py_items(stored.get("learn_skill_blacklist"))) {
    if (name.truthy()) current.blacklist.push_back(py_str(name));
  }
  // The override is taken whole: when it names only a deck, the trainee is not filled in from the
  // stored selection, and the note reports her as missing.
  const bool overridden = override_selection.get("trainee").get("id").truthy() ||
                          override_selection.get("deck").get("cards").truthy();
  const DynValue& selection = overridden ? override_selection : stored.get("selection");
  current.card_id = id_of(selection.get("trainee").get("id"));
  selection_trainee_details(current, roster);
  read_support_cards(current, selection);
  selection_parent_factors(current, selection, roster, held_parents);

  std::vector<std::string> warnings;
  if (current.card_id == 0) warnings.emplace_back("no trainee is selected");
  if (current.support_card_ids.empty()) warnings.emplace_back("no deck is selected");
  // Asked only when a trainee is chosen, so that one gap does not give two warnings. A level of 0
  // also results when she is not in the roster.
  if (current.card_id != 0 && current.talent_level == 0) {
    warnings.emplace_back("her potential is not known - sync the dashboard");
  }
  return warnings;
}

}  // namespace

DynValue current_selection_read(const DynValue& stored, const DynValue& override_selection,
                                const DynValue& roster,
                                const accounts::PackedRoster* held_parents) {
  CurrentSelection current;
  std::vector<std::string> warnings;
  try {
    warnings = read_into(current, stored, override_selection, roster, held_parents);
  } catch (const Error& error) {
    // An error skips the checks for gaps, so this is the only warning, while the fields filled
    // before it stay in the answer.
    warnings = {fmt::format("could not read the current selection ({})", error.message())};
  }
  const std::string note =
      warnings.empty() ? ""
                       : fmt::format("Suggested from what is known: {}.", join(warnings, ", "));
  return DynObject{{"card_id", current.card_id},
                   {"talent_level", current.talent_level},
                   {"support_card_ids", current.support_card_ids},
                   {"parents", current.parent_ids},
                   {"parent_factors", std::move(current.parent_factors)},
                   {"trainee_name", current.trainee_name},
                   {"blacklist", current.blacklist},
                   {"note", note}};
}

}  // namespace velmor::roster
