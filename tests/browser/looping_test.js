// A user who lets Velmor choose each career's trainee and parents from the account.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, practiceSignIn, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const program = new Program();
const faults = [];
let browser;
let page;

const panel = () => page.getByRole('region', { name: 'Looping', exact: true });
const dialog = () => page.getByRole('dialog');
const summary = () => panel().getByLabel('Summary');

// Does something on the panel, and waits until the program has stored the looping settings.
async function saved(action, path = '/api/settings/looping') {
  const isSave = (reply) => reply.url().endsWith(path) && reply.request().method() === 'POST';
  const [reply] = await Promise.all([page.waitForResponse(isSave), action()]);
  return reply.json();
}

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await practiceSignIn(page);
  await page.getByRole('navigation').getByRole('link', { name: 'Accounts' }).click();
  await settled(page, 'Accounts');
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('Every voz once with a careers limit shows in the summary and the round', async () => {
  const farm = panel().getByRole('option', { name: 'Spark farm (not built yet)' });
  assert.ok(await farm.isDisabled());
  await saved(() => panel().getByLabel('Mode').selectOption({ label: 'Every voz once' }));
  await saved(() => panel().getByLabel('Careers limit').fill('3').then(() => page.keyboard.press('Tab')));
  assert.equal(await summary().innerText(), 'Every voz once · round 1, 0 trained · 0/3 careers');
  const round = panel().getByRole('region', { name: 'Every voz once' });
  await round.getByText(/^\d+ of \d+ trained, \d+ left$/).waitFor();
  assert.match(await round.locator('p', { hasText: /^Next/ }).innerText(), /^Next \S/);
  assert.deepEqual(await usabilityFaults(page), []);
});

test('a Pool loop takes its cast from Suggest', async () => {
  await saved(() => panel().getByLabel('Mode').selectOption({ label: 'Pool loop' }));
  const pool = panel().getByRole('region', { name: 'Pool loop' });
  await pool.getByText('Pick the razo for the loop, or press Suggest.').waitFor();
  await pool.getByRole('button', { name: 'Suggest' }).click();
  const reply = await saved(() => pool.getByRole('button', { name: 'Use this loop' }).first().click());
  assert.equal(reply.settings.cast.members.length, 4);
  await pool.getByRole('list', { name: 'Loop members' }).getByRole('listitem').nth(3).waitFor();
  await pool.getByRole('table', { name: 'Planned careers' }).waitFor();
  assert.equal(await summary().innerText(), 'Pool loop · 0/3 careers');
  assert.deepEqual(await usabilityFaults(page), []);
});

test('freeing veterans is armed only from the dry run that the panel shows', async () => {
  const freeing = panel().getByRole('switch', { name: /^Free the veterans Looping bred/ });
  await freeing.click();
  await dialog().getByText(/Looping may free the veterans it bred/).waitFor();
  await dialog().getByRole('button', { name: 'Cancel' }).click();
  await page.waitForFunction(() => !document.querySelector('#looping-free').checked);

  await freeing.click();
  const reply = await saved(() => dialog().getByRole('button', { name: 'Free them when the box is full' }).click());
  assert.equal(reply.box_armed, true);
  assert.match(reply.settings.box.armed.digest, /^[0-9a-f]{16}$/);
  await page.waitForFunction(() => document.querySelector('#looping-free')?.checked);
});

test('Reset the loop starts the loop again and keeps the settings', async () => {
  await panel().getByRole('button', { name: 'Reset the loop' }).click();
  const reply = await saved(() => dialog().getByRole('button', { name: 'Reset the loop' }).click(), '/api/looping/reset');
  assert.equal(reply.settings.state.careers, 0);
  assert.equal(reply.settings.mode, 'cast');
  await page.getByText('The loop starts again').waitFor();
  assert.equal(await summary().innerText(), 'Pool loop · 0/3 careers');
});

test('the retired trainee queue stays visible and says why it cannot be switched on', async () => {
  const queue = panel().getByRole('region', { name: 'Trainee queue' });
  const use = queue.getByRole('switch', { name: 'Use the trainee queue' });
  await saved(() => use.click(), '/api/rotation');
  await queue.getByText(/^The trainee queue was removed in .* picks who trains\. Nothing was changed\.$/).waitFor();
  assert.equal(await use.isChecked(), false);
});
