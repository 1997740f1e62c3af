// The Webhooks card of Settings: where career reports and alerts go, what they carry, and a test
// that shows what each endpoint answered. Saved addresses come back masked; one sent back
// unchanged keeps the address it stands for.
import { get, post, Refusal } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';

const MASKED = /(^|\/)\*\*\*\*$/;
const PING_KINDS = ['spark_3star', 'personal_best'];

function tagsText(tags) {
  return Object.entries(tags ?? {}).map(([key, value]) => `${key}=${value}`).join(', ');
}

function tagsOf(text) {
  return Object.fromEntries(text.split(',').map((pair) => pair.split('=').map((part) => part.trim()))
    .filter(([key]) => key).map(([key, value]) => [key, value ?? '']));
}

export const webhooks = () => ({
  busy: false,
  ready: false,
  config: null,
  status: null,
  eventDefs: [],
  sections: [],
  tags: '',
  pings: null,
  test: null,

  async init() { await this.load(); },

  async load() {
    const [settings, pings] = await Promise.all([get('/api/settings/webhooks'), get('/api/settings/discord/pings')]);
    this.config = settings.config;
    this.status = settings.status;
    this.eventDefs = settings.event_defs;
    this.sections = Object.keys(settings.section_defaults);
    this.tags = tagsText(settings.config.tags);
    this.pings = { pings: pings.pings, user_id: pings.user_id, filter: (pings.pings.spark_3star.spark_filter ?? []).join(', ') };
    this.ready = true;
  },

  addTarget() { this.config.targets.push({ name: '', url: '', format: 'auto', enabled: true }); },
  removeTarget(index) { this.config.targets.splice(index, 1); },

  chosen(key) { return this.config.events.includes(key); },
  choose(key, on) {
    const events = new Set(this.config.events);
    if (on) events.add(key); else events.delete(key);
    this.config.events = this.eventDefs.map((event) => event.key).filter((name) => events.has(name));
  },

  save() {
    return act(this, async () => {
      const { config } = this;
      await post('/api/settings/webhooks/events', {
        events: config.events, rate_per_minute: Number(config.rate_per_minute), coalesce_window_s: Number(config.coalesce_window_s),
      });
      await post('/api/settings/webhooks', {
        enabled: config.enabled, targets: config.targets, sections: config.sections, tags: tagsOf(this.tags),
        retries: Number(config.retries), timeout_ms: Number(config.timeout_ms), on_incomplete: config.on_incomplete,
        mention: config.mention,
      });
      const pings = JSON.parse(JSON.stringify(this.pings.pings));
      pings.spark_3star.spark_filter = this.pings.filter.split(',').map((word) => word.trim()).filter(Boolean);
      await post('/api/settings/discord/pings', { pings, user_id: this.pings.user_id });
      await this.load();
      toast('Saved.');
    });
  },

  // An address typed and not saved yet is tested alone; otherwise every saved target is.
  runTest() {
    return act(this, async () => {
      const typed = this.config.targets.find(({ url }) => url.trim() && !MASKED.test(url.trim()));
      try {
        this.test = await post('/api/webhook/test', { url: typed?.url ?? '' });
      } catch (error) {
        if (!(error instanceof Refusal)) throw error;
        this.test = error.reply;
      }
      this.status = (await get('/api/settings/webhooks')).status;
    });
  },

  pingLabel(kind) { return kind === 'spark_3star' ? 'Ping for a 3★ spark' : 'Ping for a personal best'; },
  pingKinds: PING_KINDS,
});
