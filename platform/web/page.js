// The page's side of the web backend (web.h), in plain DOM, split by concern:
// this file holds the page itself (the queue of input, suspending and waking
// the program and the end); store.js the lasting files, frames.js the
// windows' frames and client canvases, input.js the mouse and keyboard,
// menu_bar.js the menu bar and dialogs.js the message box and the open
// dialog.
//
// The program runs only inside calls the page makes: the start, and the
// wake-up of an import that suspended it. The user's actions go into a queue
// as events in the page's own terms (a button or a key going down or up, a
// menu command, the close box), which the program takes when it next waits
// for input and which core turns into the program's messages.
// When it is waiting already, an action wakes it at once, inside the event's
// own handler, so that what the program does in reply (opening the file
// picker, starting a download) happens within the user's action, which is
// where browsers allow it.

var LibraryPixmoraPage = {
  $PixmoraPage__deps: ['$PixmoraStore', '$PixmoraInput', '$PixmoraMenuBar'],
  $PixmoraPage__postset: 'PixmoraPage.install();',
  $PixmoraPage: {
    // The kinds of event, as web.h numbers them (WebEvent), and the bits of
    // the modifiers word (WebModifier); the page's tests compare the two.
    events: {button: 1, key: 2, command: 3, closeBox: 4, keyboardLost: 5, destroyed: 6},
    SHIFT: 1, CONTROL: 2, ALT: 4,

    windows: {},       // window number -> its frame's parts and menu
    order: [],         // window numbers, oldest first
    queue: [],         // [window, kind, six words] for the program (pixmora_web_take_event)
    sleeper: null,     // {kind, wakeUp} while the program is suspended
    modal: 0,          // message boxes and pickers open
    dialog: null,      // the page dialog of the modal wait, while it is open
    firstView: false,
    ended: false,

    install: function() {
      var page = PixmoraPage;
      addOnPreRun(function() { PixmoraStore.load(); });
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
      document.addEventListener('keydown', function(e) { PixmoraInput.onKeyDown(e); }, true);
      document.addEventListener('keyup', function(e) { PixmoraInput.onKeyUp(e); }, true);
      document.addEventListener('mousedown', function(e) { PixmoraInput.onPageMouseDown(e); }, true);
      window.addEventListener('blur', function() { PixmoraInput.onBlur(); });
      PixmoraInput.connectKeyButtons();
      // A page that goes for good takes its windows with it; one kept for
      // going back keeps them.
      window.addEventListener('pagehide', function(e) {
        if (e.persisted)
          return;
        page.order.forEach(function(n) { page.queue.push([n, page.events.destroyed]); });
        page.wake('input');
      });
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

    // The program enters a modal wait (a box or a picker), shown by
    // `dialog` when the page shows it.
    beginModal: function(dialog) {
      var page = PixmoraPage;
      page.modal++;
      page.dialog = dialog || null;
      page.order.forEach(function(n) {
        var w = page.windows[n];
        if (w.menu && w.menu.active)
          PixmoraMenuBar.leaveMenu(w, false);
      });
    },

    // The modal wait is over: the owner's window has the keys again, the
    // program goes on with `value`, and the keys typed meanwhile follow,
    // in order.
    endModal: function(owner, kind, value) {
      var page = PixmoraPage;
      page.modal--;
      page.dialog = null;
      var w = page.windows[owner];
      if (w)
        w.canvas.focus({preventScroll: true});
      page.wake(kind, value);
      PixmoraInput.replay();
    },

    // The open page dialog that has the keyboard, or null.
    dialogWithKeys: function() {
      var dialog = PixmoraPage.dialog;
      return dialog && dialog.open ? dialog : null;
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

    // Queues an event of `kind` for the window with up to six words.
    report: function(window, kind, words) {
      PixmoraPage.queue.push([window, kind].concat(words || []));
      PixmoraPage.wake('input');
    },

    // The modifiers word of a DOM event.
    modifiers: function(e) {
      var page = PixmoraPage;
      return (e.shiftKey ? page.SHIFT : 0) | (e.ctrlKey ? page.CONTROL : 0) | (e.altKey ? page.ALT : 0);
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
      // After the frame that shows it has been painted. The page waits for
      // the event to start what need not compete with the start (its
      // service worker).
      requestAnimationFrame(function() {
        setTimeout(function() {
          performance.mark('pixmora-first-view-painted');
          window.dispatchEvent(new Event('pixmora-first-view'));
        }, 0);
      });
    },


    element: function(tag, className, parent) {
      var e = document.createElement(tag);
      if (className)
        e.className = className;
      if (parent)
        parent.appendChild(e);
      return e;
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

  pixmora_web_take_event__deps: ['$PixmoraPage'],
  pixmora_web_take_event: function(out) {
    var event = PixmoraPage.queue.shift();
    if (!event)
      return 0;
    HEAP32[out >> 2] = event[0];
    for (var i = 0; i < 6; ++i)
      HEAP32[(out >> 2) + 1 + i] = event[2 + i] | 0;
    return event[1];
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

  pixmora_web_double_click_time: function() {
    // The system's default; a page cannot read the user's setting.
    return 500;
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraPage);
