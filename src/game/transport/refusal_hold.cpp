#include "game/transport/refusal_hold.h"

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "platform/files.h"
#include "platform/system.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("transport");

// The first hold; each further refusal doubles it.
constexpr double kFirstHoldSeconds = 120;
constexpr double kLongestHoldSeconds = 3600;
constexpr i64 kMostStrikes = 99;

// The saved record, or null when there is none or it cannot be read. It is looked for twice a
// request and is nearly always missing, which is told apart without the cost of a failed open.
DynValue saved_record(const Path& file) {
  const auto exists = attempt([&] { return platform::file_info(file).has_value(); });
  if (exists && !*exists) return nullptr;
  return attempt([&] { return DynValue(read_json_file(file)); }).value_or(nullptr);
}

}  // namespace

StrikeRecord RefusalHold::current() const {
  const DynValue saved = saved_record(file_);
  const StrikeRecord unsaved = unsaved_.copy();
  const i64 strikes = std::max(saved["strikes"].as_int().value_or(0), unsaved.strikes);
  return {.until = std::max(saved["until"].as_number().value_or(0), unsaved.until),
          .strikes = std::min(strikes, kMostStrikes)};
}

double RefusalHold::refusal_hold_left() const {
  return std::max(current().until - clock_.now(), 0.0);
}

void RefusalHold::refuse_while_held(std::string_view path) const {
  const double left = refusal_hold_left();
  if (left <= 0) return;
  throw GameApiError(
      GameApiError::Type::EdgeBlocked,
      fmt::format("The game's network is still refusing this PC's connection (HTTP 403), so Velmor "
                  "is holding every game request for another {} min before trying again - signing "
                  "in again now would not help. This is a block on the connection or network, not "
                  "on any account. If it keeps happening, the game may not be reachable from this "
                  "network or region (a VPN or proxy can cause it too). [HTTP 403 hold on {}]",
                  saturating_int(left / 60 + 1), path));
}

void RefusalHold::note_refused() {
  const i64 earlier = current().strikes;
  const double hold = std::min(kFirstHoldSeconds * std::exp2(earlier), kLongestHoldSeconds);
  const StrikeRecord record{.until = clock_.now() + hold, .strikes = earlier + 1};
  kLog.warn("The game's network refused this PC (HTTP 403) - holding game requests for {} min.",
            hold / 60);
  try {
    write_json_file(file_, DynObject{{"until", record.until}, {"strikes", record.strikes}});
  } catch (const Error& error) {
    kLog.debug("could not save the network refusal hold: {}", error.what());
    unsaved_.store(record);
  }
}

void RefusalHold::note_answered() {
  unsaved_.store({});
  // Another profile may have been refused while this request was under way.
  if (refusal_hold_left() <= 0) attempt([&] { platform::remove_file(file_); });
}

Path edge_block_path(const std::optional<Path>& data_folder_override, const Path& user_folder) {
  constexpr std::string_view kFileName = "edge_block.json";
  if (const auto forced = platform::env_lookup("VELMOR_EDGE_BLOCK_FILE")) return *forced;
  if (data_folder_override) return *data_folder_override / kFileName;
  if (const auto shared = platform::env_lookup("VELMOR_EDGE_BLOCK_USER")) return *shared;
  return user_folder / kFileName;
}

}  // namespace velmor::game
