// A packaged Velmor updates itself from the Updates card: it installs the practice feed's signed
// release, comes back running it, and goes back to the build before.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { launchBrowser, openPage, settled } from './support/browser.js';
import { Program } from './support/program.js';

const RESTART_MS = 60_000;
// While the program restarts, the page's look-ups find nobody there; that is the restart.
const AWAY = /ERR_CONNECTION_REFUSED|ERR_EMPTY_RESPONSE|ERR_CONNECTION_RESET|Failed to fetch/;

const program = new Program({ packaged: true });
const faults = [];
let browser;
let page;

const version = async () => (await fetch(`${program.address}/api/version`)).json();

// The button, once the card has reloaded after the restart and lets it be pressed again.
async function enabled(locator) {
  const until = Date.now() + RESTART_MS;
  while (!(await locator.isVisible()) || (await locator.isDisabled())) {
    assert.ok(Date.now() < until, 'the card did not come back');
    await new Promise((done) => setTimeout(done, 250));
  }
}

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
});

afterEach(() => assert.deepEqual(faults.splice(0).filter((fault) => !AWAY.test(fault)), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('the Updates card installs the signed release, restarts into it and rolls back', async () => {
  const staged = await fetch(`${program.game}/control/release`, {
    method: 'POST',
    body: JSON.stringify({ tag: 'v5.7.4', notes: 'Faster careers.', program: join(process.env.VELMOR_BIN, 'velmor') }),
  });
  assert.equal(staged.status, 200);
  const first = await version();
  await page.getByRole('navigation').getByRole('link', { name: 'Settings' }).click();
  await settled(page, 'Settings');
  const card = page.getByRole('group', { name: 'Updates' });
  const rollBack = card.getByRole('button', { name: 'Roll back to 5.7.3' });
  assert.ok(await card.getByRole('button', { name: /^Roll back/ }).isDisabled());

  await card.getByRole('button', { name: 'Check for updates' }).click();
  await card.getByText('signed by Velmor and ready to install.').waitFor();
  await card.getByRole('button', { name: 'Install' }).click();
  await page.getByText('Update installed. Velmor is restarting on its own').waitFor();
  await enabled(rollBack);
  const installed = await version();
  assert.notEqual(installed.running_build, first.running_build);
  assert.deepEqual(installed.previous, { available: true, version: '5.7.3', reason: null });

  await rollBack.click();
  const until = Date.now() + RESTART_MS;
  let back = installed;
  while (back.started_at === installed.started_at) {
    assert.ok(Date.now() < until, 'the roll back did not restart');
    await new Promise((done) => setTimeout(done, 500));
    back = await version().catch(() => installed);
  }
  assert.notEqual(back.running_build, installed.running_build);
  await enabled(rollBack);
});
