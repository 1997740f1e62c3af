/*
 * Ties the purchase steps to a career: it owns the memory they share, lends it to a pass for each
 * purchase, and answers questions from it afterwards. The game's API is wrapped so that its errors
 * arrive as the type the purchase steps catch. Three resets clear the memory to different depths,
 * for a new career, a reload and a new turn. Previews and explanations use the same skill data and
 * memory but send no purchase.
 */
#include "roster/skill_purchase/skill_buyer.h"

#include "game/api/career_api.h"
#include "roster/skill_purchase/purchase_pass.h"
#include "roster/skills/skill_choice.h"

namespace velmor::roster {
namespace {

// Holds the game's API by reference for the length of one purchase. Buying and reloading go
// through with_purchase_errors, because try_to_buy catches PurchaseError and lets other types
// through.
class CareerPurchaseApi final : public SkillPurchaseApi {
 public:
  explicit CareerPurchaseApi(game::CareerApi& api) : api_(api) {}

  void pacing_wait() override {
    // The outcome of the pause is dropped, so a failed pause does not keep the purchase from being
    // sent.
    attempt([&] { api_.pacing_wait(game::CareerPause::Thinking); });
  }
  DynValue buy_items(const DynArray& items, i64 turn) override {
    return with_purchase_errors([&] { return api_.gain_skills(items, turn); });
  }
  DynValue reload_state() override {
    return with_purchase_errors([&] { return api_.load_career(); });
  }

 private:
  template <class Call>
  static DynValue with_purchase_errors(Call call) {
    try {
      return call();
    } catch (const Error& error) {
      // The game's code is carried over, since the later steps tell a refusal from a busy game by
      // it.
      throw PurchaseError(game::game_error_code(error), error.message());
    }
  }

  game::CareerApi& api_;
};

}  // namespace

SkillBuyer::SkillBuyer(SharedSkillData skills) : skills_(std::move(skills)) {}

SkillBuyer::~SkillBuyer() = default;

// Forgets purchases, refusals and attempts together. The last candidates, plan and outcome lie
// outside the career record and stay as they are.
void SkillBuyer::career_reset() { memory_.career = {}; }

void SkillBuyer::reload_reset() {
  // Bought and refused skills survive a reload. Just the failures of the turn are cleared here, so
  // those skills are not held against the next pass.
  memory_.career.failed_this_turn.clear();
  memory_.last_turn.reset();
  memory_.last_candidates.clear();
  memory_.end_without_plan(DynObject());
}

void SkillBuyer::turn_reset() {
  // Clears what was sent and how it went. The career's purchases and refusals stay, and so do the
  // last candidates, which the report at the career's end reads.
  memory_.last_sent.clear();
  memory_.last_outcome = DynObject();
  memory_.career.attempts.clear();
}

PurchaseResult SkillBuyer::purchase(const CareerPurchaseTools& tools, DynValue state,
                                    const DynValue& preset, bool at_career_end) {
  // The pass holds just a view of this text, so the member must keep it unchanged until the
  // purchase is over.
  probe_text_ = tools.api.session_family_probe();
  CareerPurchaseApi api(tools.api);
  return purchase_through(api, tools.clock, std::move(state), preset, at_career_end,
                          tools.evolutions);
}

std::optional<PurchaseResult> SkillBuyer::purchase_before_decision(const CareerPurchaseTools&,
                                                                   const DynValue&,
                                                                   const DynValue&) {
  return std::nullopt;
}

PurchaseResult SkillBuyer::purchase_through(SkillPurchaseApi& api, PurchaseClock& clock,
                                            DynValue state, const DynValue& preset,
                                            bool at_career_end, const SkillEvolutions* evolutions) {
  // The state is moved into the pass, follows the game's replies there and is moved out again in
  // the result. The turn and the count of purchases start from their defaults of 0.
  PurchasePass pass{.skills = *skills_,
                    .memory = memory_,
                    .api = api,
                    .clock = clock,
                    .evolutions = evolutions,
                    .endpoint_family = probe_text_,
                    .state = std::move(state)};
  career_skill_purchase(pass, preset, at_career_end);
  return {std::move(pass.state), pass.bought};
}

void SkillBuyer::bought_elsewhere(std::span<const i64> skill_ids) {
  // Recorded like the buyer's own purchases, so the retry does not ask for these skills again and
  // the report does not list them as unbought.
  memory_.career.bought_skills.insert(skill_ids.begin(), skill_ids.end());
}

DynArray SkillBuyer::attempts() const { return memory_.career.attempts; }

bool SkillBuyer::state_reread() const { return memory_.career.state_reread; }

void SkillBuyer::preview(const DynValue& state, const DynValue& preset) {
  skill_purchase_preview(*skills_, memory_, trainee_info_of(state), preset);
}

std::optional<i64> SkillBuyer::skill_group_of(i64 skill_id) const {
  // Ids the table does not know are answered with nothing, so callers can tell them from skills
  // that have a group.
  if (!skills_->table.knows(skill_id)) return std::nullopt;
  return skills_->table.group_of(skill_id);
}

std::optional<std::string> SkillBuyer::skill_name_of(i64 skill_id) const {
  if (!skills_->table.knows(skill_id)) return std::nullopt;
  return skills_->table[skill_id].name;
}

DynArray SkillBuyer::skill_candidates_json(const DynValue& chara_info,
                                           const DynValue& preset) const {
  // Looks at hinted skills alone, unlike the note on the cheapest skill, which goes through the
  // whole shop.
  return skill_rows_json(
      skill_choose(*skills_, chara_info, preset, ShopMode::HintsOnly, memory_.held_back()));
}

DynValue SkillBuyer::skill_resolution_explain(const DynValue& hint, const SkillIds& owned,
                                              const DynValue& preset) const {
  DynValue resolution;
  // The single hint is passed as a span of length one, so the callback runs once, before the call
  // returns, and copies the resolution out.
  skill_resolutions_explain({&hint, 1}, owned, preset,
                            [&](const DynValue&, const DynValue& found) { resolution = found; });
  return resolution;
}

void SkillBuyer::skill_resolutions_explain(
    std::span<const DynValue> hints, const SkillIds& owned, const DynValue& preset,
    const std::function<void(const DynValue& hint, const DynValue& resolution)>& take) const {
  // The preset's lists are the same for every hint, and costly to work out.
  const SkillIds held_back = memory_.held_back();
  const TipContext context = tip_context_of(*skills_, preset, owned, held_back);
  for (const DynValue& hint : hints) {
    take(hint, tip_resolution_json(skill_priority_rules(context, skill_hint_read(hint))));
  }
}

DynArray SkillBuyer::last_candidates_json() const {
  return skill_rows_json(memory_.last_candidates);
}

DynArray SkillBuyer::last_plan_json() const { return skill_rows_json(memory_.last_plan); }

DynArray SkillBuyer::last_sent_json() const { return skill_rows_json(memory_.last_sent); }

}  // namespace velmor::roster
