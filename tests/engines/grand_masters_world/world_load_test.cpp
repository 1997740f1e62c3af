// The Grand Masters world load on the practice game's master data, and its parts on small
// hand-made tables.
#include <cstdlib>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "data/sqlite/database.h"
#include "engines/common/hex16.h"
#include "engines/gm_world/master_fingerprints.h"
#include "engines/grand_masters_world/cards_json_export.h"
#include "engines/grand_masters_world/gm_card_tables.h"
#include "engines/grand_masters_world/gm_world_load.h"
#include "engines/grand_masters_world/master_check.h"
#include "engines/grand_masters_world/skill_book_choice.h"
#include "engines/skill_book/skill_book.h"
#include "practice/master/master_database.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Sets an environment variable for the whole process while the object lives. It keeps the name as
// a bare pointer, which has to outlast it; the callers pass string literals.
struct ScopedVariable {
  ScopedVariable(const char* name, const std::string& value) : name(name) {
    ::setenv(name, value.c_str(), 1);
  }
  // Removes the variable and does not put back an earlier value, so an inner object with the same
  // name leaves it unset when it goes, even while the outer one lives on.
  ~ScopedVariable() { ::unsetenv(name); }
  const char* name;
};

// The practice game's master.mdb of world 1, with the residuals of a fit that models races.
class PracticeLoad : public testing::Test {
 protected:
  PracticeLoad() { write_file_atomic(mdb(), practice::master_database(practice::make_world(1))); }
  Path mdb() const { return folder.path() / "game" / "master.mdb"; }
  Path data_dir() const { return folder.path() / "engine" / "gm"; }
  void edit(const std::string& sql) const {
    data::Database(mdb(), data::Database::Mode::ReadWrite).execute(sql);
  }
  Outcome<std::unique_ptr<GmWorld>> load(const GmManifest& manifest,
                                         std::string source = "built-in") {
    // One note goes in with the call, so a notes size of 1 after a load means that the load added
    // none.
    return gm_world_load(manifest, {"the caller's note"}, std::move(source), mdb(), data_dir());
  }

  // The declaration order matters: residuals is written into folder, and residual_file takes its
  // path. Destruction runs the other way, which unsets the variable before the folder object goes.
  TempFolder folder;
  // An empty modelled list makes the load refuse for want of a race model, so the tests that
  // expect a world need races named here.
  const Path residuals = folder.write(
      "residuals.json", R"({"modelled": ["races"], "native_global": true, "rows": [["T", 5, 3]]})");
  const ScopedVariable residual_file{"VELMOR_GM_RESID_GLOBAL", residuals.string()};
};

TEST_F(PracticeLoad, LoadsTheBuiltInModelWithoutAMasterNoteAndWritesTheCardList) {
  GmManifest manifest;
  manifest.id = "gm24-practice";
  // The model is given this very file's key, so no master note may be added and the caller's note
  // stays alone.
  manifest.master_sha = gm_master_key(mdb());
  auto loaded = load(manifest);
  ASSERT_TRUE(loaded) << loaded.error();
  const GmWorld& world = **loaded;
  EXPECT_EQ(world.label, "GM-24");
  EXPECT_EQ(world.source, "built-in");
  EXPECT_EQ(world.master_key, manifest.master_sha);
  EXPECT_EQ(world.master_file, gm_file_sha256(mdb()));
  EXPECT_EQ(world.notes, std::vector<std::string>{"the caller's note"});
  EXPECT_NE(world.world->skill_book, nullptr);
  EXPECT_FALSE(world.card_tables->card_map.empty());
  EXPECT_EQ(world.rule_options, kGmRuleLayerOn);
  EXPECT_EQ(world.engine_settings, (std::array<u8, 4>{0, 0, 0, 1}));

  const Path cards = data_dir() / "data" / "training_ref" / "cards.json";
  const std::string list = read_file_bytes(cards);
  EXPECT_TRUE(list.starts_with(R"([{"id":")")) << list.substr(0, 80);
  EXPECT_FALSE(list.ends_with('\n'));
  EXPECT_EQ(list.find(' '), std::string::npos);

  // An unchanged master.mdb leaves the list alone; a damaged one is replaced.
  const auto written = platform::file_info(cards)->modified();
  ASSERT_TRUE(load(manifest));
  EXPECT_EQ(platform::file_info(cards)->modified(), written);
  // An unclosed bracket is not valid JSON; the next load has to bring back the list byte for byte.
  write_file_atomic(cards, "[");
  ASSERT_TRUE(load(manifest));
  EXPECT_EQ(read_file_bytes(cards), list);
}

TEST_F(PracticeLoad, LabelsModelFilesAndFollowsTheirRuleLayer) {
  const auto with_layer = [](std::string_view layer) {
    GmManifest manifest;
    manifest.trained = DynObject{{"rule_layer", layer}};
    return manifest;
  };
  auto tuned = load(with_layer("off"), (folder.path() / "tuned.velmormodel").string());
  ASSERT_TRUE(tuned) << tuned.error();
  EXPECT_EQ((*tuned)->label, "Aster [v2]");
  EXPECT_EQ((*tuned)->rule_options, kGmRuleLayerOff);
  // No master_sha: no master note.
  EXPECT_EQ((*tuned)->notes.size(), 1U);

  // The label depends on the source first: built-in ignores the second argument, while a model
  // file puts it in the brackets.
  EXPECT_EQ(gm_world_label("built-in", "x"), "GM-24");
  EXPECT_EQ(gm_world_label("m.velmormodel", "tune-3"), "Aster [tune-3]");
  // The match is exact and case-sensitive: none and off switch the layer off, while Off, OFF and
  // the number 0 leave it on, as does a value that is not an object.
  for (const auto& [layer, options] : {std::pair{DynValue("none"), kGmRuleLayerOff},
                                       {DynValue("Off"), kGmRuleLayerOn},
                                       {DynValue("OFF"), kGmRuleLayerOn},
                                       {DynValue(0), kGmRuleLayerOn}}) {
    EXPECT_EQ(gm_rule_options_of(DynObject{{"rule_layer", layer}}), options) << layer.type_name();
  }
  EXPECT_EQ(gm_rule_options_of(DynValue("off")), kGmRuleLayerOn);
}

TEST_F(PracticeLoad, TakesTheBuiltInBooksWordForTheMasterDataItWasMadeFrom) {
  const std::string_view book = builtin_skill_book_text();
  GmManifest manifest;
  // The first line of the book names the master data it was made from; a model that gives the same
  // value gets no note.
  manifest.master_sha = header_hex16_after(book.substr(0, book.find('\n')), "sha256").value();
  // Without this guard the test could pass because the model's value equals the game's own key,
  // and the book would never come into it.
  ASSERT_NE(manifest.master_sha, gm_master_key(mdb()));
  auto loaded = load(manifest);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)->notes.size(), 1U) << (*loaded)->notes.back();
}

TEST_F(PracticeLoad, NotesAModelTrainedOnOtherMasterData) {
  GmManifest manifest;
  manifest.master_sha = "00112233aabbccdd";
  auto loaded = load(manifest);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(
      (*loaded)->notes.back(),
      fmt::format("model trained on master.mdb 00112233aabbccdd, this game's GM tables are {} "
                  "(file {})",
                  gm_master_key(mdb()), gm_file_sha256(mdb())));
}

TEST_F(PracticeLoad, RefusesWhatTheModelCannotPlayOn) {
  const Path missing = folder.path() / "nowhere" / "master.mdb";
  auto gone = gm_world_load({}, {}, "built-in", missing, data_dir());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), missing.string() + " is missing (the Grand Masters game data)");
  // The load fails on the missing database, and the data folder exists all the same, so a refusal
  // is not free of side effects.
  EXPECT_TRUE(is_folder(data_dir()));

  {
    const Path unmodelled = folder.write(
        "plain.json", R"({"modelled": [], "native_global": true, "rows": [["T", 5, 3]]})");
    const ScopedVariable plain("VELMOR_GM_RESID_GLOBAL", unmodelled.string());
    auto other = load({});
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(),
              "this master.mdb is not the Global Grand Masters one (no race model): the Grand "
              "Masters model needs it");
  }

  // A card of type 1 with command 104 is not usable, as the export test shows for -30003; giving
  // both values to all rows leaves no card.
  edit("UPDATE support_card_data SET support_card_type = 1, command_id = 104");
  auto no_cards = load({});
  ASSERT_FALSE(no_cards);
  EXPECT_EQ(no_cards.error(), "support_card_data: no cards");
}

TEST_F(PracticeLoad, BuildsASkillBookWhenTheGamesSkillsDiffer) {
  // Raising a single cost by 1 touches one row, so the note has to count 1 difference and 1
  // changed skill.
  edit(
      "UPDATE single_mode_skill_need_point SET need_skill_point = need_skill_point + 1 WHERE id = "
      "(SELECT MIN(id) FROM single_mode_skill_need_point)");
  auto loaded = load({});
  ASSERT_TRUE(loaded) << loaded.error();
  const std::string& note = (*loaded)->notes.back();
  EXPECT_TRUE(
      note.starts_with("skills: this game's master.mdb differs from the built-in skill "
                       "book (1 difference, first: "))
      << note;
  EXPECT_NE(note.find("the skill book was built from this game's master.mdb: "), std::string::npos)
      << note;
  EXPECT_NE(
      note.find(" not in the built-in book (race value 0), 1 changed, 0 no longer in the game"),
      std::string::npos)
      << note;
  EXPECT_NE((*loaded)->world->skill_book, nullptr);
}

TEST(IdListTextCapped, ShowsEightIdsAndThenDots) {
  // The cap is eight: the ninth id turns into dots, and a list of exactly eight gets none.
  const std::vector<i64> nine = {1, 2, 3, 4, 5, 6, 7, 8, -9};
  EXPECT_EQ(id_list_text_capped(nine), "1, 2, 3, 4, 5, 6, 7, 8, ...");
  EXPECT_EQ(id_list_text_capped(std::span(nine).first(8)), "1, 2, 3, 4, 5, 6, 7, 8");
  EXPECT_EQ(id_list_text_capped(std::span(nine).last(1)), "-9");
}

TEST(MasterCheck, IsVouchedForByTheKeyOrByTheBuiltInBook) {
  // The header carries two values: the sha256 of the book's master data and the key of its tables.
  // A model trained under the first is accepted on a game with the second, so aaaa with bbbb
  // passes, but aaaa with cccc and dddd with bbbb are noted. An empty value on either side gives
  // no note.
  const std::string header = "# gm_skill_book sha256 aaaaaaaaaaaaaaaa key bbbbbbbbbbbbbbbb";
  struct Row {
    std::string_view sha;
    std::string_view key;
    bool noted;
  };
  for (const Row& row : {Row{"", "bbbbbbbbbbbbbbbb", false}, Row{"aaaaaaaaaaaaaaaa", "", false},
                         Row{"cccccccccccccccc", "cccccccccccccccc", false},
                         Row{"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb", false},
                         Row{"dddddddddddddddd", "bbbbbbbbbbbbbbbb", true},
                         Row{"aaaaaaaaaaaaaaaa", "cccccccccccccccc", true}}) {
    EXPECT_EQ(gm_master_check(row.sha, row.key, "ffffffffffffffff", header).has_value(), row.noted)
        << row.sha << " " << row.key;
  }
  EXPECT_EQ(gm_master_check("dddddddddddddddd", "bbbbbbbbbbbbbbbb", "", header),
            "model trained on master.mdb dddddddddddddddd, this game's GM tables are "
            "bbbbbbbbbbbbbbbb (file )");
}

// The listed tables in the order they enter the key.
constexpr std::array<std::string_view, 47> kKeyedTables{"available_skill_set",
                                                        "card_data",
                                                        "card_rarity_data",
                                                        "chara_data",
                                                        "race",
                                                        "race_course_set",
                                                        "race_instance",
                                                        "single_mode_chara_effect",
                                                        "single_mode_chara_program",
                                                        "single_mode_fan_count",
                                                        "single_mode_hint_gain",
                                                        "single_mode_live_live_data",
                                                        "single_mode_live_master_bonus",
                                                        "single_mode_live_song_list",
                                                        "single_mode_live_square",
                                                        "single_mode_program",
                                                        "single_mode_race_group",
                                                        "single_mode_race_restrict_turn",
                                                        "single_mode_rival",
                                                        "single_mode_route",
                                                        "single_mode_route_race",
                                                        "single_mode_scenario",
                                                        "single_mode_skill_need_point",
                                                        "single_mode_story_data",
                                                        "single_mode_training",
                                                        "single_mode_training_effect",
                                                        "single_mode_turn",
                                                        "single_mode_venus_crystal_group",
                                                        "single_mode_venus_spirit_effect",
                                                        "single_mode_venus_spirit_group",
                                                        "single_mode_venus_sprace_data",
                                                        "single_mode_wins_saddle",
                                                        "skill_data",
                                                        "skill_set",
                                                        "skill_upgrade_condition",
                                                        "skill_upgrade_description",
                                                        "succession_factor",
                                                        "succession_factor_effect",
                                                        "succession_relation",
                                                        "succession_relation_member",
                                                        "support_card_data",
                                                        "support_card_effect_table",
                                                        "support_card_group",
                                                        "support_card_level",
                                                        "support_card_limit",
                                                        "support_card_unique_effect",
                                                        "text_data"};

TEST(MasterFingerprints, KeyTheListedTablesContentAndNotTheFile) {
  TempFolder folder;
  const auto made = [&](std::string_view name, const std::string& sql) {
    const Path path = folder.path() / name;
    data::Database(path, data::Database::Mode::Create).execute(sql);
    return path;
  };
  const Path one =
      made("one.mdb",
           "CREATE TABLE card_data (a, b, c, d); INSERT INTO card_data VALUES (1, 0.5, "
           "'ab', NULL), (-2, 1.0, 'z', x'00');");
  // The expected input of the hash is built by hand, table by table in list order. A table that is
  // missing adds an M line, so its absence enters the key too; one that is there adds a T line,
  // its columns and its rows.
  std::string stream;
  for (const std::string_view table : kKeyedTables) {
    stream += table == "card_data" ? fmt::format("T {}\nC a,b,c,d\n", table)
                                   : fmt::format("M {}\n", table);
    if (table == "card_data") {
      // A value starts with a type letter: i for an integer, r for the 16 hex digits of the
      // double's bits (1.0 is 3ff0000000000000), t and b for a length and the bytes, n for null.
      // Fields are split by 0x1f and a row ends with a newline. The row with -2 was inserted
      // second and comes first, so rows are sorted. The literal breaks before b1 because b is a
      // hex digit and would run into the 1f escape.
      stream +=
          "i-2\x1fr3ff0000000000000\x1ft1:z\x1f"
          "b1:" +
          std::string(1, '\0') + "\n";
      stream += "i1\x1fr3fe0000000000000\x1ft2:ab\x1fn\n";
    }
  }
  // The key is the first 16 of the 64 hex digits of the SHA-256; the file value is cut the same
  // way but runs over the raw bytes.
  EXPECT_EQ(gm_master_key(one), sha256_hex(stream).substr(0, 16));
  EXPECT_EQ(gm_file_sha256(one), sha256_hex(read_file_bytes(one)).substr(0, 16));

  // Row order and tables outside the list leave the key; column order and names do not.
  const Path reordered = made("reordered.mdb",
                              "CREATE TABLE card_data (a, b, c, d); CREATE TABLE other (x); "
                              "INSERT INTO card_data VALUES (-2, 1.0, 'z', x'00'), (1, 0.5, 'ab', "
                              "NULL);");
  EXPECT_EQ(gm_master_key(reordered), gm_master_key(one));
  EXPECT_NE(gm_file_sha256(reordered), gm_file_sha256(one));
  const Path swapped = made("swapped.mdb",
                            "CREATE TABLE card_data (b, a, c, d); INSERT INTO card_data VALUES "
                            "(0.5, 1, 'ab', NULL), (1.0, -2, 'z', x'00');");
  EXPECT_NE(gm_master_key(swapped), gm_master_key(one));
  // 0.0 and -0.0 compare equal as numbers but differ in the sign bit, and the key is made from the
  // bits.
  const Path zero =
      made("zero.mdb", "CREATE TABLE card_data (a); INSERT INTO card_data VALUES (0.0);");
  const Path minus_zero =
      made("minus_zero.mdb", "CREATE TABLE card_data (a); INSERT INTO card_data VALUES (-0.0);");
  EXPECT_NE(gm_master_key(zero), gm_master_key(minus_zero));

  EXPECT_EQ(gm_master_key(folder.path() / "none.mdb"), "");
  EXPECT_EQ(gm_file_sha256(folder.path() / "none.mdb"), "");
}

// A master.mdb with only the support-card tables.
class CardTables : public testing::Test {
 protected:
  // The rows cover edge cases: two cards share effect table 7, tables 8 and 9 have no rows, effect
  // table 99 belongs to no card, the levels of rarity 3 come in reverse order, and one card has a
  // negative id.
  CardTables() {
    data::Database db(folder.path() / "master.mdb", data::Database::Mode::Create);
    db.execute(
        "CREATE TABLE support_card_data (id, rarity, command_id, support_card_type, "
        "effect_table_id);"
        "CREATE TABLE support_card_effect_table (id, type, init, limit_lv5, limit_lv10, "
        "limit_lv15, limit_lv20, limit_lv25, limit_lv30, limit_lv35, limit_lv40, limit_lv45, "
        "limit_lv50);"
        "CREATE TABLE support_card_unique_effect (id, lv, type_0, value_0, type_1, value_1);"
        "CREATE TABLE support_card_level (rarity, level, total_exp);"
        "INSERT INTO support_card_data VALUES (30001, 3, 102, 1, 7), (30002, 2, 101, 1, 7), "
        "(-30003, 1, 104, 1, 8), (30004, 4, 106, 2, 9), (30005, 3, 105, 3, 9);"
        "INSERT INTO support_card_effect_table VALUES (7, 1, 5, -1, 10, -1, 15, -1, 20, -1, 25, "
        "-1, 30), (7, 5, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1), (99, 1, 1, 1, 1, 1, 1, 1, 1, "
        "1, 1, 1, 1);"
        "INSERT INTO support_card_unique_effect VALUES (30001, 25, 0, 9, 5, 3);"
        "INSERT INTO support_card_level VALUES (3, 2, 100), (3, 1, 0), (9, 1, 0);");
  }
  MasterDb open() const {
    return master_mdb_open(folder.path() / "master.mdb", folder.path(), folder.path()).value();
  }
  TempFolder folder;
};

TEST_F(CardTables, ReadTheCardsAsMasterDataHoldsThem) {
  auto tables = gm_card_tables_read(open());
  ASSERT_TRUE(tables) << tables.error();
  const auto& cards = tables->card_map;
  EXPECT_EQ(cards.at(30001).effects, cards.at(30002).effects);  // one shared effect table
  EXPECT_EQ(cards.at(30001).effects.at(1),
            (CardEffectRow{5, -1, 10, -1, 15, -1, 20, -1, 25, -1, 30}));
  EXPECT_TRUE(cards.at(-30003).effects.empty());
  // The unique row holds the pairs (0, 9) and (5, 3); the pair of type 0 is dropped.
  EXPECT_EQ(cards.at(30001).unique_effects, (std::vector<std::pair<i64, i64>>{{5, 3}}));
  // For support_card_type 1 the command picks the class: 102 gives 2, 101 gives 0, and 104 falls
  // to 5, which the card of type 2 gets as well. The card of type 3 gets 6.
  for (const auto& [id, card_class] :
       {std::pair{30001, 2}, {30002, 0}, {-30003, 5}, {30004, 5}, {30005, 6}}) {
    EXPECT_EQ(cards.at(id).card_class, card_class) << id;
  }
  EXPECT_EQ(tables->level_exp, (std::map<i64, std::vector<i64>>{{3, {0, 100}}, {9, {0}}}));

  // The own stat's bonus of a power card is type 5; the unique effect counts from its level.
  const GmCardInfo& power = cards.at(30001);
  // The type 5 row of table 7 starts at 0 and has no later knots, so the 3 comes from the unique
  // effect alone, which opens at level 25.
  EXPECT_EQ(gm_card_effect_value(power, 0, 24), 0);
  EXPECT_EQ(gm_card_effect_value(power, 0, 25), 3);
  // Entries of -1 are not knots, so level 12 lies between 10 at level 10 and 15 at level 20: 10 +
  // 5 x 2 / 10 = 11.
  EXPECT_EQ(gm_card_effect_value(power, 1, 12), 11);  // between the knots of 10 and 20
  EXPECT_EQ(gm_card_effect_value(power, 8, 40), 0);
  EXPECT_EQ(gm_card_effect_value(cards.at(30004), 0, 50), 0);  // no stat of its own
}

TEST_F(CardTables, ExportTheUsableCardsInIdOrder) {
  // -30003 is left out for its command 104, not for its negative id, as the -5 below shows. Cards
  // of type 2 and 3 come out as friend and group although they carry commands 106 and 105, and
  // effects stays empty even for 30001, which has effect rows.
  auto text = support_card_list_text(open());
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, R"([{"id":"30001","type":"power","rarity":"SSR","effects":[]},)"
                   R"({"id":"30002","type":"speed","rarity":"SR","effects":[]},)"
                   R"({"id":"30004","type":"friend","rarity":"R","effects":[]},)"
                   R"({"id":"30005","type":"group","rarity":"SSR","effects":[]}])");
  // The first row is too short and the second has type 4; both are passed over. The call moves
  // left past what it has read, so left is empty after the third row and the next call gives
  // nothing.
  const std::vector<IntRow> rows = {{5, 1, 1}, {5, 1, 4, 101}, {-5, 1, 1, 103}};
  std::span<const IntRow> left = rows;
  EXPECT_EQ(cards_json_entry_next(left)->members()["id"], "-5");
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(cards_json_entry_next(left));
}

}  // namespace
}  // namespace velmor::engines
