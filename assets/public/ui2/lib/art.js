// The icons, and the racing silks that stand for a character.

function svg(tag, attributes, ...children) {
  const element = document.createElementNS('http://www.w3.org/2000/svg', tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  element.append(...children);
  return element;
}

// <v-icon name="play">
export class Icon extends HTMLElement {
  static observedAttributes = ['name'];

  attributeChangedCallback(_attribute, _old, name) {
    const use = svg('use', { href: `/newui-asset/icons.svg#${name}` });
    this.replaceChildren(svg('svg', { 'aria-hidden': true }, use));
  }
}

const COLOURS = ['#c9513f', '#2f74b5', '#d99a25', '#2b8c6c', '#a9559b', '#5a5fb8', '#d9708b'];
const TRIM = '#fffaf0';
const SLEEVES = 'M14 10 9 13 5 24l4.5 1.5L13 18h14l3.5 7.5L35 24l-4-11-5-3z';
const BODY = 'M13 10.5 17 9q3 3.5 6 0l4 1.5V32H13z';
const PATTERNS = [
  'M13 16h14v3.5H13zM13 23h14v3.5H13z', // hoops
  'M13 11v5l14 14v-5z', // sash
  'm13 16 7 5 7-5v4.5l-7 5-7-5z', // chevron
  'm20 15 4.5 6.5L20 28l-4.5-6.5z', // diamond
  'M18 13h4v19h-4z', // stripe
];

// <v-silks card="100101">: all cards of one character wear the same.
export class Silks extends HTMLElement {
  static observedAttributes = ['card'];

  attributeChangedCallback(_attribute, _old, card) {
    const character = Math.floor(Number(card) / 100) || 0;
    const colour = COLOURS[character % COLOURS.length];
    this.replaceChildren(svg('svg', { viewBox: '0 0 40 40', 'aria-hidden': true },
      svg('rect', { width: 40, height: 40, rx: 12, fill: colour, opacity: 0.16 }),
      svg('path', { d: SLEEVES, fill: colour, opacity: 0.6 }),
      svg('path', { d: BODY, fill: colour }),
      svg('path', { d: PATTERNS[character % PATTERNS.length], fill: TRIM })));
  }
}
