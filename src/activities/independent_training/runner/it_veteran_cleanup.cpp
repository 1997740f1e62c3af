/*
 * Chooses veterans to delete, checks each against the account's live list, sends them as one batch
 * and then works out what really happened. The chosen ids end up as deleted or as kept with a
 * reason. An unanswered batch is judged by reading the list again, a batch refused with certain
 * codes is split into single requests, and refused ids are looked up once more at the end. The
 * helpers share one CleanupOutcome, and the last lookup may move an id from kept to deleted, so it
 * must run after the others.
 */
#include "activities/independent_training/runner/it_veteran_cleanup.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "accounts/home/roster_entry.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "roster/veterans/cleanup_plan.h"
#include "roster/veterans/delete_batches.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

struct LiveVeterans {
  std::set<i64> favourites;
  DynValue veterans = DynObject{};  // by the decimal text of trained_chara_id
};

// Holds one entry per id: a later reason replaces the earlier one in place, so the size of kept
// remains a count of veterans.
void keep_for(CleanupOutcome& outcome, i64 id, std::string reason) {
  const auto found = std::ranges::find(outcome.kept, id, &std::pair<i64, std::string>::first);
  if (found != outcome.kept.end()) {
    found->second = std::move(reason);
  } else {
    outcome.kept.emplace_back(id, std::move(reason));
  }
}

// Takes the unwrapped data of a list reply. A record whose id does not read as an integer is
// skipped, and the object is keyed by text because its keys are strings.
LiveVeterans live_veteran_read(const DynValue& data) {
  LiveVeterans live{.favourites = accounts::trained_chara_favourites(data)};
  for (const DynValue& veteran : data["trained_chara_array"].items()) {
    if (const auto id = try_int(veteran["trained_chara_id"])) {
      live.veterans.set(std::to_string(*id), veteran);
    }
  }
  return live;
}

// True when the request's fate is unknown: a transport rejection whose message does not begin with
// "API error ". The callers treat other game errors as refusals, so a change to that message
// prefix would change which way a failure goes.
bool unanswered(const Error& error) {
  const auto* game_error = dynamic_cast<const GameApiError*>(&error);
  return game_error && game_error->type() == GameApiError::Type::TransportRejected &&
         !error.message().starts_with("API error ");
}

// With code 205 the text opens "the game refused the deletion (code 205)"; without a code the
// parenthesis is left out.
std::string refusal_reason(const Error& error) {
  const std::optional<i64> code = it_error_code(error);
  return fmt::format(
      "the game refused the deletion{} - it may be in use in game (a Team Trials member, lent as "
      "a support card, or a saved inheritance parent)",
      code ? fmt::format(" (code {})", *code) : std::string());
}

// No code at all means a network error. A code of 502 with a message that begins "HTTP " gives
// "HTTP 502", and a code with another message gives "an unreadable answer".
std::string unanswered_cause(const Error& error) {
  const std::optional<i64> code = it_error_code(error);
  if (!code) return "a network error";
  return error.message().starts_with("HTTP ") ? fmt::format("HTTP {}", *code)
                                              : std::string("an unreadable answer");
}

// The deletion got no answer: what the account shows now decides.
void check_unanswered(ItGameApi& game, const std::vector<i64>& ids, const Error& failure,
                      CleanupOutcome& outcome) {
  const std::string cause = unanswered_cause(failure);
  try {
    const LiveVeterans live = live_veteran_read(it_reply_data(game.trained_chara_list()));
    for (const i64 id : ids) {
      if (live.veterans.contains(std::to_string(id))) {
        keep_for(outcome, id,
                 fmt::format("no answer came back from the game ({}) and it is still on the "
                             "account - try again later",
                             cause));
      } else {
        outcome.deleted.push_back(id);
      }
    }
  } catch (const Error&) {
    // The list read is the first step of the try block, so when it fails no id has been counted as
    // deleted yet, and all of them can be kept with the doubt spelled out.
    for (const i64 id : ids) {
      keep_for(outcome, id,
               fmt::format("no answer came back from the game ({}) - it may have gone through; "
                           "check before trying again",
                           cause));
    }
  }
}

// Kept for a refusal, and remembered: the game may have applied the delete all the same.
void keep_refused(CleanupOutcome& outcome, std::vector<i64>& refused, i64 id, const Error& error) {
  keep_for(outcome, id, refusal_reason(error));
  refused.push_back(id);
}

// A refused batch may have been applied all the same: what the live list no longer holds counts
// as deleted, and only what it still holds goes again, one id at a time.
void delete_one_by_one(ItGameApi& game, const std::vector<i64>& ids, CleanupOutcome& outcome,
                       std::vector<i64>& refused) {
  // Ids whose single request got no answer wait here, so that one list read at the end settles
  // them together.
  std::vector<i64> held;
  // A copy, because the caught error is gone once its handler ends. The last one supplies the
  // cause named for all the held ids.
  std::optional<GameApiError> last_unanswered;
  const auto send_alone = [&](i64 id) {
    try {
      game.veteran_delete({id});
      outcome.deleted.push_back(id);
    } catch (const GameApiError& error) {
      if (unanswered(error)) {
        held.push_back(id);
        last_unanswered = error;
      } else {
        keep_refused(outcome, refused, id, error);
      }
    }
  };
  roster::refused_deletion_settle(
      ids, [&] { return game.trained_chara_list(); }, outcome.deleted, send_alone);
  // Both variables are set in the same handler, so a non-empty held list means that the error is
  // there to dereference.
  if (!held.empty()) check_unanswered(game, held, *last_unanswered, outcome);
}

// A veteran whose delete was refused and that the live list no longer holds was deleted: the
// client sends a request again after signing in, and the game refuses the second.
void refused_recheck(ItGameApi& game, const std::vector<i64>& refused, CleanupOutcome& outcome) {
  if (refused.empty()) return;
  const auto landed = roster::deletions_landed(refused, [&] { return game.trained_chara_list(); });
  // If the lookup gives no result, the loop has nothing to do and the refusals stand as they are.
  for (const i64 id : landed.value_or(std::vector<i64>{})) {
    // The id leaves kept before it joins deleted, so that it is not reported in both.
    std::erase_if(outcome.kept, [&](const auto& kept) { return kept.first == id; });
    outcome.deleted.push_back(id);
  }
}

}  // namespace

DynArray it_cleanup_candidates(const DynValue& list_data, const data::GameDataLookup& lookup) {
  DynArray entries;
  for (const DynValue& record : list_data["trained_chara_array"].items()) {
    // Records that yield no roster entry are left out, so the result can be shorter than the
    // game's list.
    if (auto entry = accounts::trained_chara_roster(record, {}, lookup)) {
      entries.push_back(std::move(*entry));
    }
  }
  return entries;
}

std::vector<i64> json_int_ids(const std::vector<DynValue>& values) {
  std::vector<i64> ids;
  for (const DynValue& value : values) {
    if (!value.truthy()) continue;
    // The second test for 0 covers a value that is truthy and yet converts to 0.
    if (const auto id = try_int(value); id && *id != 0) ids.push_back(*id);
  }
  return ids;
}

std::variant<CleanupOutcome, std::string> it_veteran_cleanup(ItGameApi& game, i64 limit,
                                                             const std::vector<DynValue>& keep,
                                                             const DynValue& candidates) {
  CleanupOutcome outcome;
  // With no candidates the result is empty and the game is not contacted.
  if (candidates.items().empty()) return outcome;
  const std::vector<i64> keep_ids = json_int_ids(keep);
  const roster::VeteranIds selected(keep_ids.begin(), keep_ids.end());
  std::vector<i64> chosen;
  try {
    chosen = roster::veteran_cull_pick(candidates.items(), limit, selected).ids;
  } catch (const Error& error) {
    // The one path that returns a text instead of an outcome; nothing has been sent to the game by
    // then.
    return error.message();
  }
  // Sorting comes first because unique removes only neighbouring duplicates: {7, 0, 3, 7} becomes
  // {0, 3, 7} and then {3, 7}. The ascending order is also the order in which the ids are sent.
  std::ranges::sort(chosen);
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::erase(chosen, 0);
  if (chosen.empty()) return outcome;

  DynValue listed;
  try {
    listed = game.trained_chara_list();
  } catch (const Error& error) {
    // Without the live list the checks below cannot be made, so nothing is deleted and each chosen
    // id is kept with the error's text.
    for (const i64 id : chosen) {
      keep_for(outcome, id,
               fmt::format("the live veteran list could not be read ({})", error.message()));
    }
    return outcome;
  }
  const LiveVeterans live = live_veteran_read(it_reply_data(listed));
  std::vector<i64> doomed;
  for (const i64 id : chosen) {
    const DynValue& veteran = live.veterans[std::to_string(id)];
    // The first reason that fits wins: a veteran both locked and favourited is reported as locked.
    // The looked-up record is used only after this test has shown that the id is there.
    if (!live.veterans.contains(std::to_string(id))) {
      keep_for(outcome, id, "not on the account (already deleted?)");
    } else if (veteran.is_object() && veteran["is_locked"].truthy()) {
      keep_for(outcome, id, "locked in game");
    } else if (live.favourites.contains(id)) {
      keep_for(outcome, id, "favourited in game");
    } else if (selected.contains(id)) {
      keep_for(outcome, id, "in use by this account's setup (a parent)");
    } else {
      doomed.push_back(id);
    }
  }
  if (doomed.empty()) return outcome;
  std::vector<i64> refused;
  try {
    // One request carries the whole batch; if it returns without an exception, all its ids count
    // as deleted.
    game.veteran_delete(doomed);
    outcome.deleted = doomed;
  } catch (const GameApiError& error) {
    if (unanswered(error)) {
      // This test comes before the refusal codes, because a batch without an answer may have gone
      // through and must not be sent again blindly.
      check_unanswered(game, doomed, error, outcome);
    } else if (doomed.size() > 1 && it_error_has_code(error, {102, 205, 213})) {
      // Splitting helps only when one id may have spoiled the batch for the others. A batch of one
      // would just repeat the same request, so it counts as refused straight away.
      delete_one_by_one(game, doomed, outcome, refused);
    } else {
      for (const i64 id : doomed) keep_refused(outcome, refused, id, error);
    }
  }
  // Serves both paths above, a batch refused as a whole and ids refused one at a time, and does
  // nothing when no id was refused.
  refused_recheck(game, refused, outcome);
  // The paths above append in different orders, so the sending order is restored by position in
  // the batch: with {3, 7, 9} sent, {9, 3} becomes {3, 9}.
  std::ranges::stable_sort(outcome.deleted, {},
                           [&](i64 id) { return std::ranges::find(doomed, id) - doomed.begin(); });
  return outcome;
}

}  // namespace velmor::activities
