/*
 * Pins how a saved Looping value becomes settings and how settings go back to JSON. A bad member
 * does not fail the read: it falls back to a default, and a worded warning is collected beside it.
 * The parse helper takes JSON text through succession_settings_parse, while the write, strip,
 * summary and voz functions are also called directly. Several expectations compare dumped text, so
 * the order of the keys is part of what they check.
 */
#include "roster/looping/succession_settings.h"
#include "core/json/json.h"
#include "support/support.h"

namespace velmor::roster {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

SuccessionSettings parse(std::string_view text) {
  return succession_settings_parse(json_loads_value(text));
}

TEST(LoopingSettings, NullIsTheDefaultAndAnythingElseNotAnObjectIsOffWithAWarning) {
  // A default DynValue is null, which must stay silent, whereas the list below is reported.
  const auto none = succession_settings_parse(DynValue());
  EXPECT_EQ(none.mode, LoopingMode::Off);
  EXPECT_THAT(none.warnings, IsEmpty());
  EXPECT_THAT(parse("[1]").warnings,
              ElementsAre("looping: the saved value is not an object; Looping is off"));
}

// One saved value and the one warning it must give. The test compares the whole list of warnings,
// so a second warning from the same value fails the case too.
struct WarningCase {
  std::string_view saved;
  std::string_view warning;  // Empty: none.
};

class LoopingSettingsWarning : public testing::TestWithParam<WarningCase> {};

TEST_P(LoopingSettingsWarning, IsWordedForTheUser) {
  const auto settings = parse(GetParam().saved);
  if (GetParam().warning.empty()) {
    EXPECT_THAT(settings.warnings, IsEmpty());
  } else {
    EXPECT_THAT(settings.warnings, ElementsAre(std::string(GetParam().warning)));
  }
}

// Quoting differs by member: mode and best.objective show the word as saved, blanks included,
// while ace.fallback shows it trimmed. The text "12" passes as a whole number but true does not.
// For box.keep_latest, -1 is outside 0..1000 and 2 is inside but below the floor of 4; the two get
// different warnings and both end at 4. A null keep_sole_3star is silent, false is not. In
// loop_ids the repeated 3 goes without a word, and just "x" is named.
INSTANTIATE_TEST_SUITE_P(
    Members, LoopingSettingsWarning,
    testing::Values(
        WarningCase{R"({"mode": 3})", "mode: expected a word, got 3; Looping is off"},
        WarningCase{R"({"mode": " Sparks "})",
                    R"(mode: " Sparks " is not a Looping mode; Looping is off)"},
        WarningCase{R"({"careers_max": 100001})",
                    "careers_max: expected a whole number 0..100000, got 100001; using 0"},
        WarningCase{R"({"careers_max": true})",
                    "careers_max: expected a whole number 0..100000, got true; using 0"},
        WarningCase{R"({"careers_max": "12"})", ""},
        WarningCase{R"({"ace": 5})", "ace: expected an object; no ace"},
        WarningCase{R"({"ace": {"on": 2}})", "ace.on: expected true or false, got 2; using false"},
        WarningCase{R"({"ace": {"fallback": " Stop "}})",
                    R"(ace.fallback: "Stop" is not mode / pause; using mode)"},
        WarningCase{R"({"best": {"objective": " speed"}})",
                    R"(best.objective: " speed" is not built yet; using strength)"},
        WarningCase{R"({"best": {"min_affinity": "triple"}})",
                    R"(best.min_affinity: "triple" is not any / circle / double; using any)"},
        WarningCase{R"({"box": {"keep_latest": 2}})", "box.keep_latest: never below 4; using 4"},
        WarningCase{R"({"box": {"keep_latest": 4}})", ""},
        WarningCase{R"({"box": {"keep_latest": -1}})",
                    "box.keep_latest: expected a whole number 0..1000, got -1; using 4"},
        WarningCase{R"({"box": {"keep_sole_3star": false}})",
                    "box.keep_sole_3star: sole 3-star spark holders are always kept"},
        WarningCase{R"({"box": {"keep_sole_3star": null}})", ""},
        WarningCase{R"({"box": {"free_loop_veterans": true}})",
                    "box.free_loop_veterans: on without a shown dry run - nothing will be freed "
                    "until it is switched on from the Looping panel"},
        WarningCase{
            R"({"box": {"free_loop_veterans": true, "armed": {"digest": " abc ", "at": 1}}})", ""},
        WarningCase{R"({"state": {"loop_ids": [3, 3, "x", 5]}})",
                    R"(state.loop_ids: "x" is not a veteran id; dropped)"},
        WarningCase{R"({"state": {"keep_ids": 7}})",
                    "state.keep_ids: expected a list of ids, got 7; using none"},
        WarningCase{R"({"razo": []})", "razo: expected an object, got []; none"},
        WarningCase{R"({"razo": {"7": {"deck": true}}})",
                    "razo.7.deck: expected a deck number, got true; using the run's deck"}));

TEST(LoopingSettings, ReadsWordsTrimmedInAnyCaseAndAceAsLatestWithTheFixedVeteran) {
  EXPECT_EQ(parse(R"({"mode": " Cast "})").mode, LoopingMode::Cast);
  // The mode word "ace" is read as Latest with the ace switched on, which overrides the saved
  // "on": false. The saved own_id is kept.
  const auto ace = parse(R"({"mode": "ACE", "ace": {"on": false, "own_id": 123}})");
  EXPECT_EQ(ace.mode, LoopingMode::Latest);
  EXPECT_TRUE(ace.ace.on);
  EXPECT_EQ(ace.ace.own_id, 123);
  // An own_id of 0 means no veteran, so it reads as unset.
  EXPECT_EQ(parse(R"({"ace": {"own_id": 0}})").ace.own_id, std::nullopt);
}

TEST(LoopingSettings, KeepsWhatTheStateAndTheBoxHoldAsTheyMayBeStored) {
  // In done, the repeated 100101 is stored once, "100102" is read as a number and 99 is dropped;
  // pending 5 is refused as well, though 5 is a good veteran id in loop_ids. A round of -2 becomes
  // 0. The digest is trimmed, and with it the box counts as armed.
  const auto settings = parse(R"({
    "box": {"free_loop_veterans": true, "armed": {"digest": " abc ", "at": 1}},
    "state": {"last_parents": [5, 6], "loop_ids": [3, 3, 5],
              "every": {"done": [100101, 100101, 99, "100102"], "round": -2, "pending": 5,
                        "skip": {"day": "2026-01-01", "ids": [100101]}}}})");
  EXPECT_EQ(settings.box.armed_digest, "abc");
  EXPECT_TRUE(settings.box.armed());
  EXPECT_EQ(settings.state.last_parents, (std::pair<i64, i64>{5, 6}));
  EXPECT_THAT(settings.state.loop_ids, ElementsAre(3, 5));
  EXPECT_THAT(settings.state.every.done, ElementsAre(100101, 100102));
  EXPECT_EQ(settings.state.every.round, 0);
  EXPECT_EQ(settings.state.every.pending, std::nullopt);
  EXPECT_EQ(settings.state.every.skip["day"].text(), "2026-01-01");
  // The last parents are kept as exactly two ids. A 0 in the pair or a third id drops the whole
  // value, so no half pair is left behind.
  EXPECT_EQ(parse(R"({"state": {"last_parents": [5, 0]}})").state.last_parents, std::nullopt);
  EXPECT_EQ(parse(R"({"state": {"last_parents": [5, 6, 7]}})").state.last_parents, std::nullopt);
}

TEST(LoopingSettings, StripsTheAnchorKeysOfTheCastMovingTheLastKeyIntoEachGap) {
  // Key order is compared here. Taking anchor out of v, anchor, members, own_instead, state moves
  // state into second place; own_instead is then the last key and just goes, leaving v, state,
  // members. The nested state loses its waiting_anchor in the same call.
  const auto cast = cast_anchor_strip(
      R"({"v": 1, "anchor": 2, "members": [1], "own_instead": true,
          "state": {"waiting_anchor": 1, "next_step": 0}})"_json);
  EXPECT_EQ(json_dumps(cast), R"({"v":1,"state":{"next_step":0},"members":[1]})");
  // Parsing strips the cast as well, so settings read from a saved value no longer hold the anchor
  // keys.
  EXPECT_EQ(json_dumps(parse(R"({"cast": {"anchor": 1, "size": 3}})").cast), R"({"size":3})");
}

TEST(LoopingSettings, WritesTheNormalisedFormThatReadsBackTheSame) {
  // Members left out here are written with their defaults, such as keep_sole_3star as true and
  // armed as null. The text "10" comes back as a number, " every " and " Mile " lose their blanks,
  // and the razo entries are written in ascending order of id although 1002 was saved first. An
  // unset deck is written as 0, an unset preset as empty text and an unset pending as 0.
  const auto settings = parse(R"({
    "mode": " every ", "careers_max": "10", "ace": {"on": true, "own_id": 9, "fallback": "pause"},
    "best": {"min_affinity": "double"}, "box": {"keep_latest": 6, "reserve": 1},
    "cast": {"size": 3}, "farm": [1],
    "razo": {"1002": {"deck": 2}, "1001": {"preset": " Mile "}},
    "state": {"careers": 2, "keep_ids": [4], "every": {"round": 2, "done": [100101]}}})");
  const auto written = succession_settings_write(settings);
  EXPECT_EQ(
      json_dumps(written),
      R"({"mode":"every","careers_max":10,"ace":{"on":true,"own_id":9,"fallback":"pause"},)"
      R"("best":{"objective":"strength","min_affinity":"double"},)"
      R"("box":{"free_loop_veterans":false,"keep_latest":6,"reserve":1,"keep_sole_3star":true,)"
      R"("armed":null},"cast":{"size":3},"farm":[1],)"
      R"("state":{"started_at":0,"careers":2,"loop_ids":[],"keep_ids":[4],"last_parents":null,)"
      R"("hit":null,"every":{"round":2,"done":[100101],"pending":0,"skip":null}},)"
      R"("razo":{"1001":{"deck":0,"preset":"Mile"},"1002":{"deck":2,"preset":""}}})");
  // Reading the written form and writing it again must give the same text; otherwise settings
  // would drift a little with each save.
  EXPECT_EQ(json_dumps(succession_settings_write(succession_settings_parse(written))),
            json_dumps(written));
  // With no entries, razo is written as null and not as an empty object.
  EXPECT_EQ(json_dumps(succession_settings_write({})["razo"]), "null");
}

TEST(LoopingSettings, MarksOnlyASavedValueAsStored) {
  EXPECT_FALSE(looping_settings_read(R"({})"_json).stored);
  EXPECT_FALSE(looping_settings_read(R"({"account_looping": null})"_json).stored);
  // A value of the wrong type still counts as stored and gives its warning, so the stored flag
  // says that something was saved, not that it could be used.
  const auto text = looping_settings_read(R"({"account_looping": "x"})"_json);
  EXPECT_TRUE(text.stored);
  EXPECT_EQ(text.warnings.size(), 1u);
}

TEST(LoopingSettings, SummarisesTheModeTheRoundAndTheCareers) {
  EXPECT_EQ(looping_summary_text({}), "Off");
  // No round is saved here, yet the text shows round 1. The number trained is the length of the
  // done list.
  EXPECT_EQ(
      looping_summary_text(parse(
          R"({"mode": "every", "state": {"careers": 2, "every": {"done": [100101, 100201]}}})")),
      "Every voz once \u00b7 round 1, 2 trained \u00b7 2 careers");
  // The word is singular for one career without a limit, but stays plural once a limit is shown,
  // as in 1/1 below.
  EXPECT_EQ(looping_summary_text(parse(R"({"mode": "ace", "state": {"careers": 1}})")),
            "Latest two veterans + fixed veteran \u00b7 1 career");
  EXPECT_EQ(
      looping_summary_text(parse(
          R"({"mode": "best", "ace": {"on": true}, "careers_max": 10, "state": {"careers": 3}})")),
      "Best by score + fixed veteran \u00b7 3/10 careers");
  EXPECT_EQ(
      looping_summary_text(parse(R"({"mode": "cast", "careers_max": 1, "state": {"careers": 1}})")),
      "Pool loop \u00b7 1/1 careers");
  // For farm, the fixed veteran and the career limit are both left out of the text, although both
  // are set.
  EXPECT_EQ(
      looping_summary_text(parse(R"({"mode": "farm", "ace": {"on": true}, "careers_max": 5})")),
      "Spark farm (not available yet)");
}

TEST(PerTraineeSettings, DropsWhatIsNoTraineeOrNoDeckAndKeepsTheLaterOfTwoKeys) {
  std::vector<std::string> warnings;
  // The key " 7 " is trimmed to 7 and its deck "3" read as 3, while deck 2.9 is cut to 2. Entry 10
  // loses its deck of 1001 and then has nothing left to keep; 13 and 14 hold nothing to begin with
  // and go without a warning. "+012" is the same id as "12", so its deck 4 replaces the 1. That
  // leaves 7, 9, 11 and 12.
  const auto saved =
      R"({" 7 ": {"deck": "3"}, "0": {}, "abc": {}, "8": "x", "9": {"deck": 2.9, "preset": 5},
          "10": {"deck": 1001}, "11": {"preset": " P ", "color": 1}, "12": {"deck": 1},
          "+012": {"deck": 4}, "13": null, "14": {"deck": 0}})"_json;
  const auto razo = voz_settings_parse(&saved, warnings);
  EXPECT_THAT(
      warnings,
      ElementsAre(R"(razo: "0" is not an voz; dropped)", R"(razo: "abc" is not an voz; dropped)",
                  "razo.8: expected an object; dropped",
                  "razo.9.preset: expected a preset name, got 5; using the run's preset",
                  "razo.10.deck: expected a deck number, got 1001; using the run's deck"));
  ASSERT_EQ(razo.size(), 4u);
  EXPECT_EQ(razo.at(7).deck, 3);
  EXPECT_EQ(razo.at(9).deck, 2);
  EXPECT_EQ(razo.at(11).preset, "P");
  EXPECT_EQ(razo.at(12).deck, 4);

  warnings.clear();
  // A preset name may have up to 120 characters. One of 121 is refused with a warning, and since
  // its entry sets nothing else, the entry goes too.
  const DynValue names = DynObject{{"1", DynObject{{"preset", std::string(121, 'a')}}},
                                   {"2", DynObject{{"preset", std::string(120, 'b')}}}};
  const auto long_name = voz_settings_parse(&names, warnings);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(long_name.count(1), 0u);
  EXPECT_EQ(long_name.at(2).preset.size(), 120u);
}

TEST(PerTraineeSettings, NamesEachPresetOnceInOrder) {
  // Entry 4 sets just a deck, so its empty preset is not a name to list. The names come sorted by
  // text, not in the order of the ids.
  const VozSettings razo{{1, {"b", 0}}, {2, {"a", 1}}, {3, {"b", 0}}, {4, {"", 2}}};
  EXPECT_THAT(voz_preset_names(razo), ElementsAre("a", "b"));
}

}  // namespace
}  // namespace velmor::roster
