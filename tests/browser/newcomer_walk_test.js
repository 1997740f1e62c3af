// A newcomer's walk past every page and panel of the unattended features: Looping and Independent
// Training on Accounts, the Schedule, the Dailies, the Engines, Updates and Webhooks of Settings,
// and Social. Each is seen narrow and wide, light and dark: usable by axe-core, no console error, no
// request that leaves the machine. The pictures land in VELMOR_SCREENSHOTS, when it is set.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { DESKTOP, launchBrowser, openPage, PHONE, practiceSignIn, settled, usabilityFaults } from './support/browser.js';
import { Program } from './support/program.js';

const program = new Program();
const faults = [];
const shots = process.env.VELMOR_SCREENSHOTS;
let browser;
let page;

// Each stop: the page of the side bar, and the heading of the part of it that this round added.
const STOPS = [
  ['Accounts', 'Looping'],
  ['Accounts', 'Independent Training'],
  ['Schedule', 'Schedule'],
  ['Dailies', 'Dailies'],
  ['Settings', 'Engines'],
  ['Settings', 'Updates'],
  ['Settings', 'Webhooks'],
  ['Social', 'Social'],
];
const LOOKS = [[PHONE, 'light'], [PHONE, 'dark'], [DESKTOP, 'light'], [DESKTOP, 'dark']];

before(async () => {
  await program.start(10);
  browser = await launchBrowser();
  page = await openPage(browser, program.address, faults);
  await practiceSignIn(page);
  if (shots) mkdirSync(shots, { recursive: true });
});

afterEach(() => assert.deepEqual(faults.splice(0), []));

after(async () => {
  await browser?.close();
  await program.remove();
});

for (const [name, part] of STOPS) {
  test(`${part} on ${name} is usable narrow and wide, light and dark`, async () => {
    await page.setViewportSize(DESKTOP);
    await page.getByRole('navigation').getByRole('link', { name, exact: true }).click();
    await settled(page, name);
    const heading = page.getByRole('heading', { name: part, exact: true }).first();
    const found = [];
    for (const [viewport, colorScheme] of LOOKS) {
      await page.setViewportSize(viewport);
      await page.emulateMedia({ colorScheme });
      await heading.scrollIntoViewIfNeeded();
      found.push(...(await usabilityFaults(page)).map((fault) => `${viewport.width} ${colorScheme}: ${fault}`));
      if (shots) {
        const file = `${part.toLowerCase().replaceAll(' ', '-')}-${viewport.width}-${colorScheme}.png`;
        await page.screenshot({ path: join(shots, file) });
      }
    }
    assert.deepEqual(found, []);
  });
}
