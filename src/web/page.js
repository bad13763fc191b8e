// The page: fetches the data into the show's file system, loads the show,
// and runs it from the start buttons, one clock pass per animation frame;
// or, by URL parameter, computes one frame (?shot=TICK) or the bench table
// (?bench) headless. Every failure is shown on the page.
import { createPresenter, fitCanvas, Width, Height } from './present.js';
import { startMusic, stopMusic } from './music.js';

const TickRate = 60;
const params = new URLSearchParams(location.search);
const canvas = document.getElementById('show');
const progressLine = document.getElementById('progress');
const state = { phase: 'loading', musicDuration: null, musicPosition: null, presenter: null, error: null };
window.quorvane = state;  // what the browser tests read

function showError(text) {
  state.phase = 'failed';
  state.error = text;
  document.body.classList.remove('playing', 'shot');
  const box = document.getElementById('error');
  box.textContent = text;
  box.hidden = false;
  document.getElementById('start').hidden = true;
  progressLine.hidden = true;
}

// An error the page did not expect still reaches the page.
window.addEventListener('error', (event) => showError(`Quorvane failed: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => showError(`Quorvane failed: ${event.reason}`));

function nextPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// One data file with a progress line; names the file and the cause when it
// does not arrive.
async function fetchData(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (error) {
    throw new Error(`${name}: cannot be fetched (${error.message})`);
  }
  if (!response.ok) {
    const cause = response.status === 404 ? 'not found on the server' : 'the server refused it';
    throw new Error(`${name}: ${cause} (HTTP ${response.status} ${response.statusText})`);
  }
  const total = Number(response.headers.get('Content-Length')) || 0;
  const reader = response.body.getReader();
  const parts = [];
  let received = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    received += value.length;
    const kb = (n) => Math.round(n / 1024);
    progressLine.textContent = total
      ? `Loading ${name}: ${kb(received)} of ${kb(total)} kB`
      : `Loading ${name}: ${kb(received)} kB`;
  }
  if (total && received !== total) throw new Error(`${name}: cut short (${received} of ${total} bytes arrived)`);
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

let show;  // the WebAssembly module's instance

function present() {
  if (!show._qv_take_new_frame()) return;
  const first = show._qv_client_area() >> 1;
  state.presenter.draw(show.HEAPU16.subarray(first, first + Width * Height));
}

function fitToWindow() {
  if (document.body.classList.contains('shot')) return;
  fitCanvas(canvas, window.innerWidth, window.innerHeight);
}

// "?from=": a section's name or a tick, read as "--from" reads it.
function fromTick(text) {
  const tickAt = show._malloc(4);
  const textAt = show._malloc(text.length * 4 + 1);
  show.stringToUTF8(text, textAt, text.length * 4 + 1);
  const error = show.UTF8ToString(show._qv_parse_from(textAt, tickAt));
  const tick = show.HEAPU32[tickAt >> 2];
  show._free(textAt);
  show._free(tickAt);
  if (error) throw new Error(`?from=${text}: ${error}`);
  return tick;
}

async function runShot(text) {
  if (!/^[0-9]{1,7}$/.test(text) || Number(text) > 1000000) throw new Error(`?shot=${text}: not a whole number from 0 to 1000000`);
  const tick = Number(text);
  document.body.classList.add('shot');
  canvas.style.width = `${Width}px`;
  canvas.style.height = `${Height}px`;
  progressLine.textContent = `Computing the frame after tick ${tick}…`;
  await nextPaint();
  show._qv_shot(tick);
  present();
  state.phase = 'shot';
  document.title = `shot ${tick}`;
}

function benchTable(text) {
  const table = document.getElementById('bench');
  const lines = text.trim().split('\n');
  const note = lines.pop();
  const header = lines.shift().trim().split(/ {2,}/);
  const row = (cells, tag) => `<tr>${cells.map((cell) => `<${tag}>${cell}</${tag}>`).join('')}</tr>`;
  // The section names hold no runs of two spaces; "whole show" one space.
  table.innerHTML = row(header, 'th') + lines.map((line) => row(line.trim().split(/ +(?=[0-9.]+(?: |$))/), 'td')).join('');
  table.hidden = false;
  const caption = document.createElement('caption');
  caption.textContent = note;
  table.prepend(caption);
  state.benchText = text;
}

async function runBench() {
  progressLine.textContent = 'Timing every frame of the show, headless…';
  await nextPaint();
  const text = show.UTF8ToString(show._qv_bench());
  progressLine.textContent = 'The show drawn headless, one tick and one frame per step:';
  benchTable(text);
  const first = show._qv_bench_steps() >> 2;
  state.benchSteps = Array.from(show.HEAPU32.subarray(first, first + 2 * show._qv_bench_step_count()));
  state.phase = 'bench';
  document.title = 'bench done';
}

function playAgain() {
  location.reload();
}

function endShow(music) {
  if (state.phase !== 'playing') return;
  state.phase = 'ended';
  if (music) stopMusic(music);
  document.body.classList.remove('playing');
  document.getElementById('report').textContent = show.UTF8ToString(show._qv_report());
  document.getElementById('end').hidden = false;
  progressLine.hidden = true;
}

async function play(moduleBytes, withSound, from) {
  document.getElementById('start').hidden = true;
  progressLine.textContent = from > 0 ? `Running the show up to tick ${from}…` : 'Starting…';
  await nextPaint();
  // The ticks before `from` run first; the music then starts where they end.
  const start = show._qv_start(from);
  let music = null;
  let clockStart = performance.now();
  if (withSound) {
    progressLine.textContent = 'Starting the music…';
    try {
      const started = await startMusic(moduleBytes, start / TickRate, (seconds) => { state.musicPosition = seconds; });
      music = started.player;
      state.musicDuration = started.duration;
      // The music reached `position` at `at`; the show's tick `start` is
      // due when the music reaches start / 60 s.
      clockStart = started.at + Math.max(0, start / TickRate - started.position) * 1000;
    } catch (error) {
      showError(`qvane.mod: ${error.message}`);
      return;
    }
  }
  show._qv_start_clock(Math.floor(clockStart) >>> 0);
  state.phase = 'playing';
  document.body.classList.add('playing');
  let endWanted = false;
  window.addEventListener('keydown', () => { endWanted = true; }, { once: true });
  const pass = () => {
    if (state.phase !== 'playing') return;
    const over = show._qv_pass(Math.floor(performance.now()) >>> 0);
    present();
    if (over || endWanted) endShow(music);
    else requestAnimationFrame(pass);
  };
  requestAnimationFrame(pass);
}

async function main() {
  window.addEventListener('resize', fitToWindow);
  document.addEventListener('fullscreenchange', fitToWindow);
  document.getElementById('fullscreen').addEventListener('click', () => {
    document.documentElement.requestFullscreen().catch((error) => showError(`Fullscreen refused: ${error.message}`));
  });
  document.getElementById('again').addEventListener('click', playAgain);
  fitToWindow();

  if (typeof WebAssembly !== 'object') throw new Error('This browser has no WebAssembly: the show cannot run here.');
  state.presenter = createPresenter(canvas, params.has('canvas2d'));
  if (!state.presenter) throw new Error('This browser gives the page no canvas to draw on (neither WebGL nor 2D).');

  show = await createQuorvane();
  const withSound = !params.has('nosound') && !params.has('shot') && !params.has('bench');
  // The show's own messages name a damaged archive and the cause; the
  // page's name a file that did not arrive.
  const data = await fetchData('qvane.dat');
  show.FS.writeFile('qvane.dat', data);
  progressLine.textContent = 'Loading the sections…';
  await nextPaint();
  const failure = show.UTF8ToString(show._qv_load());
  present();
  if (failure) throw new Error(failure);

  if (params.has('shot')) return runShot(params.get('shot'));
  if (params.has('bench')) return runBench();

  const moduleBytes = withSound ? await fetchData('qvane.mod') : null;
  const chooser = document.getElementById('section');
  if (params.has('from')) {
    const named = [...chooser.options].find((option) => option.value === params.get('from'));
    if (named) chooser.value = named.value;
    else {
      const option = new Option(`tick ${params.get('from')}`, params.get('from'));
      chooser.add(option);
      chooser.value = option.value;
    }
  }
  const fromText = () => chooser.value;
  state.sectionTick = fromTick;
  state.tick = () => show._qv_tick();
  fromTick(fromText());
  document.getElementById('play').hidden = !withSound;
  document.getElementById('play').addEventListener('click', () => play(moduleBytes, true, fromTick(fromText())));
  document.getElementById('play-silent').addEventListener('click', () => play(null, false, fromTick(fromText())));
  progressLine.textContent = withSound ? 'Ready.' : 'Ready (without sound).';
  document.getElementById('start').hidden = false;
  state.phase = 'ready';
}

main().catch((error) => showError(error.message));
