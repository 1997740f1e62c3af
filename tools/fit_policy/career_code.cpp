#include "fit_policy/career_code.h"

#include "career/decision/learned_player.h"
#include "career/decision/strategy_context.h"
#include "career/events/choice_overrides.h"
#include "career/events/event_choice.h"
#include "career/start/career_setup.h"
#include "core/error.h"
#include "data/generate/data_folder_build.h"
#include "data/mdb/master_tables.h"
#include "data/mdb/sqlite_file.h"
#include "data/snapshot/snapshot_loader.h"

namespace velmor::fit {

// The engine's side of an event, as the Grand Live player answers it: nothing while a reward line
// of the preview is one that the engine cannot read, so that Velmor's rules decide.
class CareerCode::EventPlayer final : public career::LearnedPlayer {
 public:
  explicit EventPlayer(engines::Brain& brain) : brain_(brain) {}

  void career_begin() override {}
  std::optional<career::EnginePick> decide_turn(const DynValue&, std::span<const i64>) override {
    return std::nullopt;
  }
  career::PurchasePick pick_purchase(const DynValue&) override { return {}; }
  std::optional<career::EnginePick> choose_event_option(
      const DynValue& state, const DynValue& event, std::optional<i64> trained_command) override {
    ++asked;
    const auto choice = engines::brain_event_choice(brain_, state, event, trained_command);
    if (!choice || !choice->unread_lines.empty()) return std::nullopt;
    ++answered;
    return career::EnginePick{choice->chosen, "fit"};
  }

  u64 asked = 0;
  u64 answered = 0;

 private:
  engines::Brain& brain_;
};

std::shared_ptr<const data::GameDataSnapshot> game_data_build(const Path& base,
                                                              const Path& master_mdb) {
  const data::DataBuildResult built =
      data::data_folder_build(base, data::master_tables_read(data::SqliteFile::open(master_mdb)));
  if (!built.succeeded()) throw runtime_error("the data folder was not built");
  auto snapshot =
      std::make_shared<data::GameDataSnapshot>(data::game_data_files_load(base, [](auto) {}));
  if (!snapshot->route_tables_error.empty())
    throw runtime_error("race planner tables: " + snapshot->route_tables_error);
  return snapshot;
}

CareerCode::CareerCode(const data::GameDataSnapshot& game_data, engines::Brain& brain,
                       const Path& scratch, bool engine_events)
    : races_(game_data.route_tables, scratch),
      book_(game_data.base_folder, game_data.event_options),
      recorder_(scratch, scratch),
      player_(engine_events ? std::make_shared<EventPlayer>(brain) : nullptr),
      settings_(career::run_settings_build(
          DynObject{{"name", "Fit"}}, career::scenario_number(career::ScenarioKind::GrandLive))) {
  book_.refresh();
}

CareerCode::~CareerCode() = default;

i64 CareerCode::race_for_turn(const DynValue& data) {
  const i64 goal = races_.goal_race_for_turn(data, settings_);
  return goal != 0 ? goal : races_.pick_race_for_turn(data, settings_);
}

i64 CareerCode::event_answer(const DynValue& data, const DynArray& reward_rows,
                             std::optional<i64> last_training_command) {
  const DynValue state = DynObject{{"data", data}};
  const career::OpenEvent open{.event = data["unchecked_event_array"].items().front(),
                               .reward_rows = reward_rows,
                               .state = state};
  const career::EventPickResult pick = career::event_choice_pick(book_, recorder_, open, settings_);
  const career::StrategyContext strategy{.scenario_kind = career::ScenarioKind::GrandLive,
                                         .learned_player = player_};
  return career::choice_overrides_apply(strategy, book_, open, pick, last_training_command);
}

u64 CareerCode::engine_answers() const { return player_ ? player_->answered : 0; }
u64 CareerCode::left_to_rules() const { return player_ ? player_->asked - player_->answered : 0; }

}  // namespace velmor::fit
