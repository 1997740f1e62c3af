/*
 * Keeps a record, under one lock, of the work in progress and of the latest account action, and
 * decides from it whether other work may go ahead. Registered work and the right to start a career
 * draw ids from one counter, and each is given up by id when its registration is destroyed. Busy
 * checks join this record with the run state's flags. An account action goes from begin through
 * updates and log lines to close, which checks its own separate id.
 */
#include "control/registry/work_registry.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::control {
namespace {

constexpr size_t kActionLogLines = 40;

// Fills in every member, so merging it at the start of an action clears the error, results and log
// left by the one before.
DynObject action_status(bool running, std::string_view mode, std::string_view slug,
                        std::string_view phase, double started_at) {
  return {{"running", running},      {"mode", mode},      {"slug", slug},
          {"phase", phase},          {"error", ""},       {"detail", ""},
          {"results", DynArray{}},   {"log", DynArray{}}, {"auth_ready", false},
          {"started_at", started_at}};
}

}  // namespace

bool WorkStatus::career_paused() const {
  // Asking for a pause is not enough. A running career must itself be parked; with none running,
  // the loop must be parked between careers or not be registered at all.
  if (!run.pause_requested) return false;
  return run.running ? run.parked : parked_between_careers || !career_loop;
}

WorkRegistration& WorkRegistration::operator=(WorkRegistration&& other) noexcept {
  // The temporary takes the new place, swaps it in and gives up the old one as it is destroyed.
  // Moving a registration onto itself keeps its place, since the place passes through the
  // temporary and back.
  WorkRegistration replaced(std::move(other));
  std::swap(registry_, replaced.registry_);
  std::swap(id_, replaced.id_);
  return *this;
}

WorkRegistration::~WorkRegistration() {
  // A registration that was moved from has no registry, so a place is given up only once.
  if (registry_) registry_->work_registry_remove(id_);
}

bool WorkRegistry::State::has(WorkKind kind) const {
  return std::ranges::find(entries, kind, &Entry::kind) != entries.end();
}

WorkRegistry::WorkRegistry(const career::RunState& run_state) : run_state_(run_state) {
  state_.lock()->action = action_status(false, "", "", "", 0.0);
}

WorkRegistration WorkRegistry::work_register(WorkKind kind) {
  auto state = state_.lock();
  state->entries.push_back({state->next_id, kind});
  return {*this, state->next_id++};
}

std::optional<WorkRegistration> WorkRegistry::work_exclusive_acquire() {
  auto state = state_.lock();
  // This also refuses the thread that already holds the right, so it can't be taken twice in a
  // row.
  if (state->start_holder) return std::nullopt;
  // The thread is kept so that a status check can tell the holder's own claim from another
  // thread's.
  state->start_holder = {state->next_id, std::this_thread::get_id()};
  return WorkRegistration(*this, state->next_id++);
}

void WorkRegistry::work_registry_remove(u64 id) {
  auto state = state_.lock();
  // Ids are shared between entries and the start holder, so one id frees at most one of them.
  std::erase_if(state->entries, [&](const Entry& entry) { return entry.id == id; });
  if (state->start_holder && state->start_holder->id == id) state->start_holder.reset();
}

void WorkRegistry::between_careers_parked_set(bool parked) {
  state_.lock()->parked_between_careers = parked;
}

bool WorkRegistry::is_registered(WorkKind kind) const { return state_.lock()->has(kind); }

std::optional<u64> WorkRegistry::registered_id(WorkKind kind) const {
  const auto state = state_.lock();
  for (const Entry& entry : state->entries) {
    if (entry.kind == kind) return entry.id;
  }
  return std::nullopt;
}

WorkStatus WorkRegistry::work_registry_status() const {
  // The flags are read before the lock is taken, so the registry is not held while the run state
  // is asked; the two halves may be from slightly different moments.
  const career::RunFlags run = run_state_.flags();
  const auto state = state_.lock();
  return {.other_start_holder =
              state->start_holder && state->start_holder->thread != std::this_thread::get_id(),
          .independent_training = state->has(WorkKind::IndependentTraining),
          .collect = state->has(WorkKind::Collect),
          .career_loop = state->has(WorkKind::CareerLoop),
          .parked_between_careers = state->parked_between_careers,
          .run = run};
}

bool WorkRegistry::work_busy_check(BusyCheck options) const {
  const WorkStatus status = work_registry_status();
  // Another thread starting a career blocks whatever the options say, while the asking thread's
  // own claim does not.
  if (status.other_start_holder) return true;
  if (options.count_it_and_collects && (status.independent_training || status.collect)) return true;
  if (!status.run.running && !status.career_loop) return false;
  // A career or loop in progress blocks unless it has come to rest and the caller allows that; a
  // pause that is only requested still blocks.
  return !(options.allow_while_paused && status.career_paused());
}

std::string WorkRegistry::work_refusal_text(std::string_view action) const {
  if (career_paused_check()) {
    return fmt::format("Finish the paused career's maintenance first, then {}.", action);
  }
  return fmt::format("Pause or stop the bot before {}.", action);
}

DynValue WorkRegistry::run_status_snapshot() const { return state_.lock()->action; }

bool WorkRegistry::account_action_running() const {
  return state_.lock()->action["running"].truthy();
}

bool WorkRegistry::account_action_busy() const {
  const auto state = state_.lock();
  return state->action["running"].truthy() || state->action["auth_ready"].truthy();
}

std::optional<u64> WorkRegistry::account_action_begin(std::string_view mode, std::string_view slug,
                                                      double now) {
  auto state = state_.lock();
  // Only a running action blocks; a finished one that still has auth_ready set is overwritten.
  if (state->action["running"].truthy()) return std::nullopt;
  state->action.update(action_status(true, mode, slug, "queued", now));
  // Counting up first gives the first action id 1, so no action has the initial 0.
  return ++state->action_id;
}

void WorkRegistry::account_action_update(const DynObject& members) {
  state_.lock()->action.update(members);
}

void WorkRegistry::account_action_log(std::string_view detail, std::string_view level,
                                      std::string_view time) {
  auto state = state_.lock();
  DynArray& lines = state->action.set_default("log", {}).ensure_array();
  lines.emplace_back(DynObject{{"time", time}, {"detail", detail}, {"level", level}});
  // Drops the oldest lines: at 41, the first goes and the newest 40 stay.
  if (lines.size() > kActionLogLines) lines.erase(lines.begin(), lines.end() - kActionLogLines);
  state->action.set("detail", detail);
}

void WorkRegistry::account_action_fail(std::string_view phase, std::string_view error) {
  account_action_update({{"running", false}, {"phase", phase}, {"error", error}});
}

void WorkRegistry::account_action_close(u64 id, std::string_view default_error) {
  auto state = state_.lock();
  DynObject& action = state->action;
  // Once an action has reported its end, the status may already be the next one's.
  if (id != state->action_id || !action["running"].truthy()) return;
  // An error already written to the status is kept, and the default fills in only for an empty
  // one.
  action.update(
      {{"running", false}, {"phase", ""}, {"error", py_or(action["error"], default_error)}});
}

}  // namespace velmor::control
