// History: past careers, the bests among them, and the decisions of the latest.
import { get } from '../lib/api.js';
import { capital, count, line, number } from '../lib/format.js';
import { raceName, STATS } from '../lib/game.js';
import { remote } from '../lib/remote.js';

const PAGE_SIZE = 20;
const WHOLE_TRACE = 500;
const BESTS = {
  'Rank score': (run) => run.rank_score ?? 0,
  'Fans': (run) => run.fans,
  'Total stats': (run) => STATS.reduce((sum, stat) => sum + run[stat], 0),
  'Wins': (run) => run.wins ?? 0,
};

export const history = () => ({
  runs: remote(async () => (await get('/api/run-history')).runs),
  trace: remote(async () => (await get('/api/career/decision-trace/latest', { limit: WHOLE_TRACE })).rows),
  shownRuns: PAGE_SIZE,

  init() {
    this.load();
    this.$watch('`${$store.live.running} ${$store.live.status?.runs.completed}`', () => this.load());
  },

  load() {
    this.runs.load();
    this.trace.load();
  },

  showMore() { this.shownRuns += PAGE_SIZE; },

  get bests() {
    return Object.entries(BESTS).map(([title, measure]) => {
      const best = this.runs.data.reduce((a, b) => (measure(b) > measure(a) ? b : a));
      return { title, value: measure(best), trainee: best.trainee };
    });
  },

  get totals() {
    const fans = this.runs.data.reduce((sum, run) => sum + run.fans, 0);
    return `${count(this.runs.data.length, 'career')} and ${count(fans, 'fan')} in all.`;
  },

  get rankScores() {
    const values = this.runs.data.map((run) => run.rank_score).reverse();
    return { xName: 'Career', x: values.map((_, i) => i + 1), series: [{ name: 'Rank score', colour: 'accent', values }], points: true };
  },

  decision: ({ action, reason }) => (action === 'race' ? `Entered ${raceName(reason)}.` : capital(reason || action)),

  scoreLine({ training_eval: scores }) {
    return line(...Object.entries(scores ?? {}).map(([name, score]) => `${name} ${number(score)}`));
  },
});
