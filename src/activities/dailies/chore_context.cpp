/*
 * Helpers that chores share for calling the game and wording their results. Calls go through
 * chore_call_log, which adds an entry to the context's calls whether the request succeeds or fails
 * with a game error. The other functions turn a chore's result into a skip, a short outcome word
 * or a count.
 */
#include "activities/dailies/chore_context.h"

#include "core/error.h"
#include "core/text/text.h"
#include "core/time/date_time.h"

namespace velmor::activities {
namespace {

constexpr std::string_view kVeteransUnreadable = "veterans unreadable";
constexpr std::string_view kVeteransHeld = "retry later: veterans unreadable";

// Only these error types pass their code on; for the others the call is recorded as failed without
// a code.
std::optional<i64> chore_call_code(const game::GameApiError& error) {
  using Type = game::GameApiError::Type;
  switch (error.type()) {
    case Type::EdgeBlocked:
    case Type::ApiError:
    case Type::TransportRejected:
    case Type::AuthError: return error.code();
    default: return std::nullopt;
  }
}

}  // namespace

// A null error means the call succeeded.
void chore_call_record(ChoreContext& context, std::string_view label,
                       const game::GameApiError* error) {
  ChoreCall call{.ok = error == nullptr, .label = std::string(label)};
  if (error) call.code = chore_call_code(*error);
  context.calls.push_back(std::move(call));
}

DynValue chore_call_log(ChoreContext& context, std::string_view label, game::Endpoint endpoint,
                        DynValue arguments) {
  try {
    DynValue reply = context.client->request(endpoint, std::move(arguments));
    chore_call_record(context, label, nullptr);
    return reply;
  } catch (const game::GameApiError& error) {
    // The failure is recorded and then rethrown unchanged, so the chore still has to handle it.
    // Exceptions of other types pass through without an entry.
    chore_call_record(context, label, &error);
    throw;
  }
}

DynValue trained_chara_list_call(ChoreContext& context) {
  return chore_call_log(context, "veteran list", game::endpoint::kTrainedCharaList);
}

DynValue race_result_send_call(ChoreContext& context, DynValue race_results) {
  return chore_call_log(context, "daily race check", game::endpoint::kDailyRaceReplayCheck,
                        DynObject{{"race_result_array", std::move(race_results)}});
}

// Adds a skip reason to a result whose detail is exactly the unreadable text, so
// chore_outcome_word reports "skipped" even if an error is set too. A skip reason already there is
// kept.
DynValue veterans_unreadable_skip(DynValue result) {
  DynObject* object = result.as_object();
  if (!object) return result;
  const DynValue& detail = (*object)["detail"];
  if (detail.is_string() && *detail.as_string() == kVeteransUnreadable &&
      !object->contains("skipped")) {
    object->set("skipped", std::string(kVeteransHeld));
  }
  return result;
}

// The order decides the word: a skip goes before an error, and both before the count. A count of 3
// with the noun "races" gives "3 races". A result that is not an object has no word.
std::optional<std::string> chore_outcome_word(const DynValue& result, i64 count,
                                              std::string_view noun) {
  if (!result.is_object()) return std::nullopt;
  if (result["skipped"].truthy()) return "skipped";
  if (result["error"].truthy()) return "error";
  if (count != 0) return std::to_string(count) + " " + std::string(noun);
  return "nothing to run";
}

// Counts list elements, object members or the characters of a text. Numbers, like missing or empty
// values, give 0.
i64 json_len_at(const DynValue& object, std::string_view key) {
  const DynValue& value = object[key];
  if (!value.truthy()) return 0;
  if (const DynArray* list = value.as_array()) return static_cast<i64>(list->size());
  if (const DynObject* members = value.as_object()) return static_cast<i64>(members->size());
  if (value.is_string()) return static_cast<i64>(char_count(*value.as_string()));
  return 0;
}

DynValue chore_skipped_outcome(std::string_view reason) {
  return DynObject{{"skipped", std::string(reason)}};
}

// An instant that cannot be turned into a game day gives an empty text instead of an error.
std::string game_day_text_or_empty(double instant) {
  return attempt([&] { return game_day_of(instant); }).value_or("");
}

}  // namespace velmor::activities
