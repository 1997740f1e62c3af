/*
 * Serves the webhook settings, their event choices, the older single Discord address and a test
 * send. The settings handlers start from what is stored: a read masks the addresses before it
 * answers, while a write checks the body, turns masked addresses back into stored ones, normalises
 * and seals the result, and then updates and saves the store. An address can live both in the
 * "webhooks" block and in the older discord_webhook keys, so the two handlers that change
 * addresses deal with both forms.
 */
#include "web/webhooks/webhook_routes.h"

#include <fmt/core.h>

#include <cmath>
#include <limits>

#include "core/log/log.h"
#include "core/value/value.h"
#include "services/notifications/career_report_json.h"
#include "services/notifications/stored_webhooks.h"
#include "services/notifications/webhook_status.h"
#include "services/notifications/webhook_url_mask.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

using Context = WebhookRoutesContext;
using services::NotifySettings;

// Null and left out mean the same for these fields: the stored value stays. A client can therefore
// send just the one that it changes.
const RequestModel kWebhookEventsReq{
    {"events", nullable(list_of(kText)), nullptr},
    {"rate_per_minute", nullable(kInt), nullptr},
    {"coalesce_window_s", nullable(kFloat), nullptr},
};

const RequestModel kWebhookTargetReq{
    {"name", kText, ""},
    {"url", kText, ""},
    {"format", kText, "auto"},
    {"enabled", kBool, true},
};

const RequestModel kWebhookSectionsReq{
    {"career_info", kBool, true}, {"final_stats", kBool, true}, {"sparks", kBool, true},
    {"skills", kBool, true},      {"racing", kBool, true},      {"training", kBool, true},
    {"summary", kBool, true},     {"timeline", kBool, false},   {"art", kBool, true},
};

// A field left out takes its default here and not the stored value, so a post without "targets"
// carries an empty list. "mention" differs: its null makes the handler keep the stored one. The
// nested types point at the two records above, which have to live as long as this one.
const RequestModel kWebhookSettingsReq{
    {"enabled", kBool, false},
    {"targets", list_of(record_of(kWebhookTargetReq)), DynArray{}},
    {"sections", record_of(kWebhookSectionsReq), services::report_section_defaults()},
    {"tags", map_of(kText), DynObject{}},
    {"retries", kInt, 3},
    {"timeout_ms", kInt, 8000},
    {"on_incomplete", kBool, false},
    {"mention", nullable(kText), nullptr},
};

// Neither field has a default, so a post has to name both.
const RequestModel kDiscordSettingsReq{{"enabled", kBool}, {"url", kText}};

const RequestModel kWebhookTestReq{{"url", nullable(kText), nullptr}};

NotifySettings webhook_settings_load(const Context& context) {
  return services::notify_settings_load(*context.notifier->host);
}

DynObject webhook_config_masked(const NotifySettings& settings) {
  DynObject config = services::notify_settings_to_json(settings);
  // Masks a JSON copy, so `settings` keeps its full addresses. The results of find and as_array
  // are used unchecked, which needs notify_settings_to_json to write "targets" as an array.
  for (DynValue& target : *config.find("targets")->as_array()) {
    const DynValue& url = target["url"];
    target.set("url", services::mask_webhook_url(url.truthy() ? py_str(url) : ""));
  }
  return config;
}

// The first enabled target with an address, else the first.
std::string webhook_primary_url(const std::vector<services::NotifyTarget>& targets) {
  const auto active = services::webhook_active_targets({.targets = targets});
  if (!active.empty()) return active.front().url;
  return targets.empty() ? std::string() : targets.front().url;
}

// Stores the normalised block, and with `older` the two older keys, every address sealed.
void webhooks_store(const Context& context, const NotifySettings& settings,
                    const std::optional<std::pair<bool, std::string>>& older) {
  // Sealing comes before the update, so that a failure in it leaves the store as it was and the
  // callback has only ready values to assign.
  const DynValue block =
      services::webhook_block_sealed(services::notify_settings_to_json(settings), context.sealer);
  std::string older_url;
  if (older) older_url = services::webhook_url_sealed(older->second, context.sealer);
  context.settings.update([&](DynObject& stored) {
    stored.set("webhooks", block);
    // A change of the events alone passes no `older`, and the two older keys then stay as they
    // are.
    if (!older) return;
    stored.set("discord_webhook_enabled", older->first);
    stored.set("discord_webhook_url", older_url);
  });
  context.settings.save();
}

DynObject get_webhook_settings(const Context& context) {
  const NotifySettings settings = webhook_settings_load(context);
  return {{"success", true},
          {"config", webhook_config_masked(settings)},
          {"status", services::webhook_status(*context.notifier->sender, settings)},
          {"schema", services::kCareerReportSchema},
          {"schema_version", services::kCareerReportVersion},
          {"formats", DynArray{"auto", "discord", "json"}},
          {"section_defaults", services::report_section_defaults()},
          {"event_defs", services::notify_event_choices()}};
}

DynObject set_webhook_events(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kWebhookEventsReq);
  // Starts from the stored block and overwrites just what the body holds, so targets, sections and
  // the rest are carried over.
  DynObject block = services::notify_settings_to_json(webhook_settings_load(context));
  if (body.has("events")) block.set("events", body["events"]);
  if (body.has("rate_per_minute")) block.set("rate_per_minute", body.integer("rate_per_minute"));
  // Asks for the exact value because the plain one is null for NaN and infinity too, and could not
  // tell them from a field left out.
  if (body.exact("coalesce_window_s").kind != DetailValue::Kind::Null) {
    const double window = body.number("coalesce_window_s");
    constexpr double kLargest = std::numeric_limits<double>::max();
    // Keeps the block free of values that are not finite: infinity becomes the largest double,
    // about 1.8e308, and minus infinity its negative. NaN has no order for clamp to use, so it is
    // stored as null and left to notify_settings_parse.
    block.set("coalesce_window_s",
              std::isnan(window) ? DynValue() : DynValue(std::clamp(window, -kLargest, kLargest)));
  }
  const NotifySettings changed = services::notify_settings_parse(block);
  webhooks_store(context, changed, std::nullopt);
  return {{"success", true},
          {"config", webhook_config_masked(changed)},
          {"event_defs", services::notify_event_choices()}};
}

DynObject set_webhook_settings(const Context& context, const RouteCall& call) {
  // Works on a copy, because the restored addresses and the stored event fields are written into
  // it below.
  DynValue body = call.body(kWebhookSettingsReq).values();
  const NotifySettings current = webhook_settings_load(context);
  std::vector<std::string> stored;
  for (const auto& target : current.targets) stored.push_back(target.url);

  size_t position = 0;
  for (DynValue& target : *body.find("targets")->as_array()) {
    const std::string url = target["url"].truthy() ? py_str(target["url"]) : "";
    // The dashboard is only ever shown masked addresses, so a target that was not edited comes
    // back masked and has to be matched with a stored one. Saving it as posted would lose the real
    // address.
    if (services::is_masked_webhook_url(url)) {
      // The stored address at the same position goes along as a hint. If two targets are stored
      // and three posted, the third has none.
      const auto same = position < stored.size() ? std::optional(stored[position]) : std::nullopt;
      target.set("url", services::restore_masked_url(url, stored, same));
    }
    // Counts the targets with a plain address as well, or the later positions would no longer line
    // up with the stored list.
    ++position;
  }
  const DynObject written = services::notify_settings_to_json(current);
  // This route's record does not declare the event fields, so they are copied from the stored
  // settings. Without this the new block would lack what the events route had saved.
  for (const char* key : {"events", "rate_per_minute", "coalesce_window_s"}) {
    body.set(key, written[key]);
  }
  // Null or left out keeps the stored mention, while an empty text replaces it.
  if (body["mention"].is_null()) body.set("mention", current.mention);

  const NotifySettings changed = services::notify_settings_parse(body);
  // The older keys are written from the normalised result, so they follow the new enabled flag and
  // primary address.
  webhooks_store(context, changed,
                 std::pair(changed.enabled, webhook_primary_url(changed.targets)));
  return {{"success", true}, {"config", webhook_config_masked(changed)}};
}

DynObject get_discord_settings(const Context& context) {
  const NotifySettings settings = webhook_settings_load(context);
  return {{"enabled", settings.enabled},
          {"url", services::mask_webhook_url(webhook_primary_url(settings.targets))}};
}

// The address that a masked one posted back stands for.
std::string discord_url_restore(const Context& context, const std::string& posted) {
  const NotifySettings settings = webhook_settings_load(context);
  // The primary address comes first because it is the one that get_discord_settings shows masked.
  // The targets follow, then the older key. There is no position to give as a hint, since this
  // form has a single address.
  std::vector<std::string> candidates{webhook_primary_url(settings.targets)};
  for (const auto& target : settings.targets) candidates.push_back(target.url);
  candidates.push_back(
      py_str_or_empty(context.notifier->host->webhook_settings().discord_webhook_url));
  return services::restore_masked_url(posted, candidates, std::nullopt);
}

// A first target that cannot take an address fails before anything changes.
void first_target_check(const DynValue& first) {
  if (first.is_object()) return;
  if (first.is_array()) throw type_error("list indices must be integers or slices, not str");
  throw type_error(fmt::format("'{}' object does not support item assignment", first.type_name()));
}

DynObject set_discord_settings(const Context& context, const RouteCall& call) {
  const Fields body = call.body(kDiscordSettingsReq);
  const bool enabled = body.flag("enabled");
  std::string url = body.text("url");
  // An address that is not masked is a new one and is taken as posted.
  if (services::is_masked_webhook_url(url)) url = discord_url_restore(context, url);

  const DynValue plain_block = context.notifier->host->webhook_settings().webhooks;
  const DynValue& targets = plain_block["targets"];
  // The block is rewritten only if it is an object with at least one target. Otherwise `block`
  // stays empty and just the older keys are stored.
  const bool carries = plain_block.is_object() && targets.is_array() && !targets.items().empty();
  std::optional<DynValue> block;
  if (carries) {
    first_target_check(targets.items().front());
    // Changes a copy, in which the enabled flag and the first target's address are replaced and
    // the other targets keep theirs.
    DynValue changed = plain_block;
    changed.set("enabled", enabled);
    changed.find("targets")->as_array()->front().set("url", url);
    block = services::webhook_block_sealed(
        services::notify_settings_to_json(services::notify_settings_parse(changed)),
        context.sealer);
  }
  const std::string sealed_url = services::webhook_url_sealed(url, context.sealer);
  // Both forms go into one update. The target check, the parsing and the sealing are done by now,
  // so if one of them throws, nothing has been stored.
  context.settings.update([&](DynObject& stored) {
    stored.set("discord_webhook_enabled", enabled);
    stored.set("discord_webhook_url", sealed_url);
    if (block) stored.set("webhooks", *block);
  });
  context.settings.save();
  return {{"success", true}};
}

Reply test_webhook(const Context& context, const RouteCall& call) {
  // Read outside the try block, so that a Refusal of the body goes to the caller and is not
  // answered as an internal error.
  const Fields body = call.body_or_defaults(kWebhookTestReq);
  const DynValue& url = body["url"];
  try {
    // A null address is passed on as an empty string.
    return services::webhook_test_send(context.test_facts, *context.notifier,
                                       url.is_string() ? url.text() : "");
  } catch (const Error& error) {
    Logger("velmor.ops").warn("ops route failed: {}", error.message());
    return internal_error_reply();
  }
}

}  // namespace

void add_webhook_routes(RouteTable& table, WebhookRoutesContext context) {
  // Both dialects' routes share this one context, so they use the same sealer and notifier. It
  // holds the settings store by reference, and the store has to outlive the routes.
  auto shared = std::make_shared<WebhookRoutesContext>(std::move(context));
  table.add_shared(Dialect::Automation, shared,
                   {ROUTE(GET, "/api/settings/webhooks", get_webhook_settings),
                    ROUTE(POST, "/api/settings/webhooks", set_webhook_settings),
                    ROUTE(POST, "/api/settings/webhooks/events", set_webhook_events),
                    ROUTE(GET, "/api/settings/discord", get_discord_settings),
                    ROUTE(POST, "/api/settings/discord", set_discord_settings)});
  table.add_shared(Dialect::Core, shared, {ROUTE(POST, "/api/webhook/test", test_webhook)});
}

}  // namespace velmor::web
