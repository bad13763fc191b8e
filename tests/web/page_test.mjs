// The page in headless Chromium against the native program: ?shot frames
// equal to "--shot" pixel for pixel; the live show from its buttons, fitted
// to the window, ended by a key or a click and played again; the music in
// the worklet in step with the picture from any start; and each failure
// (damaged, missing, stalled or cut files, a broken music player, a bad
// ?from=) named on the page beside what still works; the compressed files
// as scripts/web --serve sends them.
// Usage: node page_test.mjs BUILD_WEB_DIR NATIVE_PROGRAM DATA_DIR
// QV_WEB_SHOTS="TICK ..." replaces the ticks compared; QV_WEB_SCREENSHOTS=DIR
// keeps screenshots of the playing page at 1280 x 720, 1920 x 1080 and
// 390 x 844.
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { request } from 'node:http';
import { createServer as createNetServer } from 'node:net';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { firstDifference, nativeFrame, pageFrame } from './frames.mjs';
import { startServer } from './page_server.mjs';

const [buildWeb, nativeProgram, dataDir] = process.argv.slice(2).map((arg) => resolve(arg));
const sourceDir = resolve(new URL('.', import.meta.url).pathname, '../../src/web');
const screenshots = process.env.QV_WEB_SCREENSHOTS ? resolve(process.env.QV_WEB_SCREENSHOTS) : null;
const ShotTicks = (process.env.QV_WEB_SHOTS || '300 2000 5850 6500 8000 11000 14000 18000 19304')
  .split(/\s+/).filter(Boolean).map(Number);
const work = mkdtempSync(join(tmpdir(), 'quorvane-web-test-'));
const shots = join(work, 'shots');
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

// Every page opened is watched for errors in its console; a test that
// provokes one says which (a missing file's 404, say).
const consoleErrors = [];
async function openPage(browser, path, { countAudio = false, limits = null, expectErrors = null, viewport = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport ?? { width: 1280, height: 1024 });
  page.on('console', (message) => {
    if (message.type() === 'error' && !(expectErrors && expectErrors.test(message.text()))) {
      consoleErrors.push(`${path}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => consoleErrors.push(`${path}: ${error.message}`));
  if (limits) await page.evaluateOnNewDocument((given) => { window.quorvaneLimits = given; }, limits);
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

// Ready (or failed), and the music's files arrived or failed: "Play with
// sound" is offered or will not be.
async function waitSettled(page, timeout = 120000) {
  await page.waitForFunction(() => window.quorvane?.phase === 'failed' || (window.quorvane?.phase === 'ready' &&
    !['waiting', 'loading'].includes(window.quorvane.music)), { timeout, polling: 100 });
  return page.evaluate(() => window.quorvane.phase);
}

// The canvas as the screen shows it: the largest channel value in it (0 for
// a black picture), read by ImageMagick from a screenshot.
async function brightestOnScreen(page) {
  const file = join(work, 'canvas.png');
  await (await page.$('#show')).screenshot({ path: file });
  return Number(execFileSync('convert', [file, '-format', '%[fx:maxima]', 'info:'], { encoding: 'utf8' }));
}

// What the page shows beside the picture: phase, message, which buttons are
// visible, the chooser's choice and what the canvas shows.
function pageState(page) {
  return page.evaluate(() => {
    const shown = (id) => document.getElementById(id).offsetParent !== null;
    return {
      phase: window.quorvane.phase, error: window.quorvane.error ?? '', picture: window.quorvane.picture,
      play: shown('play'), silent: shown('play-silent'), retry: shown('retry'), chooser: shown('section') ? document.getElementById('section').value : null,
      progress: shown('progress') ? document.getElementById('progress').textContent : '',
    };
  });
}

// Inside the page: clicks the button and returns the milliseconds until the
// canvas first differs from what it showed before the click.
function msUntilPictureChanges(page, button) {
  return page.evaluate(async (id) => {
    const shown = document.getElementById('show');
    const copy = document.createElement('canvas');
    copy.width = shown.width;
    copy.height = shown.height;
    const context = copy.getContext('2d', { willReadFrequently: true });
    const picture = () => {
      context.drawImage(shown, 0, 0);
      return new Uint32Array(context.getImageData(0, 0, copy.width, copy.height).data.buffer);
    };
    const before = picture();
    document.getElementById(id).click();
    const started = performance.now();
    for (;;) {
      await new Promise((done) => requestAnimationFrame(done));
      const now = picture();
      if (now.some((pixel, i) => pixel !== before[i])) return performance.now() - started;
      if (performance.now() - started > 10000) return Infinity;
    }
  }, button);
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
// A music player whose library never becomes ready: the page's time limit.
const hangingLibrary = Buffer.from('export default () => new Promise(() => {});\n');
const server = await startServer(buildWeb, {
  damaged: { '/qvane.dat': damaged },
  nomod: { '/qvane.mod': 'missing' },
  badmod: { '/qvane.mod': Buffer.from('This is not a music module.\n'.repeat(64)) },
  noworklet: { '/chiptune3/libopenmpt.worklet.js': 'missing' },
  hangworklet: { '/chiptune3/libopenmpt.worklet.js': hangingLibrary },
  stalldat: { '/qvane.dat': 'stall' },
  stallmod: { '/qvane.mod': 'stall' },
  stallmodlong: { '/qvane.mod': 'stall' },
  nowasm: { '/quorvane.wasm': 'missing' },
  cutdat: { '/qvane.dat': 'cut' },
});
const origin = `http://127.0.0.1:${server.address().port}`;
const ShortLimits = { stallMs: 1500, musicMs: 3000 };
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

  // Live: the buttons start the show, the picture moves and fills the
  // window, navigation keys leave it running, a click on the picture ends
  // it, "Play again" starts it again at once, a key ends it.
  {
    const page = await openPage(browser, '/', { countAudio: true, viewport: { width: 1280, height: 720 } });
    await waitSettled(page);
    // The show's own files first, the music's after them: the first picture
    // does not share the line with the music player's megabytes.
    const order = await page.evaluate(() => {
      const entries = performance.getEntriesByType('resource');
      const entry = (name) => entries.find((e) => new URL(e.name).pathname === `/${name}`);
      const showDone = Math.max(entry('quorvane.wasm').responseEnd, entry('qvane.dat').responseEnd);
      return ['qvane.mod', 'music_worklet.js', 'chiptune3/libopenmpt.worklet.js']
        .map((name) => [name, Math.round(entry(name).fetchStart - showDone)]);
    });
    check(order.every(([, after]) => after >= 0),
      `the music's files are fetched after the show's own have arrived (ms after: ${order.map(([n, a]) => `${n} ${a}`).join(', ')})`);
    const atReady = await pageState(page);
    check(atReady.picture === 'poster' && atReady.progress === 'Ready.',
      `at ready the picture is the poster, not the loading picture (${atReady.picture}, "${atReady.progress}")`);
    const changedAfter = await msUntilPictureChanges(page, 'play-silent');
    check(changedAfter <= 2000, `"Play without sound": the picture changes within 2 s (${Math.round(changedAfter)} ms)`);
    await waitPhase(page, ['playing', 'failed']);
    // The view fills the window where a whole factor fits it exactly, and
    // keeps its shape where none fits.
    for (const [width, height, want] of [[1280, 720, [1280, 720]], [1920, 1080, [1920, 1080]], [390, 844, [390, 219.375]]]) {
      await page.setViewport({ width, height });
      await new Promise((done) => setTimeout(done, 300));
      const box = await page.$eval('#show', (canvas) => { const r = canvas.getBoundingClientRect(); return [r.width, r.height]; });
      check(Math.abs(box[0] - want[0]) < 1 && Math.abs(box[1] - want[1]) < 1,
        `playing at ${width} x ${height}: the picture is ${box[0]} x ${box[1]} (want ${want[0]} x ${want[1]})`);
      if (screenshots) await page.screenshot({ path: join(screenshots, `web-playing-${width}x${height}.png`) });
    }
    await page.setViewport({ width: 1280, height: 720 });
    // The fullscreen button over the picture says what it does, and does it
    // without ending the show.
    const labels = [await page.$eval('#fullscreen', (button) => button.textContent)];
    for (let i = 0; i < 2; ++i) {
      await page.click('#fullscreen');
      await new Promise((done) => setTimeout(done, 500));
      labels.push(await page.$eval('#fullscreen', (button) => button.textContent));
    }
    check(labels.join(', ') === 'Enter fullscreen, Leave fullscreen, Enter fullscreen' && (await pageState(page)).phase === 'playing',
      `the fullscreen button while playing: ${labels.join(', ')}; the show plays on`);
    for (const key of ['Tab', 'Shift', 'Tab']) await page.keyboard.press(key);
    await new Promise((done) => setTimeout(done, 300));
    check((await pageState(page)).phase === 'playing', 'Tab and Shift leave the show running');
    await page.mouse.click(640, 360);
    await waitPhase(page, ['ended', 'failed'], 10000);
    const report = await page.$eval('#report', (element) => (element.offsetParent ? element.textContent : ''));
    const focused = await page.evaluate(() => document.activeElement?.id);
    check(/^aVERAGE:[0-9.]+ fPS — frames drawn per second$/.test(report) && focused === 'again',
      `a click on the picture ends the show; the report shows "${report}", focus on "${focused}"`);
    const again = await page.evaluate(async () => {
      const started = performance.now();
      document.getElementById('again').click();
      while (window.quorvane.phase !== 'playing') await new Promise((done) => setTimeout(done, 5));
      return performance.now() - started;
    });
    check(again < 500, `"Play again" plays again without reloading in ${Math.round(again)} ms`);
    // A key held from ending the show (its repeats, its release) does
    // nothing to the report's buttons, where the focus now is; pressed
    // again, it does.
    for (const key of ['Space', 'Enter']) {
      await page.keyboard.down(key);
      await waitPhase(page, ['ended', 'failed'], 10000);
      for (let i = 0; i < 5; ++i) {
        await page.keyboard.down(key);
        await new Promise((done) => setTimeout(done, 30));
      }
      await page.keyboard.up(key);
      await new Promise((done) => setTimeout(done, 500));
      const held = await pageState(page);
      await page.keyboard.press(key);
      const pressed = await waitPhase(page, ['playing', 'failed'], 10000).catch(() => 'not playing');
      check(held.phase === 'ended' && pressed === 'playing',
        `${key} held and repeated to end the show leaves the report (${held.phase}); pressed again, "Play again" (${pressed})`);
    }
    await page.keyboard.press('Escape');
    await waitPhase(page, ['ended', 'failed'], 10000);
    check(await page.evaluate(() => window.audioContextsMade) === 0, '"Play without sound" makes no AudioContext');
    await page.close();
  }

  // ?from=WATER: the chooser names the section, and the show starts in the pool.
  {
    const page = await openPage(browser, '/?from=WATER');
    await waitPhase(page, ['ready', 'failed']);
    const chosen = (await pageState(page)).chooser;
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
    for (let y = 0; y < 360; ++y) {
      for (let x = 240; x < 640; ++x) same += frame[y * 640 + x] === want[(y + 60) * 640 + x] ? 1 : 0;
    }
    const share = same / (360 * 400);
    check(chosen === 'water' && where[0] >= where[1] && where[0] < where[2] && share > 0.5,
      `?from=WATER: the chooser says "${chosen}"; the pool shows: tick ${where[0]} in ${where[1]}..${where[2] - 1}, ` +
      `${Math.round(share * 100)}% of it as --shot ${where[1]} draws it`);
    await page.close();
  }

  // Failures: each names the file and the cause, offers what still works,
  // and leaves no loading picture beside the message.
  {
    const dir = join(work, 'damaged');
    mkdirSync(dir);
    writeFileSync(join(dir, 'qvane.dat'), damaged);
    const native = spawnSync(nativeProgram, ['--shot', join(work, 'none'), '0'], { cwd: dir, encoding: 'utf8' });
    const nativeMessage = native.stderr.trim().split('\n')[0];
    const page = await openPage(browser, '/case/damaged/');
    await waitPhase(page, ['failed', 'ready']);
    const seen = await pageState(page);
    // The native program names the archive by its path, the page by its
    // name beside the page.
    check(native.status === 6 && /: damaged/.test(nativeMessage) && `${dir}/${seen.error}` === nativeMessage &&
      /^qvane\.dat: [^:]+: damaged/.test(seen.error) && seen.picture !== 'loading' && seen.retry && seen.progress === '',
      `a damaged qvane.dat: the page shows "${seen.error}" with Retry ${seen.retry}, the native program "${nativeMessage}"; the picture: ${seen.picture}`);
    // Retry fetches the archive again (here damaged again) into a fresh program.
    await page.click('#retry');
    await page.waitForFunction(() => window.quorvane.phase === 'failed' && window.quorvane.error !== null, { timeout: 60000, polling: 100 });
    const again = await pageState(page);
    check(again.error === seen.error && again.retry, `a damaged qvane.dat: Retry tries again and says so again ("${again.error}")`);
    await page.close();
  }
  // A missing program: only the message and Retry beside a black picture,
  // no progress line left over.
  {
    const page = await openPage(browser, '/case/nowasm/', { expectErrors: /404/ });
    await waitPhase(page, ['failed', 'ready']);
    await new Promise((done) => setTimeout(done, 1000));
    const seen = await pageState(page);
    const brightest = await brightestOnScreen(page);
    check(seen.error === 'quorvane.wasm: not found on the server (HTTP 404 Not Found)' && seen.retry && seen.progress === '' &&
      seen.picture === 'none' && brightest === 0,
      `a missing quorvane.wasm: "${seen.error}", Retry ${seen.retry}, progress "${seen.progress}", the picture black (${brightest})`);
    await page.close();
  }
  const failureCases = [
    // [case and query, what the page must show, the console error it provokes]
    ['nomod', /^qvane\.mod: not found on the server \(HTTP 404/, { silent: true, play: false }, /404/],
    ['noworklet', /^chiptune3\/libopenmpt\.worklet\.js: not found on the server/, { silent: true, play: false }, /404/],
    ['stallmod', /^qvane\.mod: no data arrived for 2 s after 64 kB: the download stalled/, { silent: true, play: false, retry: true }, null],
    ['stalldat', /^qvane\.dat: no data arrived for 2 s after 64 kB: the download stalled/, { phase: 'failed', retry: true }, null],
    ['cutdat', /^qvane\.dat: network error/, { phase: 'failed', retry: true }, /ERR_|network/i],
  ];
  for (const [name, message, offers, expectErrors] of failureCases) {
    const page = await openPage(browser, `/case/${name}/`, { limits: ShortLimits, expectErrors });
    await waitSettled(page);
    const seen = await pageState(page);
    const offered = (offers.silent === undefined || seen.silent === offers.silent) && (offers.play === undefined || seen.play === offers.play) &&
      (offers.retry === undefined || seen.retry === offers.retry) && (offers.phase === undefined || seen.phase === offers.phase);
    check(message.test(seen.error) && offered && seen.picture !== 'loading',
      `${name}: "${seen.error.split('\n')[0]}"; ${seen.phase}, Play ${seen.play}, silent ${seen.silent}, Retry ${seen.retry}, picture ${seen.picture}`);
    if (offers.retry && seen.retry) {
      await page.click('#retry');
      await waitPhase(page, ['ready'], 60000).catch(() => {});
      await waitSettled(page, 60000).catch(() => {});
      const after = await pageState(page);
      check(after.phase === 'ready' && after.error === '' && after.play,
        `${name}: Retry downloads it again and the page is ready with sound (${after.phase}, "${after.error}")`);
    }
    await page.close();
  }
  // A stalled qvane.mod under the page's own 20 s limit: "Play without
  // sound" is offered as soon as the show is ready, and plays.
  {
    const page = await openPage(browser, '/case/stallmodlong/');
    const began = Date.now();
    await waitPhase(page, ['ready', 'failed'], 15000).catch(() => {});
    const seen = await pageState(page);
    const music = await page.evaluate(() => window.quorvane.music);
    const readyAfter = Date.now() - began;
    check(seen.phase === 'ready' && seen.silent && !seen.play && music === 'loading' && readyAfter < 15000 &&
      /^Ready to play without sound; the music is on its way/.test(seen.progress),
      `a stalled qvane.mod: ready after ${readyAfter} ms with "${seen.progress}"; silent ${seen.silent}, Play ${seen.play}, music ${music}`);
    const changedAfter = await msUntilPictureChanges(page, 'play-silent');
    check(changedAfter <= 2000, `a stalled qvane.mod: "Play without sound" plays at once (${Math.round(changedAfter)} ms)`);
    await page.close();
  }
  {
    const page = await openPage(browser, '/?from=nowhere');
    await waitSettled(page);
    const seen = await pageState(page);
    check(seen.phase === 'ready' && seen.error === '?from=nowhere: not a tick from 0 to 19304 or a section: title, ' +
      'landscape, showtitle, twirl, warp, tunnel, water, space' && seen.play && seen.silent && seen.chooser === 'title',
      `a bad ?from=: "${seen.error}" beside the buttons, the chooser at "${seen.chooser}"`);
    await page.close();
  }
  {
    const page = await browser.newPage();
    await page.goto(`file://${join(buildWeb, 'index.html')}`);
    const text = await page.$eval('#progress', (element) => element.textContent);
    const readme = readFileSync(join(sourceDir, '../../package/web-README.txt'), 'utf8').replace(/\s+/g, ' ');
    const said = 'Opening index.html straight from the disk does not work: browsers refuse to fetch the data for a page opened from a file.';
    check(text.startsWith(said) && readme.includes(said) && text.includes('python3 -m http.server 8000') && !/scripts\/web/.test(text),
      `index.html opened from disk says what the zip's README.txt says: "${text.slice(0, 80)}…"`);
    await page.close();
  }
} finally {
  await closeBrowser(browser);
}

// Sound, with autoplay allowed so that the headless browser plays.
const sounding = await launchBrowser({ autoplay: true });
try {
  {
    const page = await openPage(sounding, '/', { countAudio: true });
    await waitSettled(page);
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
  }

  // From a later start the picture moves at once and keeps in step with the
  // music: the music is where the show's tick says it should be.
  for (const section of ['landscape', 'water', 'space']) {
    const page = await openPage(sounding, `/?from=${section}`);
    await waitSettled(page);
    const changedAfter = await msUntilPictureChanges(page, 'play');
    await waitPhase(page, ['playing', 'failed'], 30000);
    await new Promise((done) => setTimeout(done, Math.max(0, 10000 - changedAfter)));
    // Compared as the last frame was drawn: on a busy machine frames come
    // seldom, and between two the tick stands while the music runs on.
    const [{ tick, heard }, duration, from] = await page.evaluate((name) => [window.quorvane.inStep,
      window.quorvane.musicDuration, window.quorvane.sectionTick(name)], section);
    // The music loops: positions compare around its length.
    const apart = ((tick / 60 - heard) % duration + 1.5 * duration) % duration - duration / 2;
    check(changedAfter <= 2000 && Math.abs(apart) < 0.1 && tick > from + 9 * 60,
      `"Play" from ${section}: the picture changes after ${Math.round(changedAfter)} ms; ~10 s in, tick ${tick} ` +
      `(${(tick / 60).toFixed(2)} s) and the music at ${heard?.toFixed(2)} s are ${Math.round(apart * 1000)} ms apart`);
    await page.keyboard.press('Escape');
    await waitPhase(page, ['ended', 'failed'], 10000);
    await page.close();
  }

  // A module libopenmpt cannot read, and a music player that never starts:
  // the message, and the show without sound still offered.
  for (const [name, message] of [['badmod', /^qvane\.mod: not a module libopenmpt can read/],
    ['hangworklet', /^music_worklet\.js: the music player did not start within 3 s/]]) {
    const page = await openPage(sounding, `/case/${name}/`, { limits: ShortLimits });
    await waitSettled(page);
    await page.click('#play');
    await page.waitForFunction(() => window.quorvane.error !== null, { timeout: 30000, polling: 100 });
    const seen = await pageState(page);
    check(message.test(seen.error) && seen.phase === 'ready' && !seen.play && seen.silent,
      `${name}: "${seen.error.split('\n')[0]}"; ${seen.phase}, Play ${seen.play}, silent ${seen.silent}`);
    await page.close();
  }
} finally {
  await closeBrowser(sounding);
  server.close();
}

// scripts/web --serve: the compressed copies with their Content-Encoding,
// decoding to the files themselves, and the page ready through it.
{
  const port = await new Promise((resolve) => {
    const probe = createNetServer().listen(0, '127.0.0.1', () => {
      const { port: free } = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const serving = spawn('python3', [join(sourceDir, 'serve.py'), buildWeb, String(port)], { stdio: 'ignore' });
  try {
    const get = (path, encoding) => new Promise((resolve, reject) => {
      const asked = request({ host: '127.0.0.1', port, path, headers: { 'Accept-Encoding': encoding } }, (response) => {
        const parts = [];
        response.on('data', (part) => parts.push(part));
        response.on('end', () => resolve({ coding: response.headers['content-encoding'], type: response.headers['content-type'], body: Buffer.concat(parts) }));
      });
      asked.on('error', reject);
      asked.end();
    });
    for (let tries = 0; ; ++tries) {
      try {
        await get('/', 'identity');
        break;
      } catch (error) {
        if (tries > 50) throw error;
        await new Promise((done) => setTimeout(done, 100));
      }
    }
    const sizes = [];
    for (const file of ['quorvane.wasm', 'chiptune3/libopenmpt.worklet.js', 'qvane.dat']) {
      const plain = readFileSync(join(buildWeb, file));
      const br = await get(`/${file}`, 'gzip, deflate, br');
      const gz = await get(`/${file}`, 'gzip');
      const none = await get(`/${file}`, 'identity');
      const ok = br.coding === 'br' && brotliDecompressSync(br.body).equals(plain) && gz.coding === 'gzip' &&
        gunzipSync(gz.body).equals(plain) && none.coding === undefined && none.body.equals(plain);
      sizes.push(`${file} ${Math.round(plain.length / 1024)} kB, br ${Math.round(br.body.length / 1024)}, gz ${Math.round(gz.body.length / 1024)}`);
      check(ok, `serve.py: ${sizes.at(-1)} kB (${br.coding}, ${gz.coding}, ${none.coding ?? 'plain'}; ${br.type})`);
    }
    const viaServe = await launchBrowser();
    try {
      const page = await viaServe.newPage();
      await page.goto(`http://127.0.0.1:${port}/`);
      await page.waitForFunction(() => ['ready', 'failed'].includes(window.quorvane?.phase) &&
        !['waiting', 'loading'].includes(window.quorvane.music), { timeout: 120000, polling: 100 });
      const seen = await page.evaluate(() => [window.quorvane.phase, window.quorvane.error]);
      check(seen[0] === 'ready' && seen[1] === null, `the page served compressed by serve.py is ready (${seen[0]}${seen[1] ? `: ${seen[1]}` : ''})`);
    } finally {
      await closeBrowser(viaServe);
    }
  } finally {
    serving.kill();
  }
}

// docs/web.md's table of the files' sizes, plain and compressed, against
// the files served: each figure within 5 %.
{
  const doc = readFileSync(join(sourceDir, '../../docs/web.md'), 'utf8');
  const table = doc.slice(doc.indexOf('## Compressed files'), doc.indexOf('## URL parameters'));
  const rows = [...table.matchAll(/^\| `([^`]+)`[^|]*\| ([0-9]+) \| ([0-9]+) \| ([0-9]+) \|$/gm)];
  const off = [];
  for (const [, file, ...figures] of rows) {
    const sizes = ['', '.gz', '.br'].map((suffix) => readFileSync(join(buildWeb, file + suffix)).length / 1024);
    figures.forEach((figure, i) => {
      if (Math.abs(Number(figure) - sizes[i]) > sizes[i] * 0.05) off.push(`${file}${['', '.gz', '.br'][i]} ${figure} kB, served ${Math.round(sizes[i])} kB`);
    });
  }
  check(rows.length === 5 && off.length === 0, `docs/web.md's size table, ${rows.length} files, within 5 % of the files served${off.length ? `: ${off.join('; ')}` : ''}`);
}

check(consoleErrors.length === 0, `no errors in the console${consoleErrors.length ? `: ${consoleErrors.join('; ')}` : ''}`);
rmSync(work, { recursive: true, force: true });
console.log(failures ? `${failures} web test(s) failed` : 'web tests passed');
process.exit(failures ? 1 : 0);
