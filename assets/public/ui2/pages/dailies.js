// Dailies: the chores that Velmor does once a game day for the signed-in account (Team Trials,
// Daily Races, Legend Races and the Daily Shop, with the rewards, the free pulls and the story
// event), the Legend Race that it enters, and what the run is doing.
import { get, poll, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const STATUS_MS = 2000;
const LOG_LINES = 30;

export const CHORES = [
  ['team_trials', 'Team Trials', 'Battles until the RP is spent'],
  ['daily_races', 'Daily Races', 'Races until the day\'s tickets are used'],
  ['legend_races', 'Legend Races', 'Each boss to its daily allowance'],
  ['daily_shop', 'Daily Shop', 'Buys the open goods that the held items pay for'],
].map(([key, title, hint]) => ({ key, title, hint }));

const STRENGTHS = [[1, 'Strongest'], [2, 'Middle'], [3, 'Weakest']].map(([value, title]) => ({ value, title }));

const bossLine = (race) => {
  const played = race.is_cleared ? 'cleared today' : race.is_played ? 'played today' : 'not played today';
  const kind = race.kind === 'limited' ? `event race, ${race.daily_limit} a day` : 'daily boss';
  return `${race.boss} (${kind}, grade ${race.grade ?? '?'}, ${played})`;
};

export const dailies = () => ({
  chores: Object.fromEntries(CHORES.map(({ key }) => [key, false])),
  strength: 1,
  legendRaceId: 0,
  freePulls: null,
  busy: false,
  status: null,
  running: false,
  strengths: STRENGTHS,
  choreList: CHORES,
  legend: remote(async () => {
    const reply = await post('/api/dailies/legend_options');
    return reply.legend_races;
  }),

  init() {
    this.legend.load();
    this.loadFreePulls();
    this.stopPolling = poll(() => this.loadStatus(), STATUS_MS);
  },

  destroy() { this.stopPolling?.(); },

  async loadStatus() {
    const reply = await get('/api/dailies/status').catch(() => null);
    if (!reply) return;
    this.status = reply.status;
    this.running = reply.running;
  },

  async loadFreePulls() {
    this.freePulls = await get('/api/dailies/free_pulls').catch(() => null);
  },

  get anyChosen() { return CHORES.some(({ key }) => this.chores[key]); },
  get logLines() { return (this.status?.log ?? []).slice(-LOG_LINES); },
  get attempts() {
    const last = this.status?.last_attempts ?? {};
    return [['Daily Races', last.daily_races_last], ['Legend Races', last.legend_races_last]]
      .filter(([, attempt]) => attempt).map(([title, attempt]) => ({ title, text: attempt.text }));
  },
  get claimText() {
    const claim = this.status?.claim;
    if (!claim) return '';
    return `Rewards claimed this run: ${claim.total_claimed ?? 0}`;
  },
  bossLine,

  async run() {
    await act(this, async () => {
      await post('/api/dailies/run', {
        ...this.chores, opponent_strength: Number(this.strength), legend_race_id: Number(this.legendRaceId),
      });
      toast('The dailies are running.');
      await this.loadStatus();
    });
  },

  async stop() {
    await act(this, async () => {
      await post('/api/dailies/stop');
      await this.loadStatus();
    });
  },

  async claim() {
    await act(this, async () => {
      const reply = await post('/api/claimables/run');
      toast(`Claimed ${reply.total_claimed ?? 0} reward(s).`);
    });
  },

  async setFreePulls(key, on) {
    await act(this, async () => {
      this.freePulls = await post('/api/dailies/free_pulls', { [key]: on });
    });
  },
});
