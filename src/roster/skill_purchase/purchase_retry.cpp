/*
 * Buys the entries of a refused batch one after another, each with its bundle. A bundle that is
 * refused is split, and its skills are asked for singly. An entry still refused after that is
 * given up and noted in the career's memory, together with its hints at that time. Any other
 * failure ends the retry at once, so that the caller can try again from a state read anew.
 */
#include "core/ranges.h"
#include "core/text/text.h"
#include "roster/skill_purchase/purchase_send.h"
#include "roster/skills/career_skills.h"

namespace velmor::roster {
namespace {

constexpr const Logger& kLog = kPurchaseSendLog;

// After this many refusals in a row the shop is taken to sell no unhinted skills.
constexpr int kMaxUnhintedRefusals = 3;

std::string refusal_note(i64 cost, std::optional<i64> points) {
  if (!points) return "SP at the time is unknown";
  // A cost equal to the points was payable: 180 with 150 left is out of SP, while 180 with 180
  // left is a real refusal.
  if (cost > *points) {
    return fmt::format("it costs ~{} SP and only {} was left - out of SP, not a desync", cost,
                       *points);
  }
  return fmt::format(
      "it costs ~{} SP and {} was left, so this is a REAL refusal, not an affordability problem",
      cost, *points);
}

// Lives for one retry. The count of unhinted refusals, the skipped entries and the names given up
// start afresh with it, while purchases and refusals go into the career's memory and outlast it.
class OneByOne {
 public:
  explicit OneByOne(PurchasePass& pass)
      : pass_(pass), career_(pass.memory.career), bought_before_(pass.bought) {}

  // Settled lets the loop go on to the next entry, even when this one was given up. Interrupted
  // must stop it, because the state may no longer match the game's.
  SendEnd buy(const SkillEntry& entry) {
    if (career_.refused_skills.contains(entry.skill_id) || is_bought(entry.skill_id)) {
      return SendEnd::Settled;
    }
    // Skipped entries are not put among the refused skills, so a later pass may offer them again.
    if (entry.unproven == true && unhinted_refusals_ >= kMaxUnhintedRefusals) {
      ++skipped_;
      return SendEnd::Settled;
    }
    std::vector<i64> bundle = skill_ids_of(entry);
    // An earlier entry may have bought a skill that this bundle shares, and that one must not be
    // asked for twice.
    std::erase_if(bundle, [&](i64 id) { return is_bought(id); });

    auto error = buy_together(entry, bundle);
    // A single skill has nothing to split. The refusal stays the error unless the split met
    // another kind of failure, which then takes its place and leads to Interrupted below.
    if (error && error->has_code(kPurchaseRefused) && bundle.size() > 1) {
      if (auto stopped_by = buy_apart(entry, bundle)) error = std::move(stopped_by);
    }
    // Asked before the error is looked at: the split may have bought the entry's own skill while
    // the refusal of the whole bundle is still held in `error`.
    if (is_bought(entry.skill_id)) return SendEnd::Settled;
    if (error && !error->has_code(kPurchaseRefused)) return SendEnd::Interrupted;
    give_up(entry);
    return SendEnd::Settled;
  }

  void log_summary(size_t entry_count) const {
    if (skipped_ > 0) {
      kLog.info(
          "[SkillBuyer] this career does not stock unhinted skills - stopped after {} refusals and "
          "skipped {} more without asking the server. They are offered again if a hint arrives.",
          kMaxUnhintedRefusals, skipped_);
    }
    const std::string done = fmt::format("[SkillBuyer] one-by-one pass done: bought {} of {}",
                                         pass_.bought - bought_before_, entry_count);
    if (given_up_.empty()) {
      kLog.info("{}, none lost.", done);
    } else {
      kLog.warn("{}, gave up on {} ({}). These are not retried this career.", done,
                given_up_.size(), join(given_up_, ", "));
    }
  }

 private:
  bool is_bought(i64 skill_id) const { return career_.bought_skills.contains(skill_id); }

  // After a pause of 0.5 to 1.25 seconds, as a person trying again would make.
  std::optional<PurchaseError> request(const DynArray& items) {
    pass_.clock.sleep_seconds(pass_.clock.uniform(1.0, 2.5) * 0.5);
    return try_to_buy(pass_, &SkillPurchaseApi::buy_items_retry, items);
  }

  std::optional<PurchaseError> buy_together(const SkillEntry& entry,
                                            const std::vector<i64>& bundle) {
    kLog.info("[SkillBuyer] 1-by-1 mode: Attempting to buy {}", entry.name);
    auto error = request(purchase_items_json(pass_.skills.table, bundle));
    if (!error) {
      ++pass_.bought;
      career_.bought_skills.insert(bundle.begin(), bundle.end());
      career_.failed_this_turn.erase(entry.skill_id);
      // A bundle bought in one request ends the run: two unhinted refusals, a purchase and two
      // more refusals stay below the limit of three.
      unhinted_refusals_ = 0;
      kLog.info("[SkillBuyer] 1-by-1: Successfully bought {}", entry.name);
    } else if (error->has_code(kGameBusy)) {
      kLog.info("[SkillBuyer] 1-by-1: the game was busy (208) buying {} - the pass will try again.",
                entry.name);
    } else {
      kLog.error("[SkillBuyer] 1-by-1 Error buying {}: {}", entry.name, error->message());
    }
    return error;
  }

  // Answers the failure, other than a refusal, that cut it short.
  std::optional<PurchaseError> buy_apart(const SkillEntry& entry, const std::vector<i64>& bundle) {
    std::optional<PurchaseError> stopped_by;
    int recovered = 0;
    // A refusal moves on to the next skill, so one unsellable skill does not cost the others.
    // Another failure breaks off, and what was bought before it stays recorded.
    for (const i64 id : bundle) {
      const std::string name = skill_name_or_id(pass_.skills.table, id);
      auto error = request({skill_item_object(id, std::nullopt)});
      if (!error) {
        ++recovered;
        career_.bought_skills.insert(id);
        career_.failed_this_turn.erase(id);
        kLog.info("[SkillBuyer] split retry: bought {} on its own.", name);
      } else if (error->has_code(kPurchaseRefused)) {
        kLog.info("[SkillBuyer] split retry: {} refused on its own too.", name);
      } else {
        kLog.warn("[SkillBuyer] split retry stopped on {}: {}", name, error->message());
        stopped_by = std::move(error);
        break;
      }
    }
    pass_.bought += recovered;
    if (recovered > 0 && !is_bought(entry.skill_id)) {
      kLog.info("[SkillBuyer] split retry recovered {} of {} from the refused bundle for {}.",
                recovered, bundle.size(), entry.name);
    }
    return stopped_by;
  }

  void give_up(const SkillEntry& entry) {
    // A refused request leaves the pass's state as it was, so these are the points of the last
    // state taken over, after any purchases earlier in this retry.
    const std::optional<i64> points = career_skill_points(pass_.state);
    kLog.warn(
        "[SkillBuyer] 205 Error confirmed on {}: {}. Not retried for the rest of this career.",
        entry.name, refusal_note(entry.cost, points));
    // The hints of this moment are kept with the refusal, so that a later change in them can be
    // told.
    career_.refused_skills[entry.skill_id] =
        skill_hint_snapshot(pass_.skills.table, entry.skill_id, pass_.trainee());
    career_.failed_this_turn.insert(entry.skill_id);
    given_up_.push_back(entry.name);

    // A skill costing 160 with 100 left says nothing about the shop, so it counts neither as a
    // real refusal nor towards the unhinted limit. Unknown points do not excuse a refusal, and it
    // counts as real.
    const bool out_of_points = points && entry.cost > *points;
    if (out_of_points) return;
    career_.refused_for_real.insert(entry.skill_id);
    if (entry.unproven == true) ++unhinted_refusals_;
  }

  PurchasePass& pass_;
  CareerPurchases& career_;
  const i64 bought_before_;
  int unhinted_refusals_ = 0;
  int skipped_ = 0;
  std::vector<std::string> given_up_;
};

}  // namespace

SendEnd skill_buy_retry(PurchasePass& pass, const SkillEntries& entries) {
  OneByOne retry(pass);
  SendEnd end = SendEnd::Settled;
  for (const SkillEntry& entry : entries) {
    end = retry.buy(entry);
    if (end == SendEnd::Interrupted) break;
  }
  retry.log_summary(entries.size());
  // A retry that settled is followed by a reading too if the career was read again before, as
  // send_batch does after a refused batch.
  if (end == SendEnd::Interrupted || pass.memory.career.state_reread) state_reread_or_keep(pass);
  return end;
}

}  // namespace velmor::roster
