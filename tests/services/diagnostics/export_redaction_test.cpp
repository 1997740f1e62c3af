/*
 * Checks what may enter an export and in what form. A name is tested first, then the text is
 * anonymised, stripped of secrets and limited in length before it joins the list. JSON gets extra
 * care over layout and nesting, and two further tests cover masking settings and collecting viewer
 * ids from them.
 */
#include "services/diagnostics/export_redaction.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::services {
namespace {

TEST(ExportRedaction, LeavesOutSignInDataAndTheSettingsFile) {
  // The words are found anywhere in the path and in either case, so harmless names such as
  // author.txt are left out as well. config.json must be the whole last part of the path, which is
  // why the .bak copy passes.
  for (const char* name :
       {"config.json", "Config.JSON", "data/CONFIG.json", "steam_auth_data/x.txt",
        "sub\\auth\\a.log", "logs/token_cache.txt", "OAuth.json", "tokenizer.txt", "author.txt"}) {
    EXPECT_TRUE(export_name_excluded(name)) << name;
  }
  for (const char* name : {"settings/config.json.bak", "logs/velmor.log", "./x.txt"}) {
    EXPECT_FALSE(export_name_excluded(name)) << name;
  }
  ExportList list;
  export_add_text(list, "auth/x.txt", "text", {});
  EXPECT_TRUE(list.empty());
}

TEST(ExportRedaction, JsonKeepsItsLayoutUnlessAnonymisingChangesIt) {
  const AnonymiseOptions options{.viewer_ids = {"123456789"}};
  ExportList list;
  export_add_text(list, "a.json", "{\"x\":   1,\n \"token\": \"abc123secret\"}", options);
  export_add_text(list, "b.json", R"({"id": 123456789, "n": "é"})", options);
  export_add_text(list, "c.json", "not json 123456789", options);
  export_add_text(list, "d.JSON", "{\"id\": 123456789}", options);
  ASSERT_EQ(list.size(), 4);
  // No id occurs in a.json, so its spacing stays and only the token is replaced.
  EXPECT_THAT(list[0].text, testing::StartsWith("{\"x\":   1,\n"));
  EXPECT_THAT(list[0].text, testing::Not(testing::HasSubstr("abc123secret")));
  // Here an id was replaced, so the tree is written out anew with an indent of two, and é stays
  // unescaped.
  EXPECT_EQ(list[1].text, "{\n  \"id\": \"***(trainer 1)\",\n  \"n\": \"é\"\n}");
  // Text that does not parse, and a name ending in .JSON, are handled as plain text, where the
  // mark gets no quotes.
  EXPECT_EQ(list[2].text, "not json ***(trainer 1)");
  EXPECT_EQ(list[3].text, "{\"id\": ***(trainer 1)}");
}

TEST(ExportRedaction, GuardsDepthAndLength) {
  const std::string deep = std::string(257, '[') + std::string(257, ']');
  const std::string fits = std::string(256, '[') + std::string(256, ']');
  EXPECT_TRUE(json_too_deep(deep));
  // 256 levels are the most that pass.
  EXPECT_FALSE(json_too_deep(fits));
  EXPECT_FALSE(json_too_deep("\"" + deep + "\""));
  // An escaped quote does not end the string, so the brackets after it are not counted.
  EXPECT_FALSE(json_too_deep(R"("\"[[[[")"));

  ExportList list;
  export_add_text(list, "deep.json", deep, {});
  EXPECT_EQ(list.back().text, "\"***\"");
  export_add_text(list, "long.txt", std::string(750'001, 'a'), {});
  EXPECT_EQ(list.back().text.size(), 750'000);
  std::string wide;
  // The limit counts characters and not bytes: this text has 750,000 characters in 1,500,000 bytes
  // and is kept whole.
  for (int index = 0; index < 750'000; ++index) wide += "é";
  export_add_text(list, "wide.txt", wide, {});
  EXPECT_EQ(list.back().text, wide);
}

TEST(ExportRedaction, AFileIsAddedOnlyWhenItCanBeRead) {
  TempFolder folder;
  folder.write("x.log", "a\r\nb\xFF");
  ExportList list;
  export_add_file(list, "x.log", folder / "x.log", {});
  export_add_file(list, "missing.log", folder / "missing.log", {});
  export_add_file(list, "folder.log", folder.path(), {});
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].text, "a\nb\uFFFD");
}

TEST(ExportRedaction, SettingsLoseTheirSecrets) {
  const DynValue settings = R"({"password": "", "token": 0, "auth_ok": true, "api_key": "abc",
      "webhook_url": ["x"], "Steam_ID": 7, "name": "x", "nested": {"Password": "hunter2"},
      "note": "password=hunter2"})"_json;
  // Under a secret key, empty text, zero and booleans stay, while other values, even a whole list,
  // become "***".
  const DynValue masked = json_secrets_mask(settings);
  EXPECT_EQ(json_dumps(masked),
            R"({"password":"","token":0,"auth_ok":true,"api_key":"***","webhook_url":"***",)"
            R"("Steam_ID":"***","name":"x","nested":{"Password":"***"},)"
            R"("note":"password=<redacted>"})");
  // The input is left unchanged; the masking works on a copy.
  EXPECT_EQ(settings["api_key"], "abc");
}

TEST(ExportRedaction, CollectsViewerIdsUnderTheirKeys) {
  std::set<std::string> ids;
  // Text is trimmed and keeps its leading zero. Zero, text with letters, the fraction 12.0 and the
  // list under "viewer_ids" add nothing.
  viewer_ids_collect(R"({"viewer_id": " 0123 ", "seat_viewer_id": 0, "a": {"viewer_id": "12a"},
      "b": [{"viewer_id": 12.0}], "viewer_ids": ["1", "2"], "x": {"Viewer_ID": 5}})"_json,
                     ids);
  EXPECT_EQ(ids, (std::set<std::string>{"0123", "5"}));
}

}  // namespace
}  // namespace velmor::services
