/*
 * Copies the built program into a temporary home, launches it as a child process and sends it HTTP
 * requests. The constructor picks a port, start() passes it in the environment and then adopts the
 * one the program announces, and the request methods use the current value. The child's output
 * goes to a file in that home, which start() empties, announced_port() searches and the destructor
 * prints. stop() needs a child, so start() has to come first.
 */
#include "e2e/support/velmor_program.h"

#include <filesystem>
#include <iostream>

#include "app/launch.h"
#include "core/files/files.h"
#include "core/files/runtime_root.h"
#include "core/json/json.h"
#include "core/text/regex.h"
#include "web/http/http_server.h"

namespace velmor::e2e {
namespace {

constexpr std::string_view kOutputFile = "output.txt";
constexpr double kStartSeconds = 60;

// Port 0 lets the system choose a free one. The temporary server is gone by the end of the
// statement, so the program can bind that number later.
int free_port() { return web::HttpServer(0).port(); }

}  // namespace

VelmorProgram::VelmorProgram(std::string file_name)
    : file_name_(std::move(file_name)), port_(free_port()) {
  platform::create_folders(folder());
  std::filesystem::copy_file(built_program("velmor"), file());
}

VelmorProgram::~VelmorProgram() {
  if (process_ && testing::Test::HasFailure()) std::cerr << output();
}

bool VelmorProgram::start() {
  platform::ChildCommand command{
      .args = {file().string()},
      .env = {{"HOME", home_.path()},
              {"XDG_DATA_HOME", home_ / "user-data"},
              {std::string(kRuntimeRootVariable), folder() / kRuntimeFolderName},
              {std::string(app::kNoBrowserVariable), "1"},
              {std::string(app::kPortVariable), std::to_string(port_)}}};
  command.env.insert(command.env.end(), environment.begin(), environment.end());
  // Without this, emplace() would empty the output file first and destroy the former child only
  // afterwards.
  process_.reset();
  process_.emplace(command, home_.write(kOutputFile, ""));

  // Both operands are optionals tested for presence, so even exit code 0 ends the wait at once
  // instead of after 60 seconds.
  eventually([&] { return announced_port() || process_->wait_for(0); }, kStartSeconds);
  const auto port = announced_port();
  if (port) port_ = *port;
  return port.has_value();
}

std::optional<int> VelmorProgram::stop(double seconds) {
  if (!process_->wait_for(0)) process_->ask_to_stop();
  return process_->wait_for(seconds);
}

std::string VelmorProgram::output() const { return home_.read(kOutputFile); }

std::optional<int> VelmorProgram::announced_port() const {
  // The closing whitespace must have been printed too: a half-written 80 of 8080 does not match
  // yet.
  static const Regex kAddress(R"(Access the Web UI at: http://127\.0\.0\.1:(\d+)\s)");
  const std::string text = output();
  const auto address = kAddress.search(text);
  if (!address) return std::nullopt;
  return static_cast<int>(py_int_parse((*address)[1]));
}

DynValue VelmorProgram::account_state() const {
  // The iteration order is unspecified, so the result is definite only with a single state file.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder())) {
    if (entry.path().parent_path().filename() != "account_state") continue;
    if (entry.path().extension() != ".json") continue;
    return read_json_file(entry.path()).value_or(DynValue());
  }
  return {};
}

Path VelmorProgram::models_folder() const {
  return folder() / kRuntimeFolderName / "default" / "models";
}

void VelmorProgram::rules_play_learned_scenarios() const {
  write_file_atomic(models_folder() / "engines.json", R"({
  "advanced_rules": true,
  "grand-live": {"engine": "rules", "previous": {"engine": "builtin"}},
  "grand-masters": {"engine": "rules", "previous": {"engine": "builtin-v2"}}
})");
}

web::Answer VelmorProgram::get(std::string_view target, web::Headers headers) const {
  return send({.target = std::string(target), .headers = std::move(headers)});
}

web::Answer VelmorProgram::post(std::string_view target, const DynObject& body) const {
  return send({.method = "POST",
               .target = std::string(target),
               .headers = {{"content-type", web::kJsonType}},
               .body = json_dumps(body)});
}

web::Answer VelmorProgram::send(web::Request request) const {
  return web::send_over_http(port_, std::move(request));
}

}  // namespace velmor::e2e
