// Keeps the game data in step with master.mdb: builds the data folder, reads it into a snapshot and
// publishes that. One per program; safe to use from any thread.
//
//   GameDataService game_data(base, install_context_build(), clock);
//   game_data.load();
//   game_data.watch().start();
#pragma once

#include <mutex>

#include "data/discovery/steam_libraries.h"
#include "data/generate/data_folder_build.h"
#include "data/queries/master_probes.h"
#include "data/service/master_watch.h"
#include "data/snapshot/game_data_snapshot.h"
#include "data/snapshot/snapshot_loader.h"

namespace velmor::data {

class GameDataService {
 public:
  // Touches nothing; the snapshot is empty until load().
  GameDataService(Path base, InstallContext context, Clock& clock);

  const Path& base_folder() const { return base_; }
  const InstallContext& install_context() const { return context_; }
  GameDataHolder& holder() { return holder_; }
  SharedGameData current() const { return holder_.current(); }
  MasterWatch& watch() { return watch_; }

  // The master.mdb that would be read now, and its status.
  Path master_mdb_path() const;
  DynObject status() const;

  // For start-up: builds the data folder if it can, and publishes whatever the folder then holds.
  // Says on the console how that went.
  void load();

  // Builds the data folder and, on success, publishes it; the status then has "reloaded" (see
  // reload). Throws when master.mdb is no readable database.
  DataBuildResult generate();

  // For after a change of the user's choice of master.mdb: its status and, when it exists, either
  // "generated" and "reloaded" or "generation_error".
  DynObject status_after_generation();

  // Publishes the data folder as it is; answers {"charas": count, "supports": count}.
  DynObject reload();

  // generate() with its talk kept to the log file; true when new data was published.
  bool master_data_rebuild();
  // Whether a build or a reload is running.
  bool busy();

 private:
  // These need the lock.
  DynObject publish(DynObject master_status, bool generated, const LineSink& say);
  DataBuildResult generate_and_publish(const LineSink& say);

  const Path base_;
  const InstallContext context_;
  // The watch searches for master.mdb every minute, and many a request asks where it is.
  mutable MasterProbeMemo probes_;
  Clock& clock_;
  GameDataHolder holder_;
  // Held from the first file written to the swap, so that no snapshot mixes two builds.
  std::mutex master_data_lock_;
  // Last, so that its thread ends before anything that it uses.
  MasterWatch watch_;
};

}  // namespace velmor::data
