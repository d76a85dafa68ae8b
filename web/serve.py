#!/usr/bin/env python3
"""Serves the built page: scripts/web --serve [--host ADDR] [--port N].

Each file goes out brotli- or gzip-compressed when the folder holds that
form (FILE.br, FILE.gz; web/pack.py writes them) and the browser takes it.
Names with a content hash (packages/) may be kept for good; the rest is
checked again at every load (ETag), so a new build is seen at once. Two
headers a meta tag cannot give go with every answer: the page may not be
framed by another site, and no file is taken for another type.
"""
import argparse
import functools
import hashlib
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".json": "application/json", ".css": "text/css", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".pack": "application/octet-stream", ".replay": "text/plain"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Content-Security-Policy", "frame-ancestors 'none'")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            self.send_error(404)
            return None
        accepted = self.headers.get("Accept-Encoding", "")
        sent, encoding = path, None
        for ext, name in ((".br", "br"), (".gz", "gzip")):
            if name in accepted and os.path.isfile(path + ext):
                sent, encoding = path + ext, name
                break
        with open(sent, "rb") as f:
            data = f.read()
        tag = '"%s"' % hashlib.sha256(data).hexdigest()[:20]
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        immutable = "/packages/" in path.replace(os.sep, "/")
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if immutable else "no-cache")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        self._body = data
        return self

    def copyfile(self, source, outputfile):
        outputfile.write(self._body)

    def do_GET(self):
        if self.send_head() is self:
            self.copyfile(None, self.wfile)

    def do_HEAD(self):
        self.send_head()

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8022)
    args = ap.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
