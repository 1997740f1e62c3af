#include "app/entry.h"

#include <cstdlib>
#include <exception>

#include "activities/independent_training/runner/it_status.h"
#include "app/release_verify.h"
#include "app/server_start.h"
#include "core/files/files.h"
#include "core/log/product_word.h"
#include "core/log/text_rewrite_sink.h"
#include "core/scope_exit.h"
#include "core/sync/thread.h"
#include "platform/system.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");
constexpr int kExitPayloadFailure = 3;

// An exception that nothing catches is a bug; the debug log should say which.
[[noreturn]] void panic_log_hook() {
  std::string cause = "no exception";
  try {
    if (const auto pending = std::current_exception()) std::rethrow_exception(pending);
  } catch (const std::exception& bug) {
    cause = bug.what();
  } catch (...) {
    cause = "an unknown exception";
  }
  kLog.log(LogLevel::Critical,
           fmt::format("thread '{}' crashed: {}", current_thread_name(), cause));
  std::abort();
}

// The console may be gone before anybody reads it, so the reason also goes into a file.
void report_payload_failure(const Path& program_folder, const Error& error) {
  log_error_line("[-] Velmor cannot start: " + error.message());
  const Path start_error_file = program_folder / "Velmor-start-error.txt";
  if (attempt([&] {
        write_text_file(start_error_file, "Velmor could not start: " + error.message() + "\n");
      })) {
    log_error_line(fmt::format("    (also written to {})", start_error_file.string()));
  }
  console_pause();
}

}  // namespace

CommandLine command_line_read(const std::vector<std::string>& args) {
  if (args.size() < 2 || !args[1].ends_with(".json")) return {};
  const Path file = args[1];
  const std::string stem = file.stem().string();
  const bool only_dots = stem.find_first_not_of('.') == stem.npos;
  return {.profile_name = only_dots ? file.filename().string() : stem, .profile_path = file};
}

int program_run(const std::vector<std::string>& args, std::string_view payload_blob,
                std::string_view engine_data_blob, BuiltinModelBlobs model_blobs) {
  // Checks a download and ends: no console set-up, no log, no payload.
  if (args.size() >= 2 && args[1] == kVerifyUpdateOption) {
    return release_verify({args.begin() + 2, args.end()},
                          signed_release_check(platform::program_file().parent_path()));
  }
  platform::ShutdownEvent shutdown_event;
  SystemClock wall_clock;
  const auto log = std::make_shared<LogDispatcher>(wall_clock);
  // The session lines of Independent Training read in the log as the dashboard shows them.
  const LogSinkScope log_scope(product_word_log_sink(
      text_rewrite_log_sink(log, logger_name_for_target(activities::kItSessionLogTarget),
                            activities::it_message_reword)));
  std::set_terminate(panic_log_hook);

  Launch launch{.command_line = command_line_read(args),
                .program_file = platform::program_file(),
                .log = *log,
                .wall_clock = wall_clock,
                .engine_data = engine_data_blob,
                .model_blobs = model_blobs};
  launch.arguments.assign(args.begin() + std::min<size_t>(args.size(), 1), args.end());
  try {
    launch.payload = payload_table_unveil(payload_blob);
    launch.unpacked = payload_extract(launch.payload, payload_dir_pick(), platform::process_id());
  } catch (const Error& error) {
    report_payload_failure(launch.program_folder(), error);
    return kExitPayloadFailure;
  }

  StopSignal finished;
  const Thread ctrl_c("ctrl-c", [&] {
    shutdown_event.wait();
    launch.stop.raise();
    shutdown_event.let_interrupt_through();
    finished.wait();
  });
  const ScopeExit release_ctrl_c([&] {
    finished.raise();
    shutdown_event.set();
  });
  return server_start(launch);
}

}  // namespace velmor::app
