/*
 * Serves the career routes: each handler reads the call, hands the work to a control function on
 * the one shared BotControl and returns its reply. Run, start, delete and friends first pass their
 * body through a RequestModel, then do the work inside answer_or_refuse, so an Error becomes a
 * failure reply. The hunt route reads no body and reports a copy of the current hunt. Outside
 * HTTP, saved_setup_problems holds a stored setup against the model of the run route and turns the
 * resulting refusal back into readable text.
 */
#include "web/career/career_routes.h"

#include "control/bot_control.h"
#include "control/friends/friend_list.h"
#include "control/run/career_delete.h"
#include "control/run/run_start.h"
#include "core/json/json.h"
#include "core/text/text.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "web/routing/route_table.h"
#include "web/validation/validator.h"

namespace velmor::web {
namespace {

using control::BotControl;

// Whatever stands in the way of these routes' work is the user's to read.
template <class Work>
Reply answer_or_refuse(Work work) try {
  // Only an Error raised by the work itself is turned into a reply. The handlers read their body
  // before calling this, so a body that does not fit is not handled here.
  return work();
} catch (const Error& error) {
  return failure_detail(error.message());
}

// Every field has a default, so a body may name just what it wants to change. saved_setup_problems
// uses the same model: a changed field or type also changes which stored setups count as fitting.
const RequestModel kRunCareerRequest{
    {"card_id", kInt, 0},          {"support_card_ids", list_of(kInt), DynArray{}},
    {"friend_viewer_id", kInt, 0}, {"friend_card_id", kInt, 0},
    {"parent_id_1", kInt, 0},      {"parent_id_2", kInt, 0},
    {"rental_viewer_id", kInt, 0}, {"rental_trained_chara_id", kInt, 0},
    {"backup_parent_id", kInt, 0}, {"scenario_id", kInt, career::kUnnamedScenarioId},
    {"deck_id", kInt, 1},          {"use_tp", kInt, career::kStartTp},
    {"difficulty_id", kInt, 0},    {"difficulty", kInt, 0},
    {"is_boost", kInt, 0},         {"boost_story_event_id", kInt, 0},
    {"preset_name", kText, ""},    {"max_steps", kInt, career::kDefaultMaxSteps},
    {"burn_clocks", kBool, false}, {"dev_mode", kBool, false},
    {"save_report", kBool, false}, {"dev_run_limit", kInt, 1},
    {"fan_target", kInt, 0},       {"run_limit_locked", kBool, false},
};

// Where the summary's lines point for the meaning of an error type.
constexpr std::string_view kErrorHelpAddress = "https://help.velmor.invalid/2.13/v/";
// A longer offending value is shown by its ends.
constexpr size_t kShownInputLength = 50;

std::string shown_input(const DynValue& input) {
  const std::string text = input.is_string() ? input.text() : py_str(input);
  if (char_count(text) <= kShownInputLength) return text;
  // Lengths are counted in characters, not bytes. A text of 60 characters keeps its first 25 and
  // last 24, loses the 11 between them and comes out 52 long with the dots.
  return std::string(py_str_prefix(text, 25)) + "..." + std::string(py_str_tail(text, 24));
}

// The names are those of Python's types, to match the wording of the summary. Whatever is neither
// a scalar nor an array ends up as "dict".
std::string input_type_name(const DynValue& input) {
  if (input.is_null()) return "NoneType";
  if (input.is_bool()) return "bool";
  if (input.is_int()) return "int";
  if (input.is_float()) return "float";
  if (input.is_string()) return "str";
  return input.is_array() ? "list" : "dict";
}

Reply career_run_route(BotControl& bot, const RouteCall& call) {
  const auto request = career::run_request_from_json(call.body(kRunCareerRequest).values());
  // Capturing by reference is sound because answer_or_refuse calls the lambda before it returns,
  // while request still lives.
  return answer_or_refuse([&] { return control::career_run(bot, request); });
}

// Unlike in the run model, the first six fields carry no default. The model also lacks
// backup_parent_id, max_steps, dev_mode, dev_run_limit, fan_target and run_limit_locked, yet its
// values go through the same run_request_from_json as those of a full run.
const RequestModel kStartCareerRequest{
    {"card_id", kInt},
    {"support_card_ids", list_of(kInt)},
    {"friend_viewer_id", kInt},
    {"friend_card_id", kInt},
    {"parent_id_1", kInt},
    {"parent_id_2", kInt},
    {"rental_viewer_id", kInt, 0},
    {"rental_trained_chara_id", kInt, 0},
    {"scenario_id", kInt, career::kUnnamedScenarioId},
    {"deck_id", kInt, 1},
    {"use_tp", kInt, career::kStartTp},
    {"difficulty_id", kInt, 0},
    {"difficulty", kInt, 0},
    {"is_boost", kInt, 0},
    {"boost_story_event_id", kInt, 0},
    {"preset_name", kText, ""},
    {"save_report", kBool, false},
    {"burn_clocks", kBool, false},
};

Reply career_start_route(BotControl& bot, const RouteCall& call) {
  const auto request = career::run_request_from_json(call.body(kStartCareerRequest).values());
  return answer_or_refuse([&] { return control::career_start_only(bot, request); });
}

const RequestModel kDeleteCareerRequest{{"current_turn", kInt, 0}};

Reply career_delete_route(BotControl& bot, const RouteCall& call) {
  const i64 turn = call.body(kDeleteCareerRequest).integer("current_turn");
  return answer_or_refuse([&] { return control::career_delete(bot, turn); });
}

const RequestModel kFriendListRequest{
    {"exclude_viewer_ids", list_of(kInt), DynArray{}},
    {"want_card_id", kInt, 0},
    {"refresh", kBool, false},
};

Reply career_friends_route(BotControl& bot, const RouteCall& call) {
  const Fields body = call.body(kFriendListRequest);
  // Designated initialisers have to follow the order in which FriendListRequest declares its
  // members.
  const control::FriendListRequest request{
      .exclude_viewer_ids = json_int_list(body["exclude_viewer_ids"]),
      .want_card_id = body.integer("want_card_id"),
      .refresh = body.flag("refresh")};
  return answer_or_refuse([&] { return control::career_friends(bot, request); });
}

DynObject career_friends_hunt(const BotControl& bot) {
  // One copy feeds all the fields, so the answer cannot mix two states of a hunt that moves on
  // meanwhile.
  const control::FriendHunt hunt = bot.friend_hunt.copy();
  return {{"success", true},
          {"active", hunt.active},
          {"card_id", hunt.card_id},
          {"spent", hunt.spent},
          {"budget", hunt.budget}};
}

}  // namespace

std::optional<std::string> saved_setup_problems(const DynValue& setup) {
  try {
    // The validated record is not kept; what counts is whether a Refusal is thrown.
    validate_record(kRunCareerRequest, value_to_detail(setup), Dialect::Career);
    return std::nullopt;
  } catch (const Refusal& refusal) {
    // The refusal holds its problems as the JSON text of an HTTP reply, so they are parsed back
    // out of "detail", one item for each error.
    const DynArray items = json_loads_value(refusal.reply().body)["detail"].items();
    std::string summary = fmt::format("{} validation error{} for RunCareerRequest", items.size(),
                                      items.size() == 1 ? "" : "s");
    for (const DynValue& item : items) {
      // A stored setup is no request body: its places start at the field.
      std::vector<std::string> place;
      for (const DynValue& part : item["loc"].items()) {
        // A leading "body" is dropped while place is still empty; one further inside is kept. A
        // loc of "body", "support_card_ids", 2 becomes "support_card_ids.2".
        if (place.empty() && part == DynValue("body")) continue;
        place.push_back(py_str(part));
      }
      const std::string type = py_str(item["type"]);
      summary += fmt::format(
          "\n{}\n  {} [type={}, input_value={}, input_type={}]\n    For further information "
          "visit {}{}",
          join(place, "."), py_str(item["msg"]), type, shown_input(item["input"]),
          input_type_name(item["input"]), kErrorHelpAddress, type);
    }
    return summary;
  }
}

void add_career_routes(RouteTable& table, BotControl& bot) {
  // The table gets a reference to the bot and no copy, so the bot must outlive the routes.
  table.add(Dialect::Career, std::ref(bot),
            {ROUTE(POST, "/api/career/run", career_run_route),
             ROUTE(POST, "/api/career/start", career_start_route),
             ROUTE(POST, "/api/career/delete", career_delete_route),
             ROUTE(POST, "/api/career/friends", career_friends_route),
             ROUTE(GET, "/api/career/friends/hunt", career_friends_hunt)});
}

}  // namespace velmor::web
