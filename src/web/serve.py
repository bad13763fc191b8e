"""Serves a folder on 127.0.0.1 for the page: WebAssembly with its own type,
each file as its .br or .gz copy beside it where the browser accepts that
encoding, and the page isolated from other origins (its timer then measures
to the microsecond, which ?bench needs). Arguments: FOLDER PORT."""
import functools
import http.server
import os
import sys

# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (those without q=0)."""
    accepted = set()
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        quality = params.replace(" ", "").lower()
        if name and quality not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            accepted.add(name.strip().lower())
    return accepted


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if os.path.isfile(path) and not self.path.endswith(tuple(ext for _, ext in ENCODINGS)):
            accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
            for coding, ext in ENCODINGS:
                if coding in accepted and os.path.isfile(path + ext):
                    return self.send_encoded(path, path + ext, coding)
        return super().send_head()

    def send_encoded(self, path, encoded_path, coding):
        encoded = open(encoded_path, "rb")
        try:
            status = os.fstat(encoded.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(status.st_size))
            self.send_header("Last-Modified", self.date_time_string(status.st_mtime))
            self.end_headers()
            return encoded
        except BaseException:
            encoded.close()
            raise


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
