// The Pool loop's choice of the next trainee among the cast's characters.
#include <algorithm>

#include <fmt/format.h>
#include "career/looping/loop_trainee_info.h"
#include "career/looping/looping_read.h"
#include "career/looping/parent_clash.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/trainee_names.h"

#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_rules.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/next_pool_trainee.h"

namespace velmor::career {
namespace {

// A trainee passed over because of the deck, with the refusal text from which clash_card_text
// takes the support card's name.
struct Skip {
  i64 card_id = 0;
  std::string refusal;
};

// Drops the refusals of an earlier game day; answers the characters refused today.
std::vector<i64> refused_characters(StartContext& context) {
  // Empty when the game day cannot be worked out; the dated refusals below are then dropped too,
  // since none can be shown to be of today.
  const std::optional<std::string> today =
      attempt([&] { return game_day_of(context.clock.now()); });
  std::vector<i64> characters;
  // The note stays locked until the function returns, so no caller may already hold it.
  auto note = context.note.lock();
  for (auto entry = note->refused_today.begin(); entry != note->refused_today.end();) {
    const RefusedTrainee& refused = entry->second;
    // A refusal without a game day is kept, as there is nothing to compare it with.
    if (!refused.game_day.empty() && (!today || *today != refused.game_day)) {
      entry = note->refused_today.erase(entry);
      continue;
    }
    // One refused card bars the whole character: after 123401 is refused, 123402 is out as well.
    // Two refused cards of one character give a single entry.
    if (!refused.reason.empty()) push_unique(characters, chara_of_card(entry->first));
    ++entry;
  }
  return characters;
}

void characters_drop(std::vector<roster::VozRecord>& razo, const std::vector<i64>& characters) {
  std::erase_if(razo, [&](const roster::VozRecord& voz) {
    return contains(characters, chara_of_card(voz.id));
  });
}

// The skipped list must not be empty. One caller tests for that, the other has just added to it.
void pool_deck_stop(RunCareerRequest& request, const std::vector<Skip>& skipped) {
  std::vector<std::string> cards;
  for (const Skip& skip : skipped) cards.emplace_back(clash_card_text(skip.refusal));
  kConsoleLog.info(
      "[LOOP] Pool loop: every pool voz's own support card is in the deck ({}) - the loop stops. "
      "Change the deck, or the pool, and start again.",
      join(cards, ", "));
  // The request gets a trainee known to clash with the deck, and the walk answers that the pool
  // took the pick, so the start does not quietly go to the Setup's trainee.
  request.card_id = skipped.front().card_id;
}

// The Setup's own parents: the dashboard's parents that are not borrowed.
DynValue synced_own_parents(const DynValue& home_data) {
  DynArray own;
  for (const DynValue& parent : home_data["parents"].items()) {
    if (!parent["_is_guest"].truthy()) own.push_back(parent);
  }
  return own;
}

// Answers whether the pool took the pick.
bool pool_candidate_walk(StartContext& context, RunCareerRequest& request,
                         const roster::LoopCast& cast, std::vector<roster::VozRecord> razo,
                         bool any_refused) {
  const DynValue home_data = context.accounts.dashboard.home_data_snapshot();
  const std::vector<roster::LineageRecord> matched =
      roster::loop_members_read(synced_own_parents(home_data), nullptr);
  const auto info = loop_trainee_info_read(context);
  const CharaList list = chara_list_load(context.game_data.base_folder());
  const i64 current = request.card_id;
  std::vector<Skip> skipped;

  // Each round takes the planner's next choice and tests it against the deck. It either returns or
  // removes that character from razo, so the next round chooses among those left.
  while (true) {
    const auto next = roster::next_pool_trainee(cast.settings, cast.state, razo, current, matched);
    // A text in place of a trainee means that the planner has nobody to offer. If some were
    // skipped before, the deck is to blame and the loop stops; otherwise the Setup's trainee takes
    // the start.
    if (const auto* why = std::get_if<std::string>(&next)) {
      if (!skipped.empty()) {
        pool_deck_stop(request, skipped);
        return true;
      }
      if (!any_refused) {
        kConsoleLog.info("[LOOP] Pool loop: {} - the Setup's trainee.", *why);
      } else {
        kConsoleLog.info(
            "[LOOP] Pool loop: every pool voz left was refused by the game today - the Setup's "
            "trainee until the daily reset.");
      }
      return false;
    }
    const auto& candidate = std::get<roster::NextTrainee>(next);
    const i64 card = candidate.card_id;
    // The deck check needs the request as it would be with this trainee, so it works on a probe.
    // If the trainee info could not be read, the request serves as it is and only the card passed
    // beside it differs.
    const RunCareerRequest probe = info ? loop_request_for(*info, request, card) : request;
    const auto refusal = start_conflict_check(context, probe, card);
    if (!refusal) {
      const std::string name = voz_display_name(list, card);
      // When she is already the request's trainee, her parents are not examined again, and a line
      // appears only for a skill ladder pick.
      if (card == request.card_id) {
        if (candidate.why.starts_with("skill ladder") && !PickLogQuiet::raised()) {
          kConsoleLog.info("[LOOP] Pool loop: trainee {} (card {}) - {}.", name, card,
                           candidate.why);
        }
        return true;
      }
      if (!PickLogQuiet::raised()) {
        kConsoleLog.info("[LOOP] Pool loop: trainee -> {} (card {}) - {}.", name, card,
                         candidate.why);
      }
      request.card_id = card;
      // The parents still in the request were there before this trainee, so they are tested
      // against her character.
      rotation_parents_resolve(context, request, card);
      return true;
    }
    kConsoleLog.info("[LOOP] Skipped {}: her own support card {} is in the deck.",
                     voz_display_name(list, card), clash_card_text(*refusal));
    // All of her character's cards go, not only this one, so no later round offers another card of
    // hers.
    characters_drop(razo, {chara_of_card(card)});
    skipped.push_back({card, *refusal});
    if (razo.empty()) {
      pool_deck_stop(request, skipped);
      return true;
    }
  }
}

}  // namespace

// Answers whether the pool settled the trainee, which includes the case where the deck stops the
// loop. Outside cast mode, or with a cast that is not complete, it returns before anything in the
// request changes.
bool looping_pool_loop(StartContext& context, RunCareerRequest& request) {
  const auto cast = looping_cast_settings(context);
  if (!cast) return false;
  if (const auto missing = loop_members_check(cast->second)) {
    kConsoleLog.info("[LOOP] Pool loop: {} Until then the Setup's trainee and parents.", *missing);
    return false;
  }
  bool took = false;
  std::vector<roster::VozRecord> razo =
      roster::voz_records_read(context.accounts.dashboard.home_data_snapshot());
  // An empty list is tested before and after the refusals are taken out, because "not loaded yet"
  // and "all refused today" are different messages to the user.
  if (razo.empty()) {
    kConsoleLog.info(
        "[LOOP] Pool loop: the account's razo are not loaded yet - the Setup's trainee this "
        "start.");
  } else {
    const std::vector<i64> refused = refused_characters(context);
    characters_drop(razo, refused);
    if (razo.empty()) {
      kConsoleLog.info(
          "[LOOP] Pool loop: every pool voz was refused by the game today - the Setup's trainee "
          "until the daily reset.");
    } else {
      took = pool_candidate_walk(context, request, cast->second, std::move(razo), !refused.empty());
    }
  }
  // This runs even when the pool took nobody and the Setup's trainee stays; only the early returns
  // above leave it out.
  loop_member_apply(context, request);
  return took;
}

}  // namespace velmor::career
