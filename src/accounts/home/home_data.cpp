/*
 * Builds the home data from the reply of the account load and from further requests sent through
 * the session. Both builds share the card lists, the veteran request and roster_build. The plain
 * one answers a value with its parents unpacked; the other also reads the story event and the
 * running career, and fills the caller's cache. There the account record must be refreshed before
 * the home data is put together, which takes it in, and the home data is replaced only after the
 * last request.
 */
#include "accounts/home/home_data.h"

#include "accounts/home/card_lists.h"
#include "accounts/home/roster_entry.h"
#include "accounts/home/story_event.h"
#include "accounts/snapshots/account_snapshot.h"
#include "accounts/snapshots/home_snapshot.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/client/request_send.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("dashboard");
// The game numbers the Showtime levels from 401.
constexpr i64 kShowtimeLevelBase = 400;

// The answer points into the reply or at a static object, so the reply must outlive it.
const DynValue& account_data_of(const DynValue& load_reply) {
  static const DynValue empty = DynObject{};
  return load_reply["data"].is_object() ? load_reply["data"] : empty;
}

// Null when there is none, or when it cannot be loaded.
DynValue running_career_load(game::GameSession& session, const DynValue& data) {
  const DynValue& trainee = py_or(data["single_mode_chara_light"], data["single_mode_chara"]);
  if (!trainee.truthy()) return nullptr;
  // Selected before the request goes out, so that the session already stands on the running
  // career's scenario. Only the request is inside `attempt`: whatever this line throws reaches the
  // caller.
  session.scenario_select(py_int(py_dict_get(trainee, "scenario_id", game::kDefaultScenario)));
  return attempt(
      [&] { return game_request_send(session, game::endpoint::kLoadCareer, DynObject{})["data"]; });
}

// The reply's data, or an empty object without one. The veteran list is the largest reply the
// program reads, so it is read where it stands rather than copied.
const DynValue& reply_data_of(const DynValue& reply) {
  static const DynValue empty = DynObject{};
  const DynValue& data = py_dict_get(reply, "data");
  return reply.contains("data") ? data : empty;
}

// An error does not stop the build. Veterans kept before it stay in `saved`, but the favourites
// are read after the loop and are then left unset.
SavedVeterans saved_veterans_load(game::GameSession& session) {
  SavedVeterans saved;
  try {
    const DynValue reply =
        game_request_send(session, game::endpoint::kTrainedCharaList, DynObject{});
    const DynValue& data = reply_data_of(reply);
    // py_or passes over an empty list as well as a missing one, so the next key still gets its
    // chance.
    const DynValue& listed = py_or(py_dict_get(data, "trained_chara"),
                                   py_or(data["trained_chara_array"], data["trained_chara_list"]));
    for (const DynValue& veteran : py_items(listed)) {
      const DynValue& id = py_dict_get(veteran, "trained_chara_id");
      saved.keep(py_str(id.is_null() ? veteran["id"] : id), veteran);
    }
    saved.favourite_ids = trained_chara_favourites(data);
  } catch (const Error& error) {
    kLog.info("Failed to fetch {}: {}", game::endpoint::kTrainedCharaList.key, error.message());
  }
  return saved;
}

// Gathers the ids from the teams and from the champions entry; one that is in both counts once.
// Ids of 0 or less are erased, so an unfilled place cannot mark a veteran as on the team.
std::set<i64> team_member_ids(const DynValue& data) {
  std::set<i64> ids;
  for (const DynValue& member : data["team_data_array"].items()) {
    ids.insert(quiet_int(member["trained_chara_id"]));
  }
  for (const DynValue& id : data["champions_info"]["entry_trained_chara_id_array"].items()) {
    ids.insert(quiet_int(id));
  }
  std::erase_if(ids, [](i64 id) { return id <= 0; });
  return ids;
}

// The veteran's own card comes first, then those of its ancestors in their order. An ancestor
// without a card is skipped and repeats are kept: card 11 with ancestors 12, 0 and 12 gives 11,
// 12, 12.
DynArray lineage_card_ids(const DynValue& veteran, const RosterEntry& entry) {
  DynArray ids{py_int(entry["card_id"])};
  for (const DynValue& ancestor : py_items(veteran["succession_chara_array"])) {
    if (ancestor["card_id"].truthy()) ids.emplace_back(py_int(ancestor["card_id"]));
  }
  return ids;
}

// Filled in one pass over the veterans. The two members that are looked up by veteran use the id
// as decimal text for their key.
struct Roster {
  PackedRoster entries;
  DynObject lineage_card_ids;
  PackedRecords by_id;
};

Roster roster_build(const DynValue& data, const SavedVeterans& saved,
                    const data::GameDataLookup& lookup) {
  const std::set<i64> team = team_member_ids(data);
  const DynValue& veterans = py_or(data["user_trained_chara_array"],
                                   py_or(data["trained_chara_array"], data["trained_chara"]));
  Roster roster;
  for (const DynValue& veteran : py_items(veterans)) {
    auto entry = trained_chara_roster(veteran, saved, lookup);
    // A veteran without an entry is left out of all three members, so they cover the same
    // veterans.
    if (!entry) continue;
    const i64 id = py_int(veteran["trained_chara_id"]);
    // Must be set before the push below, which packs the entry as it stands.
    entry->set("on_team", team.contains(id));
    roster.lineage_card_ids.set(std::to_string(id), lineage_card_ids(veteran, *entry));
    roster.by_id.set(std::to_string(id), veteran);
    roster.entries.push(*entry);
  }
  roster.entries.shrink_to_fit();
  roster.by_id.shrink_to_fit();
  return roster;
}

DynValue home_data_of(DynValue account, CardLists cards, DynValue parents,
                      const DynValue& selection, const data::GameDataLookup& lookup) {
  return DynObject{{"success", true},
                   {"account", std::move(account)},
                   {"razo", std::move(cards.trainees)},
                   {"supports", std::move(cards.supports)},
                   {"decks", std::move(cards.decks)},
                   {"parents", std::move(parents)},
                   {"selection", selection},
                   {"support_hints", lookup.snapshot().support_hint_skills}};
}

void account_record_refresh(HomeCache& cache, game::GameSession& session, const DynValue& data,
                            const data::GameDataLookup& lookup) {
  // Asked for before the snapshot is emptied, so an error thrown here leaves the cache untouched.
  const DynValue career = running_career_load(session, data);
  cache.snapshot = {};
  account_snapshot_read(cache.snapshot, data);

  const DynValue& difficulties = cache.snapshot.account_data["difficulty_info_array"];
  // The message gives the level and the game's own number for it: 3 is logged with 403. The sum
  // saturates, as the level comes from a reply and could be too large to add to.
  if (const auto level = showtime_level(difficulties)) {
    kLog.info("[+] Fuji Kiseki Showtime Event is ACTIVE! Unlocked Level: {} (Max: {})", *level,
              saturating_add(*level, kShowtimeLevelBase));
  }
  const CachedAccount client{session.identity.viewer_id, session.resources};
  cache.account_record =
      home_snapshot_read(data, career, &client, lookup, cache.snapshot.account_data);
}

}  // namespace

DynValue home_data_build(game::GameSession& session, const DynValue& load_reply,
                         const DynValue& selection, const HomeDataContext& context) {
  const DynValue& data = account_data_of(load_reply);
  CardLists cards = card_support_deck_lists(data, context.lookup);
  Roster roster = roster_build(data, saved_veterans_load(session), context.lookup);
  return home_data_of(nullptr, std::move(cards), roster.entries.entries(), selection,
                      context.lookup);
}

void home_data_build_into(HomeCache& cache, game::GameSession& session, const DynValue& load_reply,
                          const HomeDataContext& context) {
  // Kept aside until the end, so the session holds on to its earlier event when the build fails or
  // no event is read.
  auto event = story_event_read(session, context.master_mdb);
  const DynValue& data = account_data_of(load_reply);
  account_record_refresh(cache, session, data, context.lookup);
  CardLists cards = card_support_deck_lists(data, context.lookup);
  Roster roster = roster_build(data, saved_veterans_load(session), context.lookup);

  // These two go in after account_record_refresh, which replaces the whole snapshot and would wipe
  // them.
  cache.snapshot.lineage_card_ids = std::move(roster.lineage_card_ids);
  cache.snapshot.trained_by_id = std::move(roster.by_id);
  // The parents stay packed: their place in the home data holds null.
  cache.home_data = home_data_of(cache.account_record, std::move(cards), nullptr, cache.selection,
                                 context.lookup);
  // Belongs with the null above: without the flag, parents_full would answer that null instead of
  // the roster.
  cache.parents = std::move(roster.entries);
  cache.parents_held = true;
  if (event) session.event_record = std::move(event);
}

}  // namespace velmor::accounts
