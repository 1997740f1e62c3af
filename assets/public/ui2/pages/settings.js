// Settings. A field's key is "<route>.<member>": the route that holds it, and its name there.
import { get, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';
import { amount, choice, fieldEditing, readPath, toggle, words } from '../lib/fields.js';
import { remote } from '../lib/remote.js';

// A route's reply is read through its `view`. `rest` gives the members that it wants sent along
// with a changed one.
const ROUTES = {
  time: { path: '/api/settings/career-time' },
  turns: {
    path: '/api/settings/turn-delay',
    view: (delay) => ({ min: delay.restore_min, max: delay.restore_max, disabled: delay.disabled }),
    rest: (delay) => delay,
  },
  requests: { path: '/api/settings/pacing', rest: ({ engine, scale, min_floor_sec }) => ({ engine, scale, min_floor_sec }) },
  hold: { path: '/api/settings/throttle-pause', writeOnly: true },
  scope: { path: '/api/settings/speed-scope', rest: ({ career, dailies, social, other }) => ({ career, dailies, social, other }) },
  veterans: { path: '/api/settings/veterans' },
  borrowing: { path: '/api/career/borrow-gate', rest: ({ enabled, cap }) => ({ enabled, cap }) },
  app: { path: '/api/settings/app' },
  version: { path: '/api/game-version', view: ({ manual, effective }) => ({ app_ver: manual ? effective : '' }) },
};

const SECONDS = { min: 0, max: 600, step: 0.1 };

const GROUPS = [
  { title: 'Pace', fields: [
    amount('time.minutes', 'Minutes for a career', { hint: 'Velmor works out the pauses below. Leave it empty to set them yourself.', min: 7, max: 120, step: 0.1, blank: 'Off' }),
    amount('turns.min', 'Shortest pause between turns', { hint: 'In seconds.', fallback: 2.5, ...SECONDS }),
    amount('turns.max', 'Longest pause between turns', { hint: 'In seconds.', fallback: 5, ...SECONDS }),
    toggle('turns.disabled', 'No pause between turns', { hint: 'Faster, and less like a person.' }),
    amount('requests.scale', 'Pause between requests', { hint: '1 is the pace of a person, 0.5 half of that.', fallback: 1, min: 0, max: 2, step: 'any' }),
    amount('requests.min_floor_sec', 'Shortest pause between requests', { hint: 'In seconds.', fallback: 0, min: 0, max: 1.5, step: 0.05 }),
    choice('requests.engine', 'Rhythm', [['dna', 'This account\'s own'], ['legacy', 'Plain']]),
    amount('hold.resume_in_minutes', 'Hold all requests', { hint: 'For this many minutes from now. 0 lets them go again.', fallback: 0, min: 0, max: 1440, blank: 'Minutes' }),
    toggle('scope.career', 'Use this pace in careers', { hint: 'Otherwise they keep the standard pace.' }),
    toggle('scope.other', 'Use this pace for everything else', { hint: 'Signing in, and managing veterans.' }),
  ] },
  { title: 'Veterans and parents', fields: [
    toggle('veterans.auto_delete_session_on_full', 'Auto-delete to free space', {
      hint: 'When veteran storage is full, deletes the weakest veterans that nothing protects.',
      warning: (on) => on && {
        title: 'Let Velmor delete veterans?',
        text: 'When storage is full it deletes veterans without asking again. Locked ones, and those in use, are never touched.',
        action: 'Allow deleting',
      },
    }),
    amount('veterans.auto_delete_max', 'Most veterans to delete at once', { min: 1 }),
    choice('veterans.parent_rule', 'Ancestors that may not be deleted', [['relaxed', 'Those of the veterans I chose'], ['strict', 'Those of every veteran']]),
    toggle('borrowing.enabled', 'Ask before borrowing more parents', { hint: 'The run waits for you once the daily limit is reached.' }),
    amount('borrowing.cap', 'Borrowed parents a day', { fallback: 5, min: 1 }),
  ] },
  { title: 'Program', fields: [
    toggle('app.open_browser', 'Open the dashboard when Velmor starts'),
    amount('app.port', 'Dashboard port', { hint: 'Used from the next start.', min: 1024, max: 65535 }),
    words('app.remote_hosts', 'Remote access', { hint: 'Host names, with commas between, under which this dashboard may be opened. Whoever reaches it controls your accounts.', blank: 'This computer only' }),
    words('version.app_ver', 'Game version', { hint: 'Velmor finds it by itself. Enter one only if the game refuses that.', blank: 'Automatic' }),
  ] },
];

async function fetchSettings() {
  return Object.fromEntries(await Promise.all(Object.entries(ROUTES).map(async ([name, { path, view, writeOnly }]) => {
    const reply = writeOnly ? {} : await get(path);
    return [name, view?.(reply) ?? reply];
  })));
}

export const settings = () => ({
  ...fieldEditing,
  groups: GROUPS,
  stored: remote(fetchSettings, {}),

  init() { this.stored.load(); },

  get estimate() { return `A career takes about ${Math.round(this.stored.data.time.estimate)} minutes`; },

  read({ key }) { return readPath(this.stored.data, key); },

  write({ key }, value) {
    const [name, member] = key.split('.');
    const { path, rest } = ROUTES[name];
    return act({}, async () => {
      await post(path, { ...rest?.(this.stored.data[name]), [member]: value });
      // The pace settings move one another.
      await this.stored.load();
      toast('Saved.');
    });
  },
});
