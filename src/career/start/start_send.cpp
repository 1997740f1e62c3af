/*
 * Sends the start and, when the game answers with the wrong-state code, tries other succession
 * points. career_start_global sends the record as it was built; point_may_be_wrong then rules out
 * other causes before global_start_succession walks the candidates. A point that succeeds is kept
 * in the start note and is the first candidate when the same viewer, trainee card and parents are
 * refused again.
 */
#include "career/start/start_send.h"

#include "career/start/start_context.h"
#include "career/turn/step_recovery.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "data/queries/scenario_release.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("start_global");
// Our point is off when the game data lags behind the server's by a relation or a shared G1 win.
constexpr i64 kSearchReach = 6;
constexpr size_t kTriesPerProgressLine = 5;

bool is_wrong_state(const Error& error) {
  return game::game_result_code(error) == result_code::kWrongState;
}

bool career_active_check(game::GameApi& api) {
  // A failed load becomes null, which has no truthy members, so it counts as no active career and
  // does not hold back the search.
  const DynValue reply = attempt([&] { return api.load(); }).value_or(nullptr);
  return reply["data"]["chara_info"].truthy() || reply["data"]["single_mode_chara_light"].truthy();
}

// The likeliest first.
std::vector<i64> candidate_points(const game::CareerStartRecord& record, const i64* found_before) {
  // With a succession point of 10, a rank point of 12 and nothing found before, the order is 12,
  // 11, 9, 8, 13, 7, 14, 6, 15, 5, 16, 4, 0.
  std::vector<i64> points;
  if (found_before) points.push_back(*found_before);
  push_unique(points, record.succession_rank_point);
  for (i64 distance = 1; distance <= kSearchReach; ++distance) {
    push_unique(points, record.succession_point + distance);
    push_unique(points, record.succession_point - distance);
  }
  push_unique(points, 0);
  // Small points run below zero, as 2 - 3 = -1 does. The refused point can come back as the
  // remembered one or the rank point, and sending it again would waste a try.
  std::erase_if(points, [&](i64 point) { return point < 0 || point == record.succession_point; });
  return points;
}

std::optional<DynValue> global_start_succession(StartContext& context,
                                                game::CareerStartRecord record) {
  const i64 rejected = record.succession_point;
  kLog.warn(
      "Career start needs a succession-point correction (the game rejected {}). Searching for the "
      "right one can take a few minutes.",
      rejected);
  const std::array key{context.api.viewer_id(), record.card_id, record.parent_id_1,
                       record.parent_id_2};
  // The pointer from find_in is used up before the note's lock ends with this statement.
  const auto points = candidate_points(record, find_in(context.note.lock()->corrected_points, key));
  // A stop is looked for before each try; it ends the search like a list that ran out, with no
  // reply.
  for (size_t tried = 0; tried < points.size() && !context.slot.stop_raised(); ++tried) {
    if (tried > 0 && tried % kTriesPerProgressLine == 0) {
      kLog.info("Still searching for the succession point ({} of {} tried).", tried, points.size());
    }
    record.succession_point = points[tried];
    try {
      DynValue reply = context.api.career_start_send(record);
      kLog.info("Start point corrected: {} -> {}.", rejected, record.succession_point);
      context.note.lock()->corrected_points[key] = record.succession_point;
      return reply;
    } catch (const Error& error) {
      // Only the wrong-state code means that the next point is worth a try.
      if (!is_wrong_state(error)) throw;
    }
  }
  return std::nullopt;
}

bool point_may_be_wrong(StartContext& context, const game::CareerStartRecord& record) {
  // Tested before the active career because it needs no request to the game.
  if (record.has_borrowed_parent()) {
    kLog.warn(
        "Career start refused (102) with a borrowed parent selected — not searching for a "
        "succession-point correction; the borrow is the likelier cause and is retried without it.");
    return false;
  }
  if (career_active_check(context.api)) {
    kLog.error(
        "Career start refused (102) because a career is already active on this account - not a "
        "succession-point problem. Resume it, or use DELETE CAREER, then start again.");
    return false;
  }
  // Without a positive point there is no figure to search around.
  return record.succession_point > 0;
}

}  // namespace

void scenario_start_gate(const StartContext& context, i64 scenario_id) {
  if (auto refusal = data::gm_available_check(context.game_data.master_mdb_path(), scenario_id,
                                              saturating_int(context.clock.now()))) {
    throw runtime_error(std::move(*refusal));
  }
}

DynValue career_start_global(StartContext& context, game::CareerStartRecord record) {
  try {
    return context.api.career_start_send(record);
  } catch (const Error& error) {
    if (!is_wrong_state(error) || !point_may_be_wrong(context, record)) throw;
    auto reply = global_start_succession(context, std::move(record));
    // Throws the refusal of the first send again, not that of the last candidate.
    if (!reply) throw;
    return std::move(*reply);
  }
}

}  // namespace velmor::career
