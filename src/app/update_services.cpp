#include "app/update_services.h"

#include "core/files/files.h"
#include "core/files/fingerprint.h"
#include "core/files/runtime_root.h"
#include "core/time/clock.h"
#include "core/version.h"
#include "platform/program_version.h"
#include "platform/system.h"
#include "services/update/download_check.h"
#include "services/update/executable_signature.h"

namespace velmor::app {

// The version this program file says it is, which an install of it reads before it replaces the
// running build.
[[gnu::used, gnu::retain,
  gnu::section(".velmor.version")]] constinit const std::array<char, platform::kVersionNoteSize>
    kVersionNote = platform::version_note(kProgramVersion);

namespace {

constexpr double kCheckFeedSeconds = 6;
constexpr double kInstallFeedSeconds = 15;
constexpr double kDownloadSeconds = 600;

DynValue service_beside(const Path& program_folder) {
  try {
    if (auto service = read_json_file(program_folder / "service.json")) return std::move(*service);
  } catch (const Error&) {
  }
  return DynObject{};
}

// A program inside a source checkout updates with the checkout, not from the feed.
bool in_source_checkout(const Path& program_folder) {
  return runtime_root_find(program_folder, std::nullopt, std::nullopt) !=
         program_folder / kRuntimeFolderName;
}

services::UpdateContext program_facts() {
  const Path program = platform::program_file();
  return {.current_version = std::string(kProgramVersion),
          .program_path = program,
          .packaged = !in_source_checkout(program.parent_path()),
          .scratch_base = platform::temporary_folder()};
}

// Without a per-user data folder there is no file of kept feeds.
std::optional<Path> kept_feeds_path() {
  const Path folder = platform::user_data_folder();
  if (folder.empty()) return std::nullopt;
  return services::kept_feeds_path_in(folder);
}

}  // namespace

UpdateServices::UpdateServices(const Path& program_folder, const Clock& wall_clock)
    : UpdateServices(service_beside(program_folder), wall_clock) {}

UpdateServices::UpdateServices(const DynValue& service, const Clock& wall_clock)
    : feed(services::release_feed_settings_from_service(service)),
      trust(services::update_trust_from_service(service)),
      program(program_facts()),
      kept_feeds(kept_feeds_path()),
      running_build(files_fingerprint({program.program_path})),
      started_at(wall_clock.now()) {
  state.current_version = program.current_version;
  state.repository = feed.repository;
  state.packaged = program.packaged;
  state.release_key = trust.release_key;
}

std::unique_ptr<services::ReleaseSource> UpdateServices::check_source_make(
    std::string_view repository) const {
  return std::make_unique<services::ReleaseFeedClient>(feed, repository, kCheckFeedSeconds,
                                                       kDownloadSeconds, kept_feeds);
}

}  // namespace velmor::app

namespace velmor::app {

std::unique_ptr<services::ReleaseSource> UpdateServices::install_source_make() const {
  return std::make_unique<services::ReleaseFeedClient>(feed, feed.repository, kInstallFeedSeconds,
                                                       kDownloadSeconds, kept_feeds);
}

std::optional<std::string> UpdateServices::signature_check(const Path& program_file) const {
  if (!program.packaged) return "A source checkout does not update this way.";
  return services::update_signature_verdict(
      services::authenticode_verify(program_file, trust.signer_thumbprint));
}

}  // namespace velmor::app
