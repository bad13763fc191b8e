// Presentation of the RGB565 client area on the page's canvas: during the
// show the 640 x 360 view (lines 60..419; the black bands belong to the
// native 640 x 480 window only), for ?shot the whole 640 x 480 client area.
// With WebGL the lines go up as they are, a texture of type
// UNSIGNED_SHORT_5_6_5 drawn with nearest filtering by one draw call; without
// it, a 2D canvas takes them converted to RGBA through a table. The canvas is
// as high as the lines shown.

export const Width = 640;
export const Height = 480;
export const ViewTop = 60;

const VertexShader = `
attribute vec2 corner;
varying vec2 texel;
void main() {
  // Row 0 of the frame is the top line: the texture's t runs downwards.
  texel = vec2(corner.x, -corner.y) * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}`;

const FragmentShader = `
precision mediump float;
uniform sampler2D frame;
varying vec2 texel;
void main() { gl_FragColor = texture2D(frame, texel); }`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) throw new Error(gl.getShaderInfoLog(shader));
  return shader;
}

function webglPresenter(canvas) {
  const lines = canvas.height;
  // The drawing buffer is kept so that the picture can be read back (tests,
  // screenshots) after it is composited.
  const gl = canvas.getContext('webgl', { alpha: false, antialias: false, preserveDrawingBuffer: true });
  if (!gl) return null;
  const program = gl.createProgram();
  gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VertexShader));
  gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FragmentShader));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  gl.useProgram(program);
  const corners = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, corners);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 2);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, Width, lines, 0, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, null);
  gl.viewport(0, 0, Width, lines);
  return {
    kind: 'webgl',
    draw(pixels) {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, Width, lines, gl.RGB, gl.UNSIGNED_SHORT_5_6_5, pixels);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
    clear() {
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    },
  };
}

// Each 5- or 6-bit channel widened to 8 bits by repeating its top bits, so
// that white stays white.
function rgbaTable() {
  const table = new Uint32Array(65536);
  const little = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
  for (let p = 0; p < 65536; ++p) {
    const r5 = p >> 11, g6 = (p >> 5) & 63, b5 = p & 31;
    const r = (r5 << 3) | (r5 >> 2), g = (g6 << 2) | (g6 >> 4), b = (b5 << 3) | (b5 >> 2);
    table[p] = little ? (0xff000000 | (b << 16) | (g << 8) | r) >>> 0 : ((r << 24) | (g << 16) | (b << 8) | 0xff) >>> 0;
  }
  return table;
}

function canvas2dPresenter(canvas) {
  const context = canvas.getContext('2d', { alpha: false });
  if (!context) return null;
  const image = context.createImageData(Width, canvas.height);
  const words = new Uint32Array(image.data.buffer);
  const table = rgbaTable();
  return {
    kind: '2d',
    draw(pixels) {
      for (let i = 0; i < words.length; ++i) words[i] = table[pixels[i]];
      context.putImageData(image, 0, 0);
    },
    clear() {
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
    },
  };
}

// The WebGL presenter, or the 2D one where WebGL is missing (or asked away
// with ?canvas2d); null when the canvas offers neither.
export function createPresenter(canvas, prefer2d) {
  if (!prefer2d) {
    const gl = webglPresenter(canvas);
    if (gl) return gl;
  }
  return canvas2dPresenter(canvas);
}

// The canvas's size on the page: as large as the box allows. "crisp" takes
// the largest whole factor of the canvas in device pixels when one fits, so
// that every frame pixel becomes a square of whole pixels (and fills the
// box where it is a multiple, as 1280 x 720 and 1920 x 1080 are), else the
// largest size with square pixels kept sharp; "smooth" fills the box and
// lets the browser filter. Returns the factor in device pixels.
export function fitCanvas(canvas, boxWidth, boxHeight, fit) {
  const ratio = window.devicePixelRatio || 1;
  const largest = Math.min((boxWidth * ratio) / canvas.width, (boxHeight * ratio) / canvas.height);
  const factor = fit === 'crisp' && largest >= 1 ? Math.floor(largest) : largest;
  canvas.style.width = `${(canvas.width * factor) / ratio}px`;
  canvas.style.height = `${(canvas.height * factor) / ratio}px`;
  canvas.style.imageRendering = fit === 'crisp' ? 'pixelated' : 'auto';
  return factor;
}
