// Starts the dashboard: the stores that all pages share, then one Alpine component for each page.
import Alpine from '/ui2-asset/vendor/alpine.js';
import { installUi } from '/ui.js';
import { inlineViews } from '/ui2-asset/lib/views.js';
import { live } from '/ui2-asset/stores/live.js';
import { lineUp } from '/ui2-asset/stores/line-up.js';
import { shell } from '/ui2-asset/stores/shell.js';
import { accounts, accountImport, rerollerImport } from '/ui2-asset/pages/accounts.js';
import { community } from '/ui2-asset/pages/community.js';
import { dailies } from '/ui2-asset/pages/dailies.js';
import { dashboard, tpRefill } from '/ui2-asset/pages/dashboard.js';
import { deckAdvice } from '/ui2-asset/pages/deck-advice.js';
import { catalogue, help } from '/ui2-asset/pages/help.js';
import { history } from '/ui2-asset/pages/history.js';
import { logs } from '/ui2-asset/pages/logs.js';
import { masterData } from '/ui2-asset/pages/master-data.js';
import { models } from '/ui2-asset/pages/models.js';
import { presets } from '/ui2-asset/pages/presets.js';
import { eventPicks, eventPriorities } from '/ui2-asset/pages/presets/events.js';
import { raceCalendar } from '/ui2-asset/pages/presets/races.js';
import { skillLists } from '/ui2-asset/pages/presets/skills.js';
import { stopRules } from '/ui2-asset/pages/presets/stop-rules.js';
import { statTargets } from '/ui2-asset/pages/presets/targets.js';
import { schedule } from '/ui2-asset/pages/ui2-schedule.js';
import { settings } from '/ui2-asset/pages/settings.js';
import { signIn } from '/ui2-asset/pages/sign-in.js';
import { social } from '/ui2-asset/pages/ui2-social.js';
import { independentTraining } from '/ui2-asset/pages/independent-training.js';
import { traineeProfile } from '/ui2-asset/pages/trainee-profile.js';
import { updates } from '/ui2-asset/pages/updates.js';
import { looping } from '/ui2-asset/pages/ui2-looping.js';
import { loopingPool } from '/ui2-asset/pages/ui2-looping-pool.js';
import { veterans } from '/ui2-asset/pages/veterans.js';
import { webhooks } from '/ui2-asset/pages/webhooks.js';

const STORES = { live, lineUp, shell };
const COMPONENTS = {
  accountImport, accounts, catalogue, community, dailies, dashboard, deckAdvice, eventPicks, eventPriorities, help,
  history, independentTraining, logs, looping, loopingPool, masterData, models, presets, raceCalendar,
  rerollerImport, schedule, settings, signIn, skillLists, social, statTargets, stopRules, tpRefill, traineeProfile,
  updates, veterans, webhooks,
};

await inlineViews(document);
installUi(Alpine);
for (const [name, store] of Object.entries(STORES)) Alpine.store(name, store);
for (const [name, component] of Object.entries(COMPONENTS)) Alpine.data(name, component);
Alpine.start();
