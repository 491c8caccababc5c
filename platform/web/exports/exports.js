// The page's pictures as other programs' files, beside the window: the
// picture Save keeps in the browser, /ブラウザ/test.s, as PNG files (16
// pixels and eight times larger) and as an icon to download, and a palette
// file from the computer as a picture of the page's store, which the open
// dialog then lists. Nothing here is part of the program's window.
//
// This script is loaded once the editor's first view is painted
// (shell.html), and keeps and reads the page's files through the page's
// store (store.js), so that the program's open dialog lists what it keeps. The files are made by a module of the converter's own code
// (exports.cpp), loaded when the user first asks for one, with the PNG's
// image data compressed by the browser (CompressionStream).
(function() {
  'use strict';

  // The page's store (store.js), whose records are emscripten's IDBFS
  // files: the mode of a regular file as its file system makes them.
  var store = PixmoraStore;
  var FILE_MODE = 33206;
  var SAVED = 'test.s';

  var status = null;
  var module = null;  // the promise of the converter's module, once asked for

  function say(text) {
    status.textContent = text;
  }

  // The bytes of the kept test.s, null when none is kept, or false when
  // the store does not answer within its bound.
  function readSaved(done) {
    store.within(false, function(finish) {
      store.readRecords([store.keyOf(store.home + '/' + SAVED)], function(records) {
        if (!records) {
          finish(false);
          return;
        }
        var record = records[0];
        finish(record && record.contents ? new Uint8Array(record.contents) : null);
      });
    }, done);
  }

  // The name of a picture made from the file `name`: its own name with .s
  // for its extension, every character but ASCII letters, digits, the kana
  // and a few signs as '_', so that the program's code page 932 carries it.
  function pictureBase(name) {
    var base = name.replace(/\.[^.]*$/, '');
    base = base.replace(/[^A-Za-z0-9 _\-()\u3041-\u3093\u30A1-\u30F6\u30FC]/g, '_').trim();
    return base === '' ? 'palette' : base;
  }

  // Keeps `contents` as a picture of the home folder named after `base`,
  // never over a file that is there: "base.s", else "base (2).s" and on.
  // `done` gets the name, or null when the store did not keep it.
  function keepPicture(base, contents, done) {
    var key = null;
    var saved = new Date();
    store.within(null, function(finish) {
      store.open(function(db) {
        var tx = db && store.transaction(db, 'readwrite');
        if (!tx) {
          finish(null);
          return;
        }
        var files = tx.objectStore(store.storeName);
        var name = null;
        // Looking and writing in one transaction, no other tab writes
        // between them.
        var keys = files.getAllKeys();
        keys.onsuccess = function() {
          var taken = {};
          keys.result.forEach(function(taker) { taken[String(taker).toLowerCase()] = true; });
          for (var n = 1; name === null; ++n) {
            var candidate = base + (n === 1 ? '' : ' (' + n + ')') + '.s';
            if (!taken[store.keyOf(store.home + '/' + candidate).toLowerCase()])
              name = candidate;
          }
          key = store.keyOf(store.home + '/' + name);
          files.put({timestamp: saved, mode: FILE_MODE, contents: contents}, key);
        };
        tx.oncomplete = function() { finish(name); };
        tx.onabort = function() { finish(null); };
        tx.onerror = function(event) { event.preventDefault(); };
      });
    }, function(name) {
      // The open dialog lists it from now on, as a picture saved here.
      if (name)
        store.known[key] = saved;
      done(name);
    });
  }

  // The converter's module, loaded once.
  function loadModule() {
    if (!module) {
      module = new Promise(function(resolve, reject) {
        var script = document.createElement('script');
        script.src = 'pixmora_exports.js';
        script.onload = function() { PixmoraExportsModule().then(resolve, reject); };
        script.onerror = reject;
        document.head.appendChild(script);
      });
      // A module that failed to load is asked for again next time.
      module.catch(function() { module = null; });
    }
    return module;
  }

  // The module's calls of one file, which leave their state in the module
  // across the browser's compression, run one file after another.
  var queue = Promise.resolve();
  function inTurn(task) {
    var run = queue.then(task);
    queue = run.catch(function() {});
    return run;
  }

  // Calls the module's `name` with `bytes` copied into its memory before
  // the other arguments; the result is what the function returns.
  function callWithBytes(m, name, bytes, rest) {
    var at = m._malloc(Math.max(1, bytes.length));
    if (!at)
      throw new Error('no memory');
    try {
      m.HEAPU8.set(bytes, at);
      return m['_' + name].apply(null, [at, bytes.length].concat(rest || []));
    } finally {
      m._free(at);
    }
  }

  // A copy of what the module's last call left.
  function result(m) {
    var at = m._pixmora_exports_result();
    return m.HEAPU8.slice(at, at + m._pixmora_exports_result_size());
  }

  function deflate(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Response(stream).arrayBuffer().then(function(buffer) { return new Uint8Array(buffer); });
  }

  // The picture file `picture` as a PNG, each cell `scale` pixels a side,
  // indexed or RGBA; null when the file is no whole picture.
  function png(m, picture, scale, rgba) {
    if (!callWithBytes(m, 'pixmora_exports_png_scanlines', picture, [scale, rgba ? 1 : 0]))
      return Promise.resolve(null);
    return deflate(result(m)).then(function(zlib) {
      callWithBytes(m, 'pixmora_exports_png_file', zlib);
      return result(m);
    });
  }

  function icon(m, picture) {
    return png(m, picture, m._pixmora_exports_icon_scale(), true).then(function(image) {
      if (!image)
        return null;
      callWithBytes(m, 'pixmora_exports_icon_file', image);
      return result(m);
    });
  }

  function download(bytes, name, type) {
    var url = URL.createObjectURL(new Blob([bytes], {type: type}));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  }

  // Makes the file `name` from the kept test.s with `make` and hands it
  // over as a download.
  function offer(name, type, make) {
    if (typeof CompressionStream !== 'function') {
      say('このブラウザは PNG の圧縮 (CompressionStream) に対応していないため、' + name + ' を作れません。');
      return;
    }
    say(name + ' を作っています…');
    readSaved(function(picture) {
      if (picture === false) {
        say('このブラウザの保存領域が応答しないため、' + SAVED + ' を読めません。');
        return;
      }
      if (picture === null) {
        say(SAVED + ' はまだこのブラウザに保存されていません。ﾌｧｲﾙ > 上書き保存 で保存してください。');
        return;
      }
      inTurn(function() {
        return loadModule().then(function(m) { return make(m, picture); });
      }).then(function(bytes) {
        if (!bytes) {
          say(SAVED + ' が壊れているため、' + name + ' を作れません。');
          return;
        }
        download(bytes, name, type);
        say(name + ' をダウンロードしました。');
      }, function(error) {
        console.warn('Pixmora: ' + name + ' could not be made', error);
        say(name + ' を作れませんでした。ページを読み込み直してください。');
      });
    });
  }

  // The palette file the user chose, as a picture of the store.
  function takePalette(file) {
    say(file.name + ' を読み込んでいます…');
    inTurn(function() {
      return loadModule().then(function(m) {
        // One byte more than the module takes, so that a longer file is
        // refused without being read whole.
        var limit = m._pixmora_exports_palette_limit();
        return file.slice(0, limit + 1).arrayBuffer().then(function(buffer) {
          var name = new TextEncoder().encode(file.name + '\0');
          var nameAt = m._malloc(name.length);
          if (!nameAt)
            throw new Error('no memory');
          try {
            m.HEAPU8.set(name, nameAt);
            var taken = callWithBytes(m, 'pixmora_exports_palette_picture', new Uint8Array(buffer), [nameAt]);
            return {taken: !!taken, bytes: result(m)};
          } finally {
            m._free(nameAt);
          }
        });
      });
    }).then(function(outcome) {
      if (!outcome.taken) {
        say(file.name + ' を読み込めません: ' + new TextDecoder().decode(outcome.bytes));
        return;
      }
      keepPicture(pictureBase(file.name), outcome.bytes, function(name) {
        if (!name) {
          say(file.name + ' のパレットをこのブラウザに保存できませんでした。');
          return;
        }
        say(file.name + ' のパレットを ' + name + ' としてこのブラウザに保存しました。ﾌｧｲﾙ > 開く で開けます。');
      });
    }, function(error) {
      console.warn('Pixmora: ' + file.name + ' could not be read', error);
      say(file.name + ' を読み込めませんでした。');
    });
  }

  function button(parent, id, text, action) {
    var element = document.createElement('button');
    element.type = 'button';
    element.id = id;
    element.textContent = text;
    element.addEventListener('click', action);
    parent.appendChild(element);
    return element;
  }

  var style = document.createElement('style');
  style.textContent =
    '#pixmora-exports{box-sizing:border-box;max-width:600px;margin:0 auto 16px;padding:8px 12px;' +
    'background:var(--bar);color:var(--bar-text);border:1px solid #1f2733}' +
    '#pixmora-desktop[hidden]~#pixmora-exports{display:none}' +
    '#pixmora-exports div{display:flex;flex-wrap:wrap;align-items:center;gap:6px;margin:4px 0}' +
    '#pixmora-exports button{font:inherit;padding:3px 10px;min-height:32px}' +
    '#pixmora-exports p{margin:4px 0;min-height:1em;overflow-wrap:anywhere}' +
    '#pixmora-palette-file{position:absolute;width:1px;height:1px;opacity:0;overflow:hidden;pointer-events:none}';
  document.head.appendChild(style);

  var section = document.createElement('section');
  section.id = 'pixmora-exports';
  section.setAttribute('aria-label', 'ほかのアプリとのやりとり');
  var saved = document.createElement('div');
  saved.appendChild(document.createTextNode('保存した ' + SAVED + ' を書き出す:'));
  button(saved, 'pixmora-export-png', 'PNG (16×16)', function() {
    offer('test.png', 'image/png', function(m, picture) { return png(m, picture, 1, false); });
  });
  button(saved, 'pixmora-export-png-large', 'PNG (128×128)', function() {
    offer('test-128.png', 'image/png', function(m, picture) { return png(m, picture, 8, false); });
  });
  button(saved, 'pixmora-export-icon', 'アイコン (.ico)', function() {
    offer('test.ico', 'image/vnd.microsoft.icon', icon);
  });
  section.appendChild(saved);
  var palettes = document.createElement('div');
  var input = document.createElement('input');
  input.type = 'file';
  input.id = 'pixmora-palette-file';
  input.accept = '.gpl,.pal,.txt,.hex,.act';
  input.tabIndex = -1;
  input.setAttribute('aria-hidden', 'true');
  input.addEventListener('change', function() {
    var file = input.files && input.files[0];
    input.value = '';
    if (file)
      takePalette(file);
  });
  button(palettes, 'pixmora-import-palette', 'パレットファイルを絵として読み込む…', function() { input.click(); });
  palettes.appendChild(input);
  section.appendChild(palettes);
  status = document.createElement('p');
  status.id = 'pixmora-exports-status';
  status.setAttribute('role', 'status');
  section.appendChild(status);
  var keys = document.getElementById('pixmora-keys');
  if (keys)
    keys.insertAdjacentElement('afterend', section);
  else
    document.body.appendChild(section);
})();
