/*
 * Brings a host that a user typed or a browser sent into one comparable form and judges it.
 * Entries of the setting are split, normalised, validated and freed of duplicates in that order,
 * so a host from a request matches them only after the same normalisation.
 */
#include "web/guard/remote_hosts.h"

#include "core/net/http_client.h"
#include "core/ranges.h"
#include "core/text/regex.h"
#include "core/value/value.h"

namespace velmor::web {
namespace {

std::string address_host_read(std::string_view address) {
  const auto url = url_parse(address);
  return url ? url->host : "";
}

}  // namespace

std::string remote_host_normalise(std::string_view text) {
  std::string host = to_lower(py_strip(text));
  if (contains(host, "://")) host = address_host_read(host);
  // "[::1]:80" becomes "[::1]", while a bare "::1" is cut at its first colon and leaves nothing.
  if (!host.starts_with('[')) return host.substr(0, host.find(':'));
  const size_t bracket = host.find(']');
  return bracket == std::string::npos ? host : host.substr(0, bracket + 1);
}

bool is_local_host(std::string_view host) {
  return is_one_of(host, "127.0.0.1", "localhost", "::1", "[::1]");
}

bool remote_host_is_valid(std::string_view host) {
  static const Regex kLabel("(?!-)[a-z0-9-]{1,63}(?<!-)");
  const auto labels = split(host, ".");
  for (const std::string_view label : labels) {
    if (!kLabel.full_match(label)) return false;
  }
  return labels.size() >= 2 && !is_local_host(host) && host != "0.0.0.0";
}

std::vector<std::string> remote_hosts_from_value(const DynValue& value) {
  std::vector<std::string> entries;
  const std::string words = replace_all(value.text(), ",", " ");
  for (const std::string_view word : py_str_split(words)) entries.emplace_back(word);
  for (const DynValue& item : value.items()) entries.push_back(py_str(item));
  return entries;
}

std::vector<std::string> remote_hosts_in_force(const DynValue& settings) {
  std::vector<std::string> hosts;
  for (const std::string& entry : remote_hosts_from_value(settings["remote_hosts"])) {
    const std::string host = remote_host_normalise(entry);
    if (remote_host_is_valid(host)) push_unique(hosts, host);
  }
  return hosts;
}

bool is_host_and_port(std::string_view header) {
  // Brackets must hold a colon, and a path, blank or user name fails the match.
  static const Regex kHost(R"(([a-zA-Z0-9.-]+|\[[a-fA-F0-9]*:[a-fA-F0-9.:]+\])(:[0-9]+)?)");
  return is_ascii(header) && kHost.full_match(header);
}

}  // namespace velmor::web
