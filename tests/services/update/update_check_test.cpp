// The update check behind the dashboard's version route and the six-hourly recheck.
#include "services/update/update_check.h"

#include "core/json/json.h"
#include "core/settings/settings_store.h"
#include "core/signing/release_signing.h"
#include "core/sync/stop_signal.h"
#include "support/support.h"

namespace velmor::services {
namespace {

const SigningKeys kKeys = signing_keys_from_seed("update check tests");

// A feed that answers one document, and its manifest.
class OneRelease final : public ReleaseSource {
 public:
  // While this is empty the feed fails with a 503, so a test that sets nothing gets the failure
  // path.
  std::optional<DynValue> release;
  std::string manifest;

  DynValue release_feed_fetch() const override {
    if (!release) throw Error("HTTPError", "HTTP Error 503: Service Unavailable");
    return *release;
  }
  // Answers the same manifest for any address, so these tests do not show which address was asked
  // for.
  std::string release_bytes_fetch(const std::string&, u64) const override { return manifest; }
  void release_download(const std::string&, const DownloadSink&) const override {}
  void release_feeds_keep(const std::vector<std::string>&) const override {}
};

// Doubled braces are fmt's escape for literal ones. The program's size of 3 has to equal the
// length of "abc", the content the manifests here are signed for; another number would fail the
// size check.
DynValue signed_release(std::string_view tag) {
  return json_loads_value(fmt::format(
      R"({{"tag_name":"{}","body":"Notes","html_url":"https://r.invalid/{}","assets":[
           {{"name":"Velmor.exe","size":3,"browser_download_url":"https://r.invalid/exe"}},
           {{"name":"Velmor.manifest.json","browser_download_url":"https://r.invalid/m"}}]}})",
      tag, tag));
}

class UpdateCheck : public testing::Test {
 protected:
  // The manifest is signed for 5.7.4, one step above the running 5.7.3, so a test gets a valid
  // offer unless it changes the key, the tag or the feed.
  UpdateCheck() {
    state.current_version = "5.7.3";
    state.repository = "velmor/velmor";
    state.packaged = true;
    state.release_key = release_key_hex(kKeys);
    source.manifest =
        json_dumps(manifest_sign(manifest_describe("5.7.4", "Velmor.exe", "abc"), kKeys));
  }
  // Each call runs a new check on the same state and adds to the same lines, so log lines pile up
  // over several calls in one test.
  DynValue check() {
    return update_check_run(
        state, source, [this](std::string_view line) { lines.emplace_back(line); }, clock);
  }

  UpdateState state;
  OneRelease source;
  ManualClock clock;
  std::vector<std::string> lines;
};

TEST_F(UpdateCheck, OffersANewerSignedReleaseAndKeepsTheCheck) {
  source.release = signed_release("v5.7.4");
  const DynValue status = check();
  EXPECT_EQ(json_dumps(status),
            R"({"current":"5.7.3","latest":"5.7.4","update_available":true,)"
            R"("release_notes":"Notes","release_url":"https://r.invalid/v5.7.4",)"
            R"("repo":"velmor/velmor","newer_release":true,"verified":true,)"
            R"("verification":"manifest","verify_detail":"Signed by Velmor's release key.",)"
            R"("signed_version":"5.7.4"})");
  const auto kept = update_check_last_read(state);
  ASSERT_TRUE(kept);
  // The time of the check is only in the copy kept in the state; the answer pinned above has no
  // such member.
  EXPECT_EQ((*kept)["checked_at"].as_number(), ManualClock::kStart);
  EXPECT_TRUE(lines.empty());
}

TEST_F(UpdateCheck, ANewerReleaseThatFailsItsCheckIsNotOffered) {
  source.release = signed_release("v5.7.4");
  // The manifest keeps its signature from the fixture's key while the state now expects another,
  // so the release is newer but fails verification.
  state.release_key = release_key_hex(signing_keys_from_seed("someone else"));
  const DynValue status = check();
  EXPECT_FALSE(status["update_available"].truthy());
  EXPECT_TRUE(status["not_verified"].truthy());
  EXPECT_EQ(status["verify_detail"].text(),
            "This release is NOT signed by Velmor's release key. It will not be installed. "
            "Download Velmor only from the official release page.");
}

TEST_F(UpdateCheck, TheSameOrNoVersionIsNotNewerAndNotVerified) {
  for (const char* tag : {"v5.7.3", "vvv", "5.7.3.9"}) {
    source.release = signed_release(tag);
    const DynValue status = check();
    EXPECT_FALSE(status["newer_release"].truthy()) << tag;
    // The served manifest is valid for 5.7.4, yet neither member appears, because a release that
    // is not newer is not verified at all. Absence is tested with contains, since a member that is
    // present and false would pass a truthiness test.
    EXPECT_FALSE(status.contains("verified")) << tag;
    EXPECT_FALSE(status.contains("not_verified")) << tag;
  }
  // The fourth number is ignored in comparisons but kept in the version shown.
  EXPECT_EQ(check()["latest"].text(), "5.7.3.9");
}

TEST_F(UpdateCheck, AFailureIsOneLogLineAndTheStatusSoFar) {
  // The feed fails before anything is read, so latest stays null and the other members keep their
  // starting values.
  EXPECT_EQ(json_dumps(check()), R"({"current":"5.7.3","latest":null,"update_available":false,)"
                                 R"("release_notes":"","release_url":"","repo":"velmor/velmor"})");
  // The tag is read before the notes. The number 7 cannot be cut like text, so the check stops
  // there with latest already set to 5.8.0 and the address still empty.
  source.release = json_loads_value(R"({"tag_name":"vv5.8.0","body":7})");
  const DynValue status = check();
  EXPECT_EQ(status["latest"].text(), "5.8.0");
  EXPECT_EQ(status["release_url"].text(), "");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"update check failed: HTTP Error 503: Service Unavailable",
                                      "update check failed: 'int' object is not subscriptable"}));
  // A failed check is kept as the last one too.
  EXPECT_TRUE(update_check_last_read(state));
}

TEST_F(UpdateCheck, NotesAreCutToTheirFirst1500Characters) {
  DynValue release = signed_release("v5.7.3");
  release.set("body", std::string(2000, 'n'));
  source.release = release;
  EXPECT_EQ(check()["release_notes"].text().size(), 1500U);
}

TEST(UpdateRecheck, AnnouncesAVerifiedReleaseOnceUnlessChecksAreOff) {
  SettingsStore settings;
  UpdateState state;
  state.current_version = "5.7.3";
  state.packaged = true;
  state.release_key = release_key_hex(kKeys);
  // Held by pointer so that a raised signal can be replaced by a fresh one for the later runs; the
  // callback captures the pointer by reference and raises whichever is current.
  auto stop = std::make_unique<StopSignal>();
  ManualClock clock;
  int rounds = 0;
  // The manual clock calls this on each wait, and the fourth one ends the loop, which would
  // otherwise run on.
  clock.on_wait = [&](double) {
    if (++rounds == 4) stop->raise();
  };
  const auto make = [](std::string_view) {
    auto source = std::make_unique<OneRelease>();
    source->release = signed_release("v5.7.4");
    source->manifest =
        json_dumps(manifest_sign(manifest_describe("5.7.4", "Velmor.exe", "abc"), kKeys));
    return std::unique_ptr<ReleaseSource>(std::move(source));
  };
  const CapturedLog log;
  update_recheck_run({state, settings, make, [](std::string_view) {}, clock, clock, *stop});
  // The first wait is a two-minute delay after the start, the others are six hours, 6 x 3600 =
  // 21600 seconds.
  EXPECT_EQ(clock.waits(), (std::vector<double>{120, 21600, 21600, 21600}));
  const std::string announcement =
      "Velmor 5.7.4 is available (Signed by Velmor's release key.). Install it from Settings > "
      "Updates.";
  EXPECT_TRUE(log.contains(announcement));
  // The first and the last occurrence are at the same place, so the announcement was logged once
  // although the same release was offered in every round.
  EXPECT_EQ(log.text().find(announcement), log.text().rfind(announcement));

  // Both false and the number 0 turn the checks off. The last check is cleared first, because the
  // run above left one that would hide the result.
  for (const DynValue& off : {DynValue(false), DynValue(0)}) {
    *state.last_check.lock() = std::nullopt;
    settings.set("update_check_periodic", off);
    // Starting at 2 makes the second wait the one that raises the stop.
    rounds = 2;
    stop = std::make_unique<StopSignal>();
    update_recheck_run({state, settings, make, [](std::string_view) {}, clock, clock, *stop});
    EXPECT_FALSE(update_check_last_read(state)) << json_dumps(off);
  }
}

}  // namespace
}  // namespace velmor::services
