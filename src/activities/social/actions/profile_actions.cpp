/*
 * Changes trainer profile fields through game calls and records in the saved state the values
 * whose calls succeeded. profile_set checks one requested value and prepares its call as a
 * closure, which runs after the checks. profile_refresh builds a candidate list for each field and
 * draws from it, while RefreshNotes carries successes, refusals and a busy answer from step to
 * step. A busy answer leaves both functions as an exception, and the refresh first saves what it
 * had already changed.
 */
#include "activities/social/actions/profile_actions.h"

#include <exception>
#include <functional>
#include <optional>

#include "activities/social/actions/profile_fields.h"
#include "activities/social/club/club_data.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"
#include "game/api/game_error.h"

#include <fmt/ranges.h>

namespace velmor::activities {
namespace {

constexpr i64 kPlainDress = 101;
constexpr i64 kOutfitRarity = 3;

// A JSON integer (signed or unsigned, never a float).
std::optional<i64> json_integer(const DynValue& value) {
  return value.is_int() ? value.as_int() : std::nullopt;
}

// Missing, unreadable, zero and negative numbers all become 0, which the lookups below treat as no
// id.
i64 whole_or_zero(const DynValue& value) {
  const auto number = whole_number_of(value);
  return number && *number > 0 ? *number : 0;
}

// The outfit a trainee card is shown in: 101, or the card itself from three stars on, which must
// then be the character's first outfit.
std::optional<i64> dress_of(i64 card_id, const DynValue& rarity) {
  // Card 100201 with two stars gives 101; with three stars it gives 100201, as 100201 % 100 is 1.
  // Card 100202 with three stars gives nothing. A rarity that is not an integer counts as below
  // three.
  const auto stars = json_integer(rarity);
  if (!stars || *stars < kOutfitRarity) return kPlainDress;
  if (card_id % 100 != 1) return std::nullopt;
  return card_id;
}

void profile_state_save(SocialVisitContext& context, const DynObject& fields,
                        std::optional<i64> partner) {
  context.states.update(context.slug,
                        [&](DynValue& state) { profile_state_edit(state, fields, partner); });
}

// An id of 0 matches nothing, so a bad argument can't find a card whose own id is unreadable and
// also reads as 0. The result refers into the list, which must outlive it.
const DynValue& card_with_id(const DynValue& cards, std::string_view key, i64 id) {
  for (const DynValue& card : cards.items()) {
    if (whole_or_zero(card[key]) == id && id != 0) return card;
  }
  return DynValue::null();
}

// Keeps the top 53 bits and scales them by 2^-53, which gives an even spread from 0 up to but not
// including 1. A double holds 53 bits exactly, so no draw rounds up to 1.
double unit_draw(SocialVisitContext& context) {
  return static_cast<double>(context.random.next_u64() >> 11) * 0x1.0p-53;
}

// Needs a non-empty list, since size() - 1 would wrap on an empty one; refresh_step checks this
// first. With 20 candidates, a draw of 0.37 gives 7.4 and so index 7. The min keeps the index
// inside the list.
template <class T>
const T& pick(SocialVisitContext& context, const std::vector<T>& candidates) {
  const size_t index =
      static_cast<size_t>(static_cast<double>(candidates.size()) * unit_draw(context));
  return candidates[std::min(index, candidates.size() - 1)];
}

// What a refresh step noted of one game call; a busy game stops the remaining steps.
struct RefreshNotes {
  // Filled only after a call succeeded, and later merged into the saved profile. The partner is
  // held apart because it is stored under its own key beside the profile.
  DynObject changed;
  std::vector<std::string> labels;
  std::vector<std::string> refused;
  std::optional<i64> partner;
  std::exception_ptr busy;  // The busy answer that stopped the steps.
};

// Runs one call and sorts its outcome. Success adds the label, a busy answer is kept for the end
// of the refresh, and another error becomes a refusal text that lets the next step go on. Callers
// record the new value only on true. A stop passes straight through.
bool field_outcome_note(RefreshNotes& notes, std::string_view label,
                        const std::function<void()>& call) {
  try {
    call();
  } catch (const game::CallStopped&) {
    throw;
  } catch (const Error& error) {
    if (is_busy_error(error)) {
      // Holding the exception pointer keeps the original error alive after this handler, so that
      // profile_refresh can rethrow it once the changes are saved.
      notes.busy = std::current_exception();
    } else {
      notes.refused.push_back(fmt::format("{}: {}", label, py_err_message(error)));
    }
    return false;
  }
  notes.labels.emplace_back(label);
  return true;
}

struct Leader {
  i64 chara_id;
  i64 dress_id;
};

// The epithets listed for a veteran may include the one it shows now, nickname_id; honor_titles
// filters that out before it draws.
struct Veteran {
  i64 trained_chara_id;
  std::vector<i64> nicknames;
  i64 nickname_id;
};

std::vector<Leader> leader_candidates(const DynValue& cards, const DynValue& profile) {
  std::vector<Leader> leaders;
  for (const DynValue& card : cards.items()) {
    const auto card_id = json_integer(card["card_id"]);
    if (!card.is_object() || !card_id || *card_id < 1) continue;
    const auto dress = dress_of(*card_id, card["rarity"]);
    if (!dress) continue;
    // The character is the card id without its last two digits: 100201 gives 1002. Cards of the
    // present leader's character are left out, so a successful draw changes the character and not
    // just the outfit. Without a readable leader in the profile, no character is left out.
    const i64 chara_id = *card_id / 100;
    if (json_integer(profile["leader_chara_id"]) == chara_id) continue;
    leaders.push_back({chara_id, *dress});
  }
  return leaders;
}

std::vector<Veteran> veteran_candidates(const DynArray& veterans) {
  std::vector<Veteran> kept;
  for (const DynValue& veteran : veterans) {
    const auto id = json_integer(veteran["trained_chara_id"]);
    // Entries with use_type 1 are the ones profile_set calls borrowed, and they are no candidates
    // here either. The account's current parent is not filtered out, so a draw may pick it again.
    if (!veteran.is_object() || json_integer(veteran["use_type"]) == 1 || !id || *id < 1) continue;
    // A missing current epithet becomes 0. The listed ones are kept from 1 up, so all of them then
    // count as different from it.
    Veteran candidate{*id, {}, json_integer(veteran["nickname_id"]).value_or(0)};
    for (const DynValue& nickname : veteran["nickname_id_array"].items()) {
      if (const auto number = json_integer(nickname); number && *number >= 1) {
        candidate.nicknames.push_back(*number);
      }
    }
    kept.push_back(std::move(candidate));
  }
  return kept;
}

// Each pick draws before the stop check, so a skipped step still takes its draw.
template <class T, class Send>
void refresh_step(SocialVisitContext& context, RefreshNotes& notes,
                  const std::vector<T>& candidates, bool check_stop, Send&& send) {
  // A step with no candidates, or one after a busy answer, takes no draw at all.
  if (notes.busy || candidates.empty()) return;
  const T& chosen = pick(context, candidates);
  if (check_stop && context.stop_requested()) return;
  send(chosen);
  // The pause follows a refused call as well as a successful one. A busy answer skips it, because
  // no further step will run.
  if (!notes.busy) social_pause(context);
}

// The parent's epithet and the account's title; the title list is the game client's to give.
void honor_titles(SocialVisitContext& context, RefreshNotes& notes,
                  const std::vector<Veteran>& veterans) {
  // The partner is set only if this refresh changed the parent, so the epithet step concerns the
  // new parent and is skipped otherwise.
  if (notes.partner) {
    for (const Veteran& veteran : veterans) {
      if (veteran.trained_chara_id != *notes.partner) continue;
      std::vector<i64> choices;
      for (const i64 nickname : veteran.nicknames) {
        // Leaves out the epithet already shown. With 5 and 8 listed and 5 shown, only 8 can be
        // drawn; if nothing is left, refresh_step returns without a call.
        if (nickname != veteran.nickname_id) choices.push_back(nickname);
      }
      refresh_step(context, notes, choices, false, [&](i64 nickname) {
        if (field_outcome_note(notes, "parent's epithet", [&] {
              context.api.set_veteran_epithet(veteran.trained_chara_id, nickname);
            })) {
          notes.changed.set("partner_nickname_id", nickname);
        }
      });
      break;
    }
  }
  if (notes.busy || context.stop_requested()) return;
  try {
    context.api.honor_list();
  } catch (const game::CallStopped&) {
    throw;
  } catch (const Error& error) {
    // Sorted as in field_outcome_note, except that a successful call adds no label, as it changes
    // nothing in the profile.
    if (is_busy_error(error)) {
      notes.busy = std::current_exception();
    } else {
      notes.refused.push_back("title: " + py_err_message(error));
    }
  }
}

}  // namespace

// Each branch ends with either a send closure or a refusal text, and an empty send is what marks
// the refusal later. The values to save are prepared beside the closure but written only after the
// call has returned.
void profile_set(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const std::string field = args["field"].is_string() ? args["field"].text() : "";
  // The last label also falls to unknown fields, but these get no send closure and return before
  // the label is used.
  const std::string_view label = field == "main"           ? "main voz"
                                 : field == "parent"       ? "parent"
                                 : field == "support_card" ? "support card"
                                                           : "bio";
  const DynValue& payload = reply_payload(context.home);
  DynObject set;
  std::optional<i64> partner;
  std::function<void()> send;
  std::string refusal;

  if (field == "bio") {
    try {
      const std::string bio = profile_bio_check(args["comment"].text());
      set.set("comment", bio);
      send = [&context, bio] { context.api.profile_comment_set(bio); };
    } catch (const Error& error) {
      refusal = error.message();
    }
  } else if (field == "main") {
    const i64 card_id = whole_or_zero(args["card_id"]);
    const DynValue& card = card_with_id(payload["card_list"], "card_id", card_id);
    // The outfit is worked out only for a card that was found, so the two refusals below stay
    // distinct: trainee not held, and outfit that can't be shown.
    const auto dress = card.is_null() ? std::nullopt : dress_of(card_id, card["rarity"]);
    if (card.is_null()) {
      refusal = "this account does not hold that trainee";
    } else if (!dress) {
      refusal = "that outfit cannot be shown with the known call";
    } else {
      set.set("leader_chara_id", card_id / 100);
      set.set("leader_chara_dress_id", *dress);
      send = [&context, card_id, dress] { context.api.profile_leader_set(card_id / 100, *dress); };
    }
  } else if (field == "parent") {
    const i64 id = whole_or_zero(args["trained_chara_id"]);
    DynValue veterans;
    try {
      // The veterans come from a game call of their own, unlike the cards, which are looked up in
      // the home data. A busy answer here is thrown on to the caller; another error becomes a
      // refusal, and the profile call is not sent.
      veterans = career::reply_data_or_empty(context.api.trained_chara_list());
    } catch (const game::CallStopped&) {
      throw;
    } catch (const Error& error) {
      if (is_busy_error(error)) throw;
      refusal = "could not read the veterans: " + py_err_message(error);
    }
    if (refusal.empty()) {
      bool own = false;
      for (const DynValue& veteran :
           attempt([&] { return py_list(veterans["trained_chara_array"]); }).value_or(DynArray{})) {
        // The veteran must be in the fresh list, not borrowed, and have a non-zero id. A list that
        // can't be read counts as empty and ends in the refusal below.
        const bool borrowed = json_integer(veteran["use_type"]) == 1;
        if (!borrowed && whole_or_zero(veteran["trained_chara_id"]) == id && id != 0) own = true;
      }
      if (!own) {
        refusal = "that veteran is no longer one of this account's own";
      } else {
        partner = id;
        send = [&context, id] { context.api.profile_partner_set(id); };
      }
    }
  } else if (field == "support_card") {
    const i64 id = whole_or_zero(args["support_card_id"]);
    if (card_with_id(payload["support_card_list"], "support_card_id", id).is_null()) {
      refusal = "this account does not hold that support card";
    } else {
      set.set("support_card_id", id);
      send = [&context, id] { context.api.profile_support_card_set(id); };
    }
  } else {
    refusal = "not a field that can be set";
  }

  if (!send) {
    social_action_result(context, action, false, "not sent - " + refusal);
    return;
  }
  try {
    send();
  } catch (const game::CallStopped&) {
    throw;
  } catch (const Error& error) {
    // A busy answer goes to the caller, whose busy rule decides whether the action is kept.
    // Another error is recorded as a refusal, and the saved state stays as it was.
    if (is_busy_error(error)) throw;
    social_action_result(context, action, false,
                         fmt::format("refused - {}: {}", label, py_err_message(error)));
    social_pause(context);
    return;
  }
  profile_state_save(context, set, partner);
  social_action_result(context, action, true, fmt::format("changed: {}", label));
  social_pause(context);
}

void profile_refresh(SocialVisitContext& context, const DynValue& action) {
  const DynValue& home = reply_payload(context.home);
  const DynValue& profile = home["user_info"].is_object() ? home["user_info"] : DynValue::null();
  const std::vector<Leader> leaders = leader_candidates(home["card_list"], profile);
  std::vector<i64> cards;
  for (const DynValue& card : home["support_card_list"].items()) {
    const auto id = json_integer(card["support_card_id"]);
    // Compares two optionals: if the profile has no readable support card id, every valid card
    // stays a candidate.
    if (card.is_object() && id && *id >= 1 && json_integer(profile["support_card_id"]) != id) {
      cards.push_back(*id);
    }
  }
  std::vector<std::string> comments;
  for (const std::string_view comment : kProfileComments) {
    // Leaves out the comment shown now, so a draw changes the text. A bio that is none of the 20
    // built-in ones leaves all 20 to draw from.
    if (!(profile["comment"].is_string() && profile["comment"].text() == comment)) {
      comments.emplace_back(comment);
    }
  }

  // Read before the first change is sent, so a failure here leaves the function with nothing
  // changed and nothing to save.
  const DynValue chara = career::reply_data_or_empty(context.api.trained_chara_list());
  DynArray listed;
  try {
    const DynValue& array = value_get(chara, "trained_chara_array");
    // An empty value leaves the list empty, and the parent step is then skipped. A value that
    // can't be turned into a list ends the refresh as an error, again before any change.
    if (array.truthy()) listed = py_list(array);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
  const std::vector<Veteran> veterans = veteran_candidates(listed);

  RefreshNotes notes;
  // The leader step passes false for the stop check, so it runs without looking at the stop
  // request; the next three steps look at it after their draw.
  refresh_step(context, notes, leaders, false, [&](const Leader& leader) {
    if (field_outcome_note(notes, "main voz", [&] {
          context.api.profile_leader_set(leader.chara_id, leader.dress_id);
        })) {
      notes.changed.set("leader_chara_id", leader.chara_id);
      notes.changed.set("leader_chara_dress_id", leader.dress_id);
    }
  });
  refresh_step(context, notes, comments, true, [&](const std::string& comment) {
    if (field_outcome_note(notes, "bio", [&] { context.api.profile_comment_set(comment); })) {
      notes.changed.set("comment", comment);
    }
  });
  // The id noted on success is what honor_titles later uses to find the veteran, so this step must
  // come before the titles.
  refresh_step(context, notes, veterans, true, [&](const Veteran& veteran) {
    if (field_outcome_note(notes, "parent",
                           [&] { context.api.profile_partner_set(veteran.trained_chara_id); })) {
      notes.partner = veteran.trained_chara_id;
    }
  });
  refresh_step(context, notes, cards, true, [&](i64 card) {
    if (field_outcome_note(notes, "support card",
                           [&] { context.api.profile_support_card_set(card); })) {
      notes.changed.set("support_card_id", card);
    }
  });
  if (!notes.busy && game::AccountApi::titles_supported() && !context.stop_requested()) {
    honor_titles(context, notes, veterans);
  }

  // Saved before the rethrow, so that changes the game accepted ahead of a busy answer are kept.
  // The rethrow then skips the result record below and leaves the reporting to the caller.
  profile_state_save(context, notes.changed, notes.partner);
  if (notes.busy) std::rethrow_exception(notes.busy);
  std::string text = notes.labels.empty()
                         ? "nothing changed"
                         : "changed: " + fmt::format("{}", fmt::join(notes.labels, ", "));
  if (!notes.refused.empty())
    text += "; refused - " + fmt::format("{}", fmt::join(notes.refused, "; "));
  // One changed field is enough for ok, even if others were refused; the text then names both, as
  // in "changed: bio; refused - parent: ...". With no change at all, ok is false.
  social_action_result(context, action, !notes.labels.empty(), std::move(text));
}

}  // namespace velmor::activities
