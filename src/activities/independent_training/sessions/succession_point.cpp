#include "activities/independent_training/sessions/succession_point.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "activities/independent_training/sessions/session_progress.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {

namespace {

constexpr Logger kLog("independent");

// The game's passing refusal of a start; the try re-syncs and sends the same point again.
constexpr i64 kBusyCode = 213;
constexpr unsigned kMaxResyncs = 3;
constexpr double kResyncPause = 2.0;
// The event window closed: no succession point changes that.
constexpr i64 kEventOverCodes[] = {2508, 2509};
// The values above the computed point that the walk reaches, and how many one visit tries.
constexpr i64 kWalkAbove = 20;
constexpr i64 kWalkWindow = 160;
// A search this small is a test start, and stays silent.
constexpr i64 kQuietBudget = 9;
constexpr std::string_view kStartFamily = "idle_career";

// An integer taken as it is; anything else reads 0.
i64 point_reading(const DynValue& value) { return value.as_int().value_or(0); }

void count_answer(DynValue& counters, const std::string& answer) {
  DynValue& codes = counters.slot("attempt_codes");
  if (!codes.is_object()) codes = DynObject{};
  const auto count = codes[answer].as_int();
  codes.set(answer, count ? *count + 1 : 1);
}

DynValue patched_payload(const SuccessionSearch& search, i64 point) {
  DynValue payload = search.payload.is_object() ? search.payload : DynValue(DynObject{});
  payload.set("current_succession_rank_point", point);
  if (!search.patch_step) return payload;
  std::optional<DynValue> patch = search.patch_step();
  if (!patch || !patch->is_object()) return payload;
  const std::optional<DynValue> chara = patch->remove("start_chara");
  for (const auto& [key, value] : patch->members()) payload.set(key, value);
  if (chara && chara->is_object() && chara->size() > 0) {
    DynValue merged =
        payload["start_chara"].is_object() ? payload["start_chara"] : DynValue(DynObject{});
    for (const auto& [key, value] : chara->members()) merged.set(key, value);
    payload.set("start_chara", std::move(merged));
  }
  return payload;
}

bool event_over(i64 code) {
  return std::ranges::find(kEventOverCodes, code) != std::end(kEventOverCodes);
}

}  // namespace

std::string it_answer_text(const Error& error) {
  const auto code = it_error_code(error);
  return code ? std::to_string(*code) : "no code";
}

PointOutcome it_start_point_search(const SuccessionSender& sender, SuccessionSearch& search,
                                   i64 point) {
  ItStartRequest& request = search.request;
  while (true) {
    if (request.stop_check && request.stop_check()) {
      if (sender.interrupted) sender.interrupted();
      throw game::CallStopped();
    }
    if (point < 0 || search.tried.contains(point) || request.budget <= 0) return {};
    --request.budget;
    search.tried.insert(point);
    if (search.tried.size() % 20 == 0) {
      kLog.info(
          "Independent Training still searching for the start point ({} tried, {} left in budget)",
          search.tried.size(), request.budget);
    }

    const DynValue payload = patched_payload(search, point);
    try {
      return {true, sender.send_start(payload, search.start_info)};
    } catch (const Error& error) {
      const auto code = it_error_code(error);
      const std::string answer = it_answer_text(error);
      kLog.debug("Independent Training start at succession point {} refused: {} ({})", point,
                 answer, error.what());
      if (code && request.counters) count_answer(*request.counters, answer);
      if (!search.first_error) search.first_error = std::current_exception();

      if (code == kBusyCode && search.resyncs < kMaxResyncs) {
        ++search.resyncs;
        kLog.warn(
            "The game declined the Independent Training start with 213 (attempt {}) - re-syncing "
            "and carrying on.",
            search.resyncs);
        try {
          if (sender.resync) sender.resync();
        } catch (const Error&) {
        }
        if (sender.sleep) sender.sleep(kResyncPause);
        search.tried.erase(point);
        ++request.budget;
        continue;
      }
      if (code && event_over(*code)) {
        if (request.counters) request.counters->set("event_over", *code);
        kLog.info(
            "The game answered {} (\"Event Ended\") - no succession point changes that, so the "
            "search stops here.",
            *code);
        throw;
      }
      if (code == 102 || code == 205) return {};
      throw;
    }
  }
}

namespace {

// The correction's own steps, with the patch step's failure and the client's veto beside them.
class Correction {
 public:
  Correction(const SuccessionSender& sender, SuccessionMemory& memory, i64 viewer_id,
             const DynValue& payload, const DynValue& start_info, ItStartRequest& request,
             ItSessionApi& locked_api)
      : sender_(sender), memory_(memory), search_(payload, start_info, request) {
    search_.computed_point =
        payload.is_object() ? point_reading(payload["current_succession_rank_point"]) : 0;
    const DynValue& chara = payload["start_chara"];
    search_.memory_key = {viewer_id, point_reading(chara["succession_trained_chara_id_1"]),
                          point_reading(chara["succession_trained_chara_id_2"])};
    search_.patch_step = [this, &request, &locked_api]() -> std::optional<DynValue> {
      if (!request.patch_step) return std::nullopt;
      try {
        return request.patch_step(locked_api);
      } catch (const Error&) {
        patch_failure_ = std::current_exception();
        if (!blocked_ && sender_.block_requests) sender_.block_requests();
        blocked_ = true;
        return std::nullopt;
      }
    };
  }

  DynValue run(std::optional<i64> pinned_point) {
    std::exception_ptr failure;
    DynValue reply;
    try {
      reply = correct(pinned_point);
    } catch (const Error&) {
      failure = std::current_exception();
    }
    if (blocked_ && sender_.unblock_requests) sender_.unblock_requests();
    if (patch_failure_) std::rethrow_exception(patch_failure_);
    if (failure) std::rethrow_exception(failure);
    return reply;
  }

 private:
  DynValue correct(std::optional<i64> pinned_point) {
    const i64 computed = search_.computed_point;
    std::vector<std::optional<i64>> quick = {pinned_point};
    if (auto offset = memory_.pair_offset(search_.memory_key)) quick.push_back(*offset + computed);
    if (auto offset = memory_.account_offset(std::get<0>(search_.memory_key))) {
      quick.push_back(*offset + computed);
    }
    quick.push_back(computed);
    quick.push_back(search_.request.succession_point_hint);
    for (const auto& candidate : quick) {
      if (!candidate || *candidate < 0) continue;
      if (auto outcome = it_start_point_search(sender_, search_, *candidate); outcome.accepted) {
        note(*candidate);
        return outcome.reply;
      }
    }
    if (search_.request.budget < 1) final_error();
    if (search_.request.budget > kQuietBudget) {
      kLog.warn(
          "Independent Training needs a succession-point correction (computed {} was rejected). "
          "Searching...",
          computed);
    }
    return walk();
  }

  DynValue walk() {
    const i64 computed = search_.computed_point;
    std::vector<i64> list;
    for (i64 point = computed - 1; point >= 0; --point) list.push_back(point);
    for (i64 point = computed + 1; point <= computed + kWalkAbove; ++point) list.push_back(point);

    i64 start = std::max<i64>(memory_.resume_index(search_.memory_key), 0);
    const i64 end = std::min<i64>(static_cast<i64>(list.size()), start + kWalkWindow);
    if (start >= end) {
      start = 0;
    } else if (start > 0) {
      kLog.info(
          "Resuming the succession-point search where the last visit stopped ({} of {} candidates "
          "already tried).",
          start, end);
    }
    i64 tries = 0;
    for (i64 index = start; index < end && search_.request.budget > 0; ++index, ++tries) {
      PointOutcome outcome;
      try {
        outcome = it_start_point_search(sender_, search_, list[static_cast<size_t>(index)]);
      } catch (const Error&) {
        memory_.store_resume(search_.memory_key, start, tries);
        throw;
      }
      if (outcome.accepted) {
        note(list[static_cast<size_t>(index)]);
        memory_.clear_resume(search_.memory_key);
        return outcome.reply;
      }
    }
    memory_.store_resume(search_.memory_key, start, tries);
    final_error();
  }

  [[noreturn]] void final_error() {
    if (search_.first_error) std::rethrow_exception(std::exchange(search_.first_error, nullptr));
    throw game::GameApiError(
        game::GameApiError::Type::RuntimeError,
        fmt::format("{}/start refused every succession-point candidate", kStartFamily));
  }

  void note(i64 accepted) {
    const i64 offset = accepted - search_.computed_point;
    memory_.learn_offset(search_.memory_key, offset);
    if (offset != 0) {
      kLog.info(
          "Independent Training start point corrected: {} (computed {}, offset {:+} cached for "
          "next time)",
          accepted, search_.computed_point, offset);
    } else {
      kLog.info(
          "Independent Training start point confirmed: {} (computed value was correct; cached for "
          "next time)",
          accepted);
    }
  }

  const SuccessionSender& sender_;
  SuccessionMemory& memory_;
  SuccessionSearch search_;
  std::exception_ptr patch_failure_;
  bool blocked_ = false;
};

}  // namespace

DynValue it_succession_point_fix(const SuccessionSender& sender, SuccessionMemory& memory,
                                 i64 viewer_id, std::optional<i64> pinned_point,
                                 const DynValue& payload, const DynValue& start_info,
                                 ItStartRequest& request, ItSessionApi& locked_api) {
  Correction correction(sender, memory, viewer_id, payload, start_info, request, locked_api);
  return correction.run(pinned_point);
}

}  // namespace velmor::activities
