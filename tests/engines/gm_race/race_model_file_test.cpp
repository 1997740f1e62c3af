/*
 * Builds a complete race model document as text, loads it with gm_race_model_load and checks which
 * section each loaded number comes from and which defaults fill the gaps. document() takes two
 * splices for optional sections, and the failing cases are made by cutting or replacing pieces of
 * its text. Those replacements depend on the exact spelling that row17() and document() produce,
 * so a change of format there has to be carried into them.
 */
#include "engines/gm_race/race_model_file.h"

#include <cmath>
#include <string>

#include "core/json/json.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Seventeen numbers falling by 0.1 from first: row17(0.5) runs from 0.5 down to -1.1.
// std::to_string writes six decimals, so the row begins with "0.500000,".
std::string row17(double first) {
  std::string row = "[";
  for (int i = 0; i < 17; ++i) row += (i ? "," : "") + std::to_string(first - 0.1 * i);
  return row + "]";
}

std::string rows(int n, double first) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) out += (i ? "," : "") + row17(first);
  return out + "]";
}

// A whole document as the fitting program writes it, with `families` and `extra` spliced in.
std::string document(const std::string& families = "", const std::string& extra = "") {
  return R"({"version": 3, "w": )" + row17(0.5) +
         R"(, "hybrid": {"ordinary": {"a": 2, "c": 1, "log_s": 0, "offset_goal": 0.25,
            "offset_finale": -0.5}, "goddess": {"a": 1.5, "c": 0.5, "log_s": 0.5,
            "offset_t72": -0.75}},
          "field": {"ordinary": {"n": [)" +
         std::string("1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1") + R"(], "rows": )" + rows(16, 20) +
         R"(}, "goddess": {"n": [1, 1, 1], "rows": )" + rows(3, 30) + R"(}},
          "clock_rerun_logit_offset": -1.05,
          "full_spurt": {"always_full_upto_m": 1800, "middle": {"a": 1, "b": 2, "r90_trainee": 3},
            "long": {"a": 1, "b": 2, "r90_trainee": 3}},
          "stamina_need": {"any_upto_m": 1800, "distances": [2000, 2200, 2400, 2500, 3000, 3200, 3600],
            "rows": [[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4],[1,2,3,4]]},
          "streak": {"third": [3, 10], "fourth_plus": [5, 9]},
          "apt_offset": {"D": -0.5})" +
         families + extra + "}\n";
}

TEST(RaceModelFile, ReadsTheFittedModelWithItsDefaults) {
  const auto model = gm_race_model_load(document(
      R"(, "families": {"opt": {"a": 1.9, "tail": {"pi": 0.14, "m": 2.3, "log_tau": 0.17}},
                        "goal0": {"rival": -5.8}})",
      R"(, "margin_class": {"win": {"theta": [1, 2, 3, 4], "beta": [1, 2, 3, 4, 5]},
                            "lose": {"theta": [1, 2, 3, 4], "beta": [5, 4, 3, 2, 1]}})"));
  ASSERT_TRUE(model) << model.error();
  const RaceFamily& opt = model->families[0];
  // The opt family gives its own a of 1.9 but neither c nor log_s, so these come from
  // hybrid.ordinary: c is 1 and s is exp(0) = 1.
  EXPECT_DOUBLE_EQ(opt.a, 1.9);
  EXPECT_DOUBLE_EQ(opt.c, 1);
  EXPECT_DOUBLE_EQ(opt.s, 1);
  EXPECT_DOUBLE_EQ(opt.pi, 0.14);
  EXPECT_NEAR(opt.tau, std::exp(0.17), 1e-15);
  EXPECT_FALSE(opt.has_rival);
  const RaceFamily& goal0 = model->families[1];
  EXPECT_TRUE(goal0.has_rival);
  EXPECT_DOUBLE_EQ(goal0.rival, -5.8);
  EXPECT_DOUBLE_EQ(goal0.offset, 0.25);
  EXPECT_EQ(goal0.tau, 1);  // no tail
  // Offsets belong to single families: index 5 takes offset_finale and index 8 offset_t72, while
  // index 7 has none and stays at 0.
  EXPECT_DOUBLE_EQ(model->families[5].offset, -0.5);
  EXPECT_DOUBLE_EQ(model->families[8].offset, -0.75);
  EXPECT_DOUBLE_EQ(model->families[7].offset, 0);
  EXPECT_NEAR(model->families[6].s, std::exp(0.5), 1e-15);
  // The letter D lands at index 4; a grade that the document does not list, such as index 2, keeps
  // an offset of 0.
  EXPECT_EQ(model->apt_offset[4], -0.5);
  EXPECT_EQ(model->apt_offset[2], 0);
  EXPECT_TRUE(model->margin_present);
  EXPECT_FALSE(model->activation_present);
  EXPECT_DOUBLE_EQ(model->goddess_rows[2][0], 30);
  EXPECT_DOUBLE_EQ(model->clock_rerun_logit_offset, -1.05);
}

TEST(RaceModelFile, SaysWhatIsMalformed) {
  struct Row {
    std::string text;
    std::string why;
  };
  std::string short_w = document();
  // Skips the six characters of the "w" key and its bracket, then drops the nine of "0.500000,",
  // which leaves 16 of the 17 weights.
  short_w.replace(short_w.find("\"w\": [") + 6, 9, "");
  // The last row has n lists of the right lengths but no hybrid section, and the error is about
  // hybrid.ordinary.a: the lengths of n are checked before the hybrid numbers are read.
  const std::vector<Row> table{
      {"{", "gm_race_model.json parses: "},
      {document() + "x", "gm_race_model.json parses: "},
      {short_w, "gm_race_model.json: w has 16 values, want 17"},
      {document("", R"(, "margin_class": {"win": {"theta": [1, 2]}})"),
       "gm_race_model.json: margin_class.win has 2 values, want 4"},
      {R"({"field": {"ordinary": {"n": [1]}, "goddess": {"n": [1, 1, 1]}}})", "field table shape"},
      {R"({"field": {}})", "n"},
      {R"({"field": {"ordinary": {"n": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]},
          "goddess": {"n": [1, 1, 1]}}})",
       "gm_race_model.json: hybrid.ordinary.a is not a number"},
  };
  for (const Row& r : table) {
    const auto model = gm_race_model_load(r.text);
    ASSERT_FALSE(model);
    EXPECT_EQ(model.error().substr(0, r.why.size()), r.why) << model.error();
  }
  std::string streak = document();
  streak.replace(streak.find("[3, 10]"), 7, "[3]");
  EXPECT_EQ(gm_race_model_load(streak).error(), "[hits, n]");
  // A margin_class without lose is no error, unlike the short theta in the table above: the model
  // loads and margin_present stays false.
  const auto margin_only_win = gm_race_model_load(
      document("", R"(, "margin_class": {"win": {"theta": [1, 2, 3, 4], "beta": [1]}})"));
  ASSERT_TRUE(margin_only_win);
  EXPECT_FALSE(margin_only_win->margin_present);
}

}  // namespace
}  // namespace velmor::engines
