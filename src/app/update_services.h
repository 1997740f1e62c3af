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
#include "web/update/update_routes.h"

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
  // The client of an install (15 s for the feed, 10 minutes for a download).
  std::unique_ptr<services::ReleaseSource> install_source_make() const;
  // Nothing when the program file carries a signature that may be trusted, else the refusal.
  std::optional<std::string> signature_check(const Path& program) const;

  const services::ReleaseFeedSettings feed;
  const services::UpdateTrust trust;
  const services::UpdateContext program;
  const std::optional<Path> kept_feeds;
  // The program file's fingerprint at start, and the wall-clock time of the start.
  const std::string running_build;
  const double started_at;
  services::UpdateState state;
  const std::shared_ptr<web::VersionChangeFlags> flags =
      std::make_shared<web::VersionChangeFlags>();

 private:
  UpdateServices(const DynValue& service, const Clock& wall_clock);
};

}  // namespace velmor::app
