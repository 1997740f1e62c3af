// The real program, installed in a home of its own and driven over HTTP.
//
//   VelmorProgram velmor;
//   ASSERT_TRUE(velmor.start());
//   EXPECT_EQ(velmor.get("/api/health").json["ok"], true);
#pragma once

#include "platform/process.h"
#include "web/support/raw_connection.h"

namespace velmor::e2e {

class VelmorProgram {
 public:
  // The program file takes this name in its folder: the packaged one is "Velmor.exe".
  explicit VelmorProgram(std::string file_name = "velmor");
  // Shows the program's output when the test has failed.
  ~VelmorProgram();

  // The folder that holds the program, and with it config.json, data/ and public/.
  Path folder() const { return home_ / "program"; }
  Path file() const { return folder() / file_name_; }

  // Waits until the dashboard is up; false when the program ends instead.
  bool start();
  // Asks the program to stop, unless it has; its exit code, or nothing if it takes any longer.
  std::optional<int> stop(double seconds = 20);
  platform::ChildProcess& process() { return *process_; }

  // What the latest start has printed.
  std::string output() const;
  // The port asked for until the program has started, and then the one that it took.
  int port() const { return port_; }

  web::Answer get(std::string_view target, web::Headers headers = {}) const;
  web::Answer post(std::string_view target, const DynObject& body = {}) const;
  web::Answer send(web::Request request) const;

  // Lets the rules play Grand Live and Grand Masters, as a user does who has turned advanced
  // rules on by hand and chosen them; without it the learned engines play those scenarios.
  void rules_play_learned_scenarios() const;
  Path models_folder() const;
  // The state file of the one game account that the program keeps; null before it has one.
  DynValue account_state() const;

  // Further variables for the next start.
  std::vector<std::pair<std::string, std::string>> environment;

 private:
  std::optional<int> announced_port() const;

  TempFolder home_;
  std::string file_name_;
  int port_;
  std::optional<platform::ChildProcess> process_;
};

}  // namespace velmor::e2e
