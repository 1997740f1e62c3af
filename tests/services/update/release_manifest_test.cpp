/*
 * Checks that a manifest signed with a key pair derived from a fixed seed verifies against the
 * matching hex key, and that altered copies do not. The tests share one signed manifest built from
 * JSON text and vary it through a helper that replaces a single member. The signature covers a
 * canonical text instead of the file's bytes, so the first test pins that text exactly and the
 * others depend on it.
 */
#include "services/update/release_manifest.h"

#include "core/crypto/signatures.h"
#include "core/json/json.h"
#include "core/signing/release_signing.h"
#include "core/text/encoding.h"
#include "support/support.h"

namespace velmor::services {
namespace {

const SigningKeys kKeys = signing_keys_from_seed("manifest tests");
const std::string kKey = release_key_hex(kKeys);

DynValue signed_manifest() {
  DynValue manifest =
      json_loads_value(R"({"version": "5.7.4", "asset": "Velmor.exe", "size": 10, "sha256": "ff",)"
                       R"( "note": "é", "nested": {"b": 1, "a": [true, null]}})");
  return manifest_sign(std::move(manifest), kKeys);
}

// Takes the manifest by value and changes that copy, so the table below can derive many rows from
// one unchanged original.
DynValue with(DynValue manifest, std::string_view key, DynValue value) {
  manifest.set(key, std::move(value));
  return manifest;
}

TEST(ReleaseManifest, SignedTextSortsKeysAndEscapesAllButAscii) {
  // The manifest passed in already carries its signature, yet the expected text leaves it out,
  // since a signature cannot cover itself. Keys are sorted at every depth, while the list keeps
  // its order.
  EXPECT_EQ(manifest_signed_text(signed_manifest()),
            R"({"asset":"Velmor.exe","nested":{"a":[true,null],"b":1},"note":"\u00e9",)"
            R"("sha256":"ff","size":10,"version":"5.7.4"})");
}

TEST(ReleaseManifest, VerifiesWhateverTheOrderOrIndentOfTheFile) {
  const DynValue manifest = signed_manifest();
  EXPECT_TRUE(manifest_entry_verify(manifest, kKey));
  EXPECT_TRUE(manifest_entry_verify(json_loads_value(json_dumps(manifest, kJsonIndented)), kKey));
  DynValue reordered = json_loads_value(
      R"({"nested": {"a": [true, null], "b": 1}, "size": 10, "note": "é", "sha256": "ff",)"
      R"( "asset": "Velmor.exe", "version": "5.7.4"})");
  reordered.set("signature", manifest["signature"]);
  EXPECT_TRUE(manifest_entry_verify(reordered, kKey));
  EXPECT_TRUE(manifest_entry_verify(manifest, ascii_upper(kKey)));
}

TEST(ReleaseManifest, RefusesEveryChangeAndEveryMalformedPart) {
  const DynValue good = signed_manifest();
  const std::string signature = good["signature"].text();
  DynValue without_note = good;
  without_note.remove("note");
  DynValue raw_utf8_signer = good;
  raw_utf8_signer.set(
      "signature", base64_encode(ed25519_sign(kKeys.release_seed,
                                              R"({"asset":"Velmor.exe","nested":{"a":[true,null],)"
                                              R"("b":1},"note":"é","sha256":"ff","size":10,)"
                                              R"("version":"5.7.4"})")));
  // An Ed25519 signature is 64 bytes, or 88 base64 characters ending in two padding signs. 65
  // bytes also encode to 88 characters, so the length of the text alone cannot tell them apart; 63
  // bytes give 84.
  const struct {
    const char* fault;
    DynValue manifest;
  } cases[] = {
      {"not an object", DynArray{good}},
      {"size 0", with(good, "size", 0)},
      {"empty digest", with(good, "sha256", "")},
      {"null version", with(good, "version", nullptr)},
      {"signature a number", with(good, "signature", 5)},
      {"signature a list", with(good, "signature", DynArray{signature})},
      {"empty signature", with(good, "signature", "")},
      {"line break in signature",
       with(good, "signature", signature.substr(0, 40) + "\n" + signature.substr(40))},
      {"space in signature", with(good, "signature", " " + signature)},
      {"padding missing", with(good, "signature", signature.substr(0, signature.size() - 1))},
      {"after the padding", with(good, "signature", signature + "A")},
      {"63 bytes", with(good, "signature", base64_encode(std::string(63, 'x')))},
      {"65 bytes", with(good, "signature", base64_encode(std::string(65, 'x')))},
      {"member changed", with(good, "size", 11)},
      {"member added", with(good, "Signature", "x")},
      {"member removed", without_note},
      {"nested member changed", with(good, "nested", DynObject{{"a", 1}})},
      {"raw text signed", raw_utf8_signer},
  };
  for (const auto& [fault, manifest] : cases) {
    EXPECT_FALSE(manifest_entry_verify(manifest, kKey)) << fault;
  }
  // The key must be exactly 64 hex digits: 63, 65 and a leading "g" are refused.
  EXPECT_FALSE(manifest_entry_verify(good, kKey.substr(1)));
  EXPECT_FALSE(manifest_entry_verify(good, kKey + "0"));
  EXPECT_FALSE(manifest_entry_verify(good, "g" + kKey.substr(1)));
  EXPECT_FALSE(manifest_entry_verify(good, release_key_hex(signing_keys_from_seed("other"))));
}

}  // namespace
}  // namespace velmor::services
