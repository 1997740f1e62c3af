// Which line-ups the game accepts. A line-up is {trainee, deck, friend, parents}; `cast` maps a
// support card's id to the characters on it.
import { characterOf } from './game.js';

const DECK_SIZE = 5;

function supportRoles({ trainee, deck, friend }, cast) {
  const role = (name, id) => ({ name, id: String(id), characters: cast[id] ?? [] });
  return [
    trainee && { name: `the trainee ${trainee.name}`, characters: [characterOf(trainee.id)] },
    ...(deck?.cards ?? []).map((card) => role(`the deck's ${card.name}`, card.id)),
    friend && role(`the friend card ${friend.support_name}`, friend.support_card_id),
  ].filter(Boolean);
}

function familyRoles({ trainee, parents = [] }) {
  const role = (name, cardId) => ({ name, characters: [characterOf(cardId)] });
  return [
    trainee && role(`the trainee ${trainee.name}`, trainee.id),
    ...parents.map((parent, i) => parent && role(`parent ${i + 1}`, parent.card_id)),
  ].filter(Boolean);
}

function sameCharacter(a, b) {
  return (a.id && a.id === b.id) || a.characters.some((character) => b.characters.includes(character));
}

// One sentence for each pair that may not start a career together.
export function clashes(lineUp, cast) {
  return [supportRoles(lineUp, cast), familyRoles(lineUp)].flatMap((roles) =>
    roles.flatMap((a, i) => roles.slice(i + 1).filter((b) => sameCharacter(a, b))
      .map((b) => `One character appears twice: as ${a.name} and as ${b.name}.`)));
}

export const isFull = (deck) => deck?.cards.filter(({ id }) => Number(id)).length === DECK_SIZE;

export function gaps({ trainee, deck, friend, parents }) {
  return [
    !trainee && 'Choose a trainee.',
    !isFull(deck) && 'Choose a deck of five cards. Decks are made in the game.',
    !friend && 'Choose a friend card.',
    !(parents[0] && parents[1]) && 'Choose two parents.',
  ].filter(Boolean);
}

// Fills what `lineUp` lacks with the first offers that clash with nothing.
export function completed(lineUp, offers, cast) {
  const result = { ...lineUp, parents: [...lineUp.parents] };
  const known = () => clashes(result, cast).length;
  const first = (candidates, place) => {
    const before = known();
    return candidates.find((candidate) => clashes(place(candidate), cast).length <= before);
  };
  result.deck ??= first(offers.decks.filter(isFull), (deck) => ({ ...result, deck }));
  result.trainee ??= first(offers.trainees, (trainee) => ({ ...result, trainee }));
  result.friend ??= first(offers.friends, (friend) => ({ ...result, friend }));
  for (const slot of [0, 1]) {
    result.parents[slot] ??= first(offers.parents,
      (parent) => ({ ...result, parents: result.parents.with(slot, parent) }));
  }
  return result;
}
