/*
 * Plays queued trainer-profile changes one at a time: each is checked against what the account
 * holds, then sent as one game call. The check answers a CheckedChange whose closures carry the
 * call and the note of its success, so the loop treats every field alike. One outcome gathers the
 * finished ids, the ids kept for another visit, the result entries and the new profile values. It
 * goes into the saved state once, after the loop, and the feed hears of the results only when that
 * write has returned.
 */
#include "activities/social/queue/profile_pass.h"

#include <fmt/core.h>

#include <algorithm>
#include <functional>

#include "activities/social/actions/profile_fields.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/queue/social_queue_run.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"
#include "game/api/result_codes.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kProfileLabel = "Set the trainer profile";
// A trainee of this rarity or more shows its own outfit; below it the standard one.
constexpr i64 kOwnOutfitRarity = 3;
constexpr i64 kStandardDress = 101;
// The only outfit of a trainee card that the known call can show.
constexpr i64 kShownOutfitSuffix = 1;

// What the checks compare with. The two lists come from the load reply and are filled up front.
// Both optionals start empty and at most one is ever set, so both empty means that the veterans
// have not been asked for yet.
struct ProfileLookups {
  std::vector<i64> held_cards;
  DynArray trainees;
  std::optional<std::vector<i64>> own_veterans;
  std::optional<std::string> veterans_error;
};

// Accepts a reply wrapped in "data" as well as one already unwrapped; the answer refers into
// `reply` and is no copy.
const DynValue& data_of(const DynValue& reply) {
  return reply["data"].is_object() ? reply["data"] : reply;
}

ProfileLookups lookups_from(const DynValue& home) {
  ProfileLookups lookups;
  const DynValue& data = data_of(home);
  for (const DynValue& card : data["support_card_list"].items()) {
    const auto id = card.is_object() ? whole_number_of(card["support_card_id"]) : std::nullopt;
    // Zero must stay out of the list: whole_arg answers 0 for a missing or unreadable id, and that
    // 0 would otherwise count as a held card.
    if (id && *id > 0) lookups.held_cards.push_back(*id);
  }
  // Without a trainee list this stays empty, and every "main" change is refused as not held.
  if (data["card_list"].is_array()) lookups.trainees = data["card_list"].items();
  return lookups;
}

// Asks the game at most once per pass, and only when a "parent" change needs it. A failure is
// remembered like a success, so later parent changes are refused with the same text instead of
// calling again. The list is built aside and moved in when complete, so an error half way leaves
// no partial list behind.
void own_veterans_read(ProfileLookups& lookups, game::AccountApi& api) {
  if (lookups.own_veterans || lookups.veterans_error) return;
  try {
    std::vector<i64> own;
    for (const DynValue& veteran :
         data_of(api.trained_chara_list())["trained_chara_array"].items()) {
      // Entries marked 1 are left out, so choosing one is refused as not the account's own. A
      // missing or non-integer mark leaves the veteran in.
      const DynValue& use_type = veteran["use_type"];
      if (use_type.is_int() && use_type.as_int() == 1) continue;
      const auto id = whole_number_of(veteran["trained_chara_id"]);
      if (id && *id > 0) own.push_back(*id);
    }
    lookups.own_veterans = std::move(own);
  } catch (const Error& error) {
    lookups.veterans_error = py_err_message(error);
  }
}

i64 whole_arg(const DynValue& args, std::string_view key) {
  return whole_number_of(args[key]).value_or(0);
}

// The game call of a checked change, and what it records on success; or the refusal.
struct CheckedChange {
  // The loop looks at this text alone to decide whether `send` may be called; on a refusal `send`
  // and `record` are left unset.
  std::string refusal;
  std::function<void()> send;
  std::function<void(SocialRunOutcome&)> record;
  std::string_view label;
};

// Splits the card id into character and outfit: 100101 is character 1001 with outfit 01. At rarity
// 3 it sends (1001, 100101), at rarity 2 (1001, 101). Card 100102 is refused at rarity 3, but at
// rarity 2 it also sends (1001, 101), because its own outfit is not shown there.
CheckedChange main_change(const ProfileLookups& lookups, game::AccountApi& api, i64 card_id) {
  const auto trainee = std::ranges::find_if(lookups.trainees, [&](const DynValue& t) {
    // The test for a positive id keeps a missing argument, read as 0, from matching a trainee
    // whose own id is 0.
    const auto id = whole_number_of(t["card_id"]);
    return id && *id > 0 && *id == card_id;
  });
  if (trainee == lookups.trainees.end())
    return {.refusal = "this account does not hold that trainee"};
  const DynValue& rarity = (*trainee)["rarity"];
  i64 dress = kStandardDress;
  // A rarity that is missing or not an integer counts as below the bound and gets the standard
  // outfit.
  if (rarity.is_int() && rarity.as_int().value_or(0) >= kOwnOutfitRarity) {
    if (card_id % 100 != kShownOutfitSuffix) {
      return {.refusal = "that outfit cannot be shown with the known call"};
    }
    dress = card_id;
  }
  const i64 chara = card_id / 100;
  return {.send = [&api, chara, dress] { api.profile_leader_set(chara, dress); },
          .record =
              [chara, dress](SocialRunOutcome& outcome) {
                outcome.profile_changes.set("leader_chara_id", chara);
                outcome.profile_changes.set("leader_chara_dress_id", dress);
              },
          .label = "main voz"};
}

// Does the checking for one field and sends no change itself; the parent branch may read the
// veterans first. An empty field, which profile_file_set_field gives for a malformed action,
// matches no branch and ends in the last refusal.
CheckedChange checked_change(ProfileLookups& lookups, game::AccountApi& api, std::string_view field,
                             const DynValue& args) {
  if (field == "support_card") {
    const i64 card = whole_arg(args, "support_card_id");
    if (std::ranges::find(lookups.held_cards, card) == lookups.held_cards.end()) {
      return {.refusal = "this account does not hold that support card"};
    }
    // The call gets the converted number, while the record keeps the argument exactly as it was
    // queued. The closures hold their values by copy and only the api by reference.
    return {.send = [&api, card] { api.profile_support_card_set(card); },
            .record =
                [copy = args["support_card_id"]](SocialRunOutcome& outcome) {
                  outcome.profile_changes.set("support_card_id", copy);
                },
            .label = "support card"};
  }
  if (field == "parent") {
    own_veterans_read(lookups, api);
    // The error has to be tested before the list is dereferenced below, since after a failed read
    // the list is not set.
    if (lookups.veterans_error)
      return {.refusal = "could not read the veterans: " + *lookups.veterans_error};
    const i64 veteran = whole_arg(args, "trained_chara_id");
    if (std::ranges::find(*lookups.own_veterans, veteran) == lookups.own_veterans->end()) {
      return {.refusal = "that veteran is no longer one of this account's own"};
    }
    return {.send = [&api, veteran] { api.profile_partner_set(veteran); },
            .record = [veteran](SocialRunOutcome& outcome) { outcome.profile_partner = veteran; },
            .label = "parent"};
  }
  if (field == "bio") {
    std::string comment;
    // An argument that is not text is checked as an empty comment. What the check returns is what
    // gets sent, and its error text becomes the refusal.
    try {
      comment = profile_bio_check(args["comment"].is_string() ? args["comment"].text() : "");
    } catch (const Error& error) {
      return {.refusal = py_err_message(error)};
    }
    return {
        .send = [&api, comment] { api.profile_comment_set(comment); },
        .record = [copy = args["comment"]](
                      SocialRunOutcome& outcome) { outcome.profile_changes.set("comment", copy); },
        .label = "bio"};
  }
  if (field == "main") return main_change(lookups, api, whole_arg(args, "card_id"));
  return {.refusal = "not a field Velmor can set"};
}

}  // namespace

std::string profile_file_set_field(const DynValue& action) {
  if (!action.is_object() || action["kind"] != DynValue("profile_set") ||
      !action["kind"].is_string()) {
    return {};
  }
  const DynValue& args = action["args"];
  return args.is_object() && args["field"].is_string() ? args["field"].text() : std::string();
}

// Arguments that are not an object are written as an empty one, so that "args" is an object in
// each result entry.
void profile_action_apply(const Clock& clock, const LevelledSink& log, SocialRunOutcome& outcome,
                          const DynValue& action, bool ok, std::string_view message) {
  const DynValue& args = action["args"];
  outcome.results.push_back(DynObject{{"at", clock.now()},
                                      {"kind", "profile_set"},
                                      {"label", kProfileLabel},
                                      {"args", args.is_object() ? args : DynValue(DynObject{})},
                                      {"ok", ok},
                                      {"message", message}});
  log(ok ? "info" : "warning", fmt::format("[PROFILE] {}: {}", kProfileLabel, message));
}

void profile_pass_run(const SocialVisitServices& services, game::AccountApi& api,
                      const DynValue& home, std::string_view slug, const DynArray& actions,
                      const SocialVisitEnv& env) {
  SocialRunOutcome outcome;
  ProfileLookups lookups = lookups_from(home);
  bool called = false;
  const auto record = [&](const DynValue& action, bool ok, std::string_view message) {
    profile_action_apply(services.clock, env.log, outcome, action, ok, message);
  };
  for (const DynValue& action : actions) {
    // Changes not reached after a stop go into neither done_ids nor kept_ids.
    if (env.stop_requested()) break;
    const DynValue id = action["id"];
    const DynValue& args = action["args"];
    CheckedChange change = checked_change(lookups, api, profile_file_set_field(action), args);
    // A refused change counts as done although nothing was sent. It leaves `called` alone, so it
    // causes no pause before the next one.
    if (!change.refusal.empty()) {
      outcome.done_ids.push_back(id);
      record(action, false, "not sent - " + change.refusal);
      continue;
    }
    // Waits only between two sent changes, never before the first. The top 53 random bits times
    // 2^-53 give a share from 0 up to but not including 1; with pauses of 2 to 5 seconds, a share
    // of 0.5 waits 3.5.
    if (called) {
      const double share = static_cast<double>(env.random->next_u64() >> 11) * 0x1.0p-53;
      services.clock.sleep(services.pacing.pause_min +
                           (services.pacing.pause_max - services.pacing.pause_min) * share);
    }
    // Set before the send, so that a call that fails is also followed by a pause.
    called = true;
    try {
      change.send();
    } catch (const Error& error) {
      const bool busy = is_busy_error(error);
      // A first busy answer keeps the change and ends the pass, leaving the later ones unplayed.
      // An action that already carries "busy_retry" is finished as refused instead, and the pass
      // goes on.
      if (busy && !action.contains("busy_retry")) {
        outcome.kept_ids.push_back(id);
        record(action, false, "the game was busy (208) - kept for one more try on the next visit");
        break;
      }
      outcome.done_ids.push_back(id);
      record(
          action, false,
          fmt::format("refused - {}: {}", change.label,
                      busy ? std::string("the game was busy (208) again") : py_err_message(error)));
      continue;
    }
    // Reached only when the call did not throw, so the new profile values are recorded for
    // successful changes alone.
    outcome.done_ids.push_back(id);
    change.record(outcome);
    record(action, true, fmt::format("changed: {}", change.label));
  }
  if (!slug.empty()) {
    SocialStateStore(services.states).update(slug, [&](DynValue& state) {
      state = social_state_write(std::move(state), outcome);
    });
  }
  // A write-back that throws never gets here, so the feed shows no result that the saved state
  // lacks.
  if (!services.feed) return;
  for (const DynValue& entry : outcome.results) {
    recent_feed_push_tagged(*services.feed, entry, slug);
  }
}

}  // namespace velmor::activities
