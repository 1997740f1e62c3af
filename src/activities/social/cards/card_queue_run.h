// Carries out the card and voucher actions waiting in an account's "social_queue", on a visit or
// before the dailies. Each action leaves the queue as soon as it has run, with its result in
// "social_log"; one that found the game busy stays for one more try, unless sending it again could
// spend twice.
#pragma once

#include <optional>

#include "accounts/state/account_state_file.h"
#include "core/log/line_sink.h"
#include "core/time/clock.h"
#include "game/api/account_api.h"
#include "platform/files.h"

namespace velmor::activities {

struct CardQueueRun {
  accounts::AccountStateFile& states;
  std::string slug;
  game::AccountApi& api;
  Path base_folder;  // Its data folder holds the card and voucher tables.
  Clock& clock;
  LineSink log;
  // The visit's home reply; loaded when absent and an action is queued.
  std::optional<DynValue> home;
};

// Nothing happens, and nothing is sent, when no such action is queued. It never fails.
void queued_card_actions_run(CardQueueRun run);

}  // namespace velmor::activities
