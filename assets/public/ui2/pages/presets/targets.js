// The order of the stats, and how high each should go.

const USUAL_PRIORITY = ['speed', 'stamina', 'power', 'wit', 'guts'];
const USUAL_TARGETS = [1150, 750, 950, 450, 700];

export const statTargets = () => ({
  get scoring() { return this.current.scoring_v2 ?? {}; },
  get priority() { return this.scoring.stat_priority ?? USUAL_PRIORITY; },
  get targets() { return this.scoring.stat_targets ?? USUAL_TARGETS; },
  get custom() { return this.scoring.stat_targets_mode === 'custom'; },

  setPriority(stats) { this.change({ 'scoring_v2.stat_priority': stats }); },
  setTarget(index, value) { this.change({ 'scoring_v2.stat_targets': this.targets.with(index, value) }); },

  setCustom(custom) {
    this.change({ 'scoring_v2.stat_targets_mode': custom ? 'custom' : 'auto', 'scoring_v2.stat_targets': [...this.targets] });
  },
});
