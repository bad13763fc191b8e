// The music's AudioWorklet processor: qvane.mod played by chiptune3's build
// of libopenmpt, looping forever with the native program's stereo
// separation. The module is positioned before its first block is rendered,
// so every position it reports lies after the start asked for. The page
// adds a module first that sets globalThis.createLibopenmpt to that build's
// factory (both come from the page's own downloads, see music.js).

const StereoSeparationParam = 2;  // OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT
const ReportEveryBlocks = 8;       // a position report every 8 x 128 frames (about 21 ms)

class MusicProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.module = 0;
    this.blocks = 0;
    this.port.onmessage = (event) => {
      this.start(event.data).catch((error) => this.port.postMessage({ kind: 'error', text: `libopenmpt failed (${error})` }));
    };
  }

  // { bytes, seconds, separation }: the module file, where to start (wrapped
  // into the music's length) and the stereo separation in percent.
  async start({ bytes, seconds, separation }) {
    const library = await globalThis.createLibopenmpt();
    const file = library._malloc(bytes.byteLength);
    library.HEAPU8.set(new Uint8Array(bytes), file);
    const module = library._openmpt_module_create_from_memory(file, bytes.byteLength, 0, 0, 0);
    library._free(file);
    if (!module) {
      this.port.postMessage({ kind: 'error', text: 'not a module libopenmpt can read' });
      return;
    }
    const duration = library._openmpt_module_get_duration_seconds(module);
    library._openmpt_module_set_repeat_count(module, -1);
    library._openmpt_module_set_render_param(module, StereoSeparationParam, separation);
    // The module starts at the beginning of the row that holds the position.
    const landed = library._openmpt_module_set_position_seconds(module, duration > 0 ? seconds % duration : 0);
    this.library = library;
    this.left = library._malloc(4 * 128);
    this.right = library._malloc(4 * 128);
    this.module = module;
    this.port.postMessage({ kind: 'started', duration, landed });
  }

  process(inputs, outputs) {
    if (!this.module) return true;
    const [left, right] = outputs[0];
    const frames = Math.min(left.length, 128);
    const library = this.library;
    const made = library._openmpt_module_read_float_stereo(this.module, sampleRate, frames, this.left, this.right);
    left.set(library.HEAPF32.subarray(this.left >> 2, (this.left >> 2) + made));
    right.set(library.HEAPF32.subarray(this.right >> 2, (this.right >> 2) + made));
    this.blocks += 1;
    // The position after this block, and the context's time when this block
    // ends: the page turns that time into its own clock's.
    if (this.blocks % ReportEveryBlocks === 1) {
      this.port.postMessage({ kind: 'position', seconds: library._openmpt_module_get_position_seconds(this.module),
        time: currentTime + frames / sampleRate });
    }
    return true;
  }
}

registerProcessor('quorvane-music', MusicProcessor);
