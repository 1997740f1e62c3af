#include "control/run/run_steering.h"

#include "career/runner/runner_clock.h"
#include "career/runner/status_log.h"
#include "control/bot_control.h"
#include "core/log/log.h"
#include "core/value/value.h"

namespace velmor::control {
namespace {

constexpr size_t kBannerWidth = 60;

std::string shutdown_banner() {
  return fmt::format(
      "\n{0}\n[!] SHUTDOWN DETECTED - SAFELY STOPPING BOT...\n[!] DO NOT TYPE 'Y' YET! Please wait "
      "a few seconds!\n[!] Finishing the current action to avoid API Error 102...\n{0}",
      std::string(kBannerWidth, '='));
}

}  // namespace

void run_stop(BotControl& bot) {
  // Noted before the runner is asked to end, so that whoever sees it ended knows who ended it.
  if (bot.observers.user_stop) bot.observers.user_stop();
  bot.careers.request_stop();
  bot.session.session_end_stamp();
}

bool run_stop_and_wait(BotControl& bot, double seconds) {
  bot.careers.request_stop();
  // Threads take real time to end, however fast the game's clock runs.
  SystemClock wall_clock;
  return bot.context.slot.wait_until_idle(wall_clock, seconds);
}

void run_stop_for_exit(BotControl& bot) {
  const career::RunFlags flags = bot.run_state.flags();
  if (flags.running && !flags.stop_requested) log_print(shutdown_banner());
  bot.careers.request_stop();
}

void burn_clocks_note(BotControl& bot, bool burn_clocks) {
  const std::string time = career::RunnerClock(bot.context.clock, bot.run_state).time_text();
  const auto shared = bot.run_state.lock();
  shared->burn_clocks = burn_clocks;
  career::turn_detail_push(shared->status, "update_setting", 0,
                           "burn_clocks set to " + py_str(burn_clocks), time);
}

void run_session_reset(BotControl& bot, bool new_account) {
  bot.context.note.store({});
  if (!new_account) return;
  bot.session.reset();
  bot.careers.session_veterans.store({});
  bot.careers.borrow_gate.store({});
}

// The requests outlive their run, and must not refuse the dashboard's own calls then.
game::PaceInterrupt pace_interrupt_of(const BotControl& bot, game::PacingArea area) {
  using enum game::PaceInterrupt;
  if (area != game::PacingArea::Career) return None;
  if (!bot.run_active() && !bot.work.career_is_starting()) return None;
  if (bot.run_state.stop_requested()) return Stop;
  return bot.run_state.pause_requested() ? Pause : None;
}

}  // namespace velmor::control
