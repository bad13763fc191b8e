// The music: qvane.mod played by libopenmpt in an AudioWorklet (chiptune3),
// looping forever with the native program's stereo separation.
import { ChiptuneJsPlayer } from './chiptune3/chiptune3.js';

const StereoSeparation = 50;  // percent

// Starts the module at `seconds` (the worklet seeks to the start of the row
// that holds it) and resolves once the worklet plays: with the module's
// duration, the position it reported first and the page's time of that
// report, so that the show's clock can start where the music is. Rejects
// with the cause when the worklet cannot play it.
export function startMusic(moduleBytes, seconds, onPosition) {
  return new Promise((resolve, reject) => {
    let player;
    try {
      player = new ChiptuneJsPlayer({ repeatCount: -1, stereoSeparation: StereoSeparation });
    } catch (error) {
      reject(new Error(`the browser cannot start sound (${error})`));
      return;
    }
    let duration = null;
    player.onError((error) => reject(new Error(`libopenmpt cannot play it (${error.type})`)));
    player.onMetadata((meta) => { duration = meta.dur; });
    player.onProgress((position) => {
      onPosition(position.pos);
      if (duration !== null) resolve({ player, duration, position: position.pos, at: performance.now() });
    });
    player.onInitialized(() => {
      player.play(moduleBytes.slice(0).buffer);
      if (seconds > 0) player.seek(seconds);
    });
  });
}

export function stopMusic(player) {
  player.stop();
  player.context.close();
}
