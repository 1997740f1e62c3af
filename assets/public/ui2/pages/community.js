// The community site: trainers, clubs, parents and banners that other players have shared there.
// Its answers are the site's own, so they are shown as the plain facts that they hold.
import { get } from '../lib/api.js';
import { capital, number } from '../lib/format.js';
import { remote } from '../lib/remote.js';

const label = (key) => capital(key.replaceAll('_', ' '));
// Ids are read as they stand, amounts with their thousands marked.
const shown = (key, value) => {
  if (Array.isArray(value)) return value.join(', ');
  return typeof value === 'number' && !/(^|_)id$/.test(key) ? number(value) : String(value);
};
const isPlain = (value) => value != null && value !== '' && (typeof value !== 'object' || (Array.isArray(value) && value.every((item) => typeof item !== 'object')));

// The simple members of an object, nested ones under their parent's name.
function facts(value, prefix = '') {
  if (!value || typeof value !== 'object' || Array.isArray(value)) return [];
  return Object.entries(value).flatMap(([key, member]) => {
    const name = prefix && !key.startsWith(prefix) ? `${prefix} ${key}` : key;
    if (isPlain(member)) return [[label(name), shown(key, member)]];
    return Array.isArray(member) ? [] : facts(member, name);
  });
}

// An answer as facts, and each of its lists of objects as rows of facts.
export function answerView({ data, link, credit }) {
  const lists = data && typeof data === 'object' && !Array.isArray(data)
    ? Object.entries(data).filter(([, member]) => Array.isArray(member) && !isPlain(member))
    : [];
  const rowsOf = (items) => items.map((item) => facts(item).map(([name, text]) => `${name} ${text}`).join(' · '));
  // The page that the answer links to is offered as a link of its own.
  const told = data && typeof data === 'object' && !Array.isArray(data) ? { ...data, link: undefined } : data;
  return {
    facts: facts(told),
    // A lone list needs no title of its own.
    lists: lists.map(([key, items]) => ({ title: lists.length > 1 || facts(data).length ? label(key) : '', rows: rowsOf(items) })),
    rows: Array.isArray(data) ? rowsOf(data) : [],
    link: typeof link === 'string' && /^https?:\/\//.test(link) ? link : '',
    credit,
  };
}

const ask = (path, query) => async () => answerView(await get(path, query));

// A lookup the user starts, with what it was asked.
function lookup(path, fields) {
  return {
    fields: Object.fromEntries(fields.map((name) => [name, ''])),
    asked: false,
    answer: remote(async (query) => ask(path, query)(), null),
    search() {
      this.asked = true;
      const query = Object.fromEntries(Object.entries(this.fields).filter(([, value]) => value.trim()));
      return this.answer.load(query);
    },
  };
}

export const community = () => ({
  status: remote(() => get('/api/qorv/status'), null),
  banners: remote(ask('/api/qorv/banners'), null),
  trainer: lookup('/api/qorv/trainer', ['viewer_id']),
  club: lookup('/api/qorv/club/tracker', ['circle_id', 'quota']),
  parents: lookup('/api/qorv/parents/browse', ['q']),

  async init() {
    await this.status.load();
    if (this.status.data?.usable) this.banners.load();
  },
});
