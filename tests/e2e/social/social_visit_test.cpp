// An account visit of the real program carries the account's social queue out against the practice
// game, and mirrors its club to the other saved account in it.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

constexpr const char* kLinkPassword = "Practice-Link1";
constexpr i64 kOwnId = 410000000001;
constexpr i64 kLinkedId = 410000000009;
constexpr i64 kOpenClub = 7001;

class SocialVisit : public PracticeTest {
 protected:
  // Searches the whole tree under Velmor's folder on each call, so it doesn't depend on how deep
  // the folder lies. With no match the path is empty, so the account has to be saved before its
  // state is touched.
  Path state_folder() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.is_directory() && entry.path().filename() == "account_state") return entry.path();
    }
    return {};
  }
  // A state that can't be read comes back as an empty object, which lets `queue` start a new one.
  DynValue state_of(std::string_view slug) const {
    return read_json_file(state_folder() / (std::string(slug) + ".json")).value_or(DynObject{});
  }
  // Replaces the whole queue and keeps the other keys. It reads, changes and writes the file back,
  // so call it only while no visit is running.
  void queue(std::string_view slug, DynArray actions) const {
    DynValue state = state_of(slug);
    state.set("social_queue", std::move(actions));
    write_file_atomic(state_folder() / (std::string(slug) + ".json"), json_dumps(state));
  }
  // Compares ids as text, so a number and a string of the same digits match. An unknown id gives
  // an empty slug.
  std::string slug_of(i64 viewer_id) const {
    const DynValue listing = velmor.get("/api/accounts").json;
    for (const DynValue& account : listing["accounts"].items()) {
      if (py_str(account["viewer_id"]) == std::to_string(viewer_id)) return account["slug"].text();
    }
    return "";
  }
  DynValue visit(std::string_view slug) const {
    EXPECT_EQ(velmor.post("/api/accounts/visit", {{"slug", slug}}).json["success"], true);
    DynValue op;
    // The post only begins the visit; its result is polled for up to 60 seconds. `op` keeps the
    // last answer, which is returned even when the wait fails.
    EXPECT_TRUE(eventually(
        [&] {
          op = velmor.get("/api/accounts/status").json["op"];
          return !op["running"].truthy();
        },
        60));
    return op;
  }
  static DynValue action(std::string_view id, std::string_view kind) {
    return DynObject{{"id", id}, {"kind", kind}, {"args", DynObject{}}, {"at", 1.0}};
  }
};

TEST_F(SocialVisit, AVisitRunsTheQueueAndMirrorsTheClubToTheOtherSavedAccount) {
  ASSERT_TRUE(start_signed_in());
  const std::string own = slug_of(kOwnId);
  ASSERT_FALSE(own.empty());
  ASSERT_EQ(velmor
                .post("/api/accounts", {{"label", "Linked"},
                                        {"viewer_id", kLinkedId},
                                        {"transfer_password", kLinkPassword}})
                .json["success"],
            true);
  // Membership 2 is what the visit later reports as the role "officer"; the linked account is
  // given none and is reported as "member".
  game.control("account",
               DynObject{{"viewer_id", kOwnId}, {"club_id", kOpenClub}, {"membership", 2}});
  game.control("account", DynObject{{"viewer_id", kLinkedId}, {"club_id", kOpenClub}});
  // The other account remembers the club as it was; its own keys stay.
  queue("Linked", {});
  DynValue linked_state = state_of("Linked");
  // `donated_today` is the key that the mirroring must leave at 3 while it adds the role.
  linked_state.set("club",
                   DynObject{{"in_club", true}, {"circle_id", kOpenClub}, {"donated_today", 3}});
  write_file_atomic(state_folder() / "Linked.json", json_dumps(linked_state));

  // Two actions, so the visit has to report 2 as run and the log has to hold two entries, the
  // club's first.
  queue(own, {action("r1", "club_refresh"), action("i1", "inventory_refresh")});
  const DynValue visited = visit(own);
  EXPECT_EQ(visited["phase"], "done") << py_str(visited);
  EXPECT_NE(py_str(visited).find("2 account action(s) ran, 0 refused"), std::string::npos)
      << py_str(visited);

  const DynValue mine = state_of(own);
  EXPECT_EQ(mine["social_queue"], DynArray{});
  ASSERT_EQ(mine["social_log"].size(), 2u) << json_dumps(mine["social_log"]);
  EXPECT_EQ(mine["social_log"][0]["label"], "Refresh the club");
  EXPECT_EQ(mine["club"]["in_club"], true);
  EXPECT_EQ(mine["circle"]["id"], kOpenClub);
  EXPECT_EQ(mine["circle"]["role"], "officer");
  EXPECT_TRUE(mine["inventory"]["items"].is_object());

  // The linked account is never visited itself: what its file holds now was written by the visit
  // of the other one.
  const DynValue linked = state_of("Linked");
  EXPECT_EQ(linked["club"]["in_club"], true) << json_dumps(linked);
  EXPECT_EQ(linked["club"]["role"], "member");
  EXPECT_EQ(linked["club"]["donated_today"], 3);
  EXPECT_EQ(linked["circle"]["id"], kOpenClub);

  // Removed from the club, the other account is marked as having left it at the next visit.
  game.control("account", DynObject{{"viewer_id", kLinkedId}, {"club_id", 0}});
  queue(own, {action("r2", "club_refresh")});
  visit(own);
  const DynValue left = state_of("Linked");
  // Compares the whole object, so the role and `donated_today` must be gone as well.
  EXPECT_EQ(left["club"], R"({"in_club": false, "updated_at": 0})"_json) << json_dumps(left);
  EXPECT_TRUE(left["circle"].is_null());
  // Covers both visits, as the ledger is read only here.
  EXPECT_TRUE(game.deeds("refused").empty()) << json_dumps(game.deeds("refused"));
}

}  // namespace
}  // namespace velmor::e2e
