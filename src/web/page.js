// The page: downloads the program and the data first and the music player
// after them, under one progress line, loads the show step by step (the
// loading picture shows as soon as it is read), offers "Play without sound"
// as soon as the show is ready and "Play with sound" once the music is, and
// runs the show from those buttons, one clock pass per animation frame; or,
// by URL parameter, computes one frame (?shot=TICK) or the bench table
// (?bench[&repeat=N]) headless. Every failure is shown on the page with the
// file and the cause, beside what still works.
import { createPresenter, fitCanvas, Width, Height, ViewTop } from './present.js';
import { loadMusicPlayer, openMusic, startMusic, stopMusic, WorkletFiles } from './music.js';
import { download, kB } from './downloads.js';

const TickRate = 60;
const SettleMs = 4000;  // the hint over the playing picture fades after this
const RunUpSliceMs = 30;  // the run-up's slices between which the page responds
// How far the picture may lead or trail the music heard before its clock is
// set again: more than a tick, so that the tick in progress never triggers it.
const InStepSeconds = 0.025;
// How long a download may go without a byte and the music may take to start;
// the browser tests shorten them through window.quorvaneLimits.
const Limits = { stallMs: 20000, musicMs: 15000, ...window.quorvaneLimits };
// Keys that move between controls or change modifiers: they do not end the show.
const NavigationKeys = new Set(['Tab', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock',
  'ScrollLock', 'Fn', 'F11']);

const params = new URLSearchParams(location.search);
const headless = params.has('shot') || params.has('bench');
const withSound = !params.has('nosound') && !headless;
const CoreFiles = ['quorvane.wasm', 'qvane.dat'];
const SoundFiles = ['qvane.mod', ...WorkletFiles];

const element = (id) => document.getElementById(id);
const canvas = element('show');
const stage = element('stage');
const progressLine = element('progress');
const chooser = element('section');
const fitChooser = element('fit');

// What the browser tests read; picture: what the canvas shows ('none',
// 'loading', 'poster', 'show'); music: its files ('off' when not wanted,
// 'waiting' for the show's own files, 'loading', 'ready', 'failed').
const state = { phase: 'loading', picture: 'none', music: withSound ? 'waiting' : 'off', error: null, musicDuration: null,
  musicPosition: null, musicAt: null, presenter: null };
window.quorvane = state;

let show;            // the WebAssembly module's instance
let loadedMemory;    // the show's memory once loaded: every run starts from it
let startMemory;     // { from, start, bytes }: the memory at the start of the live part last run up to
let runUp = null;    // { from, done, replaced }: the run-up under way
let lastPlay = null;   // { withMusic, from } of the last start, for "Play again"
let endWanted = false;
let music = null;      // the AudioContext of the show playing with sound
let pageNotes = [];    // what the page says beside its buttons (a bad ?from=)
let musicNotes = [];   // why the music cannot play
let musicRetry = false;  // whether fetching the music's files again can help
let heldKey = null;    // the key that ended the show, until it is released

// ---- messages

function showMessages(lines, { retry = false } = {}) {
  const box = element('error');
  box.textContent = lines.join('\n');
  box.hidden = lines.length === 0;
  element('recover').hidden = !retry;
  state.error = lines.length ? box.textContent : null;
}

// A failure that leaves nothing to play: its message (with Retry where
// trying again can help) and no loading picture beside it.
function showFailure(text, retry = false) {
  state.phase = 'failed';
  document.body.classList.remove('playing', 'settled', 'shot');
  showMessages([text], { retry });
  element('start').hidden = true;
  progressLine.hidden = true;
  progressLine.textContent = '';
  if (state.picture === 'loading') {
    state.presenter?.clear();
    state.picture = 'none';
  }
}

// An error the page did not expect still reaches the page.
window.addEventListener('error', (event) => showFailure(`Quorvane failed: ${event.message}`));
window.addEventListener('unhandledrejection', (event) => showFailure(`Quorvane failed: ${event.reason}`));

function nextPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// ---- downloads: every file once, all under one progress line

const files = new Map();        // name -> bytes, once arrived
const downloading = new Map();  // name -> promise of its bytes
const received = new Map();     // name -> [bytes received, total or 0]
let preparing = '';             // the loading step under way, beside the bytes

// The bytes of the named files under way: '' once all arrived.
function bytesText(names) {
  let got = 0, total = 0, known = true;
  for (const name of names) {
    const [bytes, size] = received.get(name) ?? [0, 0];
    got += bytes;
    total += size;
    if (!size) known = false;
  }
  return got === total && known ? '' : known ? `loading ${kB(got)} of ${kB(total)} kB` : `loading ${kB(got)} kB`;
}

// While the show loads, its progress; once it is ready, the music's.
function showProgress() {
  if (state.phase === 'loading') {
    progressLine.textContent = [preparing, bytesText(received.keys())].filter(Boolean).join('; ') || 'Starting…';
  } else if (state.phase === 'ready') {
    progressLine.textContent = readyText();
  }
}

function readyText() {
  if (state.music === 'ready') return 'Ready.';
  if (state.music === 'loading' || state.music === 'waiting') {
    const bytes = bytesText(SoundFiles);
    return `Ready to play without sound; the music is on its way${bytes ? ` (${bytes})` : ''}…`;
  }
  return 'Ready (without sound).';
}

function fetchFile(name) {
  if (files.has(name)) return Promise.resolve(files.get(name));
  if (!downloading.has(name)) {
    received.set(name, [0, 0]);
    const arriving = download(name, Limits.stallMs, (bytes, total) => {
      received.set(name, [bytes, total]);
      showProgress();
    }).then((bytes) => {
      files.set(name, bytes);
      received.set(name, [bytes.length, bytes.length]);
      return bytes;
    }).finally(() => downloading.delete(name));
    // Failures are read where the file is awaited, maybe later than it fails.
    arriving.catch(() => {});
    downloading.set(name, arriving);
  }
  return downloading.get(name);
}

// ---- the show's picture

function present() {
  if (!show._qv_take_new_frame()) return false;
  const lines = canvas.height;
  const first = (show._qv_client_area() >> 1) + (lines === Height ? 0 : ViewTop * Width);
  state.presenter.draw(show.HEAPU16.subarray(first, first + Width * lines));
  return true;
}

function fitToStage() {
  if (document.body.classList.contains('shot')) return;
  fitCanvas(canvas, stage.clientWidth, stage.clientHeight, fitChooser.value);
}

function memoryCopy() {
  return show.HEAPU8.slice(0, show._qv_memory_top());
}

// ---- loading

async function loadShow() {
  preparing = 'Preparing the show';
  showProgress();
  const steps = show._qv_loading_steps();
  for (let step = 0; step < steps; ++step) {
    const failure = show.UTF8ToString(show._qv_load_step(step));
    if (present()) state.picture = 'loading';
    if (failure) {
      showFailure(failure, true);
      return false;
    }
    preparing = `Preparing the sections (${step + 1} of ${steps})`;
    showProgress();
    await nextPaint();
  }
  preparing = '';
  loadedMemory = memoryCopy();
  state.memoryCopyBytes = loadedMemory.length;
  return true;
}

// The start buttons and the words beside them as the music's files stand:
// "Play with sound" only once they are all here, their failures with Retry.
function refreshOffer() {
  element('play').hidden = state.music !== 'ready';
  if (!['preparing', 'ready'].includes(state.phase)) return;
  const notes = [...pageNotes];
  if (state.music === 'failed') notes.push(...musicNotes, 'The show can still play without sound.');
  showMessages(notes, { retry: state.music === 'failed' && musicRetry });
  showProgress();
}

// The music's files, fetched once the show's own files have arrived, so
// that the show's first picture does not share the line with the music
// player's megabytes; the show offers to play without them meanwhile.
function loadMusic() {
  if (!withSound || state.music === 'loading' || state.music === 'ready') return;
  state.music = 'loading';
  refreshOffer();
  Promise.allSettled(SoundFiles.map(fetchFile)).then((results) => {
    musicNotes = results.filter((result) => result.status === 'rejected').map((result) => result.reason.message);
    musicRetry = true;
    state.music = musicNotes.length ? 'failed' : 'ready';
    refreshOffer();
  });
}

// Downloads what is still missing of the show's own files and loads the
// show; Retry runs it again after a failure. Returns whether the show loaded.
async function load() {
  state.phase = 'loading';
  progressLine.hidden = false;
  showMessages([]);
  const arriving = new Map(CoreFiles.map((name) => [name, fetchFile(name)]));
  showProgress();
  try {
    if (!show) {
      const wasm = await arriving.get('quorvane.wasm');
      if (typeof createQuorvane !== 'function') throw new Error('quorvane.js: did not load (see the browser\'s console)');
      show = await createQuorvane({ wasmBinary: wasm });
      show._qv_start_up();
    }
    if (!loadedMemory) show.FS.writeFile('qvane.dat', await arriving.get('qvane.dat'));
  } catch (error) {
    showFailure(error.message, true);
    return false;
  }
  loadMusic();
  if (!loadedMemory && !(await loadShow())) {
    // A damaged qvane.dat may have been damaged on its way: Retry fetches it
    // again into a fresh instance of the program.
    files.delete('qvane.dat');
    show = null;
    return false;
  }
  return true;
}

// ---- the headless modes

async function runShot(text) {
  if (!/^[0-9]{1,7}$/.test(text) || Number(text) > 1000000) throw new Error(`?shot=${text}: not a whole number from 0 to 1000000`);
  const tick = Number(text);
  progressLine.textContent = `Computing the frame after tick ${tick}…`;
  await nextPaint();
  show._qv_shot(tick);
  present();
  state.phase = 'shot';
  document.title = `shot ${tick}`;
}

function benchTable(text) {
  const table = element('bench');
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

// Each run starts from the loaded show's memory, as the native bench's child
// processes start from the loaded program; each step keeps its fastest time.
async function runBench(text) {
  if (!/^[0-9]{1,2}$/.test(text) || Number(text) < 1 || Number(text) > 20) throw new Error(`?repeat=${text}: not a whole number from 1 to 20`);
  const repeat = Number(text);
  let best = null;
  for (let run = 1; run <= repeat; ++run) {
    progressLine.textContent = `Timing every frame of the show, headless: run ${run} of ${repeat}…`;
    await nextPaint();
    show.HEAPU8.set(loadedMemory);
    const first = show._qv_bench_run() >> 2;
    const steps = show.HEAPU32.slice(first, first + 2 * show._qv_bench_step_count());
    if (!best) best = steps;
    for (let i = 1; i < steps.length; i += 2) best[i] = Math.min(best[i], steps[i]);
  }
  show.HEAPU8.set(loadedMemory);
  const words = show._malloc(best.length * 4);
  show.HEAPU32.set(best, words >> 2);
  const table = show.UTF8ToString(show._qv_bench_table(words, best.length / 2, repeat));
  show._free(words);
  progressLine.textContent = `The show drawn headless, one tick and one frame per step (best of ${repeat}):`;
  benchTable(table);
  state.benchSteps = Array.from(best);
  state.phase = 'bench';
  document.title = 'bench done';
}

// ---- the live show

// "?from=" and the chooser: a section's name or a tick, read as "--from"
// reads it.
function fromTick(text) {
  const tickAt = show._malloc(4);
  const size = text.length * 4 + 1;
  const textAt = show._malloc(size);
  show.stringToUTF8(text, textAt, size);
  const error = show.UTF8ToString(show._qv_parse_from(textAt, tickAt));
  const tick = show.HEAPU32[tickAt >> 2];
  show._free(textAt);
  show._free(tickAt);
  // The program's words name its option; here the address's parameter is
  // named instead.
  if (error) throw new Error(`?from=${text}: ${error.replace(/^--from needs /, 'not ')}`);
  return tick;
}

// The chooser on the section that starts at `tick`, or on a new entry for it.
function choose(tick) {
  const named = [...chooser.options].find((option) => fromTick(option.value) === tick);
  if (named) {
    chooser.value = named.value;
    return;
  }
  const option = new Option(`tick ${tick}`, String(tick));
  chooser.add(option);
  chooser.value = option.value;
}

function endShow() {
  if (state.phase !== 'playing') return;
  state.phase = 'ended';
  if (music) stopMusic(music);
  music = null;
  document.body.classList.remove('playing', 'settled');
  element('report').textContent = `${show.UTF8ToString(show._qv_report())} — frames drawn per second`;
  element('end').hidden = false;
  element('start').hidden = false;
  progressLine.hidden = true;
  element('again').focus();
}

// Back at the start buttons after the music failed: the show plays without it.
function soundFailed(text) {
  state.phase = 'ready';
  document.body.classList.remove('playing', 'settled');
  progressLine.hidden = true;
  state.music = 'failed';
  musicNotes = [text];
  musicRetry = false;
  element('start').hidden = false;
  refreshOffer();
  element('play-silent').focus();
}

// Runs the show up to tick `from` from the loaded show's memory, in slices
// so that the page responds meanwhile, and keeps the memory there: a start
// from that tick then begins at once. The page runs it up as soon as a start
// is chosen, before "Play"; choosing another start abandons it.
function prepareStart(from) {
  if (startMemory?.from === from) return Promise.resolve();
  if (runUp?.from === from) return runUp.done;
  if (runUp) runUp.replaced = true;
  const job = { from, replaced: false };
  runUp = job;
  job.done = (async () => {
    show.HEAPU8.set(loadedMemory);
    while (!show._qv_run_up(from, RunUpSliceMs)) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      // Another run-up took the memory over.
      if (job.replaced) return;
    }
    startMemory = { from, start: show._qv_live_start(), bytes: memoryCopy() };
    runUp = null;
  })();
  return job.done;
}

// The chooser's start, run up to ahead of "Play".
function prepareChosen() {
  if (!['preparing', 'ready', 'ended'].includes(state.phase)) return;
  let from;
  try {
    from = fromTick(chooser.value);
  } catch {
    return;
  }
  prepareStart(from).catch((error) => showFailure(error.message));
}

// The show from tick `from`, with the music when `context` is given (made
// inside the click: a browser starts sound only after a gesture).
async function play(context, from) {
  lastPlay = { withMusic: context !== null, from };
  const player = context ? loadMusicPlayer(context, files) : null;
  for (const id of ['start', 'end', 'recover']) element(id).hidden = true;
  // The button that started the show is hidden now; left focused, it would
  // take the key meant to end the show.
  if (element('panel').contains(document.activeElement)) document.activeElement.blur();
  showMessages([]);
  state.phase = 'starting';
  progressLine.hidden = false;
  progressLine.textContent = from > 0 ? `Running the show up to tick ${from}…` : 'Starting…';
  await prepareStart(from);
  show.HEAPU8.set(startMemory.bytes);
  const start = startMemory.start;
  let clockStart = performance.now();
  if (context) {
    progressLine.textContent = 'Starting the music…';
    try {
      const started = await startMusic(context, player, files.get('qvane.mod'), start / TickRate, Limits.musicMs,
        (seconds, at) => {
          state.musicPosition = seconds;
          state.musicAt = at;
        });
      state.musicDuration = started.duration;
      // The music is heard at `position` at `at`; the show's tick `start` is
      // due when it reaches the start (wrapped into the music's length, as
      // the worklet wraps it).
      const target = started.duration > 0 ? (start / TickRate) % started.duration : 0;
      clockStart = started.at + (target - started.position) * 1000;
    } catch (error) {
      stopMusic(context);
      soundFailed(error.message);
      return;
    }
    music = context;
  }
  show._qv_start_clock(Math.floor(clockStart) >>> 0);
  state.phase = 'playing';
  state.picture = 'show';
  endWanted = false;
  progressLine.hidden = true;
  document.body.classList.add('playing');
  setTimeout(() => document.body.classList.add('settled'), SettleMs);
  const pass = () => {
    if (state.phase !== 'playing') return;
    const now = performance.now();
    if (music) keepInStep(now);
    const over = show._qv_pass(Math.floor(now) >>> 0);
    if (music) state.inStep = { tick: show._qv_tick(), heard: state.musicNow() };
    present();
    if (over || endWanted) endShow();
    else requestAnimationFrame(pass);
  };
  requestAnimationFrame(pass);
}

// The clock follows the music: where the picture leads or trails what the
// speakers play by more than InStepSeconds, the clock starts again so that
// the next tick falls due when the music reaches it. The first position
// reported can be off by a fraction of a second while the audio output
// starts, and the two clocks drift apart slowly.
function keepInStep(now) {
  const duration = state.musicDuration;
  if (!(duration > 0)) return;
  const heard = state.musicPosition + (now - state.musicAt) / 1000;
  const lead = show._qv_tick() / TickRate - heard;
  const ahead = (((lead % duration) + 1.5 * duration) % duration) - duration / 2;
  if (Math.abs(ahead) > InStepSeconds) show._qv_start_clock(Math.floor(now + ahead * 1000) >>> 0);
}

// The music's position heard now; with state.inStep, the show's tick and
// the music heard as the last frame was drawn: for the tests.
state.musicNow = () => (state.musicAt === null ? null : state.musicPosition + (performance.now() - state.musicAt) / 1000);

function startClicked(withMusic) {
  let from;
  try {
    from = fromTick(chooser.value);
  } catch (error) {
    showMessages([error.message]);
    return;
  }
  const context = withMusic ? openMusic() : null;
  play(context, from).catch((error) => showFailure(error.message));
}

function wireControls() {
  const stored = localStorage.getItem('quorvane-fit');
  if ([...fitChooser.options].some((option) => option.value === stored)) fitChooser.value = stored;
  fitChooser.addEventListener('change', () => {
    localStorage.setItem('quorvane-fit', fitChooser.value);
    fitToStage();
  });
  new ResizeObserver(fitToStage).observe(stage);

  const fullscreen = element('fullscreen');
  const label = () => { fullscreen.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Enter fullscreen'; };
  document.addEventListener('fullscreenchange', label);
  fullscreen.addEventListener('click', () => {
    const change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
    change.catch((error) => showMessages([`Fullscreen refused: ${error.message}`]));
  });

  // Any key but the navigation keys, or a click or tap on the picture, ends
  // the show, as a key or the close box ends the native window's. A button
  // over the picture keeps its own Enter and Space.
  window.addEventListener('keydown', (event) => {
    if (state.phase !== 'playing' || NavigationKeys.has(event.key)) return;
    if (event.target.closest?.('button') && (event.key === 'Enter' || event.key === ' ')) return;
    // Still held from ending the last show, its repeats do not end this one.
    if (event.repeat && event.code === heldKey) return;
    endWanted = true;
    heldKey = event.code;
  });
  // The key that ended the show, while it is held (its repeats) and as it is
  // released, does nothing to the report's buttons: a held Space or Enter
  // would otherwise press "Play again" at once.
  const swallowHeldKey = (event) => {
    if (event.code !== heldKey || state.phase === 'playing') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    if (event.type === 'keyup') heldKey = null;
  };
  for (const type of ['keydown', 'keypress', 'keyup']) window.addEventListener(type, swallowHeldKey, { capture: true });
  window.addEventListener('keyup', (event) => {
    if (event.code === heldKey) heldKey = null;
  });
  stage.addEventListener('click', (event) => {
    if (state.phase === 'playing' && !event.target.closest('#playbar')) endWanted = true;
  });

  chooser.addEventListener('change', prepareChosen);
  element('play').addEventListener('click', () => startClicked(true));
  element('play-silent').addEventListener('click', () => startClicked(false));
  element('again').addEventListener('click', () => {
    play(lastPlay.withMusic ? openMusic() : null, lastPlay.from).catch((error) => showFailure(error.message));
  });
  // Retry: the show's own files and its loading after they failed, or the
  // music's files while the show stands ready.
  element('retry').addEventListener('click', () => {
    element('recover').hidden = true;
    if (state.phase === 'failed') ready().catch((error) => showFailure(error.message));
    else loadMusic();
  });
}

// Loads what is missing, then offers the start buttons (or runs the headless
// mode asked for).
async function ready() {
  if (!(await load())) return;
  if (params.has('shot')) return runShot(params.get('shot'));
  if (params.has('bench')) return runBench(params.get('repeat') ?? '1');

  show._qv_poster();
  present();
  state.picture = 'poster';
  pageNotes = [];
  if (params.has('from')) {
    try {
      choose(fromTick(params.get('from')));
    } catch (error) {
      chooser.value = 'title';
      pageNotes.push(error.message);
    }
  }
  element('start').hidden = false;
  // The run-up to the chosen start comes first, so that a start after
  // "Ready." begins at once; the buttons work meanwhile.
  state.phase = 'preparing';
  refreshOffer();
  const from = fromTick(chooser.value);
  progressLine.textContent = `Running the show up to its start at ${chooser.selectedOptions[0].text}…`;
  await prepareStart(from);
  if (state.phase !== 'preparing') return;
  state.phase = 'ready';
  showProgress();
}

async function main() {
  if (headless) {
    document.body.classList.add('shot');
    if (params.has('shot')) canvas.height = Height;
    canvas.style.width = `${canvas.width}px`;
    canvas.style.height = `${canvas.height}px`;
  }
  wireControls();
  fitToStage();
  if (typeof WebAssembly !== 'object') throw new Error('This browser has no WebAssembly: the show cannot run here.');
  state.presenter = createPresenter(canvas, params.has('canvas2d'));
  if (!state.presenter) throw new Error('This browser gives the page no canvas to draw on (neither WebGL nor 2D).');
  state.tick = () => show._qv_tick();
  state.sectionTick = fromTick;
  await ready();
}

main().catch((error) => showFailure(error.message));
