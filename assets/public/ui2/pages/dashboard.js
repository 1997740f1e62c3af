// The Dashboard: the next career, or the one being played.
import { get, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { capital, count, line } from '../lib/format.js';
import { CAREER_TP, CAREER_TURNS, deedColour, deedText, scenarioName, STATS } from '../lib/game.js';
import { remote } from '../lib/remote.js';

const USUAL_STAT_CAP = 1200;

export const dashboard = () => ({
  lastRun: remote(async () => (await get('/api/run-history', { limit: 1 })).runs[0], null),
  busy: false,

  init() {
    this.lastRun.load();
    this.$watch('live.stamp', () => this.lastRun.load());
  },

  get live() { return this.$store.live; },
  get paused() { return Boolean(this.live.runner.pause_requested); },
  get turn() { return Math.min(this.live.runner.turn ?? 0, CAREER_TURNS); },
  get shortOfTp() { return this.live.wallet?.tp.current < CAREER_TP; },

  get problems() {
    const { last_error: error, signin_attention: attention } = this.live.status;
    const boxIsFull = error?.kind === 'box_full';
    return [
      error && { ...error, link: boxIsFull ? '#veterans' : '#logs', linkText: boxIsFull ? 'Open Veterans' : 'Open the log' },
      attention && { ...attention, headline: 'An account needs you', link: '#accounts', linkText: 'Open Accounts' },
    ].filter(Boolean);
  },

  get plan() {
    const { chosen: { careers, preset }, offers } = this.$store.lineUp;
    const length = careers ? `${count(careers, 'career')} for ${careers * CAREER_TP} TP` : 'until you stop it';
    return line(scenarioName(offers.data.scenario), `preset ${preset}`, length);
  },

  get heading() {
    const { completed, limit } = this.live.status.runs;
    if (!this.live.running) return this.result ? 'Last career' : 'Where the run stopped';
    return limit === 1 ? 'Now training' : `Career ${completed + 1}${limit ? ` of ${limit}` : ''}`;
  },

  get result() { return this.live.runner.finished && !this.live.running ? this.lastRun.data : null; },

  get trainee() {
    const card = this.live.status.career?.card_id ?? this.result?.card_id ?? this.live.wallet?.career?.card_id;
    const name = this.live.session?.razo.find(({ id }) => Number(id) === Number(card))?.name;
    return { card, name: name ?? 'Getting ready' };
  },

  get latest() { return this.live.deeds.at(-1); },
  get stats() { return this.live.runner.last_state_snapshot?.stats ?? this.latest?.stats ?? {}; },
  get reasons() { return this.latest?.reasoning ?? []; },

  statShare(stat) { return this.stats[stat] / (this.stats.caps?.[stat] ?? USUAL_STAT_CAP); },

  get course() {
    const deeds = new Map(this.live.deeds.map((deed) => [deed.turn, deed]));
    return Array.from({ length: CAREER_TURNS }, (_, i) => {
      const deed = deeds.get(i + 1);
      if (!deed) return { past: i + 1 < this.turn };
      return { past: true, race: deed.action === 'race', colour: deedColour(deed), title: `Turn ${deed.turn}: ${deedText(deed)}` };
    });
  },

  // The last turn on which trainings were weighed: a race that the career demands leaves no choice.
  get weighed() { return this.live.deeds.findLast(({ scores }) => scores.length); },

  get scores() {
    const { scores = [], action, facility } = this.weighed ?? {};
    const best = Math.max(1, ...scores.map(([, score]) => score));
    return scores.map(([name, score]) => ({
      name,
      score,
      share: Math.max(score, 0) / best,
      colour: deedColour({ action: 'train', facility: name }),
      picked: action === 'train' && name === facility,
    }));
  },

  get growth() {
    const { deeds } = this.live;
    return {
      xName: 'Turn',
      x: deeds.map(({ turn }) => turn),
      series: STATS.map((stat) => ({ name: capital(stat), colour: stat, values: deeds.map(({ stats }) => stats[stat]) })),
    };
  },

  async giveUp() {
    const agreed = await ask({
      title: 'Give up this career?',
      text: 'The game deletes it. It leaves no veteran, and its TP is not returned.',
      action: 'Delete the career',
      danger: true,
    });
    if (!agreed) return;
    await act(this, async () => {
      await post('/api/career/delete');
      await this.live.reloadSession();
    });
  },
});

const REFILLS = {
  items: { text: `This uses one of your drinks for ${CAREER_TP} TP.`, action: 'Use a drink' },
  jewels: { text: `This spends carats on ${CAREER_TP} TP.`, action: 'Spend carats', danger: true },
};

export const tpRefill = () => ({
  busy: false,

  async refill(source) {
    if (!await ask({ title: 'Refill TP?', ...REFILLS[source] })) return;
    await act(this, async () => {
      const { used } = await post('/api/resources/recover-tp', { amount: CAREER_TP, source });
      toast(`Refilled TP: ${used}.`);
      await this.$store.live.reloadSession();
    });
  },
});
