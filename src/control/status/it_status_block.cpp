/*
 * Turns the loosely typed status of an Independent Training run into the members that the
 * dashboard shows. The section builder first settles on one phase word, and the corrections to the
 * session's clock, the session number and the label all follow from that word. A number that reads
 * as 0 is taken as not given from then on. The block builder starts from a short summary and lays
 * the section's members over it, so the section's corrected values win where both have the same
 * key.
 */
#include "control/status/it_status_block.h"

#include <algorithm>
#include <array>

#include "career/state/scenario.h"
#include "core/value/value.h"

namespace velmor::control {

namespace {

// A "phase" in the status counts only when it is one of these words; with another word phase_of
// works the phase out from the other members.
constexpr std::array<std::string_view, 8> kPhaseWords = {
    "done", "parked", "running", "banking", "starting", "retrying", "checking", "collecting"};
// A session's length when the status does not say, in seconds.
constexpr i64 kSessionSeconds = 3000;
// An end this far in the past no longer stands for the running session.
constexpr i64 kStaleEndSeconds = 60;

i64 int_of(const DynValue& status, std::string_view key) {
  return py_int_or_zero(py_dict_get(status, key));
}

// The first source with an answer wins: a known phase word, then the parked flag, then the state.
// With phase "paused", no parked flag and state "finished", the result is "collecting".
std::string phase_of(const DynValue& status) {
  const DynValue& phase = py_dict_get(status, "phase");
  if (phase.truthy()) {
    const std::string word = py_str(phase);
    if (std::find(kPhaseWords.begin(), kPhaseWords.end(), word) != kPhaseWords.end()) return word;
  }
  // Asked before the state, so a parked run whose state still says "running" is shown as parked.
  if (py_dict_get(status, "parked").truthy()) return "parked";
  const DynValue& state = py_dict_get(status, "state");
  const std::string word = state.truthy() ? py_str(state) : "";
  if (word == "finished") return "collecting";
  if (word == "running") return "running";
  if (word == "unknown") return "checking";
  return "starting";
}

// Only ids 1 to 5 are looked up, so an id of 0, which stands for not given, yields an empty name.
std::string scenario_text(i64 id) {
  if (id < 1 || id > 5) return "";
  return std::string(career::scenario_name_of(DynValue(id)).name);
}

}  // namespace

// Only null and "" are dropped: a 0, a false or an empty list is kept, so the page can tell it
// from a missing member.
DynValue pick_present_keys(std::initializer_list<std::string_view> keys, const DynValue& holder) {
  DynValue picked = DynObject{};
  for (const std::string_view key : keys) {
    const DynValue* member = holder.find(key);
    if (!member || member->is_null() || (member->is_string() && member->text().empty())) continue;
    picked.set(key, *member);
  }
  return picked;
}

DynValue ui2_it_section(const DynValue& status, double now,
                        const std::function<std::string(i64 card_id)>& card_name) {
  const std::string phase = phase_of(status);
  const bool running_phase = phase == "running";
  const i64 wait_until = int_of(status, "wait_until");
  i64 length = py_dict_get(status, "session_seconds").truthy() ? int_of(status, "session_seconds")
                                                               : kSessionSeconds;
  // A member that counts as true can still come out as 0 when read as a whole number, so the
  // default is applied a second time.
  if (length == 0) length = kSessionSeconds;
  i64 ends_at = int_of(status, "session_ends_at");
  const bool clock_known = py_dict_get(status, "clock_offset_learned").truthy();
  // With now at 10000, an end of 9940 is still kept and one of 9939 is replaced. The wait time
  // takes its place only when the clock offset is known and that time lies ahead; otherwise the
  // end becomes 0, meaning unknown.
  if (running_phase && (ends_at == 0 || static_cast<double>(ends_at) < now - kStaleEndSeconds)) {
    ends_at = clock_known && static_cast<double>(wait_until) > now ? wait_until : 0;
  }
  i64 started_at = int_of(status, "session_started_at");
  // Runs after the end has been corrected, because a start that is missing or not before the end
  // is counted back from it: an end of 10500 and a length of 3000 give 7500.
  if (running_phase && ends_at != 0 && !(started_at != 0 && started_at < ends_at)) {
    started_at = ends_at - length;
  }
  // With 2 sessions done before and 1 completed, 3 are banked. A running phase then shows "Session
  // 4 of 6" for a target of 6, and just "Session 4" for a target of 0, while a parked one keeps
  // the number 3 and has no label.
  const i64 banked = int_of(status, "sessions_done_before") + int_of(status, "sessions_completed");
  const i64 target = int_of(status, "sessions_target");
  const bool in_session = phase == "running" || phase == "banking" || phase == "collecting";
  const i64 number = in_session ? banked + 1 : banked;
  std::string label;
  if (in_session) {
    label = "Session " + std::to_string(number);
    if (target != 0) label += " of " + std::to_string(target);
  }
  const i64 card_id = int_of(status, "card_id");
  const i64 scenario_id = int_of(status, "scenario_id");
  const DynValue& agenda_value = py_dict_get(status, "agenda");
  // Anything but an object is replaced by an empty one, so the look-ups of the focus and the plan
  // below need no checks of their own.
  const DynValue agenda = agenda_value.is_object() ? agenda_value : DynValue(DynObject{});
  const i64 run_started_at = int_of(status, "started_at");
  const DynValue& reason = py_dict_get(status, "parked_reason");
  return DynObject{
      {"phase", phase},
      {"session_ends_at", ends_at},
      {"session_started_at", started_at},
      {"session_seconds", length},
      {"session_label", label},
      {"wait_until", wait_until},
      {"clock_known", clock_known},
      {"sessions_banked", banked},
      {"sessions_target", target},
      {"session_number", number},
      {"started_at", run_started_at},
      {"parked", py_dict_get(status, "parked").truthy()},
      {"parked_reason", reason.truthy() ? py_str(reason) : ""},
      {"card_id", card_id},
      {"trainee", card_id != 0 && card_name ? card_name(card_id) : ""},
      {"scenario_id", scenario_id},
      {"scenario", scenario_text(scenario_id)},
      {"focus", agenda["focus"].truthy() ? py_str(agenda["focus"]) : ""},
      {"agenda", pick_present_keys({"race_source", "skill_source", "races_requested",
                                    "races_accepted", "skills", "ground", "tp"},
                                   agenda)},
      {"fans_banked", int_of(status, "fans_banked")},
      {"last_fans", int_of(status, "last_fans")},
      {"last_banked_at", int_of(status, "last_banked_at")},
  };
}

DynObject ui2_it_block(const DynValue& status, bool running, const DynValue* section) {
  // A null status is caught here before any look-up. A value that counts as true is passed on with
  // its own type, not turned into text.
  const auto text = [&status](std::string_view key) -> DynValue {
    if (status.is_null()) return "";
    const DynValue& value = py_dict_get(status, key);
    return value.truthy() ? value : DynValue("");
  };
  const auto number = [&status](std::string_view key) -> i64 {
    return status.is_null() ? 0 : int_of(status, key);
  };
  DynObject block{{"running", running},
                  {"state", text("state")},
                  {"message", text("message")},
                  {"sessions_completed", number("sessions_completed")},
                  {"session_ends_at", number("session_ends_at")}};
  // Must come after the summary: the section also holds "session_ends_at", and its corrected end
  // has to replace the raw one.
  if (section) {
    for (const auto& entry : section->members()) block.set(entry.key, entry.value);
  }
  return block;
}

}  // namespace velmor::control
