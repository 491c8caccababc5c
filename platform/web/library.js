// The page's side of the web backend (web.h): frames, menus, the client
// canvas, input, the message box, the file picker and the files, in plain DOM.
//
// The program runs only inside calls the page makes: the start, and the
// wake-up of an import that suspended it. The user's actions become Win32
// messages in a queue that the program takes when it next waits for input.
// When it is waiting already, an action wakes it at once, inside the event's
// own handler, so that what the program does in reply (opening the file
// picker, starting a download) happens within the user's action, which is
// where browsers allow it.

var LibraryPixmoraWeb = {
  $PixmoraPage__deps: ['$FS', '$IDBFS', 'malloc'],
  $PixmoraPage__postset: 'PixmoraPage.install();',
  $PixmoraPage: {
    // The folder the program starts in, kept in the browser's IndexedDB;
    // files chosen in the picker are copied into a folder inside it.
    home: '/home/web_user',
    opened: '/home/web_user/opened',

    // The messages and values of the API that the page produces.
    WM_KEYDOWN: 0x0100, WM_KEYUP: 0x0101, WM_SYSKEYDOWN: 0x0104, WM_SYSKEYUP: 0x0105,
    WM_COMMAND: 0x0111, WM_SYSCOMMAND: 0x0112, SC_CLOSE: 0xF060,
    WM_LBUTTONDOWN: 0x0201, WM_LBUTTONUP: 0x0202, WM_RBUTTONDOWN: 0x0204, WM_RBUTTONUP: 0x0205,
    WM_MBUTTONDOWN: 0x0207, WM_MBUTTONUP: 0x0208,
    MK_LBUTTON: 0x01, MK_RBUTTON: 0x02, MK_SHIFT: 0x04, MK_CONTROL: 0x08, MK_MBUTTON: 0x10,
    VK_MENU: 0x12,

    windows: {},       // window number -> its frame's parts and menu
    order: [],         // window numbers, oldest first
    queue: [],         // [window, message, wParam, lParam] for the program, or
                       // [window, 0, 0, 0, 'destroyed'] for a window the page took away
    sleeper: null,     // {kind, wakeUp} while the program is suspended
    modal: 0,          // message boxes and pickers open
    keysDown: {},      // KeyboardEvent.code -> window number, for the key-ups
    swallowed: {},     // codes whose key-up the menu takes, as it took the key-down
    altAlone: false,   // Alt went down and nothing else has happened since
    firstView: false,
    ended: false,

    install: function() {
      var page = PixmoraPage;
      addOnPreRun(function() { page.mountFiles(); });
      var onExit = Module['onExit'];
      Module['onExit'] = function(code) {
        page.end(code);
        if (onExit) onExit(code);
      };
      var onAbort = Module['onAbort'];
      Module['onAbort'] = function(what) {
        page.end(null);
        if (onAbort) onAbort(what);
      };
      document.addEventListener('keydown', function(e) { page.onKeyDown(e); }, true);
      document.addEventListener('keyup', function(e) { page.onKeyUp(e); }, true);
      document.addEventListener('mousedown', function(e) { page.onPageMouseDown(e); }, true);
      // A page that goes for good takes its windows with it; one kept for
      // going back keeps them.
      window.addEventListener('pagehide', function(e) {
        if (e.persisted)
          return;
        page.order.forEach(function(n) { page.queue.push([n, 0, 0, 0, 'destroyed']); });
        page.wake('input');
      });
    },

    // The lasting file system: the home folder's files come back from
    // IndexedDB before the program starts.
    mountFiles: function() {
      FS.mkdirTree(PixmoraPage.home);
      FS.mount(IDBFS, {}, PixmoraPage.home);
      FS.chdir(PixmoraPage.home);
      addRunDependency('pixmora-files');
      FS.syncfs(true, function(error) {
        if (error)
          console.warn('Pixmora: the saved files could not be read back', error);
        removeRunDependency('pixmora-files');
      });
    },

    persist: function(done) {
      FS.syncfs(false, function(error) {
        if (error)
          console.warn('Pixmora: a file could not be stored', error);
        done();
      });
    },

    download: function(path) {
      var data;
      try {
        data = FS.readFile(path);
      } catch (error) {
        console.warn('Pixmora: ' + path + ' could not be read for the download', error);
        return;
      }
      var url = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
      var link = document.createElement('a');
      link.href = url;
      link.download = path.substring(path.lastIndexOf('/') + 1);
      link.hidden = true;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    },

    // ---- Suspending and waking the program ----

    sleep: function(kind, wakeUp) {
      PixmoraPage.sleeper = {kind: kind, wakeUp: wakeUp};
      PixmoraPage.setWaiting(kind);
    },

    wake: function(kind, value) {
      var sleeper = PixmoraPage.sleeper;
      if (!sleeper || sleeper.kind !== kind)
        return;
      PixmoraPage.sleeper = null;
      PixmoraPage.setWaiting('');
      try {
        sleeper.wakeUp(value);
      } catch (e) {
        // The runtime ends the program by throwing through the stack it
        // resumed; the end itself has been seen to already (end()).
        if (!(e instanceof ExitStatus))
          throw e;
      }
    },

    // What the program waits for, on the desktop for whoever waits for the
    // page to settle: data-pixmora-wait is "input", "box", "file" (the picker
    // is open), "store" or "" (at work), and aria-busy tells assistive
    // technology that the program is at work or storing.
    setWaiting: function(kind) {
      var desktop = document.getElementById('pixmora-desktop');
      if (!desktop)
        return;
      desktop.setAttribute('data-pixmora-wait', kind);
      desktop.setAttribute('aria-busy', kind === '' || kind === 'store' ? 'true' : 'false');
    },

    post: function(window, message, wParam, lParam) {
      PixmoraPage.queue.push([window, message, wParam | 0, lParam | 0]);
      PixmoraPage.wake('input');
    },

    // The program waits for input for the first time once its window is
    // shown and painted: the first complete view.
    noteIdle: function() {
      if (PixmoraPage.firstView)
        return;
      var shown = PixmoraPage.order.some(function(n) { return PixmoraPage.windows[n].shown; });
      if (!shown)
        return;
      PixmoraPage.firstView = true;
      performance.mark('pixmora-first-view');
      // After the frame that shows it has been painted.
      requestAnimationFrame(function() {
        setTimeout(function() { performance.mark('pixmora-first-view-painted'); }, 0);
      });
    },

    // ---- Frames ----

    element: function(tag, className, parent) {
      var e = document.createElement(tag);
      if (className)
        e.className = className;
      if (parent)
        parent.appendChild(e);
      return e;
    },

    createWindow: function(number, title, menu) {
      var page = PixmoraPage;
      var desktop = document.getElementById('pixmora-desktop');
      if (!desktop)
        return false;
      var w = {number: number, shown: false};
      var first = page.order.length === 0;
      w.frame = page.element('section', 'pixmora-window');
      // Laid out but not shown until the program shows it, so that the
      // frame's parts can be measured for the client area.
      w.frame.classList.add('pixmora-window-hidden');
      var caption = page.element('div', 'pixmora-caption', w.frame);
      w.icon = page.element('canvas', 'pixmora-icon', caption);
      w.icon.width = 16;
      w.icon.height = 16;
      w.icon.setAttribute('aria-hidden', 'true');
      w.title = page.element('h1', 'pixmora-title', caption);
      w.title.id = 'pixmora-title-' + number;
      w.title.textContent = title;
      w.frame.setAttribute('aria-labelledby', w.title.id);
      w.close = page.element('button', 'pixmora-close', caption);
      w.close.type = 'button';
      // The name the system gives its close box.
      w.close.setAttribute('aria-label', '閉じる');
      w.close.title = '閉じる';
      w.close.textContent = '×';
      w.close.addEventListener('click', function() {
        if (page.modal === 0)
          page.post(number, page.WM_SYSCOMMAND, page.SC_CLOSE, 0);
      });
      if (menu)
        page.buildMenuBar(w, JSON.parse(menu));
      w.canvas = page.element('canvas', 'pixmora-client', w.frame);
      if (first)
        w.canvas.id = 'pixmora-client';
      w.canvas.tabIndex = 0;
      w.canvas.setAttribute('aria-label', title);
      w.canvas.width = 0;
      w.canvas.height = 0;
      w.context = w.canvas.getContext('2d', {alpha: false});
      page.connectCanvas(w);

      var loading = document.getElementById('pixmora-loading');
      if (loading)
        loading.remove();
      desktop.appendChild(w.frame);
      page.windows[number] = w;
      page.order.push(number);
      if (first)
        document.title = title;
      return true;
    },

    // A canvas forgets its pixels when it is resized; the screen keeps
    // showing what it showed of a window that grows or shrinks, and core
    // presents only what the size change uncovered.
    setClientSize: function(w, width, height) {
      var oldWidth = w.canvas.width;
      var oldHeight = w.canvas.height;
      if (oldWidth === width && oldHeight === height)
        return;
      var keptWidth = Math.min(oldWidth, width);
      var keptHeight = Math.min(oldHeight, height);
      var kept = keptWidth > 0 && keptHeight > 0 ? w.context.getImageData(0, 0, keptWidth, keptHeight) : null;
      w.canvas.width = width;
      w.canvas.height = height;
      if (kept)
        w.context.putImageData(kept, 0, 0);
      w.canvas.style.width = width + 'px';
      w.canvas.style.height = height + 'px';
    },

    // ---- Mouse ----

    connectCanvas: function(w) {
      var page = PixmoraPage;
      var downs = [page.WM_LBUTTONDOWN, page.WM_MBUTTONDOWN, page.WM_RBUTTONDOWN];
      var ups = [page.WM_LBUTTONUP, page.WM_MBUTTONUP, page.WM_RBUTTONUP];
      w.canvas.addEventListener('mousedown', function(e) {
        if (e.button > 2)
          return;
        e.preventDefault();
        w.canvas.focus({preventScroll: true});
        // A press outside an open menu only closes it, as on Windows.
        if (w.menu && w.menu.active) {
          page.leaveMenu(w, true);
          return;
        }
        page.post(w.number, downs[e.button], page.mouseFlags(e), page.clientPoint(w, e));
      });
      w.canvas.addEventListener('mouseup', function(e) {
        if (e.button > 2 || page.modal > 0)
          return;
        page.post(w.number, ups[e.button], page.mouseFlags(e), page.clientPoint(w, e));
      });
      w.canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    },

    // MK_ flags from the buttons held after the event and the modifiers.
    mouseFlags: function(e) {
      var page = PixmoraPage;
      var flags = 0;
      if (e.buttons & 1) flags |= page.MK_LBUTTON;
      if (e.buttons & 2) flags |= page.MK_RBUTTON;
      if (e.buttons & 4) flags |= page.MK_MBUTTON;
      if (e.shiftKey) flags |= page.MK_SHIFT;
      if (e.ctrlKey) flags |= page.MK_CONTROL;
      return flags;
    },

    // The client point in canvas pixels, whatever the page's zoom: x in the
    // low 16 bits, y in the high ones.
    clientPoint: function(w, e) {
      var rect = w.canvas.getBoundingClientRect();
      var x = rect.width > 0 ? Math.floor((e.clientX - rect.left) * w.canvas.width / rect.width) : 0;
      var y = rect.height > 0 ? Math.floor((e.clientY - rect.top) * w.canvas.height / rect.height) : 0;
      return (x & 0xFFFF) | ((y & 0xFFFF) << 16);
    },

    onPageMouseDown: function(e) {
      PixmoraPage.altAlone = false;
      PixmoraPage.order.forEach(function(n) {
        var w = PixmoraPage.windows[n];
        if (w.menu && w.menu.active && !w.menu.bar.contains(e.target) && e.target !== w.canvas)
          PixmoraPage.leaveMenu(w, false);
      });
    },

    // ---- Keyboard ----

    // Virtual-key codes by the key's place on the keyboard, so that letters
    // and digits are named by the key whatever Shift or the layout makes of
    // them.
    virtualKeys: {
      Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D, ShiftLeft: 0x10, ShiftRight: 0x10,
      ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12, Pause: 0x13, CapsLock: 0x14,
      KanaMode: 0x15, Lang1: 0x15, Lang2: 0x19, Convert: 0x1C, NonConvert: 0x1D, Escape: 0x1B, Space: 0x20,
      PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26,
      ArrowRight: 0x27, ArrowDown: 0x28, PrintScreen: 0x2C, Insert: 0x2D, Delete: 0x2E,
      MetaLeft: 0x5B, MetaRight: 0x5C, ContextMenu: 0x5D, NumpadMultiply: 0x6A, NumpadAdd: 0x6B,
      NumpadComma: 0x6C, NumpadSubtract: 0x6D, NumpadDecimal: 0x6E, NumpadDivide: 0x6F, NumLock: 0x90,
      ScrollLock: 0x91, Semicolon: 0xBA, Equal: 0xBB, Comma: 0xBC, Minus: 0xBD, Period: 0xBE,
      Slash: 0xBF, Backquote: 0xC0, BracketLeft: 0xDB, Backslash: 0xDC, IntlYen: 0xDC,
      BracketRight: 0xDD, Quote: 0xDE, IntlBackslash: 0xE2, IntlRo: 0xE2
    },

    virtualKeyOf: function(code) {
      var m;
      if ((m = /^Key([A-Z])$/.exec(code)))
        return m[1].charCodeAt(0);
      if ((m = /^Digit([0-9])$/.exec(code)))
        return m[1].charCodeAt(0);
      if ((m = /^Numpad([0-9])$/.exec(code)))
        return 0x60 + Number(m[1]);
      if ((m = /^F([0-9]+)$/.exec(code)) && Number(m[1]) >= 1 && Number(m[1]) <= 24)
        return 0x70 + Number(m[1]) - 1;
      return PixmoraPage.virtualKeys[code] || 0;
    },

    // The window that keys go to: the one holding the focus, else the
    // newest one shown.
    keyWindow: function() {
      var page = PixmoraPage;
      for (var i = page.order.length - 1; i >= 0; --i) {
        var w = page.windows[page.order[i]];
        if (w.frame.contains(document.activeElement))
          return w;
      }
      for (var j = page.order.length - 1; j >= 0; --j) {
        var newest = page.windows[page.order[j]];
        if (newest.shown)
          return newest;
      }
      return null;
    },

    // Keys whose default the page must not act on while the program has
    // them: scrolling, and the browser's own meaning of the shortcuts the
    // menu shows for its commands.
    keepsFromBrowser: function(e, virtualKey) {
      if (virtualKey >= 0x20 && virtualKey <= 0x28)
        return true;
      if (virtualKey === 0x08 || virtualKey === PixmoraPage.VK_MENU)
        return true;
      return e.ctrlKey && !e.shiftKey && !e.altKey && /^Key[NOSP]$/.test(e.code);
    },

    // A key held with Alt and the Alt key itself come as system keys.
    keyParam: function(alt, wasDown, release) {
      return 1 | (alt ? 1 << 29 : 0) | (wasDown || release ? 1 << 30 : 0) | (release ? 1 << 31 : 0);
    },

    onKeyDown: function(e) {
      var page = PixmoraPage;
      if (page.ended || page.modal > 0)
        return;
      var w = page.keyWindow();
      if (!w)
        return;
      var alone = e.code === 'AltLeft' || e.code === 'AltRight';
      page.altAlone = alone && !e.repeat ? true : alone && page.altAlone;
      if (w.menu && w.menu.active) {
        e.preventDefault();
        page.swallowed[e.code] = true;
        page.menuKey(w, e);
        return;
      }
      if (w.menu && e.key === 'F10' && !e.shiftKey && !e.ctrlKey) {
        e.preventDefault();
        page.swallowed[e.code] = true;
        page.enterMenu(w);
        return;
      }
      if (w.menu && e.altKey && !e.ctrlKey && page.openByMnemonic(w, e)) {
        e.preventDefault();
        page.swallowed[e.code] = true;
        return;
      }
      // Keys typed into the frame's own controls are theirs.
      if (e.target !== w.canvas && e.target !== document.body && e.target !== document.documentElement)
        return;
      var virtualKey = page.virtualKeyOf(e.code);
      if (!virtualKey)
        return;
      if (page.keepsFromBrowser(e, virtualKey))
        e.preventDefault();
      var alt = e.altKey || virtualKey === page.VK_MENU;
      var wasDown = e.repeat || page.keysDown[e.code] !== undefined;
      page.keysDown[e.code] = w.number;
      page.post(w.number, alt ? page.WM_SYSKEYDOWN : page.WM_KEYDOWN, virtualKey, page.keyParam(alt, wasDown, false));
    },

    onKeyUp: function(e) {
      var page = PixmoraPage;
      var alone = page.altAlone && (e.code === 'AltLeft' || e.code === 'AltRight');
      page.altAlone = false;
      if (page.swallowed[e.code]) {
        delete page.swallowed[e.code];
        e.preventDefault();
        return;
      }
      var number = page.keysDown[e.code];
      if (number === undefined)
        return;
      delete page.keysDown[e.code];
      var virtualKey = page.virtualKeyOf(e.code);
      var alt = e.altKey || virtualKey === page.VK_MENU;
      if (page.keepsFromBrowser(e, virtualKey))
        e.preventDefault();
      page.post(number, alt ? page.WM_SYSKEYUP : page.WM_KEYUP, virtualKey, page.keyParam(alt, true, true));
      // Alt pressed and let go on its own enters the menu bar, as on Windows.
      var w = page.windows[number];
      if (alone && w && w.menu && !w.menu.active && page.modal === 0)
        page.enterMenu(w);
    },

    // ---- The menu bar ----

    // A menu text: the label before a tab with its "&" mnemonic, the shortcut
    // after it, shown only.
    parseMenuText: function(text) {
      var tab = text.indexOf('\t');
      var label = tab < 0 ? text : text.substring(0, tab);
      var parts = [];
      var mnemonic = '';
      var plain = '';
      for (var i = 0; i < label.length; ++i) {
        var c = label[i];
        if (c === '&' && label[i + 1] === '&') {
          plain += '&';
          ++i;
        } else if (c === '&' && i + 1 < label.length) {
          if (plain) parts.push(plain);
          plain = '';
          var marked = label[++i];
          if (!mnemonic) {
            mnemonic = marked.toUpperCase();
            parts.push({mnemonic: marked});
          } else {
            plain += marked;
          }
        } else if (c !== '&') {
          plain += c;
        }
      }
      if (plain) parts.push(plain);
      return {parts: parts, mnemonic: mnemonic, shortcut: tab < 0 ? '' : text.substring(tab + 1)};
    },

    fillLabel: function(target, text) {
      var parsed = PixmoraPage.parseMenuText(text);
      var label = PixmoraPage.element('span', 'pixmora-menu-label', target);
      parsed.parts.forEach(function(part) {
        if (typeof part === 'string') {
          label.appendChild(document.createTextNode(part));
        } else {
          PixmoraPage.element('u', null, label).textContent = part.mnemonic;
        }
      });
      if (parsed.shortcut)
        PixmoraPage.element('span', 'pixmora-menu-shortcut', target).textContent = parsed.shortcut;
      return parsed.mnemonic;
    },

    buildMenuBar: function(w, entries) {
      var page = PixmoraPage;
      var bar = page.element('div', 'pixmora-menubar', w.frame);
      bar.setAttribute('role', 'menubar');
      w.menu = {bar: bar, tops: [], current: 0, path: [], active: false};
      entries.forEach(function(entry, index) {
        if (entry.separator)
          return;
        var top = {entry: entry, index: w.menu.tops.length};
        top.element = page.menuItemElement('pixmora-menu-title', bar, entry);
        top.mnemonic = page.fillLabel(top.element, entry.text);
        if (entry.items) {
          top.popup = page.buildPopup(w, entry.items, top.element, null);
        }
        top.element.addEventListener('mousedown', function(e) {
          e.preventDefault();
          if (page.modal > 0)
            return;
          var open = w.menu.active && w.menu.path.length > 0 && w.menu.current === top.index;
          if (open) {
            page.leaveMenu(w, true);
          } else {
            w.menu.active = true;
            page.openTop(w, top.index, false);
          }
        });
        top.element.addEventListener('mouseenter', function() {
          if (w.menu.active && w.menu.path.length > 0 && w.menu.current !== top.index)
            page.openTop(w, top.index, false);
        });
        if (!entry.items) {
          top.element.addEventListener('click', function() { page.choose(w, {entry: entry}); });
        }
        w.menu.tops.push(top);
      });
    },

    // The element of one menu entry, with the roles and states assistive
    // technology reads; the label is filled in by the caller.
    menuItemElement: function(className, parent, entry) {
      var element = PixmoraPage.element('div', className, parent);
      element.setAttribute('role', 'menuitem');
      element.tabIndex = -1;
      if (entry.grayed)
        element.setAttribute('aria-disabled', 'true');
      if (entry.items) {
        element.setAttribute('aria-haspopup', 'menu');
        element.setAttribute('aria-expanded', 'false');
      }
      return element;
    },

    buildPopup: function(w, entries, anchor, parentItem) {
      var page = PixmoraPage;
      var popup = {parent: parentItem, items: []};
      popup.element = page.element('div', 'pixmora-popup', anchor.classList.contains('pixmora-menu-title') ? w.menu.bar : anchor);
      popup.element.setAttribute('role', 'menu');
      popup.element.hidden = true;
      popup.anchor = anchor;
      entries.forEach(function(entry) {
        if (entry.separator) {
          page.element('div', 'pixmora-separator', popup.element).setAttribute('role', 'separator');
          return;
        }
        var item = {entry: entry, popup: popup};
        item.element = page.menuItemElement('pixmora-item', popup.element, entry);
        item.mnemonic = page.fillLabel(item.element, entry.text);
        if (entry.items) {
          item.element.classList.add('pixmora-item-submenu');
          item.submenu = page.buildPopup(w, entry.items, item.element, item);
        }
        item.element.addEventListener('mousedown', function(e) { e.preventDefault(); });
        item.element.addEventListener('click', function(e) {
          e.stopPropagation();
          page.choose(w, item);
        });
        item.element.addEventListener('mouseenter', function() { page.focusItem(w, item); });
        popup.items.push(item);
      });
      return popup;
    },

    showPopup: function(w, popup) {
      popup.element.hidden = false;
      popup.anchor.setAttribute('aria-expanded', 'true');
      if (popup.parent) {
        popup.element.style.left = popup.anchor.offsetWidth + 'px';
        popup.element.style.top = '-3px';
      } else {
        popup.element.style.left = popup.anchor.offsetLeft + 'px';
        popup.element.style.top = popup.anchor.offsetTop + popup.anchor.offsetHeight + 'px';
      }
      w.menu.path.push(popup);
    },

    // Closes the open popups down to `depth` of them.
    closePopups: function(w, depth) {
      while (w.menu.path.length > depth) {
        var popup = w.menu.path.pop();
        popup.element.hidden = true;
        popup.anchor.setAttribute('aria-expanded', 'false');
      }
    },

    highlightTop: function(w, index) {
      w.menu.tops.forEach(function(top, i) { top.element.classList.toggle('pixmora-menu-current', i === index); });
      w.menu.current = index;
    },

    openTop: function(w, index, focusFirst) {
      var page = PixmoraPage;
      page.closePopups(w, 0);
      page.highlightTop(w, index);
      var top = w.menu.tops[index];
      top.element.focus({preventScroll: true});
      // A grayed popup does not open.
      if (!top.popup || top.entry.grayed)
        return;
      page.showPopup(w, top.popup);
      if (focusFirst)
        page.moveInPopup(w, top.popup, 1, -1);
    },

    enterMenu: function(w) {
      if (!w.menu || w.menu.tops.length === 0 || PixmoraPage.modal > 0)
        return;
      w.menu.active = true;
      PixmoraPage.closePopups(w, 0);
      PixmoraPage.highlightTop(w, 0);
      w.menu.tops[0].element.focus({preventScroll: true});
    },

    leaveMenu: function(w, refocus) {
      PixmoraPage.closePopups(w, 0);
      PixmoraPage.highlightTop(w, -1);
      w.menu.active = false;
      if (refocus)
        w.canvas.focus({preventScroll: true});
    },

    focusItem: function(w, item) {
      var depth = w.menu.path.indexOf(item.popup);
      if (depth < 0)
        return;
      PixmoraPage.closePopups(w, depth + 1);
      item.element.focus({preventScroll: true});
    },

    // Focuses the item `step` places from `from` in `popup`, wrapping round.
    moveInPopup: function(w, popup, step, from) {
      var count = popup.items.length;
      if (count === 0)
        return;
      var next = from < 0 ? (step > 0 ? 0 : count - 1) : (from + step + count) % count;
      PixmoraPage.focusItem(w, popup.items[next]);
    },

    // The item of the deepest open popup that has the focus, or -1.
    focusedIndex: function(popup) {
      for (var i = 0; i < popup.items.length; ++i) {
        if (popup.items[i].element === document.activeElement)
          return i;
      }
      return -1;
    },

    // Only an enabled item without a submenu carries a command; a popup's
    // item opens its submenu.
    choose: function(w, item) {
      var page = PixmoraPage;
      if (item.entry.grayed)
        return;
      if (item.submenu) {
        page.focusItem(w, item);
        page.showPopup(w, item.submenu);
        page.moveInPopup(w, item.submenu, 1, -1);
        return;
      }
      page.leaveMenu(w, true);
      page.post(w.number, page.WM_COMMAND, item.entry.id & 0xFFFF, 0);
    },

    openByMnemonic: function(w, e) {
      var letter = PixmoraPage.letterOf(e);
      if (!letter)
        return false;
      for (var i = 0; i < w.menu.tops.length; ++i) {
        if (w.menu.tops[i].mnemonic === letter) {
          w.menu.active = true;
          PixmoraPage.openTop(w, i, true);
          return true;
        }
      }
      return false;
    },

    letterOf: function(e) {
      var m = /^(?:Key|Digit)([A-Z0-9])$/.exec(e.code);
      return m ? m[1] : '';
    },

    menuKey: function(w, e) {
      var page = PixmoraPage;
      var menu = w.menu;
      var popup = menu.path.length > 0 ? menu.path[menu.path.length - 1] : null;
      var focused = popup ? page.focusedIndex(popup) : -1;
      var tops = menu.tops.length;
      var reopen = menu.path.length > 0;
      switch (e.key) {
      case 'Escape':
        if (popup && popup.parent) {
          page.closePopups(w, menu.path.length - 1);
          popup.parent.element.focus({preventScroll: true});
        } else if (popup) {
          page.closePopups(w, 0);
          menu.tops[menu.current].element.focus({preventScroll: true});
        } else {
          page.leaveMenu(w, true);
        }
        return;
      case 'F10':
      case 'Alt':
        page.leaveMenu(w, true);
        return;
      case 'ArrowLeft':
        if (popup && popup.parent) {
          page.closePopups(w, menu.path.length - 1);
          popup.parent.element.focus({preventScroll: true});
        } else if (reopen) {
          page.openTop(w, (menu.current - 1 + tops) % tops, true);
        } else {
          page.highlightTop(w, (menu.current - 1 + tops) % tops);
          menu.tops[menu.current].element.focus({preventScroll: true});
        }
        return;
      case 'ArrowRight':
        if (popup && focused >= 0 && popup.items[focused].submenu && !popup.items[focused].entry.grayed) {
          page.choose(w, popup.items[focused]);
        } else if (reopen) {
          page.openTop(w, (menu.current + 1) % tops, true);
        } else {
          page.highlightTop(w, (menu.current + 1) % tops);
          menu.tops[menu.current].element.focus({preventScroll: true});
        }
        return;
      case 'ArrowDown':
      case 'ArrowUp':
        var step = e.key === 'ArrowDown' ? 1 : -1;
        if (popup)
          page.moveInPopup(w, popup, step, focused);
        else
          page.openTopWithFocus(w, step);
        return;
      case 'Home':
      case 'End':
        if (popup)
          page.moveInPopup(w, popup, e.key === 'Home' ? 1 : -1, -1);
        return;
      case 'Enter':
      case ' ':
        if (popup && focused >= 0)
          page.choose(w, popup.items[focused]);
        else if (!popup)
          page.openTopWithFocus(w, 1);
        return;
      }
      var letter = page.letterOf(e);
      if (!letter)
        return;
      if (popup) {
        for (var i = 0; i < popup.items.length; ++i) {
          if (popup.items[i].mnemonic === letter) {
            page.choose(w, popup.items[i]);
            return;
          }
        }
        return;
      }
      page.openByMnemonic(w, e);
    },

    openTopWithFocus: function(w, step) {
      var page = PixmoraPage;
      var top = w.menu.tops[w.menu.current];
      if (!top)
        return;
      if (!top.popup) {
        page.choose(w, {entry: top.entry});
        return;
      }
      page.openTop(w, w.menu.current, false);
      if (w.menu.path.length > 0)
        page.moveInPopup(w, top.popup, step, -1);
    },

    // ---- The message box ----

    messageBox: function(owner, text, caption, icon, wakeUp) {
      var page = PixmoraPage;
      var dialog = page.element('dialog', 'pixmora-box', document.body);
      // A stop sign or an exclamation mark makes the box an alert.
      dialog.setAttribute('role', icon === 0x10 || icon === 0x30 ? 'alertdialog' : 'dialog');
      var heading = page.element('h2', 'pixmora-box-caption', dialog);
      heading.id = 'pixmora-box-caption';
      heading.textContent = caption;
      var body = page.element('div', 'pixmora-box-body', dialog);
      var symbols = {0x10: '✖', 0x20: '?', 0x30: '!', 0x40: 'i'};
      if (symbols[icon]) {
        var symbol = page.element('span', 'pixmora-box-icon pixmora-box-icon-' + icon.toString(16), body);
        symbol.setAttribute('aria-hidden', 'true');
        symbol.textContent = symbols[icon];
      }
      var message = page.element('p', 'pixmora-box-text', body);
      message.id = 'pixmora-box-text';
      message.textContent = text;
      dialog.setAttribute('aria-labelledby', heading.id);
      dialog.setAttribute('aria-describedby', message.id);
      var form = page.element('form', 'pixmora-box-buttons', dialog);
      form.method = 'dialog';
      var ok = page.element('button', 'pixmora-box-ok', form);
      ok.type = 'submit';
      ok.value = 'ok';
      ok.textContent = 'OK';
      ok.autofocus = true;

      // Closed by OK, by Escape or any other way, the box answers OK, as a
      // box with only an OK button does.
      dialog.addEventListener('close', function() {
        dialog.remove();
        page.modal--;
        var w = page.windows[owner];
        if (w)
          w.canvas.focus({preventScroll: true});
        page.wake('box');
      });
      page.modal++;
      page.order.forEach(function(n) {
        var w = page.windows[n];
        if (w.menu && w.menu.active)
          page.leaveMenu(w, false);
      });
      dialog.showModal();
      page.placeOver(dialog, page.windows[owner]);
      ok.focus();
      page.sleep('box', wakeUp);
    },

    // Centres a dialog over its owner's frame, kept inside the viewport.
    placeOver: function(dialog, w) {
      if (!w || !w.shown)
        return;
      var frame = w.frame.getBoundingClientRect();
      var width = dialog.offsetWidth;
      var height = dialog.offsetHeight;
      var left = Math.max(0, Math.min(frame.left + (frame.width - width) / 2, window.innerWidth - width));
      var top = Math.max(0, Math.min(frame.top + (frame.height - height) / 2, window.innerHeight - height));
      dialog.style.margin = '0';
      dialog.style.left = Math.round(left) + 'px';
      dialog.style.top = Math.round(top) + 'px';
    },

    // ---- The file picker ----

    // The picker opens only within the user's action; without one the
    // browser would not show it and would never answer, so the dialog is
    // taken as not shown.
    chooseFile: function(accept, wakeUp) {
      var page = PixmoraPage;
      var input = document.getElementById('pixmora-open');
      var active = !navigator.userActivation || navigator.userActivation.isActive;
      if (!input || !active) {
        wakeUp(0);
        return;
      }
      input.accept = accept;
      input.value = '';
      var done = false;
      var finish = function(path) {
        if (done)
          return;
        done = true;
        input.onchange = null;
        input.oncancel = null;
        page.modal--;
        page.wake('file', path ? page.newString(path) : 0);
      };
      input.onchange = function() {
        // At work from the choice until the program has the file.
        page.setWaiting('');
        var file = input.files && input.files[0];
        if (!file) {
          finish(null);
          return;
        }
        file.arrayBuffer().then(function(buffer) {
          finish(page.keepChosenFile(file.name, new Uint8Array(buffer)));
        }, function(error) {
          console.warn('Pixmora: ' + file.name + ' could not be read', error);
          finish(null);
        });
      };
      input.oncancel = function() { finish(null); };
      page.modal++;
      page.sleep('file', wakeUp);
      input.click();
    },

    // Copies a chosen file into the page's file system; its path, or null.
    keepChosenFile: function(name, bytes) {
      // The program takes '\' for a separator as well as '/'.
      var safe = name.replace(/[\/\\]/g, '_');
      if (safe === '' || safe === '.' || safe === '..')
        safe = '_' + safe;
      var path = PixmoraPage.opened + '/' + safe;
      try {
        FS.mkdirTree(PixmoraPage.opened);
        FS.writeFile(path, bytes);
      } catch (error) {
        console.warn('Pixmora: ' + name + ' could not be copied in', error);
        return null;
      }
      return path;
    },

    // A copy of `text` in the program's memory, which the program frees.
    newString: function(text) {
      var size = lengthBytesUTF8(text) + 1;
      var copy = _malloc(size);
      if (copy)
        stringToUTF8(text, copy, size);
      return copy;
    },

    // ---- The end ----

    end: function(code) {
      var page = PixmoraPage;
      if (page.ended)
        return;
      page.ended = true;
      page.order.forEach(function(n) { page.windows[n].frame.remove(); });
      page.windows = {};
      page.order = [];
      var desktop = document.getElementById('pixmora-desktop');
      if (desktop)
        desktop.hidden = true;
      var ended = document.getElementById('pixmora-ended');
      if (!ended)
        return;
      var text = document.getElementById('pixmora-exit-code');
      if (text)
        text.textContent = String(code);
      // Stopped by the runtime (a fault, or a page that could not load
      // the program), the program gave no exit code.
      if (code === null) {
        var heading = ended.querySelector('h1');
        if (heading)
          heading.textContent = 'Pixmora は異常終了しました';
        if (text && text.parentElement)
          text.parentElement.hidden = true;
      }
      ended.hidden = false;
      document.title = 'Pixmora (終了)';
      var restart = document.getElementById('pixmora-restart');
      if (restart) {
        restart.onclick = function() { location.reload(); };
        restart.focus();
      }
    }
  },

  // ---- The imports of web.h ----

  pixmora_web_create_window__deps: ['$PixmoraPage'],
  pixmora_web_create_window: function(number, title, menu) {
    var json = UTF8ToString(menu);
    return PixmoraPage.createWindow(number, UTF8ToString(title), json || null) ? 1 : 0;
  },

  pixmora_web_set_icon__deps: ['$PixmoraPage'],
  pixmora_web_set_icon: function(number, rgba, width, height) {
    var w = PixmoraPage.windows[number];
    if (!w || width <= 0 || height <= 0)
      return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    var scratch = document.createElement('canvas');
    scratch.width = width;
    scratch.height = height;
    scratch.getContext('2d').putImageData(image, 0, 0);
    var context = w.icon.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, w.icon.width, w.icon.height);
    context.drawImage(scratch, 0, 0, w.icon.width, w.icon.height);
    // The main window's icon is the page's too.
    if (PixmoraPage.order[0] === number) {
      var link = document.querySelector('link[rel="icon"]') || PixmoraPage.element('link', null, document.head);
      link.rel = 'icon';
      link.href = w.icon.toDataURL('image/png');
    }
  },

  pixmora_web_get_insets__deps: ['$PixmoraPage'],
  pixmora_web_get_insets: function(number, insets) {
    var w = PixmoraPage.windows[number];
    var values = [0, 0, 0, 0];
    if (w) {
      var left = w.frame.clientLeft + w.canvas.offsetLeft;
      var top = w.frame.clientTop + w.canvas.offsetTop;
      values = [left, top, Math.max(0, w.frame.offsetWidth - left - w.canvas.offsetWidth),
                Math.max(0, w.frame.offsetHeight - top - w.canvas.offsetHeight)];
    }
    for (var i = 0; i < 4; ++i)
      HEAP32[(insets >> 2) + i] = values[i];
  },

  pixmora_web_set_client_size__deps: ['$PixmoraPage'],
  pixmora_web_set_client_size: function(number, width, height) {
    var w = PixmoraPage.windows[number];
    if (w)
      PixmoraPage.setClientSize(w, width, height);
  },

  pixmora_web_show_window__deps: ['$PixmoraPage'],
  pixmora_web_show_window: function(number, visible) {
    var w = PixmoraPage.windows[number];
    if (!w)
      return;
    w.shown = !!visible;
    w.frame.classList.toggle('pixmora-window-hidden', !visible);
    if (visible && !w.frame.contains(document.activeElement))
      w.canvas.focus({preventScroll: true});
  },

  pixmora_web_destroy_window__deps: ['$PixmoraPage'],
  pixmora_web_destroy_window: function(number) {
    var page = PixmoraPage;
    var w = page.windows[number];
    if (!w)
      return;
    w.frame.remove();
    delete page.windows[number];
    page.order = page.order.filter(function(n) { return n !== number; });
    page.queue = page.queue.filter(function(m) { return m[0] !== number; });
  },

  pixmora_web_present__deps: ['$PixmoraPage'],
  pixmora_web_present: function(number, pixels, width, height, stride, left, top, right, bottom) {
    var w = PixmoraPage.windows[number];
    if (!w)
      return;
    left = Math.max(0, left);
    top = Math.max(0, top);
    right = Math.min(width, right);
    bottom = Math.min(height, bottom);
    if (right <= left || bottom <= top)
      return;
    PixmoraPage.setClientSize(w, width, height);
    var columns = right - left;
    var image = w.context.createImageData(columns, bottom - top);
    // Core's words are 0x00RRGGBB; the canvas wants the bytes red, green,
    // blue, alpha, which a little-endian word holds as 0xAABBGGRR.
    var out = new Uint32Array(image.data.buffer);
    var i = 0;
    for (var y = top; y < bottom; ++y) {
      var at = (pixels + y * stride + left * 4) >> 2;
      for (var x = 0; x < columns; ++x) {
        var word = HEAPU32[at + x];
        out[i++] = 0xFF000000 | ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF);
      }
    }
    w.context.putImageData(image, left, top);
  },

  pixmora_web_enter_menu__deps: ['$PixmoraPage'],
  pixmora_web_enter_menu: function(number) {
    var w = PixmoraPage.windows[number];
    if (w)
      PixmoraPage.enterMenu(w);
  },

  pixmora_web_take_message__deps: ['$PixmoraPage'],
  pixmora_web_take_message: function(out) {
    var message = PixmoraPage.queue.shift();
    if (!message)
      return 0;
    for (var i = 0; i < 4; ++i)
      HEAP32[(out >> 2) + i] = message[i];
    return message[4] === 'destroyed' ? 2 : 1;
  },

  pixmora_web_wait_for_input__deps: ['$PixmoraPage'],
  pixmora_web_wait_for_input: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      PixmoraPage.noteIdle();
      if (PixmoraPage.queue.length > 0) {
        wakeUp();
        return;
      }
      PixmoraPage.sleep('input', wakeUp);
    });
  },

  pixmora_web_choose_file__deps: ['$PixmoraPage'],
  pixmora_web_choose_file: function(accept) {
    var types = UTF8ToString(accept);
    return Asyncify.handleSleep(function(wakeUp) { PixmoraPage.chooseFile(types, wakeUp); });
  },

  pixmora_web_message_box__deps: ['$PixmoraPage'],
  pixmora_web_message_box: function(owner, text, caption, icon) {
    var textValue = UTF8ToString(text);
    var captionValue = UTF8ToString(caption);
    return Asyncify.handleSleep(function(wakeUp) {
      PixmoraPage.messageBox(owner, textValue, captionValue, icon, wakeUp);
    });
  },

  // Handed to the user at once, within the action that saved, and stored
  // before the program goes on.
  pixmora_web_file_finished__deps: ['$PixmoraPage'],
  pixmora_web_file_finished: function(path) {
    var value = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) {
      PixmoraPage.download(value);
      PixmoraPage.sleep('store', wakeUp);
      PixmoraPage.persist(function() { PixmoraPage.wake('store'); });
    });
  },

  pixmora_web_double_click_time: function() {
    // The system's default; a page cannot read the user's setting.
    return 500;
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraWeb);
