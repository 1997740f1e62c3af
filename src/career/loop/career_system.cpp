/*
 * Owns the thread of the auto-restart loop and ties its start, stop and end together. A start
 * claims the slot's loop-active flag, joins the thread of the loop before it and launches a new
 * one, whose exit guard gives the flag back. The destructor requests a stop before it joins, since
 * it would otherwise wait for the run to end by itself. The mutex keeps a start and a join from
 * touching the thread object at the same time.
 */
#include "career/loop/career_system.h"

#include "career/loop/auto_restart_loop.h"
#include "career/start/start_refusal.h"
#include "core/scope_exit.h"
#include "roster/parents/parent_list.h"
#include "roster/veterans/lock_settling.h"

namespace velmor::career {

CareerSystem::CareerSystem(const CareerSetup& setup)
    : context(setup), launcher(context, setup), lock_queues(context.clock) {}

CareerSystem::~CareerSystem() {
  request_stop();
  join();
}

void CareerSystem::career_loop_start(RunCareerRequest request, DynValue preset,
                                     DynValue career_reply, std::shared_ptr<void> work) {
  const std::scoped_lock lock(starting_);
  // Setting the flag also answers what it was before, so the test and the claim are one call.
  if (context.slot.set_loop_active(true)) throw runtime_error(std::string(kLoopAlreadyActive));
  loop_thread_.join();
  try {
    loop_thread_ =
        Thread("career-loop", [this, request = std::move(request), preset = std::move(preset),
                               reply = std::move(career_reply), work = std::move(work)]() mutable {
          // In this order, so that whoever sees the loop ended can begin other work.
          ScopeExit leave([&] {
            work.reset();
            context.slot.set_loop_active(false);
          });
          auto_restart_loop(*this, std::move(request), std::move(preset), std::move(reply));
        });
  } catch (const Error& error) {
    // No thread runs, so no exit guard will lower the flag; left up, it would refuse every later
    // start.
    context.slot.set_loop_active(false);
    throw runtime_error("the career loop could not start: " + error.message());
  }
}

void CareerSystem::request_stop() {
  context.slot.set_stop(true);
  context.run_state.request_stop();
}

void CareerSystem::clear_stop() {
  context.slot.set_stop(false);
  context.run_state.clear_stop();
}

bool CareerSystem::join() {
  const std::scoped_lock lock(starting_);
  const bool loop_ended_well = loop_thread_.join();
  // The launcher's join stands on the left because && would skip it after a loop that ended badly.
  return launcher.join() && loop_ended_well;
}

void CareerSystem::veteran_lock_queue_after(std::string_view safe_point) {
  // The dashboard is locked inside the callback, hence only while the flags are updated and not
  // for the whole settling.
  const auto mark_locked = [this](const std::vector<i64>& ids, bool locked) {
    roster::parents_lock_flags_set(*context.accounts.dashboard.lock(), ids, locked);
  };
  roster::veteran_locks_settle({.queues = lock_queues,
                                .client = context.accounts.game.client,
                                .account_files_folder = context.runtime_folder,
                                .mark_locked = mark_locked,
                                .log = console_line},
                               safe_point);
}

}  // namespace velmor::career
