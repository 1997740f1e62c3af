// The self-update as the application holds it: where this program file lies and whether it is the
// packaged one, the release feed and the keys it is trusted by (service.json's "outside" block
// over the build's own), and the state that the update check shares with its recheck thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/update/release_source.h"
#include "services/update/update_check.h"
#include "services/update/update_context.h"
#include "services/update/update_trust.h"

namespace velmor {
class Clock;
}

namespace velmor::app {

class UpdateServices {
 public:
  // Reads service.json in the program's folder; one that cannot be read leaves the build's values.
  UpdateServices(const Path& program_folder, const Clock& wall_clock);

  // A client for the update check (6 s for the feed, 10 minutes for a download).
  std::unique_ptr<services::ReleaseSource> check_source_make(std::string_view repository) const;

  const services::ReleaseFeedSettings feed;
  const services::UpdateTrust trust;
  const services::UpdateContext program;
  const std::optional<Path> kept_feeds;
  // The program file's fingerprint at start, and the wall-clock time of the start.
  const std::string running_build;
  const double started_at;
  services::UpdateState state;

 private:
  UpdateServices(const DynValue& service, const Clock& wall_clock);
};

}  // namespace velmor::app
