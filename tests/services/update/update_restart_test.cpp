// What an install's reply says about the restart after it.
#include "core/json/json.h"
#include "services/update/update_install_run.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// The install reply the cases start from: a success that still asks for a restart and has no
// "restarting" field, so whatever update_restart adds or rewrites shows against it.
const DynValue kInstalled = json_loads_value(
    R"({"success": true, "detail": "installed", "restart_required": true, "shape": "onefile"})");

// Builds a restart hook that counts its calls. The hook keeps its own copy of the reply but a
// reference to `calls`, so the counter must outlive it.
RestartHandOver answering(DynValue reply, int& calls) {
  return [reply, &calls]() -> std::variant<DynValue, std::string> {
    ++calls;
    return reply;
  };
}

TEST(UpdateRestart, RestartsOnlyWhenAskedOrTheSettingIsTruthy) {
  struct Row {
    RestartMode mode;
    const char* settings;
    bool restarts;
  };
  // The setting counts only under BySetting, and by truthiness: a missing key, 0 and "" leave the
  // restart out, while "no" asks for it because it is a non-empty string.
  for (const Row& row :
       {Row{RestartMode::Never, R"({"update_auto_restart": true})", false},
        Row{RestartMode::Now, "{}", true}, Row{RestartMode::BySetting, "{}", false},
        Row{RestartMode::BySetting, R"({"update_auto_restart": 0})", false},
        Row{RestartMode::BySetting, R"({"update_auto_restart": ""})", false},
        Row{RestartMode::BySetting, R"({"update_auto_restart": "no"})", true}}) {
    int calls = 0;
    const DynValue reply = update_restart(kInstalled, row.mode, json_loads_value(row.settings),
                                          answering(DynObject{{"success", true}}, calls));
    // Counting the calls as well catches a reply that claims a restart nobody asked for.
    EXPECT_EQ(calls, row.restarts ? 1 : 0) << row.settings;
    EXPECT_EQ(reply["restarting"].truthy(), row.restarts) << row.settings;
  }
}

TEST(UpdateRestart, WritesTheRestartsOutcomeInPlace) {
  int calls = 0;
  // A success of 1 does as well as true. Comparing the dumped text also pins the key order:
  // rewritten fields keep their places and "restarting" goes to the end.
  EXPECT_EQ(json_dumps(update_restart(kInstalled, RestartMode::Now, {},
                                      answering(DynObject{{"success", 1}}, calls))),
            R"({"success":true,"detail":"Update installed. Velmor is restarting on its own - this )"
            R"(page reconnects once it is back.","restart_required":false,"shape":"onefile",)"
            R"("restarting":true})");
  // An empty detail from the hook gives way to a stock sentence, and restart_required stays true.
  EXPECT_EQ(
      json_dumps(update_restart(kInstalled, RestartMode::Now, {},
                                answering(DynObject{{"success", false}, {"detail", ""}}, calls))),
      R"({"success":true,"detail":"installed","restart_required":true,"shape":"onefile",)"
      R"("restarting":false,"restart_detail":"The restart was refused."})");
  // The string alternative carries a reason instead of a reply, and the reason ends up in
  // parentheses.
  const DynValue gone = update_restart(kInstalled, RestartMode::Now, {}, [] {
    return std::variant<DynValue, std::string>(std::string("Velmor is shutting down"));
  });
  EXPECT_EQ(gone["restart_detail"].text(), "Could not restart (Velmor is shutting down).");
  // An install that failed comes back unchanged, even under Now.
  const DynValue refused = json_loads_value(R"({"success": false, "detail": "no"})");
  EXPECT_EQ(update_restart(refused, RestartMode::Now, {}, answering({}, calls)), refused);
}

TEST(UpdateRestart, AReplyNeedsARestartWhenItSucceededAndSaysSo) {
  // A restart already under way counts although restart_required is false; a reply that is no
  // object gives false.
  for (const auto& [reply, needs] :
       {std::pair{R"({"success": true, "restart_required": false, "restarting": 1})", true},
        {R"({"success": false, "restart_required": true})", false},
        {R"({"success": true, "restart_required": true})", true},
        {R"({"success": true})", false},
        {"[1]", false}}) {
    EXPECT_EQ(reply_needs_restart(json_loads_value(reply)), needs) << reply;
  }
}

}  // namespace
}  // namespace velmor::services
