// The show's frames as RGB565 words, from the native program's PNG files and
// from the page's canvas, for comparing them pixel for pixel.
import { execFileSync } from 'node:child_process';

// The 640 x 480 frame as RGB565 words from 8-bit RGB(A): every widening of a
// 5- or 6-bit channel keeps its top bits, so this recovers the frame exactly
// and any pixel that differs in the frame differs here.
function toRgb565(bytes, stride) {
  const words = new Uint16Array(bytes.length / stride);
  for (let i = 0; i < words.length; ++i) {
    const r = bytes[i * stride], g = bytes[i * stride + 1], b = bytes[i * stride + 2];
    words[i] = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
  }
  return words;
}

// The native frame, read by ImageMagick.
export function nativeFrame(png) {
  const rgb = execFileSync('convert', [png, '-depth', '8', 'rgb:-'], { maxBuffer: 4 << 20 });
  return toRgb565(rgb, 3);
}

// The page's canvas as drawn, copied through a 2D canvas: 640 x 480 for
// ?shot, the 640 x 360 view otherwise.
export async function pageFrame(page) {
  const rgba = await page.evaluate(() => {
    const shown = document.getElementById('show');
    const copy = document.createElement('canvas');
    copy.width = shown.width;
    copy.height = shown.height;
    const context = copy.getContext('2d');
    context.drawImage(shown, 0, 0);
    return [copy.width, copy.height, Array.from(context.getImageData(0, 0, copy.width, copy.height).data)];
  });
  return { width: rgba[0], height: rgba[1], words: toRgb565(Uint8Array.from(rgba[2]), 4) };
}

export function firstDifference(a, b) {
  let count = 0, first = -1;
  for (let i = 0; i < a.length; ++i) {
    if (a[i] !== b[i]) {
      count += 1;
      if (first < 0) first = i;
    }
  }
  return { count, first };
}
