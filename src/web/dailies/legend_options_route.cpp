// The Legend Races that the signed-in account can enter today, for the Dailies page's picker:
// the day's bosses and the limited roster, each with the account's progress on the boss's card.
#include <fmt/format.h>

#include <algorithm>

#include "activities/dailies/legend_boss_data.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "web/dailies/dailies_routes.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using Context = DailiesLegendOptionsContext;

constexpr Logger kLog("dailies");

// Codes of a day without Legend Races, and of a limited roster outside its event.
constexpr i64 kNoneToday[] = {102, 205};
// A limited fetch that fails with one of these codes is an ordinary day without the roster, so
// `limited_options_add` logs nothing for it.
constexpr i64 kNoLimitedRoster[] = {102, 205, 2101};
// Stands in when the reply's ticket maximum is missing or zero.
constexpr i64 kDefaultLimitedAllowance = 3;
// Bounds the length of the log line written when a reply has no races.
constexpr size_t kKeysShown = 25;
constexpr i64 kMostStars = 5;
// Pieces that take a card from the index's stars to the next.
constexpr i64 kStarUpCost[] = {0, 50, 100, 200, 300};

// An error that carries no result code matches none of the codes.
bool code_among(const game::GameApiError& error, std::span<const i64> codes) {
  const std::optional<i64> code = error.result_code();
  return code && std::ranges::find(codes, *code) != codes.end();
}

// The result refers either into `reply` or to the caller's `empty`, so both must live as long as
// it is used. Missing or empty data is replaced by an empty object, which lets callers look up
// members without a check of their own.
const DynValue& reply_data_or_empty(const DynValue& reply, DynValue& empty) {
  const DynValue& data = py_dict_get(reply, "data");
  if (data.truthy()) return data;
  empty = DynObject{};
  return empty;
}

// Sorting comes before the cut, so the keys shown are the first 25 in order, whatever their order
// in the reply. Data that is not an object gives an empty list.
std::string sorted_keys_repr(const DynValue& data) {
  DynArray keys;
  if (const DynObject* members = data.as_object()) {
    std::vector<std::string> names;
    for (const auto& [key, value] : *members) names.emplace_back(key);
    std::ranges::sort(names);
    if (names.size() > kKeysShown) names.resize(kKeysShown);
    for (std::string& name : names) keys.emplace_back(std::move(name));
  }
  return py_repr(keys);
}

// Keeps `legend_races` present as an empty list, so a failed reply has the same member as a good
// one.
DynObject refused(std::string detail) {
  return {{"success", false}, {"legend_races", DynArray{}}, {"detail", std::move(detail)}};
}

// The day's bosses, or the reply that ends the route.
std::variant<DynArray, DynObject> permanent_options(const Context& context, const DynValue& names) {
  DynValue reply;
  try {
    reply = context.legend_races_fetch();
  } catch (const game::GameApiError& error) {
    // A day without races is a success with an empty list. It is returned as an object, so the
    // route ends here and the limited roster is not fetched.
    if (code_among(error, kNoneToday)) {
      kLog.info("[LegendRace] none available today (code {})", *error.result_code());
      return DynObject{{"success", true},
                       {"legend_races", DynArray{}},
                       {"detail", "No Legend Race available today"}};
    }
    kLog.warn("[LegendRace] picker failed: {}", error.what());
    return refused(fmt::format("Couldn't load Legend Races: {}", error.what()));
  }
  // Covers reading the reply and building the options. The block above handles only `GameApiError`
  // from the fetch; a different error thrown there leaves this function.
  try {
    DynValue empty;
    const DynValue& data = reply_data_or_empty(reply, empty);
    const DynValue& records = py_dict_get(data, "daily_legend_race_record_array");
    DynArray options;
    // Unlike the codes above, an empty or missing record array does not end the route: the empty
    // list goes back and the limited roster is still tried. The keys are logged to show what the
    // reply held instead.
    if (!records.truthy()) {
      kLog.warn("Legend Race picker got no races. record_array is {}; response keys: {}",
                records.is_null() ? "missing" : "empty", sorted_keys_repr(data));
      return options;
    }
    for (const DynValue& record : py_list(records)) {
      options.emplace_back(activities::legend_boss_data(record, names, "permanent", 1));
    }
    return options;
  } catch (const Error& error) {
    kLog.warn("[LegendRace] picker failed: {}", error.what());
    return refused(fmt::format("Couldn't load Legend Races: {}", error.what()));
  }
}

// Appends the limited roster's races and answers its allowance; what was built before a failure
// stays.
i64 limited_options_add(const Context& context, const DynValue& names, DynArray& options) {
  // Stays 0 when the fetch itself fails. If a later record fails, the allowance already read is
  // still returned, along with the options added before it.
  i64 allowance = 0;
  try {
    const DynValue reply = context.legend_limited_fetch();
    DynValue empty;
    const DynValue& data = reply_data_or_empty(reply, empty);
    const DynValue& listed = py_dict_get(data, "legend_race_record_array");
    const DynValue records = listed.truthy() ? listed : DynValue(DynArray{});
    const DynValue& most = py_dict_get(data, "legend_race_ticket_max_num");
    // A missing or zero maximum becomes 3, and the result is never below 1: 5 stays 5, and -2
    // becomes 1.
    allowance = std::max<i64>(most.truthy() ? py_int(most) : kDefaultLimitedAllowance, 1);
    for (const DynValue& record : py_list(records)) {
      options.emplace_back(activities::legend_boss_data(record, names, "limited", allowance));
    }
  } catch (const game::GameApiError& error) {
    if (!code_among(error, kNoLimitedRoster)) {
      kLog.warn("[LegendRace] limited roster unavailable: {}", error.what());
    }
  } catch (const Error& error) {
    kLog.warn("[LegendRace] limited roster unavailable: {}", error.what());
  }
  return allowance;
}

// Accepts integers only, with no conversion from text, so the text "5" gives nothing.
std::optional<i64> exact_int(const DynValue& value) {
  if (!value.is_int()) return std::nullopt;
  return try_int(value);
}

// `state["trainees"]` must be an array, because the loop dereferences it unchecked. `progress_add`
// makes sure of that before calling.
DynObject progress_of(i64 card_id, const DynValue& state) {
  const DynValue& pieces = state["pieces"];
  DynValue piece_count;
  // Null means the state has no table of pieces; 0 means the table is there but has no integer for
  // this card.
  if (pieces.is_object()) piece_count = exact_int(pieces[std::to_string(card_id)]).value_or(0);
  const DynValue* trainee = nullptr;
  // The first trainee with this card id wins, and later ones are not looked at.
  for (const DynValue& entry : *state["trainees"].as_array()) {
    if (entry.is_object() && exact_int(entry["card_id"]) == card_id) {
      trainee = &entry;
      break;
    }
  }
  const i64 stars = trainee ? exact_int((*trainee)["rarity"]).value_or(0) : 0;
  // Also keeps the index into `kStarUpCost` within 1 to 4. At 3 stars the next star is 4 and costs
  // 200 pieces; at 5 stars, or for a card not owned, both members are null.
  const bool grows = stars >= 1 && stars < kMostStars;
  return {{"card_id", card_id},
          {"owned", trainee != nullptr},
          {"stars", trainee ? DynValue(stars) : DynValue()},
          {"pieces", std::move(piece_count)},
          {"max_stars", kMostStars},
          {"next_star", grows ? DynValue(stars + 1) : DynValue()},
          {"next_cost", grows ? DynValue(kStarUpCost[stars]) : DynValue()}};
}

// Progress is an extra: with no active slug, a state that cannot be read or no trainee list, the
// options go out without a `progress` member and the route still succeeds.
void progress_add(const Context& context, DynArray& options) {
  const std::string slug = context.active_slug();
  if (slug.empty()) return;
  const std::optional<DynValue> state = attempt([&] { return context.state_read(slug); });
  if (!state || !state->is_object() || !(*state)["trainees"].is_array()) return;
  for (DynValue& option : options) {
    // An option whose card id is missing or below 1 is passed over.
    const std::optional<i64> card = exact_int(option["boss_card_id"]);
    if (card && *card > 0) option.set("progress", progress_of(*card, *state));
  }
}

DynObject dailies_legend_options(Context& context) {
  if (!context.session_present()) return {{"success", false}, {"detail", "Not logged in"}};
  const DynValue names = context.chara_names_read();
  std::variant<DynArray, DynObject> permanent = permanent_options(context, names);
  // An object in the variant is a finished reply, either a failure or a day without races.
  if (auto* ended = std::get_if<DynObject>(&permanent)) return std::move(*ended);
  DynArray options = std::move(std::get<DynArray>(permanent));
  // Must run before `progress_add`, so that the limited options get their progress too.
  const i64 allowance = limited_options_add(context, names, options);
  progress_add(context, options);

  i64 attempted = 0;
  i64 cleared = 0;
  i64 limited = 0;
  for (const DynValue& option : options) {
    // Both counts cover permanent and limited options together.
    attempted += option["is_played"].truthy() ? 1 : 0;
    cleared += option["is_cleared"].truthy() ? 1 : 0;
    limited += option["kind"] == DynValue("limited") ? 1 : 0;
  }
  // Taken before `options` is moved into the reply below.
  const i64 shown = static_cast<i64>(options.size());
  kLog.info(
      "[LegendRace] {} boss(es) on offer ({} permanent, {} limited{}); today: {} attempted, {} "
      "cleared - each boss has its own daily allowance",
      shown, shown - limited, limited, limited > 0 ? fmt::format(" @ {}/day", allowance) : "",
      attempted, cleared);
  return {{"success", true},
          {"legend_races", std::move(options)},
          {"attempted", attempted},
          {"cleared", cleared},
          {"limited_active", limited > 0},
          {"limited_daily_limit", limited > 0 ? allowance : 0}};
}

}  // namespace

void add_dailies_legend_options_route(RouteTable& table, DailiesLegendOptionsContext context) {
  table.add(Dialect::Career, std::move(context),
            {ROUTE(POST, "/api/dailies/legend_options", dailies_legend_options)});
}

}  // namespace velmor::web
