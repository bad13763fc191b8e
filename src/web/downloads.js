// The page's downloads: every file it needs fetched at once, each reporting
// its bytes to one progress line, and each failure a text that names the file
// and the cause: not on the server, refused, a network error, cut short, or
// stalled (no byte for stallMs, when the download is abandoned so that it can
// be tried again).

function failure(name, cause) {
  return new Error(`${name}: ${cause}`);
}

// Fetches `name`; onBytes(received, total) after each piece, total 0 where
// the size is unknown (a compressed response gives only its encoded size).
export async function download(name, stallMs, onBytes) {
  const abort = new AbortController();
  let stalled = false;
  let timer;
  const watch = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      stalled = true;
      abort.abort();
    }, stallMs);
  };
  const cause = (error, received) => {
    if (stalled) return `no data arrived for ${Math.round(stallMs / 1000)} s${received ? ` after ${kB(received)} kB` : ''}: the download stalled`;
    return `network error${received ? ` after ${kB(received)} kB` : ''} (${error.message})`;
  };
  watch();
  try {
    let response;
    try {
      response = await fetch(name, { signal: abort.signal });
    } catch (error) {
      throw failure(name, cause(error, 0));
    }
    if (!response.ok) {
      const reason = response.status === 404 ? 'not found on the server' : 'the server refused it';
      throw failure(name, `${reason} (HTTP ${response.status} ${response.statusText})`);
    }
    const encoded = response.headers.has('Content-Encoding');
    const total = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const parts = [];
    let received = 0;
    for (;;) {
      let piece;
      try {
        piece = await reader.read();
      } catch (error) {
        throw failure(name, cause(error, received));
      }
      if (piece.done) break;
      watch();
      parts.push(piece.value);
      received += piece.value.length;
      onBytes(received, total);
    }
    if (total && received !== total) throw failure(name, `cut short (${received} of ${total} bytes arrived)`);
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  } finally {
    clearTimeout(timer);
  }
}

export function kB(bytes) {
  return Math.round(bytes / 1024);
}
