/*
 * Checks how a loop's saved cast is read and written. cast_settings_parse accepts any JSON value:
 * what it cannot use is replaced by a default or dropped, often with a note for the user, while
 * much of the state is repaired silently. cast_settings_write turns settings and state back into
 * JSON with a fixed key order, which lets the tests compare dumped text and check a full round
 * trip.
 */
#include "roster/looping/loop_cast.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

LoopCast parse(std::string_view text) { return cast_settings_parse(json_loads_value(text)); }

TEST(LoopCastReader, GivesTheDefaultsForNothingAndLaddersOnlyCastsWithoutAVersion) {
  const auto none = cast_settings_parse(DynValue());
  EXPECT_THAT(none.notes, IsEmpty());
  EXPECT_TRUE(none.settings.ladder);
  EXPECT_EQ(none.settings.size, 4);
  EXPECT_THAT(parse(R"("x")").notes,
              ElementsAre("cast: the saved value is not an object; using the defaults"));
  EXPECT_TRUE(parse("{}").settings.ladder);
  // A cast that has a version but no ladder key reads as ladder off, unlike the empty object
  // above, which gets the default.
  EXPECT_FALSE(parse(R"({"v": 1})").settings.ladder);
  const auto newer = parse(R"({"v": 2})");
  EXPECT_FALSE(newer.settings.ladder);
  EXPECT_THAT(newer.notes,
              ElementsAre("cast.v: saved by a newer version (2); reading what this version knows"));
}

// The views point at string literals, which live as long as the program, so the stored cases stay
// valid until the tests run.
struct NoteCase {
  std::string_view saved;
  std::string_view note;
};

class LoopCastNote : public testing::TestWithParam<NoteCase> {};

TEST_P(LoopCastNote, IsWordedForTheUser) {
  // One matcher in ElementsAre demands exactly one note, so each case may hold only a single
  // fault.
  EXPECT_THAT(parse(GetParam().saved).notes, ElementsAre(std::string(GetParam().note)));
}

INSTANTIATE_TEST_SUITE_P(
    Members, LoopCastNote,
    testing::Values(
        NoteCase{R"({"size": 6})", "cast.size: a loop has 3, 4 or 5 razo, not 6; using 4"},
        NoteCase{R"({"size": 5.0})", "cast.size: expected a whole number 0..100, got 5.0; using 4"},
        NoteCase{R"({"size": 3, "members": [1, 2, 3, 4, 5]})",
                 "cast.members: 5 razo for a pool of 3; using the first 3"},
        NoteCase{R"({"goal": "speed"})",
                 R"(cast.goal: "speed" is not skills / stat / affinity; using skills)"},
        NoteCase{R"({"goal": 1})", "cast.goal: expected a word, got 1; using skills"},
        NoteCase{R"({"targets": "a"})", R"(cast.targets: expected a list, got "a"; using none)"},
        NoteCase{R"({"stat": "Wisdom"})", R"(cast.stat: "wisdom" is not a stat; using speed)"},
        NoteCase{R"({"style": "sprinter"})",
                 R"(cast.style: "sprinter" is not a running style; using pace)"},
        NoteCase{R"({"ladder": 1})", "cast.ladder: expected true or false, got 1; using true"},
        NoteCase{R"({"keep_generations": 0})",
                 "cast.keep_generations: expected a whole number 1..100, got 0; using 2"},
        NoteCase{R"({"ticked_g1": 3})", "cast.ticked_g1: expected a list, got 3; using none"},
        NoteCase{
            R"({"state": {"next_step": -1}})",
            "cast.next_step: expected a whole number 0..9223372036854775807, got -1; using 0"}));

TEST(LoopCastReader, ReadsTheDefinitionLeniently) {
  // Numeric text counts as a number, and words are trimmed and matched without regard to case, so
  // " STAT " and "Late Surger" are recognised.
  const auto cast = parse(R"({"size": "5", "members": [1001, 1002, 1001, 0, "1003"],
      "goal": " STAT ", "targets": [" a ", "a", "", 5], "stat": " Stamina ", "style": "Late Surger"})");
  EXPECT_EQ(cast.settings.size, 5);
  EXPECT_THAT(cast.settings.members, ElementsAre(1001, 1002, 1003));
  EXPECT_EQ(cast.settings.goal, CastGoal::Stat);
  EXPECT_THAT(cast.settings.targets, ElementsAre("a"));
  EXPECT_EQ(cast.settings.stat, "stamina");
  EXPECT_EQ(cast.settings.style, CastStyle::Late);
  // Notes follow the order of the entries. The second "a" in targets is dropped without a note,
  // unlike the second 1001 in members.
  EXPECT_THAT(cast.notes, ElementsAre("cast.members: 1001 is listed twice; kept once",
                                      "cast.members: 0 is not an id; dropped",
                                      R"(cast.targets: "" is not a skill key; dropped)",
                                      "cast.targets: 5 is not a skill key; dropped"));
}

TEST(LoopCastReader, PinsOnlyCardsOfTheSlotsOwnCharacter) {
  // Card 100301 belongs to 1003 and not to 1002, so the second slot gets 0 and the pins stay
  // aligned with members. The third card has no slot and is dropped without a note.
  const auto pinned =
      parse(R"({"members": [1001, 1002], "member_cards": [100101, 100301, 100202]})");
  EXPECT_THAT(pinned.settings.member_cards, ElementsAre(100101, 0));
  EXPECT_THAT(pinned.notes,
              ElementsAre("cast.member_cards: card 100301 is not an outfit of the voz "
                          "in slot 2; not pinned"));
  // When the only pin is refused, the list comes back empty and not as zeros.
  EXPECT_THAT(parse(R"({"members": [1001, 1002], "member_cards": [100301]})").settings.member_cards,
              IsEmpty());
}

TEST(LoopCastReader, ReadsTheStateWithoutNotes) {
  // Seventy usable records have five strings mixed in. Only the last 60 are kept, so steps 0 to 9
  // fall away and the first one left is 10.
  DynArray records;
  for (int index = 0; index < 70; ++index) {
    records.push_back(DynObject{{"step", index}});
    if (index < 5) records.push_back("x");
  }
  // Size 3 allows the slots 0 to 2, so the kept slot 3 and the tried slot 7 are out of range and
  // disappear.
  DynValue saved = R"({"size": 3, "state": {"kept": 3, "tried": [2, 0, 2, "x", 7],
      "record": [[0, "12"], 5], "careers_since": [-1, 2],
      "pending": {"parents": [5], "anchor": {"viewer_id": 1, "trained_chara_id": 2}, "rung": -1}}})"_json;
  saved.slot("state").set("records", records);
  const auto cast = cast_settings_parse(saved);
  EXPECT_THAT(cast.notes, IsEmpty());
  EXPECT_EQ(cast.state.kept, std::nullopt);
  EXPECT_THAT(cast.state.tried, ElementsAre(0, 2));
  // The 5 becomes an empty list instead of being removed, because the position in record is the
  // slot number.
  EXPECT_THAT(cast.state.record, ElementsAre(ElementsAre(0, 12), IsEmpty()));
  EXPECT_THAT(cast.state.careers_since, ElementsAre(0, 2));
  ASSERT_EQ(cast.state.records.size(), 60u);
  EXPECT_EQ(cast.state.records.front().step, 10);
  ASSERT_TRUE(cast.state.pending);
  // A missing second parent is filled in as 0.
  EXPECT_EQ(cast.state.pending->parents, (std::pair<i64, i64>{5, 0}));
  // The anchor has no card_id and is dropped whole. A rung of -1 is dropped too, but 0 is a valid
  // rung, as the last check shows.
  EXPECT_EQ(cast.state.pending->anchor, std::nullopt);
  EXPECT_EQ(cast.state.pending->rung, std::nullopt);
  EXPECT_EQ(parse(R"({"state": {"pending": {"rung": 0}}})").state.pending->rung, 0);
}

TEST(LoopCastWriter, WritesOnlyTheOptionalKeysThatAreSet) {
  LoopCast cast;
  // The whole text is compared, so key order counts. Unset kept, tried and skills_all are left
  // out, whereas an unset pending is written as null.
  EXPECT_EQ(
      json_dumps(cast_settings_write(cast.settings, cast.state)),
      R"({"v":1,"members":[],"member_cards":[],"size":4,"goal":"skills","targets":[],)"
      R"("stat":"speed","style":"pace","allow_below_b":false,"keep_generations":2,)"
      R"("overdue_after":0,"ticked_g1":[],"ladder":true,"retry_max":3,)"
      R"("state":{"next_step":0,"record":[],"careers_since":[],"records":[],"pending":null}})");

  cast.settings.skills_all = true;
  cast.state.kept = 1;
  cast.state.tried = {0, 2};
  // A rung of 0 is a set value and must still be written; a test for zero instead of presence
  // would lose it.
  cast.state.records.push_back(
      {.parents = {3, 4}, .veteran = -1, .anchor = CastAnchor{1, 2, 3}, .rung = 0});
  const auto written = cast_settings_write(cast.settings, cast.state);
  EXPECT_EQ(
      json_dumps(written["state"]["records"][size_t{0}]),
      R"({"step":0,"member":0,"veteran":-1,"generation":0,"parents":[3,4],"anchor_used":false,)"
      R"("own_instead":false,"points":0,"rank_score":0,"key_stat":0,"sparks_gained":[],"at":0,)"
      R"("anchor":{"viewer_id":1,"trained_chara_id":2,"card_id":3},"rung":0})");
  EXPECT_EQ(json_dumps(written["state"]["kept"]), "1");
  EXPECT_EQ(json_dumps(written["state"]["tried"]), "[0,2]");
  // skills_all comes after state, at the very end, and the round trip below depends on that place.
  EXPECT_EQ(written.members().end()[-1].key, "skills_all");
}

TEST(LoopCastWriter, WritesWhatTheReaderReadsBack) {
  // The literal follows the writer's key order and holds values the reader accepts unchanged: kept
  // 2 and tried 1 fit size 3, and the pin 100101 belongs to 1001. A repaired value would make the
  // two texts differ.
  const auto saved = R"({"v":1,"members":[1001,1002,1003],"member_cards":[100101,0,0],"size":3,
      "goal":"affinity","targets":["skill:A"],"stat":"wit","style":"end","allow_below_b":true,
      "keep_generations":3,"overdue_after":2,"ticked_g1":[7],"ladder":true,"retry_max":1,
      "state":{"next_step":4,"record":[[11,0],[12]],"careers_since":[1,0,2],
      "records":[{"step":3,"member":0,"veteran":11,"generation":1,"parents":[9,8],"anchor_used":false,
      "own_instead":true,"points":-3,"rank_score":7,"key_stat":2,"sparks_gained":["skill:A"],"at":5}],
      "pending":{"step":4,"member":1,"parents":[11,12],"anchor_used":false,"own_instead":false,
      "points":120,"rung":1},"kept":2,"tried":[1]},"skills_all":true})"_json;
  const auto cast = cast_settings_parse(saved);
  EXPECT_THAT(cast.notes, IsEmpty());
  EXPECT_EQ(json_dumps(cast_settings_write(cast.settings, cast.state)), json_dumps(saved));
}

}  // namespace
}  // namespace velmor::roster
