// The page's side of the game: arguments, the persistent settings folder in
// IndexedDB, the back gesture, the log, and the figures the browser tests read.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var persist = '/persist';
  var query = new URLSearchParams(location.search);
  var args = ['--assets', '/assets', '--settings', persist + '/settings.plist'];
  // A recording from the page's own folder: a plain file name, nothing else.
  var replay = query.get('replay');
  if (replay && /^[A-Za-z0-9_.-]+\.replay$/.test(replay)) args.push('--replay', '/' + replay);
  if (query.has('trace')) args.push('--trace', '/trace.jsonl');
  // The desktop's --language; a first visit without it follows the browser's
  // language (the game reads it from LANG, which the page sets from it).
  var lang = query.get('lang');
  if (lang && (Module.bbLanguages || []).indexOf(lang) >= 0) args.push('--language', lang);
  // The desktop's --analytics-endpoint, limited to the page's own origin
  // (the page's content policy refuses others anyway); for tests.
  var endpoint = query.get('analytics-endpoint');
  if (endpoint) {
    try {
      if (new URL(endpoint).origin === location.origin) args.push('--analytics-endpoint', endpoint);
    } catch (e) { /* not a URL: ignored like any other origin */ }
  }
  Module.arguments = args;
  Module.canvas = document.getElementById('canvas');

  var log = Module.bbLog = [];
  function line(text) {
    log.push(text);
    // The game's log is its own report, not a page error.
    console.log(text);
    var m = /^first frame drawn after/.test(text);
    if (m && Module.bbFirstFrameAt === undefined) {
      Module.bbFirstFrameAt = performance.now();
      var status = document.getElementById('status');
      if (status) status.remove();
      if (Module.bbStartPrefetch) Module.bbStartPrefetch();
    }
  }
  Module.print = line;
  Module.printErr = line;

  // By scene: the time each step took (ms) and the time from the step
  // before (the frame's whole period); the scenes in the order they came.
  Module.bbScenes = [];
  Module.bbFrameTimes = {};
  Module.bbFramePeriods = {};
  var lastStep;
  // The game's memory as each scene starts: the heap, which only grows, so
  // it shows the most the game ever held; and the bytes in use in it.
  Module.bbSceneMemory = [];
  Module.bbSceneInUse = [];
  Module.bbOnScene = function (name, inUse) {
    Module.bbScenes.push(name);
    Module.bbSceneMemory.push(Module.HEAP8 ? Module.HEAP8.length : 0);
    Module.bbSceneInUse.push(inUse);
  };
  Module.bbOnFrameTime = function (ms) {
    var scene = Module.bbScenes[Module.bbScenes.length - 1] || '';
    var now = performance.now();
    (Module.bbFrameTimes[scene] = Module.bbFrameTimes[scene] || []).push(ms);
    if (lastStep !== undefined) (Module.bbFramePeriods[scene] = Module.bbFramePeriods[scene] || []).push(now - lastStep);
    lastStep = now;
  };
  Module.bbRunEnded = false;
  Module.bbOnRunEnded = function () { Module.bbRunEnded = true; };

  // Settings: the file lives in the page's memory and is stored to IndexedDB
  // after each flush. Stores never overlap: one asked for while another runs
  // waits for it. Each store writes whole files in one transaction.
  var storing = false, again = false;
  Module.bbStores = 0;
  Module.bbStoreSettings = function () {
    if (storing) { again = true; return; }
    storing = true;
    FS.syncfs(false, function (err) {
      storing = false;
      if (err) line('settings: the browser could not store the settings (' + err + '); progress lasts until the page is closed');
      else Module.bbStores++;
      if (again) { again = false; Module.bbStoreSettings(); }
    });
  };
  Module.bbStorePending = function () { return storing || again; };
  // A store still running when the page goes cannot be finished.
  addEventListener('pagehide', function () {
    if (storing || again) line('settings: the page closed before the browser stored the last flush');
  });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(persist);
    FS.mount(IDBFS, {}, persist);
    addRunDependency('bb-settings');
    FS.syncfs(true, function (err) {
      if (err) line('settings: the browser could not load the stored settings (' + err + '); starting afresh');
      removeRunDependency('bb-settings');
    });
    if (replay && args.indexOf('--replay') >= 0) {
      addRunDependency('bb-replay');
      fetch(replay).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function (b) {
        FS.writeFile('/' + replay, new Uint8Array(b));
      }).catch(function (e) {
        line('replay: cannot load ' + replay + ' (' + e.message + ')');
      }).finally(function () { removeRunDependency('bb-replay'); });
    }
  });

  // The browser's back gesture is the game's Back: keep one entry of our
  // own on top of the history, and hand every step back to the game.
  history.pushState({ bb: 1 }, '');
  addEventListener('popstate', function () {
    if (Module._bb_web_back) Module._bb_web_back();
    history.pushState({ bb: 1 }, '');
  });
  // A hidden tab or a window without focus is background, applied at once:
  // a hidden page gets no more frames, so SDL's own window events for these
  // would only arrive, stale, once it is back. They are kept from SDL (these
  // listeners come before its own).
  // Focus and visibility both report one leaving or return of the page: the
  // game is told of each change once.
  var lastHidden = null;
  function lifecycle(hidden) {
    return function (e) {
      if (e.type !== 'visibilitychange' && e.target !== window) return;
      e.stopImmediatePropagation();
      var now = hidden() ? 1 : 0;
      if (now === lastHidden) return;
      lastHidden = now;
      if (Module._bb_web_visibility) Module._bb_web_visibility(now);
    };
  }
  addEventListener('visibilitychange', lifecycle(function () { return document.hidden; }), true);
  addEventListener('blur', lifecycle(function () { return true; }));
  addEventListener('focus', lifecycle(function () { return document.hidden; }));
  // Fingers and the mouse belong to the game, not to the page's menus.
  Module.canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
})();
