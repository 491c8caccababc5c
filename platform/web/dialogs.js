// The web backend's modal dialogs (page.js): the message box and the open
// dialog, the page's own list of the pictures it kept beside the browser's
// file picker.

var LibraryPixmoraDialogs = {
  $PixmoraDialogs__deps: ['$PixmoraPage', '$PixmoraMenuBar', '$PixmoraStore', '$FS', 'malloc'],
  $PixmoraDialogs: {
    // ---- The message box ----

    messageBox: function(owner, text, caption, icon, wakeUp) {
      var page = PixmoraPage;
      var dialog = page.element('dialog', 'pixmora-box', document.body);
      // A stop sign or an exclamation mark makes the box an alert.
      dialog.setAttribute('role', icon === 'stop' || icon === 'exclamation' ? 'alertdialog' : 'dialog');
      var heading = page.element('h2', 'pixmora-box-caption', dialog);
      heading.id = 'pixmora-box-caption';
      heading.textContent = caption;
      var body = page.element('div', 'pixmora-box-body', dialog);
      var symbols = {stop: '✖', question: '?', exclamation: '!', information: 'i'};
      if (symbols[icon]) {
        var symbol = page.element('span', 'pixmora-box-icon pixmora-box-icon-' + icon, body);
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
      // box with only an OK button does. It closes at once, within the key
      // or the click, so that the next key is the window's: the dialog's own
      // close event comes later, after keys typed meanwhile.
      var closed = false;
      var close = function(event) {
        if (event)
          event.preventDefault();
        if (closed)
          return;
        closed = true;
        if (dialog.open)
          dialog.close();
        dialog.remove();
        page.endModal(owner, 'box');
      };
      form.addEventListener('submit', close);
      dialog.addEventListener('cancel', close);
      dialog.addEventListener('close', function() { close(null); });
      page.beginModal(dialog);
      dialog.showModal();
      PixmoraDialogs.placeOver(dialog, page.windows[owner]);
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
      // The viewport the user sees: a phone's browser widens innerWidth to
      // a page wider than its screen.
      var viewWidth = Math.min(window.innerWidth, document.documentElement.clientWidth);
      var viewHeight = Math.min(window.innerHeight, document.documentElement.clientHeight);
      var left = Math.max(0, Math.min(frame.left + (frame.width - width) / 2, viewWidth - width));
      var top = Math.max(0, Math.min(frame.top + (frame.height - height) / 2, viewHeight - height));
      dialog.style.margin = '0';
      dialog.style.left = Math.round(left) + 'px';
      dialog.style.top = Math.round(top) + 'px';
    },

    // ---- The open dialog ----

    // File > Open offers the pictures the page kept, in the page's own
    // dialog, beside the browser's picker of the computer's files; with
    // nothing kept it is the picker alone. A kept picture is opened where it
    // lies in the page's files; a chosen file is copied into
    // PixmoraStore.chosen, and the program's file of that name there is
    // only that copy.
    chooseFile: function(owner, accept, copied, wakeUp) {
      var page = PixmoraPage;
      var input = document.getElementById('pixmora-open');
      var kept = Object.keys(PixmoraStore.known).length > 0;
      var active = !navigator.userActivation || navigator.userActivation.isActive;
      // The picker opens only within the user's action; without one the
      // browser would not show it and would never answer, so the dialog is
      // taken as not shown.
      if (!input || (!kept && !active)) {
        wakeUp(0);
        return;
      }
      input.accept = accept;
      input.value = '';
      var dialog = null;
      var done = false;
      var finish = function(path, copy) {
        if (done)
          return;
        done = true;
        HEAP32[copied >> 2] = path && copy ? 1 : 0;
        input.onchange = null;
        input.oncancel = null;
        if (dialog) {
          dialog.onclose = null;
          dialog.close();
          dialog.remove();
        }
        page.endModal(owner, 'file', path ? PixmoraDialogs.newString(path) : 0);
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
          finish(PixmoraDialogs.copyChosenFile(file.name, new Uint8Array(buffer)), true);
        }, function(error) {
          console.warn('Pixmora: ' + file.name + ' could not be read', error);
          finish(null);
        });
      };
      // Cancelled, the picker leaves the page's dialog open when there is one.
      input.oncancel = function() {
        if (!dialog)
          finish(null);
      };
      page.sleep('file', wakeUp);
      if (!kept) {
        page.beginModal(null);
        input.click();
        return;
      }
      dialog = PixmoraDialogs.openDialog(function(path) {
        page.setWaiting('');
        PixmoraStore.fetch(path, function(fetched) {
          if (fetched) {
            finish(path);
          } else {
            page.setWaiting('file');
            PixmoraDialogs.tellOpenFailure(dialog, path);
          }
        });
      }, function() { input.click(); }, function() { finish(null); });
      page.beginModal(dialog);
      dialog.showModal();
      PixmoraDialogs.placeOver(dialog, page.windows[owner]);
      PixmoraDialogs.focusFirst(dialog, null);
    },

    // The page's open dialog: the kept pictures, each a button that calls
    // `open` with its path, the computer's picker, and cancel.
    openDialog: function(open, pick, cancel) {
      var page = PixmoraPage;
      var dialog = page.element('dialog', 'pixmora-box pixmora-open-dialog', document.body);
      var heading = page.element('h2', 'pixmora-box-caption', dialog);
      heading.id = 'pixmora-open-caption';
      heading.textContent = 'ファイルを開く';
      dialog.setAttribute('aria-labelledby', heading.id);
      var body = page.element('div', 'pixmora-open-body', dialog);
      var title = page.element('p', 'pixmora-open-title', body);
      title.id = 'pixmora-open-kept';
      title.textContent = 'このブラウザに保存したファイル';
      var list = page.element('ul', 'pixmora-open-list', body);
      list.setAttribute('aria-labelledby', title.id);
      var status = page.element('p', 'pixmora-open-status', body);
      status.setAttribute('role', 'status');
      // Filled again, the list keeps the focus on the file that had it, or
      // on the first when that one has gone, so that the keys go on working
      // the dialog.
      // Each file says when it was saved, so that a picture another tab
      // saved under the same name can be told apart. A list the store
      // answers unchanged is kept as it is, so that a press on one of its
      // files is not lost to the refill.
      var shown = null;
      var fill = function(pictures) {
        var listed = JSON.stringify(pictures.map(function(p) { return [p.path, p.saved && p.saved.getTime()]; }));
        if (listed === shown)
          return;
        shown = listed;
        var focused = list.contains(document.activeElement) ? document.activeElement.value : null;
        list.textContent = '';
        var again = null;
        pictures.forEach(function(picture) {
          var path = picture.path;
          var item = page.element('li', null, list);
          var button = page.element('button', 'pixmora-open-file', item);
          button.type = 'button';
          button.value = path;
          page.element('span', 'pixmora-open-name', button).textContent = path.substring(PixmoraStore.home.length + 1);
          if (picture.saved) {
            var time = page.element('time', 'pixmora-open-time', button);
            time.dateTime = picture.saved.toISOString();
            time.textContent = PixmoraDialogs.savedAt(picture.saved);
          }
          button.addEventListener('click', function() { open(path); });
          if (path === focused)
            again = button;
        });
        if (pictures.length === 0)
          status.textContent = '保存したファイルはありません';
        if (focused !== null)
          PixmoraDialogs.focusFirst(dialog, again);
      };
      fill(PixmoraStore.knownPictures());
      // What another tab kept meanwhile shows as soon as the store answers;
      // until then the list says it is being brought up to date.
      list.setAttribute('aria-busy', 'true');
      PixmoraStore.pictures(function(pictures) {
        if (!dialog.isConnected)
          return;
        fill(pictures);
        list.setAttribute('aria-busy', 'false');
      });
      var buttons = page.element('div', 'pixmora-box-buttons', dialog);
      var computer = page.element('button', 'pixmora-open-computer', buttons);
      computer.type = 'button';
      computer.textContent = 'このコンピューターから選ぶ…';
      computer.addEventListener('click', pick);
      var close = page.element('button', 'pixmora-open-cancel', buttons);
      close.type = 'button';
      close.textContent = 'キャンセル';
      close.addEventListener('click', cancel);
      // Escape, or any other way of closing it, cancels.
      dialog.addEventListener('cancel', function(event) {
        event.preventDefault();
        cancel();
      });
      return dialog;
    },

    // Focuses `button`, else the open dialog's first file, else its picker.
    focusFirst: function(dialog, button) {
      (button || dialog.querySelector('.pixmora-open-file') || dialog.querySelector('.pixmora-open-computer')).focus();
    },

    // When a picture was saved, in the user's time zone, as "2027/01/04 09:05".
    savedAt: function(date) {
      var two = function(n) { return (n < 10 ? '0' : '') + n; };
      return date.getFullYear() + '/' + two(date.getMonth() + 1) + '/' + two(date.getDate()) + ' ' +
             two(date.getHours()) + ':' + two(date.getMinutes());
    },

    tellOpenFailure: function(dialog, path) {
      var status = dialog && dialog.querySelector('.pixmora-open-status');
      if (status)
        status.textContent = path.substring(path.lastIndexOf('/') + 1) + ' を読み込めませんでした';
    },

    // Copies a chosen file into the page's file system under its own name
    // (the backend then gives it one the program can carry); its path, or
    // null.
    copyChosenFile: function(name, bytes) {
      var safe = name.replace(/\//g, '_');
      if (safe === '' || safe === '.' || safe === '..')
        safe = '_' + safe;
      var path = PixmoraStore.chosen + '/' + safe;
      try {
        FS.mkdirTree(PixmoraStore.chosen);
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
    }
  },

  pixmora_web_choose_file__deps: ['$PixmoraDialogs'],
  pixmora_web_choose_file: function(owner, accept, copied) {
    var types = UTF8ToString(accept);
    return Asyncify.handleSleep(function(wakeUp) { PixmoraDialogs.chooseFile(owner, types, copied, wakeUp); });
  },

  pixmora_web_message_box__deps: ['$PixmoraDialogs'],
  pixmora_web_message_box: function(owner, text, caption, icon) {
    var textValue = UTF8ToString(text);
    var captionValue = UTF8ToString(caption);
    var iconValue = UTF8ToString(icon);
    return Asyncify.handleSleep(function(wakeUp) {
      PixmoraDialogs.messageBox(owner, textValue, captionValue, iconValue, wakeUp);
    });
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraDialogs);
