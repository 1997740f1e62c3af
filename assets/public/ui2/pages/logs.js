// Logs: the end of the program's log, as it is written.
import { download, get, poll } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const POLL_MS = 1000;
const KEPT_RECORDS = 5000;
const SHOWN_RECORDS = 500;
const SEVERITY = { DEBUG: 0, INFO: 1, WARN: 2, WARNING: 2, ERROR: 3, CRITICAL: 3 };
const severity = (level) => SEVERITY[level] ?? SEVERITY.INFO;

// Answers a function that fetches the new records, and answers them behind those it already has.
function logReader() {
  let kept = Object.freeze([]);
  let position = null;
  let path;
  return async () => {
    const page = await get('/api/logs/stream', position);
    // Each launch writes a log of its own, in which our place means nothing.
    if (position && page.path !== path) {
      [kept, position] = [[], null];
      return kept;
    }
    // Frozen, so that Alpine does not watch thousands of records.
    if (page.records.length) kept = Object.freeze([...kept, ...page.records].slice(-KEPT_RECORDS));
    position = { cursor: page.cursor, seq: (kept.at(-1)?.i ?? -1) + 1 };
    path = page.path;
    return kept;
  };
}

async function fetchSummary() {
  const { summary } = await get('/api/diagnostics/summary');
  return typeof summary === 'string' ? summary : JSON.stringify(summary, null, 2);
}

export const logs = () => ({
  records: remote(logReader()),
  summary: Object.assign(remote(fetchSummary, ''), { asked: false }),
  busy: false,
  query: '',
  level: 'INFO',
  following: true,
  stopPolling: null,

  init() { this.stopPolling = poll(() => this.records.load(), POLL_MS); },
  destroy() { this.stopPolling(); },

  exportLog() { return act(this, () => download('/api/logs/export')); },
  downloadBundle() { return act(this, () => download('/api/diagnostics/bundle', 'POST')); },

  async copySummary() {
    await navigator.clipboard.writeText(this.summary.data).then(
      () => toast('Copied.'),
      () => toast('The browser did not allow copying. Select the text and copy it by hand.', 'bad'));
  },

  get shown() {
    const query = this.query.toLowerCase();
    const least = severity(this.level);
    const wanted = ({ lvl, msg }) => severity(lvl) >= least && msg.toLowerCase().includes(query);
    return this.records.data.filter(wanted).slice(-SHOWN_RECORDS);
  },

  tone: ({ lvl }) => ({ [SEVERITY.WARN]: 'warn', [SEVERITY.ERROR]: 'bad' })[severity(lvl)],

  // The view follows new lines, unless the user has scrolled away from the end.
  noteScroll(list) { this.following = list.scrollHeight - list.scrollTop - list.clientHeight < 40; },
  keepAtEnd(list) { requestAnimationFrame(() => this.following && list.scrollTo(0, list.scrollHeight)); },
});
