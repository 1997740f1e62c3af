// Accounts → Training → Independent Training: the game's idle careers, started from the trainee,
// deck and parents picked for this account, waited out, banked and started again. The panel starts
// and stops the run, banks a finished career by hand, and keeps the two settings of the run (the
// hold before banking and the fan filling) and the two switches of the start-up.
import { get, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';

// How often the panel reads the runner's status while it is shown.
const POLL_MS = 3000;

export const independentTraining = () => ({
  busy: false,
  status: null,
  sessions: 0,
  bankHold: null,
  fanExclude: '',
  switches: { auto_resume: true, delete_blocking_career: false },
  timer: null,

  async init() {
    await Promise.all([this.refresh(), this.loadSettings()]);
    this.timer = setInterval(() => this.refresh(), POLL_MS);
  },
  destroy() { clearInterval(this.timer); },

  async refresh() {
    const reply = await get('/api/independent-training/status').catch(() => null);
    if (reply) this.status = reply.status;
  },

  async loadSettings() {
    const [hold, fan, switches] = await Promise.all([
      get('/api/independent-training/bank-hold').catch(() => null),
      get('/api/independent-training/fan-fill').catch(() => null),
      get('/api/settings/independent-training').catch(() => null),
    ]);
    this.bankHold = hold;
    this.fanExclude = (fan?.it_fan_exclude ?? []).join(', ');
    if (switches) this.switches = switches;
  },

  get running() { return Boolean(this.status?.running); },
  get log() { return [...(this.status?.log ?? [])].reverse().slice(0, 30); },
  get agenda() { return this.status?.agenda ?? {}; },

  start() {
    return act(this, async () => {
      const reply = await post('/api/independent-training/run', { max_sessions: Number(this.sessions) || 0 });
      this.status = reply.status;
      toast('Independent Training started');
    });
  },
  stop() {
    return act(this, async () => {
      const reply = await post('/api/independent-training/stop');
      this.status = reply.status;
      toast('Independent Training stops after the current step');
    });
  },
  collect() {
    return act(this, async () => {
      const reply = await post('/api/independent-training/collect');
      this.status = reply.status;
      toast(reply.detail);
    });
  },

  setBankHold(value) {
    return act(this, async () => {
      const minutes = value === '' ? null : Number(value);
      this.bankHold = { ...this.bankHold, ...(await post('/api/independent-training/bank-hold', { minutes })) };
      toast('Bank hold saved');
    });
  },
  setFanExclude(value) {
    return act(this, async () => {
      const ids = value.split(/[\s,]+/).filter(Boolean).map(Number);
      const reply = await post('/api/independent-training/fan-fill', { it_fan_exclude: ids });
      this.fanExclude = reply.it_fan_exclude.join(', ');
      toast('Fan filling saved');
    });
  },
  setSwitch(name, on) {
    return act(this, async () => {
      await post('/api/settings/independent-training', { [name]: on });
      this.switches = { ...this.switches, [name]: on };
      toast('Saved');
    });
  },
});
