// The page's lasting files (web.h): each file the program finishes is kept
// in the browser's IndexedDB as a record of its own, and handed to the user
// as a download, since on a page the user has no other way to reach it.
//
// A save stores its one file and nothing else, so a tab never takes away
// what another tab kept. Copies of files chosen from the computer are the
// program's input only and are never stored. Every request to the store is
// bounded in time: a store that fails, is full, is blocked or was deleted
// under the page (which the browser need not even report) makes a save end
// as "not kept", never a wait without end.
//
// The records are those of the first builds of the page (emscripten's
// IDBFS): database "/home/web_user", store FILE_DATA, each record keyed by
// its path there and holding {timestamp, mode, contents}, so that what
// those builds kept is still found. The page shows the same files below
// `home`.

var LibraryPixmoraStore = {
  $PixmoraStore__deps: ['$FS'],
  $PixmoraStore: {
    // The folder the program starts in and where its kept files show; the
    // copies of chosen files lie in `chosen` while the program loads them.
    home: '/ブラウザ',
    chosen: '/ブラウザ/開いたファイル',

    database: '/home/web_user',
    version: 21,
    storeName: 'FILE_DATA',
    keyRoot: '/home/web_user',
    // Milliseconds a request may take before it counts as failed.
    bound: 4000,

    db: null,
    known: {},      // key -> when it was saved (a Date, or null when unknown) for every picture the store is known to hold

    keyOf: function(path) {
      var store = PixmoraStore;
      if (path === store.home)
        return store.keyRoot;
      if (path.substring(0, store.home.length + 1) !== store.home + '/')
        return null;
      return store.keyRoot + path.substring(store.home.length);
    },

    pathOf: function(key) {
      var store = PixmoraStore;
      if (typeof key !== 'string' || key.substring(0, store.keyRoot.length + 1) !== store.keyRoot + '/')
        return null;
      return store.home + key.substring(store.keyRoot.length);
    },

    isPicture: function(key) {
      return /\.s$/i.test(key);
    },

    // Calls `done` once with what `work` finishes with, or with `late` once
    // the bound has passed or `work` threw.
    within: function(late, work, done) {
      var over = false;
      var finish = function(value) {
        if (over)
          return;
        over = true;
        clearTimeout(timer);
        done(value);
      };
      var timer = setTimeout(function() { finish(late); }, PixmoraStore.bound);
      try {
        work(finish);
      } catch (error) {
        finish(late);
      }
    },

    // The database, opened once and opened again after the browser closed it
    // (site data deleted), or null.
    open: function(done) {
      var store = PixmoraStore;
      if (store.db) {
        done(store.db);
        return;
      }
      var request;
      try {
        request = indexedDB.open(store.database, store.version);
      } catch (error) {
        done(null);
        return;
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        var files = db.objectStoreNames.contains(store.storeName) ?
                    request.transaction.objectStore(store.storeName) : db.createObjectStore(store.storeName);
        if (!files.indexNames.contains('timestamp'))
          files.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() {
        var db = request.result;
        var forget = function() {
          db.close();
          if (store.db === db)
            store.db = null;
        };
        db.onclose = forget;
        db.onversionchange = forget;
        store.db = db;
        done(db);
      };
      request.onerror = function(event) {
        event.preventDefault();
        done(null);
      };
    },

    // A transaction on the files, or null when the database is gone.
    transaction: function(db, mode) {
      try {
        return db.transaction([PixmoraStore.storeName], mode);
      } catch (error) {
        if (PixmoraStore.db === db)
          PixmoraStore.db = null;
        return null;
      }
    },

    // Every key of the store, and when each record was written where the
    // store's timestamp index tells (key -> Date), or null. The index is
    // read by its keys alone, so no file's contents are read.
    keys: function(done) {
      var store = PixmoraStore;
      store.within(null, function(finish) {
        store.open(function(db) {
          var tx = db && store.transaction(db, 'readonly');
          if (!tx) {
            finish(null);
            return;
          }
          var files = tx.objectStore(store.storeName);
          var keys = [];
          var times = {};
          files.getAllKeys().onsuccess = function(event) { keys = event.target.result; };
          if (files.indexNames.contains('timestamp')) {
            files.index('timestamp').openKeyCursor().onsuccess = function(event) {
              var cursor = event.target.result;
              if (!cursor)
                return;
              if (cursor.key instanceof Date)
                times[cursor.primaryKey] = cursor.key;
              cursor.continue();
            };
          }
          tx.oncomplete = function() { finish({keys: keys, times: times}); };
          tx.onabort = function() { finish(null); };
        });
      }, done);
    },

    // Notes the pictures among `listed` (what keys() found) in `known`.
    noteKnown: function(listed) {
      var store = PixmoraStore;
      store.known = {};
      listed.keys.forEach(function(key) {
        if (store.pathOf(key) && store.isPicture(key))
          store.known[key] = listed.times[key] || null;
      });
    },

    // The pictures in `known`, by path: [{path, saved}], saved a Date or null.
    knownPictures: function() {
      var store = PixmoraStore;
      return Object.keys(store.known).sort().map(function(key) {
        return {path: store.pathOf(key), saved: store.known[key]};
      });
    },

    // Before the program starts: the files of the home folder come back, and
    // the names of the pictures kept anywhere are noted for the open dialog.
    // Only the home folder's own files are read, so a start does not grow
    // with what is kept elsewhere.
    load: function() {
      var store = PixmoraStore;
      FS.mkdirTree(store.home);
      FS.chdir(store.home);
      addRunDependency('pixmora-files');
      store.within(false, function(finish) {
        store.keys(function(listed) {
          if (!listed) {
            finish(false);
            return;
          }
          store.noteKnown(listed);
          var wanted = listed.keys.filter(function(key) {
            var path = store.pathOf(key);
            return path && path.lastIndexOf('/') === store.home.length;
          });
          store.readRecords(wanted, function(records) {
            if (!records) {
              finish(false);
              return;
            }
            records.forEach(function(record, i) { store.place(store.pathOf(wanted[i]), record); });
            finish(true);
          });
        });
      }, function(loaded) {
        if (!loaded)
          console.warn('Pixmora: the files kept in this browser could not be read');
        removeRunDependency('pixmora-files');
      });
      // What another tab kept meanwhile is known when this one is looked at
      // again, so that its open dialog offers it.
      document.addEventListener('visibilitychange', function() {
        if (!document.hidden)
          store.pictures(function() {});
      });
    },

    readRecords: function(keys, done) {
      var store = PixmoraStore;
      if (keys.length === 0) {
        done([]);
        return;
      }
      store.open(function(db) {
        var tx = db && store.transaction(db, 'readonly');
        if (!tx) {
          done(null);
          return;
        }
        var files = tx.objectStore(store.storeName);
        var records = [];
        keys.forEach(function(key, i) {
          files.get(key).onsuccess = function(event) { records[i] = event.target.result; };
        });
        tx.oncomplete = function() { done(records); };
        tx.onabort = function() { done(null); };
      });
    },

    // A record's contents as bytes, or null: a typed array as the page
    // writes them, an ArrayBuffer, or the plain array of byte values that an
    // earlier build wrote.
    bytesOf: function(contents) {
      if (contents instanceof Uint8Array)
        return contents;
      if (ArrayBuffer.isView(contents))
        return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
      if (contents instanceof ArrayBuffer)
        return new Uint8Array(contents);
      if (Array.isArray(contents) && contents.every(function(b) { return b === (b & 0xFF); }))
        return Uint8Array.from(contents);
      return null;
    },

    // Writes a record's file at `path` of the page's file system; false for
    // a record that is no file.
    place: function(path, record) {
      var bytes = record && PixmoraStore.bytesOf(record.contents);
      if (!bytes || !FS.isFile(record.mode))
        return false;
      try {
        FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
        FS.writeFile(path, bytes);
        var time = record.timestamp instanceof Date ? record.timestamp.getTime() : Date.now();
        FS.utime(path, time, time);
        return true;
      } catch (error) {
        return false;
      }
    },

    // Keeps the file at `path`; `done(true)` once the store has it, else
    // `done(false)`, within the bound.
    keep: function(name, done) {
      var store = PixmoraStore;
      var path = null;
      var key = null;
      var record;
      try {
        // The program names the file as it wrote it, often relative to the
        // current folder.
        path = FS.getPath(FS.lookupPath(name).node);
        key = store.keyOf(path);
        var stat = FS.stat(path);
        record = {timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path)};
      } catch (error) {
        record = null;
      }
      if (!key || !record) {
        done(false);
        return;
      }
      // The folders between the home and the file, as IDBFS kept them.
      var folders = [];
      for (var at = path.lastIndexOf('/'); at > store.home.length; at = path.lastIndexOf('/', at - 1)) {
        var folder = path.substring(0, at);
        folders.push([store.keyOf(folder), {timestamp: FS.stat(folder).mtime, mode: FS.stat(folder).mode}]);
      }
      var attempt = function(again, finish) {
        store.open(function(db) {
          var tx = db && store.transaction(db, 'readwrite');
          if (!tx) {
            // Closed under the page: a new connection, once.
            if (again)
              attempt(false, finish);
            else
              finish(false);
            return;
          }
          var files = tx.objectStore(store.storeName);
          folders.forEach(function(entry) { files.put(entry[1], entry[0]); });
          files.put(record, key);
          tx.oncomplete = function() { finish(true); };
          // A write that fails ends the transaction: nothing of the save is
          // kept, and the save says so.
          tx.onabort = function() { finish(false); };
          tx.onerror = function() { finish(false); };
        });
      };
      store.within(false, function(finish) { attempt(true, finish); }, function(kept) {
        if (kept && store.isPicture(key))
          store.known[key] = record.timestamp;
        done(kept);
      });
    },

    // The pictures kept anywhere in the store, as knownPictures() gives
    // them; what was known before when the store does not answer.
    pictures: function(done) {
      var store = PixmoraStore;
      store.keys(function(listed) {
        if (listed)
          store.noteKnown(listed);
        done(store.knownPictures());
      });
    },

    // Brings the kept file at `path` into the page's file system;
    // `done(true)` once it is there.
    fetch: function(path, done) {
      var store = PixmoraStore;
      store.within(false, function(finish) {
        store.readRecords([store.keyOf(path)], function(records) {
          finish(!!records && store.place(path, records[0]));
        });
      }, done);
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

    // Says beside the window whether the last file finished is kept in the
    // browser; a file kept takes the notice of one that was not away.
    tell: function(path, kept) {
      var notice = document.getElementById('pixmora-notice');
      if (!notice)
        return;
      if (kept) {
        notice.hidden = true;
        notice.textContent = '';
        return;
      }
      var name = path.substring(path.lastIndexOf('/') + 1);
      notice.textContent = name + ' をこのブラウザに保存できませんでした。' +
                           'ダウンロードされた ' + name + ' に保存した内容があります。';
      notice.hidden = false;
    }
  },

  // Handed to the user at once, within the action that saved, then kept in
  // the store; the program goes on once the store has answered or the bound
  // has passed.
  pixmora_web_file_finished__deps: ['$PixmoraStore', '$PixmoraPage'],
  pixmora_web_file_finished: function(path) {
    var value = UTF8ToString(path);
    return Asyncify.handleSleep(function(wakeUp) {
      PixmoraStore.download(value);
      PixmoraPage.sleep('store', wakeUp);
      PixmoraStore.keep(value, function(kept) {
        PixmoraStore.tell(value, kept);
        PixmoraPage.wake('store', kept ? 1 : 0);
      });
    });
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraStore);
