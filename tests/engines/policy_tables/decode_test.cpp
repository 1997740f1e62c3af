/*
 * Checks how a map of named, typed byte arrays is decoded into the policy tables, and how race
 * models are cut out of their stacked layers. The small helpers build single arrays through the
 * same section writer that the table sections use. complete_map combines them into the smallest
 * map that still decodes, and the refpack_encode tests start from a fresh one, then remove or
 * replace entries. They compare either the decoded fields or the error text, which names the array
 * at fault. The race model test fills its own map, since it needs real layer contents.
 */
#include <fmt/core.h>

#include <cmath>
#include <limits>

#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_fixture.h"

namespace velmor::engines {
namespace {

// These names are written under two prefixes, t.ev. and t.pal.ev., because both groups of event
// rows share one layout. A row array added to that layout belongs here, or the complete map stops
// decoding.
constexpr std::string_view kEventRows[] = {
    "n_choice",   "owner_card", "owner_tr",   "serve_ci",  "n_seg", "seg_prior", "seg_n",
    "seg_when",   "seg_guard",  "seg_static", "kind",      "tgt",   "amt",       "hint_or",
    "card_index", "card_chara", "tr_index",   "tr_unique", "month"};

// Lets the section writer encode the values under a throwaway name and takes the finished array
// back out. For "bool" the eight-byte integers are replaced with one byte per value. The byte
// keeps the number as given, so a 2 stays 2 and is not reduced to 1.
PackArray ints_array(std::vector<u64> shape, const Ints& values, std::string dtype = "i64") {
  PackArrays arrays;
  SectionWriter writer{arrays, "x"};
  section_put_i64(writer, "a", std::move(shape), values);
  PackArray array = arrays.at("x.a");
  if (dtype == "bool") {
    array.dtype = "bool";
    array.bytes.clear();
    for (const i64 value : values) array.bytes.push_back(static_cast<char>(value));
  }
  return array;
}

// The floating-point twin of ints_array. The type matters to the tests: a non-empty float array is
// refused where a field needs integers, while integers are accepted where a field needs floats.
PackArray reals_array(std::vector<u64> shape, const Reals& values) {
  PackArrays arrays;
  SectionWriter writer{arrays, "x"};
  section_put_f64(writer, "a", std::move(shape), values);
  return arrays.at("x.a");
}

// Each shape passed in has a 0 among its dimensions, so no values are needed, while the rank and
// the other dimensions still reach the decoder, which checks them and takes widths from them. The
// arrays are i64 even for float fields.
void put_empty(PackArrays& arrays, const std::string& name, std::vector<u64> shape) {
  arrays[name] = ints_array(std::move(shape), {});
}

void put_event_rows(PackArrays& arrays, const std::string& prefix) {
  for (const std::string_view name : kEventRows) put_empty(arrays, prefix + std::string(name), {0});
  // The loop has already stored "kind" with one dimension, and the second call here replaces it
  // with the four-dimensional shape. The order therefore matters: run the other way round, the
  // loop would leave the wrong rank behind. The last dimension, 3, comes back as kind_width.
  put_empty(arrays, prefix + "prob", {0, 5, 2});
  put_empty(arrays, prefix + "kind", {0, 5, 2, 3});
}

// Every array the decoding reads, empty, with the rank its shape checks need.
PackArrays complete_map() {
  PackArrays arrays;
  // Covers the arrays whose rank needs no special care; those that need more dimensions are put in
  // one by one below.
  const auto put_all = [&](std::string_view prefix, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
      put_empty(arrays, fmt::format("{}{}", prefix, name), {0});
  };
  put_all("t.car.", {"knobs", "gold_h", "inf", "khint", "sq_kind"});
  put_all(
      "t.act.",
      {"p_fan1",      "p_need",   "p_ground",   "p_dist",      "p_maiden",   "t_period", "cal",
       "m_slot",      "m_all",    "r_ok",       "r_turn",      "r_sort",     "r_ctype",  "r_cid",
       "r_cv1",       "r_target", "r_det",      "r_gen",       "r_kind",     "r_group",  "r_need",
       "chara_index", "c_fan",    "c_kind",     "c_rarity",    "sq_id",      "sq_cost",  "sq_typ",
       "sq_song",     "sq_feat",  "song_bonus", "song_legend", "before_song"});
  // The second dimension survives although there are no rows, and the decoder reports it as
  // g_members_width 4.
  put_empty(arrays, "t.act.g_members", {0, 4});
  put_empty(arrays, "t.act.g_pick", {80, 0, 5});
  put_all("t.tr.", {"card_index", "rarity",      "chara", "uq_lv",    "ctype",     "passion",
                    "fb",         "train",       "mood",  "statb",    "spb",       "energy_cut",
                    "wit_rec",    "fail_cut",    "t108",  "t114",     "fail_base", "base_stats",
                    "base_sp",    "base_energy", "spec",  "npc_pick", "badge"});
  put_empty(arrays, "t.tr.level_exp", {4, 0});
  put_empty(arrays, "t.tr.growth", {0, 100, 5});
  // The names are generated from the shared effect lists, so the map follows when a type is added
  // there. The counts of 14 and 11 in the first test do not follow and need updating by hand.
  for (const int type : kUniqueFloatEffects) put_empty(arrays, fmt::format("t.tr.u.{}", type), {0});
  for (const int type : kUniqueIntEffects) put_empty(arrays, fmt::format("t.tr.p.{}", type), {0});
  put_all("t.gl.", {"sq_cat", "sq_tier", "sq_cost", "sq_stat", "sq_energy", "sq_tag", "sq_hint_lv",
                    "sq_tbonus", "sq_song", "sq_weight", "song_live", "song_bonus", "song_unlock",
                    "hint_h", "live_great", "live_hint_h", "before_song"});
  put_empty(arrays, "t.gl.hint_k", {10, 0});
  put_all("t.goals.", {"p_grade", "p_fan", "p_round", "c_race", "u_race", "pool_k", "goal_n",
                       "has_fatigue", "r_cv2"});
  put_empty(arrays, "t.goals.pool", {8, 0});
  put_all("t.rt.", {"grade", "course", "entry", "distance", "dtype", "dirt", "rivals",
                    "chara_lookup", "card_style_ids", "card_style_vals", "unique", "n_courses"});
  // A first layer with a model count of 0 is still a valid layer, so both its weights and its
  // biases must be present. It decodes to an empty list of race models.
  arrays["t.race.0.0"] = reals_array({0, 1, 1}, {});
  arrays["t.race.0.1"] = reals_array({0, 1}, {});
  put_event_rows(arrays, "t.ev.");
  put_all("t.ev.", {"fam", "sup_slot", "best", "card_kind", "servable", "pal_meet", "pal_rep",
                    "pal_unlock", "pal_odds", "tr_outing", "tr_lock", "tr_new_year", "tr_acu_slot",
                    "director_ok", "cards", "sup_sids"});
  for (const std::string_view family :
       {"extra", "acupuncture", "new_year_2", "summer_camp", "raffle", "director", "unique", "proc",
        "appraisal", "camp_end", "gl_story", "slip", "crane"}) {
    put_empty(arrays, fmt::format("t.ev.fam_rows.{}", family), {0});
  }
  // The last dimension of tr_sids is decoded as its width, so even an empty array has to carry it.
  for (const std::string_view wide :
       {"chain", "rand", "tr_personal", "tr_secret", "tr_sids", "tr_story"}) {
    put_empty(arrays, fmt::format("t.ev.{}", wide), {0, 1, 1});
  }
  put_all("t.pal.",
          {"kind",     "npart",     "part",   "clen",   "ny_row", "fin_row",  "end_row",
           "passion",  "pend_row",  "chance", "level",  "ghint",  "gskill",   "ggain",
           "fallback", "tip_index", "tip_u",  "has_ny", "fam",    "ev_owner", "pal_meet"});
  put_empty(arrays, "t.pal.crow", {0, 6, 3});
  put_empty(arrays, "t.pal.gkind", {0, 2});
  put_event_rows(arrays, "t.pal.ev.");
  put_all("t.sk.", {"rar", "chain", "price", "hint", "cards", "avail", "krar", "cap", "gmax",
                    "stat", "tail", "style", "dist", "has", "value", "plain", "unique"});
  put_empty(arrays, "t.sk.opt", {0, 3});
  return arrays;
}

// Returns "decoded" on success, so a table of cases can hold accepted and refused maps side by
// side and compare them all with one string check.
std::string encode_error(const PackArrays& arrays) {
  const auto tables = refpack_encode(arrays);
  return tables ? "decoded" : tables.error();
}

TEST(RefpackEncode, DecodesACompleteMapWithTheFixedTrailingMembers) {
  const auto tables = refpack_encode(complete_map());
  ASSERT_TRUE(tables) << tables.error();
  // The spare members have no array of their own in the map. They get fixed values, and the second
  // flag is true, unlike the first.
  EXPECT_TRUE(tables->act.spare_list_1.empty());
  EXPECT_FALSE(tables->act.spare_flag_1);
  EXPECT_TRUE(tables->act.spare_flag_2);
  EXPECT_EQ(tables->act.g_members_width, 4u);
  EXPECT_EQ(tables->training.u.size(), 14u);
  EXPECT_EQ(tables->training.p.size(), 11u);
  EXPECT_EQ(tables->training.level_cols, 0u);
  EXPECT_EQ(tables->pal.crow_width, 3u);
  EXPECT_EQ(tables->pal.ev.kind_width, 3u);
  // The complete map has no t.pal.ev.fam, and its absence is no error: the field just stays empty,
  // whereas the rows in kEventRows are required.
  EXPECT_TRUE(tables->pal.ev.fam.empty());
  EXPECT_EQ(tables->events.tr_sids_width, 1u);
  EXPECT_TRUE(tables->race_models.empty());
  // The knob arrays are present but empty here, so these are the defaults for missing elements,
  // not for missing arrays.
  EXPECT_EQ(tables->knobs.knob_0, 1.0);
  EXPECT_EQ(tables->knobs.gold_h_1, -1);
}

// A missing array, or one that cannot be read the way its field needs, is reported by name; of
// several, the first in the decoding's order.
TEST(RefpackEncode, ReportsTheFirstFaultyArrayInDecodingOrder) {
  // One way to spoil the complete map: names are removed first and replacements put in afterwards,
  // and error is the exact text expected.
  struct Case {
    std::vector<std::string> removed;
    std::map<std::string, PackArray> replaced;
    std::string error;
  };
  // Cases with two faults pin the order of the checks. With t.gl.hint_h gone and t.gl.hint_k of
  // the wrong rank, hint_h is the one reported. A wrong type gives the bare name and a wrong rank
  // adds " shape". A few arrays, such as t.ev.cards, are reported with " shape" even when absent.
  // The bytes must match the shape as well: t.rt.rivals claims two integers but holds 8 bytes,
  // enough for one.
  const std::vector<Case> cases = {
      {{"t.car.knobs"}, {}, "t.car.knobs"},
      {{}, {{"t.car.inf", reals_array({1}, {1.0})}}, "t.car.inf"},
      {{"t.act.song_legend"}, {}, "t.act.song_legend"},
      {{}, {{"t.act.g_members", ints_array({2}, {1, 2})}}, "t.act.g_members shape"},
      {{"t.goals.r_cv2"}, {}, "t.goals.r_cv2"},
      {{"t.tr.card_index", "t.tr.badge"}, {}, "t.tr.card_index"},
      {{"t.tr.u.19", "t.tr.p.101"}, {}, "t.tr.u.19"},
      {{}, {{"t.tr.rarity", reals_array({1}, {1.0})}}, "t.tr.rarity"},
      {{}, {{"t.tr.level_exp", ints_array({2}, {1, 2})}}, "t.tr.level_exp shape"},
      {{"t.gl.sq_cat", "t.gl.before_song"}, {}, "t.gl.sq_cat"},
      {{"t.gl.sq_weight"}, {}, "t.gl.sq_weight"},
      {{}, {{"t.gl.hint_k", ints_array({6}, {0, 0, 0, 0, 0, 0})}}, "t.gl.hint_k shape"},
      {{"t.gl.hint_h"}, {{"t.gl.hint_k", ints_array({1}, {0})}}, "t.gl.hint_h"},
      {{}, {{"t.goals.pool", ints_array({2}, {1, 2})}}, "t.goals.pool shape"},
      {{"t.rt.grade", "t.rt.course"}, {}, "t.rt.grade"},
      {{}, {{"t.rt.distance", PackArray{"f32", {1}, std::string(4, '\0')}}}, "t.rt.distance"},
      {{}, {{"t.rt.rivals", PackArray{"i64", {2}, std::string(8, '\0')}}}, "t.rt.rivals"},
      {{"t.race.0.0"}, {}, "t.race.0.0"},
      {{"t.race.0.1"}, {}, "t.race.0.1"},
      {{"t.ev.kind"}, {{"t.ev.prob", ints_array({0}, {})}}, "t.ev.kind"},
      {{}, {{"t.ev.prob", ints_array({0, 5}, {})}}, "t.ev.prob shape"},
      {{"t.ev.best", "t.ev.tr_lock"}, {}, "t.ev.best"},
      {{}, {{"t.ev.fam_rows.slip", reals_array({1}, {1.0})}}, "t.ev.fam_rows.slip"},
      {{}, {{"t.ev.chain", ints_array({0}, {})}}, "t.ev.chain shape"},
      {{"t.ev.cards"}, {}, "t.ev.cards shape"},
      {{"t.pal.kind", "t.pal.ev.n_choice"}, {}, "t.pal.kind"},
      {{}, {{"t.pal.crow", ints_array({0, 6}, {})}}, "t.pal.crow shape"},
      {{"t.pal.ev.seg_guard"}, {}, "t.pal.ev.seg_guard"},
      {{"t.sk.opt", "t.sk.rar"}, {}, "t.sk.opt shape"},
      {{}, {{"t.sk.opt", reals_array({0, 3}, {})}}, "decoded"},  // an empty float array is empty
      {{}, {{"t.sk.opt", reals_array({1, 1}, {1.0})}}, "t.sk.opt"},
      {{"t.sk.krar"}, {{"t.sk.opt", ints_array({0}, {})}}, "t.sk.krar"},
      {{"t.sk.stat"}, {}, "t.sk.stat"},
  };
  for (const Case& c : cases) {
    // A new map for each case keeps one case's removals from leaking into the next.
    PackArrays arrays = complete_map();
    for (const std::string& name : c.removed) arrays.erase(name);
    for (const auto& [name, array] : c.replaced) arrays[name] = array;
    EXPECT_EQ(encode_error(arrays), c.error) << testing::PrintToString(c.removed);
  }
  PackArrays one_dimensional = complete_map();
  one_dimensional["t.sk.opt"] = ints_array({0}, {});
  // Compares only the beginning of the message, so this check holds whatever text follows the name
  // and the word shape.
  EXPECT_THAT(encode_error(one_dimensional), testing::StartsWith("t.sk.opt shape"));
}

TEST(RefpackEncode, ReadsFlagsCountsAndWidensValues) {
  PackArrays arrays = complete_map();
  // Any value other than 0 counts as a set flag, so 2 and -1 both become 1.
  arrays["t.rt.unique"] = ints_array({4}, {0, 1, 2, -1});
  // The count is a single number taken from the first element, so the 9 is ignored.
  arrays["t.rt.n_courses"] = ints_array({2}, {7, 9});
  // A negative cap is held at 0 because the decoded field is unsigned, where -1 would otherwise
  // turn into a huge limit. The tail below is signed and keeps its -2.
  arrays["t.sk.cap"] = ints_array({1}, {-1});
  arrays["t.sk.tail"] = ints_array({1}, {-2});
  arrays["t.sk.has"] = ints_array({3}, {0, 3, -1});
  // Ints(15) with round brackets makes fifteen zeros, enough for 5 by 3, while braces would make a
  // single element of 15.
  arrays["t.sk.opt"] = ints_array({5, 3}, Ints(15));
  arrays["t.ev.kind"] = PackArray{"i8", {0, 5, 1, 1}, ""};
  // The byte FF is -1 as a signed eight-bit number, and the sign must survive the widening to 64
  // bits; read as unsigned it would be 255.
  arrays["t.ev.tr_index"] = PackArray{"i8", {1}, std::string(1, '\xFF')};
  arrays["t.pal.has_ny"] = ints_array({3}, {0, 1, 7});
  arrays["t.gl.sq_weight"] = ints_array({1}, {3});
  arrays["t.tr.rarity"] = ints_array({1}, {2}, "bool");
  // The explicit length 4 is needed because the first two bytes are zero, and a plain C string
  // would end at the first of them.
  arrays["t.tr.fb"] = PackArray{"f32", {1}, std::string("\0\0\xC0\x3F", 4)};  // 1.5
  // The width comes from the second dimension, 5, and not from the last one, and the 40 values
  // fill 4 by 5 by 2.
  arrays["t.gl.hint_k"] = ints_array({4, 5, 2}, Ints(40));
  const auto tables = refpack_encode(arrays);
  ASSERT_TRUE(tables) << tables.error();
  EXPECT_EQ(tables->races.unique, (Flags{0, 1, 1, 1}));
  EXPECT_EQ(tables->races.n_courses, 7u);
  EXPECT_EQ(tables->skill_options.cap, 0u);
  EXPECT_EQ(tables->skill_options.opt_rows, 5u);
  EXPECT_EQ(tables->skill_options.opt_cols, 3u);
  EXPECT_EQ(tables->skills.tail, -2);
  EXPECT_EQ(tables->skills.has, (Flags{0, 1, 1}));
  EXPECT_EQ(tables->events.tr_index, (Ints{-1}));
  EXPECT_EQ(tables->events.kind_width, 1u);
  EXPECT_EQ(tables->pal.has_ny, (Flags{0, 1, 1}));
  EXPECT_EQ(tables->grand_live.sq_weight, (Reals{3.0}));
  EXPECT_EQ(tables->grand_live.hint_k_width, 5u);
  EXPECT_EQ(tables->training.rarity, (Ints{2}));
  EXPECT_EQ(tables->training.fb, (Reals{1.5}));
}

TEST(RefpackEncode, ReadsTheKnobsWithTheirDefaults) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Reals knobs;
    double knob_0, knob_1, knob_2;
    bool knob_3_on;
  };
  // Each knob falls back on its own when the list is too short, so {0.5} changes the first and
  // leaves 0 and 1 for the others. The fourth is read as a switch that is on for anything but 0,
  // which includes NaN, and a fifth value is ignored.
  const Case cases[] = {{{}, 1.0, 0.0, 1.0, false},
                        {{0.5}, 0.5, 0.0, 1.0, false},
                        {{0.5, 0.2, 0.7}, 0.5, 0.2, 0.7, false},
                        {{1.0, 0.3, 1.0, kNan}, 1.0, 0.3, 1.0, true},
                        {{1.0, 0.3, 1.0, 0.0, 9.0}, 1.0, 0.3, 1.0, false}};
  for (const Case& c : cases) {
    PackArrays arrays = complete_map();
    arrays["t.car.knobs"] = reals_array({c.knobs.size()}, c.knobs);
    // Only one of the two elements is given, so the second falls back to -1 while the first is
    // kept.
    arrays["t.car.gold_h"] = ints_array({1}, {12});
    const auto tables = refpack_encode(arrays);
    ASSERT_TRUE(tables) << tables.error();
    EXPECT_EQ(tables->knobs.knob_0, c.knob_0);
    EXPECT_EQ(tables->knobs.knob_1, c.knob_1);
    EXPECT_EQ(tables->knobs.knob_2, c.knob_2);
    EXPECT_EQ(tables->knobs.knob_3_on, c.knob_3_on);
    EXPECT_EQ(tables->knobs.gold_h_0, 12);
    EXPECT_EQ(tables->knobs.gold_h_1, -1);
  }
  PackArrays integer_knobs = complete_map();
  // Integers are accepted for the knobs and widened to doubles.
  integer_knobs["t.car.knobs"] = ints_array({2}, {2, 3});
  EXPECT_EQ(refpack_encode(integer_knobs)->knobs.knob_1, 3.0);
}

TEST(RefpackRaceModels, SlicesEachModelOutOfItsLayers) {
  PackArrays arrays;
  // Three models are stacked in each layer, with weights shaped model, row, column and one bias
  // per model and column: 3 * 4 = 12 for the first layer. Counting up from 0 makes every value
  // equal its flat position, so a wrong slice shows at once.
  Reals weights0(3 * 8 * 4), weights1(3 * 4 * 1), biases0(12), biases1(3);
  for (size_t i = 0; i < weights0.size(); ++i) weights0[i] = static_cast<double>(i);
  for (size_t i = 0; i < biases0.size(); ++i) biases0[i] = static_cast<double>(i);
  arrays["t.race.0.0"] = reals_array({3, 8, 4}, weights0);
  arrays["t.race.0.1"] = reals_array({12}, biases0);
  arrays["t.race.1.0"] = reals_array({3, 4, 1}, weights1);
  arrays["t.race.1.1"] = reals_array({3}, biases1);
  // Layers are looked up in number order until one is missing. Layer 2 does not exist, so layer 3
  // is never reached.
  arrays["t.race.3.0"] = reals_array({3, 1, 1}, {0, 0, 0});  // past a gap: never read
  const auto models = refpack_race_models(arrays);
  ASSERT_TRUE(models) << models.error();
  ASSERT_EQ(models->size(), 3u);
  const RaceModel& second = (*models)[1];
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].rows, 8u);
  EXPECT_EQ(second[0].cols, 4u);
  // One model takes 8 * 4 = 32 weights, so the second one spans 32 to 63, and its biases are 4 to
  // 7. The doubles are stored as floats.
  EXPECT_EQ(second[0].weights.front(), 32.0f);
  EXPECT_EQ(second[0].weights.back(), 63.0f);
  EXPECT_EQ(second[0].biases, (std::vector<float>{4, 5, 6, 7}));
  EXPECT_EQ(second[1].rows, 4u);
  EXPECT_EQ(second[1].cols, 1u);

  arrays["t.race.0.1"] = reals_array({11}, Reals(11));
  EXPECT_FALSE(refpack_race_models(arrays));  // too few biases: refused, never read past
  // The first layer now holds no models, and with layer 1 gone nothing else contradicts that
  // count. The result is an empty list and not an error.
  arrays["t.race.0.0"] = reals_array({0, 4, 4}, {});
  arrays.erase("t.race.1.0");
  EXPECT_TRUE(refpack_race_models(arrays)->empty());
}

}  // namespace
}  // namespace velmor::engines
