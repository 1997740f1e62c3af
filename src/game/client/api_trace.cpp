#include "game/client/api_trace.h"

#include <algorithm>
#include <ranges>
#include <utility>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/log/redaction.h"
#include "core/ranges.h"
#include "core/scope_exit.h"
#include "core/text/text.h"
#include "core/time/date_time.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("trace");
constexpr size_t kMaxDepth = 64;
constexpr size_t kRequestIdLength = 8;

constexpr std::string_view kSecretKeys[] = {"sid",
                                            "udid",
                                            "auth_key",
                                            "steam_id",
                                            "keychain",
                                            "password",
                                            "device_id",
                                            "viewer_id",
                                            "user_name",
                                            "ip_address",
                                            "device_token",
                                            "steam_ticket",
                                            "trainer_name",
                                            "dmm_viewer_id",
                                            "refresh_token",
                                            "owner_viewer_id",
                                            "rental_viewer_id",
                                            "friend_viewer_id",
                                            "dmm_onetime_token",
                                            "transfer_password",
                                            "steam_session_ticket"};

constexpr std::string_view kSecretWords[] = {"steam",     "auth",  "device",   "udid",
                                             "viewer_id", "token", "password", "keychain"};

// Bit n is set when some secret key is n characters long. Every key of a reply is looked at, and
// most are turned away by their length alone.
constexpr u64 kSecretKeyLengths = [] {
  u64 lengths = 0;
  for (const std::string_view key : kSecretKeys) lengths |= u64{1} << key.size();
  return lengths;
}();

bool is_known_secret(std::string_view key, const DynValue& value) {
  if (key.size() >= 64 || (kSecretKeyLengths >> key.size() & 1) == 0) return false;
  return (value.truthy() || value.is_array() || value.is_object()) && contains(kSecretKeys, key);
}

bool looks_secret(std::string_view key, const DynValue& value) {
  if (value.is_null()) return false;
  const std::string name = ascii_lower(key);
  return is_one_of(name, "sid", "ticket", "button_info") || name.ends_with("_ticket") ||
         std::ranges::any_of(kSecretWords, [&](auto word) { return contains(name, word); });
}

using SecretTest = bool (*)(std::string_view key, const DynValue& value);

// What a masking replaced, where it stood, so that it can be put back: the last first.
using Replaced = std::vector<std::pair<DynValue*, DynValue>>;

void redact_member(DynValue& member, Replaced* replaced) {
  if (replaced) replaced->emplace_back(&member, std::move(member));
  member = kRedacted;
}

void mask_in_place(DynValue& value, SecretTest is_secret, size_t depth,
                   Replaced* replaced = nullptr) {
  if (depth >= kMaxDepth && (value.is_array() || value.is_object()) && value.truthy()) {
    redact_member(value, replaced);
  } else if (DynArray* items = value.as_array()) {
    for (auto& item : *items) mask_in_place(item, is_secret, depth + 1, replaced);
  } else if (DynObject* members = value.as_object()) {
    for (auto& [key, member] : *members) {
      if (is_secret(key, member)) redact_member(member, replaced);
      mask_in_place(member, is_secret, depth + 1, replaced);
    }
  }
}

// Moving a value keeps the storage of what it holds, so the places of members inside a replaced
// value still hold once that value is back.
void put_back(Replaced& replaced) {
  for (auto& [place, original] : std::views::reverse(replaced)) *place = std::move(original);
  replaced.clear();
}

DynValue masked(DynValue value, SecretTest is_secret) {
  mask_in_place(value, is_secret, 0);
  return value;
}

// What an observer is handed: the value as the trace holds it, `depth` down in its record, and
// then with whatever looks secret redacted too.
DynValue observed_copy(const DynValue& value, size_t depth) {
  DynValue copy = value;
  mask_in_place(copy, is_known_secret, depth);
  mask_in_place(copy, looks_secret, 0);
  return copy;
}

// The same without a copy, for a reply of the trace's own: it is masked where it stands while the
// observer looks, and then put back as it came. The largest replies hold the whole box.
void observe_in_place(const ApiObserver& observer, std::string_view path, DynValue& reply) {
  Replaced replaced;
  const ScopeExit restore([&] { put_back(replaced); });
  mask_in_place(reply, is_known_secret, 0, &replaced);
  mask_in_place(reply, looks_secret, 0, &replaced);
  observer.on_call("RES", path, reply);
}

}  // namespace

DynValue mask_secret_fields(const DynValue& value) { return masked(value, is_known_secret); }
DynValue redact_secrets(const DynValue& value) { return masked(value, looks_secret); }

void ApiTrace::turn_source_set(std::function<DynValue()> source) {
  listeners_.lock()->turn_source = std::move(source);
}

void ApiTrace::observer_set(std::optional<ApiObserver> observer) {
  listeners_.lock()->observer = std::move(observer);
}

void ApiTrace::api_capture_set(bool on) {
  listeners_.with([&](Listeners& listeners) {
    if (!on) {
      listeners.file.reset();
    } else if (!listeners.file) {
      listeners.file =
          folder_ / format_time(local_time_of(clock_.now()), "calls_%Y%m%d_%H%M%S.jsonl");
    }
  });
  captured_.store(on ? std::optional(std::vector<DynValue>{}) : std::nullopt);
}

std::vector<DynValue> ApiTrace::capture_take() {
  return std::exchange(*captured_.lock(), std::nullopt).value_or(std::vector<DynValue>{});
}

DynValue ApiTrace::traced(std::string_view path, const DynValue& arguments,
                          const std::function<DynValue()>& send) {
  Call call{.listeners = listeners_.copy(), .path = path};
  auto& observer = call.listeners.observer;
  if (observer && !observer->wanted()) observer.reset();
  call.kept = call.listeners.file || captured_.lock()->has_value();
  if (!call.kept && !observer) return send();

  call.req_id = uuid4_hex().substr(0, kRequestIdLength);
  api_trace_write(call, "REQ", arguments);
  DynValue reply;
  try {
    reply = send();
  } catch (const Error& error) {
    api_trace_write(call, "ERR", DynObject{{"message", redact_or_mark(error.message())}});
    throw;
  }
  if (call.kept) {
    api_trace_write(call, "RES", reply);
  } else {
    observe_in_place(*observer, path, reply);
  }
  return reply;
}

// A request's record holds its arguments as {payload}. The masked copy of a reply is made only for
// the file and the capture, which keep it; an observer alone gets a single copy of its own.
void ApiTrace::api_trace_write(const Call& call, std::string_view direction,
                               const DynValue& value) {
  const auto& [file, observer, turn_source] = call.listeners;
  const bool request = direction == "REQ";
  if (observer && !call.kept) {
    observer->on_call(direction, call.path, observed_copy(value, request ? 1 : 0));
    return;
  }
  DynValue masked =
      request ? mask_secret_fields(DynObject{{"payload", value}}) : mask_secret_fields(value);
  DynValue record = DynObject{{"ts", clock_.now()},
                              {"direction", direction},
                              {"endpoint", call.path},
                              {"data", std::move(masked)},
                              {"req_id", call.req_id}};
  if (observer) {
    const DynValue& data = record["data"];
    observer->on_call(direction, call.path, redact_secrets(request ? data["payload"] : data));
  }
  try {
    if (file) append_to_file(*file, json_dumps_indent(record, std::nullopt, false) + '\n');
  } catch (const Error& error) {
    kLog.error("Error writing to log: {}", error.what());
  }
  record.set("turn", turn_source ? turn_source() : DynValue());
  if (auto captured = captured_.lock(); *captured) (*captured)->push_back(std::move(record));
}

}  // namespace velmor::game
