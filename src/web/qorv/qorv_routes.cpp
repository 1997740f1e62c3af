/*
 * Passes dashboard questions on to the Qorv client and wraps each answer in a reply with a success
 * flag. Query strings and JSON bodies are first cut down to known names and bounded values. The
 * call to the site then runs as a callback inside site_reply, which turns a QorvError into a fixed
 * phrase and logs the reason. The tool routes add a step that takes the page link from the answer,
 * and guarded around the handlers catches what is left. Handlers share nothing but the client.
 */
#include "web/qorv/qorv_routes.h"

#include <algorithm>

#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/qorv/qorv_client.h"
#include "web/routing/route_table.h"
#include "web/validation/json_body.h"

namespace velmor::web {
namespace {

using services::QorvClient;
using services::QorvError;
using services::QorvErrorKind;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr Logger kLog("qorv_routes");
constexpr std::string_view kCredit = "Data from Qorv";
constexpr std::string_view kFeaturesOff = "Qorv features are off in this build.";
constexpr std::string_view kNotAvailable = "Qorv data isn't available here at the moment.";

struct Context {
  QorvClient& client;
};

// The reply to one site question: its answer, or the two fixed words of a failure.
DynObject site_reply(const std::function<DynValue()>& ask, const std::optional<std::string>& link) {
  // The callback runs inside the try, so a check that throws a QorvError there gets the same
  // failure reply as an error from the site.
  try {
    DynValue answer = ask();
    return {{"success", true},
            {"data", std::move(answer)},
            {"link", link ? DynValue(*link) : DynValue()},
            {"credit", kCredit}};
  } catch (const QorvError& error) {
    kLog.warn("Qorv: {}", error.message());
    // A missing and a refused key read the same to the user; the key_refused flag tells them
    // apart.
    const bool key_kind =
        error.qorv_kind() == QorvErrorKind::NoKey || error.qorv_kind() == QorvErrorKind::KeyRefused;
    return {{"success", false},
            {"detail", key_kind ? kFeaturesOff : kNotAvailable},
            {"key_refused", error.qorv_kind() == QorvErrorKind::KeyRefused}};
  }
}

// Whatever else goes wrong in a route is told in the same words, and nothing more.
template <class Work>
DynObject guarded(Work&& work) {
  // Sits outside site_reply and catches what that does not, such as a failure while a link or a
  // request is being built. Nothing is logged here.
  try {
    return work();
  } catch (const std::exception&) {
    return {{"success", false}, {"detail", kNotAvailable}};
  }
}

Pairs query_pairs(const RouteCall& call) {
  return query_string_parse(call.request().query_string());
}

// Takes the first of repeated names. A name that is absent gives an empty string, just like one
// sent without a value.
std::string first_value(const Pairs& pairs, std::string_view name) {
  const auto pair = std::find_if(pairs.begin(), pairs.end(),
                                 [&](const auto& candidate) { return candidate.first == name; });
  return pair == pairs.end() ? std::string() : pair->second;
}

// Status.

DynObject get_status(const Context& context) {
  return guarded([&] {
    const auto key = context.client.key_state();
    // Holding a key is not enough: once the site has refused it, usable turns false although the
    // key is still held.
    return DynObject{{"success", true},
                     {"built_with_key", true},
                     {"usable", key.held && !key.refused},
                     {"key_refused", key.refused},
                     {"site", context.client.qorv_page_address()},
                     {"credit", kCredit}};
  });
}

// Trainers and clubs.

DynObject get_trainer(const Context& context, const RouteCall& call) {
  return guarded([&] {
    const std::string viewer_id = first_value(query_pairs(call), "viewer_id");
    // An unusable id leaves the link empty instead of ending the request here. The same check
    // inside the callback then fails again, where site_reply can log it and answer.
    const auto link = attempt([&] {
      return context.client.qorv_page_address() + "/trainers/" + services::qorv_id_check(viewer_id);
    });
    return site_reply(
        [&] {
          return context.client.qorv_get("trainers/" + services::qorv_id_check(viewer_id), {});
        },
        link);
  });
}

// Accepts one to eight characters out of digits, dots and the letters K and M in either case.
// "1.5M" passes, while "1,500" and "-3" do not.
bool quota_usable(std::string_view quota) {
  return !quota.empty() && quota.size() <= 8 && std::all_of(quota.begin(), quota.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'K' || c == 'M' || c == 'k' || c == 'm';
  });
}

DynObject get_club_tracker(const Context& context, const RouteCall& call) {
  return guarded([&] {
    const Pairs pairs = query_pairs(call);
    const std::string circle_id = first_value(pairs, "circle_id");
    const std::string quota(py_strip(first_value(pairs, "quota")));
    std::optional<std::string> link;
    // The id goes into the address unencoded, so the link is built for plain digits only.
    if (!circle_id.empty() && is_ascii_digits(circle_id)) {
      link = context.client.qorv_page_address() + "/fan-tracker?club=" + circle_id;
    }
    return site_reply(
        [&] {
          const std::string id = services::qorv_id_check(circle_id);
          Pairs sent;
          // An unusable quota is left out and the tracker is asked without it; it does not fail
          // the request.
          if (quota_usable(quota)) sent.emplace_back("quota", quota);
          return context.client.qorv_get("clubs/" + id + "/tracker", sent);
        },
        link);
  });
}

// Banners and parents.

std::string parents_link(const QorvClient& client, std::string_view name) {
  // A blank name gives the plain page, with no empty search attached.
  const std::string_view trimmed = py_strip(name);
  const std::string page = client.qorv_page_address() + "/parents";
  return trimmed.empty() ? page : page + "?q=" + services::qorv_query_encode(trimmed);
}

DynObject get_banners(const Context& context) {
  return guarded([&] {
    return site_reply([&] { return context.client.qorv_get("tools/carats/banners", {}); },
                      context.client.qorv_page_address() + "/timeline");
  });
}

DynObject get_parents_options(const Context& context) {
  return guarded([&] {
    return site_reply([&] { return context.client.qorv_get("parents/options", {}); },
                      parents_link(context.client, ""));
  });
}

// The names that may be passed on to the site; others in the query are dropped.
constexpr std::string_view kParentNames[] = {"q",   "f",    "g",     "sk",    "scen",
                                             "min", "sort", "limit", "offset"};
// The names that narrow a search. Sorting and paging are missing here because they still leave the
// whole list.
constexpr std::string_view kParentFilters[] = {"q", "f", "g", "sk", "scen", "min"};

// A decimal of 32 bits without sign, but for one leading "+".
std::optional<u64> small_count(std::string_view text) {
  // Removes a single sign, so "++5" still fails the digit test below.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !is_ascii_digits(text)) return {};
  u64 value = 0;
  for (const char digit : text) {
    value = value * 10 + static_cast<u64>(digit - '0');
    // Tested after each digit, so value is at most 4294967295 before the next multiplication and
    // cannot overflow 64 bits. "4294967296" gives nothing.
    if (value > 0xFFFFFFFFu) return {};
  }
  return value;
}

// Keeps known names that have a value after trimming. Order and repeated names are preserved.
Pairs qorv_parents_filter(const Pairs& pairs) {
  Pairs kept;
  for (const auto& [name, value] : pairs) {
    const std::string_view trimmed = py_strip(value);
    if (trimmed.empty() || std::find(std::begin(kParentNames), std::end(kParentNames), name) ==
                               std::end(kParentNames)) {
      continue;
    }
    kept.emplace_back(name, std::string(trimmed));
  }
  return kept;
}

DynObject get_parents_browse(const Context& context, const RouteCall& call) {
  return guarded([&] {
    const Pairs pairs = query_pairs(call);
    const std::string link_text = first_value(pairs, "q");
    return site_reply(
        [&] {
          Pairs kept = qorv_parents_filter(pairs);
          // Looks at the filtered pairs, so a blank "q" does not count as a filter.
          const bool filtered = std::any_of(kept.begin(), kept.end(), [](const auto& pair) {
            return std::find(std::begin(kParentFilters), std::end(kParentFilters), pair.first) !=
                   std::end(kParentFilters);
          });
          // A query with just "sort" and "limit" ends here, before the site is asked. The text
          // goes to the log, while the reply carries one of the fixed phrases.
          if (!filtered) {
            throw QorvError::refused(
                "a parent search needs a filter (a name, scenario, spark or minimum) - every "
                "parent is never listed");
          }
          bool has_limit = false;
          // The values are rewritten in place through the reference. A limit of 0 becomes 1, 200
          // becomes 50 and "abc" becomes 20; an offset of 5000 becomes 1000 and "abc" becomes 0.
          for (auto& [name, value] : kept) {
            const auto count = small_count(value);
            if (name == "limit") {
              has_limit = true;
              value = std::to_string(count ? std::clamp<u64>(*count, 1, 50) : 20);
            } else if (name == "offset") {
              value = std::to_string(count ? std::min<u64>(*count, 1000) : 0);
            }
          }
          // Without a limit in the query, the same 20 is sent as for an unreadable one.
          if (!has_limit) kept.emplace_back("limit", "20");
          return context.client.qorv_get("parents/browse", kept);
        },
        parents_link(context.client, link_text));
  });
}

// The tools.

std::optional<i64> signed_member(const DynValue& body, std::string_view key) {
  // A body that is no object, a missing key and a value that is no integer all give nothing, so
  // callers need just one default.
  const DynValue* value = body.as_object() ? body.as_object()->find(key) : nullptr;
  return value && value->is_int() ? value->as_int() : std::nullopt;
}

std::optional<u64> unsigned_value(const DynValue& value) {
  // The conversion can itself give nothing, so being an integer is not yet enough.
  return value.is_int() ? value.as_uint() : std::nullopt;
}

// Tool answers may link only to the site's own pages.
std::optional<std::string> tools_link(const QorvClient& client, const DynValue& answer) {
  if (!answer.is_object()) return {};
  const DynValue* link = answer.as_object()->find("link");
  if (!link || !link->is_string()) return {};
  const std::string& page = client.qorv_page_address();
  const std::string& text = link->text();
  // The slash matters: a bare prefix test would also accept a longer host name that merely begins
  // with the page's address.
  if (text == page || text.starts_with(page + "/")) return text;
  return {};
}

DynObject tools_reply(const QorvClient& client, const std::function<DynValue()>& ask) {
  std::optional<std::string> link;
  // The link is known only once the answer has arrived, so site_reply is given none. The callback
  // keeps it in the local, and it is put in afterwards.
  DynObject reply = site_reply(
      [&] {
        DynValue answer = ask();
        link = tools_link(client, answer);
        return answer;
      },
      std::nullopt);
  // A success reply has a "link" entry and a failure reply has none, so failures pass through
  // unchanged.
  if (reply.contains("link")) reply.set("link", link ? DynValue(*link) : DynValue());
  return reply;
}

DynValue body_value(const RouteCall& call) {
  const Request& request = call.request();
  // Comes first, so a faulty body is refused before any parsing.
  body_fault_refuse(request);
  // Text that is not valid JSON becomes null. The readers below treat that as a body without
  // members and use their defaults.
  return try_json_loads(strip_chars(request.body, " \t\n\r")).value_or(DynValue());
}

constexpr std::string_view kAptitudeNames[] = {"turf", "dirt",  "sprint", "mile", "medium",
                                               "long", "front", "pace",   "late", "end"};
// Ordered from grade 1 to 8: grade 1 is G, 7 is A and 8 is S.
constexpr std::string_view kGradeLetters = "GFEDCBAS";
constexpr i64 kHighestStat = 2500;

DynObject rating_request(const DynValue& body) {
  // Clamps instead of refusing: 3000 becomes 2500, -5 becomes 0, and a missing stat counts as 0.
  const auto stat = [&](std::string_view key) {
    return std::clamp<i64>(signed_member(body, key).value_or(0), 0, kHighestStat);
  };
  // Presence alone decides: if "wiz" is there but is no integer, the stat becomes 0 and "wit" is
  // not consulted.
  const bool has_wiz = body.as_object() && body.as_object()->contains("wiz");
  DynObject aptitudes;
  if (const DynValue* list = body.as_object() ? body.as_object()->find("aptitudes") : nullptr;
      list && list->is_array()) {
    // The position in the list picks the name, so entries past the tenth must not be reached.
    for (size_t index = 0; index < std::min<size_t>(list->items().size(), 10); ++index) {
      const auto grade =
          list->items()[index].is_int() ? list->items()[index].as_int() : std::nullopt;
      // A grade out of range leaves its name out without shifting the rest: 7, 0, 8 gives turf A
      // and sprint S, with no dirt.
      if (grade && *grade >= 1 && *grade <= 8) {
        aptitudes.set(kAptitudeNames[index], std::string(1, kGradeLetters[*grade - 1]));
      }
    }
  }
  DynArray skills;
  if (const DynValue* list = body.as_object() ? body.as_object()->find("skill_ids") : nullptr;
      list && list->is_array()) {
    for (const DynValue& item : list->items()) {
      if (const auto id = unsigned_value(item)) skills.emplace_back(*id);
    }
  }
  // Rarity is held to 1 to 5 and talent level to 1 to 6; both count as 1 when missing.
  return {{"stats", DynObject{{"spd", stat("speed")},
                              {"sta", stat("stamina")},
                              {"pwr", stat("power")},
                              {"gut", stat("guts")},
                              {"wit", stat(has_wiz ? "wiz" : "wit")}}},
          {"star", std::clamp<i64>(signed_member(body, "rarity").value_or(1), 1, 5)},
          {"unique_level", std::clamp<i64>(signed_member(body, "talent_level").value_or(1), 1, 6)},
          {"aptitudes", std::move(aptitudes)},
          {"skills", std::move(skills)}};
}

constexpr size_t kDeckCards = 6;
constexpr u64 kHighestLimitBreak = 4;

DynArray deck_cards(const DynValue& body) {
  DynArray cards;
  const DynValue* list = body.as_object() ? body.as_object()->find("cards") : nullptr;
  if (!list || !list->is_array()) return cards;
  for (const DynValue& entry : list->items()) {
    // Counts accepted cards, not entries, so an unusable entry does not take up one of the six
    // places.
    if (cards.size() == kDeckCards) break;
    std::optional<u64> id;
    // A card given as a bare id, or without a usable limit break, counts as fully broken.
    u64 limit_break = kHighestLimitBreak;
    if (entry.is_object()) {
      const DynObject& card = *entry.as_object();
      if (const DynValue* value = card.find("id")) id = unsigned_value(*value);
      // The first of these keys with a usable number wins. An "lb" of text is passed over for a
      // later "limit_break" of 2, and a value of 7 is lowered to 4.
      for (const std::string_view key : {"lb", "limit_break_count", "limit_break"}) {
        const DynValue* value = card.find(key);
        if (const auto given = value ? unsigned_value(*value) : std::nullopt) {
          limit_break = std::min(*given, kHighestLimitBreak);
          break;
        }
      }
    } else {
      id = unsigned_value(entry);
    }
    // An entry without an id, or with id 0, is dropped.
    if (id && *id > 0) cards.emplace_back(DynObject{{"id", *id}, {"lb", limit_break}});
  }
  return cards;
}

DynObject qorv_rating(const Context& context, const RouteCall& call) {
  // Read before guarded starts, so a refusal of the body itself is not caught there and reworded.
  const DynValue body = body_value(call);
  return guarded([&] {
    const DynObject request = rating_request(body);
    return tools_reply(context.client,
                       [&] { return context.client.tools_api_request("tools/rating", request); });
  });
}

DynObject qorv_deck(const Context& context, const RouteCall& call) {
  const DynValue body = body_value(call);
  return guarded([&] {
    DynArray cards = deck_cards(body);
    return tools_reply(context.client, [&]() -> DynValue {
      // Thrown inside the callback, so that an empty deck is logged and answered like any other
      // refusal, without a call to the site.
      if (cards.empty()) throw QorvError::refused("a deck has 1 to 6 support cards");
      return context.client.tools_api_request("tools/deck", DynObject{{"cards", cards}});
    });
  });
}

}  // namespace

// The context keeps a reference, so the client must outlive the table.
void add_qorv_routes(RouteTable& table, services::QorvClient& client) {
  table.add(
      Dialect::Data, Context{client},
      {ROUTE(GET, "/api/qorv/status", get_status), ROUTE(GET, "/api/qorv/trainer", get_trainer),
       ROUTE(GET, "/api/qorv/club/tracker", get_club_tracker),
       ROUTE(GET, "/api/qorv/banners", get_banners),
       ROUTE(GET, "/api/qorv/parents/browse", get_parents_browse),
       ROUTE(GET, "/api/qorv/parents/options", get_parents_options),
       ROUTE(POST, "/api/qorv/deck", qorv_deck), ROUTE(POST, "/api/qorv/rating", qorv_rating)});
}

}  // namespace velmor::web
