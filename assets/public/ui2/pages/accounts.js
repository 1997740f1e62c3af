// Accounts: the saved game accounts, and the ways to add more.
import { get, poll, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { count, line } from '../lib/format.js';
import { remote } from '../lib/remote.js';

const POLL_MS = 2000;

export const accounts = () => ({
  saved: null,
  activity: null,
  job: {},
  attention: null,
  watched: '',
  busy: false,
  stopPolling: null,

  init() {
    this.saved = remote(async () => {
      const reply = await get('/api/accounts');
      this.job = reply.op ?? {};
      this.attention = reply.attention;
      return reply.accounts;
    });
    this.stopPolling = poll(() => this.saved.load(), POLL_MS);
  },

  destroy() { this.stopPolling(); },

  facts: ({ viewer_id, card: { today } }) => line(`Trainer ID ${viewer_id}`, `${count(today.careers, 'career')} today`),

  toggleActivity({ slug }) {
    this.activity = remote(async () => (await get('/api/accounts/activity', { slug })).rows);
    this.watched = this.watched === slug ? '' : slug;
    if (this.watched) this.activity.load();
  },

  async send(path, body) {
    const reply = await post(path, body);
    if (reply.detail) toast(reply.detail);
    await Promise.all([this.saved.load(), this.$store.live.refresh()]);
  },

  add(form) {
    const entered = Object.fromEntries(new FormData(form));
    const viewer_id = entered.viewer_id.replaceAll(' ', '');
    return act(this, async () => {
      await this.send('/api/accounts', { ...entered, viewer_id, verify: Boolean(this.$store.live.session) });
      form.reset();
    });
  },

  async setPassword({ slug, label, viewer_id }) {
    const transfer_password = await ask({
      title: label,
      text: 'Enter the password that is set in the game under Data Link. Velmor needs it to come back to this account.',
      label: 'Data Link password',
      secret: true,
      action: 'Save',
    });
    if (transfer_password) await act(this, () => this.send('/api/accounts', { slug, label, viewer_id, transfer_password }));
  },

  verify({ slug }) { return act(this, () => this.send('/api/accounts/verify', { slug })); },

  switchTo({ slug, is_active }) {
    // The active account is already the chosen one; only the game is somewhere else.
    if (is_active) return act(this, () => this.send('/api/accounts/reach'));
    return act(this, () => this.send('/api/accounts/switch', { slug }).catch(async (error) => {
      if (!error.reply?.strands) throw error;
      const agreed = await ask({ title: 'Switch with no way back?', text: error.message, action: 'Switch anyway', danger: true });
      if (agreed) await this.send('/api/accounts/switch', { slug, force: true });
    }));
  },

  async remove({ slug, label }) {
    const text = 'Velmor forgets it and its Data Link password. The account stays in the game.';
    if (await ask({ title: `Remove ${label}?`, text, action: 'Remove', danger: true })) {
      await act(this, () => this.send('/api/accounts/delete', { slug }));
    }
  },

  async signOut() {
    const text = 'A career that is being played stops, and stays open in the game.';
    if (await ask({ title: 'Sign out of the game?', text, action: 'Sign out' })) await act(this, () => this.send('/api/logout'));
  },

  async forgetSteam() {
    const text = 'The saved sign-in is deleted, so you will have to enter it again.';
    if (!await ask({ title: 'Forget the Steam sign-in?', text, action: 'Forget it', danger: true })) return;
    await act(this, async () => {
      await post('/api/steam/logout');
      await this.send('/api/logout');
    });
  },
});

export const accountImport = () => ({
  text: '',
  refusedLines: [],
  busy: false,

  submit() {
    return act(this, async () => {
      const { results, detail } = await post('/api/accounts/import', { text: this.text });
      this.refusedLines = results.filter(({ ok }) => !ok);
      if (!this.refusedLines.length) this.text = '';
      toast(detail, this.refusedLines.length ? 'bad' : 'good');
      await this.saved.load();
    });
  },
});

export const rerollerImport = () => ({
  folder: '',
  report: null,
  keys: [],
  busy: false,

  get verdict() {
    const { found, problem, accounts: listed } = this.report;
    return problem ?? (found ? `Found ${count(listed.length, 'account')}.` : 'No Solvane database was found there.');
  },

  scan() {
    return act(this, async () => {
      this.report = await post('/api/solvane/scan', { folder: this.folder });
      this.keys = [];
    });
  },

  importPicked() {
    const { folder, keys } = this;
    return act(this, () => this.send('/api/solvane/import', { folder, keys, verify: Boolean(this.$store.live.session) }));
  },
});
