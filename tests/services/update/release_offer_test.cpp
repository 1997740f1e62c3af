// What a release on the feed offers: its manifest, the asset to fetch and whether it may be
// offered.
#include <map>

#include "core/json/json.h"
#include "core/signing/release_signing.h"
#include "services/update/release_assets.h"
#include "services/update/release_verification.h"
#include "services/update/version_key.h"
#include "support/support.h"

namespace velmor::services {
namespace {

// Serves bytes by address and counts what was fetched.
class FakeSource final : public ReleaseSource {
 public:
  std::map<std::string, std::string, std::less<>> files;
  // Mutable because the interface's fetch methods are const. The address is recorded before the
  // lookup, so a fetch that ends in a 404 is counted too.
  mutable std::vector<std::string> fetched;

  DynValue release_feed_fetch() const override { throw Error("URLError", "no feed"); }
  std::string release_bytes_fetch(const std::string& url, u64) const override {
    fetched.push_back(url);
    const auto file = files.find(url);
    // A test makes a fetch fail by leaving the address out of the map.
    if (file == files.end()) throw Error("HTTPError", "HTTP Error 404: Not Found");
    return file->second;
  }
  void release_download(const std::string&, const DownloadSink&) const override {}
  void release_feeds_keep(const std::vector<std::string>&) const override {}
};

const SigningKeys kKeys = signing_keys_from_seed("offer tests");

// The assets text is pasted in unquoted as a JSON value, so a caller can put null, a string or an
// object where a list belongs. The tag stays v5.7.4 in every release built here.
DynValue release_of(std::string_view assets_json) {
  return json_loads_value(R"({"tag_name": "v5.7.4", "zipball_url": "https://z.invalid/src",)"
                          R"( "assets": )" +
                          std::string(assets_json) + "}");
}

std::string signed_manifest(std::string_view members) {
  return json_dumps(manifest_sign(json_loads_value(members), kKeys));
}

TEST(VersionKey, OrdersByTheFirstThreeRunsOfDigitsAsNumbers) {
  EXPECT_EQ(version_key("1.2.3"), (VersionKey{"1", "2", "3"}));
  // Leading zeros are dropped, so "02" becomes 2, and the third number comes from the "rc3" suffix
  // because any run of digits counts.
  EXPECT_EQ(version_key("v10.02-rc3"), (VersionKey{"10", "2", "3"}));
  EXPECT_EQ(version_key("1.2.3.4"), (VersionKey{"1", "2", "3"}));
  EXPECT_EQ(version_key("007"), (VersionKey{"7"}));
  // Text without digits still gives a key, the single number 0, so a comparison has something to
  // work on.
  EXPECT_EQ(version_key(""), (VersionKey{"0"}));
  EXPECT_EQ(version_key("beta"), (VersionKey{"0"}));
  // Arabic-Indic digits count as digits and come out as their ASCII equivalents.
  EXPECT_EQ(version_key("\u0661.\u0662"), (VersionKey{"1", "2"}));
  // 10 is greater than 9 as a number, although "10" sorts before "9" as text.
  EXPECT_EQ(version_key_compare(version_key("2.10"), version_key("2.9")), 1);
  EXPECT_EQ(version_key_compare(version_key("1.02"), version_key("1.2")), 0);
  // Missing parts are not filled with zeros: a key that is the beginning of a longer one sorts
  // below it.
  EXPECT_EQ(version_key_compare(version_key("1.2"), version_key("1.2.0")), -1);
  EXPECT_EQ(tag_version("vV5.7.4"), "5.7.4");
}

TEST(ReleaseAssets, FetchesTheFirstManifestAssetByItsNameInAnyCase) {
  FakeSource source;
  source.files["https://a.invalid/m1"] = R"({"asset": "Velmor.exe"})";
  source.files["https://a.invalid/m2"] = R"({"asset": "other"})";
  // The first name ends in a blank and does not match, because names are not trimmed here. The
  // second matches in another case, and its address is freed of blanks, angle brackets and the
  // "URL:" prefix. The third would match too, but is not fetched.
  const auto fetched = release_manifest_fetch(
      release_of(
          R"([{"name": "velmor.MANIFEST.json ", "browser_download_url": "https://a.invalid/m2"},
                     {"name": "VELMOR.manifest.json", "browser_download_url": " <URL:https://a.invalid/m1> "},
                     {"name": "Velmor.manifest.json", "browser_download_url": "https://a.invalid/m2"}])"),
      source);
  ASSERT_TRUE(fetched);
  EXPECT_EQ((*fetched)["asset"].text(), "Velmor.exe");
  EXPECT_EQ(source.fetched, std::vector<std::string>{"https://a.invalid/m1"});

  // An empty or null list, a matching asset without a usable address and a fetch that fails all
  // answer nullopt, so none of them reaches the caller as an exception.
  for (
      const char* assets :
      {"null", "[]", R"("")", R"([{"name": "Velmor.manifest.json"}])",
       R"([{"name": "Velmor.manifest.json", "browser_download_url": "/no/scheme:x"}])",
       R"([{"name": "Velmor.manifest.json", "browser_download_url": "https://a.invalid/gone"}])"}) {
    EXPECT_EQ(release_manifest_fetch(release_of(assets), source), std::nullopt) << assets;
  }
  // A filled object in place of the list is a fault, not an absence: the plain fetch throws, while
  // the try form answers nullopt for the same input.
  EXPECT_THROW(release_manifest_fetch(release_of(R"({"a": 1})"), source), Error);
  EXPECT_EQ(release_manifest_try(release_of(R"({"a": 1})"), source), std::nullopt);
}

TEST(ReleaseAssets, PicksTheSignedAssetOrTheSourceArchive) {
  // The first entry matches by name but has an empty address, so the pick goes on to the second.
  // The signed name is compared without its outer blanks and in any case.
  const DynValue release = release_of(
      R"([{"name": "velmor.zip", "browser_download_url": ""},
          {"name": "VELMOR.ZIP", "browser_download_url": "https://a.invalid/zip"}])");
  const DynValue signed_zip = json_loads_value(R"({"asset": "  Velmor.zip "})");
  EXPECT_EQ(update_asset_pick(release, &signed_zip).address, DynValue("https://a.invalid/zip"));
  // A manifest that names a file which is not attached ends in a refusal. Falling back to the
  // source archive would hand out something the signature does not cover.
  const DynValue signed_exe = json_loads_value(R"({"asset": " Velmor.exe"})");
  EXPECT_EQ(update_asset_pick(release, &signed_exe).refusal,
            "This release is signed for Velmor.exe, but that file is not attached to it. Download "
            "Velmor from the official release page.");
  // A null pointer stands for a release without a manifest; only then is the source archive used,
  // and an empty archive address is refused.
  EXPECT_EQ(update_asset_pick(release, nullptr).address, DynValue("https://z.invalid/src"));
  EXPECT_EQ(update_asset_pick(json_loads_value(R"({"zipball_url": ""})"), nullptr).refusal,
            "Release has no downloadable archive.");
  // A manifest that is not an object throws instead of giving a refusal, so callers have to handle
  // both outcomes.
  const DynValue list = json_loads_value("[1]");
  EXPECT_THAT([&] { update_asset_pick(release, &list); },
              testing::ThrowsMessage<Error>(testing::Eq("'list' object has no attribute 'get'")));
  EXPECT_EQ(json_dumps(update_refusal("x"), kJsonSpaced), R"({"success": false, "detail": "x"})");
}

TEST(UrlUnwrap, KeepsOnlyAddressesWithAScheme) {
  // Blanks are stripped outside the brackets as well as inside them, after "URL:" too. The first
  // alternative of the result holds the address, the second the error text.
  EXPECT_EQ(std::get<0>(url_unwrap_check(DynValue(" < URL: https://a.invalid/x > "))),
            "https://a.invalid/x");
  // A colon is not enough: what stands before it must be non-empty and free of slashes. A null
  // value is reported as 'None'.
  EXPECT_EQ(std::get<1>(url_unwrap_check(DynValue("a/b:c"))), "unknown url type: 'a/b:c'");
  EXPECT_EQ(std::get<1>(url_unwrap_check(DynValue(":x"))), "unknown url type: ':x'");
  EXPECT_EQ(std::get<1>(url_unwrap_check(DynValue())), "unknown url type: 'None'");
}

TEST(ReleaseVerify, OffersOnlyANewerReleaseThatTheReleaseKeySigned) {
  const std::string good =
      R"({"version": "5.7.4", "asset": "Velmor.exe", "size": 12, "sha256": "ab"})";
  // The program's name has blanks and capitals, and its size is the text "12" while the manifest
  // signs the number 12. The "verified" row passes, so both spellings have to be accepted.
  const std::string exe_and_manifest =
      R"([{"name": " VELMOR.EXE ", "size": "12"},
          {"name": "Velmor.manifest.json", "browser_download_url": "https://a.invalid/m"}])";
  // The detail text differs between most refusals, so a row pins which check spoke as well as the
  // outcome. An empty key is refused in the same words as a wrong one. The size row publishes 13
  // bytes against 12 signed, and is refused from the listing alone, without fetching the program.
  const struct {
    const char* name;
    std::string assets;
    std::string manifest;  // served at https://a.invalid/m; empty: not served
    bool packaged;
    std::string key;
    std::string detail;
  } cases[] = {
      {"verified", exe_and_manifest, signed_manifest(good), true, release_key_hex(kKeys),
       "Signed by Velmor's release key."},
      {"source checkout", exe_and_manifest, signed_manifest(good), false, release_key_hex(kKeys),
       "This release is a packaged Velmor.exe; a source checkout updates with git."},
      {"no assets", "null", "", true, release_key_hex(kKeys),
       "This release is not signed (no Velmor.manifest.json), so Velmor will not install it. "
       "Download it from the release page if you trust it."},
      {"manifest not served", exe_and_manifest, "", true, release_key_hex(kKeys),
       "The release's signature file could not be read, so the update was not verified."},
      {"no key", exe_and_manifest, signed_manifest(good), true, "",
       "This release is NOT signed by Velmor's release key. It will not be installed. Download "
       "Velmor only from the official release page."},
      {"another key", exe_and_manifest, signed_manifest(good), true,
       release_key_hex(signing_keys_from_seed("x")),
       "This release is NOT signed by Velmor's release key. It will not be installed. Download "
       "Velmor only from the official release page."},
      {"missing asset", exe_and_manifest,
       signed_manifest(
           R"({"version": "5.7.4", "asset": "Velmor.ZIP", "size": 12, "sha256": "ab"})"),
       true, release_key_hex(kKeys),
       "This release is signed for Velmor.ZIP, but that file is not attached to it."},
      {"text file",
       R"([{"name": "Velmor.exe"}, {"name": "notes.txt"},
           {"name": "Velmor.manifest.json", "browser_download_url": "https://a.invalid/m"}])",
       signed_manifest(R"({"version": "5.7.4", "asset": "notes.txt", "size": 1, "sha256": "ab"})"),
       true, release_key_hex(kKeys),
       "This release's signed manifest names neither Velmor.exe nor a zip that carries it, so "
       "Velmor will not install it."},
      {"published size differs",
       R"([{"name": "Velmor.exe", "size": 13},
           {"name": "Velmor.manifest.json", "browser_download_url": "https://a.invalid/m"}])",
       signed_manifest(good), true, release_key_hex(kKeys),
       "The published file is not the size Velmor signed for, so it will not be installed."},
      {"not newer", exe_and_manifest,
       signed_manifest(
           R"({"version": "5.7.3", "asset": "Velmor.exe", "size": 12, "sha256": "ab"})"),
       true, release_key_hex(kKeys),
       "The signed manifest is not newer than this build - nothing to install."},
  };
  for (const auto& [name, assets, manifest, packaged, key, detail] : cases) {
    FakeSource source;
    // A row without a manifest leaves the address out of the map, so its fetch fails with a 404.
    if (!manifest.empty()) source.files["https://a.invalid/m"] = manifest;
    // The running version is 5.7.3 and the tag says v5.7.4 in each row. The "not newer" row signs
    // 5.7.3 and is refused, so the signed version decides and not the tag.
    const DynValue verification = update_release_verify(
        release_of(assets), source,
        {.release_key = key, .current_version = "5.7.3", .packaged = packaged});
    EXPECT_EQ(verification["verify_detail"].text(), detail) << name;
    // Ties the flag to the text: verified may be true only with the one success message.
    EXPECT_EQ(verification["verified"].truthy(), detail == "Signed by Velmor's release key.")
        << name;
  }
  FakeSource source;
  source.files["https://a.invalid/m"] = signed_manifest(good);
  // The loop reads two members; this pins the whole answer, including the order of its members and
  // the signed version taken from the manifest.
  EXPECT_EQ(json_dumps(update_release_verify(release_of(exe_and_manifest), source,
                                             {.release_key = release_key_hex(kKeys),
                                              .current_version = "5.7.3",
                                              .packaged = true}),
                       kJsonSpaced),
            R"({"verified": true, "verification": "manifest", "verify_detail": "Signed by )"
            R"(Velmor's release key.", "signed_version": "5.7.4"})");
}

}  // namespace
}  // namespace velmor::services
