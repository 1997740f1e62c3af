// Both programs as a user starts them with scripts/run, and curl to talk to the dashboard.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/process.h"
#include "support/support.h"

namespace velmor::e2e {

// Stopping the script stops both programs.
class RunScript {
 public:
  RunScript();
  ~RunScript();

  // The dashboard's port once Velmor says where it serves.
  std::optional<int> port() const;
  std::string output() const;
  // Where scripts/run keeps everything.
  Path home() const { return home_ / "home"; }

 private:
  TempFolder home_;
  platform::ChildProcess process_;
};

// A test against both programs as scripts/run starts them; it fails unless Velmor serves.
class RunScriptTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RunScript programs_;
  std::optional<int> port_;
};

struct CurlAnswer {
  int status = 0;
  std::string body;
  DynValue json;
};

// One request with curl; `path` begins with "/".
CurlAnswer curl_call(int port, std::string_view path, std::vector<std::string> options = {});
CurlAnswer curl_post(int port, std::string_view path, std::string_view body);

}  // namespace velmor::e2e
