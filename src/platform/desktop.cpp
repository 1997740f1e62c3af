#include "platform/desktop.h"

#include <fmt/core.h>

#include "platform/system.h"

namespace velmor::platform {
namespace {

constexpr double kLongestPick = 600;

std::vector<std::string> picker_command() {
  if (!find_program("zenity") && find_program("kdialog")) {
    return {"kdialog",           "--title", "Select master.mdb",
            "--getopenfilename", ".",       "MDB files (*.mdb)|All files (*)"};
  }
  return {"zenity", "--file-selection", "--title=Select master.mdb",
          "--file-filter=MDB files | *.mdb", "--file-filter=All files | *"};
}

Error picker_failure(int code) {
  return {"OSError", fmt::format("the file picker failed (code {})", code)};
}

}  // namespace

void shell_open(const std::string& target) {
  if (find_program("xdg-open")) start_detached({.args = {"xdg-open", target}});
}

std::string mdb_file_pick() {
  constexpr int kCancelled = 1;
  constexpr int kNoSuchProgram = 127;
  const ChildCommand command{.args = picker_command()};
  if (!find_program(command.args.front())) throw picker_failure(kNoSuchProgram);

  const ChildOutput picked = run_captured(command, "", kLongestPick);
  if (picked.exit_code == kCancelled || picked.timed_out) return "";
  if (picked.exit_code != 0) throw picker_failure(picked.exit_code);
  return picked.out.substr(0, picked.out.find('\n'));
}

KeepAwake::KeepAwake() {
  if (!find_program("systemd-inhibit")) return;
  // The inhibitor watches this process, so that it lapses even when we are killed.
  inhibitor_.emplace(
      ChildCommand{.args = {"systemd-inhibit", "--what=sleep", "--who=Velmor", "--why=Playing",
                            "tail", fmt::format("--pid={}", process_id()), "-f", "/dev/null"}},
      "/dev/null");
}

KeepAwake::~KeepAwake() {
  if (!inhibitor_) return;
  inhibitor_->ask_to_stop();
  inhibitor_->wait_for(1);
}

}  // namespace velmor::platform
