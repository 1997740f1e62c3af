/*
 * Turns the community site's answer into a version report and keeps the latest usable one in the
 * shared GameVersion. The watch loop blocks its thread: it fetches, hands the answer to the
 * reader, stores what passes, and waits until the stop signal ends it. An answer that fails a
 * check leaves the stored report as it was.
 */
#include "services/qorv/qorv_game_version.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "services/qorv/qorv_client.h"

namespace velmor::services {
namespace {

constexpr Logger kLog("qorv_version");

bool three_numbers(std::string_view text) {
  const auto parts = split(text, ".");
  return parts.size() == 3 && std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
           // The empty test rejects texts such as "1..3", which splits into three parts with
           // nothing in the middle; "1.2" fails on the count.
           return !part.empty() && is_ascii_digits(part);
         });
}

}  // namespace

std::optional<game::QorvVersionReport> qorv_version_report_read(const DynValue& answer) {
  if (!answer.is_object() || answer["status"] != DynValue("ok")) return {};
  const DynValue& server = answer["server"];
  // A null server passes as well; a named one must be "global", in any case.
  if (!server.is_null() &&
      !(server.is_string() && equals_ignoring_ascii_case(server.text(), "global"))) {
    return {};
  }
  const DynValue& app_ver = answer["app_ver"];
  if (!app_ver.is_string() || !three_numbers(py_strip(app_ver.text()))) return {};

  game::QorvVersionReport report{.app_ver = std::string(py_strip(app_ver.text()))};
  const DynValue& res_ver = answer["res_ver"];
  if (res_ver.is_string()) {
    const std::string_view digits = py_strip(res_ver.text());
    if (digits.empty() || !is_ascii_digits(digits)) return {};
    report.res_ver = std::string(digits);
  } else if (res_ver.is_number()) {
    report.res_ver = py_str(res_ver);
  } else {
    return {};
  }
  return report;
}

void qorv_version_watch(QorvClient& client, game::GameVersion& version, Clock& clock,
                        const StopSignal& stopping) {
  std::string reported;
  do {
    // Taken before the blocking fetch, so the report's time is never later than the moment the
    // site answered.
    const double asked_at = clock.now();
    const auto answer = client.qorv_game_version_fetch();
    auto report = answer ? qorv_version_report_read(*answer) : std::nullopt;
    if (!report) {
      kLog.debug("Qorv game version: no usable answer this time");
      // In a do-while loop this jumps to the condition below, so a failed round still waits the
      // full interval before asking again.
      continue;
    }
    if (report->app_ver != reported) {
      kLog.info("Qorv reports game version {} (used only when the installed game cannot be read)",
                report->app_ver);
      reported = report->app_ver;
    }
    // Set on every usable answer, even when the version is unchanged, so the stored time stays
    // fresh; `reported` holds back just the log line.
    report->reported_at = asked_at;
    version.qorv_report_set(std::move(*report));
  } while (!clock.wait(stopping, kQorvVersionInterval));
}

}  // namespace velmor::services
