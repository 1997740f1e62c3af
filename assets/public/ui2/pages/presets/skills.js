// The skills that a preset buys first, and those it never buys.
import { get } from '../../lib/api.js';
import { act, toast } from '../../lib/feedback.js';
import { count } from '../../lib/format.js';
import { remote } from '../../lib/remote.js';

export const skillLists = () => ({
  skills: remote(async () => (await get('/api/skills')).skills),
  busy: false,

  init() { this.skills.load(); },

  // The preset maps each name to its rank.
  get wanted() {
    return Object.entries(this.current.skillAssignments ?? {}).sort((a, b) => a[1] - b[1]).map(([name]) => name);
  },
  get banned() { return this.current.learn_skill_blacklist ?? []; },

  setWanted(names) {
    const skillAssignments = Object.fromEntries(names.map((name, i) => [name, i + 1]));
    this.change({ skillAssignments, selectedSkills: names });
  },

  setBanned(names) { this.change({ learn_skill_blacklist: names }); },

  suggest() {
    return act(this, async () => {
      // The suggestions are made for the saved line-up.
      if (this.$store.live.session && this.$store.lineUp.chosen) await this.$store.lineUp.save();
      const { skills, note } = await get('/api/skills/suggest-buy-list', { preset: this.openName });
      const added = skills.filter((name) => !this.wanted.includes(name));
      this.setWanted([...this.wanted, ...added]);
      toast(`Added ${count(added.length, 'skill')}. ${note}`);
    });
  },
});
