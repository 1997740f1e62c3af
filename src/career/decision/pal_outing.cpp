/*
 * Fills in the partner that a pal outing entry leaves open. The search collects the partners who
 * can go out, turns them into select ids in order of preference, and takes the first that the game
 * has not refused and that has an outing left. Where the ids come from depends on the scenario:
 * Grand Live has its own member list, the others go by the support deck. Progress is read from the
 * partner's record where the candidate has one, and otherwise counted in the action history.
 */
#include "career/decision/pal_outing.h"

#include <algorithm>
#include <map>

#include "career/state/commands.h"
#include "career/state/outing_partners.h"
#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

struct PalOutingCandidate {
  i64 select_id = 0;
  // The trainee's record of a pal, which counts the outings; for others the history does.
  const DynValue* partner = nullptr;
};

using Candidates = std::vector<PalOutingCandidate>;

bool can_go_out(const DynValue& partner) { return py_dict_get(partner, "is_outing") == 1; }

// The ordinary and the camp outing share the command type but need no partner, so they are told
// apart by their id.
bool is_pal_outing(const DynValue& entry) {
  return py_dict_get(entry, "command_type") == kOutingCommandType &&
         !is_one_of(command_key(entry), kOutingCommandId, kCampOutingCommandId);
}

// In Grand Live the scenario's own list says who stands behind a target id.
Candidates grand_live_candidates(const DynValue& data,
                                 const std::vector<const DynValue*>& partners) {
  std::map<i64, DynValue> chara_ids;
  for (const DynValue& member : py_items(data.get("live_data_set").get("evaluation_info_array"))) {
    const DynValue& target = py_dict_get(member, "target_id");
    if (!target.is_null()) chara_ids[py_int(target)] = member["chara_id"];
  }
  Candidates candidates;
  for (const DynValue* partner : partners) {
    const DynValue& target = (*partner)["target_id"];
    // A partner without a target id, or whose character id comes out null, is dropped, as there
    // would be nothing to select.
    const DynValue chara_id = target.is_null() ? target : value_or(chara_ids, py_int(target));
    if (!chara_id.is_null()) candidates.push_back({py_int(chara_id), partner});
  }
  return candidates;
}

// The character id of the group's member whose story has come least far.
std::optional<i64> next_group_member(const DynValue& partner) {
  std::optional<i64> next;
  i64 least_step = 0;
  for (const DynValue& member : py_items(partner["group_outing_info_array"])) {
    const i64 chara_id = can_go_out(member) ? py_int_or_zero(member["chara_id"]) : 0;
    if (chara_id < 1) continue;
    const i64 step = py_int_or_zero(member["story_step"]);
    // The strict comparison lets the earlier member win a tie: with steps 2, 0 and 0 the second is
    // chosen. Members who cannot go out were given id 0 above and are skipped.
    if (!next || step < least_step) {
      next = chara_id;
      least_step = step;
    }
  }
  return next;
}

// Prefers the character id of the card in the target's deck position, and otherwise builds an id
// from kPalSelectBase plus the target. Only the first card in that position is looked at.
i64 pal_select_id(const StrategyAsk& ask, const PyItems& deck, const DynValue& target) {
  for (const DynValue& card : deck) {
    if (py_dict_get(card, "position") != target) continue;
    const i64 chara_id =
        value_or(ask.context.support_card_charas, py_int_or_zero(card["support_card_id"]));
    if (chara_id >= kPalSelectBase) return chara_id;
    break;
  }
  // The sum below needs a number; a boolean passes as one, and anything else raises a type error.
  if (!target.is_number() && !target.is_bool()) {
    throw type_error(
        fmt::format("unsupported operand type(s) for +: 'int' and '{}'", target.type_name()));
  }
  return saturating_add(kPalSelectBase, py_int(target));
}

// Members of a group card first, then the pals, then the team that comes with the team card.
Candidates deck_candidates(const StrategyAsk& ask, const std::vector<const DynValue*>& partners) {
  const PyItems deck = py_items(ask.chara_info["support_card_array"]);
  const bool has_team_card = std::ranges::any_of(deck, [](const DynValue& card) {
    return py_int_or_zero(py_dict_get(card, "support_card_id")) == kTeamCardId;
  });

  Candidates candidates;
  Candidates pals;
  bool team_can_go_out = false;
  for (const DynValue* partner : partners) {
    if (group_outings_left(*partner).value_or(1) <= 0) continue;
    if (const auto member = next_group_member(*partner)) {
      // Pushed without a partner record, so has_outing_left counts this member's outings in the
      // history. A group with outings left but no member free falls through and is handled like a
      // pal.
      candidates.push_back({*member});
      continue;
    }
    const DynValue& target = (*partner)["target_id"];
    team_can_go_out = has_team_card;
    // With the team card in the deck, these targets are not pals of their own, but they have
    // already opened the way for the team members added at the end.
    if (has_team_card && py_comparand(target, ">=", "int") >= kFirstTeamTarget) continue;
    pals.push_back({pal_select_id(ask, deck, target), partner});
  }
  candidates.insert(candidates.end(), pals.begin(), pals.end());
  if (team_can_go_out) {
    for (const i64 member : kTeamMembers) candidates.push_back({member});
  }
  return candidates;
}

bool has_outing_left(const PalOutingCandidate& candidate, const DynValue& action_history) {
  if (!candidate.partner) {
    return outings_taken(action_history, candidate.select_id) < outing_limit(candidate.select_id);
  }
  // A record without a story step counts as step 0, so its story is still open.
  return py_comparand(py_dict_get(*candidate.partner, "story_step", 0), "<", "int") <
         kPalStoryLength;
}

}  // namespace

std::optional<DynValue> pal_outing_target_find(const StrategyAsk& ask, const DynArray& entries) {
  // Kept in a variable for the whole search, because partners and candidates hold pointers to its
  // elements.
  const PyItems bonds = py_items(ask.chara_info.get("evaluation_info_array"));
  std::vector<const DynValue*> partners;
  for (const DynValue& partner : bonds) {
    if (can_go_out(partner)) partners.push_back(&partner);
  }

  for (const DynValue& entry : entries) {
    if (!is_pal_outing(entry)) continue;
    const Candidates candidates = ask.context.scenario_kind == ScenarioKind::GrandLive
                                      ? grand_live_candidates(ask.data(), partners)
                                      : deck_candidates(ask, partners);
    for (const PalOutingCandidate& candidate : candidates) {
      // Refusals are checked per partner, so one refused partner does not stop the next from being
      // tried with the same entry.
      if (!is_outing_refused(ask.inputs, quiet_int(command_key(entry)), candidate.select_id) &&
          has_outing_left(candidate, ask.inputs.action_history)) {
        return with_select_id(entry, candidate.select_id);
      }
    }
  }
  return std::nullopt;
}

// Adds the members who have not been out yet to what remains of the group's own two outings. Three
// members at steps 0, 1 and 0 with the group at step 1 give 2 + 2 - 1 = 3.
std::optional<i64> group_outings_left(const DynValue& partner) {
  constexpr i64 kOutingsOfTheWholeGroup = 2;
  const DynArray& members = partner["group_outing_info_array"].items();
  if (members.empty()) return std::nullopt;
  const auto step_of = [](const DynValue& who) { return who["story_step"].as_int().value_or(0); };
  const i64 members_left =
      std::ranges::count_if(members, [&](const DynValue& member) { return step_of(member) < 1; });
  // The upper limit keeps a step beyond 2 from eating into the members' outings; the lower one
  // bounds the result when the step is negative.
  const i64 own_step = std::clamp(step_of(partner), -kPalStoryLength, kOutingsOfTheWholeGroup);
  return members_left + kOutingsOfTheWholeGroup - own_step;
}

i64 outings_taken(const DynValue& action_history, i64 select_id) {
  // A history row shows a partner by name when we know one, and else by id.
  const std::string id = std::to_string(select_id);
  const auto name = outing_partner_name(select_id);
  return std::ranges::count_if(action_history.items(), [&](const DynValue& row) {
    // Other actions also fill the facility field, so only recreation rows may count as outings.
    if (row["action"] != "recreation") return false;
    const std::string partner = py_str(row["facility"]);
    return partner == id || partner == name;
  });
}

bool is_outing_refused(const StrategyInputs& inputs, i64 command_id, i64 select_id) {
  // Whatever id the entry has, a pal outing is sent, and so refused, as the pal outing group.
  return std::ranges::any_of(inputs.failed_commands, [&](const RefusedCommand& refused) {
    return refused.command_type == kOutingCommandType && refused.select_id == select_id &&
           is_one_of(refused.command_id, command_id, kPalOutingCommandId);
  });
}

}  // namespace velmor::career
