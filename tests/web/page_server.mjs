// A static server for the page's tests on 127.0.0.1: build-web/ as it is,
// and under /case/NAME/ the same page with some files replaced as
// cases[NAME] says, so that a test can serve the page a damaged, missing or
// broken file: cases = { NAME: { '/qvane.mod': how } }, where `how` is
// a Buffer (served instead), 'missing' (404), 'stall' (the headers and the
// first 64 kB, then nothing while the connection stays open) or 'cut' (the
// headers and half the file, then the connection closes). A stall and a cut
// happen to the first request only: the page's Retry then gets the file.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const Types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
};

export function startServer(root, cases = {}) {
  const stalled = new Set();
  const broken = new Set();  // NAME and path of each stall or cut done
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    let replaced = {};
    const named = /^\/case\/([a-z0-9-]+)(\/.*)$/.exec(path);
    if (named) {
      replaced = cases[named[1]] ?? {};
      path = named[2];
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    let how = replaced[path];
    if (how === 'stall' || how === 'cut') {
      if (broken.has(`${named[1]}${path}`)) how = undefined;
      else broken.add(`${named[1]}${path}`);
    }
    let body;
    try {
      body = Buffer.isBuffer(how) ? how : await readFile(file);
    } catch {
      body = null;
    }
    if (body === null || how === 'missing') {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': Types[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
    });
    if (how === 'stall') {
      response.write(body.subarray(0, 65536));
      stalled.add(response);
    } else if (how === 'cut') {
      response.write(body.subarray(0, body.length >> 1), () => response.destroy());
    } else {
      response.end(body);
    }
  });
  // Closing ends the stalled responses too.
  const close = server.close.bind(server);
  server.close = () => {
    for (const response of stalled) response.destroy();
    close();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
