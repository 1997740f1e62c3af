/*
 * Gathers what the loop's trainees may bring of their own and decides which deck or preset
 * applies. loop_trainee_info_read takes one snapshot of the per-trainee settings, the last run's
 * deck and preset, and the account's saved decks; the other functions work from that snapshot and
 * change neither it nor the request. A trainee's own choice comes first, and the last run's is
 * used to undo what another trainee of the loop left in the request.
 */
#include "career/looping/loop_trainee_info.h"

#include <algorithm>

#include "career/looping/looping_read.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Card ids that are unreadable or not positive are dropped. A deck without a positive id or
// without any cards left counts as none, so it can never be given back.
std::optional<SetupDeck> last_run_deck(const DynValue& last_run) {
  SetupDeck deck{.deck_id = quiet_int(last_run["deck_id"])};
  for (const DynValue& card : last_run["support_card_ids"].items()) {
    if (const auto id = try_int(card); id && *id > 0) deck.cards.push_back(*id);
  }
  if (deck.deck_id <= 0 || deck.cards.empty()) return std::nullopt;
  return deck;
}

bool is_trainee_deck(const LoopTraineeInfo& info, i64 deck_id) {
  return std::ranges::any_of(info.per_trainee,
                             [&](const auto& entry) { return entry.second.deck == deck_id; });
}

}  // namespace

std::optional<LoopTraineeInfo> loop_trainee_info_read(const StartContext& context) {
  const roster::SuccessionSettings settings = looping_settings_get(context);
  // A Pool loop qualifies only once enough members are picked: an empty answer from
  // loop_members_check means there is no complaint.
  const bool gives_own = settings.mode == roster::LoopingMode::Every ||
                         (settings.mode == roster::LoopingMode::Cast &&
                          !loop_members_check(roster::cast_settings_parse(settings.cast)));
  if (!settings.stored || settings.razo.empty() || !gives_own) return std::nullopt;

  LoopTraineeInfo info{.per_trainee = settings.razo};
  const DynValue last_run = context.settings.get("last_run_request");
  // With no stored last run, the setup deck and preset stay empty, and the fallbacks then change
  // nothing.
  if (last_run.is_object()) {
    info.setup_deck = last_run_deck(last_run);
    if (last_run["preset_name"].is_string()) {
      info.setup_preset = std::string(str_trim(last_run["preset_name"].text()));
    }
  }
  info.decks = saved_decks_read(context.accounts.dashboard.home_data_snapshot());
  return info;
}

// Her own deck wins when the account still has it. Otherwise the request's deck is looked at: if
// it is some loop trainee's, the run's deck replaces it. With run deck 1 and another trainee's
// deck 3 in the request, a trainee without a deck gets 1 back, while a deck 5 that no trainee owns
// is kept.
LoopDeckChoice loop_deck_rule(const LoopTraineeInfo& info, const RunCareerRequest& request,
                              i64 card_id) {
  LoopDeckChoice choice;
  if (card_id > 0) {
    const auto entry = info.per_trainee.find(chara_of_card(card_id));
    if (entry != info.per_trainee.end() && entry->second.deck > 0) {
      const i64 wanted = entry->second.deck;
      const auto deck = std::ranges::find(info.decks, wanted, &SavedDeck::id);
      if (deck != info.decks.end()) {
        choice.own = *deck;
        return choice;
      }
      // No return here, so that the run's deck can still be offered in place of the lost one.
      choice.missing_deck = wanted;
    }
  }
  const auto& setup = info.setup_deck;
  if (!setup || request.deck_id < 1 || !is_trainee_deck(info, request.deck_id)) return choice;
  // Cards are compared as well as the id: the same deck id with other cards is still set back.
  if (request.deck_id == setup->deck_id && request.support_card_ids == setup->cards) return choice;
  choice.setup_back = setup;
  return choice;
}

// Changes only the deck of the copy; the card id in it stays that of the given request, so callers
// pass the candidate's card separately.
RunCareerRequest loop_request_for(const LoopTraineeInfo& info, const RunCareerRequest& request,
                                  i64 card_id) {
  RunCareerRequest copy = request;
  const LoopDeckChoice choice = loop_deck_rule(info, request, card_id);
  if (choice.own) {
    copy.deck_id = choice.own->id;
    copy.support_card_ids = choice.own->cards;
  } else if (choice.setup_back) {
    copy.deck_id = choice.setup_back->deck_id;
    copy.support_card_ids = choice.setup_back->cards;
  }
  return copy;
}

std::optional<std::string> loop_preset_fallback(const LoopTraineeInfo& info,
                                                std::string_view preset) {
  // Nothing to do without a stored preset or when it is already in use. If the run's preset is "A"
  // and the request holds a trainee's "B", the answer is "A"; a preset that no trainee lists gives
  // nothing.
  if (info.setup_preset.empty() || preset == info.setup_preset) return std::nullopt;
  const bool of_a_trainee = std::ranges::any_of(info.per_trainee, [&](const auto& entry) {
    return !entry.second.preset.empty() && entry.second.preset == preset;
  });
  if (!of_a_trainee) return std::nullopt;
  return info.setup_preset;
}

}  // namespace velmor::career
