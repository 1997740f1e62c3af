// What the program is doing now, asked for once a second, and the controls of a run.
import { get, poll, post, Refusal } from '../lib/api.js';
import { act } from '../lib/feedback.js';
import { DEEDS } from '../lib/game.js';

const POLL_MS = 1000;
const PATIENCE_MS = 15000;

const getInTime = (path) => get(path, null, { signal: AbortSignal.timeout(PATIENCE_MS) });

// The account's cards and veterans are read again whenever this changes.
const sessionStamp = (status) => [status.account?.viewer_id, status.running, status.runs.completed].join();

// What was done on each turn, with the place in its race and the scores of its trainings.
function deedsOf({ action_history: rows, turn_details: details }) {
  const deeds = rows.filter(({ action, turn }) => turn > 0 && DEEDS.includes(action)).map((row) => {
    const { place, training_eval } = details[row.turn] ?? {};
    return { ...row, place, scores: Object.entries(training_eval ?? {}) };
  });
  return [...new Map(deeds.map((deed) => [deed.turn, deed])).values()];
}

export const live = {
  online: true,
  busy: false,
  status: null,
  run: null,
  deeds: [],
  session: null,
  stamp: '',
  build: '',
  refreshes: 0,

  init() { poll(() => this.refresh(), POLL_MS); },

  get running() { return Boolean(this.status?.running); },
  get runner() { return this.run?.runner ?? {}; },
  get wallet() { return this.session && (this.run?.account ?? this.session.account); },

  get state() {
    if (!this.online) return { label: 'Not answering', tone: 'bad' };
    if (!this.running) return { label: this.session ? 'Idle' : 'Signed out' };
    if (this.runner.stop_requested) return { label: 'Stopping', tone: 'warn' };
    if (!this.runner.pause_requested) return { label: this.status.state_label, tone: 'good' };
    return { label: this.run.parked ? 'Paused' : 'Pausing', tone: 'warn' };
  },

  async refresh() {
    const ticket = ++this.refreshes;
    try {
      const [status, run] = await Promise.all(['/api/ui2/status', '/api/career/runner'].map(getInTime));
      if (ticket !== this.refreshes) return;
      if (!this.online || !this.build) await this.followBuild();
      Object.assign(this, { status, run, deeds: deedsOf(run.runner), online: true });
      await this.followSession();
    } catch (error) {
      this.online = error instanceof Refusal;
    }
  },

  // The program may have come back as another version, with other pages.
  async followBuild() {
    const { build } = await get('/api/ui2/build');
    if (this.build && build !== this.build) location.reload();
    this.build = build;
  },

  async followSession() {
    const stamp = this.status.signed_in ? sessionStamp(this.status) : '';
    if (stamp !== this.stamp) this.session = stamp ? await get('/api/session') : null;
    this.stamp = stamp;
  },

  // After anything that changed what the account holds.
  reloadSession() {
    this.stamp = 'stale';
    return this.refresh();
  },

  command(path, body) {
    return act(this, async () => {
      await post(`/api/career/${path}`, body);
      await this.refresh();
    });
  },
};
