// A user who lets Velmor do the day's chores: picks them and a Legend Race boss on the Dailies
// page, runs them and reads what was done.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { DESKTOP, launchBrowser, openPage, PHONE, practiceSignIn, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const program = new Program();
const faults = [];
let browser;
let page;

const button = (name) => page.getByRole('button', { name, exact: true });
const run = () => page.getByRole('region', { name: 'Dailies run' });

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await practiceSignIn(page);
  await page.getByRole('navigation').getByRole('link', { name: 'Dailies' }).click();
  await settled(page, 'Dailies');
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('the day\'s Legend Race bosses are offered, and the chosen chores run once', async () => {
  const bosses = page.getByRole('group', { name: 'Boss to race' });
  await bosses.getByRole('radio').nth(3).waitFor();
  assert.equal(await bosses.getByRole('radio').count(), 4, 'automatic and three bosses');
  assert.match(await bosses.innerText(), /event race, 3 a day/);
  await bosses.getByRole('radio').nth(1).check();

  await page.getByLabel('Daily Shop').check();
  await page.getByLabel('Legend Races').check();
  const [started] = await Promise.all([
    page.waitForResponse((reply) => reply.url().endsWith('/api/dailies/run')),
    button('Run dailies').click(),
  ]);
  const body = JSON.parse(started.request().postData());
  assert.equal(body.daily_shop, true);
  assert.equal(body.legend_races, true);
  assert.ok(body.legend_race_id > 0);
  await run().getByLabel('Dailies state').getByText('Finished').waitFor({ timeout: 60_000 });
  await run().getByLabel('Dailies log').getByText('All selected dailies complete.').waitFor();
  await run().getByText(/^Rewards claimed this run: \d+$/).waitFor();
  assert.ok(await button('Run dailies').isEnabled());
});

test('the Dailies page is usable, wide and light as well as narrow and dark', async () => {
  const found = [];
  for (const [viewport, colorScheme] of [[PHONE, 'dark'], [DESKTOP, 'light']]) {
    await page.setViewportSize(viewport);
    await page.emulateMedia({ colorScheme });
    found.push(...(await usabilityFaults(page)).map((fault) => `${colorScheme}: ${fault}`));
  }
  assert.deepEqual(found, []);
});
