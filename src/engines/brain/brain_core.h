// What the Grand Live engine keeps for one career: the tables decoded from master.mdb and the
// engine data with the model laid over them, the index lists and id maps the turn code consults,
// the six network layers, and the per-career caches, all behind one lock that a fault poisons.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/brain/engine_state.h"
#include "engines/network/dense_layers.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

// Index lists and id maps read out of the merged arrays; positions are 0-based.
struct PackIndex {
  Ints song_bonus, tr_card_index, tr_chara, ev_tr_index;
  Ints ev_tr_sids;  // row-major, ev_tr_sids_width per row
  Ints ev_card_index, ev_cards, pal_part;
  std::unordered_map<i64, i64> square_pos;  // a repeated id keeps its last position
  std::unordered_map<i64, i64> song_pos;    // a repeated id keeps its first position
  std::unordered_map<i64, i64> sup_pos;     // a repeated id keeps its last position
  u64 ev_tr_sids_width = 0;
};

// The objective need rows and the per-card observation rows.
struct ReqObsArrays {
  Ints req_idx, req_need, req_dflt;
  Reals obs_card_table;  // 15 per card row
  Ints obs_card_style;   // running style per card id
};

struct DeckCache {
  std::optional<std::vector<std::pair<i64, i64>>> key;  // (card id, exp) per position
  std::shared_ptr<const PolicyTables> tables;
};

struct BrainCore;

// The career-state encoder: a career reply as an engine state, with the derived figures at 0 and
// no deck tables. The table build plugs in the program's own; a test may hand in another.
using StateEncoder = std::function<Outcome<EngineState>(const BrainCore&, const DynValue& reply)>;
// Writes the deck's level-dependent card effects into a private copy of the training tables.
using DeckEffects = std::function<Outcome<Done>(BrainCore&, TrainingTable& training,
                                                const Ints& card_ids, const Ints& card_exp)>;

struct BrainCore {
  std::optional<MasterDb> master;  // open for the whole career; absent only in hand-made brains
  SkillsSection skills;
  PackIndex ids;
  ReqObsArrays req_obs;
  NetworkLayers layers;
  DynValue reply_memo = DynValue(DynObject{});
  DeckCache deck_cache;
  std::shared_ptr<const PolicyTables> tables;
  CardEffectCache card_effect_cache;
  StateEncoder encode;
  DeckEffects deck_effects;
};

// The skill id -> (group_id, rarity) of master.mdb's skill_data.
using SkillMeta = std::unordered_map<i64, std::pair<i64, i64>>;

struct Brain {
  SkillMeta skill_meta;  // never changes after the build, read without the lock

  // Runs `work` on the core under the lock. A poisoned lock answers "brain: lock poisoned"; a
  // fault that escapes `work` poisons it for the rest of the career.
  template <class T, class Work>
  Outcome<T> with_core(Work&& work) {
    const std::lock_guard hold(lock_);
    if (poisoned_) return Failure{"brain: lock poisoned"};
    try {
      return work(core);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }
  bool poisoned() const {
    const std::lock_guard hold(lock_);
    return poisoned_;
  }
  // Empties the reply memory and the deck cache, unless the lock is poisoned.
  void reset_caches();

  BrainCore core;

 private:
  mutable std::mutex lock_;
  bool poisoned_ = false;
};

// The steps of the brain that belong to the policy tables: the section arrays of master.mdb and
// the event files, the skills section the encoder reads, the encoder, and the card effects.
struct TableSteps {
  // The event rows and the pal stories ("t.ev", "t.pal"), built from the skills section.
  std::function<Outcome<PackArrays>(const MasterDb&, const SkillsSection&)> events;
  std::function<Outcome<PackArrays>(const MasterDb&, const TableSteps&)> arrays;
  std::function<Outcome<SkillsSection>(const MasterDb&)> skills;
  StateEncoder encode;
  DeckEffects deck_effects;
};
// This program's own.
TableSteps program_table_steps();

}  // namespace velmor::engines
