// GM-24, the Grand Masters model that plays a career when engines.json picks "builtin-v2" for
// Grand Masters. The hooks ask it first; whatever it passes on, today's engine decides.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/gm_career_record/gm_career_record.h"
#include "engines/scenario/scenario_engine.h"

namespace velmor::engines {

enum class Gm24Phase : u8 { Turn, Wisdom, Race };

// What GM-24 makes of one decision.
struct Gm24Answer {
  enum class Kind : u8 { Pick, Pass, Error };

  Kind kind = Kind::Pass;
  i64 id = 0;        // a command id, a race's program id, or 1 to obtain wisdom (0 keeps it)
  std::string line;  // the pick's line, why it passes, or the error
};

struct PlannedSkill {
  i64 id = 0;
  i64 cost = 0;
  bool priority = false;  // a Skills-to-Buy skill taken before the rest
};

class Gm24Model {
 public:
  virtual ~Gm24Model() = default;

  // Written at the front of every GM-24 line.
  virtual std::string label() const = 0;
  virtual bool has_skill_book() const = 0;
  // Each is called under the hooks' record lock, with the running career's record, which the
  // state builder reads and keeps its own values in. It may throw, which counts as "panicked".
  virtual Gm24Answer evaluate(Gm24Phase phase, const DynValue& state,
                              std::span<const i64> excluded_ids, GmCareerRecord& record) = 0;
  virtual Outcome<std::vector<PlannedSkill>> plan_turn_skills(
      const DynValue& data, std::span<const i64> blocked,
      const std::vector<std::vector<i64>>& priorities, GmCareerRecord& record) = 0;
  virtual Outcome<std::vector<PlannedSkill>> plan_career_end_skills(const DynValue& data,
                                                                    std::span<const i64> blocked,
                                                                    GmCareerRecord& record) = 0;
  // What the load noticed and the user should read, in the order noticed.
  virtual std::vector<std::string> load_warnings() const { return {}; }
  // What the model-ready line says of the loaded model: its rule layer and the fingerprints of
  // the master.mdb it plays on; empty when there is nothing to say.
  virtual std::string load_report() const { return {}; }
};

// The game data sources (master.mdb), found when a load starts.
using Gm24Sources = std::function<Outcome<EngineSources>()>;

// Loads GM-24 from the built-in model package or from a model file in its place.
class Gm24Loader {
 public:
  virtual ~Gm24Loader() = default;

  virtual Outcome<std::shared_ptr<Gm24Model>> load(const Gm24Sources& sources) = 0;
};

// The loader of this build: the package read from `package`, on the installed master.mdb.
std::shared_ptr<Gm24Loader> gm24_loader_builtin(std::function<std::string_view()> package);

}  // namespace velmor::engines
