/*
 * Builds the sample skill table and trainees that roster tests work on. The rows go into the
 * documents, and these are loaded into the shared skill data. A trainee starts without learned
 * skills; hints and learned skills are appended to her in place, and she can then be wrapped like
 * a game reply.
 */
#include "roster/support/sample_skills.h"

namespace velmor::roster::sample {
namespace {

DynValue rows() {
  DynValue table = R"({
    "200011": {"name": "Fast Lane ◎", "need_skill_point": 120, "grade_value": 150},
    "200012": {"name": "Fast Lane ○", "need_skill_point": 100, "grade_value": 100},
    "200013": {"name": "Fast Lane ×", "need_skill_point": 50, "grade_value": -100},
    "200014": {"name": "Express Lane", "rarity": 2, "need_skill_point": 200, "grade_value": 600},
    "200022": {"name": "Surge", "need_skill_point": 180, "grade_value": 360, "effects": ["speed"]},
    "200032": {"name": "Breakaway", "need_skill_point": 100, "grade_value": 200,
               "styles": ["front"], "distances": ["mile"]},
    "200042": {"name": "Lurk", "need_skill_point": 100, "grade_value": 300, "styles": ["end"]},
    "200052": {"name": "Glare", "need_skill_point": 50, "grade_value": 100, "icon_id": 30011,
               "styles": ["late"]},
    "200062": {"name": "Poise", "need_skill_point": 150, "grade_value": 240},
    "200072": {"name": "Resolve", "need_skill_point": 150, "grade_value": 240},
    "900011": {"name": "Heirloom", "need_skill_point": 200, "grade_value": 340, "styles": ["front"]}
  })"_json;
  // Fills in what the rows above leave out, so that each row has a rarity and all four lists.
  // Values already there stay, such as rarity 2 of "Express Lane".
  for (auto& [id, row] : *table.as_object()) {
    row.as_object()->set_default("rarity", 1);
    for (const auto* list : {"styles", "distances", "surfaces", "effects"}) {
      row.as_object()->set_default(list, DynArray());
    }
  }
  return table;
}

}  // namespace

SkillDocuments documents() {
  // The documents refer to each other: the support hints use skill names and the shop sets use
  // skill ids from the rows. Renaming or renumbering a row means changing them here too.
  return {.skills = rows(),
          .shop_sets = R"({"100101": [[200062, 0], [200072, 4]]})"_json,
          .support_hints = R"({"30001": ["Fast Lane ○", "Breakaway", "Lurk"]})"_json,
          .generated_profiles = R"({"Aster": {
              "name": "Aster", "card_id": 100101, "recommended_style": "front",
              "primary_distances": ["mile"], "style_aptitude": {"front": "A", "end": "G"},
              "distance_aptitude": {"mile": "G"}}})"_json,
          .story_index = R"({"stories": {"830001001": [0, 1050, 30001, 0]}})"_json,
          .event_texts =
              R"({"events": {"830001001": ["Speed +5\r\n(random) Surge hint +1/+3"]}})"_json};
}

SharedSkillData skills() {
  return std::make_shared<const SkillData>(skill_table_load(documents()));
}

DynValue trainee(i64 points, const std::vector<i64>& hinted) {
  DynValue chara = DynObject{{"turn", 30},
                             {"card_id", kCard},
                             {"talent_level", 3},
                             {"skill_point", points},
                             {"skill_array", DynArray()}};
  // Gives rarity 1 to every id, so a hint for the gold skill has to be added with `add_hint` and
  // rarity 2.
  for (const i64 id : hinted) add_hint(chara, id, 1, 0);
  return chara;
}

void add_hint(DynValue& trainee, i64 skill_id, i64 rarity, i64 level) {
  // A hint names the group and not the skill: 200012 / 10 = 20001, the same as for 200011 or
  // 200014. The rarity tells the gold one apart. `trainee` sets no "skill_tips_array", so the
  // first hint creates it.
  trainee.slot("skill_tips_array")
      .push(DynObject{{"group_id", skill_id / 10}, {"rarity", rarity}, {"level", level}});
}

void learn(DynValue& trainee, i64 skill_id) {
  // Leaves any hint for the skill in place.
  trainee.slot("skill_array").push(DynObject{{"skill_id", skill_id}});
}

DynValue reply_with(DynValue trainee) {
  return DynObject{{"data", DynObject{{"chara_info", std::move(trainee)}}}};
}

std::vector<i64> ids_of(const SkillEntries& entries) {
  std::vector<i64> ids;
  for (const SkillEntry& entry : entries) ids.push_back(entry.skill_id);
  return ids;
}

}  // namespace velmor::roster::sample
