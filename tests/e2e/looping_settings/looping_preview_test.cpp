/*
 * Drives the looping settings and their preview through Velmor's web routes against the practice
 * game. The first test selects a trainee, saves a mode, works out the expected parents from the
 * veterans the preview lists and compares them with the forecast; it then hands the preview's
 * digest back to arm the freeing of veterans. The second test switches the mode and checks that
 * its counts agree with each other. Both need a signed-in session before they save or read
 * anything.
 */
#include <algorithm>

#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

class LoopingPreview : public PracticeTest {
 protected:
  DynValue preview() const { return velmor.get("/api/looping/preview").json; }
  // The Setup's trainee, as the dashboard sends it.
  void choose_trainee() const {
    const DynValue card = run_request()["card_id"];
    ASSERT_EQ(velmor
                  .post("/api/selection",
                        {{"selection", DynObject{{"trainee", DynObject{{"id", card}}}}}})
                  .json["success"],
              true);
  }
  DynValue save(const DynObject& change) const {
    return velmor.post("/api/settings/looping", change).json;
  }
};

TEST_F(LoopingPreview, ForecastsTheNextParentsAndArmsFreeingFromItsDryRun) {
  ASSERT_TRUE(start_signed_in());
  choose_trainee();
  ASSERT_EQ(save({{"mode", "latest"}, {"careers_max", 3}})["summary"],
            "Latest two veterans \u00b7 0/3 careers");

  const DynValue shown = preview();
  ASSERT_EQ(shown["loaded"], true);
  const i64 trainee = py_int(shown["trainee"]["card_id"]);
  ASSERT_GT(trainee, 0);
  // The two newest own veterans of two characters, neither of them the trainee's.
  std::vector<i64> expected;
  // Starting with the trainee's own character makes the search below reject her veterans in the
  // same way as repeats. Dropping the last two digits of a card id gives the character, so 100101
  // and 100102 both count as 1001.
  std::vector<i64> charas{trainee / 100};
  for (const auto& veteran : shown["veterans"].items()) {
    const i64 chara = py_int(veteran["card_id"]) / 100;
    // Takes the first fitting veterans in list order, so the expectation relies on the preview
    // listing the newest first.
    if (expected.size() < 2 && std::find(charas.begin(), charas.end(), chara) == charas.end()) {
      expected.push_back(py_int(veteran["id"]));
      charas.push_back(chara);
    }
  }
  const DynValue& next = shown["next"];
  ASSERT_EQ(next["kind"], "own") << json_dumps(shown);
  EXPECT_EQ(next["used"], "latest");
  EXPECT_EQ((std::vector<i64>{py_int(next["parents"][0]["id"]), py_int(next["parents"][1]["id"])}),
            expected);

  const DynObject arm{{"box", DynObject{{"free_loop_veterans", true}}},
                      {"digest", shown["box"]["digest"]}};
  // The switch alone is refused: arming needs the digest of a dry run.
  EXPECT_EQ(save({{"box", DynObject{{"free_loop_veterans", true}}}})["success"], false);
  const DynValue armed = save(arm);
  EXPECT_EQ(armed["box_armed"], true) << json_dumps(armed);
  EXPECT_EQ(velmor.get("/api/settings/looping").json["settings"]["box"]["armed"]["digest"],
            shown["box"]["digest"]);
}

TEST_F(LoopingPreview, CountsTheEveryVozOnceRoundFromTheAccount) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(save({{"mode", "every"}})["success"], true);
  const DynValue every = preview()["every"];
  ASSERT_TRUE(every.is_object());
  EXPECT_EQ(every["round"], 1);
  EXPECT_GT(py_int(every["owned"]), 0);
  // In the first round the characters of the own veterans count as trained.
  EXPECT_GT(py_int(every["trained"]), 0);
  EXPECT_EQ(py_int(every["left"]), py_int(every["owned"]) - py_int(every["trained"]));
  EXPECT_TRUE(every["next"].is_object());
}

}  // namespace
}  // namespace velmor::e2e
