#!/usr/bin/env python3
"""scripts/web --serve's server sends the two headers a meta tag cannot, and the page's own policy
allows no other base URL and no form target: python3 tests/web/test_serve.py SOURCE_DIR."""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request


def main():
    source = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="bb-serve-")
    server = None
    try:
        shutil.copy(os.path.join(source, "web", "shell.html"), os.path.join(folder, "index.html"))
        with open(os.path.join(folder, "index.js"), "w") as f:
            f.write("// script\n")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        server = subprocess.Popen([sys.executable, os.path.join(source, "web", "serve.py"), "--dir", folder, "--port", str(port)],
                                  stderr=subprocess.DEVNULL)
        failures = []
        for name in ("/", "/index.js"):
            for _ in range(100):
                try:
                    answer = urllib.request.urlopen(f"http://127.0.0.1:{port}{name}", timeout=5)
                    break
                except OSError:
                    time.sleep(0.05)
            else:
                print(f"FAIL: nothing served at {name}")
                return 1
            headers = answer.headers
            if headers.get("Content-Security-Policy") != "frame-ancestors 'none'":
                failures.append(f"{name}: Content-Security-Policy is {headers.get('Content-Security-Policy')!r}")
            if headers.get("X-Content-Type-Options") != "nosniff":
                failures.append(f"{name}: X-Content-Type-Options is {headers.get('X-Content-Type-Options')!r}")
            if name == "/":
                page = answer.read().decode()
                meta = re.search(r'http-equiv="Content-Security-Policy"\s+content="([^"]*)"', page)
                directives = {d.strip() for d in meta.group(1).split(";")} if meta else set()
                for want in ("base-uri 'none'", "form-action 'none'", "default-src 'self'"):
                    if want not in directives:
                        failures.append(f"the page's policy lacks {want}")
        for f in failures:
            print("FAIL:", f)
        print("ok" if not failures else f"{len(failures)} failures")
        return 1 if failures else 0
    finally:
        if server:
            server.terminate()
            server.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
