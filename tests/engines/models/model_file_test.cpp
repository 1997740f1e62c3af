/*
 * Checks how a tuned model is kept on disk: written, read back, listed and refused. A file begins
 * with a 13-byte magic and an 8-byte manifest length, so the manifest text starts at byte 21.
 * Version 1 ends with the plain payload and carries a sha256 in its manifest; version 2 follows
 * the manifest with a nonce, a base and the sealed payload, which needs the runtime's built-in
 * model to open. The tests put version-1 bytes through the reader, then write or list them, and
 * look at the raw bytes as well as at what reads back.
 */
#include "engines/models/model_file.h"

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/models/builtin_models.h"
#include "engines/models/model_folder.h"
#include "engines/support/model_files.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The built-in pack and the tune come from the same helper with different arguments, because a
// tune has to match the built-in model in length and array layout to be kept.
class ModelFile : public testing::Test {
 protected:
  std::shared_ptr<EngineRuntime> runtime = runtime_with_builtin(small_pack(1));
  TempFolder folder;
  const std::string tune = small_pack(5);

  // Goes through a real file, since the reader takes a path and starts its errors with the file
  // name; that is why the expected errors begin with a.velmormodel. The copy folder keeps these
  // bytes apart from what a test writes under grand-live, and a later call overwrites the earlier
  // file.
  Outcome<LoadedModel> read(std::string_view bytes) {
    return model_file_read(*runtime, folder.write("copy/a.velmormodel", bytes));
  }
};

TEST_F(ModelFile, AVersionOneFileIsRewrittenSealedAndReadsBackTheSame) {
  const auto first = read(version_one_file(manifest_of("a"), tune));
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first->payload, tune);
  EXPECT_EQ(first->manifest.name, "Tune a");

  const Path path = folder / "grand-live/a.velmormodel";
  ASSERT_TRUE(model_file_write(*runtime, path, *first));
  const std::string written = read_file_bytes(path);
  EXPECT_THAT(written, StartsWith(kModelMagicV2));
  EXPECT_EQ(written.find(tune), written.npos) << "the payload is sealed";
  const std::string manifest = manifest_compact_text(manifest_to_json(first->manifest));
  // Only the payload is sealed: the manifest stays readable, in exactly its compact form.
  EXPECT_EQ(written.substr(21, manifest.size()), manifest);
  EXPECT_THAT(manifest, HasSubstr(R"("training":{"rate":12.5})"));

  const auto again = model_file_read(*runtime, path);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->payload, tune);
  EXPECT_EQ(json_dumps(manifest_to_json(again->manifest)),
            json_dumps(manifest_to_json(first->manifest)));

  // The same model goes to the same path again, so this also covers replacing an existing file.
  // The temporary name must be gone afterwards.
  ASSERT_TRUE(model_file_write(*runtime, path, *first));
  EXPECT_NE(read_file_bytes(path), written) << "every write has its own nonce";
  EXPECT_FALSE(is_file(folder / "grand-live/a.velmormodel.tmp"));
}

TEST_F(ModelFile, AVersionOneFileInAnotherLayoutStillReadsOnceListedAndRewritten) {
  // Laid out with spaces and the members in another order, its hash over those very bytes.
  DynObject manifest = manifest_of("a");
  // Taken out and set again, so that the member lands in another place than manifest_of gave it.
  manifest.remove("format");
  manifest.set("format", 1);
  std::string text = json_dumps(manifest);
  // The closing brace goes so that the hash can follow as the last member. The hash covers the
  // text without that member, then the payload. A reader therefore has to work from the original
  // bytes; writing the parsed JSON anew could change the spacing and break the match.
  text.pop_back();
  text += R"(,"sha256":")" + sha256_hex(json_dumps(manifest) + tune) + R"("})";
  std::string bytes(kModelMagicV1);
  // Eight length bytes, lowest first: a size of 300 would give 2C 01 and six zeros.
  for (int at = 0; at < 8; ++at) bytes += static_cast<char>((text.size() >> (8 * at)) & 0xFF);
  bytes += text;
  const auto first = read(bytes + tune);
  ASSERT_TRUE(first) << first.error();

  // The listing rewrites it sealed; the manifest stays byte for byte, so its hash still holds.
  folder.write("grand-live/a.velmormodel", bytes + tune);
  ASSERT_EQ(models_list(*runtime, folder.path(), "grand-live")->models.size(), 1U);
  const std::string written = read_file_bytes(folder / "grand-live/a.velmormodel");
  EXPECT_THAT(written, StartsWith(kModelMagicV2));
  EXPECT_EQ(written.substr(21, text.size()), text);
  const auto again = model_file_read(*runtime, folder / "grand-live/a.velmormodel");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->payload, tune);
}

TEST_F(ModelFile, RefusesDamageWithTheReadersWords) {
  const std::string good = version_one_file(manifest_of("a"), tune);
  std::string payload_changed = good;
  // Flips one bit of the payload and leaves the length and the manifest alone, so the hash is what
  // has to catch it.
  payload_changed.back() = static_cast<char>(payload_changed.back() ^ 1);
  DynObject format_two = manifest_of("a");
  format_two.set("format", 2);
  std::string long_manifest(kModelMagicV1);
  // The length bytes spell 0x400001, one more than 4 MiB, and that many spaces do follow. Nothing
  // is missing, so the refusal comes from the length itself.
  long_manifest += std::string("\x01\x00\x40\x00\x00\x00\x00\x00", 8) + std::string(0x400001, ' ');

  // Seven bytes after the magic are one short of a full length. The last two cases have neither
  // hash nor payload and still fail on their JSON, so the manifest is parsed before its hash is
  // looked at.
  const std::pair<std::string, std::string> cases[] = {
      {"VELMORMODEL3\nxxxxxxxx", "not an Velmor model file (it does not start with VELMORMODEL)"},
      {std::string(kModelMagicV1) + "1234567", "the model file is cut short (no manifest length)"},
      {long_manifest, "the model file is cut short or damaged (manifest length)"},
      {payload_changed, "the model file was changed or damaged (its sha256 does not match)"},
      {version_one_file(format_two, tune), "model file format 2 (this Velmor reads format 1)"},
      {std::string(kModelMagicV1) + std::string("\x02\0\0\0\0\0\0\0", 8) + "[]",
       "the manifest is not a JSON object"},
      {std::string(kModelMagicV1) + std::string("\x03\0\0\0\0\0\0\0", 8) + "{x}",
       "the manifest is not valid JSON (key must be a string at line 1 column 2)"},
  };
  for (const auto& [bytes, why] : cases) EXPECT_EQ(read(bytes).error(), "a.velmormodel: " + why);
}

TEST_F(ModelFile, ASealedFileOpensOnlyAgainstItsOwnBuiltInModel) {
  const Path path = folder / "grand-live/a.velmormodel";
  const LoadedModel model{manifest_from_json(manifest_of("a")), tune, {}};
  ASSERT_TRUE(model_file_write(*runtime, path, model));
  const std::string sealed = read_file_bytes(path);

  std::string manifest_changed = sealed;
  // Turns "Tune a" into "Xune a": the same length and still valid JSON, so the parser has nothing
  // to object to. The manifest is readable but bound to the seal, and the change surfaces on
  // unlocking.
  manifest_changed[manifest_changed.find("Tune a")] = 'X';
  EXPECT_EQ(read(manifest_changed).error(),
            "a.velmormodel: the model file was changed or damaged (it does not unlock)");
  const size_t after_manifest = 21 + manifest_compact_text(manifest_to_json(model.manifest)).size();
  // Eleven bytes after the manifest do not make a whole nonce. With 43 the nonce is complete, but
  // the base after it is not.
  EXPECT_EQ(read(sealed.substr(0, after_manifest + 11)).error(),
            "a.velmormodel: the model file is cut short (no nonce)");
  EXPECT_EQ(read(sealed.substr(0, after_manifest + 43)).error(),
            "a.velmormodel: the model file is cut short (no base)");

  // The file is intact here and just meets a different built-in pack, which gets its own message
  // instead of the one for damage.
  const auto other = runtime_with_builtin(small_pack(2));
  EXPECT_EQ(model_file_read(*other, path).error(),
            "a.velmormodel: this model is a tune of another version of the built-in model: tune "
            "a new one");
  // An empty built-in pack counts as none, so there is nothing to seal against.
  EXPECT_THAT(model_file_write(*runtime_with_builtin(""), path, model).error(),
              StartsWith("the built-in models are not available here"));
}

TEST(TuneCheck, FoldsArrayByArrayAndRefusesWhatIsNoTune) {
  const std::string builtin = small_pack(1);
  const std::string tune = small_pack(7);
  // Folding is a byte-wise XOR with the built-in model, so a second pass with the same model gives
  // the tune back.
  const auto folded = tune_check(tune, builtin);
  ASSERT_TRUE(folded) << folded.error();
  EXPECT_NE(*folded, tune);
  EXPECT_EQ(tune_check(*folded, builtin).value(), tune);

  // 0x61 ^ 0x78 = 0x19, 0x62 ^ 0x79 = 0x1b and 0x63 ^ 0x7a = 0x19.
  EXPECT_EQ(tune_check("abc", "xyz").value(), std::string("\x19\x1b\x19", 3));
  EXPECT_EQ(tune_check(std::string(10, 'a'), std::string(12, 'b')).error(),
            "this model is not a tune of the built-in model (10 bytes vs 12): only tunes of the "
            "built-in model can be kept");
  // The extra byte makes the lengths differ too, yet the complaint is about the arrays, so that
  // check comes first.
  std::string longer = tune;
  longer += "?";
  EXPECT_THAT(tune_check(longer, builtin).error(), HasSubstr("(bytes outside its arrays)"));
  // A single byte follows the magic where an eight-byte header length is due.
  EXPECT_EQ(pack_array_ranges("REFPACK1\xff").error(), "cut short");
}

TEST(ModelsList, ListsModelFilesNewestFirstAndTheUnreadableApart) {
  const auto runtime = runtime_with_builtin(small_pack(1));
  TempFolder folder;
  const std::string tune = small_pack(5);
  // a and b share the value 100 to test the tie: c with 200 comes first, then b before a, the
  // higher id first.
  folder.write("grand-live/a.velmormodel", version_one_file(manifest_of("a", 100), tune));
  folder.write("grand-live/b.velmormodel", version_one_file(manifest_of("b", 100), tune));
  folder.write("grand-live/c.velmormodel", version_one_file(manifest_of("c", 200), tune));
  folder.write("grand-live/d.velmormodel", "damaged");
  // An upper-case extension, no name before the extension, a further suffix and another type.
  // Their bytes are as bad as those of d, so one that was picked up would appear in unreadable and
  // break the count of one.
  for (const char* ignored : {"e.VELMORMODEL", ".velmormodel", "f.velmormodel.bak", "notes.txt"}) {
    folder.write(Path("grand-live") / ignored, "damaged");
  }

  const auto listing = models_list(*runtime, folder.path(), "grand-live");
  ASSERT_TRUE(listing) << listing.error();
  std::vector<std::string> ids;
  for (const auto& model : listing->models) ids.push_back(model.manifest.id);
  EXPECT_THAT(ids, ElementsAre("c", "b", "a"));
  ASSERT_EQ(listing->unreadable.size(), 1U);
  EXPECT_EQ(listing->unreadable[0].first, "d.velmormodel");
  EXPECT_THAT(read_file_bytes(folder / "grand-live/a.velmormodel"), StartsWith(kModelMagicV2));

  // A scenario folder that does not exist gives an empty list, while a name that is no id is an
  // error.
  EXPECT_THAT(models_list(*runtime, folder.path(), "nowhere")->models, IsEmpty());
  EXPECT_EQ(models_list(*runtime, folder.path(), "../x").error(), R"("../x" is not a scenario id)");
  EXPECT_EQ(model_load_by_id(*runtime, folder.path(), "grand-live", "z").error(),
            "no model z for grand-live");
  // Both arguments are bad here; the model id is the one reported.
  EXPECT_EQ(model_load_by_id(*runtime, folder.path(), "bad key", "a..b").error(),
            R"("a..b" is not a model id)");

  // Without the built-in model a version-1 file is listed and left as it is.
  folder.write("grand-masters/a.velmormodel", version_one_file(manifest_of("a"), tune));
  const auto plain = models_list(*runtime_with_builtin(""), folder.path(), "grand-masters");
  EXPECT_EQ(plain->models.size(), 1U);
  EXPECT_THAT(read_file_bytes(folder / "grand-masters/a.velmormodel"), StartsWith(kModelMagicV1));
  // The file is found by folder and name, but its manifest says grand-live, and the manifest
  // decides.
  EXPECT_EQ(model_load_by_id(*runtime, folder.path(), "grand-masters", "a").error(),
            "a is a model for grand-live, not grand-masters");
}

}  // namespace
}  // namespace velmor::engines
