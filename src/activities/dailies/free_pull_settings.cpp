/*
 * Gathers a dailies run's defaults from one settings object: free_pulls_setting supplies the pull
 * switch and the list of excluded banners, and the two event switches come from readers of their
 * own.
 */
#include "activities/dailies/free_pull_settings.h"

#include "activities/dailies/free_pulls_record.h"
#include "activities/dailies/story_event_state.h"

namespace velmor::activities {

FreePullSettings free_pull_settings_read(const DynValue& settings) {
  FreePullsSetting pulls = free_pulls_setting(settings);
  return {.free_pulls = pulls.on,
          .free_pulls_off = std::move(pulls.off),
          .event_chores = event_chores_enabled(settings),
          .event_spin_all = event_spin_all_enabled(settings)};
}

}  // namespace velmor::activities
