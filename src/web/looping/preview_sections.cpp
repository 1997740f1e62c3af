// The preview's sections after the parent pick: the Pool loop's plan, the per-trainee decks and
// presets, and the dry run of the veterans that Looping would free from the box.
#include <algorithm>
#include <map>

#include "career/start/start_rules.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/loop_planner.h"
#include "roster/loop_planner/loop_positions.h"
#include "roster/looping/loop_keep.h"
#include "roster/succession/box_release_plan.h"
#include "roster/succession/veteran_lists.h"
#include "roster/veterans/veterans_in_use.h"
#include "web/looping/preview_inputs.h"

namespace velmor::web {
namespace {

using roster::LoopingMode;

// The characters of the next career's own parents; a borrowed one is no member's.
std::vector<i64> pool_parent_charas(const DynValue& parents) {
  // A card id holds its character in the digits above the last two, so 100201 gives character
  // 1002. An id below 100 would give character 0, which is no character, and is left out.
  std::vector<i64> charas;
  for (const auto& parent : parents.items()) {
    if (!parent.is_object() || parent["borrowed"].truthy()) continue;
    if (const i64 card = int_or_zero(parent["card_id"]); card >= 100) charas.push_back(card / 100);
  }
  return charas;
}

// The result has one entry per pool member, in the members' order, so a reader can match the two
// lists by index. A member who is neither trainee nor parent keeps the default value instead of
// being skipped, which would shift the rest. The trainee test comes first, so a character that is
// both is shown as the trainee.
DynValue member_roles(const DynValue& pool) {
  const DynValue& next = pool["next"];
  const i64 trainee = int_or_zero(next["trainee"]["card_id"]) / 100;
  const auto parents = pool_parent_charas(next["parents"]);
  DynArray roles;
  for (const auto& member : pool["settings"]["members"].items()) {
    const i64 chara = int_or_zero(member["chara"]);
    DynValue role;
    // An unreadable member and a missing trainee both read as 0; the lower bound stops those two
    // zeros from matching each other.
    if (chara >= 1 && chara == trainee) {
      role = "trainee";
    } else if (chara >= 1 && std::find(parents.begin(), parents.end(), chara) != parents.end()) {
      role = "legacy";
    }
    roles.push_back(std::move(role));
  }
  return roles;
}

// The start rule that each owned character's deck would break, by character.
DynValue deck_clashes(const PreviewInputs& inputs, const DynValue& pool) {
  DynObject clashes;
  for (const auto& entry : pool["owned"].items()) {
    const i64 chara = int_or_zero(entry["chara"]);
    if (chara <= 0) continue;
    // The pool names characters but the check wants a card, so the character's card number 01 is
    // used: 1002 becomes 100201.
    if (const auto problem = deck_clash_check(inputs, chara * 100 + 1)) {
      clashes.set(std::to_string(chara), std::string(career::clash_card_text(*problem)));
    }
  }
  return clashes;
}

// Builds one row of the per-trainee table. A character without a stored setting gets deck 0 and an
// empty preset; has_own guards both reads, because own is then the end iterator.
DynValue per_voz_row(const PreviewInputs& inputs, i64 chara, const std::string& name,
                     bool in_list) {
  const auto own = inputs.looping.razo.find(chara);
  const bool has_own = own != inputs.looping.razo.end();
  DynValue shown = name;
  // A name of blanks counts as none. The card-name table is then asked for card 01 of the
  // character, and an answer that is not text gives an empty name.
  if (str_trim(name).empty()) {
    const DynValue listed =
        inputs.sources.card_name ? inputs.sources.card_name(chara * 100 + 1) : DynValue();
    shown = listed.is_string() ? listed : DynValue("");
  }
  return DynObject{{"chara", chara},
                   {"name", std::move(shown)},
                   {"deck", has_own ? own->second.deck : 0},
                   {"preset", has_own ? own->second.preset : std::string()},
                   {"in_list", in_list}};
}

// The characters whom the mode trains, each once, with their names.
std::vector<std::pair<i64, std::string>> per_voz_members(const PreviewInputs& inputs,
                                                         const DynValue& pool) {
  std::vector<std::pair<i64, std::string>> members;
  // The first name given for a character wins; later cards of the same character change nothing.
  const auto add = [&](i64 chara, std::string name) {
    const bool seen = std::any_of(members.begin(), members.end(),
                                  [&](const auto& member) { return member.first == chara; });
    if (!seen) members.emplace_back(chara, std::move(name));
  };
  // The other modes leave the list empty, so the table then shows stored settings only.
  if (inputs.looping.mode == LoopingMode::Cast) {
    for (const auto& member : pool["settings"]["members"].items()) {
      const i64 chara = int_or_zero(member["chara"]);
      if (chara > 0) add(chara, member["name"].is_string() ? member["name"].text() : "");
    }
  } else if (inputs.looping.mode == LoopingMode::Every) {
    auto razo = roster::voz_records_read(inputs.roster);
    // Sorting by card id makes a character's lowest card come first, and add keeps the first: with
    // 100202 and 100201 on the roster, the row takes the name of 100201.
    std::stable_sort(razo.begin(), razo.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    for (const auto& voz : razo) {
      if (voz.id / 100 != 0) add(voz.id / 100, voz.name);
    }
  }
  return members;
}

// The plan's entry has no rating here, so it is looked up among the own veterans by id; 0 means it
// could not be found or read.
DynValue removal_row(const PreviewInputs& inputs, const roster::ReleaseEntry& entry) {
  return DynObject{{"id", entry.id},
                   {"card_id", entry.card_id},
                   {"name", entry.name},
                   {"rating", veteran_rating(inputs, entry.id)}};
}

// Gives the keep reason in two forms, as box_keep_word and box_keep_text make them from the same
// value.
DynValue kept_row(const PreviewInputs& inputs, const roster::KeptEntry& entry) {
  return DynObject{{"id", entry.id},
                   {"card_id", entry.card_id},
                   {"name", entry.name},
                   {"why", roster::box_keep_word(entry.reason)},
                   {"text", roster::box_keep_text(entry.reason)},
                   {"rating", veteran_rating(inputs, entry.id)}};
}

// Gathers the ids that Looping itself wants held: the stored keep_ids together with the ace's own
// veteran, and in Cast mode the cast's keep set as well. box_section_add hands them to the plan
// apart from the parents, so this list must not be narrowed to the next career.
std::vector<i64> looping_keeps(const PreviewInputs& inputs) {
  const auto& looping = inputs.looping;
  // Whether the ace has an own veteran is passed as its own flag; the 0 is only a filler for when
  // there is none.
  auto keep = roster::keep_ids_with_ace(looping.ace.own_id.has_value(),
                                        looping.ace.own_id.value_or(0), looping.state.keep_ids);
  if (looping.mode == LoopingMode::Cast) {
    const auto cast = roster::cast_settings_parse(looping.cast);
    for (const i64 id : roster::loop_keep_set(cast, inputs.own_veterans)) {
      // The two sources may name the same veteran, so an id already held is not added twice.
      if (std::find(keep.begin(), keep.end(), id) == keep.end()) keep.push_back(id);
    }
  }
  return keep;
}

// Turns the Setup's protected ids into the plain list that the release plan takes as
// setup_parents, separate from the parents that the pick chose.
std::vector<i64> setup_selected_ids(const PreviewInputs& inputs) {
  const auto selected = attempt(
      [&] { return roster::protected_veteran_ids(inputs.selection, inputs.settings, DynValue()); });
  if (!selected) return {};
  return {selected->begin(), selected->end()};
}

}  // namespace

// Works in Cast mode only. It must run before per_voz_section_add, which reads the members out of
// the "pool" value that is set here at the end.
void pool_section_add(const PreviewInputs& inputs, DynValue& reply) {
  if (inputs.looping.mode != LoopingMode::Cast) return;
  const auto cast = roster::cast_settings_parse(inputs.looping.cast);
  // This local holds the relations while the planner works with the bare pointer taken from it.
  // Relations that are not ready are passed as null, the same as having none.
  const auto relations = inputs.sources.relations ? inputs.sources.relations() : nullptr;
  const auto& card_name = inputs.sources.card_name;
  DynValue pool = roster::loop_planner(
      {.settings = cast.settings,
       .state = cast.state,
       .document = inputs.roster,
       .card_name =
           [&card_name](i64 card_id) {
             const DynValue name = card_name ? card_name(card_id) : DynValue();
             return name.is_string() ? name.text() : std::string();
           },
       .relations = relations && relations->ready() ? relations.get() : nullptr,
       .default_card = inputs.trainee,
       .ace = inputs.looping.ace.on ? &inputs.looping.ace : nullptr});

  const DynValue& next = pool["next"];
  // Roles are sent only when the plan names a next trainee with a real character, that is a card
  // id of 100 or more.
  if (next.is_object() && int_or_zero(next["trainee"]["card_id"]) / 100 > 0) {
    pool.set("roles", member_roles(pool));
  }
  pool.set("deck_clash", deck_clashes(inputs, pool));
  // A plan with parents sets the trainee, the next career and the reason. Without them, the first
  // missing item becomes the reason and "next" is emptied. When neither holds, those fields stay
  // as the earlier steps left them.
  if (next.is_object() && next["parents"].is_array()) {
    reply.set("trainee", next["trainee"]);
    reply.set("next", DynObject{{"kind", "pool"},
                                {"parents", next["parents"]},
                                {"affinity", next["affinity"]},
                                {"used", "cast"}});
    reply.set("reason", next["why"]);
  } else if (const auto& missing = pool["missing"]; missing.size() > 0 && missing[0].is_string()) {
    reply.set("next", DynValue());
    reply.set("reason", missing[0].text() + " Until then the Setup's parents.");
  }
  // The move comes last because the lines above still read from pool.
  reply.set("pool", std::move(pool));
}

// Lists the characters the mode trains, then those that have a stored setting but are not trained
// now. In Cast mode the members come from reply["pool"], so pool_section_add has to have run on
// the same reply.
void per_voz_section_add(const PreviewInputs& inputs, DynValue& reply) {
  DynArray decks;
  for (const auto& deck : inputs.roster["decks"].items()) {
    decks.push_back(DynObject{{"id", int_or_zero(deck["id"])}, {"name", deck["name"]}});
  }
  const auto members = per_voz_members(inputs, reply["pool"]);
  DynArray rows;
  for (const auto& [chara, name] : members) rows.push_back(per_voz_row(inputs, chara, name, true));
  // With members 1001 and 1002 and settings stored for 1002 and 1003, the rows are 1001, 1002 and
  // then 1003 with in_list false, so a setting stays visible after its character leaves the list.
  for (const auto& [chara, setting] : inputs.looping.razo) {
    const bool listed = std::any_of(members.begin(), members.end(),
                                    [&](const auto& member) { return member.first == chara; });
    // The empty name makes per_voz_row ask the card-name table.
    if (!listed) rows.push_back(per_voz_row(inputs, chara, "", false));
  }
  const auto mode = inputs.looping.mode;
  // "applies" tells whether the current mode uses these rows; they are sent in either case.
  reply.set("per_voz",
            DynObject{{"applies", mode == LoopingMode::Cast || mode == LoopingMode::Every},
                      {"decks", std::move(decks)},
                      {"rows", std::move(rows)}});
}

// Plans the release and reports it without freeing anything. Its second result is the digest left
// in last_dry_run, the record that switching on the freeing is checked against. When the roster is
// not loaded or the plan has an error, the slot keeps what it held before.
void box_section_add(const PreviewInputs& inputs, DryRunSlot& last_dry_run, DynValue& reply) {
  const auto& looping = inputs.looping;
  const auto plan = roster::box_release_plan({.cap = std::nullopt,
                                              .veterans = inputs.own_veterans,
                                              .box = looping.box,
                                              .trained_ids = looping.state.loop_ids,
                                              .looping_keeps = looping_keeps(inputs),
                                              .next_parents = inputs.picked,
                                              .setup_parents = setup_selected_ids(inputs)});
  // The ids are collected in the same loop as the rows, so the digest covers exactly the veterans
  // that the reply lists as removals.
  std::vector<i64> removal_ids;
  DynArray removals;
  for (const auto& entry : plan.removals) {
    removal_ids.push_back(entry.id);
    removals.push_back(removal_row(inputs, entry));
  }
  DynArray kept;
  for (const auto& entry : plan.kept) kept.push_back(kept_row(inputs, entry));
  const std::string digest = roster::veteran_set_digest(removal_ids);
  // Only a dry run of the account's real box may arm the freeing.
  if (inputs.loaded && !plan.error) *last_dry_run.lock() = DryRun{digest, inputs.now};

  // Braced entries are evaluated in the order written, so would_free counts the removals before
  // the later entry moves them away. Putting "removals" first could make the count wrong.
  reply.set("box",
            DynObject{{"enabled", plan.enabled},
                      {"box_size", plan.box_size},
                      {"would_free", removals.size()},
                      {"digest", digest},
                      {"removals", std::move(removals)},
                      {"kept", std::move(kept)},
                      {"not_in_box", DynArray(plan.not_in_box.begin(), plan.not_in_box.end())},
                      {"error", plan.error ? DynValue(*plan.error) : DynValue()},
                      {"loaded", inputs.loaded}});
}

}  // namespace velmor::web
