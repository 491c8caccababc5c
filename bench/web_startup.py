#!/usr/bin/python3
"""The web page's size and start-up in headless Chromium.

    /usr/bin/python3 bench/web_startup.py [WEB_BUILD] [RUNS]   (defaults: build-web, 15)

Prints the size of pixmora.wasm, pixmora.js and pixmora.html, plain and
gzip-compressed (level 9, as a server would send them), and the median time
from navigation to the first complete view: the moment the page has painted
the frame after the program first waits for input with its window shown and
fitted (the mark "pixmora-first-view-painted" of platform/web/library.js).
Each cold run starts a fresh Chromium with an empty profile, so nothing is
cached; the warm runs reload the page in one Chromium, with its HTTP cache
and compiled code cache. The page is served from a thread of this process on
a free loopback port; every process started is ended by its pid.
"""

import ctypes
import functools
import gzip
import http.server
import os
import shutil
import signal
import statistics
import sys
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

MARK = 'pixmora-first-view-painted'


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def descendants(pid):
    found = []
    pending = [pid]
    while pending:
        parent = pending.pop()
        try:
            tasks = os.listdir('/proc/%d/task' % parent)
        except OSError:
            continue
        for task in tasks:
            try:
                with open('/proc/%d/task/%s/children' % (parent, task)) as f:
                    children = [int(c) for c in f.read().split()]
            except OSError:
                continue
            found.extend(children)
            pending.extend(children)
    return found


class Browser:
    def __init__(self, folder):
        self.folder = tempfile.mkdtemp(prefix='pixmora-web-bench-', dir=folder)
        env = {'PATH': '/usr/bin:/bin', 'HOME': self.folder, 'XDG_CONFIG_HOME': self.folder + '/config',
               'XDG_CACHE_HOME': self.folder + '/cache', 'TMPDIR': folder}
        options = Options()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                         '--disable-sync', '--no-first-run', '--disable-dev-shm-usage',
                         '--force-device-scale-factor=1', '--window-size=1000,800',
                         '--user-data-dir=' + self.folder + '/profile']:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        self.service = Service('/usr/bin/chromedriver', env=env, log_path=os.devnull)
        self.driver = None
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except Exception:
            self.close()
            raise

    def first_view(self, url):
        self.driver.get(url)
        WebDriverWait(self.driver, 30, poll_frequency=0.01).until(
            lambda d: d.execute_script("return performance.getEntriesByName(arguments[0]).length > 0", MARK))
        return self.driver.execute_script("return performance.getEntriesByName(arguments[0])[0].startTime", MARK)

    def close(self):
        process = getattr(self.service, 'process', None)
        started = descendants(process.pid) if process else []
        try:
            if self.driver:
                self.driver.quit()
        finally:
            self.service.stop()
            # With Chromium's detached helpers, which came to this process.
            ended = started + ([process.pid] if process else [])
            ended += [pid for pid in descendants(os.getpid()) if pid not in ended]
            for pid in ended:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            for pid in ended:
                try:
                    os.waitpid(pid, 0)
                except ChildProcessError:
                    pass
            shutil.rmtree(self.folder, ignore_errors=True)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build-web')
    # Processes that lose their parent, as Chromium's helpers do when it
    # ends, become this process's, so none is left behind.
    ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    for name in ('pixmora.html', 'pixmora.js', 'pixmora.wasm'):
        if not os.path.exists(os.path.join(build, name)):
            sys.exit('web_startup.py: no %s in %s: build the page first' % (name, build))

    print('%-14s %10s %10s' % ('file', 'bytes', 'gzip -9'))
    for name in ('pixmora.wasm', 'pixmora.js', 'pixmora.html'):
        with open(os.path.join(build, name), 'rb') as f:
            data = f.read()
        print('%-14s %10d %10d' % (name, len(data), len(gzip.compress(data, 9))))

    httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(QuietHandler, directory=build))
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    url = 'http://127.0.0.1:%d/pixmora.html' % httpd.server_address[1]
    work = tempfile.mkdtemp(prefix='pixmora-web-bench-')
    try:
        cold = []
        for _ in range(runs):
            browser = Browser(work)
            try:
                cold.append(browser.first_view(url))
            finally:
                browser.close()
        warm = []
        browser = Browser(work)
        try:
            browser.first_view(url)
            for _ in range(runs):
                warm.append(browser.first_view(url))
        finally:
            browser.close()
    finally:
        httpd.shutdown()
        httpd.server_close()
        shutil.rmtree(work, ignore_errors=True)

    print('navigation to first complete view, median of %d (min, max):' % runs)
    print('  cold, fresh profile: %7.1f ms (%.1f, %.1f)' % (statistics.median(cold), min(cold), max(cold)))
    print('  warm, reload:        %7.1f ms (%.1f, %.1f)' % (statistics.median(warm), min(warm), max(warm)))
    print('load: %s' % ' '.join(open('/proc/loadavg').read().split()[:3]))


if __name__ == '__main__':
    main()
