/*
 * Keeps notes per account in one stored document: set-aside marks for a card, trainee and
 * scenario, races refused for a trainee and scenario, and the last_ok record. Changes go through
 * the store's update_entry, while lookups load the document and treat a missing account as an
 * empty entry. Notes carry the data signature and app version they were made under, and the
 * lookups of marks and races ignore those made under a different one. Stale set-aside marks are
 * also removed from the store during a lookup; stale race notes stay until they are replaced.
 */
#include "activities/independent_training/sessions/marks_store.h"

#include <cmath>

#include "activities/independent_training/sessions/runner_files.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// Signature, version and time are left out on purpose: recording the same combination again must
// replace the old mark, even one made under other data.
bool same_mark(const ItSetAsideMark& a, const ItSetAsideMark& b) {
  return a.card == b.card && a.trainee == b.trainee && a.scenario == b.scenario;
}

std::vector<ItSetAsideMark> set_aside_marks(const DynValue& entry) {
  std::vector<ItSetAsideMark> marks;
  for (const DynValue& element : entry["set_aside"].items()) {
    if (auto mark = it_set_aside_mark_read(element)) marks.push_back(std::move(*mark));
  }
  return marks;
}

// Answers an empty object for a missing document, account or malformed entry, so callers can read
// members without checking first.
DynValue account_entry(const std::optional<DynValue>& document, const std::string& account_key) {
  if (!document || !document->is_object()) return DynObject{};
  const DynValue& entry = (*document)[account_key];
  return entry.is_object() ? entry : DynValue(DynObject{});
}

// A stored element reads as (trainee, scenario) by int(x or 0), 0 for what doesn't convert.
i64 quiet_int_or_zero(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error&) {
    return 0;
  }
}

// An element without a readable trainee or scenario counts as 0 for it, so it matches only a
// session that has 0 there.
bool same_session(const DynValue& element, i64 trainee, i64 scenario) {
  return quiet_int_or_zero(element["trainee"]) == trainee &&
         quiet_int_or_zero(element["scenario"]) == scenario;
}

}  // namespace

ItMarksStore::Loaded ItMarksStore::load() const {
  auto read = it_runner_file_read(path_);
  return {std::move(read.document), read.unreadable};
}

void ItMarksStore::save(const DynValue& document) const {
  it_runner_file_write(path_, document, "IT marks");
}

// Either difference is enough to make a note stale. Without a current signature nothing is stale,
// so notes are kept while the present data is unknown.
bool it_mark_stale(std::string_view data_sig, std::string_view app_ver,
                   const std::optional<ItDataSignature>& signature) {
  if (!signature) return false;
  // An empty text on either side means unknown and never counts as a difference: stored "a"
  // against current "b" is stale, stored "" against "b" is not.
  const auto differs = [](std::string_view stored, std::string_view current) {
    return !stored.empty() && !current.empty() && stored != current;
  };
  return differs(data_sig, signature->first) || differs(app_ver, signature->second);
}

// Only a value that isn't an object is turned down. Members that don't convert become 0, so a
// damaged mark still reads, with 0 in that place.
std::optional<ItSetAsideMark> it_set_aside_mark_read(const DynValue& value) {
  if (!value.is_object()) return std::nullopt;
  ItSetAsideMark mark;
  mark.card = quiet_int_or_zero(value["card"]);
  mark.trainee = quiet_int_or_zero(value["trainee"]);
  mark.scenario = quiet_int_or_zero(value["scenario"]);
  mark.data_sig = value["data_sig"].text();
  mark.app_ver = value["app_ver"].text();
  mark.at = value["at"].as_number().value_or(0.0);
  return mark;
}

DynValue it_set_aside_mark_json(const ItSetAsideMark& mark) {
  return DynObject{{"card", mark.card},         {"trainee", mark.trainee},
                   {"scenario", mark.scenario}, {"data_sig", mark.data_sig},
                   {"app_ver", mark.app_ver},   {"at", mark.at}};
}

void it_set_aside_record(const ItMarksStore& store, const std::string& account_key,
                         const ItSetAsideMark& mark) {
  store.update_entry(account_key, [&](DynValue& entry) {
    DynArray kept;
    for (const DynValue& element : entry["set_aside"].items()) {
      const auto stored = it_set_aside_mark_read(element);
      // Elements that don't read as a mark are kept as they are; just the mark for the same
      // combination is dropped, and the new one goes to the end.
      if (!stored || !same_mark(*stored, mark)) kept.push_back(element);
    }
    kept.push_back(it_set_aside_mark_json(mark));
    entry.set("set_aside", std::move(kept));
  });
}

// Filters the account's marks for staleness before searching, so one lookup also clears stale
// marks of other cards and trainees.
std::optional<ItSetAsideMark> it_set_aside_lookup(const ItMarksStore& store,
                                                  const std::string& account_key, i64 card,
                                                  i64 trainee, i64 scenario,
                                                  const std::optional<ItDataSignature>& signature) {
  const auto loaded = store.load();
  if (!loaded.document) return std::nullopt;
  const auto marks = set_aside_marks(account_entry(loaded.document, account_key));

  std::vector<ItSetAsideMark> fresh;
  for (const auto& mark : marks) {
    if (!it_mark_stale(mark.data_sig, mark.app_ver, signature)) fresh.push_back(mark);
  }
  // Writes only when a stale mark was dropped, so an ordinary lookup leaves the file alone. The
  // rewritten list holds just the marks that read and are fresh.
  if (fresh.size() != marks.size()) {
    store.update_entry(account_key, [&](DynValue& entry) {
      DynArray written;
      for (const auto& mark : fresh) written.push_back(it_set_aside_mark_json(mark));
      entry.set("set_aside", std::move(written));
    });
  }
  for (const auto& mark : fresh) {
    if (mark.card == card && mark.trainee == trainee && mark.scenario == scenario) return mark;
  }
  return std::nullopt;
}

// Replaces the races noted for this trainee and scenario with `races`; an empty list clears them.
// Notes of other sessions are carried over unchanged.
void it_race_marks(const ItMarksStore& store, const std::string& account_key, i64 trainee,
                   i64 scenario, const std::vector<ItRaceKey>& races,
                   const std::optional<ItDataSignature>& signature) {
  if (account_key.empty()) return;
  // With nothing to add and nothing stored, returns before the update, which spares a needless
  // write.
  if (races.empty()) {
    const auto loaded = store.load();
    const DynValue entry = account_entry(loaded.document, account_key);
    if (!entry["races_refused"].is_array() || entry["races_refused"].items().empty()) return;
  }
  store.update_entry(account_key, [&](DynValue& entry) {
    DynArray list;
    for (const DynValue& element : entry["races_refused"].items()) {
      if (!same_session(element, trainee, scenario)) list.push_back(element);
    }
    if (!races.empty()) {
      DynArray pairs;
      for (const auto& [year, program] : races) pairs.push_back(DynArray{year, program});
      // Without a signature both texts are stored empty, and it_mark_stale then never finds this
      // note stale.
      list.push_back(DynObject{{"trainee", trainee},
                               {"scenario", scenario},
                               {"races", std::move(pairs)},
                               {"data_sig", signature ? signature->first : std::string()},
                               {"app_ver", signature ? signature->second : std::string()}});
    }
    if (!list.empty()) {
      entry.set("races_refused", std::move(list));
    } else if (auto* members = entry.as_object()) {
      // The last note is gone, so the member itself is removed instead of leaving an empty list.
      members->swap_remove("races_refused");
    }
  });
}

// The first note for this session that isn't stale gives the answer; stale ones are skipped
// without being removed. No note and a note without usable races both answer an empty list.
std::vector<ItRaceKey> it_refused_races(const ItMarksStore& store, const std::string& account_key,
                                        i64 trainee, i64 scenario,
                                        const std::optional<ItDataSignature>& signature) {
  if (account_key.empty()) return {};
  const DynValue entry = account_entry(store.load().document, account_key);
  for (const DynValue& mark : entry["races_refused"].items()) {
    if (!mark.is_object() || !same_session(mark, trainee, scenario)) continue;
    if (it_mark_stale(mark["data_sig"].text(), mark["app_ver"].text(), signature)) continue;
    std::vector<ItRaceKey> races;
    for (const DynValue& pair : mark["races"].items()) {
      if (!pair.is_array()) continue;
      // Pairs are stored as year, then program. A pair whose program is 0 or unreadable is
      // dropped, while an unreadable year becomes 0: 2 and 45 give (2, 45), 2 and 0 give nothing.
      const auto program = try_int(pair[size_t{1}]);
      if (program && *program != 0)
        races.emplace_back(try_int(pair[size_t{0}]).value_or(0), *program);
    }
    return races;
  }
  return {};
}

// Holds one record per account: a new one overwrites the last, whatever its card or signature.
void it_last_ok_record(const ItMarksStore& store, const std::string& account_key, i64 support_card,
                       const std::optional<ItDataSignature>& signature, double at) {
  if (account_key.empty()) return;
  store.update_entry(account_key, [&](DynValue& entry) {
    entry.set("last_ok", DynObject{{"data_sig", signature ? signature->first : std::string()},
                                   {"app_ver", signature ? signature->second : std::string()},
                                   {"support_card", support_card},
                                   {"at", at}});
  });
}

}  // namespace velmor::activities
