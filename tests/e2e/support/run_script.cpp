/*
 * Runs the real start script in a temporary home and talks to the web server it brings up through
 * curl. The constructor launches the script, `SetUp` waits until its output names the port, and
 * the curl helpers then send requests there. The script's output goes to a file, which serves both
 * to find the port and to explain a failed test.
 */
#include "e2e/support/run_script.h"

#include <fmt/core.h>

#include <iostream>

#include "core/json/json.h"
#include "core/text/regex.h"
#include "core/value/value.h"
#include "web/http/http_server.h"

namespace velmor::e2e {
namespace {

constexpr std::string_view kRate = "2000";
constexpr double kCurlSeconds = 60;
constexpr std::string_view kStatusMark = "\nstatus:";

}  // namespace

// Asking for port 0 makes the system pick a free one, which the temporary server gives up once the
// initializer is done. `home_` must be initialized before `process_`, which uses its paths.
RunScript::RunScript()
    : process_({.args = {"scripts/run", "--home", (home_ / "home").string(), "--rate",
                         std::string(kRate), "--port", std::to_string(web::HttpServer(0).port()),
                         "--no-browser"},
                .env = {{"HOME", home_.path().string()},
                        {"VELMOR_BIN", built_program("velmor").parent_path().string()}}},
               home_.write("output.txt", "")) {}

RunScript::~RunScript() {
  process_.ask_to_stop();
  if (!process_.wait_for(30)) process_.kill();
}

std::optional<int> RunScript::port() const {
  // The whitespace at the end guards against a half-written line: "80" of "8080" doesn't match
  // yet.
  static const Regex kAddress(R"(Access the Web UI at: http://127\.0\.0\.1:(\d+)\s)");
  const auto address = kAddress.search(output());
  if (!address) return std::nullopt;
  return static_cast<int>(py_int_parse((*address)[1]));
}

std::string RunScript::output() const { return home_.read("output.txt"); }

void RunScriptTest::SetUp() {
  ASSERT_TRUE(platform::find_program("curl")) << "curl is not installed";
  // Stores the port while it waits; a failure here keeps the test body from running.
  ASSERT_TRUE(eventually([&] { return (port_ = programs_.port()).has_value(); }, 60))
      << programs_.output();
}

void RunScriptTest::TearDown() {
  if (HasFailure()) std::cerr << programs_.output();
}

CurlAnswer curl_call(int port, std::string_view path, std::vector<std::string> options) {
  // Curl writes the mark and the status after the body, so `ok` with 200 arrives as "ok", a line
  // break and "status:200".
  std::vector<std::string> args{"curl", "-sS", "-w", fmt::format("{}%{{http_code}}", kStatusMark),
                                fmt::format("http://127.0.0.1:{}{}", port, path)};
  args.insert(args.end(), options.begin(), options.end());
  const platform::ChildOutput answer = platform::run_captured({.args = args}, "", kCurlSeconds);
  EXPECT_EQ(answer.exit_code, 0) << path << ": " << answer.err;
  // Searches from the end, so a body that contains the mark itself is still split at the right
  // place.
  const size_t mark = answer.out.rfind(kStatusMark);
  CurlAnswer reply;
  if (mark == std::string::npos) return reply;
  reply.body = answer.out.substr(0, mark);
  reply.status = std::stoi(answer.out.substr(mark + kStatusMark.size()));
  // A body that isn't JSON leaves `json` null; `body` and `status` are still filled in.
  reply.json = try_json_loads(reply.body).value_or(DynValue());
  return reply;
}

CurlAnswer curl_post(int port, std::string_view path, std::string_view body) {
  // The `-d` option is what makes curl send a POST.
  return curl_call(port, path, {"-H", "Content-Type: application/json", "-d", std::string(body)});
}

}  // namespace velmor::e2e
