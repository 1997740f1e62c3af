// A user who keeps an account's social side from the Social page: queues actions for its next
// visit, takes one back, runs the rest now and reads what they did.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { DESKTOP, launchBrowser, openPage, PHONE, practiceSignIn, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const program = new Program();
const faults = [];
let browser;
let page;

const button = (name) => page.getByRole('button', { name, exact: true });
const waiting = () => page.getByRole('list', { name: 'Waiting' });
const results = () => page.getByRole('list', { name: 'Results' });

// Does something on the page, and waits until the program has answered the route.
async function answered(action, path) {
  const isReply = (reply) => reply.url().endsWith(path) && reply.request().method() === 'POST';
  const [reply] = await Promise.all([page.waitForResponse(isReply), action()]);
  return reply.json();
}

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await practiceSignIn(page);
  await page.getByRole('navigation').getByRole('link', { name: 'Social' }).click();
  await settled(page, 'Social');
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

test('an action is queued and run now, and another is taken back before it runs', async () => {
  await page.getByRole('tab', { name: 'Queue' }).click();
  const action = page.getByLabel('Action');
  await action.selectOption({ label: 'Refresh the inventory' });
  await answered(() => button('Queue').click(), '/api/social/queue');
  await action.selectOption({ label: 'Refresh the club' });
  await answered(() => button('Queue').click(), '/api/social/queue');
  await waiting().getByRole('listitem').nth(1).waitFor();

  const cancelled = await answered(() => button('Cancel Refresh the inventory').click(), '/api/social/cancel');
  assert.equal(cancelled.dropped, 1);
  await waiting().getByRole('listitem').nth(1).waitFor({ state: 'detached' });
  assert.deepEqual(await waiting().getByRole('listitem').allInnerTexts(), ['Refresh the club\nCancel']);

  const run = await answered(() => button('Run now').click(), '/api/social/run');
  assert.equal(run.started, true);
  await results().getByText('not in a club - 0 invite(s) waiting').waitFor();
  await page.getByText('Nothing waits for the next visit.').waitFor();
  assert.equal(await results().getByText('Refresh the inventory').count(), 0);
});

test('a Potential Level plan is shown before it is confirmed, and the profile editor queues a pick', async () => {
  await page.getByRole('tab', { name: 'Trainees' }).click();
  const plan = await answered(() => button('Plan Potential Levels').click(), '/api/potential/preview');
  assert.ok(plan.steps > 0);
  await page.getByText(`${plan.steps} level-up(s) on`).waitFor();
  const run = await answered(() => button('Raise them').click(), '/api/potential/run');
  assert.equal(run.queued, plan.steps);

  await page.getByRole('tab', { name: 'Profile' }).click();
  await page.getByLabel('Partner').selectOption({ index: 1 });
  const queued = await answered(() => button('Queue the partner').click(), '/api/social/queue');
  assert.equal(queued.queue.at(-1).args.field, 'parent');
});

test('the Social page is usable, wide and light as well as narrow and dark', async () => {
  const found = [];
  for (const [viewport, colorScheme] of [[PHONE, 'dark'], [DESKTOP, 'light']]) {
    await page.setViewportSize(viewport);
    await page.emulateMedia({ colorScheme });
    for (const tab of ['Club', 'Queue', 'Trainees', 'Profile']) {
      await page.getByRole('tab', { name: tab }).click();
      found.push(...(await usabilityFaults(page)).map((fault) => `${tab}, ${colorScheme}: ${fault}`));
    }
  }
  assert.deepEqual(found, []);
});
