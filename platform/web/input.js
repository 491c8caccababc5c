// The web backend's mouse and keyboard (page.js): presses on a client canvas
// and keys for the window that has them, as messages for the program. Keys
// that work the menu bar go to menu_bar.js instead.

var LibraryPixmoraInput = {
  $PixmoraInput__deps: ['$PixmoraPage', '$PixmoraMenuBar'],
  $PixmoraInput: {
    keysDown: {},      // KeyboardEvent.code -> window number, for the key-ups
    swallowed: {},     // codes whose key-up the menu takes, as it took the key-down
    altAlone: false,   // Alt went down and nothing else has happened since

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
          PixmoraMenuBar.leaveMenu(w, true);
          return;
        }
        page.post(w.number, downs[e.button], PixmoraInput.mouseFlags(e), PixmoraInput.clientPoint(w, e));
      });
      w.canvas.addEventListener('mouseup', function(e) {
        if (e.button > 2 || page.modal > 0)
          return;
        page.post(w.number, ups[e.button], PixmoraInput.mouseFlags(e), PixmoraInput.clientPoint(w, e));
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
      PixmoraInput.altAlone = false;
      PixmoraPage.order.forEach(function(n) {
        var w = PixmoraPage.windows[n];
        if (w.menu && w.menu.active && !w.menu.bar.contains(e.target) && e.target !== w.canvas)
          PixmoraMenuBar.leaveMenu(w, false);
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
      return PixmoraInput.virtualKeys[code] || 0;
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
      var w = PixmoraInput.keyWindow();
      if (!w)
        return;
      var alone = e.code === 'AltLeft' || e.code === 'AltRight';
      PixmoraInput.altAlone = alone && !e.repeat ? true : alone && PixmoraInput.altAlone;
      if (w.menu && w.menu.active) {
        e.preventDefault();
        PixmoraInput.swallowed[e.code] = true;
        PixmoraMenuBar.menuKey(w, e);
        return;
      }
      if (w.menu && e.key === 'F10' && !e.shiftKey && !e.ctrlKey) {
        e.preventDefault();
        PixmoraInput.swallowed[e.code] = true;
        PixmoraMenuBar.enterMenu(w);
        return;
      }
      if (w.menu && e.altKey && !e.ctrlKey && PixmoraMenuBar.openByMnemonic(w, e)) {
        e.preventDefault();
        PixmoraInput.swallowed[e.code] = true;
        return;
      }
      // Keys typed into the frame's own controls are theirs.
      if (e.target !== w.canvas && e.target !== document.body && e.target !== document.documentElement)
        return;
      var virtualKey = PixmoraInput.virtualKeyOf(e.code);
      if (!virtualKey)
        return;
      if (PixmoraInput.keepsFromBrowser(e, virtualKey))
        e.preventDefault();
      var alt = e.altKey || virtualKey === page.VK_MENU;
      var wasDown = e.repeat || PixmoraInput.keysDown[e.code] !== undefined;
      PixmoraInput.keysDown[e.code] = w.number;
      page.post(w.number, alt ? page.WM_SYSKEYDOWN : page.WM_KEYDOWN, virtualKey, PixmoraInput.keyParam(alt, wasDown, false));
    },

    onKeyUp: function(e) {
      var page = PixmoraPage;
      var alone = PixmoraInput.altAlone && (e.code === 'AltLeft' || e.code === 'AltRight');
      PixmoraInput.altAlone = false;
      if (PixmoraInput.swallowed[e.code]) {
        delete PixmoraInput.swallowed[e.code];
        e.preventDefault();
        return;
      }
      var number = PixmoraInput.keysDown[e.code];
      if (number === undefined)
        return;
      delete PixmoraInput.keysDown[e.code];
      var virtualKey = PixmoraInput.virtualKeyOf(e.code);
      var alt = e.altKey || virtualKey === page.VK_MENU;
      if (PixmoraInput.keepsFromBrowser(e, virtualKey))
        e.preventDefault();
      page.post(number, alt ? page.WM_SYSKEYUP : page.WM_KEYUP, virtualKey, PixmoraInput.keyParam(alt, true, true));
      // Alt pressed and let go on its own enters the menu bar, as on Windows.
      var w = page.windows[number];
      if (alone && w && w.menu && !w.menu.active && page.modal === 0)
        PixmoraMenuBar.enterMenu(w);
    }
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraInput);
