// Everything that the Steam side of a sign-in works on. One for the run, shared by all threads.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "game/signin/auth_status_board.h"
#include "game/steam/login_cooldown.h"
#include "game/steam/node_runtime.h"
#include "game/steam/steam_store.h"
#include "game/steam/steam_ticket.h"
#include "platform/process.h"

namespace velmor::game {

using ProcessRunner = std::function<platform::ChildOutput(
    const platform::ChildCommand&, std::string_view input, double timeout_seconds)>;

// The last finished run of the sign-in script, for the diagnostics.
struct TicketHelperRun {
  std::string stderr_tail;  // Masked.
  std::string node_path;
  std::string node_origin;
  size_t stdout_len = 0;
  int returncode = 0;
};

struct SteamSigninContext {
  Path data_folder;
  NodeRuntimeEnv node;
  Clock& clock;
  AuthStatusBoard& board;
  SteamStore store;
  LoginCooldown cooldown;
  ProcessRunner run_process = platform::run_captured;
  std::function<std::vector<std::string>()> hosts_lines = hosts_file_check;

  std::mutex login_mutex{};  // One run of the script at a time.
  Guarded<std::optional<TicketHelperRun>> last_run{};
  Guarded<std::optional<SteamTicket>> ticket_cache{};

  // Where the steam-user package keeps its own files.
  Path steam_data_folder() const { return data_folder / "steam_auth_data"; }
};

}  // namespace velmor::game
