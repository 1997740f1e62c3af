/*
 * Runs it_agenda_build on a fixed setup and a game reply holding a reserved agenda, and checks
 * whose races end up in the start request. The fixture owns the race table and the runner handle.
 * Each build returns an agenda and also leaves its source mode in the handle's run_info and its
 * messages in the status log, so the tests read the result first and then those two shared places.
 */
#include "activities/independent_training/sessions/agenda_build.h"

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

const DynValue kSetup = R"({"start_chara": {"card_id": 100101, "scenario_id": 1}})"_json;
// Two races reserved in game, in years 1 and 2.
const DynValue kReserved = R"({"data": {"reserved_race_info": {"default_deck_num": 1,
    "reserved_race_array": [{"deck_num": 1, "race_array": [
      {"year": 1, "program_id": 501}, {"year": 2, "program_id": 502}]}]}}})"_json;

struct AgendaBuildTest : ::testing::Test {
  AgendaBuildTest() {
    // These rows tie program ids to race ids: the reserved programs 501 and 502 come out as 1501
    // and 2502 in the start request.
    game_data.races.meta_rows = {{.id = 1501, .program_id = 501, .turn = 20},
                                 {.id = 2502, .program_id = 502, .turn = 30}};
  }
  ItAgenda build(const DynValue& preset, const DynValue& reply = kReserved) {
    return it_agenda_build(
        {.game_data = game_data, .handle = handle, .friend_viewer_id = 9, .friend_card_id = 30012},
        reply, preset, kSetup);
  }
  std::vector<std::string> log() const {
    std::vector<std::string> lines;
    for (const ItStatusLine& line : handle.status->lock()->log) lines.push_back(line.detail);
    return lines;
  }

  data::GameDataSnapshot game_data;
  ItRunnerHandle handle{.clock = std::make_shared<ManualClock>()};
};

// Only the "velmor" row sends the preset's own race 7001; in the other three the reserved races
// replace it. The exact text "game" keeps its mode, while "Game" with a capital is recorded as
// "auto".
TEST_F(AgendaBuildTest, TheSourceModeDecidesWhoseRacesTheStartRuns) {
  const struct {
    const char* source;
    const char* mode;
    bool game_agenda;
    DynValue races;
  } cases[] = {{"velmor", "velmor", false, R"([7001])"_json},
               {"auto", "auto", true, R"([1501, 2502])"_json},
               {"Game", "auto", true, R"([1501, 2502])"_json},
               {"game", "game", true, R"([1501, 2502])"_json}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.source);
    const ItAgenda agenda =
        build(DynObject{{"auto_training_source", row.source}, {"extra_race_list", DynArray{7001}}});
    EXPECT_EQ(agenda.use_game_agenda, row.game_agenda);
    EXPECT_EQ(agenda.start_request["extra_race_list"], row.races);
    EXPECT_EQ(handle.run_info->lock()->source_mode, row.mode);
    EXPECT_EQ(agenda.start_request["friend_card_id"], DynValue(30012));
    EXPECT_EQ(agenda.start_request["delete_blocking_career"], DynValue(false));
  }
  // The four builds share one handle, so its log grows across the rows. The three rows that use
  // the game agenda each add this line once.
  EXPECT_EQ(std::ranges::count(log(), std::string("Using the Agenda you reserved in game (2 "
                                                  "race(s)) — the game built it, so it is "
                                                  "accepted as-is.")),
            3);
}

TEST_F(AgendaBuildTest, TheInGameChoiceWithoutAReservedAgendaFallsBackToThePreset) {
  // The recorded mode stays "game" although the game agenda is not used: run_info holds the
  // choice, the agenda holds what came of it.
  const ItAgenda agenda =
      build(DynObject{{"auto_training_source", "game"}}, R"({"data": {}})"_json);
  EXPECT_FALSE(agenda.use_game_agenda);
  EXPECT_EQ(handle.run_info->lock()->source_mode, "game");
  EXPECT_TRUE(
      log().front().starts_with("You chose the in-game setup, but no Agenda is reserved "
                                "in game right now"))
      << log().front();
}

TEST_F(AgendaBuildTest, APresetThatIsNoObjectCannotBeRead) {
  EXPECT_EQ(error_of([&] { build(R"([1])"_json); }),
            "AttributeError: 'list' object has no attribute 'get'");
}

}  // namespace
}  // namespace velmor::activities
