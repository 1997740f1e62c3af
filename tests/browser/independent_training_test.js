// A user who starts the game's idle careers from the Accounts page and stops them again.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, practiceSignIn, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const program = new Program();
const faults = [];
let browser;
let page;

const panel = () => page.getByRole('region', { name: 'Independent Training', exact: true });
const status = () => panel().getByRole('status', { name: 'Independent Training status' });

// The Training tab's choice of what the dashboard shows: the first trainee and deck, two
// veterans of other characters as parents, and the first friend's card.
async function chooseLineUp() {
  await page.evaluate(async () => {
    const token = document.querySelector('meta[name="velmor-launch"]').content;
    const headers = { 'content-type': 'application/json', 'x-velmor-launch': token };
    const call = async (path, body) => (await fetch(path, body === undefined
      ? { headers } : { method: 'POST', headers, body: JSON.stringify(body) })).json();
    const session = await call('/api/session');
    const lender = (await call('/api/career/friends', {})).friends[0];
    const trainee = session.razo[0];
    const characters = [Math.floor(trainee.id / 100)];
    const veterans = [];
    for (const veteran of session.parents) {
      const character = Math.floor(veteran.card_id / 100);
      if (veteran._is_guest || characters.includes(character) || veterans.length === 2) continue;
      characters.push(character);
      veterans.push({ instance_id: veteran.instance_id });
    }
    const deck = session.decks[0];
    const selection = {
      trainee: { id: trainee.id },
      deck: { id: deck.id, cards: deck.cards.map(({ id }) => ({ id })) },
      veterans,
      friend: { viewer_id: lender.viewer_id, support_card_id: lender.support_card_id },
    };
    await call('/api/selection', { selection });
  });
}

before(async () => {
  await program.start(2000);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await practiceSignIn(page);
  await chooseLineUp();
  await page.getByRole('navigation').getByRole('link', { name: 'Accounts' }).click();
  await settled(page, 'Accounts');
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('Independent Training starts from the Training section and stops again', async () => {
  await panel().getByLabel('Sessions (0 for no limit)').fill('0');
  await panel().getByRole('button', { name: 'Start', exact: true }).click();
  const stop = panel().getByRole('button', { name: 'Stop', exact: true });
  await page.waitForFunction(() => [...document.querySelectorAll('button')]
    .some((button) => button.textContent.trim() === 'Stop' && !button.disabled));
  await stop.click();
  await status().getByText(/^Stop/).waitFor({ timeout: 60_000 });
  await page.waitForFunction(() => [...document.querySelectorAll('button')]
    .some((button) => button.textContent.trim() === 'Start' && !button.disabled), null, { timeout: 120_000 });
  assert.match(await status().innerText(), /^Stop/);
  assert.deepEqual(await usabilityFaults(page), []);
});
