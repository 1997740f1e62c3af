/*
 * Checks a request's parents before a career start and repairs them where it can. The two checks
 * throw a StartRefusal with a text for the user and a code, while the swap functions edit the
 * request in place and report success as a bool. The parts meet in the request: backup_parent_swap
 * records which id it put in, and the ownership check later uses that to explain a missing backup
 * parent differently from a picked one. Automatic replacements all come from parent_pair_replace,
 * which depends on a hook that may be absent.
 */
#include "career/start/parents_check.h"

#include <set>

#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr Logger kRentalLog("rental");
constexpr i64 kTemporaryCopyUseType = 1;

// One name gives "A is", two give "A, B are"; the caller's text continues from the verb.
std::string with_verb(const std::vector<std::string>& names) {
  return join(names, ", ") + (names.size() == 1 ? " is" : " are");
}

// Expects at least one missing id, or the sentence would have no reason in it.
std::string missing_parents_text(const DynValue& home_data, const std::vector<i64>& missing,
                                 std::optional<i64> backup_id) {
  std::vector<std::string> picked;
  bool backup_missing = false;
  for (const i64 id : missing) {
    // An empty optional equals no id, so without a substitution every missing parent counts as
    // picked. It also means that backup_id holds a value wherever backup_missing is true.
    if (id == backup_id) {
      backup_missing = true;
    } else {
      picked.push_back(parent_display_name(home_data, id));
    }
  }

  std::vector<std::string> reasons;
  if (!picked.empty()) reasons.push_back(with_verb(picked) + " no longer on your account");
  if (backup_missing) {
    reasons.push_back(fmt::format(
        "your BACKUP parent {} is no longer on your account - it was swapped in because the borrow "
        "was refused, so it blocks the start even though the two parents you picked are fine",
        parent_display_name(home_data, *backup_id)));
  }
  // When a picked parent and the backup are both missing, both reasons are given but the advice is
  // the one about the backup.
  return fmt::format(
      "{}, so the game won't start this career. {}", join(reasons, "; "),
      backup_missing
          ? "Clear or re-pick the backup parent on the account's Training tab, then try again."
          : "Re-pick your parents on the account's Training tab, then try again.");
}

std::string temporary_copies_text(const std::vector<std::string>& names) {
  return with_verb(names) +
         " a borrowed parent's temporary copy, not one of your own parents - the game removes it "
         "when the career that borrowed it ends, so it can't start a career. Borrow the original "
         "parent again, or pick your own parents on the account's Training tab.";
}

// Changes the request only when swapping is allowed and another pair is found. In the other two
// cases the refused pair stays and the start goes on, leaving the answer to the server.
void rejected_pair_handle(StartContext& context, RunCareerRequest& request, bool may_swap) {
  const std::string pair = fmt::format("pair ({}, {}) for trainee {}", request.parent_id_1,
                                       request.parent_id_2, request.card_id);
  if (!may_swap) {
    kConsoleLog.info(
        "[REJECTED-PARENTS] WARNING: {} was previously refused by the server (102) and no career "
        "was created. Proceeding - the server will answer. Enable auto_swap_rejected_parents on "
        "the preset to swap automatically.",
        pair);
    return;
  }
  // The present pair is passed as refused, so that the pick knows not to offer it again.
  const auto other =
      parent_pair_replace(context, request, {{request.parent_id_1, request.parent_id_2}});
  if (!other) {
    kConsoleLog.info(
        "[REJECTED-PARENTS] {} is on the learned 102 blocklist and no replacement pair is "
        "available - proceeding; the server will answer.",
        pair);
    return;
  }
  kConsoleLog.info(
      "[REJECTED-PARENTS] {} is on the learned 102 blocklist - auto_swap_rejected_parents is ON, "
      "swapping to ({}, {}) BEFORE spending the start.",
      pair, other->first, other->second);
  std::tie(request.parent_id_1, request.parent_id_2) = *other;
}

}  // namespace

std::string parent_display_name(const DynValue& home_data, i64 id) {
  for (const DynValue& parent : home_data["parents"].items()) {
    // Guests are skipped so that a borrowed parent with the same instance id does not lend its
    // name to an own one.
    if (parent["_is_guest"].truthy() || quiet_int(parent["instance_id"]) != id) continue;
    const std::string name = py_str_stripped(py_or(parent["name"], parent["chara_name"]));
    // The entry was found but has no usable name, so the search ends and the bare "#42" form is
    // used.
    if (name.empty()) break;
    return fmt::format("{} (#{})", name, id);
  }
  return fmt::format("#{}", id);
}

// The list is taken out of the reply rather than copied: it holds every veteran of the box.
DynArray trained_chara_list_read(StartContext& context) {
  std::optional<DynValue> reply = attempt([&] { return context.api.trained_chara_list(); });
  // These pointers reach into `reply`, which has to stay alive until the list is moved out. A
  // missing step leaves the rest null and ends in an empty list, the same answer as for a failed
  // request.
  DynValue* data = reply ? reply->find("data") : nullptr;
  DynValue* listed = data ? data->find("trained_chara_array") : nullptr;
  DynArray* veterans = listed ? listed->as_array() : nullptr;
  return veterans ? std::move(*veterans) : DynArray{};
}

bool is_temporary_copy(const DynValue& trained_chara) {
  return quiet_int(trained_chara["use_type"]) == kTemporaryCopyUseType;
}

void one_parent_check(const RunCareerRequest& request) {
  const bool has_first = request.parent_id_1 > 0;
  // Equal flags mean two parents or none, and both pass: this check is only about the lone parent.
  // Ids 15 and 0 are refused unless a parent is borrowed.
  if (has_first == (request.parent_id_2 > 0) || request.has_borrowed_parent()) return;
  throw StartRefusal(
      fmt::format("Only one parent is selected (#{}) and no borrowed parent, so the game would "
                  "refuse this career start. Pick a second parent (or a borrowed one) on the "
                  "account's Training tab, then start again.",
                  has_first ? request.parent_id_1 : request.parent_id_2),
      {{"code", "one_parent"}});
}

void parents_owned_check(StartContext& context, const DynArray& veterans,
                         const RunCareerRequest& request) {
  // An empty list may just mean that it could not be read, so it must not make every parent look
  // missing.
  if (veterans.empty()) return;
  // Temporary copies are kept apart: their ids are in the list, yet they do not count as owned.
  std::set<i64> own;
  std::set<i64> copies;
  for (const DynValue& veteran : veterans) {
    (is_temporary_copy(veteran) ? copies : own).insert(quiet_int(veteran["trained_chara_id"]));
  }
  if (!own.empty()) {
    // The set is sorted, so this is the highest own id: 9 out of 3, 9 and 7. It is noted before
    // the parents are judged, and so also when the start is then refused. Copies are left out of
    // it.
    context.note.lock()->veteran_marker = VeteranMarker{request.card_id, *own.rbegin()};
  }

  std::vector<i64> missing;
  std::vector<std::string> copy_names;
  for (const i64 id : {request.parent_id_1, request.parent_id_2}) {
    // An unset slot is not a missing parent.
    if (id <= 0 || own.contains(id)) continue;
    missing.push_back(id);
    if (copies.contains(id)) copy_names.push_back(fmt::format("#{}", id));
  }
  if (missing.empty()) return;
  // One copy among the missing is enough for the text about copies, which then names copies only.
  // With 5 a copy and 8 gone, the text speaks of #5 while "missing" carries both ids. The home
  // data is fetched only for the other text, which needs names.
  throw StartRefusal(copy_names.empty()
                         ? missing_parents_text(context.accounts.dashboard.home_data_snapshot(),
                                                missing, request.substituted_backup_parent_id)
                         : temporary_copies_text(copy_names),
                     {{"code", "stale_parent"}, {"missing", missing}});
}

std::optional<std::pair<i64, i64>> parent_pair_replace(StartContext& context,
                                                       const RunCareerRequest& request,
                                                       std::vector<roster::UnorderedPair> refused) {
  if (!context.hooks.auto_parent_pick) return std::nullopt;
  return roster::replacement_pair_pick(context.hooks.auto_parent_pick,
                                       {.card_id = request.card_id,
                                        .scenario_id = request.scenario(),
                                        .refused_pairs = std::move(refused),
                                        .extra_ids = {}},
                                       console_line);
}

// Fills the free slot: parents 11 and 0 with backup 13 become 11 and 13. With neither parent set,
// 13 goes first and the answer is false, though the borrow is already given up and the backup
// used. When both slots are taken the second is overwritten, so own_parent_fallback calls this
// only when one is free.
bool backup_parent_swap(RunCareerRequest& request) {
  if (request.backup_parent_id <= 0) return false;
  request.drop_borrowed_parent();
  // Must come before the exchange below, which sets the backup to 0 so that it is not used twice.
  request.substituted_backup_parent_id = request.backup_parent_id;
  (request.parent_id_1 > 0 ? request.parent_id_2 : request.parent_id_1) =
      std::exchange(request.backup_parent_id, 0);
  return request.has_two_own_parents();
}

// Tries the least intrusive way first: two own parents already in the request are kept, then the
// backup fills a gap, and only then is a new pair picked.
bool own_parent_fallback(StartContext& context, RunCareerRequest& request) {
  if (!request.has_borrowed_parent()) return false;
  if (!request.has_two_own_parents() && !backup_parent_swap(request)) {
    try {
      const auto pair = parent_pair_replace(context, request, {});
      // The picked pair has to be two different, set ids; anything else counts as no parents
      // found.
      if (!pair || pair->first <= 0 || pair->second <= 0 || pair->first == pair->second) {
        return false;
      }
      std::tie(request.parent_id_1, request.parent_id_2) = *pair;
    } catch (const Error& error) {
      kRentalLog.warn("own-parent re-pick failed: {}", error.message());
      return false;
    }
  }
  request.drop_borrowed_parent();
  return true;
}

void rejected_parents_guard(StartContext& context, RunCareerRequest& request,
                            const DynValue& preset) {
  // The blocklist is about pairs of own parents, so a request with a borrowed one or an empty slot
  // has nothing to look up.
  if (request.card_id == 0 || !request.has_two_own_parents() || request.has_borrowed_parent()) {
    return;
  }
  // The guard is only a precaution, so its own failure is logged and the start goes on. The new
  // ids are written as the last step of a swap, so an error before that leaves the old pair.
  try {
    if (roster::pair_refused(context.rejected_parents_path(), request.card_id,
                             {request.parent_id_1, request.parent_id_2})) {
      rejected_pair_handle(context, request, preset["auto_swap_rejected_parents"].truthy());
    }
  } catch (const Error& error) {
    kConsoleLog.info("[REJECTED-PARENTS] pre-start guard failed: {}", error.message());
  }
}

}  // namespace velmor::career
