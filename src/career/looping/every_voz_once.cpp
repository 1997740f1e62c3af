// Every voz once: each owned card trains once a round, in card id order.
#include <set>

#include "career/looping/loop_trainee_info.h"
#include "career/looping/looping_read.h"
#include "career/looping/parent_clash.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_rules.h"
#include "core/time/date_time.h"
#include "core/value/lenient.h"
#include "roster/loop_planner/every_voz_rounds.h"

namespace velmor::career {
namespace {

// Shared opening of this step's round and pick lines; the skip lines use their own "[LOOP]
// Skipped" wording.
constexpr std::string_view kPrefix = "[LOOP] Every voz once:";

// One refused candidate with the start rule's own text, gathered while the pick runs and logged
// only after it.
struct Skip {
  i64 card_id = 0;
  std::string refusal;
};

void skips_log(const std::vector<Skip>& skipped, const CharaList& list) {
  // The pick may test the same card more than once, so only the first refusal for a card is
  // logged; the vector keeps the lines in the order of testing.
  std::set<i64> logged;
  for (const Skip& skip : skipped) {
    if (!logged.insert(skip.card_id).second) continue;
    kConsoleLog.info(
        "[LOOP] Skipped {}: her own support card {} is in the deck. She comes back as soon as the "
        "deck fits.",
        voz_display_name(list, skip.card_id), clash_card_text(skip.refusal));
  }
}

void trainee_put(StartContext& context, RunCareerRequest& request, i64 card_id) {
  // A request that already holds this card keeps its parents as they are. A different card needs
  // them resolved again, because the ones in the request were set for the earlier trainee.
  if (card_id == request.card_id) return;
  request.card_id = card_id;
  rotation_parents_resolve(context, request, card_id);
}

}  // namespace

void looping_every_voz_once(StartContext& context, RunCareerRequest& request) {
  const auto settings = looping_every_settings(context);
  if (!settings) return;
  const std::string today = attempt([&] { return game_day_of(context.clock.now()); }).value_or("");
  const auto info = loop_trainee_info_read(context);
  // Candidates are each built from this copy, so testing one never touches the request that will
  // really start.
  const RunCareerRequest probe = request;
  std::vector<Skip> skipped;
  // Whether a candidate cannot start now: her own support card is in the deck she would take.
  const auto every_start_check = [&](i64 card_id) {
    // Each candidate is checked with the deck she would take, not simply the one now in the
    // request. When no trainee has a deck or preset of her own to bring, the plain copy is used
    // for all of them.
    const RunCareerRequest candidate = info ? loop_request_for(*info, probe, card_id) : probe;
    const auto refusal = start_conflict_check(context, candidate, card_id);
    if (refusal) skipped.push_back({card_id, *refusal});
    return refusal.has_value();
  };

  // Work happens on a copy of the stored state, which reaches the settings only through the saves
  // below.
  roster::LoopingState state = settings->state;
  const DynValue home_data = context.accounts.dashboard.home_data_snapshot();
  const roster::EveryPick pick =
      roster::every_voz_pick(state.every, home_data, today, every_start_check);
  const CharaList list = chara_list_load(context.game_data.base_folder());
  skips_log(skipped, list);
  // Read after the pick, so that a round the pick has opened is the one named. With round 4 just
  // opened and two cards carried, the line below speaks of round 3 as left and round 4 as
  // starting.
  const i64 round = std::max<i64>(state.every.round, 1);

  if (const auto* chosen = std::get_if<roster::EveryChosen>(&pick)) {
    if (chosen->new_round && chosen->carried > 0) {
      kConsoleLog.info(
          "{} the {} voz(s) left in round {} can't start now (her own support card is in the deck, "
          "or the game refused her today) - round {} starts now instead of waiting; each is "
          "trained in her turn once she can start.",
          kPrefix, chosen->carried, round - 1, round);
    } else if (chosen->new_round) {
      kConsoleLog.info("{} every voz has been trained once - round {} starts now.", kPrefix, round);
    }
    if (!PickLogQuiet::raised()) {
      kConsoleLog.info(
          "{} {} of your {} razo still to train this round - this career is {} (card "
          "{}).",
          kPrefix, chosen->left, chosen->total, voz_display_name(list, chosen->card), chosen->card);
    }
    // Saved before the career runs, so that the booking afterwards can fall back on this card when
    // the career summary gives no usable card id.
    state.every.pending = chosen->card;
    loop_record_save(context, *settings, state);
    trainee_put(context, request, chosen->card);
    // Has to follow trainee_put, since the deck and preset are looked up by the card now in the
    // request.
    loop_member_apply(context, request);
    return;
  }
  if (std::holds_alternative<roster::EveryNoRazo>(pick)) {
    kConsoleLog.info("{} the account's razo are not loaded yet - the Setup's trainee this start.",
                     kPrefix);
    // Nothing is saved here, so the round and the request stay as they were for the next start.
    return;
  }
  const auto& none = std::get<roster::EveryNoneCanStart>(pick);
  if (none.new_round) {
    kConsoleLog.info("{} every voz has been trained once - round {} starts now.", kPrefix, round);
  }
  kConsoleLog.info(
      "{} {} voz(s) left this round, but none can start now (her own support card is in the deck, "
      "or the game refused her start today) - training the Setup's trainee this time.",
      kPrefix, none.left);
  // No loop trainee is on her way, so the booking must not find an old pending card to credit.
  state.every.pending = 0;
  loop_record_save(context, *settings, state);
  const i64 setup_card = quiet_int(context.settings.get("last_run_request")["card_id"]);
  // The card comes from the stored last run, because an earlier pick may have left another trainee
  // in the request. Without a positive id there, the request's card stays.
  if (setup_card > 0) trainee_put(context, request, setup_card);
  loop_member_apply(context, request);
}

}  // namespace velmor::career
