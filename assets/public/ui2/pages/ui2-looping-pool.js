// The Pool loop planner of the Looping panel: three to five characters who breed each other,
// career after career. Suggest proposes the cast that fits best; the planner shows whose turn it is,
// the careers planned after it, the skill ladder and the decks that would block a member. It works
// inside the Looping panel and saves through it.
import { get } from '../lib/api.js';
import { act } from '../lib/feedback.js';
import { remote } from '../lib/remote.js';

const GOALS = [['skills', 'Target skills'], ['stat', 'One stat'], ['affinity', 'Best affinity']];
const SIZES = [3, 4, 5];

export const loopingPool = () => ({
  suggestion: remote(() => get('/api/looping/suggest'), null),

  get pool() { return this.preview.data?.pool; },
  get goals() { return GOALS; },
  get sizes() { return SIZES; },
  get cast() { return this.settings.cast ?? {}; },
  get members() { return this.pool?.settings?.members ?? []; },
  get owned() { return this.pool?.owned ?? []; },
  get clashes() { return Object.entries(this.pool?.deck_clash ?? {}); },
  // The suggested loops, largest usable first.
  get proposals() {
    const data = this.suggestion.data;
    return data ? ['four', 'five', 'three'].map((size) => data[size]).filter(Boolean) : [];
  },

  role(index) { return this.pool?.roles?.[index] ?? ''; },
  isMember(chara) { return this.members.some((member) => member.chara === chara); },
  clashName(chara) {
    return this.owned.find((entry) => String(entry.chara) === chara)?.name ?? `Voz ${chara}`;
  },

  suggest() { return act(this, () => this.suggestion.load()); },

  useProposal(proposal) {
    return this.save({ cast: { members: proposal.charas, size: proposal.charas.length } }, 'The loop\'s cast is set');
  },

  toggleMember(chara, on) {
    const members = this.members.map((member) => member.chara).filter((id) => id !== chara);
    if (on) members.push(chara);
    return this.save({ cast: { members } }, 'The loop\'s cast is set');
  },

  setCast(key, value) { return this.save({ cast: { [key]: value } }); },

  toggleTarget(key, on) {
    const targets = (this.pool?.settings?.targets ?? []).map((target) => target.key).filter((k) => k !== key);
    if (on) targets.push(key);
    return this.setCast('targets', targets);
  },
  isTarget(key) { return (this.pool?.settings?.targets ?? []).some((target) => target.key === key); },
});
