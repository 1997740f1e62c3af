// A loop start never borrows, and both of its parents are the account's own veterans.
#include <algorithm>

#include <fmt/format.h>
#include "career/looping/looping_parents.h"
#include "career/looping/looping_read.h"
#include "career/rotation/trainee_names.h"

#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_rules.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "roster/parents/rejected_pairs.h"
#include "roster/succession/latest_pair_search.h"
#include "roster/succession/pick_lines.h"
#include "roster/succession/veteran_lists.h"

namespace velmor::career {
namespace {

// looping_pick recognises a refusal of Looping's own by a failure text that starts with "Looping",
// so the first word here matters, as it does in the unreadable-roster message further down.
constexpr std::string_view kPausedPrefix = "Looping paused: ";

// A linear search by veteran id; with an empty list no id counts as own.
bool is_own(const LoopVeterans& veterans, i64 id) {
  return std::ranges::any_of(veterans.list.cards,
                             [&](const roster::VeteranCard& card) { return card.id == id; });
}

// For the ids 12 and 34 the result is "#12, #34".
std::string ids_text(const std::vector<i64>& ids) {
  std::vector<std::string> parts;
  for (const i64 id : ids) parts.push_back(fmt::format("#{}", id));
  return join(parts, ", ");
}

// Frees the slots whose veteran has left the account. An unread or empty list proves nothing about
// a parent, so the request then stays as it is.
void gone_parents_drop(const StartContext& context, RunCareerRequest& request,
                       const LoopVeterans& veterans, std::string_view name) {
  if (!veterans.records || veterans.list.cards.empty()) return;
  std::vector<i64> gone;
  for (const i64 id : {request.parent_id_1, request.parent_id_2}) {
    // An id of 0 or below is an empty slot, not a lost veteran, and is not reported.
    if (id > 0 && !is_own(veterans, id)) gone.push_back(id);
  }
  if (gone.empty()) return;
  kConsoleLog.info(
      "[LOOP] {} (card {}): parent {} is no longer among your veterans - left out of this start.",
      name, request.card_id, ids_text(gone));
  // The slots are reached by pointer so that the request itself changes. With parents 12 and 34
  // and only 34 in the list, gone is {12} and the request becomes 0 + 34.
  for (i64* slot : {&request.parent_id_1, &request.parent_id_2}) {
    if (contains(gone, *slot)) *slot = 0;
  }
  (void)context;
}

// Answers whether the backup parent made the pair whole.
bool borrowed_parent_drop(StartContext& context, RunCareerRequest& request,
                          const LoopVeterans& veterans, std::string_view name) {
  // Without a borrowed parent the backup stays in the request untouched.
  if (!request.has_borrowed_parent()) return false;
  kConsoleLog.info(
      "[LOOP] {} (card {}): a loop never uses a borrowed parent - the borrowed parent is left out "
      "of this start.",
      name, request.card_id);
  request.drop_borrowed_parent();
  // The backup leaves the request here whether or not it proves usable, so no later step of the
  // start can bring it in.
  const i64 backup = std::exchange(request.backup_parent_id, 0);
  request.substituted_backup_parent_id.reset();
  // The backup only fills a gap: when both own slots are taken there is nothing for it to do.
  if (backup <= 0 || (request.parent_id_1 >= 1 && request.parent_id_2 >= 1)) return false;

  // The backup is tried on a copy, so a pair that fails leaves the request with its gap and the
  // caller can go on to the latest-veterans rule.
  RunCareerRequest copy = request;
  (copy.parent_id_1 < 1 ? copy.parent_id_1 : copy.parent_id_2) = backup;
  // The cheap tests come first and the start rules last. One backup cannot fill two gaps: from 0 +
  // 0 a backup of 7 gives 7 + 0, which fails the test of the second slot. When the list could not
  // be read, ownership is not tested and the rules alone decide.
  const bool usable =
      copy.parent_id_1 > 0 && copy.parent_id_2 > 0 && copy.parent_id_1 != copy.parent_id_2 &&
      (!veterans.records ||
       (is_own(veterans, copy.parent_id_1) && is_own(veterans, copy.parent_id_2))) &&
      loop_pair_accepted(context, copy, copy.parent_id_1, copy.parent_id_2);
  if (!usable) return false;
  kConsoleLog.info("[LOOP] {} (card {}): your backup parent #{} takes the borrowed parent's place.",
                   name, request.card_id, backup);
  request = std::move(copy);
  return true;
}

// The detail is logged before it is moved into the record; the other way round the log line could
// come out empty. needs_attention is left out of the record when it does not apply, not set to
// false.
DynValue pause_record(std::string_view code, std::string detail, bool needs_attention) {
  kConsoleLog.info("[LOOP] {}", detail);
  DynObject record{{"success", false}, {"code", code}, {"detail", std::move(detail)}};
  if (needs_attention) record.set("needs_attention", true);
  return record;
}

}  // namespace

// A null pointer means that the list could not be read, which the callers treat differently from a
// list without veterans. The pointer is kept as given, so the array must outlive the result.
LoopVeterans loop_veterans_of(const DynArray* records) {
  LoopVeterans veterans{.records = records, .list = {}};
  if (records) {
    veterans.list.cards = roster::own_veteran_pairs(*records);
    veterans.list.records = *records;
  }
  return veterans;
}

// Judges the two ids as an own pair, on a copy without borrowed parent or backup, so that neither
// can sway the deck rules. The caller's request is not changed, which lets the searches call this
// for one pair after another.
bool loop_pair_accepted(StartContext& context, const RunCareerRequest& request, i64 first,
                        i64 second) {
  RunCareerRequest copy = request;
  copy.parent_id_1 = first;
  copy.parent_id_2 = second;
  copy.drop_borrowed_parent();
  copy.backup_parent_id = 0;
  const auto refused = attempt([&] {
    return roster::pair_refused(context.rejected_parents_path(), request.card_id, {first, second});
  });
  // The two checks treat a failure in opposite ways. If the rejected pairs cannot be consulted,
  // the pair goes on to the next check; if the deck rules cannot be worked out, the pair is turned
  // down.
  if (refused && *refused) return false;
  const auto broken = attempt([&] { return deck_rules_check(context, copy); });
  return broken && !*broken;
}

// Lets latest_pair_search look through the account's veterans, with loop_pair_accepted as the test
// of a pair. The request changes only when a pair is found.
void latest_veterans_apply(StartContext& context, RunCareerRequest& request,
                           const LoopVeterans& veterans) {
  if (!veterans.records) {
    kConsoleLog.info(
        "[PARENTS] Latest-veterans rule: the account's veteran list could not be read - keeping "
        "the set-up's parents {} + {} this start.",
        request.parent_id_1, request.parent_id_2);
    return;
  }
  const std::string name = loop_trainee_name(context, request.card_id);
  const auto pair = roster::latest_pair_search(
      veterans.list.cards, request.card_id,
      [&](i64 first, i64 second) { return loop_pair_accepted(context, request, first, second); });
  // The line names the set-up's parents and whether a borrowed one was there, so it must be built
  // before the request is overwritten below.
  kConsoleLog.info("{}",
                   roster::latest_veterans_rule({.name = name,
                                                 .card_id = request.card_id,
                                                 .setup_parent_1 = request.parent_id_1,
                                                 .setup_parent_2 = request.parent_id_2,
                                                 .borrowed_dropped = request.has_borrowed_parent()},
                                                &veterans.list.cards, pair));
  // Without a pair the old parents stay, and own_parents_check decides whether the start can go on
  // with them.
  if (!pair) return;
  request.parent_id_1 = pair->first;
  request.parent_id_2 = pair->second;
  request.substituted_backup_parent_id.reset();
  request.drop_borrowed_parent();
  request.backup_parent_id = 0;
}

// Answers nothing when the start may go on, else the record to answer in its place. latest_done
// tells that the latest-veterans rule is already settled for this start, so it is not applied a
// second time.
std::optional<DynValue> own_parents_check(StartContext& context, RunCareerRequest& request,
                                          const LoopVeterans& veterans, bool latest_done) {
  const std::string name = loop_trainee_name(context, request.card_id);
  // Lost parents go first: the slot they free is one that the backup may then fill.
  gone_parents_drop(context, request, veterans, name);
  if (borrowed_parent_drop(context, request, veterans, name)) return std::nullopt;
  if (request.has_two_own_parents()) return std::nullopt;
  if (!latest_done) latest_veterans_apply(context, request, veterans);
  // The rule may have found no pair and left the request alone, so the request is tested again.
  if (!request.has_borrowed_parent() && request.has_two_own_parents()) return std::nullopt;

  // A list that was read but yields no pair needs the user, hence needs_attention. An unread list
  // may load by the next try, so that record goes without it.
  if (veterans.records) {
    return pause_record(
        "loop_needs_two_own_parents",
        fmt::format("{}a loop start needs two of your own parents and never borrows one, but {} "
                    "({}, card {}). Keep at least two veterans that can be her parents, then start "
                    "the loop again.",
                    kPausedPrefix, "no two of your own veterans pass the start rules for her", name,
                    request.card_id),
        true);
  }
  return pause_record("loop_roster_unreadable",
                      fmt::format("Looping: the account's veteran list could not be read ({}, "
                                  "card {}) - trying again shortly.",
                                  name, request.card_id),
                      false);
}

}  // namespace velmor::career
