/*
 * Answers HTTP calls for the outside sites from the practice game's state, keeping no state
 * between calls. outside_exchange cuts the query off the call's URL, picks a site by the path's
 * prefix and hands it what follows that prefix. The two JSON sites check their key before anything
 * else, then route by path and method and build their answers from the lenders or, for the posted
 * tools, from the request body. An empty result means that the path belongs to no site here,
 * whereas a bad path inside a site is a 404 answer.
 */
#include "practice/outside/outside_sites.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/json/json.h"
#include "core/text/encoding.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "practice/outside/image_site.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kQorvApi = "/api/partner/v1/";
constexpr std::string_view kPlovanaSearch = "/api/v3/search";
// A larger "limit" is cut down to this, not refused.
constexpr i64 kPlovanaLargestPage = 50;

HttpAnswer json_answer(int status, const DynValue& value) {
  return {.status = status,
          .headers = {{"Content-Type", "application/json"}},
          .body = json_dumps(value)};
}

// Puts the text under "error", as the community site's pages do; the lender search builds its own
// answers with "message" instead.
HttpAnswer refusal(int status, std::string_view text) {
  return json_answer(status, DynObject{{"error", text}});
}

// The first header of that name wins. A missing header gives an empty optional, which equals no
// key, so the key checks below refuse it without a test of their own.
std::optional<std::string> header_of(const HttpCall& call, std::string_view name) {
  for (const auto& [key, value] : call.headers) {
    if (equals_ignoring_ascii_case(key, name)) return value;
  }
  return {};
}

// The first pair of that name decides, even if its value does not parse: "limit=x&limit=5" gives
// the fallback, not 5.
i64 query_int(const QueryPairs& pairs, std::string_view name, i64 fallback) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return parse_plain_int(value).value_or(fallback);
  }
  return fallback;
}

// A missing name and an empty value look the same to the caller.
std::string query_text(const QueryPairs& pairs, std::string_view name) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return value;
  }
  return {};
}

// A trainer's fans, made up from the lender's veteran so that it stays the same run after run.
i64 fans_of(const Lender& lender) { return lender.veteran.fans + lender.viewer_id % 1000 * 1000; }

// Shared by the trainer page and the club tracker, so both show one trainer alike.
DynObject trainer_view(const Lender& lender) {
  return {{"viewer_id", lender.viewer_id},
          {"name", lender.name},
          {"club_id", lender.club_id},
          {"fans", fans_of(lender)},
          {"support", DynObject{{"support_card_id", lender.support_card_id},
                                {"limit_break", lender.limit_break}}}};
}

// The community site.

HttpAnswer qorv_get(const OutsideFacts& facts, std::string_view path, const QueryPairs& query) {
  const auto& lenders = facts.game.lenders();
  const auto parts = split(path, "/");
  if (parts.size() == 2 && parts[0] == "trainers") {
    // Text that is no plain integer becomes -1 and goes through the same lookup, instead of having
    // a refusal of its own.
    const i64 viewer_id = parse_plain_int(parts[1]).value_or(-1);
    const Lender* lender = find_lender(lenders, viewer_id);
    return lender ? json_answer(200, trainer_view(*lender)) : refusal(404, "no such trainer");
  }
  if (parts.size() == 3 && parts[0] == "clubs" && parts[2] == "tracker") {
    const i64 club_id = parse_plain_int(parts[1]).value_or(-1);
    DynArray members;
    for (const Lender& lender : lenders) {
      // Lenders with club id 0 are left out, or a request for club 0 would gather them as if they
      // were one club.
      if (lender.club_id != 0 && lender.club_id == club_id)
        members.emplace_back(trainer_view(lender));
    }
    // A club is known only through its members, so no match is a 404 and not an empty list.
    if (members.empty()) return refusal(404, "no such club");
    return json_answer(200, DynObject{{"club_id", club_id},
                                      {"quota", query_text(query, "quota")},
                                      {"members", std::move(members)}});
  }
  if (path == "parents/options") {
    return json_answer(200, DynObject{{"sorts", DynArray{"new", "fans", "rank"}},
                                      {"scenarios", DynArray{1, 2, 3, 4, 5}}});
  }
  if (path == "parents/browse") {
    // Both sides are case-folded and the text may stand anywhere in the name; an empty or missing
    // "q" keeps every lender.
    const std::string name = case_fold(query_text(query, "q"));
    DynArray items;
    for (const Lender& lender : lenders) {
      if (!name.empty() && !contains(case_fold(lender.name), name)) continue;
      items.emplace_back(
          DynObject{{"viewer_id", lender.viewer_id},
                    {"trainer_name", lender.name},
                    {"card_id", lender.veteran.card_id},
                    {"rank_score", lender.veteran.rank_score},
                    {"sparks", DynValue(std::vector<i64>(lender.veteran.sparks.begin(),
                                                         lender.veteran.sparks.end()))}});
    }
    // A missing limit gives 20, 0 gives 1 and 500 gives 50. The lower bound also keeps a negative
    // number out of the cast to size_t below.
    const i64 limit = std::clamp<i64>(query_int(query, "limit", 20), 1, 50);
    // Cutting after the filter makes the limit count matches, kept in lender order. The size test
    // matters because resize would otherwise lengthen a short list.
    if (static_cast<i64>(items.size()) > limit) items.resize(static_cast<size_t>(limit));
    return json_answer(200, DynObject{{"items", std::move(items)}});
  }
  if (path == "tools/carats/banners") {
    return json_answer(
        200, DynObject{{"banners", DynArray{DynObject{{"id", 1}, {"name", "Opening gala"}},
                                            DynObject{{"id", 2}, {"name", "Spring cup"}}}}});
  }
  if (path == "tools/game-version") {
    return json_answer(200, DynObject{{"status", "ok"},
                                      {"server", "global"},
                                      {"app_ver", facts.app_ver},
                                      {"res_ver", facts.res_ver}});
  }
  return refusal(404, "no such page");
}

HttpAnswer qorv_tool(const OutsideFacts& facts, std::string_view path, const std::string& body) {
  // The body is checked before the path, so an unknown tool with a bad body gets 400 and not 404.
  const auto request = try_json_loads(body);
  if (!request || !request->is_object()) return refusal(400, "the body is not a JSON object");
  const std::string page = fmt::format("{}{}", facts.origin, kQorvSitePath);
  if (path == "tools/rating") {
    // The sum of the stats plus 100 for each skill: stats of 600 and 400 with three skills give
    // 1300. A stat that does not read as an integer adds nothing.
    i64 total = 0;
    for (const auto& [name, value] : (*request)["stats"].members())
      total += value.as_int().value_or(0);
    return json_answer(200, DynObject{{"rating", total + 100 * (*request)["skills"].items().size()},
                                      {"link", page + "/rating"}});
  }
  if (path == "tools/deck") {
    // Each card adds 10 and 5 more per "lb": two cards with 4 and 0 give 30 + 10 = 40.
    i64 strength = 0;
    for (const DynValue& card : (*request)["cards"].items())
      strength += 10 + 5 * card["lb"].as_int().value_or(0);
    return json_answer(200, DynObject{{"strength", strength}, {"link", page + "/deck"}});
  }
  return refusal(404, "no such tool");
}

HttpAnswer qorv_exchange(const OutsideFacts& facts, const HttpCall& call, std::string_view rest,
                         std::string_view query) {
  // The checks run in a fixed order, key, tool name, then path, so a call with a wrong key learns
  // nothing about the rest.
  if (header_of(call, "Authorization") != fmt::format("Bearer {}", kPracticeQorvKey)) {
    return refusal(401, "unknown key");
  }
  // Only the header's presence counts; its value is not read.
  if (!header_of(call, "X-Qorv-Tool")) return refusal(400, "name your tool");
  if (!rest.starts_with(kQorvApi)) return refusal(404, "no such page");
  const std::string_view path = rest.substr(kQorvApi.size());
  if (call.method == "POST") return qorv_tool(facts, path, call.body);
  return qorv_get(facts, path, query_string_parse(query));
}

// The lender search.

HttpAnswer plovana_exchange(const OutsideFacts& facts, const HttpCall& call, std::string_view rest,
                            std::string_view query) {
  if (header_of(call, "X-API-Key") != kPracticePlovanaKey) {
    return json_answer(401, DynObject{{"message", "unknown API key"}});
  }
  // A wrong method is answered like an unknown path, with 404.
  if (rest != kPlovanaSearch || call.method != "GET") {
    return json_answer(404, DynObject{{"message", "not found"}});
  }
  const QueryPairs pairs = query_string_parse(query);
  const i64 card = query_int(pairs, "support_card_id", 0);
  const i64 least = query_int(pairs, "min_limit_break", 0);
  const i64 limit = std::clamp<i64>(query_int(pairs, "limit", 20), 1, kPlovanaLargestPage);
  // Pages count from 0: page 1 with limit 20 starts at index 20. A negative page becomes 0, so the
  // start index cannot wrap around in the cast.
  const i64 page = std::max<i64>(query_int(pairs, "page", 0), 0);

  // The matches are gathered in full before paging, as total_pages needs their count.
  std::vector<const Lender*> found;
  for (const Lender& lender : facts.game.lenders()) {
    if (lender.support_card_id == card && lender.limit_break >= least) found.push_back(&lender);
  }
  DynArray items;
  // A page past the end never enters the loop and gives an empty list with status 200.
  for (size_t index = static_cast<size_t>(page * limit);
       index < found.size() && items.size() < static_cast<size_t>(limit); ++index) {
    items.emplace_back(DynObject{{"viewer_id", found[index]->viewer_id},
                                 {"trainer_name", found[index]->name},
                                 {"support_card_id", found[index]->support_card_id},
                                 {"limit_break", found[index]->limit_break}});
  }
  // Division rounded up: 41 matches at limit 20 give 60 / 20 = 3 pages, 40 give 59 / 20 = 2, and
  // none give 0.
  const i64 pages = (static_cast<i64>(found.size()) + limit - 1) / limit;
  return json_answer(200, DynObject{{"items", std::move(items)}, {"total_pages", pages}});
}

}  // namespace

std::optional<HttpAnswer> outside_exchange(const OutsideFacts& facts, const HttpCall& call,
                                           std::string_view path) {
  const std::string_view query = [&] {
    const auto mark = call.url.find('?');
    return mark == std::string::npos ? std::string_view()
                                     : std::string_view(call.url).substr(mark + 1);
  }();
  if (path.starts_with(kQorvSitePath)) {
    return qorv_exchange(facts, call, path.substr(kQorvSitePath.size()), query);
  }
  if (path.starts_with(kPlovanaSitePath)) {
    return plovana_exchange(facts, call, path.substr(kPlovanaSitePath.size()), query);
  }
  if (path.starts_with(kImageSitePath)) {
    return image_site_exchange(facts.game.world(), path.substr(kImageSitePath.size()));
  }
  return {};
}

}  // namespace velmor::practice
