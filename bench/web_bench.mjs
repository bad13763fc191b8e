// The page's ?bench in headless Chromium beside the native --bench, each the
// best of the same number of runs, one after the other: both tables, then per
// section the ratios of the page's mean and worst frame times to the native
// ones, and the page's slowest frame after each section's first (the first
// builds the section's tables).
// Usage: node web_bench.mjs BUILD_WEB_DIR NATIVE_PROGRAM DATA_DIR [REPEAT]
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { closeBrowser, launchBrowser } from '../tests/web/browser.mjs';
import { startServer } from '../tests/web/page_server.mjs';

const [buildWeb, nativeProgram, dataDir] = process.argv.slice(2, 5).map((arg) => resolve(arg));
const repeat = process.argv[5] ?? '3';
if (!/^[1-9][0-9]?$/.test(repeat)) throw new Error(`REPEAT: a whole number from 1 to 20, not "${repeat}"`);
const MeanGoal = 1.5;      // times the native mean, per section
const WholeGoal = 1.3;     // times the native mean, the whole show
const FrameGoalUs = 8000;  // half a 60 Hz frame

function parseTable(text) {
  const rows = new Map();
  for (const line of text.split('\n')) {
    const match = /^(\S+(?: show)?)\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s+(\d+)/.exec(line);
    if (match) rows.set(match[1], { frames: +match[2], mean: +match[3], worst: +match[4], tick: +match[5] });
  }
  return rows;
}

console.error(`web-bench: the native --bench --repeat ${repeat}`);
const nativeText = execFileSync(nativeProgram, ['--bench', '--repeat', repeat], { cwd: dataDir, encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });

console.error(`web-bench: the page's ?bench&repeat=${repeat} in headless Chromium`);
const server = await startServer(buildWeb);
const browser = await launchBrowser();
let pageText, steps, isolated;
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/?bench&repeat=${repeat}`);
  await page.waitForFunction(() => ['bench', 'failed'].includes(window.quorvane?.phase), { timeout: 900000, polling: 500 });
  [pageText, steps, isolated] = await page.evaluate(() => [window.quorvane.benchText ?? window.quorvane.error,
    window.quorvane.benchSteps, window.crossOriginIsolated]);
} finally {
  await closeBrowser(browser);
  server.close();
}

const names = ['title', 'crossfade', 'landscape', 'showtitle', 'whitefade', 'twirl', 'warp', 'tunnel', 'water', 'space'];
const worstAfterFirst = new Map();
if (steps) {
  let previous = -1;
  for (let i = 0; i < steps.length; i += 2) {
    const section = names[steps[i]], us = steps[i + 1] / 1000;
    if (steps[i] === previous) worstAfterFirst.set(section, Math.max(worstAfterFirst.get(section) ?? 0, us));
    previous = steps[i];
  }
}

console.log('native --bench:');
console.log(nativeText);
console.log(`page ?bench (headless Chromium${isolated ? '' : ', timer not isolated: coarse'}):`);
console.log(pageText);
const native = parseTable(nativeText), web = parseTable(pageText ?? '');
console.log(`${'section'.padEnd(11)} ${'mean x'.padStart(8)} ${'worst x'.padStart(8)} ${'worst after first us'.padStart(21)}  goal`);
for (const [name, row] of web) {
  const base = native.get(name);
  if (!base) continue;
  const meanRatio = row.mean / base.mean, worstRatio = row.worst / base.worst;
  const after = worstAfterFirst.get(name);
  const met = name === 'whole show' ? meanRatio <= WholeGoal
    : meanRatio <= MeanGoal && (after === undefined || after <= FrameGoalUs);
  console.log(`${name.padEnd(11)} ${meanRatio.toFixed(2).padStart(8)} ${worstRatio.toFixed(2).padStart(8)} ` +
    `${(after === undefined ? '-' : after.toFixed(0)).padStart(21)}  ${met ? 'met' : 'MISSED'}`);
}
console.log(`goal: each section's mean within ${MeanGoal} x native and no frame after its first over ${FrameGoalUs} us; ` +
  `the whole show within ${WholeGoal} x (both the best of ${repeat} runs)`);
