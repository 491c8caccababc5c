#!/usr/bin/python3
"""What the web page offers beside the window, in headless Chromium: the
picture Save keeps as PNG files and an icon to download, and palette files
from the computer taken as pictures of the page's store.

    /usr/bin/python3 tests/platform/web/downloads_test.py PAGE_FOLDER HEADLESS_VIEWS PIXMORA_CONVERT [unittest arguments]

PAGE_FOLDER and HEADLESS_VIEWS are those of page_test.py, whose test case
this one builds on; PIXMORA_CONVERT is the converter of the native build,
whose files for the same picture the page's must match, decoded by PIL.
"""

import io
import os
import random
import struct
import subprocess
import sys
import zlib

from PIL import Image
from selenium.webdriver.common.by import By

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402

CONVERT = None


def chunks(data, signature_size=8):
    """The (type, data) chunks of a PNG or a picture file."""
    at = signature_size
    out = []
    while at < len(data):
        length, = struct.unpack('>I', data[at:at + 4])
        out.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return out


def icon_images(data):
    """The images of an icon file as (size, bytes), in its directory's order."""
    count, = struct.unpack('<H', data[4:6])
    out = []
    for i in range(count):
        entry = data[6 + 16 * i:6 + 16 * (i + 1)]
        size, offset = struct.unpack('<II', entry[8:16])
        out.append((entry[0] or 256, data[offset:offset + size]))
    return out


def with_cells(picture, cells):
    """The picture file `picture` with its cells replaced."""
    out = bytearray(picture[:8])
    for kind, body in chunks(picture):
        if kind == b'IDAT':
            body = bytes(cells)
        out += struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return bytes(out)


class Downloads(page_test.PageTest):
    open_menu_item = page_test.KeptFiles.open_menu_item
    open_dialog = page_test.KeptFiles.open_dialog
    choose_kept = page_test.KeptFiles.choose_kept

    def convert(self, *arguments):
        result = subprocess.run([CONVERT] + list(arguments), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=60)
        return result.returncode, result.stderr.decode(errors='replace')

    def converted(self, source, name, *options):
        """The converter's file `name` made from the file `source`."""
        path = self.path('converted', name)
        code, errors = self.convert(*(list(options) + [source, path]))
        self.assertEqual(0, code, errors)
        with open(path, 'rb') as f:
            return f.read()

    def status(self):
        return self.driver.find_element(By.ID, 'pixmora-exports-status').text

    def controls(self):
        """The page's controls beside the window, once its script has made them."""
        self.wait_until(lambda d: d.execute_script("return !!document.getElementById('pixmora-exports');"),
                        'the controls beside the window')

    def press(self, control):
        self.controls()
        button = self.driver.find_element(By.ID, control)
        self.in_view(button)
        button.click()

    def download(self, control, name):
        """The file the control hands over as a download."""
        path = os.path.join(self.downloads, name)
        self.press(control)
        self.wait_until(lambda d: os.path.exists(path) and 'ダウンロードしました' in self.status(), 'the download of ' + name,
                        timeout=20)
        with open(path, 'rb') as f:
            return f.read()

    def choose_palette(self, path):
        self.controls()
        before = self.status()
        self.driver.find_element(By.ID, 'pixmora-palette-file').send_keys(path)
        self.wait_until(lambda d: self.status() != before and not self.status().endswith('…'),
                        'what the page says of ' + os.path.basename(path), timeout=20)
        return self.status()

    def assert_same_png(self, expected, actual, what):
        """Both are 8-bit indexed PNG files of the same palette, in order,
        and the same pixels."""
        self.assertEqual(b'\x89PNG\r\n\x1a\n', actual[:8], what)
        header = dict(chunks(actual))[b'IHDR']
        self.assertEqual((8, 3), (header[8], header[9]), what + ': not 8-bit indexed')
        self.assertEqual(dict(chunks(expected))[b'IHDR'], header, what)
        self.assertEqual(dict(chunks(expected))[b'PLTE'], dict(chunks(actual))[b'PLTE'], what + ': the palette')
        mine = Image.open(io.BytesIO(actual))
        theirs = Image.open(io.BytesIO(expected))
        self.assertEqual('P', mine.mode, what)
        self.assertEqual(theirs.size, mine.size, what)
        self.assertEqual(theirs.tobytes(), mine.tobytes(), what + ': the pixels')

    def assert_same_icon(self, expected, actual):
        mine = Image.open(io.BytesIO(actual))
        theirs = Image.open(io.BytesIO(expected))
        self.assertEqual('ICO', mine.format)
        self.assertEqual(sorted(theirs.info['sizes']), sorted(mine.info['sizes']))
        for size in theirs.info['sizes']:
            a = theirs.ico.getimage(size).convert('RGBA')
            b = mine.ico.getimage(size).convert('RGBA')
            self.assertEqual(a.size, b.size, 'the icon of %r' % (size,))
            self.assertEqual(a.tobytes(), b.tobytes(), 'the pixels of the icon of %r' % (size,))
        # The bitmaps are the converter's own layout, byte for byte; only the
        # PNG image's compression may differ.
        theirs, mine = icon_images(expected), icon_images(actual)
        self.assertEqual([size for size, _ in theirs], [size for size, _ in mine], 'the order of the images')
        for (size, a), (_, b) in zip(theirs, mine):
            if a[:8] != b'\x89PNG\r\n\x1a\n':
                self.assertEqual(a, b, 'the bitmap of %d pixels' % size)

    # ---- The pictures ----

    def fixtures(self):
        """Picture files as (name, bytes): one painted and saved by the
        program, one of 256 colours in a shuffled order, and one whose cells
        lie beyond its palette."""
        painted = self.picture_file('painted')
        rng = random.Random(25)
        colours = list(range(256))
        rng.shuffle(colours)
        image = Image.new('P', (16, 16))
        image.putpalette(sum(([c, (c * 7) % 256, 255 - c] for c in colours), []))
        image.putdata([rng.randrange(256) for _ in range(256)])
        source = self.path('fixtures', 'shuffled.png')
        image.save(source)
        shuffled = self.converted(source, 'shuffled.s')
        palette = self.path('fixtures', 'three.hex')
        with open(palette, 'w') as f:
            f.write('ff0000\n00ff00\n0000ff\n')
        beyond = with_cells(self.converted(palette, 'three.s'), [i % 5 for i in range(256)])
        return [('painted', painted), ('shuffled', shuffled), ('beyond', beyond)]

    def test_saved_picture_downloads_as_the_converters_png_files_and_icon(self):
        for name, picture in self.fixtures():
            with self.subTest(picture=name):
                source = self.path('pictures', name, 'test.s')
                with open(source, 'wb') as f:
                    f.write(picture)
                self.store_record(page_test.HOME + '/test.s', picture)
                for control, file, options in (('pixmora-export-png', 'test.png', []),
                                               ('pixmora-export-png-large', 'test-128.png', ['--scale', '8'])):
                    actual = self.download(control, file)
                    os.rename(os.path.join(self.downloads, file), self.path('got', name, file))
                    self.assert_same_png(self.converted(source, name + '-' + file, *options), actual,
                                         '%s %s' % (name, file))
                actual = self.download('pixmora-export-icon', 'test.ico')
                os.rename(os.path.join(self.downloads, 'test.ico'), self.path('got', name, 'test.ico'))
                expected = self.converted(source, name + '.ico')
                self.assert_same_icon(expected, actual)
                # Back through the converter, the icon is the picture of its colours.
                got = self.path('got', name, 'test.ico')
                self.assertEqual(self.converted(self.path('converted', name + '.ico'), name + '-back.s'),
                                 self.converted(got, name + '-back-page.s'))

    def test_the_picture_saved_here_downloads_and_none_saved_says_so(self):
        self.press('pixmora-export-png')
        self.wait_until(lambda d: 'まだこのブラウザに保存されていません' in self.status(), 'the page saying nothing is kept')
        self.assertEqual([], os.listdir(self.downloads))
        self.left(*page_test.cell(3, 3))
        self.assertEqual(['セーブ完了', 'test.s', True], self.save_and_wait())
        self.close_box()
        saved = os.path.join(self.downloads, 'test.s')
        self.wait_until(lambda d: os.path.exists(saved) and os.path.getsize(saved) > 0, 'the download of test.s')
        actual = self.download('pixmora-export-png', 'test.png')
        self.assert_same_png(self.converted(saved, 'saved.png'), actual, 'the saved picture')

    def test_downloads_asked_for_at_once_are_each_their_own(self):
        for name, picture in self.fixtures()[1:]:
            with self.subTest(picture=name):
                for file in os.listdir(self.downloads):
                    os.remove(os.path.join(self.downloads, file))
                source = self.path('pictures', name, 'test.s')
                with open(source, 'wb') as f:
                    f.write(picture)
                self.store_record(page_test.HOME + '/test.s', picture)
                self.controls()
                # All three within one script, before the first is made.
                self.driver.execute_script(
                    "['pixmora-export-icon', 'pixmora-export-png-large', 'pixmora-export-png'].forEach("
                    "  function(id) { document.getElementById(id).click(); });")
                files = ('test.ico', 'test-128.png', 'test.png')
                expected = {'test.ico': self.converted(source, name + '.ico'),
                            'test-128.png': self.converted(source, name + '-128.png', '--scale', '8'),
                            'test.png': self.converted(source, name + '.png')}

                def complete(d):
                    # Chromium names a download in progress otherwise.
                    return sorted(os.listdir(self.downloads)) == sorted(files) and all(
                        os.path.getsize(os.path.join(self.downloads, f)) > 0 for f in files)
                self.wait_until(complete, 'the three downloads', timeout=20)
                self.wait_until(lambda d: 'test.png をダウンロードしました' in self.status(), 'the last download')
                for file in files:
                    with open(os.path.join(self.downloads, file), 'rb') as f:
                        actual = f.read()
                    if file.endswith('.ico'):
                        self.assert_same_icon(expected[file], actual)
                    else:
                        self.assert_same_png(expected[file], actual, '%s %s' % (name, file))

    def test_damaged_saved_picture_is_said_to_be_and_downloads_nothing(self):
        whole = self.picture_file('whole')
        for name, damaged in (('short', whole[:-20]), ('crc', whole[:-5] + bytes([whole[-5] ^ 1]) + whole[-4:])):
            with self.subTest(damage=name):
                path = self.path('damaged', name + '.s')
                with open(path, 'wb') as f:
                    f.write(damaged)
                self.assertEqual(1, self.convert(path, self.path('damaged', name + '.png'))[0])
                self.store_record(page_test.HOME + '/test.s', damaged)
                self.driver.execute_script("document.getElementById('pixmora-exports-status').textContent = '';")
                self.press('pixmora-export-png')
                self.wait_until(lambda d: '壊れている' in self.status(), 'the page saying test.s is damaged')
                self.assertEqual([], os.listdir(self.downloads))

    def test_palette_file_chosen_becomes_a_picture_that_open_lists_and_opens(self):
        kept = self.picture_file('kept')
        self.store_record(page_test.HOME + '/test.s', kept)
        # As a palette site writes it: no Name: line, tabs.
        path = self.path('palettes', 'sunset.gpl')
        with open(path, 'w', newline='') as f:
            f.write('GIMP Palette\n#\n255\t94\t58\tred\n 12\t200\t7\n0 0 0\n250 250 250\n')
        said = self.choose_palette(path)
        self.assertIn('sunset.s', said)
        expected = self.converted(path, 'sunset.s')
        self.assertEqual(expected, self.stored().get(page_test.HOME + '/sunset.s'))
        # A name taken is never written over.
        same = self.path('palettes', 'test.gpl')
        with open(same, 'w', newline='') as f:
            f.write('GIMP Palette\n1 2 3\n')
        self.assertIn('test (2).s', self.choose_palette(same))
        stored = self.stored()
        self.assertEqual(kept, stored[page_test.HOME + '/test.s'])
        self.assertEqual(self.converted(same, 'test2.s'), stored[page_test.HOME + '/test (2).s'])

        picture = self.path('pictures', 'sunset.s')
        with open(picture, 'wb') as f:
            f.write(expected)
        opened, _ = self.headless('sunset', 'open:' + picture, 'snap:opened')
        self.open_menu_item()
        self.wait_until(lambda d: 'sunset.s' in (self.open_dialog() or [[]])[0], 'the open dialog listing sunset.s')
        self.assertIn('test (2).s', self.open_dialog()[0])
        self.choose_kept('sunset.s')
        self.assertIsNone(self.message_box())
        self.assert_canvas_shows(opened + 'opened.ppm', 'sunset')

    def test_refused_palette_file_says_why_in_the_converters_words(self):
        many = ''.join('%d %d %d\n' % (i % 256, i // 256, 7) for i in range(257))
        cases = [
            ('many.gpl', 'GIMP Palette\n' + many),
            ('none.hex', '\n'),
            ('glass.txt', ';paint.net Palette File\n80FF0000\n'),
            ('broken.pal', 'JASC-PAL\n0100\n2\n1 2 3\n'),
            ('notes.doc', 'hello\n'),
        ]
        before = self.stored()
        for name, text in cases:
            with self.subTest(file=name):
                path = self.path('refused', name)
                with open(path, 'w', newline='') as f:
                    f.write(text)
                said = self.choose_palette(path)
                code, errors = self.convert(path, self.path('refused', name + '.s'))
                self.assertEqual(1, code)
                self.assertTrue(said.startswith(name + ' を読み込めません: '), said)
                reason = said[len(name + ' を読み込めません: '):]
                if name == 'notes.doc':
                    self.assertTrue(reason.startswith('not a palette file'), reason)
                else:
                    self.assertEqual('pixmora-convert: %s: %s' % (path, reason), errors.strip())
        self.assertEqual(before, self.stored())

    def test_controls_keep_the_page_within_a_phone_screen(self):
        for width, ratio in ((320, 2), (360, 3), (412, 2.625)):
            with self.subTest(width=width):
                self.emulate_screen(width, 640, ratio, touch=True)
                self.controls()
                sizes = self.driver.execute_script(
                    "var s = document.getElementById('pixmora-exports');"
                    "var r = s.getBoundingClientRect();"
                    "var shown = document.documentElement.scrollWidth;"
                    "s.style.display = 'none';"
                    "var without = document.documentElement.scrollWidth;"
                    "s.style.display = '';"
                    "return [shown, without, r.left, r.right, s.scrollWidth <= s.clientWidth,"
                    "        Array.from(s.querySelectorAll('button'),"
                    "                   function(b) { var r = b.getBoundingClientRect(); return [r.left, r.right]; })];")
                shown, without, left, right, fits, buttons = sizes
                self.assertLessEqual(shown, max(width, without), 'the controls widen the page')
                self.assertGreaterEqual(left, 0)
                self.assertLessEqual(right, width + 0.5)
                self.assertTrue(fits, 'the controls overflow their box')
                for left, right in buttons:
                    self.assertGreaterEqual(left, 0, 'a button begins left of the screen')
                    self.assertLessEqual(right, width + 0.5, 'a button runs past the screen\'s right edge')


def main():
    global CONVERT
    if len(sys.argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    page_test.PAGE_FOLDER = os.path.abspath(sys.argv[1])
    page_test.HEADLESS_VIEWS = os.path.abspath(sys.argv[2])
    CONVERT = os.path.abspath(sys.argv[3])
    for needed in (os.path.join(page_test.PAGE_FOLDER, 'pixmora.html'), page_test.HEADLESS_VIEWS, CONVERT,
                   page_test.CHROMIUM, page_test.CHROMEDRIVER):
        if not os.path.exists(needed):
            sys.stderr.write('downloads_test.py: %s is missing\n' % needed)
            return 1
    page_test.become_subreaper()
    program = page_test.unittest.main(argv=[sys.argv[0]] + sys.argv[3 + 1:], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
