// The plain settings of a preset, by the tab that shows them.
import { amount, choice, toggle } from '../../lib/fields.js';

const spendsCarats = (text) => ({ title: 'Let this preset spend carats?', text, action: 'Allow spending' });
const TP_MODES = [[0, 'Never'], [1, 'With drinks'], [2, 'With drinks, then carats'], [3, 'With carats']];
const FIRST_CARAT_TP_MODE = 2;

export const FIELDS_BY_TAB = {
  'Training': [
    choice('training_engine', 'Engine', [['v2', 'Weighted scores'], ['eclipse', 'Logic Based'], ['galaxy', 'Galaxy']],
      { hint: 'How the trainings of a turn are compared.' }),
    amount('scoring_v2.max_failure_chance', 'Highest chance of failure', { hint: 'In percent. Riskier trainings are passed over.', fallback: 20, min: 0, max: 100 }),
    toggle('scoring_v2.risky_training', 'Take more risk for a large gain'),
    amount('rest_threshold', 'Rest at this energy', { min: 1, max: 100, blank: 'Auto' }),
  ],
  'Races': [
    choice('default_running_style', 'Running style', [[0, 'Automatic'], [1, 'Front Runner'], [2, 'Pace Chaser'], [3, 'Late Surger'], [4, 'End Closer']]),
    toggle('adapt_running_style', 'Change a style that suits her badly', { fallback: true }),
    toggle('force_goal_races', 'Protect fan goals', { hint: 'Enters extra races when a goal would be missed.', fallback: true }),
    toggle('use_race_intelligence', 'Prefer races that went well before'),
    choice('unity_config.opponent_policy', 'Unity Cup opponent', [['', 'The first offered'], ['safe', 'A safe one'], ['aggressive', 'A strong one']],
      { hint: 'The Logic Based engine picks its own.' }),
  ],
  'Skills': [
    amount('learn_skill_threshold', 'Buy once she has this many skill points', { fallback: 444, min: 1 }),
    toggle('learn_skill_only_user_provided', 'Buy only the skills on my list'),
    toggle('manual_purchase_at_end', 'Save all points for the end of the career'),
  ],
  'Events': [
    toggle('event_priority.enabled', 'Choose by my preferred outcomes', { hint: 'Otherwise Velmor takes the option that it scores highest.' }),
  ],
  'Stop rules': [
    amount('stop_on_turn', 'Stop at turn', { hint: 'Leaves the career open, so that you can finish it by hand.', min: 1, max: 78, blank: 'Never' }),
    amount('discard_max_in_a_row', 'Most careers to delete in a row', { hint: 'The run stops when your rules have deleted this many.', fallback: 5, min: 1 }),
    toggle('auto_swap_rejected_parents', 'Replace parents that the game refuses', { fallback: true }),
    toggle('auto_abandon_stuck_career', 'Delete a career that is stuck', {
      hint: 'In a run of several careers, deletes it and starts the next.',
      warning: (on) => on && { title: 'Let this preset delete careers?', text: 'A career that cannot go on is deleted without asking again.', action: 'Allow deleting' },
    }),
  ],
  'Spending': [
    choice('allow_recover_tp', 'Restore TP when empty', TP_MODES, {
      hint: 'The choices with carats spend them.',
      warning: (mode) => mode >= FIRST_CARAT_TP_MODE && spendsCarats('Whenever TP is too low for a career, Velmor buys more without asking again.'),
    }),
    choice('clock_policy', 'Alarm clocks', [['use', 'Use those I have'], ['buy', 'Buy more with carats'], ['never', 'Never use one']], {
      hint: 'When Setup lets lost races be retried. Buying spends carats.',
      warning: (policy) => policy === 'buy' && spendsCarats('When the alarm clocks run out, Velmor buys more without asking again.'),
    }),
    amount('clock_buy_limit', 'Most clocks to buy in a career', { fallback: 3, min: 0 }),
  ],
};
