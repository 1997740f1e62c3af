// The choices for the next career. They start from what was saved, and what is missing there is
// filled with a first choice that the game accepts.
import Alpine from '../vendor/alpine.js';
import { get, post } from '../lib/api.js';
import { act, toast } from '../lib/feedback.js';
import { capital } from '../lib/format.js';
import { clashes, completed, gaps } from '../lib/line-up-rules.js';
import { remote } from '../lib/remote.js';

const byRankScore = (a, b) => b.rank_score - a.rank_score;
const byLimitBreak = (a, b) => b.limit_break_count - a.limit_break_count;
const friendKey = (friend) => friend && `${friend.viewer_id}/${friend.support_card_id}`;
const deckKey = (deck) => deck && `${deck.id}/${deck.name}`;
const parentKey = (parent) => parent && `${parent._is_guest ? parent.viewer_id : 'own'}/${parent.instance_id}`;

async function fetchOffers(refresh = false) {
  const { session } = Alpine.store('live');
  const [lenders, { presets }, characters, { scenario_id }] = await Promise.all([
    // A career that is under way can go on without the lenders.
    post('/api/career/friends', { refresh }).catch((error) => ({ problem: error.message })),
    get('/api/presets'),
    // Without it, only the cards' own ids and the trainee's character are compared.
    get('/api/training/support-charas').catch((error) => ({ problem: error.message })),
    get('/api/settings/scenario'),
  ]);
  return {
    trainees: session.razo,
    decks: session.decks.filter(({ cards }) => cards.some(({ id }) => Number(id))),
    parents: session.parents.filter((parent) => !parent._is_guest).sort(byRankScore),
    friends: (lenders.friends ?? []).sort(byLimitBreak),
    guests: lenders.guest_parents ?? [],
    lendersProblem: lenders.problem,
    presets: presets.map(({ name }) => name),
    cast: characters.charas ?? {},
    castProblem: characters.problem && 'Velmor could not read which characters the support cards show, so it cannot warn when two of them show the same character.',
    scenario: scenario_id,
  };
}

// A deck that Velmor put together goes into a slot under a name of its own, with cards that the
// slot does not hold in the game. It is kept as it was saved.
function deckOf(saved, offers) {
  const slot = offers.decks.find((deck) => String(deck.id) === String(saved?.id));
  const ids = (deck) => deck.cards.map(({ id }) => String(id)).join();
  const ownMake = slot && saved.cards?.length && saved.name !== slot.name && ids(saved) !== ids(slot);
  const shown = (card) => ({ ...card, rarity: card.rarity ?? '', type: capital(card.type ?? '') });
  return ownMake ? { ...saved, cards: saved.cards.map(shown) } : slot;
}

// The saved selection, in terms of what the account holds today. Lenders come and go, and the
// program looks for a saved card again at the start, so what is borrowed is kept as it is.
function restored(saved, offers) {
  const same = (key, wanted) => (offer) => String(offer[key]) === String(wanted?.[key]);
  const parent = (wanted) => (wanted?._is_guest ? wanted : offers.parents.find(same('instance_id', wanted)));
  return {
    trainee: offers.trainees.find(same('id', saved.trainee)),
    deck: deckOf(saved.deck, offers),
    friend: saved.friend ?? undefined,
    parents: [0, 1].map((slot) => parent(saved.veterans?.[slot])),
    preset: [saved.preset, 'Default', ...offers.presets].find((name) => offers.presets.includes(name)),
    careers: saved.careers ?? 1,
    clocks: saved.clocks ?? false,
  };
}

function runRequest({ trainee, deck, friend, parents, preset, careers, clocks }) {
  const [first, second] = parents;
  return {
    card_id: trainee.id,
    deck_id: deck.id,
    support_card_ids: deck.cards.map(({ id }) => id),
    friend_viewer_id: friend.viewer_id,
    friend_card_id: friend.support_card_id,
    parent_id_1: first.instance_id,
    ...(second._is_guest
      ? { rental_viewer_id: second.viewer_id, rental_trained_chara_id: second.instance_id }
      : { parent_id_2: second.instance_id }),
    ...runOptions({ preset, careers, clocks }),
  };
}

function runOptions({ preset, careers, clocks }) {
  return {
    preset_name: preset,
    burn_clocks: clocks,
    dev_mode: careers !== 1,
    dev_run_limit: careers,
    run_limit_locked: true,
  };
}

export const lineUp = {
  offers: remote(fetchOffers, null),
  chosen: null,
  busy: false,
  refusal: '',
  deckKey,
  friendKey,
  parentKey,

  init() {
    Alpine.watch(() => Alpine.store('live').session, (session) => session && this.offers.load());
    Alpine.watch(() => this.offers.data, (offers) => offers && this.restore(offers));
  },

  restore(offers) {
    const saved = Alpine.store('live').session?.selection ?? {};
    this.chosen = completed(restored(saved, offers), offers, offers.cast);
  },

  // A career that the game still holds, from an earlier run or from playing by hand.
  get openCareer() {
    const career = Alpine.store('live').wallet?.career;
    return career?.active ? career : null;
  },

  get problems() {
    if (!this.chosen) return [];
    const lacksPreset = this.chosen.preset ? [] : ['Create a preset on the Presets page.'];
    return [...gaps(this.chosen), ...lacksPreset, ...clashes(this.chosen, this.offers.data.cast)];
  },

  get canRun() {
    const blocked = !this.chosen || (this.problems.length > 0 && !this.openCareer);
    return !blocked && !this.busy && !Alpine.store('live').running;
  },

  // The offers, and before them the chosen one when it is not among them.
  including(offers, chosen, key) {
    return !chosen || offers.some((offer) => key(offer) === key(chosen)) ? offers : [chosen, ...offers];
  },

  clashesWith(change) {
    const { cast } = this.offers.data;
    const without = Object.fromEntries(Object.keys(change).map((key) => [key, undefined]));
    return clashes({ ...this.chosen, ...change }, cast).length > clashes({ ...this.chosen, ...without }, cast).length;
  },

  choose(change) {
    Object.assign(this.chosen, change);
    this.refusal = '';
    return this.save().catch((error) => toast(error.message, 'bad'));
  },

  // This one also reaches a run that is going on.
  async chooseClocks(clocks) {
    await this.choose({ clocks });
    const live = Alpine.store('live');
    if (live.running) await live.command('runner/burn_clocks', { burn_clocks: clocks });
  },

  chooseScenario(id) {
    return act(this, async () => {
      this.offers.data.scenario = (await post('/api/settings/scenario', { scenario_id: id })).scenario_id;
    });
  },

  // After the program has changed the saved selection itself.
  async reloadSelection() {
    const { selection } = await get('/api/session');
    Alpine.raw(Alpine.store('live').session).selection = selection;
    if (this.offers.data) this.restore(this.offers.data);
  },

  save() {
    const { parents, ...rest } = this.chosen;
    const selection = { ...rest, veterans: parents.filter(Boolean) };
    // Not through the store's proxy: the session is the same one, and needs no reloading.
    Alpine.raw(Alpine.store('live').session).selection = selection;
    return post('/api/selection', { selection });
  },

  async run() {
    Object.assign(this, { busy: true, refusal: '' });
    try {
      await this.save();
      const goesOn = this.openCareer && (this.chosen.careers === 1 || this.problems.length > 0);
      await post('/api/career/run', (goesOn ? runOptions : runRequest)(this.chosen));
      location.hash = 'dashboard';
    } catch (error) {
      this.refusal = error.message;
    }
    await Alpine.store('live').refresh();
    this.busy = false;
  },
};
