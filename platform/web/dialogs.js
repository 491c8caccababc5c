// The web backend's modal dialogs (page.js): the message box and the open
// dialog, which is the browser's own file picker.

var LibraryPixmoraDialogs = {
  $PixmoraDialogs__deps: ['$PixmoraPage', '$PixmoraMenuBar', 'malloc'],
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
          PixmoraMenuBar.leaveMenu(w, false);
      });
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
        page.wake('file', path ? PixmoraDialogs.newString(path) : 0);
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
          finish(PixmoraDialogs.keepChosenFile(file.name, new Uint8Array(buffer)));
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
    }
  },

  pixmora_web_choose_file__deps: ['$PixmoraDialogs'],
  pixmora_web_choose_file: function(accept) {
    var types = UTF8ToString(accept);
    return Asyncify.handleSleep(function(wakeUp) { PixmoraDialogs.chooseFile(types, wakeUp); });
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
