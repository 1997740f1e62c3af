/*
 * Checks the choices made up for special events, the rows and slots built for a trainee, and the
 * padded columns written from them. The special choices come from a fixed set for each kind, with
 * a trainee's page or meta filling in the stats, and the builder uses them for a dance story that
 * has no named event. A trainee's result refers to the shared row list by index and to its own
 * story list by slot, so the expected pairs below read as row, then slot.
 */
#include "engines/policy_tables/events/trainee_events.h"

#include <gtest/gtest.h>

#include "core/json/json.h"
#include "core/value/value.h"
#include "engines/policy_tables/events/special_events.h"
#include "event_world.h"

namespace velmor::engines {
namespace {

// Flattens a choice set to text, with a bar after each choice. The values are strings that carry
// their own sign, so type and value join as speed+10, and a missing set reads as nothing.
std::string first_effects(const std::optional<DynValue>& choices) {
  if (!choices) return "nothing";
  std::string text;
  for (const DynValue& choice : (*choices)["choices"].items()) {
    for (const DynValue& effect : choice["effects"].items()) {
      text += py_str(effect["type"]) + py_str(effect["value"]) + " ";
    }
    text += "| ";
  }
  return text;
}

TEST(SpecialEventChoices, TheNewYearStatComesFromThePageTheMetaOrSpeed) {
  EventWorld world({});
  // Trainees whose ids share the first four digits belong to one character and can lend each other
  // a meta: 100302 takes guts from 100301. 100201 has a sibling with power but must not reach it.
  world.events_file("character_event_data.json", R"({
    "100101": {"special_event_meta": {"new_years_resolution_stat": 3}},
    "100201": {"special_event_meta": [1]},
    "100202": {"special_event_meta": {"new_years_resolution_stat": "power"}},
    "100301": {"special_event_meta": {"new_years_resolution_stat": "guts"}},
    "100302": {"special_event_meta": {}}
  })");
  world.events_file("event_pages/chara_100501.json",
                    R"({"events": {"__special__": {"nyear": "in"}}})");
  // Page codes are case-sensitive: "in" gives wisdom, while "IN" is unknown and falls through to
  // speed.
  world.events_file("event_pages/chara_100601.json",
                    R"({"events": {"__special__": {"nyear": "IN"}}})");
  EventsBuildContext& context = world.open();
  const auto stat = [&](i64 trainee) {
    return py_str((*special_event_choices(context, "new_year", trainee,
                                          {}))["choices"][0]["effects"][0]["type"]);
  };
  EXPECT_EQ(stat(100501), "wisdom");
  EXPECT_EQ(stat(100101), "3");
  EXPECT_EQ(stat(100201), "speed") << "a meta that is no object ends the search";
  EXPECT_EQ(stat(100302), "guts") << "an empty meta of its own counts as none";
  EXPECT_EQ(stat(100601), "speed");
  EXPECT_EQ(first_effects(special_event_choices(context, "new_year", 100501, {})),
            "wisdom+25 | energy+20 | skill_points+20 | ");
}

TEST(SpecialEventChoices, EachKindHasItsFixedSet) {
  EventWorld world({});
  // The number is skipped and the first two known codes are used, so "gu" is left over. The second
  // page has only one known code, as "PO" does not count, and a lesson without two stats gives no
  // set at all.
  world.events_file("event_pages/chara_100101.json",
                    R"({"events": {"__special__": {"dance": ["sp", 5, "po", "gu"]}}})");
  world.events_file("event_pages/chara_100201.json",
                    R"({"events": {"__special__": {"dance": ["sp", "PO"]}}})");
  EventsBuildContext& context = world.open();
  EXPECT_EQ(first_effects(special_event_choices(context, "dance_lesson", 100101, {})),
            "speed+10 | power+10 | ");
  EXPECT_EQ(first_effects(special_event_choices(context, "dance_lesson", 100201, {})), "nothing");
  EXPECT_EQ(first_effects(special_event_choices(context, "fan_letter", 0, {})),
            "mood+1 skill_points+30 | ");
  EXPECT_EQ(first_effects(special_event_choices(context, "new_year_2", 0, {})),
            "energy+30 | all_stats+8 | skill_points+35 | ");
  // Extra training needs a stat name, so an empty one gives no set. Kinds are matched exactly, and
  // a capital letter is enough to miss.
  EXPECT_EQ(first_effects(special_event_choices(context, "extra_training", 0, "")), "nothing");
  EXPECT_EQ(first_effects(special_event_choices(context, "Fan_letter", 0, {})), "nothing");
  EXPECT_EQ(first_effects(special_event_choices(context, std::nullopt, 0, {})), "nothing");
  // Compares the whole text, so the order of the keys is fixed too. The first choice has two
  // outcomes at 80 and 20 that differ only in heal_status; the second is a plain energy gain.
  EXPECT_EQ(
      json_dumps(*special_event_choices(context, "extra_training", 0, "guts"), kJsonSpaced),
      R"({"choices": [{"outcomes": [[{"type": "npc_bond", "target_id": 102, "value": "+5"}, )"
      R"({"type": "guts", "value": "+5"}, {"type": "energy", "value": "-5"}], )"
      R"([{"type": "npc_bond", "target_id": 102, "value": "+5"}, {"type": "guts", "value": "+5"}, )"
      R"({"type": "energy", "value": "-5"}, {"type": "heal_status"}]], "probs": [80, 20], )"
      R"("random_either": true}, {"effects": [{"type": "energy", "value": "+5"}]}]})");
  const DynValue acupuncture = *special_event_choices(context, "acupuncture", 0, {});
  EXPECT_EQ(acupuncture["choices"].size(), 5u);
  EXPECT_EQ(acupuncture["choices"][1]["outcomes"][0][0],
            R"({"type": "obtain_skill", "skill_id": 200352, "value": 1})"_json);
  EXPECT_EQ(acupuncture["choices"][3]["probs"], "[85, 15]"_json);
  // Without effects there is still one choice, with an empty list, so readers can index the first
  // choice.
  EXPECT_EQ(json_dumps(effects_choice_set({}), kJsonSpaced), R"({"choices": [{"effects": []}]})");
}

TEST(SpecialEventChoices, ABrokenPageFailsEveryKind) {
  EventWorld world({});
  world.events_file("event_pages/chara_7.json", "[]");
  EventsBuildContext& context = world.open();
  // The page is an array where an object is needed. An unknown kind gives nothing for a trainee
  // without a page, so the throw shows that the page is read before the kind is decided.
  EXPECT_THROW(special_event_choices(context, "no such kind", 7, {}), Error);
}

// Trainee 100101 of character 1001: personal, outing, secret, race-lock and dance events.
EventWorldSql trainee_world() {
  // Character 1001's stories start at 501001000. Hello appears under two story ids, Sibling only
  // has choices for 100102 alone, and the last Locked text belongs to another character; none of
  // these may add a row for 100101. The two locks of 1001 share one story title and differ in
  // their first number, 30 and 40.
  return {
      .stories = "(501001101), (501001102), (501001720)",
      .texts =
          "(181, 501001113, 'Hello'), (181, 501001120, 'Sibling only'), "
          "(181, 501001130, 'Ours too'), (181, 501001508, 'Hello'), "
          "(181, 501001506, 'Dance'), (181, 501001715, 'Extra'), (181, 501001800, 'Secret'), "
          "(181, 501001810, 'Open secret'), (181, 501001702, 'Outing'), "
          "(181, 501001140, 'Locked'), (181, 502001001, 'Locked')",
      .race_locks = "(1001, 30, 100114001), (1001, 40, 100114001), (2001, 5, 200100101)",
      .card_rarities = "(100101, 3, 1)",
      .skill_sets = "(1, 100011, 0)",
  };
}

TEST(TraineeEvents, BuildsEachFamilyWithItsSlots) {
  EventWorld world(trainee_world());
  world.events_file("character_event_data.json", R"({
    "100101": {"events": [{"name": "Hello", "choices": [{}]}, {"name": "Ours too", "choices": [{}]},
                          {"name": "Outing", "choices": []},
                          {"name": "Secret", "section": "secret", "conditions": [1], "choices": [{}]},
                          {"name": "Open secret", "section": "secret", "choices": [{}]},
                          {"name": "Locked", "choices": [{}]}]},
    "100102": {"events": [{"name": "Sibling only", "choices": [{}]}, {"name": "Ours too", "choices": [{}]}]}
  })");
  world.events_file("event_pages/chara_100101.json",
                    R"({"events": {"__special__": {"dance": ["sp", "gu"]}}})");
  EventsBuildContext& context = world.open();
  // Two rows are already in the list, so the builder has to append and its indexes start at 2, not
  // 0.
  EventRowList rows(2);
  const auto events =
      trainee_events_build(context, {{100011, 4}, {10011 * 1 + 890001, 2}}, rows, 100101);
  ASSERT_TRUE(events) << events.error();
  std::string listed;
  for (size_t at = 2; at < rows.size(); ++at) {
    listed += fmt::format("{} {} {}{}\n", rows[at].fam, rows[at].sid, int(rows[at].serve_ci),
                          int(rows[at].owner_kind));
  }
  // The last two digits are serve_ci and the owner kind. Open secret has no conditions and appears
  // both as a personal and as a secret row, while Secret has one and is secret only. Each of the
  // two locks gets its own row for the same story.
  EXPECT_EQ(listed,
            "3 501001113 02\n3 501001130 02\n3 501001506 02\n3 501001810 02\n"
            "4 501001702 02\n5 501001800 12\n5 501001810 12\n6 501001140 12\n6 501001140 12\n"
            "9 501001101 00\n");
  // Every story takes one slot even when several rows use it: 501001810 fills slot 3 for both row
  // 5 and row 8, and the two Locked rows share slot 6.
  EXPECT_EQ(events->sids, (std::vector<i64>{501001113, 501001130, 501001506, 501001810, 501001702,
                                            501001800, 501001140, 501001720}));
  EXPECT_EQ(events->personal, (std::vector<std::pair<i64, i64>>{{2, 0}, {3, 1}, {4, 2}, {5, 3}}));
  EXPECT_EQ(events->secret, (std::vector<std::pair<i64, i64>>{{7, 5}, {8, 3}}));
  // Of the locks at 30 and 40, the one at 40 is kept, together with its row 10 and slot 6.
  EXPECT_EQ(events->lock, (std::array<i64, 3>{40, 10, 6}));
  EXPECT_EQ(events->new_year, 11);
  // Slot 7 is story 501001720, which has a slot but no row of its own.
  EXPECT_EQ(events->acu_slot, 7);
  EXPECT_EQ(events->story[0] + events->story[1] + events->story[10], 3);
  // Skill 100011 comes from the rarity and skill set rows and is found at index 4. A skill that is
  // not found gives -1 but keeps its level.
  EXPECT_EQ(events->unique[3], (std::pair<i64, i64>{4, 1}));
  EXPECT_EQ(events->unique[0], (std::pair<i64, i64>{-1, 1}))
      << "10 x 1001 + 890001 is not a skill here";
  EXPECT_EQ(events->unique[5].second, 3);
  // Row 4 is the Dance story. It has no named event, so its choices come from the page's "sp" and
  // "gu".
  EXPECT_EQ(py_str(rows[4].value["choices"][0]["effects"][0]["type"]), "speed")
      << "the dance lesson";
}

TEST(TraineeArrays, PadTheirRowsToTheWidestTrainee) {
  TraineeEvents first;
  first.sids = {5, 6};
  first.personal = {{1, 0}};
  first.unique.fill({-1, 1});
  TraineeEvents second;
  second.secret = {{2, 0}, {3, 1}};
  PackArrays arrays;
  SectionWriter writer{arrays, "t.ev"};
  const std::vector<TraineeEvents> trainees{first, second};
  // The ids are given out of order on purpose: trainee 3 is at position 0 and trainee 1 at
  // position 1, so the index reads -1, 1, -1, 0.
  trainee_arrays_store(writer, std::vector<i64>{3, 1}, trainees);
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.tr_index"), (std::vector<i64>{-1, 1, -1, 0}));
  // Missing story ids are filled with 0, while missing row and slot pairs are filled with -1,
  // since 0 is a real row and a real slot.
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.tr_sids"), (std::vector<i64>{5, 6, 0, 0}));
  EXPECT_EQ(*pack_array_ints_by_name(arrays, "t.ev.tr_personal"), (std::vector<i64>{1, 0, -1, -1}));
  EXPECT_EQ(*pack_array_shape_by_name(arrays, "t.ev.tr_secret"), (std::vector<u64>{2, 2, 2}));
  // Outings keep a fixed width of 6 even though neither trainee has one; the secret width of 2
  // comes from the longer list.
  EXPECT_EQ(*pack_array_shape_by_name(arrays, "t.ev.tr_outing"), (std::vector<u64>{2, 6, 2}));
  PackArrays empty;
  SectionWriter none{empty, "t.ev"};
  // Without trainees the index still has one entry, and the secret width stays at least 1 while
  // the personal width drops to 0.
  trainee_arrays_store(none, {}, {});
  EXPECT_EQ(*pack_array_ints_by_name(empty, "t.ev.tr_index"), (std::vector<i64>{-1}));
  EXPECT_EQ(*pack_array_shape_by_name(empty, "t.ev.tr_personal"), (std::vector<u64>{0, 0, 2}));
  EXPECT_EQ(*pack_array_shape_by_name(empty, "t.ev.tr_secret"), (std::vector<u64>{0, 1, 2}));
}

}  // namespace
}  // namespace velmor::engines
