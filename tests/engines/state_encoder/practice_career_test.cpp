// The practice game's own data never stops the encoder: every reply of a played Grand Live
// career encodes against tables built from its master.mdb, and every master.mdb statement of the
// encoder runs there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/files/files.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/policy_tables/table_sections.h"
#include "engines/state_encoder/encoder_fixture.h"
#include "practice/master/master_database.h"
#include "practice/support/game_fixture.h"
#include "practice/world/world.h"

namespace velmor::engines {
namespace {

constexpr u64 kSeed = 1;  // the practice fixture's world

// Turns a list of ids into a lookup from id to position; if an id occurred twice, its last
// position would win.
std::unordered_map<i64, i64> positions_of(const Ints& ids) {
  std::unordered_map<i64, i64> positions;
  for (size_t k = 0; k < ids.size(); ++k) positions[ids[k]] = static_cast<i64>(k);
  return positions;
}

// The parts of a brain that the encoder reads, built from the master.mdb of a practice world.
struct PracticeCore {
  // Goes through the same steps as a real load: write the database, open it, then build the
  // sections from it. The first failure is thrown with its own text, since a constructor has no
  // outcome to return.
  explicit PracticeCore(u64 seed) {
    const Path mdb = folder / "master.mdb";
    platform::create_folders(folder / "server" / "data" / "events");
    write_file_atomic(mdb, practice::master_database(practice::make_world(seed)));
    auto opened = master_mdb_open(mdb, folder / "server", folder / "engine");
    if (!opened) throw Error("TestError", opened.error());
    core.master.emplace(std::move(opened).value());

    auto skills = refpack_skills_section(*core.master);
    if (!skills) throw Error("TestError", skills.error());
    core.skills = std::move(skills).value();
    // This section is built against core.skills, so the skills must already be in place.
    const auto live = refpack_grand_live_section(*core.master, core.skills);
    if (!live) throw Error("TestError", live.error());
    // The encoder finds squares and songs by position, and song_bonus follows the order of
    // song_live; take both from the same section.
    core.ids.square_pos = positions_of(live->sq_id);
    core.ids.song_pos = positions_of(live->song_live);
    core.ids.song_bonus = live->song_bonus;
  }

  // Declared before the core so that it is destroyed after it, when the database inside is no
  // longer open.
  TempFolder folder;
  BrainCore core;
};

class PracticeEncoding : public practice::GameTest {
 protected:
  // The seed must be that of the fixture's game, or the replies would name songs and squares
  // missing from these tables. The reference below binds to this member, so this one has to come
  // first.
  PracticeCore practice_core{kSeed};
  BrainCore& core = practice_core.core;
};

TEST_F(PracticeEncoding, EveryTurnOfAGrandLiveCareerEncodes) {
  player.start(practice::kGrandLive);
  std::set<int> turns;
  bool saw_board = false;
  bool saw_song = false;
  bool saw_performed = false;
  // The callback does the checking and returns false throughout, so it does not itself end the
  // career. A turn is taken once, at the first Home screen with no event waiting, because Home can
  // come up several times in a turn.
  player.play_until([&](const practice::Career& career) {
    if (career.screen != practice::Screen::Home || !career.events.empty() ||
        turns.contains(career.turn)) {
      return false;
    }
    turns.insert(career.turn);
    const DynValue reply = ask("load_career").data;
    const auto encoded = career_state_encode(core, reply);
    EXPECT_TRUE(encoded) << "turn " << career.turn << ": " << encoded.error();
    if (encoded) {
      EXPECT_EQ(encoded->turn, career.turn);
      // The flags gather over the whole career, as no single turn is bound to show a board, a song
      // or a live.
      saw_board |= encoded->next_squares[0] >= 0;
      for (const u8 song : encoded->songs) saw_song |= song != 0;
      // Songs performed at a live bring their bonus, and the live's result is read.
      if (encoded->lives_done > 0 && encoded->training_bonus[0] > 0) {
        saw_performed |= encoded->encoder.live.lives_by_type[0] != 0 &&
                         std::count(encoded->active_songs.begin(), encoded->active_songs.end(),
                                    1) == encoded->training_bonus[0];
      }
    }
    return false;
  });
  // Without these four checks a career that ended early, or showed nothing to encode, would pass.
  EXPECT_GT(turns.size(), 40u);
  EXPECT_TRUE(saw_board);
  EXPECT_TRUE(saw_song);
  EXPECT_TRUE(saw_performed);
}

// Other worlds and a player that makes any legal move reach other squares, songs and skills.
TEST(PracticeWorlds, EveryHomeTurnOfARandomPlayerEncodes) {
  for (const u64 seed : {2, 3, 4}) {
    // The tables are built anew for each world, from the same seed as its game, because the ids in
    // a reply are looked up in them.
    const PracticeCore practice_core(seed);
    ManualClock clock;
    practice::Game game(seed, clock);
    practice::Player player(game, practice::PlayStyle::Random);
    player.start(practice::kGrandLive);
    int encoded_turns = 0;
    player.play_until([&](const practice::Career& career) {
      // Turns are not remembered here, so a turn that returns to Home is encoded again and the
      // count below is of encodings, not of different turns.
      if (career.screen != practice::Screen::Home || !career.events.empty()) return false;
      const DynValue reply =
          game.call(practice::kPracticeViewerId, "load_career", DynObject{}).data;
      const auto encoded = career_state_encode(practice_core.core, reply);
      EXPECT_TRUE(encoded) << "world " << seed << ", turn " << career.turn << ": "
                           << encoded.error();
      ++encoded_turns;
      return false;
    });
    EXPECT_GT(encoded_turns, 20) << seed;  // a random player may fail a goal early
  }
}

TEST_F(PracticeEncoding, TheDeckOfAPracticeCareerReadsItsCardEffects) {
  player.start(practice::kGrandLive);
  const DynValue reply = ask("load_career").data;
  Ints card_ids;
  Ints exps;
  TrainingTable training;
  // With a single level column whose threshold is 0, level 1 is the only one to be had, so the
  // exps of the deck make no difference to the level.
  training.level_cols = 1;
  training.level_exp = {0, 0, 0, 0};
  for (const DynValue& card : reply["chara_info"]["support_card_array"].items()) {
    const i64 id = card["support_card_id"].as_int().value_or(0);
    card_ids.push_back(id);
    exps.push_back(card["exp"].as_int().value_or(0));
    // The index grows to hold the largest id met so far, and the new entries are 0, the row for
    // cards outside the deck. The deck's own rows start at 1, which is why the columns below get
    // one row more than there are cards.
    if (training.card_index.size() <= static_cast<size_t>(id)) training.card_index.resize(id + 1);
    training.card_index[static_cast<size_t>(id)] = static_cast<i64>(card_ids.size());
  }
  ASSERT_FALSE(card_ids.empty());
  training.rarity.assign(card_ids.size() + 1, 0);
  training.fb.assign(card_ids.size() + 1, 0.0);
  CardEffectCache cache;
  const auto applied = card_effects_at_level(*core.master, cache, training, card_ids, exps);
  ASSERT_TRUE(applied) << applied.error();
  // One entry per card shows that the effects of the full deck were looked up; it relies on a deck
  // holding no card twice.
  EXPECT_EQ(cache.size(), card_ids.size());
}

TEST_F(PracticeEncoding, EveryLineageStatementRunsOnThePracticeMaster) {
  player.start(practice::kGrandLive);
  DynValue state = ask("load_career").data;
  const i64 parent = state["chara_info"]["succession_trained_chara_id_1"].as_int().value_or(0);
  // A career without a first parent would pass over the lineage statements and prove nothing.
  ASSERT_NE(parent, 0);
  // Parents as the career start saw them: the account's veterans with their sparks.
  const auto factors_of = [](const std::vector<int>& sparks) {
    DynArray factors;
    for (const int spark : sparks) factors.push_back(DynObject{{"factor_id", spark}});
    return factors;
  };
  // All the account's veterans are listed, not just the two parents; the encoder picks out those
  // whose trained_chara_id the career names.
  DynArray parents;
  for (const practice::Veteran& veteran : account.veterans) {
    DynArray grandparents;
    for (const practice::Ancestor& ancestor : veteran.ancestors) {
      grandparents.push_back(DynObject{{"position_id", ancestor.position},
                                       {"factor_info_array", factors_of(ancestor.sparks)}});
    }
    parents.push_back(DynObject{{"trained_chara_id", veteran.id},
                                {"card_id", veteran.card_id},
                                {"factor_info_array", factors_of(veteran.sparks)},
                                {"succession_chara_array", std::move(grandparents)}});
  }
  state.set("_parents", std::move(parents));
  const auto encoded = career_state_encode(core, state);
  ASSERT_TRUE(encoded) << encoded.error();
  // A positive weight in the first slot shows that a parent was found and at least one of its
  // sparks was known to succession_factor.
  EXPECT_GT(encoded->encoder.inspiration.factor_weight[0], 0.0);
}

TEST_F(PracticeEncoding, EveryStatementOfTheEncoderRunsOnThePracticeMaster) {
  // The texts of the lineage step and of the card effects, as they stand there.
  const std::pair<std::string_view, std::vector<i64>> statements[] = {
      {"SELECT COALESCE(SUM(r.relation_point), 0) FROM succession_relation r WHERE EXISTS (SELECT "
       "1 "
       "FROM succession_relation_member m WHERE m.relation_type=r.relation_type AND m.chara_id=?) "
       "AND EXISTS (SELECT 1 FROM succession_relation_member m WHERE "
       "m.relation_type=r.relation_type AND m.chara_id=?)",
       {1001, 1002}},
      {"SELECT factor_type, factor_group_id, rarity FROM succession_factor WHERE factor_id=?", {1}},
      {"SELECT target_type, effect_id, value_1 FROM succession_factor_effect WHERE "
       "factor_group_id=? AND target_type IN (61,62,63,64,65)",
       {1}},
      {"SELECT value_1 FROM succession_factor_effect WHERE factor_group_id=? AND target_type=41 "
       "ORDER BY effect_id LIMIT 1",
       {1}},
      {"SELECT group_id, rarity FROM skill_data WHERE id=?", {1}},
      {"SELECT effect_table_id FROM support_card_data WHERE id=?", {1}},
      {"SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
       "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE id=? "
       "AND type=?",
       {1, 1}},
  };
  for (const auto& [sql, params] : statements) {
    const auto rows = mdb_query_rows(*core.master, sql, params);
    // Only success is asked for, not rows: id 1 need not exist, but a missing table or column
    // makes the statement fail.
    EXPECT_TRUE(rows) << rows.error();
  }
}

}  // namespace
}  // namespace velmor::engines
