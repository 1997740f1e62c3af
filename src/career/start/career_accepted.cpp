/*
 * Runs once the game has accepted a start and files what the request held, as the start's repairs
 * left it, with the shared note, the borrow tally, the career clock and Looping. The career is
 * already under way by then, so a failed tally is logged and the later steps still run.
 */
#include "career/start/career_accepted.h"

#include <algorithm>

#include "career/start/career_clock.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/time/clock.h"

namespace velmor::career {
namespace {

DynValue start_record_of(const RunCareerRequest& request) {
  const i64 borrowed =
      request.rental_viewer_id != 0 ? std::max<i64>(request.rental_trained_chara_id, 0) : 0;
  std::vector<i64> parents;
  // An id of zero or below is an empty slot and is dropped, and an id that comes twice is kept
  // once: parents 11 and 0 with a borrowed 11 give [11].
  for (const i64 id : {request.parent_id_1, request.parent_id_2, borrowed}) {
    if (id > 0) push_unique(parents, id);
  }
  return DynObject{{"source", "start"},
                   {"card_id", request.card_id},
                   {"scenario_id", request.scenario_id},
                   {"preset", request.preset_name},
                   {"deck", request.support_card_ids},
                   {"deck_id", request.deck_id},
                   {"friend_card_id", request.friend_card_id},
                   {"parents", parents},
                   {"rental_trained_chara_id", borrowed}};
}

void borrow_count(StartContext& context) {
  const Path tally = context.rental_tally_path();
  // Recorded before it is counted, so that the figure in the log includes this borrow.
  context.rental_tally.borrow_record(tally);
  const i64 used = context.rental_tally.borrows_today(tally);
  const i64 limit = roster::server_rental_max(context.api);
  kConsoleLog.info(
      "[RENTAL] Career started with a borrowed parent - {}/{} daily borrows used ({} left; local "
      "tally, resets at the daily game reset).",
      used, limit, std::max<i64>(limit - used, 0));
}

}  // namespace

void career_accepted(StartContext& context, const RunCareerRequest& request) {
  // One lock covers all three fields, so no reader of the note sees the new parents beside the
  // last start's record.
  context.note.with([&](StartNote& note) {
    note.parent_ids = run_request_parent_ids(request);
    note.run_info = DynObject{{"card_id", request.card_id},
                              {"deck", request.support_card_ids},
                              {"friend_card_id", request.friend_card_id},
                              {"deck_id", request.deck_id}};
    note.start_record = start_record_of(request);
  });
  try {
    if (request.rental_trained_chara_id > 0) borrow_count(context);
  } catch (const Error& error) {
    kConsoleLog.info("[!] Career started, but the borrow tally failed: {}", error.message());
  }
  // Without the restart, a clock left by the last career would be kept.
  career_clock_start(context.settings, context.clock.now(), true);
  if (context.hooks.looping) context.hooks.looping->start_accepted(request.card_id);
}

}  // namespace velmor::career
