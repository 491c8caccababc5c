"""Headless Chromium for the web page's tests and benchmark: a folder served
from a thread of this process on a free loopback port, and a browser whose
home, profile and temporary files lie in a folder of the caller's, every
process of which is ended by its pid when it is closed."""

import ctypes
import os
import signal
import sys
import threading

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from serve_page import page_server  # noqa: E402

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


# ---- Processes ----

def descendants(pid):
    """Every process below `pid`, from /proc."""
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


def end_processes(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def reap(pids):
    """Collects the ended processes that are this process's children, which
    Chromium's are once ChromeDriver has gone (see become_subreaper)."""
    for pid in pids:
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass


def become_subreaper():
    """Makes the processes that lose their parent, such as Chromium's when
    ChromeDriver ends, children of this process, so none is left behind."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


# ---- The page and the browser ----

class PageServer:
    """The staged page folder served on a port of 127.0.0.1 (a free one
    unless given) from a thread, as ./web.sh serves it (tools/serve_page.py)."""

    def __init__(self, folder, port=0):
        self.httpd = page_server(folder, port)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.port = self.httpd.server_address[1]
        self.root = 'http://127.0.0.1:%d/' % self.port
        self.url = self.root + 'pixmora.html'

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


class Browser:
    """Chromium through ChromeDriver, started with only the environment given
    here: a home, XDG folders, profile and temporary folder below `folder`,
    which the caller owns; `prefs` are Chromium's preferences to set. Once
    ChromeDriver runs, close() ends every process it made, a failed start
    included."""

    def __init__(self, folder, prefs=None):
        def path(*names):
            made = os.path.join(folder, *names)
            os.makedirs(made, exist_ok=True)
            return made

        # The locale only says how names of files are spelt (UTF-8, whatever
        # the caller's locale), so that files of any name can be handed to
        # the page; the page's own language is Chromium's default.
        env = {
            'PATH': '/usr/bin:/bin',
            'LC_CTYPE': 'C.UTF-8',
            'HOME': path('home'),
            'XDG_CONFIG_HOME': path('xdg', 'config'),
            'XDG_CACHE_HOME': path('xdg', 'cache'),
            'XDG_DATA_HOME': path('xdg', 'data'),
            'XDG_RUNTIME_DIR': path('xdg', 'runtime'),
            'TMPDIR': path('tmp'),
        }
        os.chmod(env['XDG_RUNTIME_DIR'], 0o700)
        options = Options()
        options.binary_location = CHROMIUM
        arguments = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--no-first-run', '--disable-dev-shm-usage', '--force-device-scale-factor=1',
                     '--window-size=1000,800', '--user-data-dir=' + path('profile')]
        # Chromium's sandbox cannot start as root, and is kept otherwise.
        if os.geteuid() == 0:
            arguments.append('--no-sandbox')
        for argument in arguments:
            options.add_argument(argument)
        if prefs:
            options.add_experimental_option('prefs', prefs)
        self.service = Service(CHROMEDRIVER, env=env, log_path=os.devnull)
        self.driver = None
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except Exception:
            self.close()
            raise

    def close(self):
        process = getattr(self.service, 'process', None)
        if process is None:
            return
        started = descendants(process.pid)
        try:
            if self.driver:
                self.driver.quit()
        finally:
            self.service.stop()
            end_processes(started + descendants(process.pid) + [process.pid])
            # Helpers that Chromium detached, such as its crash handler, have
            # come to this process (become_subreaper) and go the same way.
            orphans = [pid for pid in descendants(os.getpid()) if pid not in started]
            end_processes(orphans)
            reap(started + orphans + [process.pid])
