// Headless Chromium (Debian's) for the page's tests and bench, driven by
// puppeteer-core, which downloads no browser of its own.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export async function launchBrowser({ autoplay = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'quorvane-chromium-'));
  const args = [
    '--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', `--user-data-dir=${profile}`, '--window-size=1280,1024',
  ];
  if (autoplay) args.push('--autoplay-policy=no-user-gesture-required');
  const browser = await puppeteer.launch({
    executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    protocolTimeout: 600000,
  });
  browser.profile = profile;
  return browser;
}

// Closes the browser, then removes its profile.
export async function closeBrowser(browser) {
  await browser.close();
  rmSync(browser.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
