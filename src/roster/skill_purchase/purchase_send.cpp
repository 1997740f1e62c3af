/*
 * Takes a plan from its first checks to the recorded result. The plan is dropped if the state
 * belongs to another turn, and otherwise its entries are marked as fit to send or not. Those that
 * pass go out in one request, noted in the career's attempts before it is sent. A refusal leads to
 * a fresh reading of the career, and what is still unlearned is bought one by one. Other failures
 * end the pass as interrupted.
 */
#include "roster/skill_purchase/purchase_send.h"

#include <algorithm>

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "roster/skills/career_skills.h"

namespace velmor::roster {
namespace {

// The skills of the entry that the shop does not sell, added to `not_on_sale`; whether there were
// any.
bool note_not_on_sale(const SkillEntry& entry, const SkillIds& shop,
                      std::vector<i64>& not_on_sale) {
  const size_t before = not_on_sale.size();
  for (const i64 id : skill_ids_of(entry)) {
    if (!shop.contains(id)) push_unique(not_on_sale, id);
  }
  return not_on_sale.size() > before;
}

void log_not_on_sale(const SkillTable& table, const std::vector<i64>& ids) {
  if (ids.empty()) return;
  std::vector<std::string> names;
  for (const i64 id : ids) names.push_back(skill_name_or_id(table, id));
  kPurchaseSendLog.error(
      "[SkillBuyer] Not sending {} (the batch purchase): not in this career's skill shop - a "
      "skill is bought only once the shop sells it.",
      join(names, ", "));
}

// Marks every entry of the plan, and answers those that may be sent.
SkillEntries preflight(SkillEntries& plan, const SkillTable& table, const SkillIds& shop,
                       i64 points) {
  std::vector<i64> not_on_sale;
  SkillEntries passed;
  for (SkillEntry& entry : plan) {
    if (entry.skill_id < 1) {
      entry.preflight_error = "invalid_skill";
    } else if (note_not_on_sale(entry, shop, not_on_sale)) {
      entry.preflight_error = "not_purchasable";
    } else if (entry.cost > points) {
      // Points are spent in plan order, and an entry that is too dear does not stop the later
      // ones. With 300 points and costs of 180, 160 and 100, the first passes and leaves 120, the
      // second is unaffordable, and the third passes and leaves 20.
      entry.preflight_error = "unaffordable";
    } else {
      entry.preflight_passed = true;
      points -= entry.cost;
      // The copy is taken after the mark is set, so the rows logged for the attempt show it as
      // well as the plan's.
      passed.push_back(entry);
    }
  }
  log_not_on_sale(table, not_on_sale);
  return passed;
}

std::vector<i64> distinct_skill_ids(const SkillEntries& entries) {
  std::vector<i64> ids;
  for (const SkillEntry& entry : entries) {
    // Two entries may share a bundled skill, which must be asked for once: {201, 202} and {201,
    // 203} give 201, 202, 203. The first place of an id is kept, so a bundle stays ahead of the
    // skill that needs it.
    for (const i64 id : skill_ids_of(entry)) push_unique(ids, id);
  }
  return ids;
}

void record_outcome(PurchaseMemory& memory, DynValue outcome) {
  // Needs an attempt to write to: back() on an empty list is undefined, so send_batch appends one
  // before anything is sent. The outcome is copied here and moved on the next line, and that order
  // must stay.
  memory.career.attempts.back().set("result", outcome);
  memory.last_outcome = std::move(outcome);
}

// Ends a batch that failed for another reason than a refusal. Nothing is marked as bought or
// refused, so the entries remain open for the next try.
SendEnd give_way(PurchasePass& pass, const PurchaseError& error, const DynArray& items) {
  // The request may have reached the game before it failed, so the old state cannot be relied on
  // for the next try.
  state_reread_or_keep(pass);
  const bool busy = error.has_code(kGameBusy);
  if (busy) {
    kPurchaseSendLog.info(
        "[SkillBuyer] the game was busy (208) buying at turn {} - re-read the career; the pass "
        "will try again.",
        pass.turn);
  } else {
    kPurchaseSendLog.error(
        "Skill Purchase Error at turn {}: {} - the pass will try again after re-reading the "
        "career.",
        pass.turn, error.message());
  }
  record_outcome(pass.memory, DynObject{{"result", busy ? "busy" : "failed"},
                                        {"turn", pass.turn},
                                        {"error", error.message()},
                                        {"payload", items}});
  return SendEnd::Interrupted;
}

// Also the end of a refused batch whose skills all turn out to be learned, so it must not rely on
// the purchase reply being the pass's state.
SendEnd batch_bought(PurchasePass& pass, const SkillEntries& entries, const DynArray& items) {
  CareerPurchases& career = pass.memory.career;
  record_outcome(
      pass.memory,
      DynObject{
          {"result", "ok"}, {"turn", pass.turn}, {"count", entries.size()}, {"payload", items}});
  career.failed_this_turn.clear();
  const std::vector<i64> ids = distinct_skill_ids(entries);
  career.bought_skills.insert(ids.begin(), ids.end());
  // Counts entries, not skills: two entries that cover three skills add 2, while all three ids go
  // into the bought skills.
  pass.bought += std::ssize(entries);
  return SendEnd::Settled;
}

// After a refusal that the game may have applied all the same, the career is read again: what it
// shows learned, the request bought. That counts as bought and is not asked for again. Answers
// the entries that are still to buy.
SkillEntries unlearned_after_refusal(PurchasePass& pass, const SkillEntries& entries) {
  state_reread_or_keep(pass);
  const SkillIds learned = learned_skill_ids(pass.trainee());
  SkillEntries rest;
  for (const SkillEntry& entry : entries) {
    // An entry is judged by its own skill alone. If the career could not be read again, this looks
    // at the earlier state.
    if (!learned.contains(entry.skill_id)) rest.push_back(entry);
  }
  // With nothing learned there is nothing to record. With everything learned, send_batch calls
  // batch_bought, which does the recording, and doing it here as well would count the entries
  // twice.
  if (rest.size() == entries.size() || rest.empty()) return rest;

  CareerPurchases& career = pass.memory.career;
  for (const i64 id : distinct_skill_ids(entries)) {
    // Bundled skills that were learned are recorded too, even if their entry is still open, so the
    // one-by-one retry leaves them out of its requests.
    if (learned.contains(id)) career.bought_skills.insert(id);
  }
  pass.bought += std::ssize(entries) - std::ssize(rest);
  return rest;
}

SendEnd send_batch(PurchasePass& pass, const SkillEntries& plan, const SkillEntries& entries) {
  CareerPurchases& career = pass.memory.career;
  const std::vector<i64> ids = distinct_skill_ids(entries);
  const DynArray items = purchase_items_json(pass.skills.table, ids);
  pass.memory.last_sent = entries;
  // Appended before the request, so that whichever way it ends, record_outcome writes into this
  // attempt and not an earlier one.
  career.attempts.emplace_back(DynObject{{"turn", pass.turn},
                                         {"selected", skill_rows_json(plan)},
                                         {"attempt", skill_rows_json(entries)},
                                         {"payload", items},
                                         {"result", DynObject()}});
  kPurchaseSendLog.debug("Sending gain_skills payload at turn {}: {}", pass.turn,
                         json_dumps(items, kJsonSpaced));

  pass.api.pacing_wait();
  if (const auto error = try_to_buy(pass, &SkillPurchaseApi::buy_items, items)) {
    // Only a refusal is worth splitting up. A busy game or a failed request would probably meet
    // the single purchases too, so the pass gives way instead.
    if (!error->has_code(kPurchaseRefused)) return give_way(pass, *error, items);
    const SkillEntries rest = unlearned_after_refusal(pass, entries);
    if (rest.size() < entries.size()) {
      kPurchaseSendLog.info(
          "[SkillBuyer] the purchase was refused (205), but the career read again shows {} of "
          "{} learned: the game took it all the same.",
          entries.size() - rest.size(), entries.size());
    }
    if (rest.empty()) return batch_bought(pass, entries, items);
    kPurchaseSendLog.warn("[SkillBuyer] {} purchase failed with 205. Switching to one-by-one mode.",
                          entries.size() > 1 ? "Bulk" : "Single-item");
    return skill_buy_retry(pass, rest);
  }
  return batch_bought(pass, entries, items);
}

}  // namespace

SendEnd gain_skills_send(PurchasePass& pass, SkillEntries plan) {
  const i64 state_turn = quiet_int(pass.trainee()["turn"]);
  // Points and shop are read from this state, so a plan is not sent on the strength of another
  // turn's. It ends as Settled, with the reason left in the last outcome.
  if (state_turn != pass.turn) {
    pass.memory.last_outcome = DynObject{{"skip", "stale_turn_detected"},
                                         {"request_current_turn", pass.turn},
                                         {"source_state_turn", state_turn}};
    return SendEnd::Settled;
  }

  const i64 points = quiet_int(pass.trainee()["skill_point"]);
  const SkillEntries passed =
      preflight(plan, pass.skills.table, skill_shop_set(pass.skills, pass.trainee()), points);
  if (passed.empty()) {
    // Written directly and not through record_outcome, because no attempt has been appended for
    // this plan and the last one, if any, belongs to an earlier request.
    pass.memory.last_outcome =
        DynObject{{"skip", "preflight_failed"}, {"turn", pass.turn}, {"points", points}};
    return SendEnd::Settled;
  }
  return send_batch(pass, plan, passed);
}

}  // namespace velmor::roster
