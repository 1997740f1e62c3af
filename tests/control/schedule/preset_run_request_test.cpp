/*
 * Checks how a preset's saved selection is turned into the request that starts a career, or into a
 * refusal text. The fixture saves a preset named Speed with the given selection and asks for it by
 * name, with scenario 4. An answer holds either a request or an error, so tests check the value
 * before they read it. Unusable ids are skipped, and only a selection left without a trainee or a
 * deck is refused for that.
 */
#include "control/schedule/preset_run_request.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::control {
namespace {

class PresetRunRequest : public testing::Test {
 protected:
  schedule::Answer<career::RunCareerRequest> request_of(DynValue selection,
                                                        std::string_view asked = "Speed") {
    DynValue preset = DynObject{{"name", "Speed"}};
    // A null selection leaves the key out, so the preset is one that never had a selection saved.
    if (!selection.is_null()) preset.set("selection", std::move(selection));
    presets.put(std::move(preset));
    return preset_run_request(presets, lookup, asked, 4);
  }

  TempFolder folder;
  roster::PresetStore presets{folder.path()};
  data::GameDataLookup lookup;
};

TEST_F(PresetRunRequest, ASavedSelectionBecomesTheWindowsCareer) {
  const auto answer = request_of(R"({
    "trainee": {"id": 100101},
    "deck": {"id": 7, "cards": [{"id": 0}, "x", {"id": 30010}, {"id": 30020}]},
    "veterans": [{"instance_id": 11, "_is_guest": true}, {"instance_id": 12},
                 {"instance_id": 13}, {"instance_id": 14}],
    "friend": {"viewer_id": 555, "support_card_id": 30030}})"_json,
                                 "  Speed ");
  ASSERT_TRUE(answer.value) << answer.error;
  const career::RunCareerRequest& request = *answer.value;
  EXPECT_EQ(request.preset_name, "Speed");
  EXPECT_EQ(request.card_id, 100101);
  EXPECT_EQ(request.deck_id, 7);
  // Id 0 and the bare text "x" are dropped, and the two usable cards keep their order.
  EXPECT_EQ(request.support_card_ids, (std::vector<i64>{30010, 30020}));
  // Veteran 11 is marked as a guest and passed over, so 12 and 13 become the parents; 14 finds
  // both places taken.
  EXPECT_EQ(request.parent_id_1, 12);
  EXPECT_EQ(request.parent_id_2, 13);
  EXPECT_EQ(request.friend_viewer_id, 555);
  EXPECT_EQ(request.friend_card_id, 30030);
  EXPECT_EQ(request.scenario_id, 4);
  EXPECT_EQ(request.use_tp, 30);
  EXPECT_EQ(request.max_steps, 2500);
  EXPECT_FALSE(request.dev_mode);
}

TEST_F(PresetRunRequest, AGuestParentTakesTheSecondPlaceAndTheOwnOneStandsBy) {
  const auto answer = request_of(R"({
    "trainee": {"id": 100101}, "deck": {"id": 7, "cards": [{"id": 30010}]},
    "veterans": [{"instance_id": 12}, {"instance_id": 13}],
    "guestParents": [{"instance_id": 0}, {"instance_id": 900, "viewer_id": 77}]})"_json);
  ASSERT_TRUE(answer.value) << answer.error;
  // The guest with instance id 0 is skipped and 900 is borrowed from viewer 77. It takes the
  // second place, so parent 2 is sent as 0 and veteran 13 moves to the backup.
  EXPECT_EQ(answer.value->parent_id_1, 12);
  EXPECT_EQ(answer.value->parent_id_2, 0);
  EXPECT_EQ(answer.value->backup_parent_id, 13);
  EXPECT_EQ(answer.value->rental_viewer_id, 77);
  EXPECT_EQ(answer.value->rental_trained_chara_id, 900);
}

TEST_F(PresetRunRequest, ASelectionThatCannotStartSaysWhy) {
  struct Case {
    const char* selection;
    const char* refusal;
  };
  // A missing and an empty selection get the same refusal. A trainee id that is no number counts
  // as no trainee, and a deck whose only card is 0 counts as no deck. In the last row "Tazuna
  // (Summer)" and "Tazuna" are one character, since the part in brackets is ignored. That row
  // needs its own raw string delimiter because its text contains a bracket followed by a quote.
  const Case cases[] = {
      {"null", "preset 'Speed' has no saved selection - save one into it from Setup first"},
      {"{}", "preset 'Speed' has no saved selection - save one into it from Setup first"},
      {R"({"trainee": {"id": "abc"}, "deck": {"id": 7, "cards": [{"id": 1}]}})",
       "preset 'Speed': its selection has no trainee"},
      {R"({"trainee": {"id": 100101}, "deck": {"id": 7, "cards": [{"id": 0}]}})",
       "preset 'Speed': its selection has no deck"},
      {R"j({"trainee": {"id": 100101, "name": "Tazuna (Summer)"},
           "deck": {"id": 7, "cards": [{"id": 30010, "name": "Tazuna"}]}})j",
       "preset 'Speed': its deck uses a Tazuna support card while training Tazuna (same "
       "character) - the game rejects that start"},
  };
  for (const Case& row : cases) {
    const auto answer = request_of(json_loads_value(row.selection));
    EXPECT_FALSE(answer.value) << row.selection;
    EXPECT_EQ(answer.error, row.refusal);
  }
  // The name is trimmed before the lookup, and the message shows the trimmed form.
  EXPECT_EQ(preset_run_request(presets, lookup, " Stamina ", 4).error, "no preset named 'Stamina'");
}

}  // namespace
}  // namespace velmor::control
