/*
 * Checks the parts of the status document that show the current career's setup and the last error.
 * The setup section combines the run, the start request and the cached account data: names and
 * parents come from the cache, and the saved selection is used only to mark differences. An active
 * career of another trainee on the account replaces the start request as the source. Ids arrive as
 * numbers or as text and have to compare equal.
 */
#include "control/status/status_document.h"

#include "accounts/home/dashboard_state.h"
#include "control/status/setup_section.h"
#include "support/support.h"

namespace velmor::control {
namespace {

class SetupSection : public ::testing::Test {
 protected:
  SetupSection() {
    cache.home_data = R"({"parents": [{"instance_id": 3, "card_id": 100201},
        {"instance_id": "4", "card_id": 100901, "name": "Lent", "_is_guest": true}]})"_json;
    cache.selection = R"({"trainee": {"id": "100101"}, "deck": {"cards": [{"id": 1}, {"id": "2"}]},
        "veterans": [{"instance_id": 3}, {"instance_id": 9},
                     {"instance_id": 4, "_is_guest": true}]})"_json;
  }

  DynValue section(const DynValue& run = R"({"scenario_id": 0, "preset": "Fast"})"_json) const {
    return ui2_setup_section(run, start, cache, R"({"100101": "Ace", "100201": "Dam"})"_json,
                             engine);
  }

  accounts::HomeCache cache;
  // Stays null until a test fills it, as when the engine has not reported yet.
  DynValue engine;
  DynValue start = R"({"card_id": 100101, "scenario_id": "4", "deck": [2, 1, 0], "deck_id": 3,
      "friend_card_id": 7, "parents": [3, "4", -1], "rental_trained_chara_id": 4})"_json;
};

TEST_F(SetupSection, ShowsTheStartedCareer) {
  cache.account_record = R"({"career": {"active": false, "card_id": 100201}})"_json;
  // The career on record is not active, so its card is ignored. The run's scenario 0 falls back to
  // the start's "4", and the 0 in the deck and the -1 among the parents are dropped. Deck [2, 1]
  // matches the selected 1 and "2" because order does not count, and veteran 9, unknown to the
  // home data, makes no difference either.
  EXPECT_EQ(section(), R"j({"card_id": 100101, "trainee": "Ace", "scenario_id": 4, "preset": "Fast",
      "deck": [2, 1], "deck_id": 3, "friend_card_id": 7,
      "parents": [{"id": 3, "card_id": 100201, "name": "Dam", "borrowed": false},
                  {"id": 4, "card_id": 100901, "name": "Lent", "borrowed": true}],
      "differs_from_setup": {"trainee": false, "deck": false, "friend": false, "parents": false},
      "engine": {"kind": "rules", "label": "Logic Based (Rules)"}, "source": "start"})j"_json);

  start = nullptr;
  EXPECT_EQ(section(), DynValue());
}

TEST_F(SetupSection, ALearnedScenarioShowsTheEngineThatPlaysIt) {
  const DynValue grand_live = R"({"scenario_id": 3})"_json;
  EXPECT_EQ(section(grand_live)["engine"], DynValue());  // until the engine has said
  engine = R"({"kind": "learned", "label": "Learned: built-in"})"_json;
  EXPECT_EQ(section(grand_live)["engine"], engine);
  EXPECT_EQ(section(R"({"scenario_id": 5})"_json)["engine"], engine);
  // Scenario 1 shows the rules even though a learned engine has been reported.
  EXPECT_EQ(section(R"({"scenario_id": 1})"_json)["engine"]["kind"], "rules");
}

TEST_F(SetupSection, AnotherTraineesCareerOnTheAccountIsAResumedOne) {
  cache.account_record = R"({"career": {"active": true, "card_id": "100201", "parent_id_1": 0,
      "parent_id_2": 4, "support_card_ids": [5]}})"_json;
  const DynValue shown = section();
  EXPECT_EQ(shown["source"], "resume");
  // Parent id 0 means an empty place and is skipped, so only 4 is shown. The selection also has 3,
  // which is why the parents differ.
  EXPECT_EQ(shown["parents"],
            R"([{"id": 4, "card_id": 100901, "name": "Lent", "borrowed": true}])"_json);
  EXPECT_EQ(shown["differs_from_setup"],
            R"({"trainee": true, "deck": true, "friend": false, "parents": true})"_json);
}

TEST(LastErrorCard, CutsLongErrorsAndExplainsAFullBox) {
  EXPECT_EQ(last_error_card("", DynObject{}), DynValue());
  // The message is cut to 400 characters.
  EXPECT_EQ(last_error_card(std::string(1000, 'x'), DynObject{})["message"].text().size(), 400);
  for (const bool auto_delete : {false, true}) {
    const DynValue card =
        last_error_card("2511: Max Capacity or full",
                        DynObject{{"veterans_auto_delete_session_on_full", auto_delete}});
    EXPECT_EQ(card["kind"], "box_full");
    // The length tells which explanation was chosen: the text depends on whether full boxes are
    // cleared automatically.
    EXPECT_EQ(card["message"].text().size(), auto_delete ? 113 : 147);
  }
}

}  // namespace
}  // namespace velmor::control
