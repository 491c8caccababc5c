#!/usr/bin/python3
"""Serves the web page's folder, and nothing else, on this machine only.

    /usr/bin/python3 tools/serve_page.py FOLDER [PORT]   (PORT 8000 unless given; 0 for a free one)

FOLDER is the staged page of a web build (build-web/page/). "/" leads to the
page; only the files of the folder are served, each with the type a browser
wants for it (the program as application/wasm, the manifest as a web app
manifest) and to be checked for a newer build at every load, and no folder is
ever listed. Prints the page's address once the
server listens. The web tests serve pages through PageHandler too.
"""

import functools
import http.server
import os
import sys
import urllib.parse

PAGE = 'pixmora.html'


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        '.html': 'text/html; charset=utf-8',
        '.js': 'text/javascript; charset=utf-8',
        '.wasm': 'application/wasm',
        '.webmanifest': 'application/manifest+json',
        '.png': 'image/png',
        '': 'application/octet-stream',
    }

    def send_head(self):
        path = urllib.parse.urlsplit(self.path).path
        if path == '/':
            self.send_response(302)
            self.send_header('Location', '/' + PAGE)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return None
        if os.path.isdir(self.translate_path(self.path)):
            self.send_error(404, 'Not found')
            return None
        return super().send_head()

    # A browser asks again each time whether a file has changed (and gets
    # "not modified" when it has not), so a new build is taken at once.
    def end_headers(self):
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        if self.server.verbose:
            super().log_message(*args)


def page_server(folder, port, verbose=False):
    """A server of `folder` on 127.0.0.1:`port`, not yet serving."""
    handler = functools.partial(PageHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    server.verbose = verbose
    return server


def main():
    if len(sys.argv) not in (2, 3) or not sys.argv[-1].isdigit() and len(sys.argv) == 3:
        sys.stderr.write(__doc__)
        return 2
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8000
    if not os.path.isfile(os.path.join(folder, PAGE)):
        sys.stderr.write('serve_page.py: %s has no %s: build the page first\n' % (folder, PAGE))
        return 1
    try:
        server = page_server(folder, port, verbose=True)
    except OSError as error:
        sys.stderr.write('serve_page.py: cannot listen on 127.0.0.1:%d: %s\n' % (port, error.strerror))
        return 1
    print('Pixmora: http://127.0.0.1:%d/ (Ctrl+C stops the server)' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
