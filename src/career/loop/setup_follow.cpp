/*
 * Compares the stored selection with the setup that the run last adopted, and carries only the
 * differing parts into the next request. The changes go into a copy, which is repaired and checked
 * against the start rules before it replaces the loop's request. A refused Setup thus leaves the
 * loop untouched and is compared again before the next career. The report is a separate, later
 * step because the trainee may still be replaced after the adoption.
 */
#include "career/loop/setup_follow.h"

#include "career/rotation/trainee_names.h"
#include "career/start/start_rules.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

// An empty part means "nothing to adopt". A part that the user cleared is empty as well, so
// clearing one does not count as a change.
SetupSelection changed_parts(SetupSelection now, const SetupSelection& before) {
  if (now.trainee == before.trainee) now.trainee.reset();
  if (now.deck == before.deck) now.deck.reset();
  if (now.friend_card == before.friend_card) now.friend_card.reset();
  if (now.parents == before.parents) now.parents.reset();
  return now;
}

// The views point at string literals, so they stay valid inside the adopted setup that is
// returned.
std::vector<std::string_view> setup_change_list(const SetupSelection& changed) {
  std::vector<std::string_view> names;
  if (changed.trainee) names.push_back("trainee");
  if (changed.deck) names.push_back("deck");
  if (changed.friend_card) names.push_back("friend");
  if (changed.parents) names.push_back("parents");
  return names;
}

// What the start will replace by itself is no obstacle.
std::optional<std::string> obstacle_of(StartContext& context, RunCareerRequest candidate) {
  // The candidate is a copy, so dropping the friend here does not alter the request. The second
  // check is needed because the friend refusal may have hidden another broken rule.
  try {
    auto refusal = deck_rules_check(context, candidate);
    if (refusal && refusal->starts_with(kFriendIsTrainee)) {
      candidate.set_friend_card({});
      refusal = deck_rules_check(context, candidate);
    }
    if (refusal == kParentIsTrainee && context.looping_picks_parents()) return std::nullopt;
    return refusal;
  } catch (const Error& error) {
    // A check that fails counts as an obstacle, which keeps the current setup in use rather than
    // ending the run.
    return fmt::format("the start rules could not check it ({})", error.message());
  }
}

void last_run_request_update(SettingsStore& settings, const RunCareerRequest& request,
                             const SetupSelection& changed) {
  if (!settings.get("last_run_request").is_object()) return;
  const DynValue values = run_request_to_json(request);
  const auto edit = [&](DynObject& all) {
    DynValue& stored = all.set_default("last_run_request", {});
    const auto copy = [&](std::initializer_list<std::string_view> keys) {
      for (const std::string_view key : keys) stored.set(key, values[key]);
    };
    // Only the keys of changed parts are written. A new deck, for example, replaces "deck_id" and
    // "support_card_ids" but leaves the stored "card_id" alone.
    if (changed.trainee) copy({"card_id"});
    if (changed.deck) copy({"deck_id", "support_card_ids"});
    if (changed.friend_card) {
      copy({"friend_viewer_id", "friend_card_id"});
      stored.remove("_chosen_friend");
    }
    if (changed.parents) {
      copy({"parent_id_1", "parent_id_2", "backup_parent_id", "rental_viewer_id",
            "rental_trained_chara_id"});
    }
  };
  try {
    settings.commit(edit);
  } catch (const Error& error) {
    // The loop already holds the new request in memory, so a failed save does not stop the next
    // career from using it.
    kConsoleLog.info("[SETUP] Could not save the new Setup as the last run's: {}", error.message());
  }
}

// The selection's own name is passed on only when its id is the card in question, since the
// request may hold another trainee than the Setup does.
std::string trainee_label(const StartContext& context, const DynValue& trainee, i64 card_id) {
  return voz_display_name(chara_list_load(context.game_data.base_folder()), card_id,
                          quiet_int(trainee["id"]) == card_id ? trainee["name"] : DynValue());
}

// The trainee is left out because Looping picks it in this case. Deck, friend and parents give " -
// the new deck, friend and parents are used"; a deck alone gives " - the new deck is used".
std::string parts_in_use_text(std::vector<std::string_view> parts) {
  std::erase(parts, "trainee");
  if (parts.empty()) return "";
  const std::string_view last = parts.back();
  parts.pop_back();
  if (!parts.empty()) return fmt::format(" - the new {} and {} are used", join(parts, ", "), last);
  return fmt::format(" - the new {} {} used", last, last == "parents" ? "are" : "is");
}

}  // namespace

std::optional<AdoptedSetup> setup_follow(CareerLoop& loop) {
  StartContext& context = loop.context;
  const DynValue selection = context.settings.get("selection");
  const SetupSelection changed = changed_parts(setup_selection_read(selection), loop.setup);
  const auto changes = setup_change_list(changed);
  if (changes.empty()) return std::nullopt;

  RunCareerRequest candidate = loop.request;
  changed.apply_to(candidate);
  // The repair comes before the check, so that the rules judge the deck that would really be sent.
  if (auto repair = deck_swap_check(context, candidate)) {
    candidate.support_card_ids = std::move(repair->deck);
  }
  if (const auto obstacle = obstacle_of(context, candidate)) {
    kConsoleLog.info(
        "[SETUP] Your Setup changed during the last career ({}), but a career cannot start with "
        "it: {}. This career keeps the current setup - fix it in Setup and the next career uses "
        "it.",
        join(changes, ", "), *obstacle);
    // The remembered setup stays as it was, so the same difference is found, checked and logged
    // again before the next career.
    return std::nullopt;
  }

  loop.request = std::move(candidate);
  loop.setup.overlay(changed);
  last_run_request_update(context.settings, loop.request, changed);
  return AdoptedSetup{changes, trainee_label(context, selection["trainee"], loop.request.card_id),
                      loop.request.card_id};
}

void setup_follow_report(const AdoptedSetup& adopted, const RunCareerRequest& request) {
  const std::string changes = join(adopted.changes, ", ");
  if (request.card_id == adopted.card_id) {
    kConsoleLog.info(
        "Using your new Setup for this career: {} ({} changed during the last career).",
        adopted.trainee_label, changes);
  } else {
    kConsoleLog.info(
        "Your Setup changed during the last career ({}); Looping still picks who trains{}.",
        changes, parts_in_use_text(adopted.changes));
  }
}

}  // namespace velmor::career
