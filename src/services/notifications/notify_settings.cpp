/*
 * Turns a loosely typed webhook block into bounded settings, writes them back as JSON, and answers
 * questions about events, sections and address hosts. notify_settings_parse wraps seven members of
 * the block for notify_rules_parse, which looks under "notifications", and reads the others with
 * the helpers above it. Unusable values fall back to a default, are held to a limit or are left
 * out. The older single webhook is considered last, because it counts only when the block yields
 * no target. Apart from constant tables nothing is shared between calls.
 */
#include "services/notifications/notify_settings.h"

#include <algorithm>
#include <cmath>

#include "core/value/value.h"
#include "core/value/value_path.h"

namespace velmor::services {
namespace {

constexpr size_t kMentionLength = 200;
constexpr i64 kDefaultTimeoutMs = 8000;
constexpr i64 kShortestTimeoutMs = 500;
constexpr i64 kLongestTimeoutMs = 120000;
// timeout_read tells an integer overflow from other failures by this opening of the error message
// alone, so it has to stay in step with the text that the conversion throws.
constexpr std::string_view kOverflowPrefix = "int too large for this port";

struct NumberRule {
  std::string_view member;
  double fallback;
  double low;
  double high;
};
constexpr NumberRule kRateRule{"rate_per_minute", 10, 1, 600};
constexpr NumberRule kWindowRule{"coalesce_window_s", 2.0, 0, 60};
constexpr NumberRule kRetriesRule{"retries", 3, 1, 10};

const DynValue& notify_rules_value(const DynValue& block, std::string_view member) {
  return value_path_get(block, "notifications." + std::string(member));
}

// Missing, non-numeric and NaN values give the fallback; other numbers are held between low and
// high, so a rate of 0 becomes 1 and 1000 becomes 600. NaN needs its own test, because the min and
// max below would turn it into the high limit.
double notify_rules_number(const DynValue& block, const NumberRule& rule) {
  const DynValue& value = notify_rules_value(block, rule.member);
  if (value.is_null()) return rule.fallback;
  const auto number = try_float(value);
  if (!number || std::isnan(*number)) return rule.fallback;
  return std::max(rule.low, std::min(rule.high, *number));
}

// Keys are trimmed, and blank ones dropped. Trimming can make two keys equal, as with "a" and "
// a": the later value then replaces the earlier one but keeps its first position. Anything but an
// object gives no tags.
TextPairs tags_read(const DynValue& tags) {
  TextPairs pairs;
  const DynObject* members = tags.as_object();
  if (!members) return pairs;
  for (const auto& [raw_key, value] : *members) {
    const std::string key(py_strip(raw_key));
    if (key.empty()) continue;
    const auto known = std::ranges::find(pairs, key, &std::pair<std::string, std::string>::first);
    if (known != pairs.end()) {
      known->second = py_str(value);
    } else {
      pairs.emplace_back(key, py_str(value));
    }
  }
  return pairs;
}

// Starts from the full table with its defaults and lets the block change only entries that exist.
// The result therefore has each known section once, in table order, whatever the block holds;
// unknown names are ignored.
SectionSwitches sections_read(const DynValue& sections) {
  SectionSwitches switches;
  for (const ReportSection& section : kReportSections) {
    switches.emplace_back(std::string(section.name), section.on_by_default);
  }
  const DynObject* members = sections.as_object();
  if (!members) return switches;
  for (const auto& [key, value] : *members) {
    for (auto& [name, on] : switches) {
      if (name == key) on = value.truthy();
    }
  }
  return switches;
}

// Missing, null or unconvertible values give 8000 ms, while numbers are held to the limits: 100
// becomes 500. An integer too large to convert is still a number, so it gets a limit and not the
// default.
i64 timeout_read(const DynValue* value) {
  if (!value || value->is_null()) return kDefaultTimeoutMs;
  try {
    // The clamp is done in 128 bits, before narrowing, so a large value cannot wrap around in i64.
    const i128 whole = py_int_wide(*value);
    return static_cast<i64>(std::clamp<i128>(whole, kShortestTimeoutMs, kLongestTimeoutMs));
  } catch (const Error& error) {
    if (!error.message().starts_with(kOverflowPrefix)) return kDefaultTimeoutMs;
    // Only the sign matters here: a huge negative number gets the shortest timeout, and one whose
    // sign cannot be read gets the longest.
    const auto number = try_float(*value);
    return number && *number < 0 ? kShortestTimeoutMs : kLongestTimeoutMs;
  }
}

// An array is the user's complete choice, so an empty one switches off all known events; only a
// missing value or another type brings the defaults.
std::vector<std::string> events_read(const DynValue* value) {
  std::vector<std::string> events;
  if (value && value->is_array()) {
    std::vector<std::string> given;
    for (const DynValue& item : value->items()) given.emplace_back(py_strip(py_str(item)));
    // Walking the table and not the input gives table order without duplicates or unknown names:
    // "bot_stopped", "schedule", "schedule" becomes "schedule", "bot_stopped".
    for (const NotifyEventChoice& choice : kNotifyEvents) {
      if (std::ranges::find(given, choice.key) != given.end()) events.emplace_back(choice.key);
    }
    return events;
  }
  for (const NotifyEventChoice& choice : kNotifyEvents) {
    if (choice.on_by_default) events.emplace_back(choice.key);
  }
  return events;
}

// Case and outer white space do not matter, so " JSON " is "json"; an unknown format becomes
// "auto".
std::string format_read(const DynValue& value) {
  const std::string format = to_lower(py_strip(py_str_or(value, "auto")));
  return format == "discord" || format == "json" ? format : "auto";
}

// Entries that are not objects or have no address are dropped, which keeps the rule that a
// target's url is never empty. Disabled targets stay in the list with their flag.
std::vector<NotifyTarget> targets_read(const DynValue* value) {
  std::vector<NotifyTarget> targets;
  if (!value || !value->is_array()) return targets;
  for (const DynValue& item : value->items()) {
    if (!item.is_object()) continue;
    std::string url(item["url"].truthy() ? py_strip(py_str(item["url"])) : "");
    if (url.empty()) continue;
    // A target without this member is enabled, but one that holds null is disabled, because
    // presence is tested before truth.
    const DynValue* enabled = item.find("enabled");
    targets.push_back(
        {.name = std::string(item["name"].truthy() ? py_strip(py_str(item["name"])) : ""),
         .url = std::move(url),
         .format = format_read(item["format"]),
         .enabled = !enabled || enabled->truthy()});
  }
  return targets;
}

// A member that holds null counts as missing.
const DynValue* member_of(const DynObject& block, std::string_view key) {
  const DynValue* value = block.find(key);
  return value && !value->is_null() ? value : nullptr;
}

DynObject pairs_object(const TextPairs& pairs) {
  DynObject object;
  for (const auto& [key, value] : pairs) object.set(key, value);
  return object;
}

}  // namespace

std::string mention_text(std::string_view text) {
  std::string joined = join(py_str_split(text), " ");
  // The cut comes before the digit test and the wrapping, so a wrapped mention may be three
  // characters longer than the limit. "123" becomes "<@123>", which is no longer digits alone and
  // so stays the same when written settings are read again.
  std::string kept(py_str_prefix(joined, kMentionLength));
  if (!kept.empty() && is_ascii_digits(kept)) return "<@" + kept + ">";
  return kept;
}

NotifyRules notify_rules_parse(const DynValue& block) {
  NotifyRules rules;
  rules.enabled = notify_rules_value(block, "enabled").truthy();
  const DynValue& mention = notify_rules_value(block, "mention");
  rules.mention = mention_text(mention.truthy() ? py_str(mention) : "");
  // The number is already within its limits, so the cast cannot overflow; it drops the fraction,
  // and 2.9 becomes 2.
  rules.rate_per_minute = static_cast<i64>(notify_rules_number(block, kRateRule));
  rules.coalesce_window_s = notify_rules_number(block, kWindowRule);
  rules.retries = static_cast<i64>(notify_rules_number(block, kRetriesRule));
  rules.tags = tags_read(notify_rules_value(block, "tags"));
  rules.sections = sections_read(notify_rules_value(block, "sections"));
  return rules;
}

NotifySettings notify_settings_parse(const DynValue& webhooks,
                                     const std::optional<OlderWebhook>& older) {
  // Static, so that the reference below has an object to bind to when the block is not an object;
  // every member then reads as missing.
  static const DynObject kEmpty;
  const DynObject& block = webhooks.is_object() ? webhooks.members() : kEmpty;

  DynObject rules_members;
  // Each key that notify_rules_parse reads must be in this list, or its value in the block is
  // ignored and the default applies.
  for (const std::string_view key : {"enabled", "mention", "rate_per_minute", "coalesce_window_s",
                                     "retries", "tags", "sections"}) {
    if (const DynValue* value = block.find(key)) rules_members.set(key, *value);
  }
  NotifyRules rules = notify_rules_parse(DynObject{{"notifications", std::move(rules_members)}});

  // The three clamps repeat the limits of the number rules at the top, so a changed limit has to
  // be changed in both places. The initialisers must follow the order of the fields in
  // NotifySettings.
  NotifySettings settings{.targets = targets_read(member_of(block, "targets")),
                          .sections = std::move(rules.sections),
                          .tags = std::move(rules.tags),
                          .events = events_read(member_of(block, "events")),
                          .mention = std::move(rules.mention),
                          .retries = std::clamp<i64>(rules.retries, 1, 10),
                          .timeout_ms = timeout_read(member_of(block, "timeout_ms")),
                          .rate_per_minute = std::clamp<i64>(rules.rate_per_minute, 1, 600),
                          .coalesce_window_s = std::clamp(rules.coalesce_window_s, 0.0, 60.0),
                          .enabled = rules.enabled,
                          .on_incomplete = block["on_incomplete"].truthy()};

  // Even a disabled target keeps the older webhook out, since the list is then not empty.
  if (settings.targets.empty() && older) {
    std::string url(py_strip(py_str_or_empty(older->url)));
    if (!url.empty()) {
      settings.targets.push_back({.name = "Discord", .url = std::move(url)});
      // The older switch can only turn notifications on; when it is off, the block's own "enabled"
      // stands.
      if (older->enabled.truthy()) settings.enabled = true;
    }
  }
  return settings;
}

// Uses the member names that notify_settings_parse reads, so the result can be parsed again. A
// renamed member has to change in both functions.
DynObject notify_settings_to_json(const NotifySettings& settings) {
  DynArray targets;
  for (const NotifyTarget& target : settings.targets) {
    targets.emplace_back(DynObject{{"name", target.name},
                                   {"url", target.url},
                                   {"format", target.format},
                                   {"enabled", target.enabled}});
  }
  DynObject sections;
  for (const auto& [name, on] : settings.sections) sections.set(name, on);
  DynArray events(settings.events.begin(), settings.events.end());
  return {{"enabled", settings.enabled},
          {"targets", std::move(targets)},
          {"sections", std::move(sections)},
          {"tags", pairs_object(settings.tags)},
          {"retries", settings.retries},
          {"timeout_ms", settings.timeout_ms},
          {"on_incomplete", settings.on_incomplete},
          {"events", std::move(events)},
          {"rate_per_minute", settings.rate_per_minute},
          {"coalesce_window_s", DynValue(settings.coalesce_window_s)},
          {"mention", settings.mention}};
}

DynArray notify_event_choices() {
  DynArray choices;
  for (const NotifyEventChoice& choice : kNotifyEvents) {
    choices.emplace_back(
        DynObject{{"key", choice.key}, {"label", choice.label}, {"default", choice.on_by_default}});
  }
  return choices;
}

DynObject report_section_defaults() {
  DynObject sections;
  for (const ReportSection& section : kReportSections) {
    sections.set(section.name, section.on_by_default);
  }
  return sections;
}

bool section_on(const SectionSwitches& sections, std::string_view name) {
  for (const auto& [section, on] : sections) {
    if (section == name) return on;
  }
  return true;
}

bool notify_event_allowed(const std::vector<std::string>& events, std::string_view name) {
  const bool known = std::ranges::any_of(
      kNotifyEvents, [&](const NotifyEventChoice& choice) { return choice.key == name; });
  return !known || std::ranges::find(events, name) != events.end();
}

// Stricter than notify_event_allowed: a name outside the table passes there, but here it must be
// in the list, and events_read never puts it there.
bool event_chosen(const NotifySettings& settings, std::string_view name) {
  return std::ranges::find(settings.events, name) != settings.events.end();
}

std::string_view notify_error_kind_name(NotifyErrorKind kind) {
  switch (kind) {
    case NotifyErrorKind::TypeError: return "TypeError";
    case NotifyErrorKind::ValueError: return "ValueError";
    case NotifyErrorKind::AttributeError: return "AttributeError";
    case NotifyErrorKind::OverflowError: return "OverflowError";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new kind is not handled.
  return "TypeError";
}

// Peels the address from the left: leading blanks, scheme, the two slashes, then the authority
// without user name and port. An authority of "u@Host:80" gives "host", in the lower case that
// ChatHosts::contains asks for. Nothing is returned without the slashes or when the host is empty.
std::optional<std::string> url_host(std::string_view url) {
  size_t start = 0;
  while (start < url.size() && static_cast<unsigned char>(url[start]) < 33) ++start;
  std::string text;
  // Tabs and line breaks are removed from the middle too, so a host broken by one is read as a
  // whole.
  for (const char c : url.substr(start)) {
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  }
  std::string_view rest = text;
  // The colon may belong to a port instead. In "//host:80" the part before it starts with a slash,
  // so it is no scheme and the text stays uncut. Requiring a colon past position 0 also makes
  // scheme[0] valid.
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos && colon > 0) {
    const std::string_view scheme = rest.substr(0, colon);
    const bool is_scheme =
        std::isalpha(static_cast<unsigned char>(scheme[0])) &&
        std::ranges::all_of(scheme, [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    if (is_scheme) rest = rest.substr(colon + 1);
  }
  if (rest.size() <= 1 || !rest.starts_with("//")) return std::nullopt;
  std::string_view authority = rest.substr(2);
  // The path, query and fragment must go before the search for "@", or one in the path would be
  // taken for the end of the user name.
  authority = authority.substr(0, std::min(authority.find_first_of("/?#"), authority.size()));
  const bool open = authority.find('[') != std::string_view::npos;
  const bool close = authority.find(']') != std::string_view::npos;
  if (open != close) return std::nullopt;
  // The last "@" counts, since a user name or password may contain one: "a@b@host" gives "host".
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  std::string_view host;
  // Brackets are handled before the port, because the host inside them has colons of its own:
  // "[a:b]:80" gives "a:b", where a cut at the first colon would leave "[a".
  if (const size_t bracket = authority.find('['); bracket != std::string_view::npos) {
    const std::string_view inside = authority.substr(bracket + 1);
    host = inside.substr(0, std::min(inside.find(']'), inside.size()));
  } else {
    host = authority.substr(0, std::min(authority.find(':'), authority.size()));
  }
  if (host.empty()) return std::nullopt;
  return to_lower(host);
}

}  // namespace velmor::services
