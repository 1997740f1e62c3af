#include "services/update/version_key.h"

#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

constexpr size_t kKeyRuns = 3;

void run_end(std::string& run, VersionKey& key) {
  if (run.empty()) return;
  const size_t first = run.find_first_not_of('0');
  key.push_back(first == run.npos ? "0" : run.substr(first));
  run.clear();
}

}  // namespace

VersionKey version_key(std::string_view text) {
  VersionKey key;
  std::string run;
  for (size_t offset = 0; offset < text.size() && key.size() < kKeyRuns;) {
    if (const auto digit = char_decimal_value(utf8_next(text, offset))) {
      run.push_back(static_cast<char>('0' + *digit));
    } else {
      run_end(run, key);
    }
  }
  if (key.size() < kKeyRuns) run_end(run, key);
  if (key.empty()) key.push_back("0");
  return key;
}

VersionKey version_key_of_value(const DynValue* value) {
  return version_key(value && value->truthy() ? py_str(*value) : "");
}

int version_key_compare(const VersionKey& a, const VersionKey& b) {
  for (size_t index = 0; index < std::min(a.size(), b.size()); ++index) {
    const std::string& left = a[index];
    const std::string& right = b[index];
    if (left.size() != right.size()) return left.size() < right.size() ? -1 : 1;
    if (left != right) return left < right ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view tag_version(std::string_view tag) {
  const size_t first = tag.find_first_not_of("vV");
  return first == tag.npos ? std::string_view() : tag.substr(first);
}

}  // namespace velmor::services
