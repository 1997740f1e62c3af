/*
 * Words the end of a career for the player, both why it failed and what became of its skills.
 * career_failure_text looks for a fan goal missed by the final turn and otherwise names a placing.
 * career_end_skill_report asks the skill buyer what was refused or left unbought, adds the unspent
 * points, and writes each finding to the runner log and the turn details.
 */
#include "career/finish/end_reports.h"

#include "career/purchases/skill_purchase.h"
#include "career/runner/career_runner.h"
#include "career/runner/status_log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "roster/skill_pick/skill_list_rebuilder.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::career {
namespace {

constexpr size_t kMaxListed = 6;

// An error here gives null rather than failing, so that the career's end can still be explained
// without the goals.
DynValue fan_goals_of(const CareerRunner& runner, i64 card_id) {
  try {
    const i64 scenario_id = py_int_or_zero(runner.run_state.get("scenario_id"));
    return data::career_route_for_card(*runner.career.races.state.tables, card_id, scenario_id)
        .get("fan_goals");
  } catch (const Error& error) {
    kRunnerLog.debug("fan checkpoints unavailable ({})", error.what());
    return {};
  }
}

std::string fan_shortfall_text(const DynValue& goal, i64 fans) {
  const i64 required = py_int(goal["required"]);
  // The entry gate wording needs both the kind and a race name to put in it; a goal that lacks
  // either gets the general reason.
  const std::string reason =
      goal["race_name"].truthy() && goal["kind"].text() == "entry_gate"
          ? fmt::format(
                "That is the entry gate on {}, the objective race for that date, so it "
                "could not be run.",
                goal["race_name"])
          : "That was the career's own fan target for that date.";
  return fmt::format(
      "Career over on fans: she needed {} fans by {} and had {} - {} short. {} Book more races "
      "before that date next run: fans are only earned by racing, and a race she cannot enter "
      "earns none.",
      with_thousands(required), py_str_or(goal["date"], fmt::format("turn {}", goal["turn"])),
      with_thousands(fans), with_thousands(required - fans), reason);
}

// Picks the earliest goal that is due and exceeds the fans held. At turn 40 with 4000 fans, goals
// of 5000 by turn 24 and 20000 by turn 36 are both missed and turn 24 is reported; with 6000 fans
// it is turn 36.
std::optional<std::string> missed_fan_goal_text(const DynValue& goals, i64 turn, i64 fans) {
  const auto due = [](const DynValue& goal) { return py_int_or_zero(goal.get("turn")); };
  try {
    const DynValue* earliest = nullptr;
    for (const DynValue& goal : goals.items()) {
      if (due(goal) > turn || py_int_or_zero(goal.get("required")) <= fans) continue;
      if (!earliest || due(goal) < due(*earliest)) earliest = &goal;
    }
    if (earliest) return fan_shortfall_text(*earliest, fans);
  } catch (const Error& error) {
    kRunnerLog.debug("fan shortfall unavailable ({})", error.what());
  }
  return std::nullopt;
}

// The settings that the last purchase went by.
DynValue skill_settings_resolve(const CareerRunner& runner, const DynValue& state) {
  DynValue settings = preset_skill_overlay(runner);
  if (!runner.skill_lists) return settings;
  auto rebuilt = runner.skill_lists->rebuild(state, settings);
  // The conditional names an existing object, so without std::move the settings would be copied.
  return std::move(rebuilt ? rebuilt->preset : settings);
}

// "a; b; c; d; e; f (+3 more)"
std::string short_list(std::vector<std::string> texts) {
  if (texts.size() <= kMaxListed) return join(texts, "; ");
  // Taken before the cut; afterwards the sizes would be equal and the count 0.
  const size_t more = texts.size() - kMaxListed;
  texts.resize(kMaxListed);
  return fmt::format("{} (+{} more)", join(texts, "; "), more);
}

std::vector<std::string> pair_lines(const std::vector<roster::UnboughtSkill>& skills) {
  std::vector<std::string> lines;
  for (const auto& skill : skills) lines.push_back(skill.name + " - " + skill.reason);
  return lines;
}

}  // namespace

std::string career_failure_text(const CareerRunner& runner, const DynValue& chara_info) {
  const i64 card_id = quiet_int(chara_info["card_id"]);
  const i64 turn = quiet_int(chara_info["turn"]);
  // Without a card there is no route to read goals from, and before turn 1 no date to hold them
  // against.
  if (card_id != 0 && turn >= 1) {
    const i64 fans = quiet_int(chara_info["fans"]);
    if (auto text = missed_fan_goal_text(fan_goals_of(runner, card_id), turn, fans)) return *text;
  }
  return "Career over: the game ended it on a goal it did not meet. No fan requirement explains "
         "it, so it was a placing she did not get.";
}

void career_end_skill_report(CareerRunner& runner, const DynValue& state) {
  const DynValue& chara_info = state["data"]["chara_info"];
  const auto report = [&](std::string_view key, LogLevel level, const std::string& text) {
    kRunnerLog.log(level, text);
    turn_detail_log(runner, key, quiet_int(chara_info["turn"]), text);
  };
  // The runner must have a skill buyer by the time this is called.
  const roster::SkillBuyer& buyer = *runner.skill_buyer;
  const DynValue settings = skill_settings_resolve(runner, state);

  // The list is published even when it is empty, while the log line needs at least one name.
  const std::vector<std::string> refused = buyer.refused_skill_names();
  // For the career's report, which is made once the runner has gone.
  runner.run_state.set("skills_refused", DynValue(refused));
  if (!refused.empty()) {
    report("skills_refused", LogLevel::Warning,
           fmt::format("The game refused these skill(s) this career, so they were not bought: {}.",
                       short_list(refused)));
  }
  if (const auto unbought = buyer.unbought_skill_reasons(settings); !unbought.empty()) {
    report(
        "skills_unbought", LogLevel::Info,
        fmt::format("Skills-to-Buy not bought this career: {}.", short_list(pair_lines(unbought))));
  }
  if (const i64 points = quiet_int(chara_info["skill_point"]); points > 0) {
    // The note can be empty, in which case the sentence ends without the colon.
    const std::string note = buyer.cheapest_skill_note(state, settings);
    report("skills_unspent", LogLevel::Warning,
           fmt::format("{} skill point(s) left unspent at the career end{}{}.",
                       with_thousands(points), note.empty() ? "" : ": ", note));
  }
}

}  // namespace velmor::career
