#include "platform/dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <resolv.h>

#include <algorithm>
#include <array>

namespace velmor::platform {
namespace {

constexpr size_t kAnswerBytes = 4096;
// Where the header counts its questions and answers, and where a record gives its length.
constexpr int kQuestionCountAt = 4;
constexpr int kAnswerCountAt = 6;
constexpr int kDataLengthAt = 8;

int word_at(const u8* bytes) { return bytes[0] << 8 | bytes[1]; }

// Steps over a name and `fixed` further bytes; false when the message ends first.
bool skip_name(const u8*& at, const u8* end, int fixed) {
  const int length = ::dn_skipname(at, end);
  if (length < 0 || end - at < length + fixed) return false;
  at += length + fixed;
  return true;
}

std::vector<std::string> addresses_in(const u8* message, const u8* end) {
  std::vector<std::string> addresses;
  const u8* at = message + NS_HFIXEDSZ;
  for (int left = word_at(message + kQuestionCountAt); left > 0; --left) {
    if (!skip_name(at, end, NS_QFIXEDSZ)) return addresses;
  }
  for (int left = word_at(message + kAnswerCountAt); left > 0; --left) {
    if (!skip_name(at, end, NS_RRFIXEDSZ)) break;
    const u8* record = at - NS_RRFIXEDSZ;
    const int length = word_at(record + kDataLengthAt);
    if (end - at < length) break;
    if (word_at(record) == ns_t_a && length == NS_INADDRSZ) {
      std::array<char, INET_ADDRSTRLEN> text{};
      addresses.emplace_back(::inet_ntop(AF_INET, at, text.data(), text.size()));
    }
    at += length;
  }
  return addresses;
}

}  // namespace

std::vector<std::string> dns_query(std::string_view host) {
  std::array<u8, kAnswerBytes> answer{};
  const int size =
      ::res_query(std::string(host).c_str(), ns_c_in, ns_t_a, answer.data(), answer.size());
  if (size < NS_HFIXEDSZ) throw Error("OSError", ::hstrerror(h_errno));
  auto addresses =
      addresses_in(answer.data(), answer.data() + std::min<size_t>(size, answer.size()));
  if (addresses.empty()) throw Error("OSError", "the answer holds no address");
  return addresses;
}

std::optional<std::string> ip_address_bytes(std::string_view text) {
  const bool v6 = text.find(':') != std::string_view::npos;
  std::string bytes(v6 ? NS_IN6ADDRSZ : NS_INADDRSZ, '\0');
  if (::inet_pton(v6 ? AF_INET6 : AF_INET, std::string(text).c_str(), bytes.data()) != 1) {
    return std::nullopt;
  }
  return bytes;
}

Path hosts_file() { return "/etc/hosts"; }

}  // namespace velmor::platform
