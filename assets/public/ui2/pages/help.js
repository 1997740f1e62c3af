// Help, and the catalogue of features. The program's texts also cover features that this dashboard
// does not offer, so both pages pick from them.
import Alpine from '../vendor/alpine.js';
import { get } from '../lib/api.js';
import { remote } from '../lib/remote.js';

const NOT_OFFERED = /Independent Training|schedule, or|update won't|unknown publisher|pick my deck|^Session$|^RP$|^Keep score$/;

const FEATURES_BY_PAGE = {
  dashboard: ['Run a career'],
  setup: ['Auto Restart', 'Alarm clocks', 'Parent selection', 'Choose a deck', 'Suggest a deck', 'Borrowed support', 'Find lenders', 'Per-character profiles'],
  presets: [
    'Stop at a turn', 'Abandon a wedged career', 'Training engine', 'Stat priority and targets',
    'Failure and risk limits', 'Energy, rest, mood and summer', 'Race schedule', 'Fan-goal protection',
    'Past results re-order races', 'Running style', 'Skill buying', 'Event choices', 'Preferred outcomes',
    'Learn refused pairings', 'Unity Cup team race',
  ],
  veterans: ['Veteran roster'],
  history: ['Run history and trends'],
  settings: ['Borrow limit guard'],
  logs: ['Logs', 'Diagnostics'],
};

async function fetchChapters() {
  const { topics, errors, glossary } = await get('/api/help/errors');
  const offered = (entries) => entries.filter(({ title }) => !NOT_OFFERED.test(title));
  return [
    { title: 'Questions', entries: offered(topics) },
    { title: 'Errors from the game', entries: errors.map((e) => ({ title: `${e.code}: ${e.title}`, body: `${e.meaning}\n${e.fix}` })) },
    { title: 'Words', entries: offered(glossary.map(({ term, definition }) => ({ title: term, body: definition }))) },
  ];
}

export const help = () => ({
  chapters: remote(fetchChapters),
  query: '',

  init() { this.chapters.load(); },

  get shown() {
    const query = this.query.toLowerCase();
    const matches = ({ title, body }) => `${title} ${body}`.toLowerCase().includes(query);
    return this.chapters.data
      .map((chapter) => ({ ...chapter, entries: chapter.entries.filter(matches) }))
      .filter(({ entries }) => entries.length);
  },
});

async function fetchFeatureGroups() {
  const { functions } = await get('/api/help/errors');
  const pageOf = (name) => Alpine.store('shell').pages.find(({ id }) => FEATURES_BY_PAGE[id]?.includes(name));
  return functions
    .map(({ group, items }) => ({
      title: group,
      features: items.map((item) => ({ ...item, page: pageOf(item.name) })).filter(({ page }) => page),
    }))
    .filter(({ features }) => features.length);
}

export const catalogue = () => ({
  groups: remote(fetchFeatureGroups),

  init() { this.groups.load(); },
});
