// The rules that stop a run, or delete a career that is not worth finishing.
import { ask } from '../../lib/feedback.js';

const LEVEL_TESTS = { at_least: 'at least', below: 'below' };

const KINDS = {
  stat: {
    name: 'A stat',
    targets: ['Speed', 'Stamina', 'Power', 'Guts', 'Wit', 'Total stats', 'Skill points', 'Fans'],
    tests: LEVEL_TESTS,
    value: 1000,
  },
  aptitude: {
    name: 'An aptitude',
    targets: ['Turf', 'Dirt', 'Sprint', 'Mile', 'Medium', 'Long', 'Front', 'Pace', 'Late', 'End'],
    tests: LEVEL_TESTS,
    value: 'S',
  },
  condition: {
    name: 'A condition',
    targets: ['Fast Learner', 'Charming ○', 'Hot Topic', 'Practice Perfect ○', 'Night Owl', 'Slacker', 'Migraine'],
    tests: { has: 'present', lacks: 'absent' },
  },
  skill: { name: 'A skill', tests: { has: 'learned', lacks: 'not learned' } },
  hint: { name: 'A skill hint', tests: { has: 'hinted', lacks: 'not hinted' } },
};

const OUTCOMES = { now: 'Stop at once', after: 'Stop after the career', discard: 'Delete the career' };

function blankRule(on) {
  const { targets, tests, value } = KINDS[on];
  return { on, what: targets?.[0] ?? '', cmp: Object.keys(tests)[0], value, then: 'now', turn: '' };
}

export const stopRules = () => ({
  kinds: KINDS,
  outcomes: OUTCOMES,
  draft: blankRule('stat'),

  get kind() { return KINDS[this.draft.on]; },
  get rules() { return this.current.stop_when ?? []; },

  resetDraft() { Object.assign(this.draft, blankRule(this.draft.on)); },

  describe({ on, what, cmp, value, then, from_turn, check_turn }) {
    const turn = check_turn ? `at turn ${check_turn}` : from_turn && `from turn ${from_turn}`;
    const words = [OUTCOMES[then] ?? OUTCOMES.now, 'when', what, 'is', KINDS[on]?.tests[cmp] ?? cmp, value, turn];
    return words.filter((word) => word || word === 0).join(' ');
  },

  async addRule() {
    const { turn, ...rule } = this.draft;
    const deletes = rule.then === 'discard';
    if (turn) rule[deletes ? 'check_turn' : 'from_turn'] = turn;
    const text = `${this.describe(rule)}. Velmor will not ask again, and the TP is not returned.`;
    if (deletes && !await ask({ title: 'Let this rule delete careers?', text, action: 'Allow deleting', danger: true })) return;
    this.change({ stop_when: [...this.rules, rule] });
  },

  removeRule(index) { this.change({ stop_when: this.rules.toSpliced(index, 1) }); },
});
