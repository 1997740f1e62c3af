/*
 * Gathers what the game offered in a turn and what the skill buyer and the item and shop plans
 * made of it into one record for the career log. The public functions differ in the settings and
 * plans they pass and in how they treat failures; all end in file_turn_record. That runs the
 * buyer's preview first, because the record then reads the buyer's last candidates and plan. Raw
 * server lists stand beside the enriched rows, so the two can be compared.
 */
#include "career/purchases/turn_record.h"

#include "career/mant/shop_rows.h"
#include "career/purchases/purchase_records.h"
#include "career/runner/career_runner.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skill_purchase/skill_buyer.h"
#include "roster/skills/career_skills.h"

namespace velmor::career {
namespace {

DynArray owned_skill_rows(const roster::SkillBuyer& buyer, const DynValue& chara_info) {
  DynArray rows;
  for (const DynValue& skill : py_items(chara_info.get("skill_array"))) {
    const i64 id = py_int_or_zero(py_dict_get(skill, "skill_id"));
    // A skill the buyer has no group for gets its id divided by ten, rounded down, so 20151 falls
    // into group 2015. An unknown name becomes an empty text.
    rows.push_back(DynObject{{"skill_id", id},
                             {"group_id", buyer.skill_group_of(id).value_or(floor_div(id, 10))},
                             {"name", buyer.skill_name_of(id).value_or("")}});
  }
  return rows;
}

DynArray inventory_rows(const DynValue& state, const std::set<i64>& failed_item_ids) {
  DynArray rows;
  for (const auto& [item, count] : held_items_read(state).sorted_by_name()) {
    // A failed item stays in the list and is only marked, since it is still held; the others carry
    // null.
    const bool failed = failed_item_ids.contains(item->item_id);
    rows.push_back(DynObject{{"name", item->name},
                             {"item_id", item->item_id},
                             {"current_num", count},
                             {"failed_scope", failed ? DynValue("this_turn") : DynValue()}});
  }
  return rows;
}

DynValue skill_hint_row(const DynValue& hint, const DynValue& resolution, i64 skill_points,
                        const std::vector<i64>& wanted_ids) {
  const auto hint_field = [&](std::string_view own_key, std::string_view hint_key) {
    // The resolution's value wins, then the hint's own, then zero. A zero in the resolution is
    // falsy too, so it also gives way to the hint.
    return py_int_or_zero(py_or(resolution[own_key], hint[hint_key]));
  };
  const i64 skill_id = py_int_or_zero(resolution["resolved_skill_id"]);
  const i64 cost = py_int_or_zero(resolution["cost"]);
  const bool selected = contains(wanted_ids, skill_id);
  // The first reason that applies is kept: the resolution's own, then the price, then the rules. A
  // skill for 180 with 150 points is "unaffordable" even if the rules had rejected it as well, and
  // one for exactly 150 is affordable. The price is checked without regard to `selected`, so a
  // selected skill can carry "unaffordable".
  DynValue skip_reason = resolution["skip_reason"];
  if (!skip_reason.truthy() && cost > skill_points) skip_reason = "unaffordable";
  if (!skip_reason.truthy() && !selected) skip_reason = "rule_rejected";

  return DynObject{{"skill_id", skill_id},
                   {"group_id", hint_field("group_id", "group_id")},
                   {"tip_rarity", hint_field("tip_rarity", "rarity")},
                   {"hint_level", hint_field("hint_level", "level")},
                   {"candidate_skill_ids", list_or_empty(resolution, "candidate_skill_ids")},
                   {"name", resolution["resolved_name"].text()},
                   {"cost", cost},
                   {"affordable", cost <= skill_points},
                   {"owned_group", resolution["skip_reason"].text() == "owned_group"},
                   {"known", resolution["master_exists"].truthy()},
                   {"failed_scope", resolution["failed_scope"]},
                   {"selected", selected},
                   {"resolution_reason", resolution["resolution_reason"].text()},
                   {"skip_reason", std::move(skip_reason)}};
}

DynArray skill_hint_rows(const roster::SkillBuyer& buyer, const DynValue& chara_info,
                         const DynValue& settings) {
  const i64 skill_points = py_int_or_zero(chara_info["skill_point"]);
  const roster::SkillIds owned = roster::learned_skill_ids(chara_info);
  std::vector<i64> wanted_ids;
  // The ids the buyer would consider under these settings; a hint whose resolved id is not among
  // them counts as not selected.
  for (const DynValue& row : buyer.skill_candidates_json(chara_info, settings)) {
    wanted_ids.push_back(py_int(row["skill_id"]));
  }
  DynArray rows;
  // The rows are filled from inside the callback, one for each pair of hint and resolution that
  // the buyer reports, and in its order.
  buyer.skill_resolutions_explain(
      py_items(chara_info["skill_tips_array"]).all(), owned, settings,
      [&](const DynValue& hint, const DynValue& resolution) {
        rows.push_back(skill_hint_row(hint, resolution, skill_points, wanted_ids));
      });
  return rows;
}

DynObject turn_debug_record_build(const CareerRunner& runner, const DynValue& state,
                                  const DynValue& settings, const MantTurnRecords& plans) {
  const DynValue& data = py_dict_get(state, "data");
  const DynValue& chara_info = data.get("chara_info");
  // Needs a runner with a skill buyer. The "last" values below are whatever the buyer holds from
  // its latest work, so this must run after the preview in file_turn_record.
  const roster::SkillBuyer& buyer = *runner.skill_buyer;
  return {{"owned_skills", owned_skill_rows(buyer, chara_info)},
          {"inventory", inventory_rows(state, plans.failed_item_ids)},
          {"server_skill_tips_raw", list_or_empty(chara_info, "skill_tips_array")},
          {"server_owned_skill_raw", list_or_empty(chara_info, "skill_array")},
          {"skill_rows_enriched", skill_hint_rows(buyer, chara_info, settings)},
          {"bot_skill_candidates", buyer.last_candidates_json()},
          {"bot_skill_selected", buyer.last_plan_json()},
          {"bot_skill_attempt", buyer.last_sent_json()},
          {"bot_skill_result", buyer.last_outcome()},
          {"server_shop_rows_raw", list_or_empty(data["free_data_set"], "pick_up_item_info_array")},
          {"shop_rows_enriched", shop_item_buy_list(state, settings, runner.career.mant)},
          {"bot_shop_candidates", plans.shop.rows},
          {"bot_shop_selected", plans.shop.selected},
          {"bot_shop_attempt", plans.shop.payload},
          {"bot_shop_result", plans.shop.status},
          {"decision_item_use_rows", plans.items.rows},
          {"bot_item_use_selected", plans.items.selected},
          {"bot_item_use_attempt", plans.items.payload},
          {"bot_item_use_result", plans.items.status}};
}

void file_turn_record(CareerRunner& runner, const DynValue& state, const DynValue& settings,
                      const MantTurnRecords* plans) {
  // The report of unbought skills reads the buyer's candidates too.
  runner.skill_buyer->preview(state, settings);
  // Of a log that will not be saved, only the number of its turns is ever read.
  DynObject record;
  if (runner.career.save_report) {
    // Without plans from the caller, those noted since the last state load are used. After a
    // reload they no longer cover what was done before it, which is why a caller can pass its own.
    record = turn_debug_record_build(runner, state, settings,
                                     plans ? *plans : runner.career.mant.since_reload);
  }
  // The event is filed even with an empty record, because the number of turns is counted from
  // these events.
  capture_event(runner, "turn", state, std::move(record));
}

}  // namespace

void turn_record_note(CareerRunner& runner, const DynValue& state, const MantTurnRecords* plans) {
  // Uses the settings of the run as they stand, without the overlay of the current preset that a
  // purchase works with.
  file_turn_record(runner, state, runner.career.settings, plans);
}

void turn_record_note_quietly(CareerRunner& runner, const DynValue& state,
                              const MantTurnRecords* plans) {
  try {
    turn_record_note(runner, state, plans);
  } catch (const Error& error) {
    kRunnerLog.debug("turn debug record failed: {}", error.what());
  }
}

void turn_record_note_with(CareerRunner& runner, const DynValue& state, const DynValue& settings) {
  // Passes no plans, so the record takes those noted since the last load. The reload after a
  // purchase calls this with the settings that the purchase used, so the candidates are judged by
  // the same rules.
  file_turn_record(runner, state, settings, nullptr);
}

}  // namespace velmor::career
