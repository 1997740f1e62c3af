/*
 * Shows, edits and resets the stored trainee queue, and refuses to switch it on. Every reply that
 * a handler builds goes through rotation_page_reply, which reads the page afresh and marks deck
 * clashes, so the caller sees the state after its own request. Edit and reset both read the stored
 * queue, prepare the new one in memory and write it back in a single rotation_write. An edit
 * carries over the stored progress unless the request sets reset_progress.
 */
#include "web/rotation/rotation_routes.h"

#include <algorithm>
#include <map>

#include "career/rotation/rotation_page.h"
#include "career/rotation/rotation_store.h"
#include "career/start/start_rules.h"
#include "control/bot_control.h"
#include "core/value/lenient.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using control::BotControl;

constexpr std::string_view kRetiredRefusal =
    "The trainee queue was removed in 5.7.1 - Looping (Accounts → Training → Looping) picks who "
    "trains. Nothing was changed.";

// A deck_id of 0 stands for no saved deck. The two borrow ids count only when both are above zero,
// and parents only as a pair.
const RequestModel kRotationEntryRequest{
    {"card_id", kInt, 0},
    {"name", kText, ""},
    {"runs", kInt, 1},
    {"preset", kText, ""},
    {"deck_id", kInt, 0},
    {"parents", list_of(kInt), DynArray{}},
    {"borrow_viewer_id", kInt, 0},
    {"borrow_trained_chara_id", kInt, 0},
};

const RequestModel kRotationRequest{
    {"enabled", kBool, false},
    {"mode", kText, "loop"},
    {"entries", list_of(record_of(kRotationEntryRequest)), DynArray{}},
    {"reset_progress", kBool, false},
};

// The cards that an entry without a saved deck of its own would start with.
std::vector<i64> last_run_cards(const DynValue& last_run) {
  std::vector<i64> cards;
  for (const DynValue& card : last_run["support_card_ids"].items()) {
    if (const auto id = card.as_int()) cards.push_back(*id);
  }
  return cards;
}

// Marks each entry whose trainee the game would not start beside a card of her own.
void deck_clashes_mark(career::StartContext& context, DynValue& page) {
  std::vector<career::SavedDeck> decks;
  // The lock is a temporary that ends with this statement, so the dashboard is not held locked
  // during the conflict checks below.
  decks = career::saved_decks_read(context.accounts.dashboard.lock()->home_data);
  const std::vector<i64> fallback = last_run_cards(context.settings.get("last_run_request"));
  DynArray* entries = page["entries"].is_array() ? page.slot("entries").as_array() : nullptr;
  if (!entries) return;
  for (DynValue& entry : *entries) {
    if (!entry.is_object()) continue;
    const i64 card_id = entry["card_id"].as_int().value_or(0);
    const i64 deck_id = entry["deck_id"].as_int().value_or(0);
    const auto deck = std::ranges::find(decks, deck_id, &career::SavedDeck::id);
    // An entry with deck_id 0, or with the id of a deck that is no longer saved, is judged by the
    // cards of the last run. If that list is empty too, there is nothing to compare and the entry
    // stays unmarked.
    const std::vector<i64>& cards = deck_id != 0 && deck != decks.end() ? deck->cards : fallback;
    if (card_id == 0 || cards.empty()) continue;
    career::RunCareerRequest request;
    request.support_card_ids = cards;
    if (const auto refusal = career::start_conflict_check(context, request, card_id)) {
      entry.set("deck_clash", std::string(career::clash_card_text(*refusal)));
    }
  }
}

DynObject rotation_page_reply(BotControl& bot) {
  DynObject reply{{"success", true}, {"retired", true}};
  DynValue page = career::trainee_page_data(bot.context);
  deck_clashes_mark(bot.context, page);
  reply.update(page.members());
  return reply;
}

// The page as the settings now hold it, saying that they could not be written.
DynObject save_refused_reply(BotControl& bot, const SettingsSaveError& error) {
  // The page reply starts out with success true, so both fields must be set after it is built.
  DynObject reply = rotation_page_reply(bot);
  reply.set("success", false);
  reply.set("error", error.message());
  return reply;
}

DynObject rotation_get_route(BotControl& bot) { return rotation_page_reply(bot); }

// Sends the queue back to its first trainee with no runs completed, and clears the note and the
// skip marks. The entries themselves, with their runs, decks and parents, are written back as they
// were read.
DynObject rotation_reset_route(BotControl& bot) {
  const auto list = bot.chara_list.current();
  career::AccountRotation rotation = career::rotation_read(bot.context.accounts, *list);
  rotation.index = rotation.completed = 0;
  rotation.note.clear();
  for (career::RotationEntry& entry : rotation.entries) entry.skipped.clear();
  // This list belongs to the running context and not to the stored rotation, so rotation_write
  // would not clear it.
  bot.context.note.lock()->refused_today.clear();
  try {
    career::rotation_write(bot.context.settings, rotation);
  } catch (const SettingsSaveError& error) {
    return save_refused_reply(bot, error);
  }
  return rotation_page_reply(bot);
}

// Builds one queue entry from a row of the request. Numbers out of range are put right instead of
// refused: runs of 0 or -3 become 1, and a deck_id of -5 becomes 0.
career::RotationEntry entry_from_request(const DynValue& item, const career::CharaList& list,
                                         const std::map<i64, std::string>& skipped,
                                         bool reset_progress) {
  const i64 card_id = quiet_int(item["card_id"]);
  career::RotationEntry entry{.card_id = card_id,
                              .name = career::voz_display_name(list, card_id, item["name"]),
                              .runs = std::max<i64>(quiet_int(item["runs"]), 1),
                              .preset = item["preset"].text(),
                              .deck_id = std::max<i64>(quiet_int(item["deck_id"]), 0)};
  const i64 first = quiet_int(item["parents"][0]);
  const i64 second = quiet_int(item["parents"][1]);
  // Parents are kept only as two different positive ids: [101, 102] is stored, while [101, 101]
  // and [101, 0] leave the entry without parents.
  if (first > 0 && second > 0 && first != second) entry.parents = {first, second};
  if (!reset_progress) {
    // The request has no field for the skip mark, so it is found again by card id; without this,
    // every edit would wipe it.
    if (const auto found = skipped.find(card_id); found != skipped.end()) {
      entry.skipped = found->second;
    }
  }
  const i64 lender = quiet_int(item["borrow_viewer_id"]);
  const i64 borrowed = quiet_int(item["borrow_trained_chara_id"]);
  if (lender > 0 && borrowed > 0) {
    entry.borrow_viewer_id = lender;
    entry.borrow_trained_chara_id = borrowed;
  }
  return entry;
}

// Where the edited queue stands: at the trainee that the stored one stood at, when it still has
// her.
void position_keep(career::AccountRotation& edited, const career::AccountRotation& stored,
                   bool reset_progress) {
  // Example: the stored queue stands at index 2, on card 30, with 3 runs completed. If the edit
  // moves card 30 to the front and gives it 2 runs, index becomes 0 and completed is cut to 2. If
  // card 30 is gone, both stay 0.
  edited.index = edited.completed = 0;
  if (reset_progress || edited.entries.empty() || stored.index >= std::ssize(stored.entries)) {
    return;
  }
  const i64 card_id = stored.entries[static_cast<size_t>(stored.index)].card_id;
  // Takes the first entry with that card, so if the trainee is queued twice, the position moves to
  // the earlier one.
  const auto found = std::ranges::find(edited.entries, card_id, &career::RotationEntry::card_id);
  if (found == edited.entries.end()) return;
  edited.index = found - edited.entries.begin();
  edited.completed = std::clamp<i64>(stored.completed, 0, found->runs);
}

DynObject rotation_post_route(BotControl& bot, const RouteCall& call) {
  const Fields body = call.body(kRotationRequest);
  // Refused before the handler touches the stored queue, which is what lets the message say that
  // nothing was changed.
  if (body.flag("enabled")) {
    DynObject reply = rotation_page_reply(bot);
    reply.set("success", false);
    reply.set("error", kRetiredRefusal);
    return reply;
  }
  const bool reset_progress = body.flag("reset_progress");
  // Kept for the whole request, because list refers to what it points at and each entry takes its
  // display name from there.
  const auto names = bot.chara_list.current();
  const career::CharaList& list = *names;
  const career::AccountRotation stored = career::rotation_read(bot.context.accounts, list);

  std::map<i64, std::string> skipped;
  // If a card is stored more than once, the mark of its last entry wins, and each edited entry of
  // that card receives it.
  for (const career::RotationEntry& entry : stored.entries) skipped[entry.card_id] = entry.skipped;

  // Only the mode is parsed here. The entries are added one by one below, since each has to be
  // merged with its stored skip mark.
  career::AccountRotation edited =
      career::rotation_from_json(DynObject{{"mode", body.text("mode")}}, list);
  for (const DynValue& item : body["entries"].items()) {
    // Rows without a positive card_id are dropped without an error, so the saved queue can be
    // shorter than the one sent.
    if (quiet_int(item["card_id"]) <= 0) continue;
    edited.entries.push_back(entry_from_request(item, list, skipped, reset_progress));
  }
  // Needs the finished list of entries, as it looks for the stored trainee among them.
  position_keep(edited, stored, reset_progress);
  if (!reset_progress && !stored.enabled) {
    edited.note = stored.note;
    edited.note_at = stored.note_at;
  }
  if (reset_progress) bot.context.note.lock()->refused_today.clear();
  try {
    career::rotation_write(bot.context.settings, edited);
  } catch (const SettingsSaveError& error) {
    return save_refused_reply(bot, error);
  }
  return rotation_page_reply(bot);
}

}  // namespace

void add_rotation_routes(RouteTable& table, BotControl& bot) {
  table.add(Dialect::Data, std::ref(bot),
            {ROUTE(GET, "/api/rotation", rotation_get_route),
             ROUTE(POST, "/api/rotation", rotation_post_route),
             ROUTE(POST, "/api/rotation/reset", rotation_reset_route)});
}

}  // namespace velmor::web
