// The web backend's windows (page.js): each a frame with its caption, icon,
// close box and menu bar around a client canvas that shows core's image.

var LibraryPixmoraFrames = {
  $PixmoraFrames__deps: ['$PixmoraPage', '$PixmoraInput', '$PixmoraMenuBar'],
  $PixmoraFrames: {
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
          page.report(number, page.events.closeBox);
      });
      if (menu)
        PixmoraMenuBar.buildMenuBar(w, JSON.parse(menu));
      w.canvas = page.element('canvas', 'pixmora-client', w.frame);
      if (first)
        w.canvas.id = 'pixmora-client';
      w.canvas.tabIndex = 0;
      w.canvas.setAttribute('aria-label', title);
      w.canvas.width = 0;
      w.canvas.height = 0;
      w.context = w.canvas.getContext('2d', {alpha: false});
      PixmoraInput.connectCanvas(w);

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
    }
  },

  pixmora_web_create_window__deps: ['$PixmoraFrames'],
  pixmora_web_create_window: function(number, title, menu) {
    var json = UTF8ToString(menu);
    return PixmoraFrames.createWindow(number, UTF8ToString(title), json || null) ? 1 : 0;
  },

  pixmora_web_set_icon__deps: ['$PixmoraFrames'],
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

  pixmora_web_get_insets__deps: ['$PixmoraFrames'],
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

  pixmora_web_set_client_size__deps: ['$PixmoraFrames'],
  pixmora_web_set_client_size: function(number, width, height) {
    var w = PixmoraPage.windows[number];
    if (w)
      PixmoraFrames.setClientSize(w, width, height);
  },

  pixmora_web_show_window__deps: ['$PixmoraFrames'],
  pixmora_web_show_window: function(number, visible) {
    var w = PixmoraPage.windows[number];
    if (!w)
      return;
    w.shown = !!visible;
    w.frame.classList.toggle('pixmora-window-hidden', !visible);
    if (visible && !w.frame.contains(document.activeElement))
      w.canvas.focus({preventScroll: true});
  },

  pixmora_web_destroy_window__deps: ['$PixmoraFrames'],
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

  pixmora_web_present__deps: ['$PixmoraFrames'],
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
    PixmoraFrames.setClientSize(w, width, height);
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
  }
};

mergeInto(LibraryManager.library, LibraryPixmoraFrames);
