#include "accounts/home/story_event.h"

#include <limits>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "data/sqlite/database.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"
#include "game/client/request_send.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("dashboard");

DynValue running_event_id(game::GameSession& session) {
  try {
    const DynValue reply = game_request_send(session, game::endpoint::kStoryEventInfo, DynObject{});
    const DynValue& data = reply["data"];
    return data.contains("story_event_id") ? data["story_event_id"] : data["event_id"];
  } catch (const Error& error) {
    if (game::game_error_has_code(error, {game::result_code::kNoEventRunning})) {
      kLog.info("[*] No active story event running (Error 9001). Event Boost is unavailable.");
    } else {
      kLog.info("[-] Failed to fetch {}: {}", game::endpoint::kStoryEventInfo.key, error.message());
    }
    return nullptr;
  }
}

std::optional<DynObject> story_event_dates(const Path& master_mdb, i64 event_id) {
  if (!path_exists(master_mdb)) return std::nullopt;
  try {
    const data::Database database(master_mdb, data::Database::Mode::ReadOnly);
    data::Statement row = database.prepare(
        "SELECT start_date, ending_date FROM story_event_data WHERE story_event_id = ?",
        DynArray{event_id});
    if (!row.step()) return std::nullopt;
    const auto date = [&](int column) {
      return row.type(column) == data::SqlType::Blob ? DynValue() : row.value(column);
    };
    return DynObject{{"start_date", date(0)}, {"ending_date", date(1)}};
  } catch (const Error& error) {
    kLog.info("Error reading master.mdb: {}", error.message());
    return std::nullopt;
  }
}

}  // namespace

std::optional<DynValue> story_event_read(game::GameSession& session, const Path& master_mdb) {
  const DynValue given_id = running_event_id(session);
  if (!given_id.truthy()) return std::nullopt;
  try {
    const i128 wide_id = py_int_wide(given_id);
    if (!path_exists(master_mdb)) return std::nullopt;
    if (wide_id > std::numeric_limits<i64>::max() || wide_id < std::numeric_limits<i64>::min()) {
      kLog.info("Error reading master.mdb: Python int too large to convert to SQLite INTEGER");
      return std::nullopt;
    }
    const auto id = static_cast<i64>(wide_id);
    const auto dates = story_event_dates(master_mdb, id);
    if (!dates) return std::nullopt;
    DynObject event{{"event_id", id}};
    event.update(*dates);
    kLog.info("[+] Loaded Event Boost Info from MDB: {}", py_repr(event));
    return event;
  } catch (const Error& error) {
    kLog.info("[-] Failed to load event dates from MDB: {}", error.message());
    return std::nullopt;
  }
}

}  // namespace velmor::accounts
