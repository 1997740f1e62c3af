// What the machine tells about itself and the running process.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace velmor::platform {

// The variable's value; nothing when it is unset or empty.
std::optional<std::string> env_lookup(std::string_view name);

Path home_folder();
// Where programs keep this user's data.
Path user_data_folder();
Path temporary_folder();
Path current_folder();
// The file of the running program.
Path program_file();
// Whether the program runs with the rights of the administrator (here: as root).
bool process_is_elevated();

int process_id();
// For example "Linux 6.1.0 (x86_64)".
std::string system_description();

// Bytes from the system's cryptographic random source.
std::string random_bytes(size_t count);

// The machine's offset from UTC at an instant, in seconds east.
i64 local_utc_offset(i64 unix_seconds);

// Hands back to the system the memory that the allocator holds free. The allocator keeps what a
// finished career freed, and would otherwise grow with every career that another thread plays.
void free_memory_return();

// Shows the calling thread under this name in debuggers and process lists.
void set_thread_name(std::string_view name);

// Asks the scheduler for short turns on the processor for the calling thread, one that answers in a
// fraction of a millisecond and then sleeps: it then runs soon after it wakes even while other
// threads keep the processor busy, with no larger share of it. Threads that it starts get the
// usual turns. Does nothing where the system takes no such request.
void prefer_short_turns();

// The addresses that a host name stands for, as text. Throws Error when it has none.
std::vector<std::string> resolve_host(std::string_view host);

}  // namespace velmor::platform
