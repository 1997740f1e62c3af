/*
 * Reads loosely shaped game replies into plain answers and turns missing or malformed fields into
 * fallbacks. Replies are first unwrapped to their data object; progress is then judged by the
 * career's turn and, below the last turn, by the server's end time against the corrected local
 * clock. Error helpers prefer a typed code and fall back to the error text. Nothing is kept
 * between calls, and the values handed back are copies, so they outlive the reply they came from.
 */
#include "activities/independent_training/sessions/session_progress.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/independent_training/sessions/it_game_api.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/game_error.h"

namespace velmor::activities {

namespace {

using data::py_int_or_zero_opt;

// Returns a reference into the reply, so the reply must outlive the result. A reply without a
// usable "data" member is taken as the data itself.
const DynValue& data_or_self(const DynValue& reply) {
  if (reply.is_object() && reply["data"].truthy()) return reply["data"];
  return reply;
}

}  // namespace

DynValue it_reply_data(const DynValue& reply) {
  DynValue data =
      reply.is_object() && reply["data"].truthy() ? reply["data"] : DynValue(DynObject{});
  if (data.is_object() && data["data"].is_object()) return data["data"];
  return data;
}

std::optional<i64> it_error_code(const Error& error) {
  if (const auto* game = dynamic_cast<const game::GameApiError*>(&error)) {
    using Type = game::GameApiError::Type;
    switch (game->type()) {
      case Type::EdgeBlocked: return 403;
      case Type::ApiError:
      case Type::TransportRejected:
      case Type::AuthError: return game->code();
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool it_error_has_code(const Error& error, std::initializer_list<i64> codes) {
  // A typed code settles the question alone; the text is searched only when there is none. The
  // closing " on" makes the match exact: looking for 20 does not hit "API error 201 on".
  if (auto code = it_error_code(error)) return std::ranges::find(codes, *code) != codes.end();
  const std::string_view text = error.what();
  return std::ranges::any_of(codes, [&](i64 code) {
    return text.find(fmt::format("API error {} on", code)) != std::string_view::npos;
  });
}

DynValue it_load_info(const DynValue& reply) {
  const DynValue data = it_reply_data(reply);
  if (!data.is_object()) return DynObject{};
  const DynValue* light = &data["single_mode_chara_light"];
  if (!light->truthy() && data["idle_single_mode_load_info"].is_object()) {
    light = &data["idle_single_mode_load_info"]["single_mode_chara_light"];
  }
  // The pointer refers into the local data value, so the career is copied out.
  return light->is_object() ? *light : DynValue(DynObject{});
}

std::optional<double> it_server_time_parse(const DynValue& value) {
  if (!value.truthy()) return std::nullopt;
  const auto time = py_strptime(py_str_stripped(value), "%Y-%m-%d %H:%M:%S");
  if (!time) return std::nullopt;
  try {
    return instant_of_local(*time);
  } catch (const Error&) {
    return std::nullopt;
  }
}

ItProgress it_progress_parse(const DynValue& reply, double clock_offset, const Clock& clock) {
  const DynValue* data = &data_or_self(reply);
  if (!data->truthy()) data = &DynValue::null();
  if (data->is_object() && (*data)["data"].is_object()) data = &(*data)["data"];
  if (!data->is_object() || !(*data)["progress_info"].is_object()) return {"idle", {}, {}};

  const DynValue& progress = (*data)["progress_info"];
  const DynValue& chara = progress["chara_info"];
  const auto turn = chara.is_object() ? py_int_or_zero_opt(chara["turn"]) : std::optional<i64>(0);
  // Tested before the times, so a career at turn 78 is finished even when its end time can't be
  // read. An unreadable turn leaves the decision to the times.
  if (turn && *turn >= kItLastTurn) return {"finished", 0.0, progress};

  const auto end = it_server_time_parse(progress["end_time"]);
  if (!end) return {"unknown", {}, progress};
  const auto start = it_server_time_parse(progress["start_time"]);
  const double length = start && *start < *end ? *end - *start : kItDefaultSessionSeconds;
  // With the end at 10000, an offset of 5 and the clock at 9000, 995 seconds are left. The cap at
  // the session length keeps a slow clock from showing more than a whole session.
  double left = std::min(length, *end - clock_offset - clock.now());
  if (!(left > 0)) left = 0.0;
  return {left > 0 ? "running" : "finished", left, progress};
}

bool it_session_running(const std::function<DynValue()>& status_load, double clock_offset,
                        const Clock& clock) {
  // The status read runs inside the try, so its failure also counts as not running.
  try {
    return it_progress_parse(status_load(), clock_offset, clock).state == "running";
  } catch (const Error&) {
    return false;
  }
}

std::optional<DynValue> it_banked_veteran(ItSessionApi& api, const DynValue& card) {
  const auto wanted = py_int_or_zero_opt(card);
  if (!wanted) return std::nullopt;
  DynValue reply;
  try {
    reply = api.trained_chara_list();
  } catch (const Error&) {
    return std::nullopt;
  }
  const DynValue& data =
      reply.is_object() && reply["data"].truthy() ? reply["data"] : DynValue::null();
  if (!data.is_object() || !data["trained_chara_array"].is_array()) return std::nullopt;

  const DynValue* newest = nullptr;
  i64 newest_id = 0;
  for (const DynValue& entry : data["trained_chara_array"].items()) {
    if (!entry.is_object()) continue;
    if (py_int_or_zero_opt(entry["use_type"]) == 1) continue;
    if (*wanted != 0 && py_int_or_zero_opt(entry["card_id"]).value_or(0) != *wanted) continue;
    const auto id = py_int_or_zero_opt(entry["trained_chara_id"]);
    // One unreadable id ends the search with no veteran, because the newest could then not be
    // told.
    if (!id) return std::nullopt;
    // The first match is taken whatever its id; after that only a higher id replaces it, so equal
    // ids keep the earlier entry.
    if (!newest || *id > newest_id) {
      newest = &entry;
      newest_id = *id;
    }
  }
  if (!newest) return std::nullopt;
  return *newest;
}

}  // namespace velmor::activities
