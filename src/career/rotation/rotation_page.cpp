/*
 * Builds the value behind the trainee queue page: the stored queue plus the trainees, decks,
 * parents and presets that an entry could use. trainee_page_data reads the queue, presets and
 * account first, then locks the dashboard cache and shapes the rest from the home data under that
 * lock. The row helpers keep no state and get the name tables as an argument, so one load serves
 * the whole page.
 */
#include "career/rotation/rotation_page.h"

#include <algorithm>

#include "career/rotation/rotation_store.h"
#include "career/start/start_context.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr size_t kDeckSize = 5;

// Ids and rows hold the same cards, but only the rows get sorted, so an index into one does not
// fit the other.
struct AvailableTrainees {
  std::vector<i64> card_ids;
  DynArray rows;  // by label
};

AvailableTrainees available_trainee_list(const DynValue& owned, const CharaList& list) {
  AvailableTrainees available;
  for (const DynValue& trainee : owned.items()) {
    const i64 id = quiet_int(trainee["id"]);
    // Several owned copies of a card make one row, from the first copy; an id that reads as 0 is
    // dropped.
    if (id == 0 || !push_unique(available.card_ids, id)) continue;
    available.rows.push_back(DynObject{{"card_id", id},
                                       {"name", voz_display_name(list, id, trainee["name"])},
                                       {"title", card_title_lookup(list, id)}});
  }
  // Labels need the full id list, since a title is added only where cards share a name. Hence the
  // second pass, with the sort after it.
  const auto labels = trainee_labels(list, available.card_ids);
  for (DynValue& row : available.rows) row.set("label", labels.at(quiet_int(row["card_id"])));
  std::ranges::stable_sort(available.rows, {}, [](const DynValue& row) -> const std::string& {
    return row["label"].text();
  });
  return available;
}

// The entries' card ids must not be 0, because trainee_labels leaves 0 out and at() would throw.
// rotation_from_json keeps only positive ones. Entry cards join the owned ones for the labels, so
// a card that is not owned still finds its own.
void entries_explain(DynArray& entries, const std::vector<i64>& owned, bool owned_known,
                     const CharaList& list) {
  std::vector<i64> card_ids = owned;
  for (const DynValue& entry : entries) card_ids.push_back(quiet_int(entry["card_id"]));
  const auto labels = trainee_labels(list, card_ids);
  for (DynValue& entry : entries) {
    const i64 id = quiet_int(entry["card_id"]);
    // While the home data lists no trainees, ownership is unknown, and the entry gets an empty
    // value instead of a misleading false.
    entry.set("owned", owned_known ? DynValue(contains(owned, id)) : DynValue());
    entry.set("title", card_title_lookup(list, id));
    entry.set("label", labels.at(id));
  }
}

DynArray deck_rows(const DynValue& home_data) {
  DynArray rows;
  for (const SavedDeck& deck : saved_decks_read(home_data)) {
    rows.push_back(DynObject{{"id", deck.id}, {"name", deck.name}});
  }
  return rows;
}

// `guests` selects which of the parents are listed: the borrowed ones, which also need a lender's
// id, or the account's own.
DynArray parent_rows(const DynValue& parents, const CharaList& list, bool guests) {
  DynArray rows;
  for (const DynValue& parent : parents.items()) {
    const i64 id = quiet_int(parent["instance_id"]);
    const i64 card_id = quiet_int(parent["card_id"]);
    const i64 lender = quiet_int(parent["viewer_id"]);
    if (parent["_is_guest"].truthy() != guests || id == 0 || card_id == 0) continue;
    if (guests && lender < 1) continue;
    DynObject row;
    if (guests) row.set("viewer_id", lender);
    row.update({{"id", id},
                {"card_id", card_id},
                {"name", voz_display_name(list, card_id, parent["name"])},
                {"title", card_title_lookup(list, card_id)},
                {"rank", py_str_or_empty(parent["rank"])}});
    rows.push_back(std::move(row));
  }
  return rows;
}

DynArray preset_names(const roster::PresetStore& presets) {
  DynArray names;
  for (const DynValue& preset : presets.list()) {
    if (preset["name"].truthy()) names.push_back(py_str(preset["name"]));
  }
  return names;
}

DynValue account_row(const DynValue& account) {
  const std::string slug = py_str_or_empty(account["slug"]);
  return DynObject{{"slug", slug}, {"label", py_str_or(account["label"], slug)}};
}

}  // namespace

std::vector<SavedDeck> saved_decks_read(const DynValue& home_data) {
  std::vector<SavedDeck> decks;
  for (const DynValue& stored : home_data["decks"].items()) {
    const i64 id = quiet_int(stored["id"]);
    SavedDeck deck{id, py_str_or(stored["name"], fmt::format("Deck {}", id)), {}};
    // One card that cannot be read drops the whole deck. An id of 0 is skipped, so a deck of four
    // cards and a 0 counts four and fails the size check below.
    const bool readable = attempt([&] {
      for (const DynValue& card : stored["cards"].items()) {
        if (const i64 card_id = py_int_or_zero(py_dict_get(card, "id")))
          deck.cards.push_back(card_id);
      }
    });
    if (readable && id != 0 && deck.cards.size() == kDeckSize) decks.push_back(std::move(deck));
  }
  return decks;
}

DynValue trainee_page_data(StartContext& context) {
  const CharaList list = chara_list_load(context.game_data.base_folder());
  AccountRotation rotation = rotation_read(context.accounts, list);
  // The page shows the queue as off whatever is stored; this changes the local copy only.
  rotation.enabled = false;
  i64 total_runs = 0;
  for (const RotationEntry& entry : rotation.entries) {
    total_runs = saturating_add(total_runs, entry.runs);
  }
  DynValue page = rotation_to_json(rotation);
  DynArray presets = preset_names(context.presets);
  DynValue account = account_row(context.accounts.store.account_store_active());

  // The dashboard polls this, and the home data is too large to copy each time.
  const auto cache = context.accounts.dashboard.lock();
  // A reference into the cache, good only while `cache` holds the lock.
  const DynValue& home = cache->home_data;
  const DynValue parents = cache->parents_full();
  const bool owned_known = !home["razo"].items().empty();
  AvailableTrainees available = available_trainee_list(home["razo"], list);
  entries_explain(page.slot("entries").ensure_array(), available.card_ids, owned_known, list);
  page.ensure_object().update({{"owned_known", owned_known},
                               {"decks", deck_rows(home)},
                               {"veterans", parent_rows(parents, list, false)},
                               {"guests", parent_rows(parents, list, true)},
                               {"presets", std::move(presets)},
                               {"current", nullptr},
                               {"remaining", 0},
                               {"total_runs", total_runs},
                               {"available", std::move(available.rows)},
                               {"account", std::move(account)}});
  return page;
}

}  // namespace velmor::career
