// The community site and the lender search, as the practice game stands in for them.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/settings/settings_file.h"
#include "core/text/encoding.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Each test chooses how the program starts, since the API keys have to be in place beforehand.
// Tests about keys use start_with, and the deck test signs in instead.
class OutsideSites : public PracticeTest {
 protected:
  // Writes the settings as plain JSON without an envelope, as a user editing the file would, and
  // then starts the program on them. It must be called while the program is stopped.
  bool start_with(const DynObject& settings) {
    write_file_atomic(velmor.folder() / "config.json", json_dumps(settings));
    return velmor.start();
  }

  // No file under the program's home holds the secret in plain, in Base64 or in hex, nor does
  // config.json once its envelope is opened.
  void expect_sealed_everywhere(const std::string& secret) const {
    // The same secret in three spellings: "abc" would also be searched for as "YWJj" and "616263".
    const std::string forms[] = {secret, base64_encode(secret), hex_encode(secret)};
    const auto expect_absent = [&](const std::string& bytes, const Path& where) {
      for (const std::string& form : forms) {
        EXPECT_EQ(bytes.find(form), std::string::npos) << where << " holds " << form;
      }
    };
    // Starts one level above the program's folder, so files written beside it are covered too.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(velmor.folder().parent_path())) {
      if (entry.is_regular_file()) expect_absent(read_file_bytes(entry.path()), entry.path());
    }
    const Path config = velmor.folder() / "config.json";
    // The raw bytes of config.json were searched above, but a key could still stand in plain
    // inside the envelope, so the opened settings are searched as well.
    expect_absent(json_dumps(settings_file_read(json_loads_value(read_file_bytes(config)))),
                  config);
  }
};

// Each answer feeds the next request: browsing gives a viewer id, that trainer's profile gives a
// support card, and the card is used to find lenders and to build a deck. Any viewer id and card
// the game makes up will do.
TEST_F(OutsideSites, TheSitesAnswerWithThePracticeGamesOwnTrainers) {
  ASSERT_TRUE(start_with(
      {{"qorv_api_key", game.says("qorv_key")}, {"plovana_api_key", game.says("plovana_key")}}));
  EXPECT_EQ(velmor.get("/api/qorv/status").json["usable"], true);

  const DynValue parents = velmor.get("/api/qorv/parents/browse?min=1&limit=1").json;
  ASSERT_EQ(parents["success"], true) << json_dumps(parents);
  const DynValue viewer_id = parents["data"]["items"][0]["viewer_id"];
  ASSERT_TRUE(viewer_id.is_int());

  const DynValue trainer = velmor.get("/api/qorv/trainer?viewer_id=" + py_str(viewer_id)).json;
  ASSERT_EQ(trainer["success"], true) << json_dumps(trainer);
  EXPECT_EQ(trainer["data"]["viewer_id"], viewer_id);
  EXPECT_TRUE(trainer["link"].text().ends_with("/trainers/" + py_str(viewer_id)));
  const DynValue card = trainer["data"]["support"]["support_card_id"];

  const DynValue found = velmor
                             .post("/api/deck/lenders/find",
                                   {{"support_card_id", card}, {"limit_break", 0}, {"save", true}})
                             .json;
  ASSERT_EQ(found["saved"], true) << json_dumps(found);
  const DynArray& ids = found["viewer_ids"].items();
  // The trainer whose profile shows the card must be among its lenders, which ties the lender
  // search to the community site's data.
  EXPECT_NE(std::find(ids.begin(), ids.end(), viewer_id), ids.end());
  // With "save" set, the list is stored under the card's id as text and must come back unchanged
  // from the other route.
  EXPECT_EQ(velmor.get("/api/deck/lenders").json["lenders"][py_str(card)], found["viewer_ids"]);

  const DynValue deck = velmor.post("/api/qorv/deck", {{"cards", DynArray{card}}}).json;
  EXPECT_EQ(deck["success"], true) << json_dumps(deck);
  EXPECT_TRUE(deck["link"].is_string());

  // The keys that the user wrote in plain were sealed at the start, and still serve.
  ASSERT_EQ(velmor.stop(), 0);
  // Searched after the stop, so the files are no longer being written and include whatever the
  // exit saved.
  expect_sealed_everywhere(game.says("qorv_key"));
  expect_sealed_everywhere(game.says("plovana_key"));
  // This start has only the sealed keys to work with, so both services answer only if the keys can
  // be opened again.
  ASSERT_TRUE(velmor.start());
  EXPECT_EQ(velmor.get("/api/qorv/status").json["usable"], true);
  EXPECT_EQ(velmor.post("/api/deck/lenders/find", {{"support_card_id", card}}).json["success"],
            true);
}

TEST_F(OutsideSites, ARecommendedDeckIsBuiltAndAppliedForTheSignedInAccount) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.get("/api/session").status, 200);

  const DynValue recommended = velmor.get("/api/deck/recommend").json;
  ASSERT_EQ(recommended["success"], true) << json_dumps(recommended);
  EXPECT_FALSE(recommended["deck"].items().empty());

  // The route works out the deck anew, so the comparison below needs the same recommendation twice
  // for the same account.
  const DynValue applied = velmor.post("/api/deck/apply", {{"max_follows", 3}}).json;
  ASSERT_TRUE(applied.is_object()) << json_dumps(applied);
  EXPECT_EQ(applied["recommendation"]["deck"], recommended["deck"]);
  // The practice game offers a lender of the borrowed card in its pool, so no follow is needed.
  EXPECT_EQ(applied["success"], true);
  EXPECT_EQ(applied["applied"], true);
  EXPECT_EQ(applied["borrow"]["support_card_id"], recommended["borrowed"]["support_card_id"]);
  EXPECT_EQ(velmor.get("/api/session").json["selection"]["deck"]["name"], "Recommended");
}

TEST_F(OutsideSites, AKeyTheSiteRefusesTurnsItsFeaturesOff) {
  ASSERT_TRUE(start_with(
      {{"qorv_api_key", "qorv_" + std::string(43, 'x')}, {"plovana_api_key", "not-the-key"}}));
  // This request goes first because it is the one that meets the refusal; the status asked for
  // next must then report it.
  EXPECT_EQ(velmor.get("/api/qorv/banners").json["key_refused"], true);
  EXPECT_EQ(velmor.get("/api/qorv/status").json["key_refused"], true);
  const DynValue found = velmor.post("/api/deck/lenders/find", {{"support_card_id", 1}}).json;
  // A refused key leaves the search successful but empty, unlike a missing key, which fails it in
  // the next test. The text is compared, so the order of the members counts too.
  EXPECT_EQ(json_dumps(found), R"({"success":true,"viewer_ids":[],"saved":false})");
}

TEST_F(OutsideSites, WithoutKeysTheFeaturesSaySo) {
  // An empty object is still written to config.json, so the program starts with a settings file
  // that simply has no keys.
  ASSERT_TRUE(start_with({}));
  EXPECT_EQ(velmor.get("/api/qorv/status").json["usable"], false);
  EXPECT_EQ(velmor.get("/api/qorv/banners").json["detail"], "Qorv features are off in this build.");
  EXPECT_EQ(velmor.post("/api/deck/lenders/find", {{"support_card_id", 1}}).json["success"], false);
}

}  // namespace
}  // namespace velmor::e2e
