#include "practice/release/release_feed.h"

#include "core/archive/zip.h"
#include "core/crypto/crypto.h"
#include "core/crypto/signatures.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/text/encoding.h"
#include "platform/signature_block.h"
#include "practice/release/feed_listener.h"
#include "support/support.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kOrigin = "https://127.0.0.1:1";

class StagedRelease : public testing::Test {
 protected:
  FeedAnswer get(std::string_view path) {
    return feed.exchange({.url = std::string(kOrigin) + std::string(path)}, path, kOrigin);
  }
  DynValue latest() { return json_loads_value(get(kMakerFeedPath).answer.body); }
  // The file an asset of the latest release names, as the feed serves it.
  std::string asset(std::string_view name) {
    const DynValue release = latest();
    for (const DynValue& entry : release["assets"].items()) {
      if (entry["name"].text() != name) continue;
      const std::string url = entry["browser_download_url"].text();
      return get(url.substr(kOrigin.size())).answer.body;
    }
    return "no such asset";
  }
  bool manifest_signed_by(const SigningKeys& keys) {
    const DynValue manifest = json_loads_value(asset("Velmor.manifest.json"));
    const std::string key = ed25519_public_key(keys.release_seed);
    return ed25519_verify(key, manifest_signed_text(manifest),
                          base64_decode_lenient(manifest["signature"].text()));
  }

  ReleaseFeed feed{7};
};

TEST_F(StagedRelease, OffersASignedProgramWithItsManifest) {
  feed.stage(DynObject{{"tag", "v5.7.4"}, {"notes", "Faster careers."}});
  const DynValue release = latest();
  EXPECT_EQ(release["tag_name"].text(), "v5.7.4");
  EXPECT_EQ(release["body"].text(), "Faster careers.");
  const std::string program = asset("Velmor.exe");
  EXPECT_EQ(
      platform::signature_block_place(program.substr(program.size() - 16), program.size()).trailer,
      platform::SignatureTrailer::Present);
  const DynValue manifest = json_loads_value(asset("Velmor.manifest.json"));
  EXPECT_EQ(manifest["version"].text(), "5.7.4");
  EXPECT_EQ(manifest["sha256"].text(), sha256_hex(program));
  EXPECT_EQ(manifest["size"].as_int(), static_cast<i64>(program.size()));
  EXPECT_TRUE(manifest_signed_by(feed.keys()));
}

TEST_F(StagedRelease, ManifestFaultsBreakWhatTheyName) {
  feed.stage(DynObject{{"fault", "manifest_changed"}});
  EXPECT_FALSE(manifest_signed_by(feed.keys()));
  feed.stage(DynObject{{"fault", "manifest_other_key"}});
  EXPECT_FALSE(manifest_signed_by(feed.keys()));
  feed.stage(DynObject{{"fault", "digest"}});
  EXPECT_TRUE(manifest_signed_by(feed.keys()));
  EXPECT_NE(json_loads_value(asset("Velmor.manifest.json"))["sha256"].text(),
            sha256_hex(asset("Velmor.exe")));
  feed.stage(DynObject{{"fault", "no_manifest"}});
  EXPECT_EQ(asset("Velmor.manifest.json"), "no such asset");
}

TEST_F(StagedRelease, ZipShapesCarryTheProgramOnceTwiceOrNot) {
  for (const auto& [fault, programs] :
       {std::pair{"", 1}, {"zip_two_programs", 2}, {"zip_no_program", 0}}) {
    feed.stage(DynObject{{"shape", "zip"}, {"version", "5.8.0"}, {"fault", fault}});
    const auto entries = zip_read(asset("Velmor-5.8.0.zip"));
    ASSERT_TRUE(entries) << fault;
    int found = 0;
    for (const auto& [name, content] : *entries) found += name.ends_with("Velmor.exe");
    EXPECT_EQ(found, programs) << fault;
  }
}

TEST_F(StagedRelease, OnlyTheMakersFeedAnswers503AndTheLedgerKeepsEachFetch) {
  feed.stage(DynObject{{"fault", "primary_503"}});
  EXPECT_EQ(get(kMakerFeedPath).answer.status, 503);
  EXPECT_EQ(get("/repos/velmor-practice/velmor-release/releases/latest").answer.status, 200);
  const DynValue ledger = feed.ledger();
  ASSERT_EQ(ledger.items().size(), 2U);
  EXPECT_EQ(ledger[1]["path"].text(), "/repos/velmor-practice/velmor-release/releases/latest");
}

TEST_F(StagedRelease, UnknownFaultsAreRefused) {
  EXPECT_THROW(feed.stage(DynObject{{"fault", "meteor"}}), Error);
  EXPECT_THROW(feed.stage(DynObject{{"signed", "maybe"}}), Error);
}

TEST(FeedListener, ServesOverTlsAndBreaksADownloadOffHalfWay) {
  ReleaseFeed feed(7);
  feed.stage(DynObject{{"fault", "cut"}});
  const FeedIdentity identity = feed_identity_make("test");
  const TempFolder home;
  home.write("ca.pem", identity.certificate_pem);
  std::mutex lock;
  const FeedListener listener(identity, [&](const HttpCall& call) {
    const Url url = *url_parse(call.url);
    const std::scoped_lock held(lock);
    return feed.exchange(call, url.path, fmt::format("https://127.0.0.1:{}", url.port));
  });
  const std::string origin = fmt::format("https://localhost:{}", listener.port());
  const HttpAnswer release = http_fetch({.url = origin + std::string(kMakerFeedPath),
                                         .timeout_seconds = 5,
                                         .ca_file = (home / "ca.pem").string()});
  EXPECT_EQ(release.status, 200);
  EXPECT_THROW(
      http_fetch({.url = json_loads_value(release.body)["assets"][0]["browser_download_url"].text(),
                  .timeout_seconds = 5,
                  .ca_file = (home / "ca.pem").string()}),
      Error);
  // Without the feed's certificate the connection is refused.
  EXPECT_THROW(http_fetch({.url = origin + std::string(kMakerFeedPath), .timeout_seconds = 5}),
               Error);
}

}  // namespace
}  // namespace velmor::practice
