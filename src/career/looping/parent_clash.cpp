/*
 * Checks the parents in a run request against a new trainee, by character and not by card. The
 * dashboard snapshot gives each veteran's card, and from it her character; an id that the snapshot
 * does not know gets character 0 and clashes with nobody. On a clash the hook is asked for a whole
 * new pair, and only if that fails are the clashing slots set to 0. The outcome shows in the
 * request alone: the caller gets no answer.
 */
#include "career/looping/parent_clash.h"

#include <map>

#include "career/looping/looping_read.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/settings/setting_values.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// The id refers to the request's own field. A pointer to it therefore stays good for as long as
// the request does, whatever happens to the vector of slots.
struct ParentSlot {
  i64& id;
  i64 chara = 0;  // 0: unknown, which clashes with nobody
};

// By veteran id; a later entry of the same id wins.
std::map<i64, i64> parent_characters(const DynValue& home_data) {
  std::map<i64, i64> characters;
  for (const DynValue& parent : home_data["parents"].items()) {
    const auto id = try_int(py_or(parent["instance_id"], 0));
    const auto card = try_int(py_or(parent["card_id"], 0));
    // An entry whose ids are not numbers is passed over. Card 123456 is stored as character 1234.
    if (id && card) characters[*id] = chara_of_card(*card);
  }
  return characters;
}

i64 chara_of(const std::map<i64, i64>& characters, i64 id) {
  const auto found = characters.find(id);
  return found == characters.end() ? 0 : found->second;
}

// A veteran who is not on the dashboard is shown by her id, such as "#12".
std::string parent_name(const DynValue& home_data, const CharaList& list, i64 id) {
  for (const DynValue& parent : home_data["parents"].items()) {
    if (quiet_int(parent["instance_id"]) == id) {
      return voz_display_name(list, quiet_int(parent["card_id"]), parent["name"]);
    }
  }
  return fmt::format("#{}", id);
}

// Answers false, with the request unchanged, when there is no hook, when it fails or when it gives
// less than a pair.
bool parents_repick(StartContext& context, RunCareerRequest& request, i64 card_id,
                    const DynValue& home_data, std::string_view name) {
  if (!context.hooks.auto_parent_pick) return false;
  std::vector<i64> excluded;
  for (const i64 id : request.support_card_ids) {
    if (id != 0) excluded.push_back(id);
  }
  if (request.friend_card_id != 0) excluded.push_back(request.friend_card_id);
  DynValue pick;
  try {
    pick = context.hooks.auto_parent_pick({.card_id = card_id,
                                           .scenario_id = current_scenario_id(context.settings),
                                           .refused_pairs = {},
                                           .extra_ids = excluded});
  } catch (const Error& error) {
    // A failed pick must not end the start: the caller falls back to emptying the clashing slots.
    kConsoleLog.info("[ROTATION] Could not re-pick parents automatically: {}", error.message());
    return false;
  }
  const i64 first = quiet_int(pick["parent_id_1"]);
  const i64 second = quiet_int(pick["parent_id_2"]);
  // Both ids are tested before either is written, so the request never ends up with half of a new
  // pair.
  if (first <= 0 || second <= 0) return false;
  request.parent_id_1 = first;
  request.parent_id_2 = second;
  request.drop_borrowed_parent();
  const CharaList list = chara_list_load(context.game_data.base_folder());
  kConsoleLog.info("[ROTATION] Parents re-picked for {}: {} + {}.", name,
                   parent_name(home_data, list, first), parent_name(home_data, list, second));
  return true;
}

}  // namespace

void rotation_parents_resolve(StartContext& context, RunCareerRequest& request, i64 card_id) {
  const i64 trainee = chara_of_card(card_id);
  // A card id below 100 has character 0, which would match the parents of unknown character.
  if (trainee == 0) return;
  const DynValue home_data = context.accounts.dashboard.home_data_snapshot();
  const std::map<i64, i64> characters = parent_characters(home_data);

  std::vector<ParentSlot> slots;
  if (request.parent_id_1 != 0)
    slots.push_back({request.parent_id_1, chara_of(characters, request.parent_id_1)});
  if (request.parent_id_2 != 0)
    slots.push_back({request.parent_id_2, chara_of(characters, request.parent_id_2)});
  if (slots.empty()) return;

  std::vector<i64*> clashing;
  for (ParentSlot& slot : slots) {
    if (slot.chara == trainee) clashing.push_back(&slot.id);
  }
  // Two parents of one character are looked for only when neither clashes with the trainee. The
  // first stays and the second is listed: with characters 1001 and 1001 and trainee 1002, only
  // parent 2 goes. The test against 0 keeps two unknown parents from passing for the same
  // character.
  const i64 first_chara = chara_of(characters, request.parent_id_1);
  if (clashing.empty() && first_chara != 0 &&
      first_chara == chara_of(characters, request.parent_id_2)) {
    clashing.push_back(&request.parent_id_2);
  }
  if (clashing.empty()) return;

  const std::string name = loop_trainee_name(context, card_id);
  kConsoleLog.info("[ROTATION] Selected parents clash with {} - re-picking them.", name);
  // A successful pick replaces both parents, even if only one of them clashed.
  if (parents_repick(context, request, card_id, home_data, name)) return;
  for (i64* slot : clashing) *slot = 0;
}

}  // namespace velmor::career
