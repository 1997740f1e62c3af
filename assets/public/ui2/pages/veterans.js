// Veterans: the account's trained characters, their sparks and their families.
import { post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { number } from '../lib/format.js';
import { remote } from '../lib/remote.js';

const BRANCHES = { p1: ['gp1', 'gp2'], p2: ['gp3', 'gp4'] };

export const veterans = () => ({
  box: remote(async () => (await post('/api/veterans/list')).veterans),
  query: '',
  order: ParentFilter.orders[0],
  opened: null,
  busy: false,

  init() { this.box.load(); },

  get shown() { return ParentFilter.apply(this.box.data, this.query, this.order); },

  isLocked: (veteran) => veteran.lock_queued ?? veteran.is_locked,
  ownSparks: ({ sparks }) => sparks.filter(({ self }) => self).map((spark) => ({ ...spark, stars: spark.self })),

  family({ id }) {
    const tree = this.$store.live.session.parents.find(({ instance_id }) => Number(instance_id) === id)?.tree ?? {};
    const isKnown = (relative) => relative?.card_id;
    return Object.entries(BRANCHES)
      .map(([parent, above]) => ({ parent: tree[parent], grandparents: above.map((key) => tree[key]).filter(isKnown) }))
      .filter(({ parent }) => isKnown(parent));
  },

  toggleLock(veteran) {
    return act(this, async () => {
      const reply = await post('/api/veterans/lock', { ids: [veteran.id], lock: !this.isLocked(veteran) });
      if (reply.queued) toast(reply.detail);
      await this.box.load();
    });
  },

  async remove(veteran) {
    const agreed = await ask({
      title: `Delete ${veteran.name}?`,
      text: `This veteran (${veteran.grade}, ${number(veteran.rank_score)}) is deleted in the game, and cannot be brought back.`,
      action: 'Delete',
      danger: true,
    });
    if (!agreed) return;
    await act(this, async () => {
      const reply = await post('/api/veterans/delete', { ids: [veteran.id] });
      toast(reply.detail, reply.count ? 'good' : 'bad');
      await Promise.all([this.box.load(), this.$store.live.reloadSession()]);
    });
  },
});
