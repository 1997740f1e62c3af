// Social: one saved account's club, donations, follows and cards as its last visit read them; the
// actions queued for its next visit, with Run now and Cancel; its social switches; its trainees
// with star-ups; and its trainer profile. Nothing here talks to the game: the account's visit does.
import { get, poll, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';

const REFRESH_MS = 4000;

// The argument that names what each kind acts on, as the queue checks it.
const MAIN_ARGUMENT = {
  club_invite: 'viewer_id', club_cancel_invite: 'viewer_id', club_kick: 'viewer_id',
  club_promote: 'viewer_id', club_demote: 'viewer_id', club_make_leader: 'viewer_id',
  club_accept_invite: 'circle_id', club_join: 'circle_id', club_donate: 'request_id',
  club_request_item: 'item_id', friend_follow: 'viewer_id', friend_unfollow: 'viewer_id',
  friend_remove_follower: 'viewer_id', item_sell: 'item_id', card_limit_break: 'support_card_id',
  card_level: 'support_card_id', card_upgrade: 'support_card_id', voucher_redeem: 'exchange_id',
};
const ARGUMENT_LABELS = {
  viewer_id: 'Trainer ID', circle_id: 'Club ID', request_id: 'Request ID', item_id: 'Item ID',
  support_card_id: 'Support card ID', exchange_id: 'Voucher trainee',
};
const TABS = [['club', 'Club'], ['queue', 'Queue'], ['trainees', 'Trainees'], ['profile', 'Profile']];

export const social = () => ({
  accounts: [],
  slug: '',
  view: null,
  trainees: null,
  profile: null,
  tab: 'club',
  tabs: TABS.map(([id, title]) => ({ id, title })),
  kind: 'club_refresh',
  argument: '',
  count: 1,
  bio: '',
  pick: { main: '', parent: '', support_card: '' },
  plan: null,
  busy: false,

  async init() {
    const listing = await get('/api/accounts').catch(() => ({ accounts: [] }));
    this.accounts = listing.accounts ?? [];
    this.slug = this.accounts.find((account) => account.active)?.slug ?? this.accounts[0]?.slug ?? '';
    await this.load();
    this.stopPolling = poll(() => this.refresh(), REFRESH_MS);
  },

  destroy() { this.stopPolling?.(); },

  async load() {
    if (!this.slug) return;
    const query = { slug: this.slug };
    [this.view, this.trainees, this.profile] = await Promise.all([
      get('/api/social', query).catch((error) => { toast(error.message, 'bad'); return null; }),
      get('/api/social/trainees', query).then((reply) => reply.trainees).catch(() => null),
      get('/api/social/profile', query).catch(() => null),
    ]);
  },

  async refresh() {
    if (!this.slug || this.busy) return;
    this.view = await get('/api/social', { slug: this.slug }).catch(() => this.view);
  },

  async chooseAccount(slug) {
    this.slug = slug;
    this.plan = null;
    await this.load();
  },

  get kinds() { return Object.entries(this.view?.kinds ?? {}).map(([kind, label]) => ({ kind, label })); },
  get argumentName() { return MAIN_ARGUMENT[this.kind] ?? ''; },
  get argumentLabel() { return ARGUMENT_LABELS[this.argumentName] ?? ''; },
  get queue() { return this.view?.queue ?? []; },
  get results() { return this.view?.results ?? []; },
  get club() { return this.view?.club; },
  get requests() { return this.club?.requests ?? []; },
  get friends() { return this.view?.friends; },
  get settings() { return this.view?.settings ?? {}; },
  get itemChoices() { return Object.entries(this.view?.items ?? {}).map(([id, name]) => ({ id, name })); },
  get statusLine() {
    if (this.view?.running_now) return this.view.running_line || 'A visit of this account is running';
    return this.view?.busy ?? '';
  },
  labelOf(kind) { return this.view?.kinds?.[kind] ?? kind; },
  when(at) { return at ? new Date(at * 1000).toLocaleString() : ''; },

  // Queues the actions; with `runNow` the account's visit starts at once when it can.
  queueActions(actions, runNow = false, done = 'Queued for the next visit') {
    return act(this, async () => {
      const reply = await post('/api/social/queue', { slug: this.slug, actions, run_now: runNow });
      toast(reply.started ? 'Running now' : reply.note || done);
      await this.load();
    });
  },

  queueChosen(runNow) {
    const args = {};
    if (this.argumentName) args[this.argumentName] = this.argument.trim();
    if (this.kind === 'item_sell') args.count = Number(this.count) || 1;
    return this.queueActions([{ kind: this.kind, args }], runNow);
  },

  donate(request) {
    return this.queueActions([{ kind: 'club_donate', args: { request_id: request.request_id } }]);
  },

  runNow() {
    return act(this, async () => {
      const reply = await post('/api/social/run', { slug: this.slug });
      toast(reply.started ? 'The visit started' : reply.note, reply.started ? 'good' : 'bad');
      await this.load();
    });
  },

  cancel(id = '') {
    return act(this, async () => {
      const reply = await post('/api/social/cancel', { slug: this.slug, id });
      toast(`${reply.dropped} action(s) taken back`);
      await this.load();
    });
  },

  setSwitch(name, value) {
    return act(this, async () => {
      const reply = await post('/api/social/settings', { slug: this.slug, [name]: value });
      this.view = { ...this.view, settings: reply.settings };
      toast('Saved for the next visit');
    });
  },

  starUp(row) {
    return act(this, async () => {
      const reply = await post('/api/social/star_up', { slug: this.slug, card_ids: [row.card_id], expect_steps: 1 });
      toast(reply.started ? 'Star up started' : reply.detail);
      await this.load();
    });
  },

  cancelUpgrades() {
    return act(this, async () => {
      await post('/api/social/upgrade_cancel', { slug: this.slug });
      toast('Queued trainee upgrades dropped');
      await this.load();
    });
  },

  queueBio() {
    return this.queueActions([{ kind: 'profile_set', args: { field: 'bio', comment: this.bio } }]);
  },

  randomize() { return this.queueActions([{ kind: 'profile_refresh' }]); },

  get choices() { return this.profile?.choices ?? { mains: [], parents: [], cards: [] }; },

  // One profile field set from the editor's choices, at the next visit.
  queueProfilePick(field) {
    const keys = { main: 'card_id', parent: 'trained_chara_id', support_card: 'support_card_id' };
    const id = Number(this.pick[field]);
    if (!id) return undefined;
    return this.queueActions([{ kind: 'profile_set', args: { field, [keys[field]]: id } }]);
  },

  // The Potential Level plan is shown first; the run confirms the step count that it showed.
  previewPotential() {
    return act(this, async () => {
      this.plan = await post('/api/potential/preview', { slug: this.slug });
    });
  },

  runPotential() {
    return act(this, async () => {
      const reply = await post('/api/potential/run', { slug: this.slug, expect_steps: this.plan.steps });
      toast(reply.started ? 'The level-ups started' : reply.detail);
      this.plan = null;
      await this.load();
    });
  },

  get planLine() {
    const plan = this.plan?.accounts?.[0]?.plan;
    if (!plan) return this.plan?.accounts?.[0]?.error ?? '';
    const bound = plan.money_upper_bound ? 'at most ' : '';
    return `${plan.steps.length} level-up(s) on ${plan.cards_raised} trainee(s), ${bound}${plan.money_used} Monies`;
  },
});
