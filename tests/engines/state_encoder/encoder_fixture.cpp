/*
 * Builds by hand the tables in which the encoder looks up ids, and turns the outcome of an
 * encoding into a text that a test can compare directly. The values of one table are often
 * positions in another, so an entry added to one may need its partner elsewhere.
 */
#include "engines/state_encoder/encoder_fixture.h"

namespace velmor::engines {

BrainCore small_core() {
  BrainCore core;
  core.skills.ids = {200011, 200012, 200021};
  core.skills.groups = {{10011, 1}, {10012, 1}, {20002, 2}};
  // Both indexes are derived from the two lists, which must stay equally long: id 200021 and the
  // pair {20002, 2} both map to 2.
  for (size_t k = 0; k < core.skills.ids.size(); ++k) {
    core.skills.id_index[core.skills.ids[k]] = static_cast<i64>(k);
    core.skills.group_index[core.skills.groups[k]] = static_cast<i64>(k);
  }
  core.ids.song_bonus = {5, 7, 0, 10, 20, 0, 3, 4, 0};
  core.ids.song_pos = {{1001, 0}, {1002, 1}, {1029, 2}};
  core.ids.square_pos = {{40001, 0}, {101, 1}, {102, 2}, {103, 3}, {104, 4}, {105, 5}};
  core.ids.tr_card_index = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // cards 0..10
  core.ids.tr_card_index[10] = 1;
  core.ids.tr_chara = {0, 1050};
  core.ids.sup_pos = {{800100101, 0}, {800100102, 1}};
  // The table is indexed by the card id itself, so it needs 100102 entries for 100101 to be its
  // last index.
  core.ids.ev_tr_index.assign(100102, -1);
  core.ids.ev_tr_index[100101] = 0;
  core.ids.ev_tr_sids = {501001001, 0, 501001003};
  core.ids.ev_tr_sids_width = 3;
  core.ids.ev_cards = {30028, 30030};
  core.ids.ev_card_index.assign(30031, 0);
  core.ids.ev_card_index[30030] = -1;
  core.ids.pal_part = {1, 2, 0, 0, 0, 0, 3, 4, 5, 0, 0, 0};
  return core;
}

std::string encode_failure(const BrainCore& core, std::string_view state) {
  const auto encoded = career_state_encode(core, json(state));
  return encoded ? "encoded" : encoded.error();
}

}  // namespace velmor::engines
