#!/usr/bin/python3
"""The web page's size and start-up in headless Chromium.

    /usr/bin/python3 bench/web_startup.py [WEB_BUILD] [RUNS]   (defaults: build-web, 15)

Serves WEB_BUILD's staged page (WEB_BUILD/page/, as ./web.sh does; the
build folder itself for a build that stages none). Prints the size of
pixmora.wasm, pixmora.js and pixmora.html, plain and gzip-compressed (level 9, as a server would send them),
with their total, all that the first view needs, the page's other files (among them what
it offers beside the window, which comes after the first view), and the median time
from navigation to the first complete view: the moment the page has painted
the frame after the program first waits for input with its window shown and
fitted (the mark "pixmora-first-view-painted" of platform/web/page.js).
Each cold run starts a fresh Chromium with an empty profile, so nothing is
cached; the warm runs reload the page in one Chromium, with its HTTP cache
and compiled code cache; the kept runs reload it as the warm ones do once the
browser's store holds two 50 MB files beside the home folder, as copies of
chosen files did that an earlier page kept. The page is served from a thread of this process on
a free loopback port; every process started is ended by its pid.
"""

import gzip
import os
import shutil
import statistics
import sys
import tempfile

from selenium.webdriver.support.ui import WebDriverWait

# The shared module is imported from the sources, which get no byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'support'))
from headless_chromium import Browser, PageServer, become_subreaper  # noqa: E402

MARK = 'pixmora-first-view-painted'

# Two large files in the page's store, in the records of emscripten's IDBFS
# (platform/web/store.js), in a folder below the home folder.
KEEP_LARGE_FILES = """
var done = arguments[arguments.length - 1];
var request = indexedDB.open('/home/web_user', 21);
request.onupgradeneeded = function() {
  var files = request.result.createObjectStore('FILE_DATA');
  files.createIndex('timestamp', 'timestamp', {unique: false});
};
request.onerror = function() { done(false); };
request.onsuccess = function() {
  var db = request.result;
  var tx = db.transaction(['FILE_DATA'], 'readwrite');
  var files = tx.objectStore('FILE_DATA');
  files.put({timestamp: new Date(), mode: 16895}, '/home/web_user/opened');
  for (var i = 1; i <= 2; ++i)
    files.put({timestamp: new Date(), mode: 33206, contents: new Uint8Array(50 << 20).fill(i)},
              '/home/web_user/opened/large-' + i + '.s');
  tx.oncomplete = function() { db.close(); done(true); };
  tx.onabort = function() { db.close(); done(false); };
};
"""


def first_view(browser, url):
    """Loads `url` and tells when, from navigation, its first complete view
    was painted."""
    browser.driver.get(url)
    WebDriverWait(browser.driver, 30, poll_frequency=0.01).until(
        lambda d: d.execute_script("return performance.getEntriesByName(arguments[0]).length > 0", MARK))
    return browser.driver.execute_script("return performance.getEntriesByName(arguments[0])[0].startTime", MARK)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build-web')
    if os.path.isdir(os.path.join(build, 'page')):
        build = os.path.join(build, 'page')
    become_subreaper()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    for name in ('pixmora.html', 'pixmora.js', 'pixmora.wasm'):
        if not os.path.exists(os.path.join(build, name)):
            sys.exit('web_startup.py: no %s in %s: build the page first' % (name, build))

    print('%-19s %10s %10s' % ('file', 'bytes', 'gzip -9'))
    # The page's other files come after its first view.
    later = [name for name in ('pixmora.webmanifest', 'service_worker.js', 'pixmora-192.png', 'pixmora-512.png',
                               'exports.js', 'pixmora_exports.js', 'pixmora_exports.wasm')
             if os.path.exists(os.path.join(build, name))]
    first = [0, 0]
    for name in ['pixmora.wasm', 'pixmora.js', 'pixmora.html'] + later:
        with open(os.path.join(build, name), 'rb') as f:
            data = f.read()
        sizes = (len(data), len(gzip.compress(data, 9)))
        print('%-19s %10d %10d' % ((name,) + sizes))
        if name not in later:
            first = [first[0] + sizes[0], first[1] + sizes[1]]
        if name == 'pixmora.html':
            print('%-19s %10d %10d' % ('(first view)', first[0], first[1]))

    server = PageServer(build)
    work = tempfile.mkdtemp(prefix='pixmora-web-bench-')
    try:
        cold = []
        for _ in range(runs):
            browser = Browser(tempfile.mkdtemp(dir=work))
            try:
                cold.append(first_view(browser, server.url))
            finally:
                browser.close()
        warm = []
        kept = []
        browser = Browser(tempfile.mkdtemp(dir=work))
        try:
            first_view(browser, server.url)
            for _ in range(runs):
                warm.append(first_view(browser, server.url))
            browser.driver.set_script_timeout(120)
            if not browser.driver.execute_async_script(KEEP_LARGE_FILES):
                sys.exit('web_startup.py: the browser did not keep the large files')
            for _ in range(runs):
                kept.append(first_view(browser, server.url))
        finally:
            browser.close()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)

    print('navigation to first complete view, median of %d (min, max):' % runs)
    print('  cold, fresh profile: %7.1f ms (%.1f, %.1f)' % (statistics.median(cold), min(cold), max(cold)))
    print('  warm, reload:        %7.1f ms (%.1f, %.1f)' % (statistics.median(warm), min(warm), max(warm)))
    print('  warm, 100 MB kept:   %7.1f ms (%.1f, %.1f)' % (statistics.median(kept), min(kept), max(kept)))
    print('load: %s' % ' '.join(open('/proc/loadavg').read().split()[:3]))


if __name__ == '__main__':
    main()
