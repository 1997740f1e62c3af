// The member step: the trainee a loop picked gets her own deck and preset, or the run's back.
#include "career/looping/loop_trainee_info.h"
#include "career/looping/looping_read.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::string_view kRunDeck = "the run's deck";
constexpr std::string_view kRunPreset = "the run's preset";

// Collects the wording for the single log line of loop_member_apply. The texts start as the run's,
// so they change only when something of her own is used; `due` says that the line is worth
// logging.
struct MemberSummary {
  std::string deck{kRunDeck};
  std::string preset{kRunPreset};
  bool due = false;
};

// Applies loop_deck_rule to the real request, the same rule that loop_request_for uses for the
// start check, so the deck checked and the deck used agree.
void deck_apply(const LoopTraineeInfo& info, RunCareerRequest& request, std::string_view name,
                MemberSummary& summary) {
  const i64 card = request.card_id;
  const LoopDeckChoice choice = loop_deck_rule(info, request, card);
  // Not exclusive with the branches below: a lost deck can be reported and the run's deck given
  // back in the same call.
  if (choice.missing_deck) {
    kConsoleLog.info(
        "[LOOP] {} (card {}): her deck {} is not on the account any more - the run's "
        "deck.",
        name, card, *choice.missing_deck);
  }
  if (choice.own) {
    request.deck_id = choice.own->id;
    request.support_card_ids = choice.own->cards;
    summary.deck = fmt::format("her deck \"{}\"", choice.own->name);
  } else if (choice.setup_back) {
    // Id and cards are replaced together, because the request would otherwise name one deck and
    // hold another's cards. The summary text already reads as the run's deck.
    request.deck_id = choice.setup_back->deck_id;
    request.support_card_ids = choice.setup_back->cards;
    summary.due = true;
  }
}

void preset_apply(const StartContext& context, const LoopTraineeInfo& info,
                  RunCareerRequest& request, std::string_view name, MemberSummary& summary) {
  const i64 card = request.card_id;
  const auto entry = info.per_trainee.find(chara_of_card(card));
  if (card > 0 && entry != info.per_trainee.end() && !entry->second.preset.empty()) {
    const std::string& own = entry->second.preset;
    // A lookup that throws is treated like a preset that is not there, so it cannot stop the
    // start.
    const auto found = attempt([&] { return context.presets.get_cached(own); });
    if (found && *found && (*found)->truthy()) {
      request.preset_name = own;
      summary.preset = fmt::format("her preset \"{}\"", own);
      return;
    }
    kConsoleLog.info("[LOOP] {} (card {}): her preset \"{}\" no longer exists - the run's preset.",
                     name, card, own);
  }
  // Reached when she has no usable preset. The request's preset is replaced only if it belongs to
  // a trainee of the loop; any other stays.
  if (const auto setup = loop_preset_fallback(info, request.preset_name)) {
    request.preset_name = *setup;
    summary.due = true;
  }
}

}  // namespace

// Needs the final trainee in the request, as everything here is looked up by her card. Without
// per-trainee settings the request is left alone.
void loop_member_apply(StartContext& context, RunCareerRequest& request) {
  const auto info = loop_trainee_info_read(context);
  if (!info) return;
  const i64 card = request.card_id;
  const std::string name = loop_trainee_name(context, card);
  MemberSummary summary;
  deck_apply(*info, request, name, summary);
  preset_apply(context, *info, request, name, summary);
  // A trainee with an entry of her own is announced even when both deck and preset turn out to be
  // the run's.
  if (info->per_trainee.contains(chara_of_card(card))) summary.due = true;
  if (summary.due && !PickLogQuiet::raised()) {
    kConsoleLog.info("[LOOP] {} (card {}): {}, {}.", name, card, summary.deck, summary.preset);
  }
}

void looping_trainee_pick(StartContext& context, RunCareerRequest& request) {
  // The Pool loop is asked first; Every voz once gets its turn only when that step answers false.
  if (!looping_pool_loop(context, request)) looping_every_voz_once(context, request);
}

}  // namespace velmor::career
