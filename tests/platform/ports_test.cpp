#include "platform/ports.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "core/files/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "support/support.h"

namespace velmor::platform {
namespace {

constexpr const char* kPortVariable = "VELMOR_TEST_LISTEN_PORT";

// A socket on 127.0.0.1 that listens on `port`, or on one the system picks for 0.
int listening_socket(u16 port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket, 1) != 0) {
    ::close(socket);
    return -1;
  }
  return socket;
}

u16 port_of(int socket) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

// Run by the test below in a copy of this program: holds the port until it is killed.
TEST(PortHolder, DISABLED_ListensUntilKilled) {
  const auto port = env_lookup(kPortVariable);
  ASSERT_TRUE(port);
  ASSERT_GE(listening_socket(static_cast<u16>(std::stoi(*port))), 0);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// After an install without an exchange of names, the old copy's file has been replaced under it:
// it is still known by the program's name, so the next start waits for it as for itself.
TEST(PortListener, KnowsAProgramByItsNameAfterItsFileWasReplaced) {
  const TempFolder folder;
  const Path copy = folder / "Velmor.exe";
  platform::copy_file(program_file(), copy);
  platform::make_executable(copy);
  const int probe = listening_socket(0);
  ASSERT_GE(probe, 0);
  const u16 port = port_of(probe);
  ::close(probe);

  ChildProcess holder({.args = {copy.string(), "--gtest_also_run_disabled_tests",
                                "--gtest_filter=PortHolder.DISABLED_ListensUntilKilled"},
                       .env = {{kPortVariable, std::to_string(port)}}},
                      folder / "output.txt");
  ASSERT_TRUE(eventually([&] { return port_listener(port).has_value(); }));
  write_file_atomic(copy, "another build");

  const auto listener = port_listener(port);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->id, holder.id());
  EXPECT_EQ(listener->program, copy);
}

}  // namespace
}  // namespace velmor::platform
