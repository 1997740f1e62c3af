// How events are answered: by a preset's preferred outcomes, and by the picks that all presets share.
import { get, post } from '../../lib/api.js';
import { act, ask } from '../../lib/feedback.js';
import { remote } from '../../lib/remote.js';

const SHOWN_EVENTS = 12;

export const eventPriorities = () => ({
  outcomes: remote(async () => (await get('/api/events/priority')).vocabulary),

  init() { this.outcomes.load(); },

  label(id) { return this.outcomes.data.find((outcome) => outcome.id === id)?.label ?? id; },
  listed(side) { return this.current.event_priority?.[side] ?? []; },
  setListed(side, ids) { this.change({ [`event_priority.${side}`]: ids }); },
});

export const eventPicks = () => ({
  events: null,
  picks: {},
  query: '',

  init() {
    this.events = remote(async () => {
      const { events, overrides } = await get('/api/events/config');
      this.picks = overrides;
      const offersChoice = ({ story_ids, options }) => story_ids?.length && options?.length > 1;
      const isPicked = (event) => Number(this.pickOf(event) > 0);
      return events.filter(offersChoice).sort((a, b) => isPicked(b) - isPicked(a));
    });
    this.events.load();
  },

  get shown() {
    const query = this.query.toLowerCase();
    return this.events.data.filter(({ name, owner }) => `${name} ${owner}`.toLowerCase().includes(query)).slice(0, SHOWN_EVENTS);
  },

  pickOf(event) { return this.picks[event.story_ids[0]] ?? 0; },

  pick({ story_ids }, position) {
    return act({}, async () => { this.picks = (await post('/api/events/override', { story_ids, position })).overrides; });
  },

  async clear() {
    const text = 'Velmor chooses by itself again in every event, under every preset.';
    if (!await ask({ title: 'Clear all your picks?', text, action: 'Clear all', danger: true })) return;
    await act({}, async () => {
      await post('/api/events/overrides/clear');
      this.picks = {};
    });
  },
});
