// Headless Chromium, and what the tests ask of a page.
import { existsSync } from 'node:fs';
import { delimiter, join } from 'node:path';
import axe from 'axe-core';
import { chromium } from 'playwright-core';

// Generous, since the other tests run beside these.
const PATIENCE_MS = 90_000;

export const DESKTOP = { width: 1440, height: 900 };
export const PHONE = { width: 390, height: 844 };

export function launchBrowser() {
  const places = process.env.PATH.split(delimiter).map((folder) => join(folder, 'chromium'));
  const executablePath = process.env.CHROMIUM ?? places.find(existsSync);
  return chromium.launch({ executablePath, args: ['--disable-gpu', '--disable-quic'] });
}

// `faults` collects whatever no page may do: log an error, or reach for another address.
export async function openPage(browser, address, faults) {
  const page = await browser.newPage({ viewport: DESKTOP, reducedMotion: 'reduce' });
  page.setDefaultTimeout(PATIENCE_MS);
  page.on('pageerror', (error) => faults.push(error.message));
  page.on('console', (message) => {
    if (['error', 'warning'].includes(message.type())) faults.push(`${message.text()} (${message.location().url})`);
  });
  page.on('request', (request) => {
    if (!request.url().startsWith(address)) faults.push(`request to ${request.url()}`);
  });
  await page.goto(address);
  return page;
}

// Signs in with the practice game's own Steam account and waits for the home page.
export async function practiceSignIn(page) {
  await page.getByLabel('Steam account name').fill('practice');
  await page.getByLabel('Password').fill('practice-password');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByText('Next career').waitFor();
}

export async function settled(page, heading) {
  await page.getByRole('heading', { level: 1, name: heading }).waitFor();
  await page.waitForFunction(() => ![...document.querySelectorAll('.spinner')].some((s) => s.checkVisibility()));
}

// What axe-core finds serious, and a page that is wider than its window.
export async function usabilityFaults(page) {
  await page.evaluate(`globalThis.axe || (() => { ${axe.source} })(); null`);
  return page.evaluate(async () => {
    const { violations } = await globalThis.axe.run({ resultTypes: ['violations'] });
    const faults = violations
      .filter(({ impact }) => ['serious', 'critical'].includes(impact))
      .map(({ id, nodes }) => `${id}: ${nodes[0].html}`);
    const { scrollWidth, clientWidth } = document.documentElement;
    return scrollWidth > clientWidth ? [...faults, `${scrollWidth} pixels wide`] : faults;
  });
}
