// The dashboard's update check against the practice game's release feed, from a signed copy of the
// release program named and placed as the packaged one is.
#include "core/ranges.h"
#include "e2e/update/update_fixture.h"

namespace velmor::e2e {
namespace {

class UpdateCheck : public UpdateTest {
 protected:
  // With the parameter the route asks the release feed; without it the same route reports what is
  // already known, as the null update_check_last in the first test shows.
  DynValue check() const { return velmor.get("/api/version?check_update=1").json; }
};

TEST_F(UpdateCheck, OffersTheStagedNewerSignedRelease) {
  ASSERT_TRUE(start());
  const DynValue before = velmor.get("/api/version").json;
  EXPECT_EQ(before["current"].text(), "5.7.3");
  EXPECT_TRUE(before["update_check_last"].is_null());
  // Nothing has been installed since the launch, so the running build and the one on disk are the
  // same.
  EXPECT_EQ(before["running_build"], before["disk_build"]);
  EXPECT_EQ(before["previous"]["reason"].text(),
            "No previous version is kept yet - one is, after the next update.");

  // The parameter is validated: a value that is no boolean gets 422 instead of counting as false.
  EXPECT_EQ(velmor.get("/api/version?check_update=maybe").status, 422);

  // One build above the running 5.7.3, so the release counts as newer.
  stage({{"tag", "v5.7.4"}, {"notes", "Faster careers."}});
  const DynValue status = check();
  EXPECT_EQ(status["latest"].text(), "5.7.4");
  EXPECT_TRUE(status["update_available"].truthy()) << json_dumps(status);
  EXPECT_EQ(status["verify_detail"].text(), "Signed by Velmor's release key.");
  EXPECT_EQ(status["release_notes"].text(), "Faster careers.");
  EXPECT_EQ(status["repo"].text(), "velmor-practice/velmor-release");
  EXPECT_FALSE(status.contains("not_verified"));
  // The check reads the manifest and leaves the program itself alone.
  EXPECT_EQ(fetched(), (std::vector<std::string>{"/update/latest.json",
                                                 "/files/v5.7.4/Velmor.manifest.json"}));
  // The plain route now carries the time of the check, where it held null before: the result
  // outlives the request that caused it.
  EXPECT_TRUE(velmor.get("/api/version").json["update_check_last"]["checked_at"].is_number());
}

TEST_F(UpdateCheck, EachManifestFaultIsNotVerifiedWithItsReason) {
  ASSERT_TRUE(start());
  // Shared by two rows: a manifest signed with another key and one changed after signing get the
  // same answer.
  const std::string not_signed =
      "This release is NOT signed by Velmor's release key. It will not be installed. Download "
      "Velmor only from the official release page.";
  struct Row {
    const char* fault;
    std::string detail;
  };
  // One running program goes through all rows, so each check() has to fetch the newly staged
  // release; an answer remembered from the row before would show the wrong detail.
  for (const Row& row : {
           Row{"no_manifest",
               "This release is not signed (no Velmor.manifest.json), so Velmor will not install "
               "it. Download it from the release page if you trust it."},
           Row{"manifest_other_key", not_signed},
           Row{"manifest_changed", not_signed},
           Row{"manifest_missing_asset",
               "This release is signed for Velmor-missing.zip, but that file is not attached to "
               "it."},
           Row{"manifest_text_file",
               "This release's signed manifest names neither Velmor.exe nor a zip that carries it, "
               "so Velmor will not install it."},
           Row{"manifest_not_newer",
               "The signed manifest is not newer than this build - nothing to install."},
           Row{"published_size",
               "The published file is not the size Velmor signed for, so it will not be "
               "installed."},
       }) {
    stage({{"fault", row.fault}});
    const DynValue status = check();
    EXPECT_EQ(status["verify_detail"].text(), row.detail) << row.fault;
    EXPECT_TRUE(status["not_verified"].truthy()) << row.fault;
    EXPECT_FALSE(status["update_available"].truthy()) << row.fault;
  }
}

TEST_F(UpdateCheck, AFeedFaultLeavesNoReleaseAndLogsThePrimaryFeedsError) {
  ASSERT_TRUE(start());
  struct Row {
    const char* fault;
    std::string error;
  };
  // These are the beginnings of the logged errors. The last row stops after "column ", which
  // leaves the position open.
  for (const Row& row : {
           Row{"garbage", "Expecting value: line 1 column 1 (char 0)"},
           Row{"deep", "nested more than 128 levels deep (char 155) - not a release feed"},
           Row{"huge", "Unterminated string starting at: line 1 column "},
       }) {
    stage({{"fault", row.fault}});
    const DynValue status = check();
    EXPECT_TRUE(status["latest"].is_null()) << row.fault;
    EXPECT_FALSE(status["update_available"].truthy()) << row.fault;
    // The log line may reach the output file after the HTTP reply, hence the polling. The whole
    // output is searched, but the three texts differ, so an earlier row's line cannot satisfy a
    // later one.
    EXPECT_TRUE(eventually([&] {
      return contains(velmor.output(), "update check failed: " + row.error);
    })) << row.fault;
  }
  // The maker's feed is busy: the code-hosting one answers.
  stage({{"fault", "primary_503"}});
  // The plan names only a fault and no tag, so the release offered here is the feed's own choice,
  // and it still has to be newer than the running build.
  EXPECT_TRUE(check()["update_available"].truthy());
}

}  // namespace
}  // namespace velmor::e2e

namespace velmor::e2e {
namespace {

// Calls velmor.start() directly, because the fixture's start() would switch off the recheck under
// test. The release and the log level are set beforehand, so they already apply to the first
// round.
TEST_F(UpdateCheck, ThePeriodicRecheckAnnouncesAVerifiedReleaseOnce) {
  stage({{"tag", "v5.7.4"}});
  velmor.environment.emplace_back("VELMOR_LOG_LEVEL", "INFO");
  ASSERT_TRUE(velmor.start());
  const std::string announcement =
      "Velmor 5.7.4 is available (Signed by Velmor's release key.). Install it from Settings > "
      "Updates.";
  ASSERT_TRUE(eventually([&] { return contains(velmor.output(), announcement); }, 30));
  // Later rounds, sped up with the clock, see the same release and stay quiet.
  const auto rounds = [&] {
    // Reads the whole ledger each time. fetched() would return only the entries since its last
    // call, and the count could not add up across polls.
    const DynValue ledger = game.control("release_ledger");
    size_t count = 0;
    for (const DynValue& entry : ledger.items())
      count += entry["path"].text() == "/update/latest.json";
    return count;
  };
  ASSERT_TRUE(eventually([&] { return rounds() >= 3; }, 60));
  const std::string output = velmor.output();
  // Equal first and last positions mean a single occurrence. Two failed searches would be equal as
  // well, but the wait above has already found the text.
  EXPECT_EQ(output.find(announcement), output.rfind(announcement));
}

}  // namespace
}  // namespace velmor::e2e
