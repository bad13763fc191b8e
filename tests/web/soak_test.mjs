// The page held for the show's whole length: in headless Chromium, "Play
// without sound" from tick 0 until the show ends by itself. Checks that the
// report appears, that the console shows no error, that the WebAssembly
// memory and the JS heap (after a garbage collection) at the end are within
// 2 MB of their size after the first minute, and that the show's tick when
// it ends is within 2 ticks of the wall clock since its clock started. The
// share of animation-frame intervals over 25 ms is reported; with
// QV_IDLE_MACHINE=1 (nothing else running) it must be at most 1 %.
// Usage: node soak_test.mjs BUILD_WEB_DIR
import { resolve } from 'node:path';
import { closeBrowser, launchBrowser } from './browser.mjs';
import { startServer } from './page_server.mjs';

const ShowTicks = 19304;
const TickRate = 60;
const buildWeb = resolve(process.argv[2] || 'build-web');
let failures = 0;

function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

// Runs in the page before its scripts: keeps the WebAssembly memory within
// reach, notes the wall-clock moments the show starts and ends playing (the
// page marks both on the body's class in the same task as it starts the
// clock and as its last clock pass ends the show; the end is taken as the
// start of that pass's animation frame), with the show's tick at the end, and the time of every animation frame while it plays, in a
// buffer sized beforehand so that the watching itself does not grow the heap.
function watchPage() {
  // The build may give its exports short names: the memory is found by kind.
  const keep = (result) => {
    const exports = Object.values((result.instance || result).exports);
    window.soakMemory = exports.find((value) => value instanceof WebAssembly.Memory);
    return result;
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = (...args) => instantiate(...args).then(keep);
  const streaming = WebAssembly.instantiateStreaming;
  WebAssembly.instantiateStreaming = (...args) => streaming(...args).then(keep);
  const frames = new Float64Array(60 * 60 * 10);
  window.soak = { frames, frameCount: 0, started: 0, ended: 0, endTick: 0 };
  const onFrame = (time) => {
    if (window.soak.ended) return;
    if (window.soak.frameCount < frames.length) frames[window.soak.frameCount] = time;
    window.soak.frameCount += 1;
    requestAnimationFrame(onFrame);
  };
  new MutationObserver(() => {
    const playing = document.body.classList.contains('playing');
    if (playing && !window.soak.started) {
      window.soak.started = performance.now();
      requestAnimationFrame(onFrame);
    } else if (!playing && window.soak.started && !window.soak.ended) {
      // The clock pass that ended the show took the time as its animation
      // frame began; the frame's drawing and the report came after.
      window.soak.ended = document.timeline.currentTime;
      window.soak.endNoted = performance.now();
      window.soak.endTick = window.quorvane.tick();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
}

// WebAssembly memory and JS heap in bytes, the heap after a collection.
async function memory(page, session) {
  await session.send('HeapProfiler.collectGarbage');
  const heap = await session.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => window.soakMemory?.buffer.byteLength ?? NaN);
  return { wasm, heap: heap.usedSize };
}

const mb = (bytes) => (bytes / 1048576).toFixed(2);
const server = await startServer(buildWeb, null);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await launchBrowser();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 1024 });
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.evaluateOnNewDocument(watchPage);
  const session = await page.target().createCDPSession();
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => ['ready', 'failed'].includes(window.quorvane?.phase), { timeout: 300000, polling: 200 });
  await page.click('#play-silent');
  await page.waitForFunction(() => window.soak.started > 0, { timeout: 120000, polling: 100 });
  const minuteFrom = Date.now();
  await new Promise((done) => setTimeout(done, 60000));
  const minute = await memory(page, session);
  await page.waitForFunction(() => window.soak.ended > 0 || window.quorvane.phase === 'failed',
    { timeout: (ShowTicks / TickRate) * 1000 + 120000 - (Date.now() - minuteFrom), polling: 1000 });
  const end = await memory(page, session);
  const result = await page.evaluate(() => ({
    phase: window.quorvane.phase,
    error: window.quorvane.error,
    report: document.getElementById('report').textContent,
    started: window.soak.started,
    ended: window.soak.ended,
    endNoted: window.soak.endNoted,
    endTick: window.soak.endTick,
    frames: Array.from(window.soak.frames.subarray(0, Math.min(window.soak.frameCount, window.soak.frames.length))),
  }));

  check(result.phase === 'ended', `the show ends by itself (phase ${result.phase}${result.error ? `: ${result.error}` : ''})`);
  check(/^aVERAGE:[0-9.]+ fPS( — frames drawn per second)?$/.test(result.report), `the report appears: "${result.report}"`);
  check(errors.length === 0, `no console error${errors.length ? `: ${errors.join(' | ')}` : ''}`);
  check(Math.abs(end.wasm - minute.wasm) <= 2 << 20,
    `WebAssembly memory ${mb(minute.wasm)} MB after the first minute, ${mb(end.wasm)} MB at the end`);
  check(Math.abs(end.heap - minute.heap) <= 2 << 20,
    `JS heap ${mb(minute.heap)} MB after the first minute, ${mb(end.heap)} MB at the end`);
  const wallTicks = ((result.ended - result.started) / 1000) * TickRate;
  const drift = result.endTick - wallTicks;
  check(Math.abs(drift) <= 2,
    `the show's tick at the end, ${result.endTick}, is the wall clock's ${wallTicks.toFixed(2)} within 2 (${drift.toFixed(2)});` +
    ` the last frame and the report took ${(result.endNoted - result.ended).toFixed(1)} ms more`);
  let long = 0;
  for (let i = 1; i < result.frames.length; ++i) if (result.frames[i] - result.frames[i - 1] > 25) long += 1;
  const intervals = Math.max(1, result.frames.length - 1);
  const share = (100 * long) / intervals;
  const idle = process.env.QV_IDLE_MACHINE === '1';
  const what = `${long} of ${intervals} animation-frame intervals over 25 ms (${share.toFixed(2)} %)`;
  if (idle) check(share <= 1, `${what}, at most 1 % on the idle machine`);
  else console.log(`info ${what}; held to 1 % only with QV_IDLE_MACHINE=1`);
} finally {
  await closeBrowser(browser);
  server.close();
}
if (failures > 0) {
  console.log(`page soak test: ${failures} failed`);
  process.exit(1);
}
console.log('page soak test passed');
