// Ending a finished Independent Training session and banking its career: the end request, the
// skill points spent, the two closing requests, the check that the career left the account, and
// the records of what was banked. It never throws; a false answer leaves the retry to the runner.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/independent_training/sessions/session_log.h"
#include "core/value/dyn_value.h"

namespace velmor {
class Clock;
}

namespace velmor::activities {

class ItSessionApi;

// The runner's skill catalogue, as far as the end of a session spends skill points with it.
class ItSkillCatalog {
 public:
  virtual ~ItSkillCatalog() = default;
  virtual void begin_run() = 0;
  // (updated career reply, skills bought); throws the purchase's failure.
  virtual std::pair<DynValue, i64> buy_for_career(ItSessionApi& api, const DynValue& career_reply,
                                                  const DynValue& skill_plan) = 0;
  virtual std::optional<i64> points_left(const DynValue& career_reply) = 0;
  // What is still for sale for the points left; throws when it can't tell.
  virtual std::string unspent_note(const DynValue& career_reply, const DynValue& skill_plan) = 0;
  virtual std::vector<std::pair<std::string, std::string>> unbought_wanted(
      const DynValue& skill_plan) = 0;
  virtual std::vector<std::string> refused_skills() = 0;
  virtual std::optional<std::string> skill_name(i64 skill_id) = 0;
};

struct ItFactor {
  std::string name;
  std::string category;
  i64 stars = 0;
};
// Factor id as decimal text -> factor.
using ItFactorTable = std::map<std::string, ItFactor, std::less<>>;

// What the end of a session leaves for the runner.
struct ItSessionFacts {
  std::optional<double> last_banked_at;
  std::optional<DynValue> last_summary;
  u64 skills_bought = 0;
  i64 skill_points = 0;
  bool nothing_to_collect = false;
};

struct ItEndContext {
  const Clock& clock;
  const ItSessionLog& log;
  ItSessionFacts& facts;
  double clock_offset = 0;
  bool clock_offset_learned = false;
  // Set around the start's collection of an old session: its refusal goes to the trace only.
  bool leftover_check = false;
  std::function<std::optional<DynValue>()> skill_settings_source;
  ItSkillCatalog* skill_catalog = nullptr;
  const ItFactorTable* factors = nullptr;
  // Told of the finished career just before the bank request goes out.
  std::function<void(const DynValue& career, ItSessionApi&)> before_bank;
  // Told that a career was banked.
  std::function<void(ItSessionApi&)> banked_hook;
  // Receives the banked-session record.
  std::function<void(const DynValue&)> session_record_hook;
  // The status as the dashboard sees it: sessions_completed, session_seconds, agenda.
  std::function<DynValue()> status_snapshot;
};

// True when the career was banked. `forced` skips asking the server how long the session runs.
bool it_session_end(ItEndContext& context, ItSessionApi& api, const DynValue& selection,
                    bool forced);

// The summary of a collected session, from the end reply's end_info and chara_info.
DynValue it_session_summary(const DynValue& end_info, const DynValue& chara_info,
                            ItSkillCatalog* catalog);
// The veteran's sparks {name, stars, category}.
DynArray it_veteran_sparks(const DynValue& veteran, const ItFactorTable& factors);

}  // namespace velmor::activities
