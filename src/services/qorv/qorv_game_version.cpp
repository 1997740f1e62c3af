#include "services/qorv/qorv_game_version.h"

#include <algorithm>

#include "core/text/text.h"
#include "services/qorv/qorv_client.h"

namespace velmor::services {
namespace {

bool three_numbers(std::string_view text) {
  const auto parts = split(text, ".");
  return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
           return !part.empty() && is_ascii_digits(part);
         });
}

}  // namespace

std::optional<game::QorvVersionReport> qorv_version_report_read(const DynValue& answer) {
  if (!answer.is_object() || answer["status"] != DynValue("ok")) return {};
  const DynValue& server = answer["server"];
  if (!server.is_null() &&
      !(server.is_string() && case_fold(py_strip(server.text())) == "global")) {
    return {};
  }
  const DynValue& app_ver = answer["app_ver"];
  if (!app_ver.is_string() || !three_numbers(py_strip(app_ver.text()))) return {};

  game::QorvVersionReport report{.app_ver = std::string(py_strip(app_ver.text()))};
  const DynValue& res_ver = answer["res_ver"];
  if (res_ver.is_string()) {
    const std::string_view digits = py_strip(res_ver.text());
    if (!digits.empty() && !is_ascii_digits(digits)) return {};
    report.res_ver = std::string(digits);
  } else if (res_ver.is_int()) {
    report.res_ver = std::to_string(res_ver.as_int().value_or(0));
  } else if (!res_ver.is_null()) {
    return {};
  }
  return report;
}

void qorv_version_watch(QorvClient& client, game::GameVersion& version, Clock& clock,
                        const StopSignal& stopping) {
  do {
    if (const auto answer = client.qorv_game_version_fetch()) {
      if (auto report = qorv_version_report_read(*answer)) {
        report->reported_at = clock.now();
        version.qorv_report_set(std::move(*report));
      }
    }
  } while (!clock.wait(stopping, kQorvVersionInterval));
}

}  // namespace velmor::services
