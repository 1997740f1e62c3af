// One user's first evening with the dashboard. Each test goes on where the one before it ended.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { DESKTOP, launchBrowser, openPage, PHONE, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

// Slow enough that a career cannot end before the test has paused it.
const CLOCK_RATE = 25;
const CAREER_MS = 300_000;
const MARKUP = '<img src=x onerror=alert(1)>';

const program = new Program();
const faults = [];
let browser;
let page;

const button = (name) => page.getByRole('button', { name, exact: true });
const link = (name) => page.getByRole('navigation').getByRole('link', { name });
const state = (label) => page.locator('.wallet').getByText(label, { exact: true });
const dialog = () => page.getByRole('dialog');

async function visit(name) {
  await link(name).click();
  await settled(page, name);
}

async function typeSignIn(user, password) {
  await page.getByLabel('Steam account name').fill(user);
  await page.getByLabel('Password').fill(password);
}

// Does something to a preset, and waits until the program has stored it.
async function saved(action) {
  const isSave = (reply) => reply.url().endsWith('/api/presets') && reply.request().method() === 'POST';
  await Promise.all([page.waitForResponse(isSave), action()]);
}

before(async () => {
  await program.start(CLOCK_RATE);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('a newcomer plays a career in four clicks and a pause', async () => {
  await typeSignIn('practice', 'practice-password');
  assert.deepEqual(await usabilityFaults(page), []);
  await button('Sign in').click();
  await page.getByText('Next career').waitFor();
  const trainee = await page.locator('main h2').first().innerText();
  await button('Run').click();

  await page.getByText('Last decision').waitFor();
  await button('Pause').click();
  await state('Paused').waitFor();
  const turn = Number(await page.getByRole('progressbar').getAttribute('aria-valuenow'));
  assert.ok(turn > 0 && turn < 78, `paused at turn ${turn}`);
  await button('Resume').click();

  await link('History').click();
  const row = page.getByRole('region', { name: 'Past careers' }).getByRole('row').filter({ hasText: trainee });
  await row.waitFor({ timeout: CAREER_MS });
  assert.match(await row.locator('.grade').innerText(), /^[A-GSU]/);
  await state('Idle').waitFor();
});

test('a clash of characters shows before Run', async () => {
  await visit('Setup');
  const chosen = await page.getByRole('group', { name: 'Trainee' }).locator('label:has(:checked) strong').innerText();
  await page.getByRole('group', { name: 'Trainee' }).getByRole('radio', { name: 'Clashes' }).first().check();
  await page.getByText('One character appears twice').first().waitFor();
  assert.ok(await button('Run').isDisabled());

  await page.getByRole('radio', { name: chosen }).first().check();
  assert.ok(await button('Run').isEnabled());
});

test('a preset made by keyboard keeps its changes over a reload', async () => {
  await link('Presets').press('Enter');
  await button('New preset').press('Enter');
  await dialog().getByLabel('Name').fill('Sprinter');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('.preset-picker')?.value === 'Sprinter');

  await page.getByLabel('Highest chance of failure').fill('12');
  await saved(() => page.keyboard.press('Tab'));
  await button('Races').press('Enter');
  await saved(() => page.getByLabel('Early Jul').selectOption({ index: 1 }));

  await page.reload();
  assert.equal(await page.getByLabel('Highest chance of failure').inputValue(), '12');
  await button('Races').click();
  await page.getByText('1 race booked').waitFor();
});

test('a pick for an event holds under every preset, and over a reload', async () => {
  const firstEvent = () => page.locator('.card', { hasText: 'Event by event' }).getByRole('combobox').first();
  const isPick = (reply) => reply.url().endsWith('/api/events/override');
  await button('Events').click();
  const name = await firstEvent().evaluate((select) => select.labels[0].querySelector('strong').textContent);
  await Promise.all([page.waitForResponse(isPick), firstEvent().selectOption({ index: 1 })]);

  const picked = async () => assert.equal(await page.getByLabel(name).first().inputValue(), '1');
  await page.getByLabel('Preset', { exact: true }).selectOption('Default');
  await picked();
  await page.reload();
  await button('Events').click();
  await picked();
});

test('nothing spends carats or deletes until the user has agreed', async () => {
  await button('Spending').click();
  const restoreTp = page.getByLabel('Restore TP when empty');
  await restoreTp.selectOption({ label: 'With carats' });
  await dialog().getByRole('button', { name: 'Cancel' }).click();
  await page.reload();
  await button('Spending').click();
  assert.equal(await restoreTp.inputValue(), '0');

  await visit('Veterans');
  const veterans = await page.locator('.veteran').count();
  await page.getByRole('button', { name: /^Delete/, disabled: false }).last().click();
  await dialog().waitFor();
  await page.keyboard.press('Escape');
  await page.reload();
  await settled(page, 'Veterans');
  assert.equal(await page.locator('.veteran').count(), veterans);
});

// A tuned model file of the older container form, as a tuning tool writes it.
function tunedModelFile(id) {
  const payload = Buffer.from('REFPACK1 of our own');
  const manifest = {
    format: 1, id, name: `Tune ${id}`, scenario: 'grand-live', region: 'practice', obs: 649, actions: 19,
    rules_version: 'gl-1', mdb_version: '', base: { id: 'builtin', sha256: '' }, setups: [], training: null,
    verdict: null, created: 1, tester_version: 'practice',
  };
  const unsigned = JSON.stringify(manifest);
  const sha256 = createHash('sha256').update(unsigned).update(payload).digest('hex');
  const text = Buffer.from(`${unsigned.slice(0, -1)},"sha256":"${sha256}"}`);
  const length = Buffer.alloc(8);
  length.writeBigUInt64LE(BigInt(text.length));
  return Buffer.concat([Buffer.from('VELMORMODEL1\n'), length, text, payload]);
}

test('a tuned model that nothing uses is deleted from Settings once the user agrees', async () => {
  const folder = join(program.modelsFolder, 'grand-live');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'spare.velmormodel'), tunedModelFile('spare'));
  await visit('Settings');
  const engines = page.locator('.card', { has: page.getByRole('heading', { name: 'Engines' }) });
  await engines.getByRole('option', { name: 'Tune spare' }).waitFor({ state: 'attached' });
  assert.equal(await engines.getByLabel('Grand Live').inputValue(), 'builtin');

  const deleteUnused = engines.getByRole('button', { name: 'Delete unused' }).first();
  await deleteUnused.click();
  await dialog().getByRole('button', { name: 'Cancel' }).click();
  assert.ok(existsSync(join(folder, 'spare.velmormodel')));
  await deleteUnused.click();
  await dialog().getByRole('button', { name: 'Delete' }).click();
  await page.getByText('Deleted 1.').waitFor();
  assert.ok(!existsSync(join(folder, 'spare.velmormodel')));
});

test('the logs and a diagnostics file can be taken away for a report', async () => {
  await visit('Logs');
  const fetched = async (name) => {
    const [file] = await Promise.all([page.waitForEvent('download'), button(name).click()]);
    return { name: file.suggestedFilename(), text: await readFile(await file.path(), 'latin1') };
  };
  const log = await fetched('Export the log');
  assert.match(log.name, /\.txt$/);
  assert.ok(log.text.length > 0);
  const bundle = await fetched('Download a diagnostics file');
  assert.equal(bundle.name, 'velmor-diagnostics.zip');
  assert.ok(bundle.text.startsWith('PK'));

  await button('Show the summary').click();
  const summary = page.getByLabel('Diagnostics summary');
  await summary.waitFor();
  assert.ok((await summary.innerText()).trim().length > 0);
  assert.deepEqual(await usabilityFaults(page), []);
});

test('a recommended deck is used only once the user agrees to follow lenders', async () => {
  await visit('Setup');
  const advice = page.getByRole('region', { name: 'Deck advice' });
  const decks = page.getByRole('group', { name: 'Deck', exact: true });
  await advice.getByRole('button', { name: 'Recommend a deck' }).click();
  await advice.getByRole('heading', { name: /^Recommended for/ }).waitFor();
  await advice.getByRole('button', { name: 'Forecast it' }).click();
  await advice.getByRole('heading', { name: 'Forecast' }).waitFor();
  await advice.getByRole('button', { name: 'Rate it on Qorv' }).click();
  await advice.getByText('Data from Qorv').waitFor();
  assert.deepEqual(await usabilityFaults(page), []);

  const applied = [];
  page.on('request', (request) => request.url().endsWith('/api/deck/apply') && applied.push(request));
  await button('Use this deck').click();
  await dialog().getByText(/Velmor may follow lenders/).waitFor();
  await dialog().getByRole('button', { name: 'Cancel' }).click();
  assert.equal(applied.length, 0);
  await button('Use this deck').click();
  await dialog().getByRole('button', { name: 'Use it, and follow lenders' }).click();
  await page.getByText('The recommended deck is chosen.').waitFor();
  assert.equal(applied.length, 1);
  await page.reload();
  await settled(page, 'Setup');
  assert.ok(await decks.getByRole('radio', { name: /^Recommended/ }).isChecked());

  // The borrowed card's lenders: found and saved, then forgotten once the user agrees.
  await advice.getByRole('button', { name: 'Recommend a deck' }).click();
  await button('Find lenders').click();
  await advice.getByText(/^\d+ saved, tried first$/).waitFor();
  await button('Forget them').click();
  await dialog().getByRole('button', { name: 'Forget them' }).click();
  await advice.getByText('none saved').waitFor();
});

test('the community site answers lookups, and its names show as text', async () => {
  await visit('Community');
  await page.route(/\/api\/qorv\/parents\/browse\?/, async (route) => {
    const renamed = (key, value) => (key === 'trainer_name' ? MARKUP : value);
    await route.fulfill({ json: JSON.parse(await (await route.fetch()).text(), renamed) });
  });
  const parents = page.locator('form', { hasText: 'Parents that others lend' });
  await parents.getByLabel('Trainer or trainee name').fill('Sable');
  await parents.getByRole('button', { name: 'Search' }).click();
  const row = parents.getByRole('listitem').first();
  await row.getByText(MARKUP).waitFor();
  assert.equal(await page.locator('img[onerror]').count(), 0);
  await page.unrouteAll({ behavior: 'wait' });

  const trainer = page.locator('form', { hasText: 'A trainer' });
  await trainer.getByLabel('Trainer id').fill((await row.innerText()).match(/Viewer id (\d+)/)[1]);
  await trainer.getByRole('button', { name: 'Look up' }).click();
  await trainer.getByText('Data from Qorv').waitFor();
  assert.match(await trainer.locator('dl').innerText(), /Sable/);
  assert.deepEqual(await usabilityFaults(page), []);

  // Without a key the page says what to do, and offers no lookup.
  await page.route(/\/api\/qorv\/status$/, (route) => route.fulfill({ json: { success: true, usable: false, key_refused: false } }));
  await page.reload();
  await page.getByRole('alert').filter({ hasText: 'qorv_api_key' }).waitFor();
  assert.equal(await button('Look up').count(), 0);
  await page.unrouteAll({ behavior: 'wait' });
});

test('a webhook target set on the Settings card answers the test', async () => {
  await visit('Settings');
  const card = page.getByRole('group', { name: 'Webhooks' });
  await card.getByRole('button', { name: 'Add target' }).click();
  await card.getByLabel('Webhook address').last().fill(`${program.game}/outside/json/main`);
  await card.getByRole('button', { name: 'Test' }).click();
  const answers = card.getByRole('status', { name: 'Test answers' });
  await answers.getByText('This URL (JSON): sent', { exact: true }).waitFor();
  assert.match(await answers.innerText(), /This URL is not saved yet/);

  await card.getByLabel('Send webhooks').check();
  await card.getByRole('button', { name: 'Save' }).click();
  await page.getByText('Saved.').waitFor();
  assert.match(await card.getByLabel('Webhook address').last().inputValue(), /^http:\/\/127\.0\.0\.1:\d+\/\*\*\*\*$/);
  await card.getByRole('button', { name: 'Test' }).click();
  await answers.getByText('Test sent to 1 endpoint - 127.0.0.1 (JSON): sent.', { exact: true }).waitFor();
});

test('the Updates card finds the signed release on the feed, and says why this copy cannot install it', async () => {
  const staged = await fetch(`${program.game}/control/release`, {
    method: 'POST',
    body: JSON.stringify({ tag: 'v5.7.4', notes: 'Faster careers.' }),
  });
  assert.equal(staged.status, 200);
  await visit('Settings');
  const card = page.getByRole('group', { name: 'Updates' });
  await card.getByText('This is Velmor 5.7.3.').waitFor();
  assert.ok(await card.getByRole('button', { name: 'Install' }).isDisabled());
  await card.getByRole('button', { name: 'Check for updates' }).click();
  await card.getByText('signed by Velmor and ready to install.').waitFor();
  await card.getByText('Faster careers.').waitFor();
  // scripts/run's program is not named as the packaged one is, so it cannot replace itself.
  await card.getByRole('button', { name: 'Install' }).click();
  await page.getByText('Could not work out which file to replace.').waitFor();
  assert.ok(await card.getByRole('button', { name: 'Roll back' }).isDisabled());
});

test('every page is usable, wide and light as well as narrow and dark', async () => {
  const found = [];
  const check = async (place) => found.push(...(await usabilityFaults(page)).map((fault) => `${place}: ${fault}`));

  for (const [viewport, colorScheme] of [[PHONE, 'dark'], [DESKTOP, 'light']]) {
    await page.setViewportSize(viewport);
    await page.emulateMedia({ colorScheme });
    for (const name of await page.getByRole('navigation').getByRole('link').allInnerTexts()) {
      await visit(name.trim());
      await check(`${name}, ${colorScheme}`);
    }
    await visit('Presets');
    for (const tab of await page.getByRole('group', { name: 'Parts of the preset' }).getByRole('button').all()) {
      await tab.click();
      await settled(page, 'Presets');
      await check(`${await tab.innerText()}, ${colorScheme}`);
    }
  }
  assert.deepEqual(found, []);
});

test('a name that looks like markup shows as text', async () => {
  await page.route(/\/api\/(ui2\/status|session|accounts|run-history|veterans\/list)$/, async (route) => {
    const renamed = (key, value) => (['name', 'label', 'trainee'].includes(key) && typeof value === 'string' ? MARKUP : value);
    await route.fulfill({ json: JSON.parse(await (await route.fetch()).text(), renamed) });
  });
  await page.reload();
  for (const name of ['Dashboard', 'Setup', 'Veterans', 'History', 'Accounts']) {
    await visit(name);
    await page.getByRole('main').getByText(MARKUP).first().waitFor();
    assert.equal(await page.locator('img[onerror]').count(), 0);
  }
  assert.equal(await page.locator('.trainer').innerText(), MARKUP);
  await page.unrouteAll({ behavior: 'wait' });
});

test('the page says when the program is gone, and recovers by itself', async () => {
  await visit('Dashboard');
  await program.stop();
  const notice = page.getByText('Check that it is still running');
  await notice.waitFor();
  await program.start(CLOCK_RATE);
  await notice.waitFor({ state: 'hidden' });
  await state('Idle').waitFor();

  // Chromium itself reports each connection that failed meanwhile.
  assert.deepEqual(faults.splice(0).filter((fault) => !fault.includes('net::ERR_')), []);
});

test('the sign-in explains a wrong password and asks for a Steam Guard code', async () => {
  await visit('Accounts');
  await button('Forget Steam sign-in').click();
  await dialog().getByRole('button', { name: 'Forget it' }).click();
  await page.getByRole('link', { name: 'Sign in with Steam' }).click();

  await typeSignIn('guarded', 'wrong');
  await button('Sign in').click();
  await page.getByRole('alert').filter({ hasText: /password/i }).waitFor();

  await typeSignIn('guarded', 'practice-password');
  await button('Sign in').click();
  await page.getByLabel('Steam Guard code').fill('PR4CT');
  await page.keyboard.press('Enter');
  await settled(page, 'Dashboard');
});
