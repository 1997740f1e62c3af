// A user who lets Velmor play on a weekly schedule: draws a window, switches the schedule on, sees
// where the week stands, and keeps the grid as a template.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { DESKTOP, launchBrowser, openPage, PHONE, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const DAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

const program = new Program();
const faults = [];
let browser;
let page;

// Two days ahead, so that the window cannot have opened while the test runs.
const later = new Date(Date.now() + 2 * 24 * 3600 * 1000);
const day = DAYS[later.getDay()];

const week = () => page.getByRole('grid', { name: 'Week' });
const cell = (hour) => week().getByRole('gridcell', { name: `${day} ${String(hour).padStart(2, '0')}:00`, exact: true });
const windows = () => page.getByRole('group', { name: `${day} windows` });
const standing = () => page.getByRole('region', { name: 'Where the week stands' });
const templates = () => page.getByRole('list', { name: 'Templates' });

// Does something, and waits for the program's answer to that POST.
async function posted(path, action) {
  const isIt = (reply) => reply.url().endsWith(path) && reply.request().method() === 'POST';
  const [reply] = await Promise.all([page.waitForResponse(isIt), action()]);
  return reply.json();
}

async function drawWindow(fromHour, toHour) {
  await cell(fromHour).hover();
  await page.mouse.down();
  await cell(toHour).hover();
  await page.mouse.up();
}

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await page.getByRole('navigation').getByRole('link', { name: 'Schedule' }).click();
  await settled(page, 'Schedule');
  await week().waitFor();
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('a window drawn on the grid is saved, and once switched on the schedule waits for it', async () => {
  assert.equal(await standing().getByLabel('Mode').innerText(), 'Switched off');
  // The default week has windows of its own: clear them all, so that only the drawn one counts.
  const removes = page.getByRole('button', { name: 'Remove' });
  while (await removes.count()) await removes.first().click();

  await drawWindow(10, 12);
  assert.equal(await cell(11).getAttribute('aria-selected'), 'true');
  assert.equal(await windows().getByLabel('From').inputValue(), '10:00');
  assert.equal(await windows().getByLabel('to').inputValue(), '13:00');

  const saved = await posted('/api/schedule', () => page.getByRole('button', { name: 'Save the schedule' }).first().click());
  const key = day.slice(0, 3).toLowerCase();
  assert.deepEqual(saved.schedule.days[key], { on: true, windows: [{ s: '10:00', e: '13:00', preset: 'Default' }] });

  // The scheduler's own snapshot, once it has seen the switch.
  const isArmed = async (reply) => reply.url().endsWith('/api/schedule/status') && (await reply.json()).armed;
  const [armed, status] = await Promise.all([
    posted('/api/schedule', () => standing().getByLabel('Run on this schedule').check()),
    page.waitForResponse(isArmed).then((reply) => reply.json()),
  ]);
  assert.equal(armed.schedule.master, true);
  assert.equal(status.mode, 'upcoming');
  assert.equal(status.loop_owned, false);
  await standing().getByLabel('Mode').getByText('Waiting for the next window').waitFor();
  const next = await standing().getByLabel('Next boundary').innerText();
  assert.match(next, new RegExp(`^${day.slice(0, 3)} \\d{2} \\w{3}, 10:00$`));

  assert.deepEqual(await usabilityFaults(page), []);
  await page.setViewportSize(PHONE);
  await page.emulateMedia({ colorScheme: 'dark' });
  assert.deepEqual(await usabilityFaults(page), []);
  await page.setViewportSize(DESKTOP);
});

test('the grid kept as a template loads back after the windows were changed', async () => {
  await page.getByLabel('Template name').fill('Late mornings');
  await posted('/api/schedule/templates/save', () => page.getByRole('button', { name: 'Save the week as a template' }).click());
  const kept = templates().getByRole('listitem', { name: 'Late mornings' });
  assert.match(await kept.innerText(), / · 1 window · saved /);

  await windows().getByRole('button', { name: 'Remove' }).click();
  await posted('/api/schedule', () => page.getByRole('button', { name: 'Save the schedule' }).first().click());
  assert.equal(await cell(11).getAttribute('aria-selected'), 'false');

  const loaded = await posted('/api/schedule/templates/load', () => kept.getByRole('button', { name: 'Load Late mornings' }).click());
  assert.equal(loaded.schedule.master, true);
  assert.equal(await windows().getByLabel('From').inputValue(), '10:00');
  assert.equal(await cell(11).getAttribute('aria-selected'), 'true');

  await kept.getByRole('button', { name: 'Delete Late mornings' }).click();
  await posted('/api/schedule/templates/delete', () => page.getByRole('dialog').getByRole('button', { name: 'Delete it' }).click());
  await page.getByText('No template saved yet.').waitFor();
});
