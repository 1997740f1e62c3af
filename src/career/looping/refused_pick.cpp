// A trainee whom the game refused is set aside until the daily reset, where the mode keeps such.
#include <algorithm>

#include "career/looping/looping_read.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Limits how much of the failure text goes into the reason kept with the refusal.
constexpr size_t kLongestRefusalQuote = 120;
// Every voz once keys its set-aside list by six-digit card ids.
constexpr i64 kLeastCardId = 100'000;
constexpr i64 kMostCardId = 999'999;

// Empty when the day cannot be worked out. refused_characters keeps a refusal without a day, so a
// failing clock does not make it vanish at once.
std::string game_day_now(const StartContext& context) {
  return attempt([&] { return game_day_of(context.clock.now()); }).value_or("");
}

// Answers whether the pool put another trainee in her place.
bool pool_refusal_record(StartContext& context, RunCareerRequest& request, bool apply,
                         std::string_view failure) {
  const auto cast = looping_cast_settings(context);
  if (!cast || loop_members_check(cast->second)) return false;
  const i64 card = request.card_id;
  // A trainee from outside the cast is not the pool's choice, so her refusal is not noted here.
  if (card <= 0 || !contains(cast->second.settings.members, chara_of_card(card))) return false;

  // The refusal has to be in the note before looping_pool_loop runs, since that reads it to leave
  // her out. The lock lasts for this statement only, and refused_characters takes it again.
  context.note.lock()->refused_today[card] = {
      .game_day = game_day_now(context),
      .reason = fmt::format("the game refused her start ({})",
                            py_str_prefix(failure, kLongestRefusalQuote))};
  kConsoleLog.info(
      "[LOOP] Pool loop: {} (card {}) was refused by the game - passed over until the daily "
      "reset; the next pool voz trains.",
      loop_trainee_name(context, card), card);
  // Without apply the refusal is noted but the request stays. Her card was copied above because
  // the pool writes a new one into the request; comparing the two tells whether another trainee
  // really took her place.
  return apply && looping_pool_loop(context, request) && request.card_id != card;
}

std::vector<i64> set_aside_today(const DynValue& skip, std::string_view day) {
  std::vector<i64> ids;
  // A list from another day counts as empty, which is how the daily reset takes effect. The null
  // test comes first so that a missing day is not compared as text.
  if (skip["day"].is_null() || py_str(skip["day"]) != day) return ids;
  for (const DynValue& id : skip["ids"].items()) {
    const i64 card = quiet_int(id);
    // 99999 is left out and 100000 stays.
    if (card >= kLeastCardId && card <= kMostCardId) ids.push_back(card);
  }
  return ids;
}

// Acts only on the trainee whom the record holds as pending, so a refusal of some other card
// changes nothing. It answers true only if the request ends up with a different trainee.
bool every_refusal_record(StartContext& context, RunCareerRequest& request, bool apply) {
  const auto settings = looping_every_settings(context);
  if (!settings) return false;
  roster::LoopingState state = settings->state;
  const i64 card = request.card_id;
  // A missing pending card reads as 0, which no card gets to match because ids of 0 and below have
  // already been turned away.
  if (card <= 0 || card != state.every.pending.value_or(0)) return false;
  if (card < kLeastCardId || card > kMostCardId) return false;
  const std::string day = game_day_now(context);
  std::vector<i64> skipped = set_aside_today(state.every.skip, day);
  if (contains(skipped, card)) return false;

  skipped.push_back(card);
  // The entry is written anew with today's day and ids, so ids from an earlier day fall away here.
  state.every.skip = DynObject{{"day", day}, {"ids", skipped}};
  state.every.pending = 0;
  // The save comes before the next pick because each step reads the settings afresh: without it,
  // looping_every_voz_once would still find her pending and not set aside.
  loop_record_save(context, *settings, state);
  kConsoleLog.info(
      "[LOOP] Every voz once: {} (card {}) was refused by the game - setting her aside until the "
      "daily reset and moving on to the next voz.",
      loop_trainee_name(context, card), card);
  if (!apply) return false;
  looping_every_voz_once(context, request);
  return request.card_id != card;
}

}  // namespace

// Tells failures that would meet other trainees too from a refusal of this one. The texts are
// looked for anywhere in the failure and without regard to case: "Start failed: not enough tp"
// matches "Not enough TP". Since a match sets nobody aside, a text added here should be too
// specific to turn up in a trainee's own refusal.
bool start_failure_is_general(std::string_view failure) {
  static constexpr std::string_view kGeneral[] = {"Max Capacity or full",
                                                  "daily rental limit",
                                                  "Session Expired",
                                                  "Game is updated",
                                                  "Not enough TP",
                                                  "active career was found",
                                                  "already active",
                                                  "Not logged in",
                                                  "Missing live",
                                                  "Error 102 with a borrowed parent",
                                                  "No pair of your own parents",
                                                  "Error 525",
                                                  "Error 1453",
                                                  "account switch",
                                                  "Friend support card is required",
                                                  "borrow list did not load",
                                                  "veteran list could not be read"};
  const std::string lowered = to_lower(failure);
  return std::ranges::any_of(kGeneral, [&](std::string_view text) {
    return lowered.find(to_lower(text)) != std::string::npos;
  });
}

// Answers whether another trainee is now in the request. A general failure changes neither mode's
// list.
bool looping_pick(StartContext& context, RunCareerRequest& request, bool apply,
                  std::string_view failure) {
  const bool general = start_failure_is_general(failure);
  // A refusal of Looping's own is no reason to leave a pool voz out.
  if (!general && !failure.starts_with("Looping") &&
      pool_refusal_record(context, request, apply, failure)) {
    return true;
  }
  if (general) return false;
  // Also reached when the pool noted the refusal but put nobody in her place; outside its own mode
  // this answers false and writes nothing.
  return every_refusal_record(context, request, apply);
}

}  // namespace velmor::career
