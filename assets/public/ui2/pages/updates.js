// The Updates card: which build runs, what the release feed offers, and the buttons that install
// it, go back to the build before, and restart.
import { get, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';

// A restarting Velmor is away for a few seconds; the page looks again this often until it is back.
const RECONNECT_MS = 1000;

export const updates = () => ({
  busy: false,
  version: null,
  behaviour: { update_auto_restart: false, update_check_periodic: true },
  autoRestart: true,

  async init() {
    await act(this, () => this.load());
  },

  async load() {
    const [version, behaviour] = await Promise.all([get('/api/version'), get('/api/settings/app')]);
    this.version = version;
    this.behaviour = behaviour;
  },

  // The last check, whether the user's or the periodic one.
  get check() { return this.version?.latest !== undefined ? this.version : this.version?.update_check_last; },
  get checkedAt() {
    const at = this.version?.update_check_last?.checked_at;
    return at ? new Date(at * 1000).toLocaleString() : 'Not yet';
  },

  checkNow() {
    return act(this, async () => {
      this.version = await get('/api/version', { check_update: '1' });
      const { latest, update_available, verify_detail, newer_release } = this.version;
      if (latest === null) toast('The release feed could not be reached. The Logs page says why.', 'bad');
      else if (update_available) toast(`Velmor ${latest} is available.`);
      else if (newer_release) toast(verify_detail, 'bad');
      else toast('This is the newest Velmor.');
    });
  },

  install() { return this.change('/api/update/apply', { auto_restart: this.autoRestart }); },
  rollBack() { return this.change('/api/update/rollback', {}); },
  restart() { return this.change('/api/restart', {}); },

  change(path, body) {
    return act(this, async () => {
      const reply = await post(path, body);
      toast(reply.detail ?? reply.message ?? 'Done.');
      if (reply.restarting || path === '/api/restart') await this.reconnect(reply.port);
      else await this.load();
    });
  },

  // Waits for the new copy: it answers once the old one has gone.
  async reconnect() {
    const before = this.version?.started_at;
    for (;;) {
      await new Promise((done) => setTimeout(done, RECONNECT_MS));
      try {
        await this.load();
        if (this.version.started_at !== before) return;
      } catch {
        // Still restarting.
      }
    }
  },

  setBehaviour(name, value) {
    return act(this, async () => {
      this.behaviour = await post('/api/settings/app', { [name]: value });
      toast('Saved.');
    });
  },
});
