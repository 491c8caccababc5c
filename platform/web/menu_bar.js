// The web backend's menu bar (page.js): the menu tree core parsed (as
// WebMenuJson writes it), shown as a bar of titles with popups, worked by the mouse and, as on Windows, by the
// keyboard (F10, Alt and the mnemonics, the arrows, Enter and Escape).

var LibraryPixmoraMenuBar = {
  $PixmoraMenuBar__deps: ['$PixmoraPage'],
  $PixmoraMenuBar: {
    // Fills in the entry's label, its mnemonic underlined, and the shortcut
    // shown beside it; returns the mnemonic in capitals, '' for none.
    fillLabel: function(target, entry) {
      var label = PixmoraPage.element('span', 'pixmora-menu-label', target);
      if (entry.before)
        label.appendChild(document.createTextNode(entry.before));
      if (entry.mnemonic)
        PixmoraPage.element('u', null, label).textContent = entry.mnemonic;
      if (entry.after)
        label.appendChild(document.createTextNode(entry.after));
      if (entry.shortcut)
        PixmoraPage.element('span', 'pixmora-menu-shortcut', target).textContent = entry.shortcut;
      return entry.mnemonic.toUpperCase();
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
        top.element = PixmoraMenuBar.menuItemElement('pixmora-menu-title', bar, entry);
        top.mnemonic = PixmoraMenuBar.fillLabel(top.element, entry);
        if (entry.items) {
          top.popup = PixmoraMenuBar.buildPopup(w, entry.items, top.element, null);
        }
        top.element.addEventListener('mousedown', function(e) {
          e.preventDefault();
          if (page.modal > 0)
            return;
          var open = w.menu.active && w.menu.path.length > 0 && w.menu.current === top.index;
          if (open) {
            PixmoraMenuBar.leaveMenu(w, true);
          } else {
            w.menu.active = true;
            PixmoraMenuBar.openTop(w, top.index, false);
          }
        });
        top.element.addEventListener('mouseenter', function() {
          if (w.menu.active && w.menu.path.length > 0 && w.menu.current !== top.index)
            PixmoraMenuBar.openTop(w, top.index, false);
        });
        if (!entry.items) {
          top.element.addEventListener('click', function() { PixmoraMenuBar.choose(w, {entry: entry}); });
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
        item.element = PixmoraMenuBar.menuItemElement('pixmora-item', popup.element, entry);
        item.mnemonic = PixmoraMenuBar.fillLabel(item.element, entry);
        if (entry.items) {
          item.element.classList.add('pixmora-item-submenu');
          item.submenu = PixmoraMenuBar.buildPopup(w, entry.items, item.element, item);
        }
        item.element.addEventListener('mousedown', function(e) { e.preventDefault(); });
        item.element.addEventListener('click', function(e) {
          e.stopPropagation();
          PixmoraMenuBar.choose(w, item);
        });
        item.element.addEventListener('mouseenter', function() { PixmoraMenuBar.focusItem(w, item); });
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
      PixmoraMenuBar.closePopups(w, 0);
      PixmoraMenuBar.highlightTop(w, index);
      var top = w.menu.tops[index];
      top.element.focus({preventScroll: true});
      // A grayed popup does not open.
      if (!top.popup || top.entry.grayed)
        return;
      PixmoraMenuBar.showPopup(w, top.popup);
      if (focusFirst)
        PixmoraMenuBar.moveInPopup(w, top.popup, 1, -1);
    },

    enterMenu: function(w) {
      if (!w.menu || w.menu.tops.length === 0 || PixmoraPage.modal > 0)
        return;
      w.menu.active = true;
      PixmoraMenuBar.closePopups(w, 0);
      PixmoraMenuBar.highlightTop(w, 0);
      w.menu.tops[0].element.focus({preventScroll: true});
    },

    leaveMenu: function(w, refocus) {
      PixmoraMenuBar.closePopups(w, 0);
      PixmoraMenuBar.highlightTop(w, -1);
      w.menu.active = false;
      if (refocus)
        w.canvas.focus({preventScroll: true});
    },

    focusItem: function(w, item) {
      var depth = w.menu.path.indexOf(item.popup);
      if (depth < 0)
        return;
      PixmoraMenuBar.closePopups(w, depth + 1);
      item.element.focus({preventScroll: true});
    },

    // Focuses the item `step` places from `from` in `popup`, wrapping round.
    moveInPopup: function(w, popup, step, from) {
      var count = popup.items.length;
      if (count === 0)
        return;
      var next = from < 0 ? (step > 0 ? 0 : count - 1) : (from + step + count) % count;
      PixmoraMenuBar.focusItem(w, popup.items[next]);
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
        PixmoraMenuBar.focusItem(w, item);
        PixmoraMenuBar.showPopup(w, item.submenu);
        PixmoraMenuBar.moveInPopup(w, item.submenu, 1, -1);
        return;
      }
      PixmoraMenuBar.leaveMenu(w, true);
      page.report(w.number, page.events.command, [item.entry.id]);
    },

    openByMnemonic: function(w, e) {
      var letter = PixmoraMenuBar.letterOf(e);
      if (!letter)
        return false;
      for (var i = 0; i < w.menu.tops.length; ++i) {
        if (w.menu.tops[i].mnemonic === letter) {
          w.menu.active = true;
          PixmoraMenuBar.openTop(w, i, true);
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
      var menu = w.menu;
      var popup = menu.path.length > 0 ? menu.path[menu.path.length - 1] : null;
      var focused = popup ? PixmoraMenuBar.focusedIndex(popup) : -1;
      var tops = menu.tops.length;
      var reopen = menu.path.length > 0;
      switch (e.key) {
      case 'Escape':
        if (popup && popup.parent) {
          PixmoraMenuBar.closePopups(w, menu.path.length - 1);
          popup.parent.element.focus({preventScroll: true});
        } else if (popup) {
          PixmoraMenuBar.closePopups(w, 0);
          menu.tops[menu.current].element.focus({preventScroll: true});
        } else {
          PixmoraMenuBar.leaveMenu(w, true);
        }
        return;
      case 'F10':
      case 'Alt':
        PixmoraMenuBar.leaveMenu(w, true);
        return;
      case 'ArrowLeft':
        if (popup && popup.parent) {
          PixmoraMenuBar.closePopups(w, menu.path.length - 1);
          popup.parent.element.focus({preventScroll: true});
        } else if (reopen) {
          PixmoraMenuBar.openTop(w, (menu.current - 1 + tops) % tops, true);
        } else {
          PixmoraMenuBar.highlightTop(w, (menu.current - 1 + tops) % tops);
          menu.tops[menu.current].element.focus({preventScroll: true});
        }
        return;
      case 'ArrowRight':
        if (popup && focused >= 0 && popup.items[focused].submenu && !popup.items[focused].entry.grayed) {
          PixmoraMenuBar.choose(w, popup.items[focused]);
        } else if (reopen) {
          PixmoraMenuBar.openTop(w, (menu.current + 1) % tops, true);
        } else {
          PixmoraMenuBar.highlightTop(w, (menu.current + 1) % tops);
          menu.tops[menu.current].element.focus({preventScroll: true});
        }
        return;
      case 'ArrowDown':
      case 'ArrowUp':
        var step = e.key === 'ArrowDown' ? 1 : -1;
        if (popup)
          PixmoraMenuBar.moveInPopup(w, popup, step, focused);
        else
          PixmoraMenuBar.openTopWithFocus(w, step);
        return;
      case 'Home':
      case 'End':
        if (popup)
          PixmoraMenuBar.moveInPopup(w, popup, e.key === 'Home' ? 1 : -1, -1);
        return;
      case 'Enter':
      case ' ':
        if (popup && focused >= 0)
          PixmoraMenuBar.choose(w, popup.items[focused]);
        else if (!popup)
          PixmoraMenuBar.openTopWithFocus(w, 1);
        return;
      }
      var letter = PixmoraMenuBar.letterOf(e);
      if (!letter)
        return;
      if (popup) {
        for (var i = 0; i < popup.items.length; ++i) {
          if (popup.items[i].mnemonic === letter) {
            PixmoraMenuBar.choose(w, popup.items[i]);
            return;
          }
        }
        return;
      }
      PixmoraMenuBar.openByMnemonic(w, e);
    },

    openTopWithFocus: function(w, step) {
      var top = w.menu.tops[w.menu.current];
      if (!top)
        return;
      if (!top.popup) {
        PixmoraMenuBar.choose(w, {entry: top.entry});
        return;
      }
      PixmoraMenuBar.openTop(w, w.menu.current, false);
      if (w.menu.path.length > 0)
        PixmoraMenuBar.moveInPopup(w, top.popup, step, -1);
    }
  },

  pixmora_web_enter_menu__deps: ['$PixmoraMenuBar'],
  pixmora_web_enter_menu: function(number) {
    var w = PixmoraPage.windows[number];
    if (w)
      PixmoraMenuBar.enterMenu(w);
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraMenuBar);
