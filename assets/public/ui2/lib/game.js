// The game's fixed terms.

export const CAREER_TURNS = 78;
export const CAREER_TP = 30;
export const TURNS_A_YEAR = 24;
export const YEARS = ['Junior', 'Classic', 'Senior'];
export const STATS = ['speed', 'stamina', 'power', 'guts', 'wit'];
export const SCENARIOS = ['URA Finale', 'Unity Cup', 'Grand Live', 'Make a New Track', 'Grand Masters'];

const MOODS = ['Awful', 'Bad', 'Normal', 'Good', 'Great'];
const MONTHS = 'Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec'.split(' ');

// The actions that use up a turn.
export const DEEDS = ['train', 'race', 'rest', 'recreation', 'medic'];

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

// The runner puts a race's ids before its name.
export const raceName = (label) => label.replace(/^[\d ]+/, '') || 'a race';

function raceText(label, place) {
  if (!place) return `Entered ${raceName(label)}`;
  return `${['Won', '2nd in', '3rd in'][place - 1] ?? `${place}th in`} ${raceName(label)}`;
}

// What a row of the runner's action history did.
export function deedText({ action, facility, place }) {
  if (action === 'train') return `Trained ${facility}`;
  if (action === 'race') return raceText(facility, place);
  return { rest: 'Rested', recreation: 'Went out', medic: 'Went to the infirmary' }[action];
}

// The colour that stands for such a row.
export function deedColour({ action, facility }) {
  const stat = action === 'train' && facility.toLowerCase();
  if (STATS.includes(stat)) return `var(--${stat})`;
  return action === 'race' ? 'var(--ink)' : 'var(--edge)';
}
