/*
 * Takes an HTTP call under one lock and offers it in turn to the control pages, the webhook
 * receivers, the outside sites and last the sealed game protocol; the first that claims it
 * answers. A game call is opened, matched against the faults, applied through the gate, saved and
 * sealed again. A fault can replace, cut, delay or withhold the reply, with or without the request
 * being applied. `play`, `apply` and `save` take no lock themselves and count on the one that
 * `exchange` holds.
 */
#include "practice/server/service.h"

#include <fmt/core.h>

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "practice/outside/outside_sites.h"
#include "practice/server/control.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kServiceText =
#include "embedded/service.json"
    ;

// "http://127.0.0.1:<port>", as the caller reached this server.
std::string origin_of(const HttpCall& call) {
  // The Host header goes first, with the port it names; the call's own address is the fallback.
  for (const auto& [name, value] : call.headers) {
    if (equals_ignoring_ascii_case(name, "host")) return "http://" + value;
  }
  const Url parts = url_parse(call.url).value_or(Url{});
  return parts.scheme + "://" + parts.host + ":" + std::to_string(parts.port);
}

Delivery plain(int status, std::string text) {
  return {.answer = HttpAnswer{.status = status, .body = std::move(text)}};
}

std::string header_of(const HttpCall& call, std::string_view name) {
  return HttpAnswer{.headers = call.headers}.header(name).value_or("");
}

}  // namespace

DynValue shipped_service_document() { return json_loads_value(kServiceText); }

// The gate keeps references to the config and the game beside it, so both must be declared before
// it.
Backstage::Backstage(u64 seed, const Clock& clock, std::optional<u64> world_seed)
    : config(game::ServiceConfig::from_json(shipped_service_document())),
      game(seed, clock, world_seed),
      gate(game, config),
      faults(seed),
      webhooks(clock),
      releases(seed) {}

// The base path is read from the config, so `backstage_` must be declared before it. Without a
// folder `saved_` stays empty, and `save` does nothing.
Service::Service(u64 seed, const Clock& clock, const std::optional<Path>& save_folder,
                 std::optional<u64> world_seed)
    : backstage_(seed, clock, world_seed),
      base_path_(url_parse(backstage_.config.base_url).value().path) {
  if (save_folder)
    saved_.emplace(*save_folder).load(backstage_.game.state(), backstage_.game.ledger());
}

Delivery Service::exchange(const HttpCall& call) {
  const std::scoped_lock lock(mutex_);
  const game::ServiceConfig& config = backstage_.config;
  const std::string path = url_parse(call.url).value_or(Url{}).path;
  if (path.starts_with(kControlPath)) {
    HttpAnswer answer = control(backstage_, path.substr(kControlPath.size()), call.body);
    // A control POST counts as a change to anything, so the whole state is written; the viewer 0
    // is not looked at then.
    if (call.method == "POST") save(Change::Anything, 0);
    return {.answer = std::move(answer)};
  }
  if (auto hook = backstage_.webhooks.exchange(call, path)) {
    return {.answer = std::move(hook->answer), .delay_seconds = hook->delay_seconds};
  }
  if (auto outside = outside_exchange({.game = backstage_.game,
                                       .origin = origin_of(call),
                                       .app_ver = config.app_ver,
                                       .res_ver = config.res_ver},
                                      call, path)) {
    return {.answer = std::move(*outside)};
  }

  // With a base path of /api/, the path /api/load is looked up as load; a path outside the base
  // has no route.
  const auto route =
      path.starts_with(base_path_) ? config.route(path.substr(base_path_.size())) : std::nullopt;
  if (!route || call.method != "POST") return plain(404, "Not Found");
  auto wire = attempt([&] { return game::request_open(config, call.body); });
  if (!wire) return plain(400, "Bad Request");
  return play({.route = *route,
               .wire = std::move(*wire),
               .app_version = header_of(call, config.app_ver_header),
               .data_version = header_of(call, config.res_ver_header)});
}

FeedAnswer Service::release_exchange(const HttpCall& call) {
  const Url url = url_parse(call.url).value_or(Url{});
  const std::string origin = fmt::format("{}://{}:{}", url.scheme, url.host, url.port);
  const std::scoped_lock lock(mutex_);
  return backstage_.releases.exchange(call, url.path, origin);
}

Delivery Service::play(const Request& request) {
  using enum FaultKind;
  const auto sealed = [&](Reply reply) {
    return game::reply_seal(request.wire.udid, backstage_.gate.envelope(request, std::move(reply)));
  };
  const std::optional<Fault> fault =
      backstage_.faults.strike(request.route.key, request.wire.arguments);
  if (!fault) return plain(200, sealed(apply(request)));

  // Noted before the request is applied, so the fault stands in the ledger ahead of what the
  // request itself records.
  backstage_.game.ledger().entries.push_back(
      {.deed = Deed::FaultInjected,
       .viewer_id = backstage_.gate.viewer_of(request),
       .subject = fault->code,
       .note = fmt::format("{}: {}", request.route.key, fault_kind_name(fault->kind)),
       .at = backstage_.game.now()});
  // These four leave the request unapplied. With the other kinds it goes through although the
  // client may see a refusal, garbage or nothing, so a client that repeats it meets a changed
  // game.
  const bool applied = !is_one_of(fault->kind, Refuse, HttpStatus, DropRequest, NoEffect);
  const std::string body = sealed(applied ? apply(request) : Reply{});
  switch (fault->kind) {
    case Refuse:
    case RefuseApplied: return plain(200, sealed({.code = fault->code}));
    case HttpStatus: return plain(fault->code, "<html><body>Request refused.</body></html>");
    // To the client both look alike, a connection closed without an answer; they differ in whether
    // the request was applied.
    case DropRequest:
    case LoseReply: return {};
    case Garbage: return plain(200, "<html><body>Back soon.</body></html>");
    // Half is rounded down: a body of 101 bytes is cut to 50.
    case Truncate: return plain(200, body.substr(0, body.size() / 2));
    case NoEffect:
    case Delay: break;
  }
  return {.answer = plain(200, body).answer, .delay_seconds = fault->seconds};
}

Reply Service::apply(const Request& request) {
  Reply reply = backstage_.gate.answer(request);
  // The viewer is looked up after the answer, so that an account made by this very request is
  // found.
  save(reply.change, backstage_.gate.viewer_of(request));
  return reply;
}

void Service::save(Change change, i64 viewer_id) {
  if (!saved_) return;
  if (change == Change::Anything) saved_->save(backstage_.game.state());
  if (change == Change::Career) saved_->save_career(backstage_.game.state(), viewer_id);
  // The ledger is written whatever the change was, even when the state is not.
  saved_->save_ledger(backstage_.game.ledger());
}

}  // namespace velmor::practice
