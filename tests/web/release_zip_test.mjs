// The web release zip as a user hosts it: no compressed copy that saves under
// a fifth; unpacked under a sub-path of a plain static server (Python's
// http.server, which knows nothing of the page), it serves its WebAssembly as application/wasm, plays, and its ?shot frames
// equal the native "--shot" pixel for pixel.
// Usage: node release_zip_test.mjs WEB_ZIP NATIVE_PROGRAM DATA_DIR
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { firstDifference, nativeFrame, pageFrame } from './frames.mjs';

const [zip, nativeProgram, dataDir] = process.argv.slice(2).map((arg) => resolve(arg));
const Ticks = [300, 6500, 14000];
const work = mkdtempSync(join(tmpdir(), 'quorvane-release-test-'));
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

// Python's static server on a free port; resolves with the process and port.
function startStaticServer(root) {
  return new Promise((resolvePort, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', root],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const port = said.match(/port (\d+)/);
      if (port) resolvePort({ server, port: Number(port[1]) });
    });
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}`)));
  });
}

const site = join(work, 'site');
const folder = join(site, 'some', 'folder');
mkdirSync(folder, { recursive: true });
execFileSync('unzip', ['-q', zip, '-d', folder]);
const [top] = readdirSync(folder);

// Nothing twice to no purpose: a compressed copy beside a file only where it
// saves a fifth of it or more.
{
  const copies = [];
  const wasteful = [];
  for (const dir of [join(folder, top), join(folder, top, 'chiptune3')]) {
    for (const name of readdirSync(dir).filter((file) => /\.(gz|br)$/.test(file))) {
      const copy = statSync(join(dir, name)).size;
      const original = statSync(join(dir, name.replace(/\.(gz|br)$/, ''))).size;
      copies.push(name);
      if (copy * 5 > original * 4) wasteful.push(`${name} (${copy} bytes for ${original})`);
    }
  }
  check(wasteful.length === 0, `${copies.length} compressed copies, each a fifth or more smaller than its file` +
    `${wasteful.length ? `; not so: ${wasteful.join(', ')}` : ''}`);
}
const { server, port } = await startStaticServer(site);
const base = `http://127.0.0.1:${port}/some/folder/${top}/`;
const browser = await launchBrowser({ autoplay: true });
try {
  const wasm = readdirSync(join(folder, top)).find((name) => name.endsWith('.wasm'));
  const response = await fetch(base + wasm, { method: 'HEAD' });
  check(response.ok && response.headers.get('content-type') === 'application/wasm',
    `${wasm} served with ${response.status}, ${response.headers.get('content-type')}`);

  // It plays: the data and the music arrive from the sub-path, and "Play"
  // starts the show.
  {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(base);
    // "Play with sound" is offered once the music's files are in as well.
    await page.waitForFunction(() => window.quorvane?.phase === 'failed' ||
      (window.quorvane?.phase === 'ready' && !['waiting', 'loading'].includes(window.quorvane.music)), { timeout: 600000 });
    await page.click('#play');
    await page.waitForFunction(() => ['playing', 'failed'].includes(window.quorvane?.phase), { timeout: 60000 });
    const phase = await page.evaluate(() => window.quorvane.phase);
    check(phase === 'playing' && errors.length === 0, `${base}: ${phase} after Play${errors.length ? `, ${errors}` : ''}`);
    await page.close();
  }

  const shots = join(work, 'shots');
  execFileSync(nativeProgram, ['--shot', shots, ...Ticks.map(String)], { cwd: dataDir, stdio: 'ignore' });
  for (const tick of Ticks) {
    const page = await browser.newPage();
    await page.goto(`${base}?shot=${tick}`);
    await page.waitForFunction((t) => document.title === `shot ${t}` || window.quorvane?.phase === 'failed',
      { timeout: 600000, polling: 250 }, tick);
    const got = await pageFrame(page);
    const { count } = firstDifference(got.words, nativeFrame(join(shots, `${tick}.png`)));
    check(got.width === 640 && got.height === 480 && count === 0,
      `${base}?shot=${tick}: ${got.width} x ${got.height}, ${count} pixels differ from --shot`);
    await page.close();
  }
} finally {
  await closeBrowser(browser);
  server.kill();
  rmSync(work, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(`${failures} failed`);
  process.exit(1);
}
