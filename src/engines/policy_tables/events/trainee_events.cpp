/*
 * Collects the events of one trainee card at a time, then flattens the results of many cards into
 * fixed-width arrays. Event values go into a row list shared with the caller, while the trainee's
 * own record keeps row numbers paired with slots in its list of story ids. TraineeBuild does this
 * bookkeeping for the personal, outing, secret and race-lock steps, which run in that order. Row
 * numbers and slots follow the order of appending, so reordering the steps renumbers both. The
 * store step expects its cards and trainees in the same order.
 */
#include "engines/policy_tables/events/trainee_events.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <unordered_set>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "engines/policy_tables/events/event_columns.h"
#include "engines/policy_tables/events/event_keys.h"
#include "engines/policy_tables/events/event_pages.h"
#include "engines/policy_tables/events/special_events.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// Offsets of a trainee's block of story ids.
constexpr i64 kNewYearOffset = 101;
constexpr i64 kAcupunctureOffset = 720;
// Offsets 702 to 707 are six stories, which is the fixed width of tr_outing; a longer range would
// let pair_rows emit more cells than that shape holds.
constexpr i64 kFirstOutingOffset = 702;
constexpr i64 kLastOutingOffset = 707;
// The order here is the column order of tr_story, and the length must agree with
// TraineeEvents::story and the 17 in trainee_arrays_store.
constexpr std::array<i64, 17> kStoryFlagOffsets{101, 102, 104, 107, 108, 109, 521, 522, 722,
                                                715, 720, 726, 302, 103, 300, 105, 301};

// Both offsets lie inside the 500 to 599 range that personal_candidates reads, so they have to be
// excluded by hand.
bool never_personal(i64 offset) { return offset == 508 || offset == 509; }

// Picks the fallback kind from the last three digits of the story id, so a story ending in 720
// gives "acupuncture" whichever character it belongs to.
std::optional<std::string_view> special_kind(i64 story) {
  switch (floor_mod(story, 1000)) {
    case 506: return "dance_lesson";
    case 507: return "fan_letter";
    case 715: return "extra_training";
    case 720: return "acupuncture";
    default: return std::nullopt;
  }
}

struct Candidate {
  i64 story = 0;
  std::string title;
};

// Holds references to the context and the row list, so both must outlive it. Its public events
// member is filled step by step and moved out at the end.
class TraineeBuild {
 public:
  TraineeBuild(EventsBuildContext& context, EventRowList& rows, i64 card)
      : context_(context),
        rows_(rows),
        card_(card),
        chara_(floor_div(card, 100)),
        base_(kTraineeStoryBase + 1000 * chara_) {}

  i64 base() const { return base_; }
  i64 chara() const { return chara_; }

  // Returns the story's existing slot, or adds the story at the end. Slots already handed out
  // never shift, and a story used by two families keeps one slot.
  i64 slot(i64 story) {
    const auto found = std::find(events.sids.begin(), events.sids.end(), story);
    if (found != events.sids.end()) return found - events.sids.begin();
    events.sids.push_back(story);
    return static_cast<i64>(events.sids.size()) - 1;
  }

  // The returned number is the position in the shared list, counting rows that earlier cards put
  // there, so rows must not be removed or reordered afterwards.
  i64 append(DynValue value, i64 family, i64 story, bool serve, EventOwner owner) {
    rows_.push_back(EventRow{.value = std::move(value),
                             .fam = family,
                             .sid = story,
                             .src = card_,
                             .serve_ci = serve,
                             .owner_kind = owner});
    return static_cast<i64>(rows_.size()) - 1;
  }

  // Moves the values out of yields, leaving the caller's list with spent values. Two yields for
  // the same story get separate rows but share a slot.
  void append_family(std::vector<std::pair<i64, DynValue>>& yields, i64 family, bool serve,
                     std::vector<std::pair<i64, i64>>& into) {
    for (auto& [story, value] : yields) {
      const i64 row = append(std::move(value), family, story, serve, EventOwner::Trainee);
      into.emplace_back(row, slot(story));
    }
  }

  // Keeps a missing title apart from an empty one: add_outings skips both, while add_race_locks
  // skips just the missing one.
  std::optional<std::string> title_of(i64 story) const {
    const auto found = context_.titles.find(story);
    if (found == context_.titles.end()) return std::nullopt;
    return found->second;
  }

  TraineeEvents events;

 private:
  EventsBuildContext& context_;
  EventRowList& rows_;
  i64 card_;
  // Must stay declared before base_, which is computed from it, because members are initialised in
  // declaration order.
  i64 chara_;
  i64 base_;
};

// The six bounds bind in pairs to three inclusive ranges: 500 to 599, 800 to 899 and 113 to 199.
// Sorting by index makes the order of the personal rows and slots repeatable.
std::vector<Candidate> personal_candidates(EventsBuildContext& context, i64 base) {
  const std::array<i64, 6> params{base + 500, base + 599, base + 800,
                                  base + 899, base + 113, base + 199};
  const auto rows = take(mdb_query_rows(
      *context.handle,
      "SELECT [index], text FROM text_data WHERE category=181 AND ([index] BETWEEN ? AND ? OR "
      "[index] BETWEEN ? AND ? OR [index] BETWEEN ? AND ?) ORDER BY [index]",
      params));
  std::vector<Candidate> candidates;
  for (const SqlRow& row : rows) {
    candidates.push_back({sql_value_to_i64(row.at(0)), sql_value_to_text(row.at(1))});
  }
  return candidates;
}

// The cards of the same character named by the event data, other than this one.
std::vector<i64> sibling_cards(const EventsBuildContext& context, i64 card, i64 chara) {
  std::set<i64> siblings;
  const auto consider = [&](std::string_view text) {
    // Keys that are not plain digits are passed over, and a number too large for i64 is rejected
    // by the fault check below.
    if (text.empty() || !is_ascii_digits(text)) return;
    i64 id = 0;
    const auto [last, fault] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Two cards are siblings when their ids agree after dropping the last two digits: 100101 and
    // 100102 both give 1001. The set removes cards found in both sources.
    if (fault == std::errc() && floor_div(id, 100) == chara && id != card) siblings.insert(id);
  };
  for (const DynEntry& member : context.character_events.members()) consider(member.key);
  for (const std::string& page : context.chara_pages) consider(page);
  return {siblings.begin(), siblings.end()};
}

// Titles of events that only sibling cards know are theirs, not this card's.
void drop_sibling_events(EventsBuildContext& context, i64 card, i64 chara,
                         std::vector<Candidate>& candidates) {
  const auto own = trainee_event_names(context, card);
  // Without names of its own the card cannot be told apart from its siblings, and every name they
  // know would count as theirs alone, so the candidates are left as they are.
  if (own.empty()) return;
  std::unordered_set<std::string> others;
  for (const i64 sibling : sibling_cards(context, card, chara)) {
    for (const std::string& key : trainee_event_names(context, sibling)) {
      // A name this card shares with a sibling stays; just the names missing from its own set lead
      // to removal.
      if (!own.contains(key)) others.insert(key);
    }
  }
  std::erase_if(candidates,
                [&](const Candidate& c) { return others.contains(event_name_key(c.title)); });
}

// The order of the tests matters: the value is dereferenced after it is known to be present, and
// "choices" is read after the event is known to be truthy.
bool has_choices(const std::optional<DynValue>& event) {
  return event && event->truthy() && (*event)["choices"].truthy();
}

// Filters the candidates first, then looks up each survivor's event. A story that ends up without
// choices from either source yields no row.
void add_personal(EventsBuildContext& context, TraineeBuild& build, i64 card,
                  const std::vector<std::pair<i64, DynValue>>& secrets) {
  std::unordered_set<i64> dropped;
  for (const auto& [story, record] : secrets) {
    // A secret with conditions is kept out of the personal list; one without conditions may still
    // appear there as well as among the secret rows.
    if (record["conditions"].truthy()) dropped.insert(story);
  }
  // Race-lock stories are left to add_race_locks, which gives them their own family.
  for (const RaceLock& lock : context.race_locks) dropped.insert(lock.story_id);
  auto candidates = personal_candidates(context, build.base());
  std::erase_if(candidates, [&](const Candidate& c) {
    return dropped.contains(c.story) || never_personal(c.story - build.base());
  });
  drop_sibling_events(context, card, build.chara(), candidates);
  std::vector<std::pair<i64, DynValue>> yields;
  for (const Candidate& candidate : candidates) {
    auto event = trainee_event_lookup(context, candidate.story, candidate.title, card);
    if (has_choices(event)) {
      yields.emplace_back(candidate.story, std::move(*event));
      continue;
    }
    // Reached when the ordinary lookup found nothing or found an event without choices; the
    // special event then has to pass the same test.
    auto special =
        special_event_choices(context, special_kind(candidate.story), card, std::nullopt);
    if (has_choices(special)) yields.emplace_back(candidate.story, std::move(*special));
  }
  build.append_family(yields, event_family::kPersonal, false, build.events.personal);
}

void add_outings(EventsBuildContext& context, TraineeBuild& build, i64 card) {
  std::vector<std::pair<i64, DynValue>> yields;
  for (i64 offset = kFirstOutingOffset; offset <= kLastOutingOffset; ++offset) {
    const i64 story = build.base() + offset;
    const auto title = build.title_of(story);
    if (!title || title->empty()) continue;
    auto event = trainee_event_lookup(context, story, *title, card);
    // An outing needs just a truthy event; unlike a personal event, it is kept even when it has no
    // choices.
    if (event && event->truthy()) yields.emplace_back(story, std::move(*event));
  }
  build.append_family(yields, event_family::kOuting, false, build.events.outing);
}

// Each lock of this character with a titled event that has choices appends a row. The record has
// room for one lock, so with several the last in context order is the one it points to.
void add_race_locks(EventsBuildContext& context, TraineeBuild& build, i64 card) {
  for (const RaceLock& lock : context.race_locks) {
    if (lock.chara_id != build.chara()) continue;
    const auto title = build.title_of(lock.story_id);
    if (!title) continue;
    auto event = trainee_event_lookup(context, lock.story_id, *title, card);
    if (!has_choices(event)) continue;
    const i64 row = build.append(std::move(*event), event_family::kRaceLock, lock.story_id, true,
                                 EventOwner::Trainee);
    build.events.lock = {lock.turn, row, build.slot(lock.story_id)};
  }
}

// Prefers the card's own skill set and falls back to an id computed from the character. The result
// pairs the skill's position in the skills section with its level.
std::pair<i64, i64> unique_skill(EventsBuildContext& context,
                                 const std::unordered_map<i64, i64>& skill_index, i64 card,
                                 i64 chara, i64 rarity) {
  const std::array<i64, 2> params{card, rarity};
  const auto rows = take(mdb_query_int_rows(
      *context.handle,
      "SELECT s.skill_id1, s.skill_level1 FROM card_rarity_data c JOIN skill_set s ON s.id = "
      "c.skill_set WHERE c.card_id=? AND c.rarity=?",
      params));
  i64 skill = 0, level = 1;
  // A stored skill id of 0 counts as no skill and takes the fallback too.
  if (!rows.empty() && rows.front().at(0) != 0) {
    skill = rows.front().at(0);
    level = std::max<i64>(1, rows.front().at(1));
  } else {
    // A card without its own row takes its character's usual unique skill ids.
    skill = rarity <= 2 ? 10 * chara + 890001 : 10 * chara + 90001;
    // For character 1001, rarity 2 gives skill 900011 at level 1, and rarity 5 gives skill 100011
    // at level 3.
    level = rarity <= 3 ? 1 : rarity - 2;
  }
  const auto index = skill_index.find(skill);
  // A skill absent from the index becomes -1 but keeps its level.
  return {index == skill_index.end() ? -1 : index->second, level};
}

// Writes width pairs per trainee, filling the gaps with -1: with width 3, the single pair (12, 4)
// becomes 12, 4, -1, -1, -1, -1. The width must be at least the longest list, since longer lists
// are not cut.
std::vector<i64> pair_rows(std::span<const TraineeEvents> trainees,
                           std::vector<std::pair<i64, i64>> TraineeEvents::*field, size_t width) {
  std::vector<i64> cells;
  for (const TraineeEvents& trainee : trainees) {
    const auto& pairs = trainee.*field;
    for (const auto& [row, slot] : pairs) {
      cells.push_back(row);
      cells.push_back(slot);
    }
    for (size_t at = pairs.size(); at < width; ++at) {
      cells.push_back(-1);
      cells.push_back(-1);
    }
  }
  return cells;
}

size_t widest(std::span<const TraineeEvents> trainees,
              std::vector<std::pair<i64, i64>> TraineeEvents::*field) {
  size_t width = 0;
  for (const TraineeEvents& trainee : trainees) width = std::max(width, (trainee.*field).size());
  return width;
}

}  // namespace

Outcome<TraineeEvents> trainee_events_build(EventsBuildContext& context,
                                            const std::unordered_map<i64, i64>& skill_index,
                                            EventRowList& rows, i64 card) {
  return table_outcome([&] {
    TraineeBuild build(context, rows, card);
    // Read before the personal events because those need to know which secrets carry conditions,
    // though the secret rows themselves are appended after the outings.
    const auto secrets = secret_events_by_index(context, card);
    add_personal(context, build, card, secrets);
    add_outings(context, build, card);
    // A copy is needed because append_family moves the values out of the list it is given.
    std::vector<std::pair<i64, DynValue>> secret_yields(secrets.begin(), secrets.end());
    build.append_family(secret_yields, event_family::kSecret, true, build.events.secret);
    add_race_locks(context, build, card);
    auto new_year = special_event_choices(context, "new_year", card, std::nullopt);
    // This row is appended even when there is no New Year event, with an empty value, so new_year
    // always names a real row. It takes no slot in the story list.
    build.events.new_year =
        build.append(new_year ? std::move(*new_year) : DynValue(), event_family::kNewYear,
                     build.base() + kNewYearOffset, false, EventOwner::None);
    // The slot is claimed whether or not an acupuncture event was found; if the personal step
    // already added the story, its slot is reused.
    build.events.acu_slot = build.slot(build.base() + kAcupunctureOffset);
    for (size_t at = 0; at < kStoryFlagOffsets.size(); ++at) {
      build.events.story[at] = context.story_ids.contains(build.base() + kStoryFlagOffsets[at]);
    }
    for (i64 rarity = 0; rarity < 6; ++rarity) {
      build.events.unique[static_cast<size_t>(rarity)] =
          unique_skill(context, skill_index, card, build.chara(), rarity);
    }
    // The explicit move avoids copying the lists, since a member of a local object is not moved
    // automatically on return.
    return std::move(build.events);
  });
}

// Trainee n must belong to cards[n]: the row count comes from the cards, while the cells come from
// the trainees.
void trainee_arrays_store(SectionWriter& writer, std::span<const i64> cards,
                          std::span<const TraineeEvents> trainees) {
  const u64 count = cards.size();
  section_put_i64(writer, "tr_cards", {count}, cards);
  const i64 largest = cards.empty() ? 0 : *std::max_element(cards.begin(), cards.end()) + 1;
  // With no cards the index still has one cell, holding -1. Otherwise it reaches up to the largest
  // card id.
  std::vector<i64> index(cards.empty() ? 1 : static_cast<size_t>(std::max<i64>(largest, 0)), -1);
  for (size_t position = 0; position < cards.size(); ++position) {
    if (cards[position] >= 0 && static_cast<size_t>(cards[position]) < index.size()) {
      index[static_cast<size_t>(cards[position])] = static_cast<i64>(position);
    }
  }
  section_put_i64(writer, "tr_index", {index.size()}, index);
  size_t sids_width = 0;
  std::vector<std::vector<i64>> sids;
  for (const TraineeEvents& trainee : trainees) {
    sids.push_back(trainee.sids);
    sids_width = std::max(sids_width, trainee.sids.size());
  }
  // Short lists are filled with 0 rather than -1, so an unused slot reads as story 0.
  section_put_i64(writer, "tr_sids", {count, sids_width}, padded_rows(sids, sids_width, 0));
  const size_t personal = widest(trainees, &TraineeEvents::personal);
  section_put_i64(writer, "tr_personal", {count, personal, 2},
                  pair_rows(trainees, &TraineeEvents::personal, personal));
  section_put_i64(writer, "tr_outing", {count, 6, 2},
                  pair_rows(trainees, &TraineeEvents::outing, 6));
  // At least one column is kept, so when no trainee has secrets each row still holds a (-1, -1)
  // pair. The personal array has no such minimum.
  const size_t secret = std::max<size_t>(1, widest(trainees, &TraineeEvents::secret));
  section_put_i64(writer, "tr_secret", {count, secret, 2},
                  pair_rows(trainees, &TraineeEvents::secret, secret));
  // Each trainee adds 3 lock cells, 17 story flags and 12 unique cells, the last being six (skill,
  // level) pairs in rarity order. These counts must match the shapes given below.
  std::vector<i64> locks, new_years, acupuncture, story, unique;
  for (const TraineeEvents& trainee : trainees) {
    locks.insert(locks.end(), trainee.lock.begin(), trainee.lock.end());
    new_years.push_back(trainee.new_year);
    acupuncture.push_back(trainee.acu_slot);
    story.insert(story.end(), trainee.story.begin(), trainee.story.end());
    for (const auto& [skill, level] : trainee.unique) {
      unique.push_back(skill);
      unique.push_back(level);
    }
  }
  section_put_i64(writer, "tr_lock", {count, 3}, locks);
  section_put_i64(writer, "tr_new_year", {count}, new_years);
  section_put_i64(writer, "tr_acu_slot", {count}, acupuncture);
  section_put_bool(writer, "tr_story", {count, 17}, story);
  section_put_i64(writer, "tr_unique", {count, 6, 2}, unique);
}

}  // namespace velmor::engines
