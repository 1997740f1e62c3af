/*
 * Merges a settings request from the dashboard into the stored looping record. The stored record
 * is parsed and written out as a working copy, the parts that the body names are laid over it, and
 * the whole is parsed again before it is returned in stored form. A part that fails a check throws
 * a refusal, so a body is taken whole or not at all. Saving the result is left to the caller,
 * which also supplies the time and the last dry run.
 */
#include "web/looping/looping_settings_update.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "core/json/json.h"
#include "core/value/value.h"
#include "roster/looping/loop_cast.h"
#include "roster/looping/succession_settings.h"
#include "web/http/reply.h"
#include "web/looping/looping_settings_reply.h"

namespace velmor::web {
namespace {

// A cast key outside this list is refused, apart from the anchor keys below, which are skipped.
// The loop's "state" is not listed, so a request cannot overwrite its progress. A new setting has
// to be added here before the panel can change it.
constexpr std::array<std::string_view, 14> kCastSettable{
    "size",         "goal",          "stat",          "style",           "ladder",
    "members",      "targets",       "ticked_g1",     "retry_max",       "skills_all",
    "member_cards", "allow_below_b", "overdue_after", "keep_generations"};
// A borrowed anchor is chosen afresh by the loop; a body that names one is not wrong, only late.
constexpr std::array<std::string_view, 4> kCastAnchorKeys{"anchor", "anchor_key", "anchor_mode",
                                                          "own_instead"};

[[noreturn]] void refuse(std::string_view detail) { throw Refusal(failure_detail(detail)); }

void refuse_if_any(const std::vector<std::string>& warnings) {
  if (!warnings.empty()) refuse(join(warnings, "; "));
}

template <size_t N>
bool is_one_of(const std::array<std::string_view, N>& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Updates field by field when both sides are objects, so fields that the body omits stay.
// Otherwise the body's value replaces the stored one, even if its type is wrong; judging that is
// left to the parse at the end of the merge.
void merge_ace(DynValue& looping, const DynValue& ace) {
  DynValue& stored = looping.slot("ace");
  if (stored.is_object() && ace.is_object()) {
    stored.as_object()->update(*ace.as_object());
  } else {
    stored = ace;
  }
}

// The pinned cards of the members that stay, where the body lists the members but not their cards.
DynValue member_cards_carried(const DynValue& members, const roster::LoopCastSettings& old) {
  DynArray cards;
  for (const auto& member : members.items()) {
    // Cards follow their member to her new place. With old members 1001, 1002 and cards 100101,
    // 100201, the new list 1002, 1003 gives 100201, 0. An empty member counts as id 0 and still
    // takes up a place, which keeps the two lists aligned.
    const auto id = member.truthy() ? try_int(member) : std::optional<i64>(0);
    if (!id) continue;
    const auto at = std::find(old.members.begin(), old.members.end(), *id);
    const auto slot = static_cast<size_t>(at - old.members.begin());
    cards.push_back(
        at != old.members.end() && slot < old.member_cards.size() ? old.member_cards[slot] : 0);
  }
  return cards;
}

void merge_cast(DynValue& looping, const DynValue& body_cast) {
  if (!body_cast.is_object()) refuse("cast: expected an object");
  const auto old = roster::cast_settings_parse(looping["cast"]);
  DynValue merged = roster::cast_anchor_strip(looping["cast"]);
  if (!merged.is_object()) merged = DynObject{};
  for (const auto& [key, value] : body_cast.members()) {
    if (is_one_of(kCastAnchorKeys, key)) continue;
    if (!is_one_of(kCastSettable, key))
      refuse(fmt::format("cast.{}: not a pool loop setting", key));
    merged.set(key, value);
  }
  // The cards are matched to members by position, so a new member list with the old card list
  // would pin cards to the wrong members. A body that sends its own cards is taken as it is.
  if (body_cast.contains("members") && !body_cast.contains("member_cards")) {
    merged.set("member_cards", member_cards_carried(body_cast["members"], old.settings));
  }
  auto cast = roster::cast_settings_parse(merged);
  refuse_if_any(cast.notes);
  // Another cast is another loop: its ladder starts again from nothing.
  const bool same_cast =
      cast.settings.members == old.settings.members && cast.settings.size == old.settings.size;
  // The comparison includes the order, so the same members listed in another order also clear the
  // state.
  if (!same_cast) cast.state = {};
  looping.set("cast", roster::cast_settings_write(cast.settings, cast.state));
}

void merge_razo(DynValue& looping, const roster::VozSettings& stored, const DynValue& body_razo) {
  if (!body_razo.is_object()) refuse("razo: expected an object");
  DynValue razo = roster::voz_settings_write(stored);
  for (const auto& [id, entry] : body_razo.members()) {
    const std::string trimmed(str_trim(id));
    // Null removes the character's settings; an object changes just the keys it names. Ids are
    // trimmed first, so " 1001 " and "1001" mean the same entry.
    if (entry.is_null()) {
      razo.remove(trimmed);
      continue;
    }
    if (!entry.is_object()) {
      refuse(fmt::format("razo.{}: expected an object or null, got {}", id, json_dumps(entry)));
    }
    for (const auto& [key, value] : entry.members()) {
      if (key != "deck" && key != "preset") {
        refuse(fmt::format("razo.{}.{}: not an voz setting (deck, preset)", id, key));
      }
    }
    // A character without settings starts from no deck and no preset, so a body that names only
    // one of the two still leaves a complete entry.
    DynValue& kept = razo.as_object()->set_default(trimmed, DynObject{{"deck", 0}, {"preset", ""}});
    kept.as_object()->update(*entry.as_object());
  }
  std::vector<std::string> warnings;
  const auto parsed = roster::voz_settings_parse(&razo, warnings);
  refuse_if_any(warnings);
  looping.set("razo", roster::voz_settings_write(parsed));
}

// The limit itself still counts: a dry run taken at second 1000 is accepted at 1600 and refused at
// 1601. An empty digest does not match, even if the last dry run had an empty one too.
bool dry_run_matches(std::string_view digest, i64 now, const std::optional<DryRun>& last) {
  return !digest.empty() && last && last->digest == digest && now - last->at <= kDryRunFreshSeconds;
}

void merge_box(DynValue& looping, bool already_armed, const DynValue& body,
               const std::optional<DryRun>& last_dry_run, i64 now) {
  const DynValue& body_box = body["box"];
  if (!body_box.is_object()) refuse("box: expected an object");
  DynValue& box = looping.slot("box");
  for (const auto* key : {"keep_latest", "reserve"}) {
    if (const auto* value = body_box.find(key)) box.set(key, *value);
  }
  // Switching off needs no digest and also clears the armed record, so switching on again later
  // requires a fresh dry run.
  const auto* free = body_box.find("free_loop_veterans");
  if (!free) return;
  if (!free->is_bool()) refuse("box.free_loop_veterans: expected true or false");
  if (!*free->as_bool()) {
    box.set("free_loop_veterans", false);
    box.set("armed", DynValue());
    return;
  }
  // Lets the panel send its whole form again while freeing is on. The digest and time of the first
  // arming stay as they are.
  if (already_armed) return;
  const std::string digest(str_trim(body["digest"].text()));
  if (!dry_run_matches(digest, now, last_dry_run)) {
    refuse(
        "Look at the dry run first: freeing room can only be switched on from the Looping panel, "
        "right after it lists what would go.");
  }
  box.set("free_loop_veterans", true);
  box.set("armed", DynObject{{"digest", digest}, {"at", now}});
}

}  // namespace

DynValue looping_settings_merge(const DynValue* stored, const DynValue& body, i64 now,
                                const std::optional<DryRun>& last_dry_run) {
  if (!body.is_object()) refuse("expected an object");
  const auto record = roster::looping_settings_from_json(stored);
  DynValue looping = roster::succession_settings_write(record);
  // These keys are replaced whole and unchecked at this point; the parse at the end tests their
  // values.
  for (const auto* key : {"mode", "careers_max", "best"}) {
    if (const auto* value = body.find(key)) looping.set(key, *value);
  }
  if (const auto* ace = body.find("ace")) merge_ace(looping, *ace);
  if (const auto* cast = body.find("cast")) merge_cast(looping, *cast);
  if (const auto* razo = body.find("razo")) merge_razo(looping, record.razo, *razo);
  // Whether freeing is armed is taken from the record as it was stored, not from the working copy,
  // so the body cannot influence the answer.
  if (body.contains("box")) merge_box(looping, record.box.armed(), body, last_dry_run, now);

  // One warning is enough to refuse the change, although the same parser only reports warnings
  // when stored settings are read for display.
  const auto merged = roster::succession_settings_parse(looping);
  refuse_if_any(merged.warnings);
  return roster::succession_settings_write(merged);
}

}  // namespace velmor::web
