/*
 * Wraps Linux and glibc calls that describe the machine and the process, or tune the calling
 * thread and the allocator. The folder functions ask the environment first through env_lookup, and
 * fall back to fixed places or the password database. Nothing here keeps state between calls.
 * random_bytes and resolve_host throw when the system fails them, while the scheduling and naming
 * requests ignore a refusal.
 */
#include "platform/system.h"

#include <fmt/core.h>
#include <malloc.h>
#include <netdb.h>
#include <pthread.h>
#include <pwd.h>
#include <sched.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/system_call.h"

namespace velmor::platform {
namespace {

utsname system_names() {
  utsname names{};
  ::uname(&names);
  return names;
}

// The kernel's first form of a thread's scheduling attributes. For the fair policies its runtime is
// the length of turn that the thread asks for, which the kernel holds between 0.1 and 100 ms.
struct SchedulingAttributes {
  // Tells the kernel how long a form of the struct the caller knows, so it must stay the first
  // field and match the layout: 48 bytes here.
  u32 size = sizeof(SchedulingAttributes);
  u32 policy = 0;
  u64 flags = 0;
  i32 nice = 0;
  u32 priority = 0;
  u64 runtime_ns = 0;
  u64 deadline_ns = 0;
  u64 period_ns = 0;
};

constexpr u64 kResetOnFork = 0x01;
// 0.2 ms, inside the range that the kernel accepts.
constexpr u64 kShortTurnNs = 200'000;

}  // namespace

std::optional<std::string> env_lookup(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  // An empty variable counts as unset, so "HOME=" also leads to the fallback in home_folder.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

Path home_folder() {
  if (auto home = env_lookup("HOME")) return *home;
  passwd entry{};
  passwd* found = nullptr;
  // The strings of the entry lie in this buffer, so the folder is copied into the returned Path
  // before the buffer goes. An entry too long for it leaves `found` null, which gives "/".
  std::array<char, 4096> buffer{};
  ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
  return found != nullptr ? found->pw_dir : "/";
}

Path user_data_folder() {
  if (auto folder = env_lookup("XDG_DATA_HOME")) return *folder;
  return home_folder() / ".local" / "share";
}

Path temporary_folder() { return env_lookup("TMPDIR").value_or("/tmp"); }

Path current_folder() {
  std::error_code failure;
  return std::filesystem::current_path(failure);
}

Path program_file() {
  std::error_code failure;
  return std::filesystem::read_symlink("/proc/self/exe", failure);
}

bool process_is_elevated() { return ::geteuid() == 0; }

int process_id() { return ::getpid(); }

std::string system_description() {
  const utsname names = system_names();
  return fmt::format("{} {} ({})", names.sysname, names.release, names.machine);
}

std::string random_bytes(size_t count) {
  std::string bytes(count, '\0');
  // The kernel may hand over fewer bytes than asked, so each round requests the rest behind those
  // already filled. A count of zero makes no call.
  for (size_t filled = 0; filled < count;) {
    filled += static_cast<size_t>(
        checked_call([&] { return ::getrandom(bytes.data() + filled, count - filled, 0); }));
  }
  return bytes;
}

i64 local_utc_offset(i64 unix_seconds) {
  const auto instant = static_cast<time_t>(unix_seconds);
  tm local{};
  return ::localtime_r(&instant, &local) != nullptr ? local.tm_gmtoff : 0;
}

void free_memory_return() { ::malloc_trim(0); }

void set_thread_name(std::string_view name) {
  // Linux takes 16 bytes with the closing zero and refuses a longer name outright, so it is cut
  // first.
  constexpr size_t kLongestName = 15;
  ::pthread_setname_np(::pthread_self(), std::string(name.substr(0, kLongestName)).c_str());
}

void prefer_short_turns() {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
  SchedulingAttributes attributes;
  // Reads the present attributes first, because the later call writes them all and would otherwise
  // reset the thread's nice value.
  if (::syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return;
  // Under other policies the runtime field has another meaning or none, so such threads stay as
  // they are.
  if (attributes.policy != SCHED_OTHER && attributes.policy != SCHED_BATCH) return;
  attributes.size = sizeof attributes;
  attributes.runtime_ns = kShortTurnNs;
  attributes.flags = kResetOnFork;
  ::syscall(SYS_sched_setattr, 0, &attributes, 0);
#endif
}

std::vector<std::string> resolve_host(std::string_view host) {
  // One socket type is enough: without it each address would be listed again for every type.
  const addrinfo hints{.ai_family = AF_UNSPEC, .ai_socktype = SOCK_STREAM};
  addrinfo* first = nullptr;
  if (const int failure = ::getaddrinfo(std::string(host).c_str(), nullptr, &hints, &first)) {
    throw Error("OSError", ::gai_strerror(failure));
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(first, &::freeaddrinfo);

  std::vector<std::string> addresses;
  for (const addrinfo* entry = first; entry != nullptr; entry = entry->ai_next) {
    std::array<char, NI_MAXHOST> text{};
    // Formats the address as digits without a reverse lookup. Repeated addresses are dropped, and
    // the resolver's order is kept.
    if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, text.data(), text.size(), nullptr, 0,
                      NI_NUMERICHOST) == 0 &&
        std::find(addresses.begin(), addresses.end(), text.data()) == addresses.end()) {
      addresses.emplace_back(text.data());
    }
  }
  return addresses;
}

}  // namespace velmor::platform
