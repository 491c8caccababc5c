// The web backend's mouse and keyboard (page.js): buttons going down and up
// on a client canvas and keys going down and up for the window that has
// them, reported as events for core. Keys that work the menu bar go to
// menu_bar.js instead.

var LibraryPixmoraInput = {
  $PixmoraInput__deps: ['$PixmoraPage', '$PixmoraMenuBar'],
  $PixmoraInput: {
    swallowed: {},     // codes whose key-up the menu takes, as it took the key-down
    altAlone: false,   // Alt went down and nothing else has happened since

    // ---- Mouse ----

    connectCanvas: function(w) {
      var page = PixmoraPage;
      // The DOM numbers the buttons 0 left, 1 middle, 2 right, as web.h takes them.
      var report = function(e, down) {
        var point = PixmoraInput.clientPoint(w, e);
        page.report(w.number, page.events.button, [e.button, down ? 1 : 0, point.x, point.y, e.buttons,
                                                   page.modifiers(e)]);
      };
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
        report(e, true);
      });
      w.canvas.addEventListener('mouseup', function(e) {
        if (e.button > 2 || page.modal > 0)
          return;
        report(e, false);
      });
      w.canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      PixmoraInput.connectTouch(w, function(button, point) {
        w.canvas.focus({preventScroll: true});
        if (w.menu && w.menu.active) {
          PixmoraMenuBar.leaveMenu(w, true);
          return;
        }
        // The button down, held alone, and up at the point first touched.
        page.report(w.number, page.events.button, [button, 1, point.x, point.y, button === 2 ? 2 : 1, 0]);
        page.report(w.number, page.events.button, [button, 0, point.x, point.y, 0, 0]);
      });
    },

    // ---- Touch ----

    // Milliseconds a touch is held still before it counts as the right
    // button, and how far in CSS pixels it may wander meanwhile, as a
    // press-and-hold on a touch screen.
    holdTime: 600,
    holdSlack: 10,

    // A touch on the canvas is a press of its own: a tap the left button, a
    // touch held still the right one, at the point first touched. The page
    // times the hold itself, since a browser need not report it; the
    // browser's own reading of the touch (the mouse events it makes of a
    // tap, its menu for a long press, scrolling) is kept off the canvas.
    connectTouch: function(w, press) {
      var touch = null;  // {id, x, y, point, timer} while a finger is down
      var end = function() {
        if (touch)
          clearTimeout(touch.timer);
        touch = null;
      };
      w.canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType !== 'touch')
          return;
        e.preventDefault();
        if (touch || PixmoraPage.modal > 0)
          return;
        var started = {id: e.pointerId, x: e.clientX, y: e.clientY, point: PixmoraInput.clientPoint(w, e)};
        started.timer = setTimeout(function() {
          if (touch !== started)
            return;
          touch = null;
          press(2, started.point);
        }, PixmoraInput.holdTime);
        touch = started;
      });
      w.canvas.addEventListener('pointermove', function(e) {
        if (touch && e.pointerId === touch.id &&
            Math.max(Math.abs(e.clientX - touch.x), Math.abs(e.clientY - touch.y)) > PixmoraInput.holdSlack)
          end();
      });
      w.canvas.addEventListener('pointerup', function(e) {
        if (!touch || e.pointerId !== touch.id)
          return;
        var tapped = touch;
        end();
        if (PixmoraPage.modal === 0)
          press(0, tapped.point);
      });
      w.canvas.addEventListener('pointercancel', function(e) {
        if (touch && e.pointerId === touch.id)
          end();
      });
    },

    // The page's own Up and Down buttons, for a screen with no keyboard:
    // each press is the key going down and up in the window that has the
    // keys.
    connectKeyButtons: function() {
      var buttons = document.querySelectorAll('[data-pixmora-key]');
      Array.prototype.forEach.call(buttons, function(button) {
        // The window keeps the focus.
        button.addEventListener('pointerdown', function(e) { e.preventDefault(); });
        button.addEventListener('click', function() {
          var page = PixmoraPage;
          var w = PixmoraInput.keyWindow();
          if (!w || page.modal > 0 || page.ended)
            return;
          var virtualKey = PixmoraInput.virtualKeyOf(button.getAttribute('data-pixmora-key'));
          page.report(w.number, page.events.key, [virtualKey, 1, 0, 0, 0, 0]);
          page.report(w.number, page.events.key, [virtualKey, 0, 0, 0, 0, 0]);
        });
      });
    },

    // The client point in canvas pixels, whatever the page's zoom.
    clientPoint: function(w, e) {
      var rect = w.canvas.getBoundingClientRect();
      var x = rect.width > 0 ? Math.floor((e.clientX - rect.left) * w.canvas.width / rect.width) : 0;
      var y = rect.height > 0 ? Math.floor((e.clientY - rect.top) * w.canvas.height / rect.height) : 0;
      return {x: x, y: y};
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
    // them: scrolling, going back, the browser's own use of Alt, and its
    // meaning of the shortcuts the menu shows for its commands.
    keepsFromBrowser: function(e) {
      if (/^(Space|PageUp|PageDown|End|Home|Arrow(Left|Up|Right|Down)|Backspace|Alt(Left|Right))$/.test(e.code))
        return true;
      return e.ctrlKey && !e.shiftKey && !e.altKey && /^Key[NOSP]$/.test(e.code);
    },

    // Keys typed into the frame's own controls are theirs. With the focus on
    // the page rather than in the window, the keys that scroll the page
    // scroll it, to what lies below the window too.
    forProgram: function(w, e) {
      if (e.target === w.canvas)
        return true;
      return (e.target === document.body || e.target === document.documentElement) && !PixmoraInput.scrollsPage(e);
    },

    scrollsPage: function(e) {
      return !e.altKey && !e.ctrlKey && !e.metaKey && /^(Space|PageUp|PageDown|Home|End)$/.test(e.code);
    },

    reportKey: function(w, e, down) {
      var virtualKey = PixmoraInput.virtualKeyOf(e.code);
      if (!virtualKey)
        return;
      if (PixmoraInput.keepsFromBrowser(e))
        e.preventDefault();
      var page = PixmoraPage;
      page.report(w.number, page.events.key, [virtualKey, down ? 1 : 0, 0, 0, 0, page.modifiers(e)]);
    },

    // Keys let go while the page had no focus never come back as released.
    onBlur: function() {
      var page = PixmoraPage;
      page.order.forEach(function(n) { page.report(n, page.events.keyboardLost); });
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
      if (PixmoraInput.forProgram(w, e))
        PixmoraInput.reportKey(w, e, true);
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
      if (page.ended || page.modal > 0)
        return;
      var w = PixmoraInput.keyWindow();
      if (!w || !PixmoraInput.forProgram(w, e))
        return;
      PixmoraInput.reportKey(w, e, false);
      // Alt pressed and let go on its own enters the menu bar, as on Windows.
      if (alone && w.menu && !w.menu.active)
        PixmoraMenuBar.enterMenu(w);
    }
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraInput);
