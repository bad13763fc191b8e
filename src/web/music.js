// The music in the page: an AudioContext made inside the click that starts
// the show (a browser lets sound start only after a gesture), and
// music_worklet.js playing qvane.mod in it through chiptune3's libopenmpt.
// Both worklet files come from the page's own downloads (so their progress
// shows and they are fetched once): each becomes a blob URL, and a one-line
// module hands the library's factory to the processor.

const StereoSeparation = 50;  // percent, as the native program plays it

export const WorkletFiles = ['music_worklet.js', 'chiptune3/libopenmpt.worklet.js'];

export function openMusic() {
  return new AudioContext();
}

function scriptUrl(parts) {
  return URL.createObjectURL(new Blob(parts, { type: 'text/javascript' }));
}

// A promise that rejects with `text` unless `promise` settles within ms.
function withinTime(promise, ms, text) {
  let timer;
  const limit = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(text)), ms); });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Loads the music player into the context's worklet: the processor, ready
// for startMusic. Starts at once (the worklet compiles libopenmpt on the
// audio thread while the page runs the show up to its start).
export function loadMusicPlayer(context, files) {
  const [processorName, libraryName] = WorkletFiles;
  const libraryUrl = scriptUrl([files.get(libraryName)]);
  const glueUrl = scriptUrl([`import create from '${libraryUrl}';\nglobalThis.createLibopenmpt = create;\n`]);
  const processorUrl = scriptUrl([files.get(processorName)]);
  const loaded = (async () => {
    try {
      await context.audioWorklet.addModule(glueUrl);
      await context.audioWorklet.addModule(processorUrl);
    } catch (error) {
      throw new Error(`${libraryName}, ${processorName}: the music player does not load (${error.message})`);
    } finally {
      for (const url of [libraryUrl, glueUrl, processorUrl]) URL.revokeObjectURL(url);
    }
    const node = new AudioWorkletNode(context, 'quorvane-music', { numberOfInputs: 0, outputChannelCount: [2] });
    node.connect(context.destination);
    return node;
  })();
  // Read when the show starts; a failure before then is not lost.
  loaded.catch(() => {});
  return loaded;
}

// The page's time (performance.now()) at which the speakers play the
// context's time `time`: from the context's output timestamp, which counts
// every buffer and latency between the worklet and the speakers; where the
// browser gives none, from the report's arrival and the stated latencies.
function heardAt(context, time) {
  const stamp = context.getOutputTimestamp?.();
  if (stamp?.performanceTime > 0) return stamp.performanceTime + (time - stamp.contextTime) * 1000;
  return performance.now() + (time - context.currentTime + outputLatency(context)) * 1000;
}

// Starts the module at `seconds` (the worklet starts it at the beginning of
// the row that holds it) and resolves once it plays: with the module's
// duration and the first position reported after that start, with the page's
// time at which it is heard. Every later report goes to onPosition(seconds,
// at) likewise.
// Rejects with a text naming the file and the cause when the player does not
// load or cannot play the module, or when it does not start within limitMs
// (counted from now: the player loaded meanwhile).
export function startMusic(context, player, moduleBytes, seconds, limitMs, onPosition) {
  const started = (async () => {
    const node = await player;
    if (context.state !== 'running') await context.resume();
    const copy = moduleBytes.slice();
    return new Promise((resolve, reject) => {
      let duration = null;
      node.port.onmessage = ({ data }) => {
        if (data.kind === 'error') reject(new Error(`qvane.mod: ${data.text}`));
        else if (data.kind === 'started') duration = data.duration;
        else if (data.kind === 'position' && duration !== null) {
          const at = heardAt(context, data.time);
          onPosition(data.seconds, at);
          resolve({ duration, position: data.seconds, at });
        }
      };
      node.port.postMessage({ bytes: copy.buffer, seconds, separation: StereoSeparation }, [copy.buffer]);
    });
  })();
  return withinTime(started, limitMs,
    `${WorkletFiles[0]}: the music player did not start within ${Math.round(limitMs / 1000)} s`);
}

// The time the speakers lag behind the context's clock, as the browser states it.
function outputLatency(context) {
  return (context.baseLatency || 0) + (context.outputLatency || 0);
}

export function stopMusic(context) {
  context.close();
}
