// The game's fixed terms.

export const CAREER_TURNS = 78;
export const CAREER_TP = 30;
export const TURNS_A_YEAR = 24;
export const YEARS = ['Junior', 'Classic', 'Senior'];
export const STATS = ['speed', 'stamina', 'power', 'guts', 'wit'];
export const SCENARIOS = ['URA Finale', 'Unity Cup', 'Grand Live', 'Make a New Track', 'Grand Masters'];

const MOODS = ['Awful', 'Bad', 'Normal', 'Good', 'Great'];
const MONTHS = 'Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec'.split(' ');

export const characterOf = (cardId) => Math.floor(cardId / 100);
export const moodName = (motivation) => MOODS[motivation - 1] ?? '';
export const scenarioName = (id) => SCENARIOS[id - 1] ?? '';

// "Early Jul"
export function period(turn) {
  const half = (turn - 1) % TURNS_A_YEAR;
  return `${half % 2 ? 'Late' : 'Early'} ${MONTHS[Math.floor(half / 2)]}`;
}

export function turnDate(turn) {
  const year = YEARS[Math.floor((turn - 1) / TURNS_A_YEAR)];
  return year ? `${year} year, ${period(turn)}` : 'Finale';
}

// What a row of the runner's action history did.
export function deedText({ action, facility }) {
  if (action === 'train') return `Trained ${facility}`;
  if (action === 'race') return facility ? `Raced: ${facility}` : 'Raced';
  const deeds = { rest: 'Rested', recreation: 'Went out', medic: 'Went to the infirmary' };
  return deeds[action] ?? action.charAt(0).toUpperCase() + action.slice(1).replaceAll('_', ' ');
}

// The colour that stands for such a row.
export function deedColour({ action, facility }) {
  const stat = action === 'train' && facility.toLowerCase();
  if (STATS.includes(stat)) return `var(--${stat})`;
  return action === 'race' ? 'var(--ink)' : 'var(--edge)';
}
