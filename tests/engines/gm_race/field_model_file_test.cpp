/*
 * Feeds JSON text to gm_field_model_load and checks the parsed programmes, fixed runners and
 * missing mobs, then the message for a text that fails. field() yields a complete document, so a
 * bad id put into its lo section is the only thing wrong with it. The failing rows also pin the
 * order of the checks: lo, then the rivals section, then skill_drop.
 */
#include "engines/gm_race/field_model.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// lo replaces the whole lo object, while rest goes in just before the closing brace and so has to
// begin with a comma when it is used.
std::string field(const std::string& lo = R"({"100": {"lo": [1, 1, 1, 1, 1], "senior": true}})",
                  const std::string& rest = "") {
  return R"({"lo": )" + lo + R"(, "rivals_by_grade_rate": {"100": 7}, "mob_mix": {},
             "skill_drop": {}, "fixed_runners": [[1073, 17], [1074, 5]],
             "missing_mobs": [[0, 402], [-1, 243]], "missing_mobs_grades": [200, 300],
             "programs": [[1, 122, 302, 1600, 2, 100, 16, 16], [7, 200, 302, 1800, 2, 200, 0, 16],
                          [8, 200, 302, 1800, 2, 200, 12, 0], [9, 1, 1, 1, 1, 1, 5, -3]])" +
         rest + "}";
}

TEST(FieldModelFile, ReadsProgrammesWithTheirUsualField) {
  const auto model = gm_field_model_load(field());
  ASSERT_TRUE(model) << model.error();
  EXPECT_EQ(model->programs.size(), 4u);
  EXPECT_EQ(gm_field_runner_count(*model, 7, 3), 18);  // a modal field of 0 reads as a full one
  EXPECT_EQ(model->programs.at(8).entry_num, 12);
  EXPECT_EQ(model->programs.at(9).entry_num, 18);
  EXPECT_EQ(model->programs.at(1).instance_npc_group_id, 302);
  EXPECT_EQ(gm_field_fixed_runners(*model, 1074), 5);
  // The pair [-1, 243] comes back as {0, 243}: its negative first number rises to 0, and it stays
  // beside {0, 402} in list order instead of replacing it.
  EXPECT_EQ(model->missing_mobs, (std::vector<std::pair<i64, double>>{{0, 402}, {0, 243}}));
  EXPECT_EQ(model->missing_mobs_grades, (std::vector<i64>{200, 300}));
}

TEST(FieldModelFile, NamesTheFirstMissingSection) {
  struct Row {
    std::string text;
    std::string why;
  };
  for (const Row& r : std::vector<Row>{
           {"[1", "gm_field.json parses: "},
           {R"({"mob_mix": {}})", "lo"},
           {field(R"({"": {}})"), "grade_rate id: ParseIntError { kind: Empty }"},
           {field(R"({"+": {}})"), "grade_rate id: ParseIntError { kind: InvalidDigit }"},
           {field(R"({"99999999999999999999": {}})"),
            "grade_rate id: ParseIntError { kind: PosOverflow }"},
           {field(R"({"-99999999999999999999": {}})"),
            "grade_rate id: ParseIntError { kind: NegOverflow }"},
           {R"({"lo": {}, "mob_mix": {}})", "rivals"},
           {R"({"lo": {}, "rivals_by_grade_rate": {}, "mob_mix": {}})", "skill_drop"},
       }) {
    const auto model = gm_field_model_load(r.text);
    ASSERT_FALSE(model) << r.text;
    // why holds just the start of the message, which leaves the parser's detail after "parses: "
    // open.
    EXPECT_EQ(model.error().substr(0, r.why.size()), r.why);
  }
}

}  // namespace
}  // namespace velmor::engines
