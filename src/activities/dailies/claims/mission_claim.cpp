// Completed missions, one request per mission type. A busy answer is settled by reading the list
// again: the missions no longer listed went through, those still listed are tried once more.
#include <fmt/format.h>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/claims/claim_flow.h"
#include "activities/dailies/claims/reward_items.h"

namespace velmor::activities {
namespace {

constexpr i64 kBusyCode = 208;

// Ends the whole mission step. It is caught in mission_claim, which turns it into an error text
// and a zeroed result.
struct StepFailed {
  std::string text;
};

// Ends one mission type only; the loop in missions_receive notes it and goes on with the next
// type. The count is how many missions the log line reports as not claimed.
struct TypeFailed {
  std::string text;
  size_t count = 0;
};

using Missions = std::map<i64, std::vector<i64>>;

// One tally runs through all types, so a type that fails leaves what earlier types added in place.
struct MissionTally {
  i64 claimed = 0;
  DynArray items;
};

// Throws StepFailed when the reply's rewards cannot be read: that ends the whole step.
void receive_counted(ClaimApi& api, const std::vector<i64>& ids,
                     const std::map<i64, std::string>& names, MissionTally& tally) {
  // A refusal by the game leaves here before the tally changes, so the caller can settle it and
  // try again without counting twice.
  const DynValue reply = api.mission_receive(ids);
  // Counted by the ids sent, since the reply is read only for its rewards.
  tally.claimed += static_cast<i64>(ids.size());
  try {
    for (DynValue& item :
         reward_items_describe(reply_data_object(reply)["reward_summary_info"], names)) {
      tally.items.push_back(std::move(item));
    }
  } catch (const Error& error) {
    throw StepFailed{error.what()};
  }
}

void busy_settle(ClaimApi& api, i64 type, const std::vector<i64>& ids,
                 const std::map<i64, std::string>& names, ClaimWork& work, MissionTally& tally) {
  const MissionListRead recheck = mission_list_read(api, true);
  if (!std::holds_alternative<Missions>(recheck)) {
    // Since the outcome stays open, this flag makes claim_result_record treat the claim as not ok,
    // and the day is not stamped.
    work.result.set("unknown", true);
    const std::string why =
        std::holds_alternative<std::string>(recheck) ? std::get<std::string>(recheck) : "no data";
    throw TypeFailed{fmt::format("the game was busy (208) and the re-check was refused too ({}) - "
                                 "unknown whether {} went through; re-checked on the next visit",
                                 why, ids.size()),
                     ids.size()};
  }
  const Missions& listed = std::get<Missions>(recheck);
  std::vector<i64> waiting;
  if (const auto still = listed.find(type); still != listed.end()) {
    // Keeps only the ids of this request that are still listed. If 11, 12 and 13 were sent and the
    // list now holds 12 and 40 for this type, only 12 is sent again.
    for (const i64 id : ids) {
      if (std::find(still->second.begin(), still->second.end(), id) != still->second.end()) {
        waiting.push_back(id);
      }
    }
  }
  if (waiting.empty()) {
    work.log.push_back(
        fmt::format("Missions (type {}): the game was busy (208) but they are claimed now.", type));
    // The reply with the rewards was never received, so the count rises while no items are added.
    tally.claimed += static_cast<i64>(ids.size());
    return;
  }
  work.log.push_back(
      fmt::format("Missions (type {}): the game was busy (208) - trying the {} still waiting once "
                  "more.",
                  type, waiting.size()));
  try {
    receive_counted(api, waiting, names, tally);
  } catch (const game::GameApiError& error) {
    // A second refusal is final for this type, even when it is another busy answer; there is no
    // further re-check.
    throw TypeFailed{error.what(), waiting.size()};
  }
}

void type_claim(ClaimApi& api, i64 type, const std::vector<i64>& ids,
                const std::map<i64, std::string>& names, ClaimWork& work, MissionTally& tally) {
  try {
    receive_counted(api, ids, names, tally);
  } catch (const game::GameApiError& error) {
    // Only the busy code leaves it open whether the claim went through. Every other refusal fails
    // the type at once.
    if (error.result_code() != kBusyCode) throw TypeFailed{error.what(), ids.size()};
    busy_settle(api, type, ids, names, work, tally);
  }
}

void missions_receive(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work) {
  // The first read is not strict: a reply that is fine but carries no list means that there is
  // nothing to claim.
  const MissionListRead first = mission_list_read(api, false);
  if (const auto* text = std::get_if<std::string>(&first)) throw StepFailed{*text};
  if (std::holds_alternative<ClaimUnclear>(first)) {
    throw StepFailed{"the mission list didn't answer - nothing was claimed"};
  }
  const Missions& missions = std::get<Missions>(first);
  if (missions.empty()) {
    work.log.push_back("No completed missions to claim.");
    return;
  }
  MissionTally tally;
  for (const auto& [type, ids] : missions) {
    try {
      type_claim(api, type, ids, names, work, tally);
    } catch (const TypeFailed& failure) {
      // Only TypeFailed is caught in this loop. A StepFailed passes through and skips the
      // remaining types.
      work.errors.push_back(fmt::format("missions (type {}): {}", type, failure.text));
      work.log.push_back(fmt::format("Missions (type {}): couldn't claim {} ({}).", type,
                                     failure.count, failure.text));
    }
  }
  work.result.set("missions",
                  DynObject{{"claimed", tally.claimed}, {"rewards", std::move(tally.items)}});
  if (tally.claimed != 0) {
    work.log.push_back(fmt::format("Claimed {} completed mission(s).", tally.claimed));
  }
}

}  // namespace

void mission_claim(ClaimApi& api, const std::map<i64, std::string>& names, ClaimWork& work) {
  try {
    missions_receive(api, names, work);
  } catch (const StepFailed& failure) {
    work.errors.push_back("missions: " + failure.text);
    work.log.push_back(fmt::format("Missions: couldn't claim ({}).", failure.text));
    // The step may have ended between types, so the member is written as zeros here and
    // combined_rewards and the totals find a complete shape.
    work.result.set("missions", DynObject{{"claimed", 0}, {"rewards", DynArray{}}});
  }
}

}  // namespace velmor::activities
