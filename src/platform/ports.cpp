#include "platform/ports.h"

#include <fmt/core.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

namespace velmor::platform {
namespace {

class Socket {
 public:
  explicit Socket(int family)
      : descriptor_(::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

bool connects(const addrinfo& address, int timeout_ms) {
  const Socket socket(address.ai_family);
  if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) == 0) return true;
  pollfd watched{socket.get(), POLLOUT, 0};
  if (errno != EINPROGRESS || ::poll(&watched, 1, timeout_ms) != 1) return false;
  int failure = 0;
  socklen_t size = sizeof failure;
  return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0;
}

// The listening sockets on the port, named as the links under /proc/<id>/fd name them.
std::set<Path> listening_sockets(u16 port) {
  constexpr size_t kLocalAddress = 1, kState = 3, kInode = 9;
  constexpr std::string_view kListening = "0A";
  std::set<Path> sockets;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream rows(table);
    for (std::string row; std::getline(rows, row);) {
      std::istringstream words(row);
      const std::vector<std::string> fields(std::istream_iterator<std::string>(words), {});
      if (fields.size() > kInode && fields[kState] == kListening &&
          fields[kLocalAddress].ends_with(fmt::format(":{:04X}", port))) {
        sockets.insert("socket:[" + fields[kInode] + "]");
      }
    }
  }
  return sockets;
}

std::optional<Path> link_target(const Path& link) {
  std::error_code failure;
  Path target = std::filesystem::read_symlink(link, failure);
  return failure ? std::nullopt : std::optional(std::move(target));
}

// The file a process was started from. One whose name has since been given to another file (a
// program replaced while it runs) is still known by that name.
std::optional<Path> program_of(const Path& process) {
  constexpr std::string_view kReplaced = " (deleted)";
  std::optional<Path> program = link_target(process / "exe");
  if (program && program->native().ends_with(kReplaced)) {
    const std::string& text = program->native();
    program = Path(text.substr(0, text.size() - kReplaced.size()));
  }
  return program;
}

std::vector<Path> entries_or_none(const Path& folder) {
  try {
    return list_folder(folder);
  } catch (const OsError&) {
    return {};
  }
}

}  // namespace

bool tcp_probe(const std::string& host, u16 port, double timeout_seconds) {
  const addrinfo hints{.ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
  addrinfo* first = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &first) != 0) return false;
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(first, &::freeaddrinfo);

  const int timeout_ms = timeout_seconds > 0.001 && timeout_seconds < 1e6
                             ? static_cast<int>(timeout_seconds * 1000)
                             : 1;
  for (const addrinfo* address = first; address != nullptr; address = address->ai_next) {
    if (connects(*address, timeout_ms)) return true;
  }
  return false;
}

bool port_can_listen(u16 port) {
  constexpr int kBacklog = 128;
  const Socket socket(AF_INET);
  // Connections of an earlier run that are still winding down must not count as a holder.
  const int on = 1;
  ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
         ::listen(socket.get(), kBacklog) == 0;
}

std::optional<ProcessInfo> port_listener(u16 port) {
  const std::set<Path> sockets = listening_sockets(port);
  if (sockets.empty()) return std::nullopt;
  const auto is_one_of_them = [&](const Path& link) {
    return sockets.contains(link_target(link).value_or(""));
  };
  for (const Path& process : entries_or_none("/proc")) {
    const int id = std::atoi(process.filename().c_str());
    if (id != 0 && id != ::getpid() &&
        std::ranges::any_of(entries_or_none(process / "fd"), is_one_of_them)) {
      return ProcessInfo{id, program_of(process)};
    }
  }
  return std::nullopt;
}

}  // namespace velmor::platform
