// All work shares one game session, so each piece registers here and asks what else is running.
#pragma once

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "career/runner/run_state.h"

namespace velmor::control {

enum class WorkKind { CareerLoop, IndependentTraining, Collect, Dailies, BootSignIn };

// What is running, as the asking thread sees it.
struct WorkStatus {
  bool other_start_holder = false;  // Another thread is starting a career.
  bool independent_training = false;
  bool collect = false;
  bool career_loop = false;
  bool parked_between_careers = false;
  career::RunFlags run;

  // A pause was asked for, and the career, or the loop between two careers, has come to rest.
  bool career_paused() const;
};

struct BusyCheck {
  bool allow_while_paused = false;
  bool count_it_and_collects = false;
};

class WorkRegistry;

// A place in the registry, given up when this goes. The registry must outlive it.
class WorkRegistration {
 public:
  WorkRegistration(WorkRegistration&& other) noexcept
      : registry_(std::exchange(other.registry_, nullptr)), id_(other.id_) {}
  WorkRegistration& operator=(WorkRegistration&& other) noexcept;
  ~WorkRegistration();

 private:
  friend class WorkRegistry;
  WorkRegistration(WorkRegistry& registry, u64 id) : registry_(&registry), id_(id) {}

  WorkRegistry* registry_;
  u64 id_;
};

// Safe to use from any thread.
class WorkRegistry {
 public:
  explicit WorkRegistry(const career::RunState& run_state);

  [[nodiscard]] WorkRegistration work_register(WorkKind kind);
  // The right to start a career, which one thread has at a time; nothing while another has it.
  [[nodiscard]] std::optional<WorkRegistration> work_exclusive_acquire();
  void between_careers_parked_set(bool parked);

  bool is_registered(WorkKind kind) const;
  // The id of the first entry of that kind.
  std::optional<u64> registered_id(WorkKind kind) const;
  // Whichever thread it is that holds the right to start.
  bool career_is_starting() const { return state_.lock()->start_holder.has_value(); }
  WorkStatus work_registry_status() const;
  // Whether running work stands in the way; and the sentence that refuses `action` then.
  bool work_busy_check(BusyCheck options) const;
  std::string work_refusal_text(std::string_view action) const;
  bool career_paused_check() const { return work_registry_status().career_paused(); }

  // An account action is a switch, a reach, a visit or a claim; one runs at a time. Its status is
  // {running, mode, slug, phase, error, detail, results, log, auth_ready, started_at}.
  DynValue run_status_snapshot() const;
  bool account_action_running() const;
  // Running, or waiting for its sign-in to be taken over.
  bool account_action_busy() const;
  // Answers the id of the action; nothing while another is running.
  std::optional<u64> account_action_begin(std::string_view mode, std::string_view slug, double now);
  void account_action_update(const DynObject& members);
  void account_action_log(std::string_view detail, std::string_view level, std::string_view time);
  void account_action_fail(std::string_view phase, std::string_view error);
  // For every way out of an action: one that has not reported its end fails with `default_error`.
  void account_action_close(u64 id, std::string_view default_error);

 private:
  friend class WorkRegistration;

  struct Entry {
    u64 id;
    WorkKind kind;
  };

  struct StartHolder {
    u64 id;
    std::thread::id thread;
  };

  struct State {
    std::vector<Entry> entries;
    std::optional<StartHolder> start_holder;
    u64 next_id = 0;
    bool parked_between_careers = false;
    DynObject action;
    u64 action_id = 0;

    bool has(WorkKind kind) const;
  };

  void work_registry_remove(u64 id);

  const career::RunState& run_state_;
  Guarded<State> state_;
};

}  // namespace velmor::control
