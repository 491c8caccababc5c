// The web backend's mouse and keyboard (page.js): buttons going down and up
// on a client canvas and keys going down and up for the window that has
// them, reported as events for core. Keys that work the menu bar go to
// menu_bar.js instead.

var LibraryPixmoraInput = {
  $PixmoraInput__deps: ['$PixmoraPage', '$PixmoraMenuBar'],
  $PixmoraInput: {
    swallowed: {},     // codes whose key-up the menu (true) or a page dialog ('dialog') takes, as it took the key-down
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
    forProgram: function(w, key) {
      if (!key.target || key.target === w.canvas)
        return true;
      return (key.target === document.body || key.target === document.documentElement) &&
             !PixmoraInput.scrollsPage(key);
    },

    scrollsPage: function(e) {
      return !e.altKey && !e.ctrlKey && !e.metaKey && /^(Space|PageUp|PageDown|Home|End)$/.test(e.code);
    },

    // Reports the key to the program; true when the browser must not act on it.
    reportKey: function(w, key) {
      var virtualKey = PixmoraInput.virtualKeyOf(key.code);
      if (!virtualKey)
        return false;
      var page = PixmoraPage;
      page.report(w.number, page.events.key, [virtualKey, key.down ? 1 : 0, 0, 0, 0, page.modifiers(key)]);
      return PixmoraInput.keepsFromBrowser(key);
    },

    // Keys let go while the page had no focus never come back as released.
    onBlur: function() {
      var page = PixmoraPage;
      page.order.forEach(function(n) { page.report(n, page.events.keyboardLost); });
    },

    // Every key reaches its taker in the order it was typed, whatever the
    // focus is doing meanwhile. An open page dialog takes the keys typed
    // while it is open, and the key-ups of its keys. Otherwise a key is the
    // window's: taken at once (the menu bar works it, or it joins the
    // program's queue), or kept in `pending` while the program is in a modal
    // wait that no page dialog shows (the browser's picker, whose answer
    // comes after the keys typed once it has gone), to be taken when that
    // wait ends (replay). Keys are never dropped for the focus being in
    // transit.
    pending: [],       // keys typed while the program was in a modal wait, oldest first
    replaying: false,

    // What routing needs of a key event, kept for a key taken later.
    keyOf: function(e, down) {
      var input = PixmoraInput;
      var alt = e.code === 'AltLeft' || e.code === 'AltRight';
      var alone = false;
      if (down) {
        input.altAlone = alt && !e.repeat ? true : alt && input.altAlone;
      } else {
        alone = input.altAlone && alt;
        input.altAlone = false;
      }
      return {down: down, code: e.code, key: e.key, altKey: e.altKey, ctrlKey: e.ctrlKey, shiftKey: e.shiftKey,
              metaKey: e.metaKey, repeat: e.repeat, target: e.target, alone: alone};
    },

    onKeyDown: function(e) {
      PixmoraInput.onKey(e, true);
    },

    onKeyUp: function(e) {
      PixmoraInput.onKey(e, false);
    },

    onKey: function(e, down) {
      var input = PixmoraInput;
      var page = PixmoraPage;
      if (page.ended)
        return;
      var dialog = page.dialogWithKeys();
      if (dialog) {
        // The dialog's own controls work its keys; their key-ups stay its own
        // after it has closed.
        if (down)
          input.swallowed[e.code] = 'dialog';
        else
          delete input.swallowed[e.code];
        return;
      }
      var key = input.keyOf(e, down);
      if (page.modal > 0 || input.pending.length > 0) {
        // The page's own scrolling keys stay the page's.
        var onPage = e.target === document.body || e.target === document.documentElement;
        if (onPage && input.scrollsPage(e))
          return;
        if (input.keepsFromBrowser(e) || e.altKey || e.key === 'F10')
          e.preventDefault();
        key.target = null;
        input.pending.push(key);
        return;
      }
      if (input.take(key))
        e.preventDefault();
    },

    // Takes the keys kept while the program was in a modal wait, once it has
    // left it; a key that starts another modal wait keeps the rest for its end.
    replay: function() {
      var input = PixmoraInput;
      if (input.replaying)
        return;
      input.replaying = true;
      try {
        while (input.pending.length > 0 && PixmoraPage.modal === 0 && !PixmoraPage.ended)
          input.take(input.pending.shift());
      } finally {
        input.replaying = false;
      }
    },

    // Hands a key to the menu bar or the program; true when the browser must
    // not act on it. A key kept for later has no target: it was typed while
    // the focus was the page's to move, and is the window's.
    take: function(key) {
      var input = PixmoraInput;
      var w = input.keyWindow();
      if (!w)
        return false;
      if (!key.down) {
        var swallowed = input.swallowed[key.code];
        delete input.swallowed[key.code];
        if (swallowed)
          return swallowed !== 'dialog';
        if (!input.forProgram(w, key))
          return false;
        var kept = input.reportKey(w, key);
        // Alt pressed and let go on its own enters the menu bar, as on Windows.
        if (key.alone && w.menu && !w.menu.active)
          PixmoraMenuBar.enterMenu(w);
        return kept;
      }
      if (w.menu && w.menu.active) {
        input.swallowed[key.code] = true;
        PixmoraMenuBar.menuKey(w, key);
        return true;
      }
      if (w.menu && key.key === 'F10' && !key.shiftKey && !key.ctrlKey) {
        input.swallowed[key.code] = true;
        PixmoraMenuBar.enterMenu(w);
        return true;
      }
      if (w.menu && key.altKey && !key.ctrlKey && PixmoraMenuBar.openByMnemonic(w, key)) {
        input.swallowed[key.code] = true;
        return true;
      }
      return input.forProgram(w, key) && input.reportKey(w, key);
    }
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraInput);
