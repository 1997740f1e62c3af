#include "accounts/state/account_state_file.h"

#include "core/files/files.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"

namespace velmor::accounts {
namespace {

constexpr JsonFileStyle kFileStyle{.indent = 1, .ensure_ascii = true, .line_ends = LineEnds::CrLf};

}  // namespace

Path AccountStateFile::account_state_path(std::string_view slug) const {
  if (!text_len_ok(slug)) throw value_error("not a valid account slug: " + py_str_repr(slug));
  return data_folder_ / "account_state" / fmt::format("{}.json", slug);
}

DynValue AccountStateFile::account_state_read(std::string_view slug) const {
  DynValue state =
      attempt([&] { return DynValue(read_json_file(account_state_path(slug))); }).value_or(nullptr);
  return state.is_object() ? std::move(state) : DynValue();
}

bool AccountStateFile::account_state_exists(std::string_view slug) const {
  return text_len_ok(slug) && path_exists(account_state_path(slug));
}

void AccountStateFile::account_state_write(std::string_view slug, const DynValue& state) {
  const Path path = account_state_path(slug);
  const std::lock_guard lock(writing_);
  write_json_file(path, state, kFileStyle);
}

DynValue AccountStateFile::account_state_update(
    std::string_view slug, const std::function<void(DynValue& state)>& change) {
  const Path path = account_state_path(slug);
  const std::lock_guard lock(writing_);
  DynValue state = game::safe_json_read(path, clock_);
  state.ensure_object();
  change(state);
  write_json_file(path, state, kFileStyle);
  return state;
}

}  // namespace velmor::accounts
