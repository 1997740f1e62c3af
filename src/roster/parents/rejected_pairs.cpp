/*
 * Keeps a JSON file of refused parent pairs by trainee card, and vets a replacement pair against
 * such a list. Pairs are written with the lower id first, so the same two parents match in either
 * order. Reading treats an unreadable file as empty, while recording reads it through
 * read_for_rewrite, as it is about to replace the contents.
 */
#include "roster/parents/rejected_pairs.h"

#include "core/files/read_for_rewrite.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

// Trainee card id -> list of {"pair", "count", "ts"}.
DynObject rejected_pairs_load(const Path& path) {
  const DynValue document = read_json_file(path).value_or(DynObject{});
  if (!document.is_object()) throw value_error("the file holds no object");
  return document.members();
}

// Updates a known pair where it stands, so the list stays in the order of first refusal. An entry
// without a count is taken as 1 and becomes 2.
void note_refusal(DynValue& entries, const DynValue& pair, i64 now) {
  if (!entries.is_array()) throw py_attribute_error(entries, "append");
  for (DynValue& entry : *entries.as_array()) {
    if (py_dict_get(entry, "pair") != pair) continue;
    entry.set("count", saturating_add(py_get_int(entry, "count", 1), 1));
    entry.set("ts", now);
    return;
  }
  entries.push(DynObject{{"pair", pair}, {"count", 1}, {"ts", now}});
}

}  // namespace

std::vector<UnorderedPair> rejected_pairs_of(const Path& path, i64 card_id) {
  const DynObject document =
      attempt([&] { return rejected_pairs_load(path); }).value_or(DynObject{});
  std::vector<UnorderedPair> pairs;
  for (const DynValue& entry : py_items(document[std::to_string(card_id)])) {
    const DynArray& ids = py_dict_get(entry, "pair").items();
    // Entries without exactly two ids are passed over. An old entry with its ids swapped equals
    // its twin once both are an UnorderedPair, and is listed once.
    if (ids.size() == 2) push_unique(pairs, UnorderedPair(py_int(ids[0]), py_int(ids[1])));
  }
  return pairs;
}

bool pair_refused(const Path& path, i64 card_id, UnorderedPair pair) {
  return contains(rejected_pairs_of(path, card_id), pair);
}

void rejected_parents_record(const Path& path, i64 card_id, UnorderedPair pair, double now,
                             const LineSink& log) {
  // An id of 0 stands for an empty slot.
  if (pair.low == 0 || pair.high == 0) return;
  const DynValue ids = DynArray{pair.low, pair.high};
  try {
    DynObject document = read_for_rewrite(path, now, rejected_pairs_load);
    // A reference into the document, so the change made through it is what gets written below.
    DynValue& entries = document.set_default(std::to_string(card_id), DynArray{});
    note_refusal(entries, ids, saturating_int(now));
    write_json_file(path, document, {.indent = 2, .line_ends = LineEnds::CrLf});
    // Reached only after the write has succeeded. Only an OsError is caught, so a malformed entry
    // still reaches the caller.
    log(
        fmt::format("[REJECTED-PARENTS] recorded rejected pair {} for trainee {} ({} known-bad "
                    "pair(s) for this trainee).",
                    ids, card_id, entries.size()));
  } catch (const OsError& error) {
    log(fmt::format("[REJECTED-PARENTS] save failed ({}): {}", path.string(), error.message()));
  }
}

std::optional<std::pair<i64, i64>> replacement_pair_pick(const AutoParentPick& pick,
                                                         const ReplacementRequest& request,
                                                         const LineSink& log) {
  DynValue choice;
  try {
    choice = pick(request);
  } catch (const Error& error) {
    log("[REJECTED-PARENTS] replacement auto-select failed: " + error.message());
    return std::nullopt;
  }
  const i64 first = py_int_or_zero(choice.get("parent_id_1"));
  const i64 second = py_int_or_zero(choice.get("parent_id_2"));
  // The choice is checked even though the request already names the refused pairs: starting with
  // one of them would fail again. Ids 9 and 4 match a refused 4 and 9.
  if (first == 0 || second == 0 || contains(request.refused_pairs, UnorderedPair(first, second))) {
    return std::nullopt;
  }
  return std::pair(first, second);
}

}  // namespace velmor::roster
