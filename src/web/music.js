// The music: qvane.mod played by libopenmpt in an AudioWorklet (chiptune3),
// looping forever with the native program's stereo separation.
import { ChiptuneJsPlayer } from './chiptune3/chiptune3.js';

const StereoSeparation = 50;  // percent

// Starts the module at `seconds` and resolves with its duration once the
// worklet has loaded it and plays; rejects with the cause when it cannot.
export function startMusic(moduleBytes, seconds, onPosition) {
  return new Promise((resolve, reject) => {
    let player;
    try {
      player = new ChiptuneJsPlayer({ repeatCount: -1, stereoSeparation: StereoSeparation });
    } catch (error) {
      reject(new Error(`the browser cannot start sound (${error})`));
      return;
    }
    player.onError((error) => reject(new Error(`libopenmpt cannot play it (${error.type})`)));
    player.onMetadata((meta) => resolve({ player, duration: meta.dur }));
    player.onProgress((position) => onPosition(position.pos));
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
