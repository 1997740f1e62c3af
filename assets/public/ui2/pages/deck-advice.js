// Advice on the deck of the next career: a deck built for the chosen trainee, the chosen deck judged
// by this account's careers, and the lenders to borrow the sixth card from.
import Alpine from '../vendor/alpine.js';
import { get, post } from '../lib/api.js';
import { act, ask, toast } from '../lib/feedback.js';
import { capital } from '../lib/format.js';
import { answerView } from './community.js';
import { remote } from '../lib/remote.js';

const lineUp = () => Alpine.store('lineUp');
const cardIds = (deck) => (deck?.cards ?? []).map(({ id }) => Number(id)).filter(Boolean);
const idsIn = (text) => [...new Set(text.split(/[\s,]+/).filter((word) => /^\d+$/.test(word)).map(Number))];

// A row of the program's deck in the form that views/shared/deck-cards.html shows.
const shownCard = ({ name, rarity, category, source, limit_break }) => ({
  name: source === 'borrow' ? `${name} (borrowed)` : name,
  rarity: `${rarity ?? ''}${limit_break == null ? '' : ` LB${limit_break}`}`.trim(),
  type: capital(category ?? ''),
});

async function fetchRecommendation() {
  const { chosen, offers } = lineUp();
  const reply = await get('/api/deck/recommend', { trainee_card_id: chosen.trainee.id, scenario_id: offers.data.scenario ?? 0 });
  return { ...reply, cards: (reply.deck ?? []).map(shownCard) };
}

async function fetchForecast(cards) {
  const { chosen, offers } = lineUp();
  return post('/api/deck/forecast', { card_id: chosen.trainee.id, support_card_ids: cards, scenario_id: offers.data.scenario ?? 0 });
}

// The community site's rating of the chosen deck. A card's limit break is sent when the deck says it.
async function fetchSiteRating() {
  const cards = lineUp().chosen.deck.cards.map(({ id, limit_break_count }) => ({ id: Number(id), limit_break_count }));
  return answerView(await post('/api/qorv/deck', { cards }));
}

async function fetchRanking() {
  const { chosen, offers } = lineUp();
  const reply = await post('/api/deck/suggest', { card_id: chosen.trainee.id, scenario_id: offers.data.scenario ?? 0, current_ids: cardIds(chosen.deck) });
  return { ...reply, deck: reply.deck ?? [] };
}

export const deckAdvice = () => ({
  recommendation: remote(fetchRecommendation, null),
  forecast: remote(fetchForecast, null),
  ranking: remote(fetchRanking, null),
  lenders: remote(async () => (await get('/api/deck/lenders')).lenders ?? {}, {}),
  siteRating: remote(fetchSiteRating, null),
  siteUsable: false,
  asked: {},
  lenderText: '',
  busy: false,

  async init() {
    this.lenders.load();
    this.siteUsable = (await get('/api/qorv/status').catch(() => ({}))).usable === true;
  },

  show(name, ...args) {
    this.asked[name] = true;
    return this[name].load(...args);
  },

  get composition() {
    const wanted = this.recommendation.data?.composition ?? {};
    return Object.entries(wanted).map(([category, count]) => `${count} ${category}`).join(', ');
  },

  // The card that the recommended deck borrows, and the lenders saved for it.
  get borrowed() { return this.recommendation.data?.borrowed ?? null; },
  get savedLenders() { return this.borrowed ? this.lenders.data[String(this.borrowed.support_card_id)] ?? [] : []; },

  forecastRecommended() {
    return this.show('forecast', (this.recommendation.data?.deck ?? []).map(({ support_card_id }) => support_card_id));
  },
  forecastChosen() { return this.show('forecast', cardIds(lineUp().chosen.deck)); },

  async apply() {
    const borrowed = this.borrowed;
    const agreed = await ask({
      title: 'Use the recommended deck?',
      text: borrowed
        ? `It becomes the deck of the next career. To borrow ${borrowed.name}, Velmor may follow lenders in the game, and each follow counts against the account's limit of follows.`
        : 'It becomes the deck of the next career.',
      action: borrowed ? 'Use it, and follow lenders' : 'Use it',
    });
    if (!agreed) return;
    await act(this, async () => {
      const { chosen } = lineUp();
      const reply = await post('/api/deck/apply', { trainee_card_id: chosen.trainee.id, scenario_id: lineUp().offers.data.scenario ?? 0 });
      const followed = reply.follows_spent ? ` Velmor followed ${reply.follows_spent} lender${reply.follows_spent === 1 ? '' : 's'}.` : '';
      toast(reply.applied ? `The recommended deck is chosen.${followed}` : `Nothing was changed.${followed}`);
      if (reply.applied) await lineUp().reloadSelection();
    });
  },

  findLenders() {
    return act(this, async () => {
      const { viewer_ids } = await post('/api/deck/lenders/find', { support_card_id: this.borrowed.support_card_id, save: true });
      toast(viewer_ids.length ? `Found ${viewer_ids.length} lenders, and saved them.` : 'No lender was found.');
      await this.lenders.load();
    });
  },

  saveLenders(viewerIds) {
    return act(this, async () => {
      await post('/api/deck/lenders', { support_card_id: this.borrowed.support_card_id, viewer_ids: viewerIds });
      this.lenderText = '';
      await this.lenders.load();
      toast('Saved.');
    });
  },

  addLenders() {
    const added = idsIn(this.lenderText);
    if (!added.length) return toast('Enter the trainer ids of the lenders, with commas between.', 'bad');
    return this.saveLenders([...new Set([...this.savedLenders, ...added])]);
  },

  async forgetLenders() {
    const agreed = await ask({
      title: 'Forget the saved lenders?',
      text: `Velmor forgets the ${this.savedLenders.length} lenders saved for ${this.borrowed.name}.`,
      action: 'Forget them',
      danger: true,
    });
    if (agreed) await this.saveLenders([]);
  },
});
