// Which game version the program declares, and why: the installed game's, one that the server
// accepted, one that has signed in, the community site's, the user's own or the built-in one.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/sync/guarded.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "game/version/version_proof.h"

namespace velmor::game {

struct InstalledGame {
  std::string version;
  std::string path;
};

struct QorvVersionReport {
  std::string app_ver;
  std::string res_ver;
  double reported_at = 0;
};

struct GameVersionSetup {
  Path folder;  // Of the saved version and the proof.
  std::string builtin_app_ver;
  std::string builtin_res_ver;
  std::function<std::optional<InstalledGame>()> installed;  // May be empty.
};

// Shared by all threads. It reads its sources afresh on every call.
class GameVersion {
 public:
  GameVersion(GameVersionSetup setup, Clock& clock);

  const Path& folder() const { return setup_.folder; }
  std::optional<std::string> installed_game_version() const;

  // {effective, res_ver, source, source_label, adopted_via, manual, overridden, constant,
  // constant_res_ver, installed, note?}. A saved version that has proved bad is dropped first.
  DynValue game_version_view();

  // Pins the user's version; an empty one goes back to automatic. Throws ValueError with words for
  // the user, or OsError.
  void set_manual(std::string_view app_ver, std::string_view res_ver);
  // Remembers a version that the server accepted.
  void game_version_adopt(std::string_view app_ver);

  bool version_in_bad(std::string_view app_ver) const;
  // Bad, and not the installed game's own.
  bool version_held_back(std::string_view app_ver) const;
  // Whether the version is trusted enough to sign up under.
  bool signup_version_check(std::string_view app_ver);

  void qorv_report_set(QorvVersionReport report) { qorv_.store(std::move(report)); }
  // The community site's report, while it is less than six hours old.
  std::optional<QorvVersionReport> qorv_version_cached() const;

 private:
  struct Sources;

  Path saved_path() const;
  std::optional<InstalledGame> installed_game() const;
  Sources gather();
  DynValue app_ver_saved_read();
  void saved_version_drop_if_bad(const std::vector<std::string>& bad);
  bool save_adopted(std::string_view app_ver);

  const GameVersionSetup setup_;
  Clock& clock_;
  std::mutex file_mutex_;
  Guarded<std::optional<QorvVersionReport>> qorv_;
  std::atomic<bool> stale_warned_ = false;
  std::atomic<bool> drop_warned_ = false;
};

}  // namespace velmor::game
