// Moving between saved accounts through the real program and the practice game.
#include "core/files/files.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr const char* kLinkPassword = "Practice-Link1";
constexpr i64 kOwnId = 410000000001;
constexpr i64 kLinkedId = 410000000009;

// Talks to the program through its HTTP routes alone. Switching and visiting run as a background
// job, so a test starts one, waits in job_end, and then looks at the session and the saved
// accounts.
class AccountSwitch : public PracticeTest {
 protected:
  // The account job's status once it has ended.
  DynValue job_end() const {
    // Declared outside the poll so that the last status seen survives it. After a timeout the
    // failure is recorded and that status is still returned, which lets the caller print it.
    DynValue op;
    EXPECT_TRUE(eventually(
        [&] {
          op = velmor.get("/api/accounts/status").json["op"];
          return !op["running"].truthy();
        },
        60));
    return op;
  }
  std::string session_viewer_id() const {
    // The id may come as a number or a text; py_str makes the two comparable.
    return py_str(velmor.get("/api/session").json["account"]["viewer_id"]);
  }
  // Gives an empty text when no saved account has this id, which the caller must check before
  // using it in a request.
  std::string slug_of(i64 viewer_id) const {
    const DynValue listing = velmor.get("/api/accounts").json;
    for (const DynValue& account : listing["accounts"].items()) {
      if (py_str(account["viewer_id"]) == std::to_string(viewer_id)) return account["slug"].text();
    }
    return "";
  }
};

TEST_F(AccountSwitch, SwitchesToASavedAccountAndVisitsTheOtherOne) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = slug_of(kOwnId);
  ASSERT_FALSE(own.empty());
  // Adds the password to the account that signing in has already saved, so that both accounts have
  // one before the switch.
  EXPECT_EQ(velmor
                .post("/api/accounts",
                      {{"slug", own}, {"viewer_id", kOwnId}, {"transfer_password", kLinkPassword}})
                .json["success"],
            true);
  // No slug is sent: the label becomes the slug used from here on. With verify set, the answer
  // also carries the trainer's name as the game gave it.
  const DynValue saved = velmor
                             .post("/api/accounts", {{"label", "Linked"},
                                                     {"viewer_id", kLinkedId},
                                                     {"transfer_password", kLinkPassword},
                                                     {"verify", true}})
                             .json;
  ASSERT_EQ(saved["success"], true) << py_str(saved);
  EXPECT_EQ(saved["verified"]["name"], "Trainer linked");

  // Success means here that the job was started; how it ended is known after job_end.
  EXPECT_EQ(velmor.post("/api/accounts/switch", {{"slug", "Linked"}}).json["success"], true);
  const DynValue switched = job_end();
  EXPECT_EQ(switched["phase"], "done") << py_str(switched);
  EXPECT_EQ(session_viewer_id(), std::to_string(kLinkedId));
  EXPECT_EQ(velmor.get("/api/accounts").json["active_slug"], "Linked");

  EXPECT_EQ(velmor.post("/api/accounts/visit", {{"all", true}}).json["success"], true);
  const DynValue visited = job_end();
  EXPECT_EQ(visited["phase"], "done") << py_str(visited);
  ASSERT_EQ(visited["results"].size(), 2);
  // The active account comes first in the results, and the other one after it.
  EXPECT_EQ(visited["results"][0]["slug"], "Linked");
  EXPECT_EQ(visited["results"][1]["ok"], true) << py_str(visited["results"][1]);
  // Visiting the other account must end with the session back on the one it started from.
  EXPECT_EQ(session_viewer_id(), std::to_string(kLinkedId));
  // The visit leaves a stored state for an account that is not signed in.
  EXPECT_EQ(velmor.get("/api/accounts/snapshot?slug=" + own).json["has_state"], true);

  // The Data Link password went through every step, and is kept nowhere in the clear.
  std::string readable = velmor.output() + py_str(velmor.get("/api/accounts").json);
  // Stopped before the files are read, so that whatever it writes on leaving is searched as well.
  // The account listing above had to be fetched while it still ran.
  ASSERT_EQ(velmor.stop(), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
    // The program file itself and node_modules are left out of the search.
    if (entry.is_regular_file() && entry.path() != velmor.file() &&
        !contains(entry.path().string(), "node_modules")) {
      readable += read_file_bytes(entry.path());
    }
  }
  // One search covers the output, the account listing and the contents of the files.
  EXPECT_FALSE(contains(readable, kLinkPassword));
}

}  // namespace
}  // namespace velmor::e2e
