/*
 * Adapts a session's game calls and the clock to the interfaces the shared skill buyer expects,
 * then forwards purchases and questions to that buyer. One buyer is held per run: begin_run
 * replaces it, and the later calls read the same instance, so notes, unbought skills and refusals
 * reflect what it has gathered since. Career replies are unwrapped with it_reply_data before the
 * buyer sees them.
 */
#include "activities/independent_training/runner/it_skill_catalog.h"

#include "activities/independent_training/sessions/it_game_api.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "core/random/chacha_random.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "game/api/game_error.h"

namespace velmor::activities {
namespace {

// The pause before each purchase request, in seconds, as a person reads the list.
constexpr double kPurchasePause = 1.5;

// Carries the buyer's requests to the session. It holds references only, so the session and clock
// must outlive it.
class SessionPurchases final : public roster::SkillPurchaseApi {
 public:
  SessionPurchases(ItSessionApi& api, Clock& clock) : api_(api), clock_(clock) {}

  void pacing_wait() override { clock_.sleep(kPurchasePause); }
  DynValue buy_items(const DynArray& items, i64 turn) override {
    return call([&] { return api_.gain_skills(items, turn); });
  }
  DynValue reload_state() override {
    return call([&] { return api_.scenario_load(); });
  }

 private:
  template <class Send>
  DynValue call(Send send) {
    try {
      return it_reply_data(send());
    } catch (const game::GameApiError& error) {
      // Turns a game error into the buyer's own error type, keeping code and message. Other
      // exceptions pass through unchanged.
      throw roster::PurchaseError(error.result_code(), error.message());
    }
  }

  ItSessionApi& api_;
  Clock& clock_;
};

class PausingClock final : public roster::PurchaseClock {
 public:
  // The seed is the clock reading cut to a whole number, so instances made within the same whole
  // unit draw the same sequence.
  explicit PausingClock(Clock& clock) : clock_(clock), random_(static_cast<u64>(clock.now())) {}
  void sleep_seconds(double seconds) override { clock_.sleep(seconds); }
  double uniform(double low, double high) override { return random_.uniform(low, high); }

 private:
  Clock& clock_;
  ChaChaRandom random_;
};

}  // namespace

ItSkillBuyerCatalog::ItSkillBuyerCatalog(std::function<roster::SharedSkillData()> skills,
                                         Clock& clock)
    : skills_(std::move(skills)), clock_(clock) {}

ItSkillBuyerCatalog::~ItSkillBuyerCatalog() = default;

roster::SkillBuyer& ItSkillBuyerCatalog::buyer() {
  // Built on first use, so a question asked before begin_run still gets a buyer, though one
  // without the career_reset call. Later calls reuse it.
  if (!buyer_) buyer_ = std::make_unique<roster::SkillBuyer>(skills_());
  return *buyer_;
}

void ItSkillBuyerCatalog::begin_run() {
  // Replacing the buyer drops the old one's state and invalidates any reference buyer() gave out
  // earlier.
  buyer_ = std::make_unique<roster::SkillBuyer>(skills_());
  buyer_->career_reset();
}

std::pair<DynValue, i64> ItSkillBuyerCatalog::buy_for_career(ItSessionApi& api,
                                                             const DynValue& career_reply,
                                                             const DynValue& skill_plan) {
  // Both adapters live on the stack and serve this one purchase, while the buyer itself stays for
  // the later questions.
  SessionPurchases purchases(api, clock_);
  PausingClock pauses(clock_);
  const roster::PurchaseResult result =
      buyer().purchase_through(purchases, pauses, it_reply_data(career_reply), skill_plan, true);
  return {result.state, result.bought};
}

std::optional<i64> ItSkillBuyerCatalog::points_left(const DynValue& career_reply) {
  const DynValue& points = it_reply_data(career_reply)["chara_info"]["skill_point"];
  // A missing count gives nothing rather than 0, so callers can tell unknown from fully spent. An
  // unreadable value also gives nothing.
  if (points.is_null()) return std::nullopt;
  return try_int(points);
}

std::string ItSkillBuyerCatalog::unspent_note(const DynValue& career_reply,
                                              const DynValue& skill_plan) {
  return buyer().cheapest_skill_note(it_reply_data(career_reply), skill_plan);
}

std::vector<std::pair<std::string, std::string>> ItSkillBuyerCatalog::unbought_wanted(
    const DynValue& skill_plan) {
  std::vector<std::pair<std::string, std::string>> wanted;
  for (const roster::UnboughtSkill& skill : buyer().unbought_skill_reasons(skill_plan)) {
    wanted.emplace_back(skill.name, skill.reason);
  }
  return wanted;
}

std::vector<std::string> ItSkillBuyerCatalog::refused_skills() {
  return buyer().refused_skill_names();
}

std::optional<std::string> ItSkillBuyerCatalog::skill_name(i64 skill_id) {
  return buyer().skill_name_of(skill_id);
}

}  // namespace velmor::activities
