#!/usr/bin/python3
"""The web page in headless Chromium, driven through Selenium.

    /usr/bin/python3 tests/platform/web/page_test.py PAGE_FOLDER HEADLESS_VIEWS [unittest arguments]

PAGE_FOLDER is the staged page of a web build (build-web/page/); HEADLESS_VIEWS is
the web_headless_views program of the native build, which runs the same
actions on the headless backend. Both backends share core's raster, so after
every action the canvas must equal the headless client image pixel for pixel.

Each test has a folder of its own with its own home, XDG folders, browser
profile and download folder; the page is served from a thread of this process
on a free loopback port, and every process the test starts (ChromeDriver,
Chromium and Chromium's own children) is ended by its pid however the test ends.
"""

import base64
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
import zlib

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# The shared module is imported from the sources, which get no byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'support'))
from headless_chromium import CHROMEDRIVER, CHROMIUM, Browser, PageServer, become_subreaper  # noqa: E402
from serve_page import PageHandler  # noqa: E402

PAGE_FOLDER = None
HEADLESS_VIEWS = None

# The page's folders (platform/web/store.js): where the program starts and
# its kept files show, and where the copies of chosen files lie.
HOME = '/ブラウザ'
OPENED = HOME + '/開いたファイル'

VK_UP = 38
VK_DOWN = 40
ID_SAVE = 40011


def cell(column, row):
    """The client point at the middle of cell (column, row)."""
    return 58 + 16 * column, 58 + 16 * row


# ---- Images ----

def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts = data.split(b'\n', 3)
    if parts[0] != b'P6' or parts[2] != b'255':
        raise ValueError(path + ' is not a binary PPM')
    width, height = (int(v) for v in parts[1].split())
    return width, height, parts[3]


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    rows = b''.join(b'\0' + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(png)


def output_folder():
    folder = os.environ.get('PIXMORA_TEST_OUTPUT') or os.getcwd()
    os.makedirs(folder, exist_ok=True)
    return folder


# ---- The test case ----

class PageTest(unittest.TestCase):
    # Chromium's preferences beyond the downloads'.
    PREFS = {}

    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(PAGE_FOLDER)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix='pixmora-web-')
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.downloads = self.path('downloads')
        self.driver = None
        self.start_browser()

    def path(self, *names):
        path = os.path.join(self.folder, *names)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def start_browser(self):
        os.makedirs(self.downloads, exist_ok=True)
        prefs = {'download.default_directory': self.downloads, 'download.prompt_for_download': False}
        prefs.update(self.PREFS)
        self.browser = Browser(os.path.join(self.folder, 'browser'), prefs=prefs)
        # From here every process the browser made is ended on the way out,
        # however the test goes.
        self.addCleanup(self.browser.close)
        self.driver = self.browser.driver
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': self.downloads})
        self.load_page()

    def load_page(self, url=None):
        self.driver.get(url or self.server.url)
        self.wait_until(lambda d: d.execute_script(
            "return performance.getEntriesByName('pixmora-first-view').length > 0"), 'the first view')
        # Counts the input events the page has had. An event is counted
        # within its dispatch, so a count read afterwards is of events whose
        # every listener has run.
        self.driver.execute_script(
            "window.pixmoraTestEvents = 0;"
            "var count = function() { ++window.pixmoraTestEvents; };"
            "['keydown', 'keyup', 'mousedown', 'mouseup'].forEach(function(kind) {"
            "  document.addEventListener(kind, count, true);"
            "});"
            "window.pixmoraTestCancels = 0;"
            "document.getElementById('pixmora-open').addEventListener('cancel', function() {"
            "  ++window.pixmoraTestCancels;"
            "});")
        self.wait_idle()

    def wait_until(self, condition, what, timeout=10):
        try:
            return WebDriverWait(self.driver, timeout, poll_frequency=0.02).until(condition)
        except TimeoutException:
            self.fail('the page did not reach ' + what)

    def waiting_for(self):
        """What the program waits for (platform/web/page.js): "input", "box", "file",
        "store", "" while at work, None once it has ended."""
        return self.driver.execute_script(
            "var e = document.getElementById('pixmora-desktop');"
            "return e && !e.hidden ? e.getAttribute('data-pixmora-wait') : null;")

    def events_had(self):
        return self.driver.execute_script("return window.pixmoraTestEvents;")

    def wait_idle(self, events=None):
        """Until the page has had `events` input events in all (when given;
        a page loaded since has had none of them), the program has taken
        every one it was handed and waits for the user again, or has ended.
        In a box or the open dialog, what the user does next is kept for
        when it ends."""
        rest = ("var e = document.getElementById('pixmora-desktop');"
                "if (!e || e.hidden) return [window.pixmoraTestEvents, null];"
                "var waiting = e.getAttribute('data-pixmora-wait');"
                "var untaken = PixmoraPage.queue.length + PixmoraInput.pending.length;"
                "return [window.pixmoraTestEvents, waiting === 'input' && untaken > 0 ? 'untaken' : waiting];")

        def resting(d):
            had, waiting = d.execute_script(rest)
            return (events is None or had is None or had >= events) and waiting in ('input', 'box', 'file', None)
        self.wait_until(resting, 'rest')

    def perform(self, actions, events):
        """Performs `actions`, which make `events` input events, and waits
        until the program has taken them."""
        before = self.events_had()
        actions.perform()
        self.wait_idle(before + events)

    # ---- Actions ----

    def canvas(self):
        return self.driver.find_element(By.ID, 'pixmora-client')

    def at(self, actions, x, y):
        """Moves `actions` to the client point (x, y) of the canvas."""
        canvas = self.canvas()
        width = int(canvas.get_attribute('width'))
        height = int(canvas.get_attribute('height'))
        # Selenium measures the offset from the element's centre.
        return actions.move_to_element_with_offset(canvas, x - width // 2, y - height // 2)

    def left(self, x, y, twice=False):
        actions = self.at(ActionChains(self.driver), x, y).click()
        if twice:
            actions = actions.click()
        self.perform(actions, 4 if twice else 2)

    def right(self, x, y):
        self.perform(self.at(ActionChains(self.driver), x, y).context_click(), 2)

    def keys(self, *keys):
        """Types `keys` (each character a key down and up) and waits until the
        program has taken them."""
        self.perform(ActionChains(self.driver).send_keys(*keys), 2 * sum(len(k) for k in keys))

    def open_popup(self):
        """The label of the menu bar's open popup's title, or None."""
        return self.driver.execute_script(
            "var t = document.querySelector('[role=menubar] > [role=menuitem][aria-expanded=true]');"
            "return t ? t.textContent : null;")

    def alt(self, letter):
        """Alt and the mnemonic `letter` of a menu title: until its popup is open."""
        self.perform(ActionChains(self.driver).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT), 4)
        self.wait_until(lambda d: self.open_popup() is not None, 'the menu of Alt+' + letter)

    def menu_keys(self, title, item, until, what):
        """Chooses a menu item from the keyboard, by the mnemonics of its
        title and its own, and waits until what it does has happened."""
        self.alt(title)
        self.keys(item)
        self.wait_until(lambda d: until(), what, timeout=20)

    def open_from_the_keyboard(self):
        """File > Open from the keyboard: until the page's open dialog or the
        browser's picker waits for a choice."""
        self.menu_keys('f', 'o', lambda: self.waiting_for() == 'file', 'the open dialog or the picker')

    def picker_cancels(self):
        """How many times the browser's picker has been cancelled."""
        return self.driver.execute_script("return window.pixmoraTestCancels;")

    def listing(self):
        """Whether the open dialog's list is being brought up to date from
        the store ("true" or "false"), None with no dialog open."""
        return self.driver.execute_script(
            "var l = document.querySelector('dialog.pixmora-open-dialog[open] .pixmora-open-list');"
            "return l ? l.getAttribute('aria-busy') : null;")

    def close_box(self):
        """Enter in the open box: until it has gone and the program goes on."""
        self.assertIsNotNone(self.message_box(), 'there is no box to close')
        self.keys(Keys.ENTER)
        self.wait_until(lambda d: self.message_box() is None and self.waiting_for() != 'box', 'the box closed')

    def menu_title(self, text):
        return self.driver.find_element(
            By.XPATH, "//div[@role='menubar']/div[@role='menuitem'][normalize-space(.)='%s']" % text)

    def menu_item(self, label):
        return self.driver.find_element(
            By.XPATH, "//div[@role='menu']/div[@role='menuitem']"
                      "[normalize-space(span[@class='pixmora-menu-label'])='%s']" % label)

    def click(self, element):
        self.perform(ActionChains(self.driver).click(element), 2)

    def emulate_screen(self, width, height, ratio, touch=False):
        """Makes the viewport `width` x `height` CSS pixels at the device pixel
        ratio, as a phone's or a laptop's; with `touch`, a touch screen with
        no mouse. The page is loaded again under it."""
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': touch})
        if touch:
            self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
            self.driver.execute_cdp_cmd('Emulation.setEmitTouchEventsForMouse', {'enabled': True, 'configuration': 'mobile'})
        self.load_page()

    def in_view(self, element, fx=0.5, fy=0.5):
        """Scrolls the page so that the point at fractions (fx, fy) of the
        element's drawn rectangle is in the viewport; the point, in viewport
        CSS pixels."""
        return self.driver.execute_script(
            "var e = arguments[0], fx = arguments[1], fy = arguments[2];"
            "var r = e.getBoundingClientRect();"
            "window.scrollTo(window.scrollX + r.left + r.width * fx - innerWidth / 2,"
            "                window.scrollY + r.top + r.height * fy - innerHeight / 2);"
            "r = e.getBoundingClientRect();"
            "return [r.left + r.width * fx, r.top + r.height * fy];", element, fx, fy)

    def client_in_view(self, x, y):
        """The viewport point where the client point (x, y) is drawn, its
        pixel's middle, scrolled into view."""
        canvas = self.canvas()
        width = int(canvas.get_attribute('width'))
        height = int(canvas.get_attribute('height'))
        return self.in_view(canvas, (x + 0.5) / width, (y + 0.5) / height)

    def mouse_at(self, point, button='left'):
        """A press and release of a mouse button at a viewport point, as the
        device sends them."""
        before = self.events_had()
        for kind, buttons in (('mousePressed', 1 if button == 'left' else 2), ('mouseReleased', 0)):
            self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                'type': kind, 'x': point[0], 'y': point[1], 'button': button, 'buttons': buttons,
                'clickCount': 1})
        self.wait_idle(before + 2)

    def choose_next(self, path=None):
        """Lets the coming picker choose `path`, or be cancelled."""
        self.driver.execute_cdp_cmd('Page.setInterceptFileChooserDialog',
                                    {'enabled': True, 'cancel': path is None})

    def store_record(self, path, data, plain_array=False, timestamp_ms=None):
        """Writes the record of the file at the page's `path` into the
        browser's IndexedDB as the page's builds write it (its contents
        a Uint8Array, or with `plain_array` the plain array of numbers that
        an earlier build wrote), apart from the page's own code."""
        self.driver.set_script_timeout(15)
        done = self.driver.execute_async_script(
            "var key = arguments[0], bytes = arguments[1], plain = arguments[2], time = arguments[3];"
            "var done = arguments[arguments.length - 1];"
            "var request = indexedDB.open('/home/web_user', 21);"
            "request.onupgradeneeded = function() {"
            "  var files = request.result.createObjectStore('FILE_DATA');"
            "  files.createIndex('timestamp', 'timestamp', {unique: false});"
            "};"
            "request.onerror = function(e) { e.preventDefault(); done(false); };"
            "request.onsuccess = function() {"
            "  var db = request.result;"
            "  var tx = db.transaction(['FILE_DATA'], 'readwrite');"
            "  var contents = plain ? bytes : new Uint8Array(bytes);"
            "  tx.objectStore('FILE_DATA').put({timestamp: new Date(time === null ? Date.now() : time),"
            "                                  mode: 33206, contents: contents}, key);"
            "  tx.oncomplete = function() { db.close(); done(true); };"
            "  tx.onabort = function() { db.close(); done(false); };"
            "};", '/home/web_user' + path[len(HOME):], list(data), plain_array, timestamp_ms)
        self.assertTrue(done, 'the record of %s could not be written' % path)

    def stored(self):
        """The page's records in the browser's IndexedDB, path -> bytes (None
        for a folder), read apart from the page's own code; None when the
        store cannot be opened."""
        self.driver.set_script_timeout(15)
        records = self.driver.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "var request;"
            "try { request = indexedDB.open('/home/web_user'); } catch (e) { done(null); return; }"
            "request.onerror = function(e) { e.preventDefault(); done(null); };"
            "request.onsuccess = function() {"
            "  var db = request.result, out = {};"
            "  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); done(out); return; }"
            "  var tx = db.transaction(['FILE_DATA'], 'readonly');"
            "  tx.objectStore('FILE_DATA').openCursor().onsuccess = function(e) {"
            "    var c = e.target.result;"
            "    if (!c) return;"
            "    var bytes = c.value.contents, s = null;"
            "    if (bytes) { s = ''; for (var i = 0; i < bytes.length; ++i) s += String.fromCharCode(bytes[i]); s = btoa(s); }"
            "    out[c.key] = s;"
            "    c.continue();"
            "  };"
            "  tx.oncomplete = function() { db.close(); done(out); };"
            "  tx.onabort = function() { db.close(); done(null); };"
            "};")
        if records is None:
            return None
        # The store keys its records by the page's first home folder.
        return {HOME + key[len('/home/web_user'):]: None if data is None else base64.b64decode(data)
                for key, data in records.items()}

    def notice(self):
        return self.driver.execute_script(
            "var n = document.getElementById('pixmora-notice');"
            "return n && !n.hidden ? n.textContent : null;")

    def save_and_wait(self):
        """File > Save from the keyboard; the box it ends with, within the
        page tests' bound (see wait_idle)."""
        self.menu_keys('f', 's', lambda: self.message_box() is not None, 'the box the save ends with')
        return self.message_box()

    def wait_download(self, name, data):
        path = os.path.join(self.downloads, name)
        self.wait_until(lambda d: os.path.exists(path) and os.path.getsize(path) == len(data), 'the download of ' + name)
        with open(path, 'rb') as f:
            self.assertEqual(data, f.read())

    def frame_rect(self):
        return self.driver.execute_script(
            "var r = document.querySelector('.pixmora-window').getBoundingClientRect();"
            "return {left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX,"
            "        bottom: r.bottom + scrollY, width: r.width,"
            "        pageWidth: document.documentElement.scrollWidth,"
            "        pageHeight: document.documentElement.scrollHeight};")

    # ---- What the page shows ----

    def canvas_rgb(self):
        width, height, data = self.driver.execute_script(
            "var c = document.getElementById('pixmora-client');"
            "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            "var s = '';"
            "for (var i = 0; i < d.length; i += 32768)"
            "  s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));"
            "return [c.width, c.height, btoa(s)];")
        rgba = base64.b64decode(data)
        self.assertTrue(all(a == 255 for a in rgba[3::4]), 'the canvas has transparent pixels')
        rgb = bytearray(width * height * 3)
        rgb[0::3] = rgba[0::4]
        rgb[1::3] = rgba[1::4]
        rgb[2::3] = rgba[2::4]
        return width, height, bytes(rgb)

    def assert_canvas_shows(self, expected_ppm, name):
        expected = read_ppm(expected_ppm)
        actual = self.canvas_rgb()
        self.assertEqual(expected[:2], actual[:2], 'canvas size')
        if expected[2] == actual[2]:
            return
        width = expected[0]
        first = next(i for i in range(0, len(expected[2]), 3) if expected[2][i:i + 3] != actual[2][i:i + 3])
        stem = os.path.join(output_folder(), '%s-%s' % (self.id().split('.')[-1], name))
        write_png(stem + '-expected.png', expected[0], expected[1], expected[2])
        write_png(stem + '-actual.png', actual[0], actual[1], actual[2])
        self.fail('%s: the first differing pixel is (%d, %d): expected #%s, the canvas has #%s; see %s-*.png' % (
            name, (first // 3) % width, (first // 3) // width, expected[2][first:first + 3].hex(),
            actual[2][first:first + 3].hex(), stem))

    def message_box(self):
        """The open box's caption, text and whether its OK has the focus."""
        return self.driver.execute_script(
            "var d = document.querySelector('dialog[open]');"
            "if (!d) return null;"
            "return [d.querySelector('h2').textContent, d.querySelector('p').textContent,"
            "        document.activeElement === d.querySelector('button')];")

    def ended(self):
        return self.driver.execute_script(
            "var e = document.getElementById('pixmora-ended');"
            "return e && !e.hidden ? document.getElementById('pixmora-exit-code').textContent : null;")

    def page_file(self, path):
        """A file of the page's own file system, or None."""
        data = self.driver.execute_script(
            "try { var d = FS.readFile(arguments[0]); } catch (e) { return null; }"
            "var s = ''; for (var i = 0; i < d.length; ++i) s += String.fromCharCode(d[i]);"
            "return btoa(s);", path)
        return None if data is None else base64.b64decode(data)

    # ---- The expected side ----

    def headless(self, name, *steps):
        """Runs the steps on the headless backend in a folder of their own;
        the folder and the message boxes shown, as (caption, text)."""
        folder = self.path('headless', name, '')
        result = subprocess.run([HEADLESS_VIEWS, folder] + list(steps), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(0, result.returncode, result.stderr.decode(errors='replace'))
        boxes = [tuple(line.split('\t', 1)) for line in result.stdout.decode('cp932').splitlines()]
        return folder, boxes

    def picture_file(self, name):
        """A saved picture with painted cells and a stepped palette."""
        folder, _ = self.headless(name + '-source', 'left:%d,%d' % cell(0, 0), 'right:600,400',
                                  'left:%d,%d' % cell(15, 15), 'key:%d' % VK_UP, 'left:%d,%d' % cell(8, 4),
                                  'command:%d' % ID_SAVE)
        with open(os.path.join(folder, 'test.s'), 'rb') as f:
            return f.read()


class StartUp(PageTest):
    def test_canvas_is_the_client_area_and_shows_the_first_view(self):
        expected, _ = self.headless('start', 'snap:start')
        canvas = self.canvas()
        self.assertEqual(('640', '480'), (canvas.get_attribute('width'), canvas.get_attribute('height')))
        self.assertEqual({'width': 640, 'height': 480}, canvas.size)
        self.assert_canvas_shows(expected + 'start.ppm', 'start')

    def test_frame_has_the_caption_and_the_menu_of_the_resource(self):
        driver = self.driver
        self.assertEqual('Pixmora', driver.find_element(By.CLASS_NAME, 'pixmora-title').text)
        self.assertEqual('Pixmora', driver.title)
        close = driver.find_element(By.CLASS_NAME, 'pixmora-close')
        self.assertEqual(('BUTTON', '閉じる'), (close.tag_name.upper(), close.get_attribute('aria-label')))
        titles = driver.execute_script(
            "return Array.from(document.querySelectorAll('[role=menubar] > [role=menuitem]'),"
            "                  function(e) { return [e.textContent, e.querySelector('u').textContent]; });")
        self.assertEqual([['ﾌｧｲﾙ(F)', 'F'], ['ﾍﾙﾌﾟ(H)', 'H']], titles)
        items = driver.execute_script(
            "return Array.from(document.querySelectorAll('[role=menubar] > [role=menu]')[0].children,"
            "  function(e) {"
            "    if (e.getAttribute('role') === 'separator') return '-';"
            "    var shortcut = e.querySelector(':scope > .pixmora-menu-shortcut');"
            "    return [e.querySelector('.pixmora-menu-label').textContent, shortcut ? shortcut.textContent : '',"
            "            e.getAttribute('aria-disabled') === 'true'];"
            "  });")
        self.assertEqual([
            ['新規作成(N)...', 'Ctrl+N', False], ['開く(O)...', 'Ctrl+O', False], '-',
            ['上書き保存(S)', 'Ctrl+S', False], ['名前を付けて保存(A)...', '', True], '-',
            ['ﾍﾟｰｼﾞﾚｲｱｳﾄの設定(U)...', '', True], ['印刷(P)...', 'Ctrl+P', True], '-',
            ['最近使ったファイル(F)', '', True], '-', ['終了(X)', 'Alt+F4', False]], items)


class Editing(PageTest):
    def test_presses_and_keys_change_the_view_as_on_the_headless_backend(self):
        expected, _ = self.headless(
            'editing', 'left:%d,%d' % cell(3, 2), 'snap:paint', 'right:600,400', 'snap:next-colour',
            'left:%d,%d' % cell(5, 2), 'snap:paint-again', 'left:%d,%d' % cell(7, 4), 'quick',
            'left:%d,%d' % cell(7, 4), 'snap:double-press', 'key:%d' % VK_UP, 'snap:up',
            'key:%d' % VK_DOWN, 'key:%d' % VK_DOWN, 'snap:down')
        self.left(*cell(3, 2))
        self.assert_canvas_shows(expected + 'paint.ppm', 'paint')
        self.right(600, 400)
        self.assert_canvas_shows(expected + 'next-colour.ppm', 'next-colour')
        self.left(*cell(5, 2))
        self.assert_canvas_shows(expected + 'paint-again.ppm', 'paint-again')
        # A second press on the same cell within the double-click time erases it.
        self.left(*cell(7, 4), twice=True)
        self.assert_canvas_shows(expected + 'double-press.ppm', 'double-press')
        self.keys(Keys.UP)
        self.assert_canvas_shows(expected + 'up.ppm', 'up')
        self.keys(Keys.DOWN)
        self.keys(Keys.DOWN)
        self.assert_canvas_shows(expected + 'down.ppm', 'down')

    def test_grayed_items_do_nothing_and_the_context_menu_stays_away(self):
        expected, _ = self.headless('grayed', 'snap:start')
        self.click(self.menu_title('ﾌｧｲﾙ(F)'))
        self.click(self.menu_item('印刷(P)...'))
        self.click(self.menu_item('最近使ったファイル(F)'))
        self.assertTrue(self.menu_item('印刷(P)...').is_displayed(), 'a grayed item closed the menu')
        self.assertFalse(self.menu_item('なし').is_displayed(), 'a grayed popup opened')
        self.keys(Keys.ESCAPE, Keys.ESCAPE)
        self.assertFalse(self.menu_item('印刷(P)...').is_displayed())
        self.assert_canvas_shows(expected + 'start.ppm', 'start')


class Saving(PageTest):
    def test_save_from_the_keyboard_confirms_downloads_and_keeps_the_file(self):
        expected, boxes = self.headless('save', 'left:%d,%d' % cell(4, 4), 'command:%d' % ID_SAVE)
        self.assertEqual([('セーブ完了', 'test.s')], boxes)
        with open(expected + 'test.s', 'rb') as f:
            saved = f.read()

        self.left(*cell(4, 4))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        # Stored before the box showed, and handed to the user as a download.
        self.assertEqual(saved, self.page_file(HOME + '/test.s'))
        self.wait_until(lambda d: os.path.exists(os.path.join(self.downloads, 'test.s'))
                        and os.path.getsize(os.path.join(self.downloads, 'test.s')) == len(saved), 'the download')
        with open(os.path.join(self.downloads, 'test.s'), 'rb') as f:
            self.assertEqual(saved, f.read())
        self.close_box()
        # Only the saved file: no temporary file was handed over.
        self.assertEqual(['test.s'], sorted(os.listdir(self.downloads)))

        self.load_page()
        self.assertEqual(saved, self.page_file(HOME + '/test.s'))


class Opening(PageTest):
    def give_file(self, path):
        self.wait_until(lambda d: self.waiting_for() == 'file', 'the open file picker')
        self.driver.find_element(By.ID, 'pixmora-open').send_keys(path)
        self.wait_until(lambda d: self.waiting_for() in ('input', 'box'), 'the chosen file')

    def test_valid_file_chosen_from_the_menu_is_shown(self):
        path = self.path('pictures', 'sample.s')
        with open(path, 'wb') as f:
            f.write(self.picture_file('sample'))
        expected, boxes = self.headless('open', 'open:' + path, 'snap:opened')
        self.assertEqual([], boxes)
        self.choose_next(path)
        self.click(self.menu_title('ﾌｧｲﾙ(F)'))
        self.click(self.menu_item('開く(O)...'))
        self.assertEqual('.s', self.driver.find_element(By.ID, 'pixmora-open').get_attribute('accept'))
        self.give_file(path)
        self.assertIsNone(self.message_box())
        self.assert_canvas_shows(expected + 'opened.ppm', 'opened')

    def test_damaged_file_is_refused_with_its_path_and_the_view_kept(self):
        picture = bytearray(self.picture_file('damaged'))
        picture[-30] ^= 0xFF  # a cell of IDAT, so its CRC no longer holds
        path = self.path('pictures', 'damaged.s')
        with open(path, 'wb') as f:
            f.write(picture)
        expected, boxes = self.headless('damaged', 'snap:start', 'open:' + path)
        self.assertEqual([(path, 'データが壊れているようです')], boxes)
        self.choose_next(path)
        self.open_from_the_keyboard()
        self.give_file(path)
        self.wait_until(lambda d: self.message_box() is not None, 'the box of the damaged file')
        self.assertEqual([OPENED + '/damaged.s', 'データが壊れているようです', True], self.message_box())
        self.close_box()
        self.assert_canvas_shows(expected + 'start.ppm', 'start')

    def test_cancelled_picker_changes_nothing(self):
        expected, boxes = self.headless('cancel', 'left:%d,%d' % cell(2, 2), 'cancel', 'snap:cancelled',
                                        'key:%d' % VK_UP, 'snap:up')
        self.assertEqual([], boxes)
        self.left(*cell(2, 2))
        self.choose_next(None)
        self.alt('f')
        self.keys('o')
        self.wait_until(lambda d: self.picker_cancels() == 1 and self.waiting_for() == 'input', 'the picker cancelled')
        self.assertIsNone(self.message_box())
        self.assert_canvas_shows(expected + 'cancelled.ppm', 'cancelled')
        # The program goes on as before.
        self.keys(Keys.UP)
        self.assert_canvas_shows(expected + 'up.ppm', 'up')


class TypeAhead(PageTest):
    """Every key reaches the program in the order it was typed, however fast
    it follows a box closing or a picker ending."""

    ROUNDS = 20

    def new_box(self):
        """The caption of an open box not seen before, marking it seen."""
        return self.driver.execute_script(
            "var d = document.querySelector('dialog[open]');"
            "if (!d || d.pixmoraTestSeen) return null;"
            "d.pixmoraTestSeen = true;"
            "return d.querySelector('h2').textContent;")

    def test_save_typed_while_the_box_closes_shows_its_box_every_time(self):
        self.left(*cell(4, 4))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.assertEqual('セーブ完了', self.new_box())
        for round in range(self.ROUNDS):
            with self.subTest(round=round):
                # Enter closes the box; Alt+F and S follow at once.
                ActionChains(self.driver).send_keys(Keys.ENTER).key_down(Keys.ALT).send_keys('f') \
                    .key_up(Keys.ALT).send_keys('s').perform()
                self.wait_until(lambda d: self.new_box() is not None, 'the box of save %d' % (round + 2),
                                timeout=20)
        self.close_box()

    def test_keys_typed_while_the_picker_ends_follow_the_opened_file(self):
        path = self.path('pictures', 'sample.s')
        with open(path, 'wb') as f:
            f.write(self.picture_file('sample'))
        expected, boxes = self.headless('open-then-keys', 'open:' + path, 'key:%d' % VK_DOWN, 'key:%d' % VK_DOWN,
                                        'key:%d' % VK_UP, 'snap:keys')
        self.assertEqual([], boxes)
        # The picker, held open by the test, has gone for the user, whose
        # keys reach the page before the page hears what was chosen.
        self.choose_next(path)
        self.open_from_the_keyboard()
        ActionChains(self.driver).send_keys(Keys.DOWN, Keys.DOWN, Keys.UP).perform()
        self.driver.find_element(By.ID, 'pixmora-open').send_keys(path)
        self.wait_until(lambda d: self.waiting_for() == 'input', 'the chosen file')
        self.wait_idle()
        self.assertIsNone(self.message_box())
        self.assert_canvas_shows(expected + 'keys.ppm', 'keys')


class Ending(PageTest):
    def assert_ended_with_zero(self):
        self.wait_until(lambda d: self.ended() is not None, 'the ended page')
        self.assertEqual('0', self.ended())
        self.assertEqual([], self.driver.find_elements(By.CLASS_NAME, 'pixmora-window'))
        restart = self.driver.find_element(By.ID, 'pixmora-restart')
        self.assertTrue(restart.is_displayed())

    def test_file_exit_from_the_keyboard_ends_the_program(self):
        # F10 enters the menu bar, Down opens File, Up wraps to its last item.
        self.keys(Keys.F10, Keys.DOWN, Keys.UP, Keys.ENTER)
        self.assert_ended_with_zero()

    def test_page_that_goes_destroys_the_window_and_ends_the_program(self):
        # The event the browser sends as it unloads the page for good.
        self.driver.execute_script(
            "window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));")
        self.assert_ended_with_zero()

    def test_page_kept_for_going_back_keeps_the_program(self):
        expected, _ = self.headless('kept', 'key:%d' % VK_UP, 'snap:up')
        self.driver.execute_script(
            "window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true}));")
        self.assertIsNone(self.ended())
        self.keys(Keys.UP)
        self.assert_canvas_shows(expected + 'up.ppm', 'up')

    def test_close_box_ends_the_program_and_the_page_can_start_it_again(self):
        self.click(self.driver.find_element(By.CLASS_NAME, 'pixmora-close'))
        self.assert_ended_with_zero()
        self.click(self.driver.find_element(By.ID, 'pixmora-restart'))
        self.wait_until(lambda d: d.execute_script(
            "return performance.getEntriesByName('pixmora-first-view').length > 0"), 'a new start')
        self.assertIsNone(self.ended())


class EventKinds(unittest.TestCase):
    """The kinds of event and the modifier bits, which web.h names for the
    backend and page.js numbers again for the page, mean the same on both
    sides."""

    WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'platform', 'web')

    @staticmethod
    def enum(header, name):
        """The page's name (kWebCloseBox gives closeBox) -> value of each
        enumerator of the C enum `name`."""
        body = re.search(r'enum %s\s*{(.*?)};' % name, header, re.S).group(1)
        body = re.sub(r'//[^\n]*', '', body)
        values = {}
        for enumerator, value in re.findall(r'kWeb(\w+)\s*=\s*(\d+)', body):
            values[enumerator[0].lower() + enumerator[1:]] = int(value)
        return values

    @staticmethod
    def page_numbers(script):
        """page.js's numbers: its events object, and its modifier bits."""
        events = re.search(r'^\s*events:\s*{([^}]*)}', script, re.M).group(1)
        kinds = {name: int(value) for name, value in re.findall(r'(\w+):\s*(\d+)', events)}
        bits = re.search(r'^\s*SHIFT:.*$', script, re.M).group(0)
        modifiers = {name.lower(): int(value) for name, value in re.findall(r'([A-Z]+):\s*(\d+)', bits)}
        return kinds, modifiers

    def test_page_numbers_the_events_and_modifiers_as_web_h_does(self):
        with open(os.path.join(self.WEB, 'web.h'), encoding='utf-8') as f:
            header = f.read()
        with open(os.path.join(self.WEB, 'page.js'), encoding='utf-8') as f:
            kinds, modifiers = self.page_numbers(f.read())
        expected = self.enum(header, 'WebEvent')
        # No event is what pixmora_web_take_event returns for an empty queue.
        self.assertEqual(0, expected.pop('noEvent'))
        self.assertEqual(expected, kinds)
        self.assertEqual(self.enum(header, 'WebModifier'), modifiers)


class PageFiles(unittest.TestCase):
    """What the server of ./web.sh gives: the page's files and nothing else."""

    PAGE_FILES = {
        'pixmora.html': 'text/html', 'pixmora.js': 'text/javascript', 'pixmora.wasm': 'application/wasm',
        'pixmora.webmanifest': 'application/manifest+json', 'service_worker.js': 'text/javascript',
        'pixmora-192.png': 'image/png', 'pixmora-512.png': 'image/png',
        'exports.js': 'text/javascript', 'pixmora_exports.js': 'text/javascript',
        'pixmora_exports.wasm': 'application/wasm',
    }

    def get(self, url):
        """The status, type and body of a GET of `url`, redirects followed."""
        try:
            with urllib.request.urlopen(url, timeout=10) as response:
                return response.status, response.headers.get_content_type(), response.read(), response.url
        except urllib.error.HTTPError as error:
            return error.code, None, b'', url

    def check_server(self, root):
        status, kind, body, final = self.get(root)
        self.assertEqual((200, 'text/html', root + 'pixmora.html'), (status, kind, final), '/ does not lead to the page')
        self.assertIn(b'pixmora.js', body)
        for name, expected in sorted(self.PAGE_FILES.items()):
            with self.subTest(name=name):
                status, kind, _, _ = self.get(root + name)
                self.assertEqual((200, expected), (status, kind))
        # What a build folder holds beside the page: its cache with local
        # paths, libraries, the tools, and folder listings.
        for name in ('CMakeCache.txt', 'libpixmora_core.a', 'native-tools/', 'page/', 'icons/', '../CMakeCache.txt',
                     'pixmora.html/'):
            with self.subTest(name=name):
                self.assertEqual(404, self.get(root + name)[0])
        self.assertEqual(sorted(self.PAGE_FILES), sorted(os.listdir(PAGE_FOLDER)), 'the staged page')

    def test_test_server_serves_the_page_files_only(self):
        server = PageServer(PAGE_FOLDER)
        try:
            self.check_server(server.root)
        finally:
            server.close()

    def test_web_sh_server_serves_the_page_files_only(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools', 'serve_page.py')
        server = subprocess.Popen(['/usr/bin/python3', script, PAGE_FOLDER, '0'], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, env={'PATH': '/usr/bin:/bin', 'LC_ALL': 'C'})
        try:
            line = server.stdout.readline().decode()
            self.assertTrue(line.startswith('Pixmora: http://127.0.0.1:'), line)
            self.check_server(line.split()[1])
        finally:
            server.kill()
            server.wait()
            server.stdout.close()


class StallingServer:
    """The page folder served on a port of 127.0.0.1 as PageServer serves it,
    except that a request whose path `stalls` is read and never answered:
    the connection stays open until the server is closed."""

    def __init__(self, folder, port, stalls):
        released = threading.Event()
        self.released = released

        class Handler(PageHandler):
            def send_head(self):
                if stalls(self.path):
                    released.wait()
                    self.close_connection = True
                    return None
                return super().send_head()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', port),
                                                     functools.partial(Handler, directory=folder))
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.released.set()
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


class Installing(PageTest):
    def own_server(self, folder=None):
        server = PageServer(folder or PAGE_FOLDER)
        self.addCleanup(server.close)
        return server

    def wait_controlled(self, build=None):
        """Until the service worker controls the page and has kept the files
        of `build` (of any build unless given) and of no other."""
        def kept(d):
            return d.execute_async_script(
                "var done = arguments[arguments.length - 1];"
                "if (!navigator.serviceWorker.controller) { done(null); return; }"
                "caches.keys().then(done, function() { done(null); });")

        def ready(d):
            names = kept(d)
            return bool(names) and len(names) == 1 and (build is None or names == ['pixmora-' + build])
        self.driver.set_script_timeout(10)
        self.wait_until(ready, 'a service worker holding the page', timeout=20)

    def save_from_the_menu(self):
        self.save_and_wait()

    @staticmethod
    def build_of(folder):
        with open(os.path.join(folder, 'service_worker.js')) as f:
            for line in f:
                if line.startswith('const BUILD = '):
                    return line.split("'")[1]
        raise AssertionError('service_worker.js names no build')

    def test_page_is_installable_with_its_own_icon(self):
        self.wait_controlled()
        errors = self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        self.assertEqual([], errors.get('installabilityErrors'))
        manifest = self.driver.execute_cdp_cmd('Page.getAppManifest', {})
        self.assertEqual([], manifest.get('errors'))
        data = json.loads(manifest['data'])
        self.assertEqual(('Pixmora', 'ja', 'standalone'), (data['name'], data['lang'], data['display']))
        self.assertEqual(self.server.url, manifest['url'].rsplit('/', 1)[0] + '/' + data['start_url'])
        sizes = {}
        for icon in data['icons']:
            with open(os.path.join(PAGE_FOLDER, icon['src']), 'rb') as f:
                png = f.read(24)
            self.assertEqual(b'\x89PNG', png[:4], icon['src'])
            sizes[icon['sizes']] = struct.unpack('>II', png[16:24])
        self.assertEqual({'192x192': (192, 192), '512x512': (512, 512)}, sizes)

    def test_editor_opens_and_saves_with_no_network_after_a_first_visit(self):
        expected, boxes = self.headless('offline', 'left:%d,%d' % cell(6, 6), 'snap:painted', 'command:%d' % ID_SAVE)
        server = self.own_server()
        self.driver.get(server.url)
        self.wait_controlled()
        server.close()
        self.load_page(server.url)
        self.left(*cell(6, 6))
        self.assert_canvas_shows(expected + 'painted.ppm', 'painted')
        self.save_from_the_menu()
        self.assertEqual(list(boxes[0]) + [True], self.message_box())
        with open(expected + 'test.s', 'rb') as f:
            saved = f.read()
        self.wait_until(lambda d: os.path.exists(os.path.join(self.downloads, 'test.s'))
                        and os.path.getsize(os.path.join(self.downloads, 'test.s')) == len(saved), 'the download')

    def visited_then_served_by(self, folder, stalls):
        """A first visit, after which the port is served by a StallingServer
        of `folder`; the page's address."""
        server = PageServer(PAGE_FOLDER)
        self.driver.get(server.url)
        self.wait_controlled()
        url, port = server.url, server.port
        server.close()
        stalling = StallingServer(folder, port, stalls)
        self.addCleanup(stalling.close)
        # Without a bound the load would wait as long as the browser does.
        self.driver.set_page_load_timeout(60)
        return url

    def test_kept_page_opens_when_the_server_never_answers(self):
        expected, _ = self.headless('silent', 'left:%d,%d' % cell(6, 6), 'snap:painted')
        url = self.visited_then_served_by(PAGE_FOLDER, lambda path: True)
        self.load_page(url)
        self.left(*cell(6, 6))
        self.assert_canvas_shows(expected + 'painted.ppm', 'painted')

    def test_load_that_takes_the_kept_page_takes_every_file_kept(self):
        # Another build, whose script says that it ran; only its page
        # is never answered.
        folder = os.path.join(self.folder, 'served')
        shutil.copytree(PAGE_FOLDER, folder)
        with open(os.path.join(folder, 'pixmora.js'), 'a', encoding='utf-8') as f:
            f.write('\nwindow.pixmoraTestServedScript = true;\n')
        url = self.visited_then_served_by(folder, lambda path: path.split('?')[0] in ('/', '/pixmora.html'))
        self.load_page(url)
        self.assertIsNone(self.driver.execute_script("return window.pixmoraTestServedScript;"),
                          'the kept page ran the served script')

    def test_new_build_served_is_taken_at_the_next_reload(self):
        folder = os.path.join(self.folder, 'served')
        shutil.copytree(PAGE_FOLDER, folder)
        old = self.build_of(folder)
        server = self.own_server(folder)
        self.driver.get(server.url)
        self.wait_controlled(old)
        # A new build: another page, and the worker that names it.
        with open(os.path.join(folder, 'pixmora.html'), 'r+', encoding='utf-8') as f:
            page = f.read().replace('<title>', '<meta name="pixmora-test-build" content="new">\n<title>', 1)
            f.seek(0)
            f.write(page)
            f.truncate()
        new = 'feedfacefeedface'
        with open(os.path.join(folder, 'service_worker.js'), 'r+', encoding='utf-8') as f:
            worker = f.read().replace(old, new)
            f.seek(0)
            f.write(worker)
            f.truncate()
        marked = "return document.querySelector('meta[name=pixmora-test-build]') !== null;"
        self.driver.get(server.url)
        self.assertTrue(self.driver.execute_script(marked), 'the reload showed the old build')
        self.wait_controlled(new)
        # Kept in place of the old one: offline, the new build opens.
        server.close()
        self.load_page(server.url)
        self.assertTrue(self.driver.execute_script(marked), 'offline, the old build opened')


class Fitting(PageTest):
    CORNERS = [(0, 0), (15, 0), (0, 15), (15, 15)]

    def check_fit(self, width, ratio):
        self.emulate_screen(width, 640, ratio)
        frame = self.frame_rect()
        natural = self.driver.execute_script("return document.querySelector('.pixmora-window').offsetWidth;")
        scale = frame['width'] / float(natural)
        self.assertGreaterEqual(frame['left'], 0, 'the frame begins left of the page')
        self.assertLessEqual(scale, 1.0)
        self.assertLessEqual(frame['right'], width + 0.5, 'the frame runs past the screen\'s right edge')
        self.assertLessEqual(frame['pageWidth'], width, 'the page scrolls sideways')
        room = width - 2 * frame['left']
        if natural / float(ratio) <= room:
            self.assertGreaterEqual(scale * ratio, 0.999, 'client pixels are lost at scale %.3f' % scale)
        if natural + 48 <= width:
            self.assertEqual(1.0, scale, 'a frame with room is scaled')
        expected, _ = self.headless('corners', *(['left:%d,%d' % cell(*c) for c in self.CORNERS] + ['snap:corners']))
        for corner in self.CORNERS:
            self.mouse_at(self.client_in_view(*cell(*corner)))
        self.assert_canvas_shows(expected + 'corners.ppm', 'corners-%d-%d' % (width, ratio))
        self.mouse_at(self.in_view(self.menu_title('ﾌｧｲﾙ(F)')))
        item = self.menu_item('開く(O)...')
        self.assertTrue(item.is_displayed(), 'the File menu did not open')
        self.keys(Keys.ESCAPE, Keys.ESCAPE)
        return scale

    def test_whole_window_is_reachable_and_presses_land_on_their_cell(self):
        # The whole frame fits every width; at a ratio of 3, a phone's, it
        # keeps every client pixel, which a ratio of 1 cannot below the
        # window's own width.
        for width in (320, 360, 500, 1000):
            for ratio in (1, 3):
                with self.subTest(width=width, ratio=ratio):
                    scale = self.check_fit(width, ratio)
                    if ratio == 3 and width < 640:
                        self.assertLess(scale, 1.0, 'a phone\'s screen does not fit the window')


class KeyboardAndPage(PageTest):
    def outline(self):
        return self.driver.execute_script(
            "var s = getComputedStyle(document.getElementById('pixmora-client'));"
            "return [s.outlineStyle, parseFloat(s.outlineWidth), parseFloat(s.outlineOffset)];")

    def test_canvas_shows_that_it_has_the_focus_outside_its_pixels(self):
        self.assertEqual('pixmora-client', self.driver.execute_script("return document.activeElement.id;"))
        style, width, offset = self.outline()
        self.assertNotEqual('none', style)
        self.assertGreaterEqual(width, 1)
        self.assertGreaterEqual(offset, 0, 'the outline covers client pixels')
        self.driver.execute_script("document.activeElement.blur();")
        self.assertEqual('none', self.outline()[0], 'the canvas without the focus looks as with it')

    def test_one_menu_title_is_highlighted_at_a_time(self):
        highlighted = ("var bar = document.querySelector('[role=menubar]').style.getPropertyValue('--bar-hover');"
                       "var hover = getComputedStyle(document.documentElement).getPropertyValue('--bar-hover').trim();"
                       "var probe = document.createElement('div'); probe.style.background = hover;"
                       "document.body.appendChild(probe); hover = getComputedStyle(probe).backgroundColor; probe.remove();"
                       "return Array.from(document.querySelectorAll('[role=menubar] > [role=menuitem]'),"
                       "  function(e) { return getComputedStyle(e).backgroundColor === hover; });")
        help_title = self.menu_title('ﾍﾙﾌﾟ(H)')
        for name, enter in (('menu bar entered', lambda: self.keys(Keys.F10)),
                            ('File open', lambda: self.alt('f'))):
            with self.subTest(name):
                enter()
                ActionChains(self.driver).move_to_element(help_title).perform()
                self.wait_idle()
                self.assertLessEqual(sum(self.driver.execute_script(highlighted)), 1,
                                     'two titles are highlighted')
                self.keys(Keys.ESCAPE, Keys.ESCAPE)
                ActionChains(self.driver).move_to_element(self.canvas()).perform()


class Touch(PageTest):
    """A phone: a touch screen and no keyboard or mouse."""

    def setUp(self):
        super().setUp()
        self.emulate_screen(360, 640, 3, touch=True)

    def touch(self, point, hold=0.0):
        """A finger down at a viewport point, held `hold` seconds, and up."""
        spot = {'x': point[0], 'y': point[1], 'id': 1}
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [spot]})
        if hold:
            time.sleep(hold)
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})
        self.wait_idle()

    def key_button(self, key):
        button = self.driver.find_element(By.CSS_SELECTOR, "[data-pixmora-key='%s']" % key)
        self.assertTrue(button.is_displayed(), 'no %s button on a touch screen' % key)
        return button

    def test_taps_paint_a_held_touch_takes_the_next_colour_and_buttons_step_the_palette(self):
        expected, _ = self.headless(
            'touch', 'left:%d,%d' % cell(2, 2), 'snap:tap', 'right:600,400', 'left:%d,%d' % cell(5, 3),
            'snap:held', 'key:%d' % VK_UP, 'snap:up', 'key:%d' % VK_DOWN, 'key:%d' % VK_DOWN, 'snap:down',
            'left:%d,%d' % cell(9, 9), 'quick', 'left:%d,%d' % cell(9, 9), 'snap:double-tap')
        self.touch(self.client_in_view(*cell(2, 2)))
        self.assert_canvas_shows(expected + 'tap.ppm', 'tap')
        # Held still, the touch is the right button: the next colour.
        self.touch(self.client_in_view(600, 400), hold=1.0)
        self.touch(self.client_in_view(*cell(5, 3)))
        self.assert_canvas_shows(expected + 'held.ppm', 'held')
        self.touch(self.in_view(self.key_button('ArrowUp')))
        self.assert_canvas_shows(expected + 'up.ppm', 'up')
        down = self.key_button('ArrowDown')
        self.touch(self.in_view(down))
        self.touch(self.in_view(down))
        self.assert_canvas_shows(expected + 'down.ppm', 'down')
        # A quick second tap on the same cell erases it, as a double press does.
        self.touch(self.client_in_view(*cell(9, 9)))
        self.touch(self.client_in_view(*cell(9, 9)))
        self.assert_canvas_shows(expected + 'double-tap.ppm', 'double-tap')

    def test_keyboard_and_mouse_screens_have_no_key_buttons(self):
        self.emulate_screen(1000, 800, 1)
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
        self.driver.execute_cdp_cmd('Emulation.setEmitTouchEventsForMouse', {'enabled': False})
        self.load_page()
        button = self.driver.find_element(By.CSS_SELECTOR, "[data-pixmora-key='ArrowUp']")
        self.assertFalse(button.is_displayed())


class PhoneFit(Touch):
    """Phones upright and held sideways: the whole window, the Up and Down
    buttons and the open dialog on the screen, with no sideways scrolling."""

    SCREENS = [(320, 568, 2), (740, 360, 3), (568, 320, 2)]

    # Touch's own tests are its own.
    test_taps_paint_a_held_touch_takes_the_next_colour_and_buttons_step_the_palette = None
    test_keyboard_and_mouse_screens_have_no_key_buttons = None

    def rect(self, script):
        return self.driver.execute_script(
            "window.scrollTo(0, 0);"
            "var e = " + script + ";"
            "if (!e) return null;"
            "var r = e.getBoundingClientRect();"
            "return [r.left, r.top, r.right, r.bottom];")

    def assert_on_screen(self, rect, width, height, what):
        self.assertIsNotNone(rect, what + ' is not shown')
        left, top, right, bottom = rect
        self.assertTrue(left >= 0 and top >= 0 and right <= width + 0.5 and bottom <= height + 0.5,
                        '%s lies at %s, off a screen of %d by %d' % (what, rect, width, height))

    def test_window_buttons_and_open_dialog_lie_on_the_screen(self):
        self.store_record(HOME + '/test.s', self.picture_file('phone'))
        expected, _ = self.headless('phone', 'left:%d,%d' % cell(15, 0), 'snap:painted')
        for width, height, ratio in self.SCREENS:
            with self.subTest(width=width, height=height, ratio=ratio):
                self.emulate_screen(width, height, ratio, touch=True)
                frame = self.rect("document.querySelector('.pixmora-window')")
                self.assert_on_screen(frame, width, height, 'the window')
                for key in ('ArrowUp', 'ArrowDown'):
                    button = self.rect("document.querySelector(\"[data-pixmora-key='%s']\")" % key)
                    self.assert_on_screen(button, width, height, 'the %s button' % key)
                    self.assertTrue(button[0] >= frame[2] or button[1] >= frame[3],
                                    'the %s button at %s lies over the window at %s' % (key, button, frame))
                self.assertEqual(width, self.driver.execute_script(
                    "return document.documentElement.scrollWidth;"), 'the page scrolls sideways')
                # A press at the top right cell, by the close box, lands there.
                self.touch(self.client_in_view(*cell(15, 0)))
                self.assert_canvas_shows(expected + 'painted.ppm', 'painted-%dx%d' % (width, height))
                self.open_from_the_keyboard()
                self.assert_on_screen(self.rect("document.querySelector('dialog.pixmora-open-dialog[open]')"),
                                      width, height, 'the open dialog')
                self.keys(Keys.ESCAPE)
                self.wait_until(lambda d: self.waiting_for() == 'input', 'the open dialog cancelled')


class PageKeys(PageTest):
    """Keys with the focus on the page, not in the window, are the page's."""

    def setUp(self):
        super().setUp()
        # A window taller than the page, which must scroll to its end.
        self.emulate_screen(1000, 300, 1)

    def scroll_y(self):
        return self.driver.execute_script("return window.scrollY;")

    def test_scrolling_keys_scroll_the_page_when_the_focus_is_on_the_page(self):
        expected, _ = self.headless('page-keys', 'snap:start')
        for key, code in ((Keys.PAGE_DOWN, 'PageDown'), (Keys.SPACE, 'Space'), (Keys.END, 'End')):
            with self.subTest(code):
                self.driver.execute_script("window.scrollTo(0, 0); document.activeElement.blur();")
                self.assertEqual('BODY', self.driver.execute_script("return document.activeElement.tagName;"))
                ActionChains(self.driver).send_keys(key).perform()
                self.wait_until(lambda d: self.scroll_y() > 0, code + ' scrolling the page')
        ActionChains(self.driver).send_keys(Keys.HOME).perform()
        self.wait_until(lambda d: self.scroll_y() == 0, 'Home scrolling the page back')
        self.wait_idle()
        # The program saw none of them.
        self.assert_canvas_shows(expected + 'start.ppm', 'start')

    def test_window_with_the_focus_keeps_the_keys_from_the_page(self):
        self.driver.execute_script("window.scrollTo(0, 0);")
        self.canvas().click()
        self.wait_idle()
        ActionChains(self.driver).send_keys(Keys.PAGE_DOWN).perform()
        self.wait_idle()
        self.assertEqual(0, self.scroll_y())


class SavingWhereTheStoreFails(PageTest):
    """A save ends in a bounded time (wait_idle's), says truthfully whether
    the browser kept the picture, and hands it over as a download always."""

    def painted_and_saved(self, name):
        expected, boxes = self.headless(name, 'left:%d,%d' % cell(4, 4), 'command:%d' % ID_SAVE)
        with open(expected + 'test.s', 'rb') as f:
            return f.read()

    def check_truthful_save(self, name, must_fail):
        saved = self.painted_and_saved(name)
        self.left(*cell(4, 4))
        box = self.save_and_wait()
        self.wait_download('test.s', saved)
        stored = self.stored()
        kept = stored is not None and stored.get(HOME + '/test.s') == saved
        if box[:2] == ['セーブ完了', 'test.s']:
            self.assertFalse(must_fail, 'the save was confirmed where the store cannot keep it')
            self.assertTrue(kept, 'the save was confirmed and the store has not got the picture')
            self.assertIsNone(self.notice())
        else:
            self.assertEqual(['test.s', 'セーブできませんでした'], box[:2])
            self.assertFalse(kept, 'the store kept the picture and the save said it failed')
            self.assertIn('test.s をこのブラウザに保存できませんでした', self.notice() or '')
        self.close_box()
        # The program goes on.
        self.keys(Keys.UP)
        self.assertEqual('input', self.waiting_for())

    def origin(self):
        return self.server.root.rstrip('/')

    def test_write_the_store_refuses_ends_the_save_as_failed(self):
        first = self.painted_and_saved('first')
        self.left(*cell(4, 4))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        self.assertEqual(first, self.stored().get(HOME + '/test.s'))
        # From here the store refuses the picture's record (adding it where
        # one is kept already), while the folders' records go in.
        self.driver.execute_script(
            "var put = IDBObjectStore.prototype.put, add = IDBObjectStore.prototype.add;"
            "IDBObjectStore.prototype.put = function(value, key) {"
            "  return (/\\/test\\.s$/.test(key) ? add : put).call(this, value, key);"
            "};")
        self.left(*cell(6, 6))
        box = self.save_and_wait()
        self.assertEqual(['test.s', 'セーブできませんでした'], box[:2])
        self.assertEqual(first, self.stored().get(HOME + '/test.s'), 'the refused save changed what was kept')
        self.assertIn('test.s をこのブラウザに保存できませんでした', self.notice() or '')
        self.close_box()

    def test_quota_of_one_byte(self):
        self.driver.execute_cdp_cmd('Storage.overrideQuotaForOrigin', {'origin': self.origin(), 'quotaSize': 1})
        self.check_truthful_save('quota', must_fail=True)

    def test_site_data_cleared_while_the_page_is_open(self):
        self.driver.execute_cdp_cmd('Storage.clearDataForOrigin', {'origin': self.origin(), 'storageTypes': 'all'})
        self.check_truthful_save('cleared', must_fail=False)

    def test_site_data_cleared_after_a_save(self):
        saved = self.painted_and_saved('before')
        self.left(*cell(4, 4))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        self.driver.execute_cdp_cmd('Storage.clearDataForOrigin', {'origin': self.origin(), 'storageTypes': 'all'})
        os.remove(os.path.join(self.downloads, 'test.s'))
        box = self.save_and_wait()
        self.wait_download('test.s', saved)
        stored = self.stored()
        self.assertEqual(box[:2] == ['セーブ完了', 'test.s'],
                         stored is not None and stored.get(HOME + '/test.s') == saved, 'the box says %s' % box[:2])


class SavingWhereSiteDataIsBlocked(SavingWhereTheStoreFails):
    PREFS = {'profile.default_content_setting_values.cookies': 2}

    def test_site_data_blocked(self):
        self.check_truthful_save('blocked', must_fail=True)

    # The cases of the store that works until something happens to it are
    # the parent's alone.
    test_quota_of_one_byte = None
    test_site_data_cleared_while_the_page_is_open = None
    test_site_data_cleared_after_a_save = None
    test_write_the_store_refuses_ends_the_save_as_failed = None


class KeptFiles(PageTest):
    def open_menu_item(self):
        # A picker opened from here waits to be given a file (give_file).
        self.choose_next('a file')
        self.click(self.menu_title('ﾌｧｲﾙ(F)'))
        self.click(self.menu_item('開く(O)...'))
        self.wait_until(lambda d: self.waiting_for() == 'file' and self.listing() in (None, 'false'),
                        'the open dialog with the store\'s list, or the picker')

    def open_dialog(self):
        """The page's open dialog's list of kept files and its buttons."""
        return self.driver.execute_script(
            "var d = document.querySelector('dialog.pixmora-open-dialog[open]');"
            "if (!d) return null;"
            "return [Array.from(d.querySelectorAll('.pixmora-open-name'), function(b) { return b.textContent; }),"
            "        Array.from(d.querySelectorAll('.pixmora-box-buttons button'), function(b) { return b.textContent; })];")

    def choose_kept(self, label):
        button = self.driver.find_element(
            By.XPATH, "//dialog[contains(@class, 'pixmora-open-dialog')]"
                      "//button[normalize-space(span[@class='pixmora-open-name'])='%s']" % label)
        self.click(button)
        self.wait_until(lambda d: self.waiting_for() in ('input', 'box'), 'the kept file')

    def give_file(self, path):
        self.wait_until(lambda d: self.waiting_for() == 'file', 'the open dialog')
        self.driver.find_element(By.ID, 'pixmora-open').send_keys(path)
        self.wait_until(lambda d: self.waiting_for() in ('input', 'box'), 'the chosen file')

    def test_picture_saved_before_a_reload_opens_from_the_page_list(self):
        saved = self.picture_file('kept')
        path = self.path('pictures', 'kept.s')
        with open(path, 'wb') as f:
            f.write(saved)
        expected, _ = self.headless('reopen', 'open:' + path, 'snap:opened')
        start, _ = self.headless('start', 'snap:start')
        # The same picture painted here and saved.
        self.left(*cell(0, 0))
        self.right(600, 400)
        self.left(*cell(15, 15))
        self.keys(Keys.UP)
        self.left(*cell(8, 4))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        self.load_page()
        self.assert_canvas_shows(start + 'start.ppm', 'start')
        self.open_menu_item()
        self.assertEqual([['test.s'], ['このコンピューターから選ぶ…', 'キャンセル']], self.open_dialog())
        self.choose_kept('test.s')
        self.assertIsNone(self.message_box())
        self.assertIsNone(self.open_dialog())
        self.assert_canvas_shows(expected + 'opened.ppm', 'opened')

    def test_enter_in_the_page_dialog_opens_the_first_file_before_and_after_the_list_is_filled_again(self):
        saved = self.picture_file('kept')
        path = self.path('pictures', 'kept.s')
        with open(path, 'wb') as f:
            f.write(saved)
        expected, _ = self.headless('reopen', 'open:' + path, 'snap:opened')
        for name, other in (('at once', None), ('after the list took in another tab\'s file', 'another.s')):
            with self.subTest(name):
                self.store_record(HOME + '/test.s', saved)
                self.load_page()
                if other:
                    # Saved by another tab since this one started: the list
                    # shows it once the store answers, before the first file.
                    self.store_record(HOME + '/' + other, b'not a picture')
                self.open_from_the_keyboard()
                if other:
                    self.wait_until(lambda d: self.listing() == 'false', 'the list from the store')
                    self.assertEqual([other, 'test.s'], self.open_dialog()[0])
                    self.assertEqual('test.s', self.driver.execute_script(
                        "var name = document.activeElement.querySelector('.pixmora-open-name');"
                        "return name && name.textContent;"), 'the focus left test.s')
                self.keys(Keys.ENTER)
                self.wait_until(lambda d: self.open_dialog() is None and self.waiting_for() == 'input',
                                'the kept file opened')
                self.assertIsNone(self.message_box())
                self.assert_canvas_shows(expected + 'opened.ppm', 'opened-' + name.split()[0])

    def test_records_of_every_form_open_as_what_they_hold(self):
        saved = self.picture_file('kept')
        path = self.path('pictures', 'kept.s')
        with open(path, 'wb') as f:
            f.write(saved)
        expected, _ = self.headless('reopen', 'open:' + path, 'snap:opened')
        # At home, read at the start, and in a folder, read when chosen.
        for label in ('plain.s', 'folder/plain.s', 'typed.s'):
            self.store_record(HOME + '/' + label, saved, plain_array=label.startswith('plain') or '/' in label)
        self.load_page()
        for label in ('plain.s', 'folder/plain.s', 'typed.s'):
            with self.subTest(label):
                if '/' not in label:
                    self.assertEqual(saved, self.page_file(HOME + '/' + label))
                self.open_menu_item()
                self.choose_kept(label)
                self.assertIsNone(self.message_box(), 'the kept %s did not open' % label)
                self.assertEqual(saved, self.page_file(HOME + '/' + label))
                self.assert_canvas_shows(expected + 'opened.ppm', 'opened-' + label.replace('/', '-'))

    def test_open_list_says_when_each_picture_was_saved(self):
        picture = self.picture_file('kept')
        times = {'test.s': (2026, 4, 17, 9, 5), 'その他/test.s': (2025, 11, 3, 23, 59)}
        for label, when in times.items():
            # The browser's own local time, whatever its time zone.
            milliseconds = self.driver.execute_script("return new Date(%d, %d, %d, %d, %d).getTime();" % when)
            self.store_record(HOME + '/' + label, picture, timestamp_ms=milliseconds)
        self.load_page()
        self.open_menu_item()
        listed = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('dialog[open] .pixmora-open-file'), function(b) {"
            "  var t = b.querySelector('.pixmora-open-time');"
            "  return [b.querySelector('.pixmora-open-name').textContent, t ? t.textContent : null];"
            "});")
        self.assertEqual([['test.s', '2026/05/17 09:05'], ['その他/test.s', '2025/12/03 23:59']], listed)
        self.keys(Keys.ESCAPE)

    def test_cancelled_page_dialog_changes_nothing(self):
        self.left(*cell(2, 2))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        expected, _ = self.headless('cancel', 'left:%d,%d' % cell(2, 2), 'snap:painted')
        for name, cancel in (('Escape', lambda: self.keys(Keys.ESCAPE)),
                             ('Cancel', lambda: self.click(self.driver.find_element(By.CLASS_NAME, 'pixmora-open-cancel')))):
            with self.subTest(name):
                self.open_menu_item()
                self.assertIsNotNone(self.open_dialog())
                cancel()
                self.wait_until(lambda d: self.open_dialog() is None and self.waiting_for() == 'input',
                                'the dialog cancelled')
                self.assert_canvas_shows(expected + 'painted.ppm', 'painted')

    def test_chosen_files_are_not_kept_and_a_save_after_them_is(self):
        self.left(*cell(1, 1))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        good = self.path('pictures', 'good.s')
        with open(good, 'wb') as f:
            f.write(self.picture_file('good'))
        damaged = self.path('pictures', 'damaged.s')
        with open(damaged, 'wb') as f:
            f.write(b'not a picture')
        for path, box in ((good, None), (damaged, 'box')):
            with self.subTest(os.path.basename(path)):
                self.open_menu_item()
                self.give_file(path)
                if box:
                    self.close_box()
                self.assertIsNone(self.page_file(OPENED + '/' + os.path.basename(path)),
                                  'the copy outlived its load')
                self.assertNotIn(OPENED + '/' + os.path.basename(path), self.stored())
        # After an Open the program saves beside the opened copy; that file is
        # kept, and listed with the first.
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        stored = self.stored()
        self.assertEqual({HOME + '/test.s', OPENED + '/test.s'},
                         {path for path, data in stored.items() if data is not None})
        self.open_menu_item()
        self.assertEqual(['test.s', OPENED[len(HOME) + 1:] + '/test.s'], self.open_dialog()[0])
        self.keys(Keys.ESCAPE)

    def test_save_in_one_tab_keeps_what_another_tab_kept(self):
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        self.load_page()
        second = self.driver.current_window_handle
        # The first tab saves beside a file it opened.
        self.driver.switch_to.window(first)
        good = self.path('pictures', 'good.s')
        with open(good, 'wb') as f:
            f.write(self.picture_file('good'))
        self.open_menu_item()
        self.give_file(good)
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        # The second, which started before that save, saves in its home.
        self.driver.switch_to.window(second)
        self.left(*cell(3, 3))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        stored = self.stored()
        self.assertIn(OPENED + '/test.s', stored, "a save took away another tab's picture")
        self.assertIn(HOME + '/test.s', stored)
        # And the first tab's open dialog lists both.
        self.open_menu_item()
        self.assertEqual(['test.s', OPENED[len(HOME) + 1:] + '/test.s'], self.open_dialog()[0])


class ChosenNames(PageTest):
    # The user's name, and the name its copy is given in the page's files.
    NAMES = [
        ('wave dash typed by Japanese input', '絵〜1.s', '絵～1.s'),
        ('Latin letter with a mark', 'café.s', 'cafe.s'),
        ('em dash', '—.s', '―.s'),
        ('emoji', 'ねこ😀.s', 'ねこ_.s'),
        ('yen sign', '¥100.s', '￥100.s'),
        ('backslash', 'a\\b.s', 'a_b.s'),
        ('plain', 'plain.s', 'plain.s'),
    ]

    def test_every_chosen_file_reaches_the_program_by_a_name_it_carries(self):
        picture = bytearray(self.picture_file('names'))
        picture[-30] ^= 0xFF  # damaged, so the box names the path the program used
        for case, name, carried in self.NAMES:
            with self.subTest(case):
                path = self.path('pictures', case.replace(' ', '-'), name)
                with open(path, 'wb') as f:
                    f.write(picture)
                self.choose_next(path)
                self.open_from_the_keyboard()
                self.driver.find_element(By.ID, 'pixmora-open').send_keys(path)
                self.wait_until(lambda d: self.waiting_for() in ('input', 'box'), 'the chosen file')
                self.assertEqual([OPENED + '/' + carried, 'データが壊れているようです', True], self.message_box())
                self.close_box()

    def test_file_of_a_name_outside_the_code_page_opens(self):
        picture = self.picture_file('wave')
        path = self.path('pictures', '絵〜1.s')
        plain = self.path('pictures', 'plain.s')
        for name in (path, plain):
            with open(name, 'wb') as f:
                f.write(picture)
        expected, boxes = self.headless('wave', 'open:' + plain, 'snap:opened')
        self.assertEqual([], boxes)
        self.choose_next(path)
        self.open_from_the_keyboard()
        self.driver.find_element(By.ID, 'pixmora-open').send_keys(path)
        self.wait_until(lambda d: self.waiting_for() in ('input', 'box'), 'the chosen file')
        self.assertIsNone(self.message_box())
        self.assert_canvas_shows(expected + 'opened.ppm', 'opened')


def main():
    global PAGE_FOLDER, HEADLESS_VIEWS
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    PAGE_FOLDER = os.path.abspath(sys.argv[1])
    HEADLESS_VIEWS = os.path.abspath(sys.argv[2])
    for needed in (os.path.join(PAGE_FOLDER, 'pixmora.html'), HEADLESS_VIEWS, CHROMIUM, CHROMEDRIVER):
        if not os.path.exists(needed):
            sys.stderr.write('page_test.py: %s is missing\n' % needed)
            return 1
    become_subreaper()
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
