// The engine that plays each learned scenario, and its tuned model files, in Settings.
import { ask, act, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const BASE = '/strategy-tester/api/models';
const LAUNCH_TOKEN = document.querySelector('meta[name="velmor-launch"]')?.content ?? '';

// These routes refuse with {"error": ...}.
async function call(path, body) {
  const options = body === undefined ? {} : { method: 'POST', body: JSON.stringify(body) };
  const response = await fetch(`${BASE}${path}`, {
    headers: { 'content-type': 'application/json', 'x-velmor-launch': LAUNCH_TOKEN },
    ...options,
  }).catch(() => { throw new Error('Velmor is not answering.'); });
  const reply = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(reply.error ?? reply.detail ?? 'Velmor could not do that.');
  return reply;
}

// The option value of a choice: "rules", "builtin", "builtin-v2" or "pack:<id>".
const valueOf = ({ engine, pack }) => (engine === 'pack' ? `pack:${pack}` : engine);
const choiceOf = (value) => (value.startsWith('pack:') ? { engine: 'pack', pack: value.slice(5) } : { engine: value });

export const models = () => ({
  list: remote(() => call(''), {}),
  busy: false,

  init() { this.list.load(); },

  get scenarios() { return this.list.data.scenarios ?? []; },

  options(scenario) {
    const options = [['builtin', scenario.id === 'grand-masters' ? 'Classic engine' : 'Built-in model']];
    if (scenario.builtin_v2) options.push(['builtin-v2', 'GM-24']);
    for (const pack of scenario.packs) options.push([`pack:${pack.id}`, pack.playable ? pack.name : `${pack.name} (cannot play)`]);
    if (scenario.rules_selectable) options.push(['rules', 'Rules']);
    return options;
  },

  current(scenario) { return valueOf(scenario.choice); },
  previous(scenario) { return scenario.previous ? valueOf(scenario.previous) : ''; },

  select(scenario, value) {
    return this.change(() => call('/select', { scenario: scenario.id, ...choiceOf(value) }), 'Saved.');
  },
  rollBack(scenario) {
    return this.change(() => call('/rollback', { scenario: scenario.id }), 'Rolled back.');
  },

  // Shows what would go first, and deletes only once the user agrees.
  deleteUnused(scenario) {
    return act(this, async () => {
      const plan = await call('/delete-unused', { scenario: scenario.id, dry_run: true });
      if (!plan.deleted.length) {
        toast('No tuned model is unused.');
        return;
      }
      const agreed = await ask({
        title: `Delete ${plan.deleted.length} unused tuned model${plan.deleted.length === 1 ? '' : 's'}?`,
        text: plan.deleted.map(({ name }) => name).join(', '),
        action: 'Delete',
        danger: true,
      });
      if (!agreed) return;
      const done = await call('/delete-unused', { scenario: scenario.id, dry_run: false });
      await this.list.load();
      if (done.failed.length) throw new Error(done.failed.map(({ name, why }) => `${name}: ${why}`).join('. '));
      toast(`Deleted ${done.deleted.length}.`);
    });
  },

  change(work, text) {
    return act(this, async () => {
      try {
        await work();
        toast(text);
      } finally {
        await this.list.load();
      }
    });
  },
});
