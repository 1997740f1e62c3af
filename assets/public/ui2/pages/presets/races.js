// The races that a preset enters, on the calendar of a career.
import { get } from '../../lib/api.js';
import { TURNS_A_YEAR } from '../../lib/game.js';
import { remote } from '../../lib/remote.js';

export const raceCalendar = () => ({
  races: remote(async () => (await get('/assets/data/voz_race_data.json')).races),
  goals: [],
  year: 0,

  async init() {
    this.races.load();
    if (!this.trainee) return;
    const query = { card_id: this.trainee.id, scenario_id: this.$store.lineUp.offers.data.scenario };
    // The calendar is of use without the goals too.
    this.goals = await get('/api/races/objectives', query).then(({ mandatory }) => mandatory, () => []);
  },

  get trainee() { return this.$store.lineUp.chosen?.trainee; },
  get booked() { return (this.current.extra_race_list ?? []).map(Number); },

  get goalNote() {
    const note = 'Book the races to enter besides those that the career demands.';
    return this.goals.length ? `${note} The goals shown are those of ${this.trainee.name}.` : note;
  },

  // The turns of the year on which there is a race.
  get days() {
    return Array.from({ length: TURNS_A_YEAR }, (_, i) => {
      const turn = this.year * TURNS_A_YEAR + i + 1;
      const races = this.races.data.filter((race) => race.turn === turn);
      const booked = races.find(({ id }) => this.booked.includes(id));
      return { turn, races, booked, goal: this.goals.find((goal) => goal.turn === turn) };
    }).filter(({ races, goal }) => races.length || goal);
  },

  book(day, raceId) {
    const others = this.booked.filter((id) => !day.races.some((race) => race.id === id));
    this.change({ extra_race_list: raceId ? [...others, raceId] : others });
  },
});
