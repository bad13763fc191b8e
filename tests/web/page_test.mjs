// The page in headless Chromium against the native program: ?shot frames
// equal to "--shot" pixel for pixel, the live show from its buttons, the
// music in the worklet, and the message for a damaged archive.
// Usage: node page_test.mjs BUILD_WEB_DIR NATIVE_PROGRAM DATA_DIR
// QV_WEB_SHOTS="TICK ..." replaces the ticks compared; QV_WEB_SCREENSHOT=FILE
// keeps a screenshot of the page playing the water section.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { firstDifference, nativeFrame, pageFrame } from './frames.mjs';
import { startServer } from './page_server.mjs';

const [buildWeb, nativeProgram, dataDir] = process.argv.slice(2).map((arg) => resolve(arg));
const ShotTicks = (process.env.QV_WEB_SHOTS || '300 2000 5850 6500 8000 11000 14000 18000 19304')
  .split(/\s+/).filter(Boolean).map(Number);
const work = mkdtempSync(join(tmpdir(), 'quorvane-web-test-'));
const shots = join(work, 'shots');
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

// Every page opened is watched for errors in its console.
const consoleErrors = [];
async function openPage(browser, path, { countAudio = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(`${path}: ${message.text()}`);
  });
  page.on('pageerror', (error) => consoleErrors.push(`${path}: ${error.message}`));
  if (countAudio) {
    await page.evaluateOnNewDocument(() => {
      window.audioContextsMade = 0;
      const Original = window.AudioContext;
      window.AudioContext = class extends Original {
        constructor(...args) {
          super(...args);
          window.audioContextsMade += 1;
        }
      };
    });
  }
  await page.goto(`${origin}${path}`);
  return page;
}

async function waitPhase(page, phases, timeout = 120000) {
  await page.waitForFunction((wanted) => wanted.includes(window.quorvane?.phase), { timeout, polling: 100 }, phases);
  return page.evaluate(() => window.quorvane.phase);
}

// The damaged archive: one byte flipped in the middle of the first member's
// data, so that its CRC check fails.
function damagedArchive() {
  const data = Buffer.from(readFileSync(join(buildWeb, 'qvane.dat')));
  const nameLength = data.readUInt16LE(26), extraLength = data.readUInt16LE(28);
  const compressed = data.readUInt32LE(18);
  data[30 + nameLength + extraLength + (compressed >> 1)] ^= 0x55;
  return data;
}

const damaged = damagedArchive();
const server = await startServer(buildWeb, damaged);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchBrowser();
try {
  // Exactness: the frames after the same ticks from both programs.
  execFileSync(nativeProgram, ['--shot', shots, ...ShotTicks.map(String)], { cwd: dataDir, stdio: 'ignore' });
  // The 2D canvas fallback once, at the first tick.
  for (const [tick, query] of [...ShotTicks.map((t) => [t, '']), [ShotTicks[0], '&canvas2d']]) {
    const page = await openPage(browser, `/?shot=${tick}${query}`);
    await page.waitForFunction((t) => document.title === `shot ${t}` || window.quorvane?.phase === 'failed',
      { timeout: 600000, polling: 250 }, tick);
    const got = await pageFrame(page);
    const want = nativeFrame(join(shots, `${tick}.png`));
    const { count, first } = firstDifference(got.words, want);
    const kind = await page.evaluate(() => window.quorvane.presenter?.kind);
    check(got.width === 640 && got.height === 480 && count === 0 && kind === (query ? '2d' : 'webgl'),
      `?shot=${tick}${query}: ${kind}, ${got.width} x ${got.height}, ${count} pixels differ from --shot` +
      (count ? ` (first at x ${first % 640}, y ${Math.floor(first / 640)})` : ''));
    await page.close();
  }

  // Live: the buttons start the show, the picture moves, a key ends it.
  {
    const page = await openPage(browser, '/', { countAudio: true });
    await waitPhase(page, ['ready', 'failed']);
    // The page watches its own canvas: the loading picture, then each frame.
    const changedAfter = await page.evaluate(async () => {
      const shown = document.getElementById('show');
      const copy = document.createElement('canvas');
      copy.width = shown.width;
      copy.height = shown.height;
      const context = copy.getContext('2d', { willReadFrequently: true });
      const picture = () => {
        context.drawImage(shown, 0, 0);
        return new Uint32Array(context.getImageData(0, 0, copy.width, copy.height).data.buffer);
      };
      const loading = picture();
      document.getElementById('play-silent').click();
      const started = performance.now();
      for (;;) {
        await new Promise((done) => requestAnimationFrame(done));
        const now = picture();
        if (now.some((pixel, i) => pixel !== loading[i])) return performance.now() - started;
        if (performance.now() - started > 10000) return Infinity;
      }
    });
    check(changedAfter <= 2000, `"Play without sound": the picture changes within 2 s (${Math.round(changedAfter)} ms)`);
    await waitPhase(page, ['playing', 'failed']);
    await page.keyboard.press('Space');
    await waitPhase(page, ['ended', 'failed'], 10000);
    const report = await page.$eval('#report', (element) => (element.offsetParent ? element.textContent : ''));
    check(/^aVERAGE:[0-9.]+ fPS$/.test(report), `a key ends the show and the report shows: "${report}"`);
    check(await page.evaluate(() => window.audioContextsMade) === 0, '"Play without sound" makes no AudioContext');
    await page.close();
  }

  // ?from=water: the pool.
  {
    const page = await openPage(browser, '/?from=water');
    await waitPhase(page, ['ready', 'failed']);
    await page.click('#play-silent');
    await waitPhase(page, ['playing', 'failed'], 300000);
    await new Promise((done) => setTimeout(done, 1000));
    const where = await page.evaluate(() => [window.quorvane.tick(), window.quorvane.sectionTick('water'),
      window.quorvane.sectionTick('space')]);
    // The pool's bed stands still under its ripples and letters: most of the
    // right of the view is as the native program draws it at the section's start.
    const frame = (await pageFrame(page)).words;
    execFileSync(nativeProgram, ['--shot', shots, String(where[1])], { cwd: dataDir, stdio: 'ignore' });
    const want = nativeFrame(join(shots, `${where[1]}.png`));
    let same = 0;
    for (let y = 60; y < 420; ++y) {
      for (let x = 240; x < 640; ++x) same += frame[y * 640 + x] === want[y * 640 + x] ? 1 : 0;
    }
    const share = same / (360 * 400);
    check(where[0] >= where[1] && where[0] < where[2] && share > 0.5,
      `?from=water shows the pool: tick ${where[0]} in ${where[1]}..${where[2] - 1}, ` +
      `${Math.round(share * 100)}% of it as --shot ${where[1]} draws it`);
    await page.screenshot({ path: join(work, 'page.png') });
    await page.close();
  }

  // The damaged archive: the page says what the native program says.
  {
    const dir = join(work, 'damaged');
    mkdirSync(dir);
    writeFileSync(join(dir, 'qvane.dat'), damaged);
    const native = spawnSync(nativeProgram, ['--shot', join(work, 'none'), '0'], { cwd: dir, encoding: 'utf8' });
    const nativeMessage = native.stderr.trim().split('\n')[0];
    const page = await openPage(browser, '/damaged/');
    await waitPhase(page, ['failed', 'ready']);
    const shown = await page.$eval('#error', (element) => (element.offsetParent ? element.textContent : ''));
    check(native.status === 6 && /damaged/.test(nativeMessage) && shown === nativeMessage,
      `a damaged qvane.dat: the page shows "${shown}", the native program "${nativeMessage}"`);
    await page.close();
  }
} finally {
  await closeBrowser(browser);
}

// Sound, with autoplay allowed so that the headless browser plays.
const sounding = await launchBrowser({ autoplay: true });
try {
  const page = await openPage(sounding, '/', { countAudio: true });
  await waitPhase(page, ['ready', 'failed']);
  await page.click('#play');
  await waitPhase(page, ['playing', 'failed'], 30000);
  const duration = await page.evaluate(() => window.quorvane.musicDuration);
  const shownDuration = `${Math.floor(duration / 60)}:${String(Math.floor(duration % 60)).padStart(2, '0')}`;
  check(shownDuration === '5:26', `"Play": the worklet loads qvane.mod, ${duration} s long (${shownDuration})`);
  const first = await page.evaluate(() => window.quorvane.musicPosition);
  await new Promise((done) => setTimeout(done, 1500));
  const later = await page.evaluate(() => window.quorvane.musicPosition);
  check(later > (first ?? 0) + 0.5, `the music plays: ${first} s, then ${later} s`);
  check(await page.evaluate(() => window.audioContextsMade) === 1, '"Play" makes one AudioContext');
  await page.keyboard.press('Escape');
  await waitPhase(page, ['ended', 'failed'], 10000);
  await page.close();
} finally {
  await closeBrowser(sounding);
  server.close();
}

check(consoleErrors.length === 0, `no errors in the console${consoleErrors.length ? `: ${consoleErrors.join('; ')}` : ''}`);
if (process.env.QV_WEB_SCREENSHOT) copyFileSync(join(work, 'page.png'), process.env.QV_WEB_SCREENSHOT);
rmSync(work, { recursive: true, force: true });
console.log(failures ? `${failures} web test(s) failed` : 'web tests passed');
process.exit(failures ? 1 : 0);
