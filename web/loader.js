// The page's loader, run before the game's script: it shows the game's
// splash picture at once with a bar counting the bytes as they come, fetches
// the program and the first package side by side, and later each level's
// package when the game asks for it (or in idle time before). A fetch that
// fails says so in a sentence, with a button to try again.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  'use strict';
  var loading = document.getElementById('status');
  var bar = document.getElementById('bar-fill');
  var message = document.getElementById('message');
  var retry = document.getElementById('retry');
  var wait = document.getElementById('wait');
  var waitBar = document.getElementById('wait-fill');
  var waitMessage = document.getElementById('wait-message');
  var waitRetry = document.getElementById('wait-retry');

  // Each fetch counts its bytes; the bar shows the ones the screen waits for.
  function fetchBytes(url, known, onBytes) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
      if (!r.body) return r.arrayBuffer().then(function (b) { onBytes(b.byteLength); return new Uint8Array(b); });
      var reader = r.body.getReader(), chunks = [], got = 0;
      return (function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var out = chunks.length === 1 ? chunks[0] : new Uint8Array(got), at = 0;
            if (chunks.length !== 1) chunks.forEach(function (c) { out.set(c, at); at += c.length; });
            if (known && got !== known) throw new Error(url + ': ' + got + ' bytes, not ' + known);
            return out;
          }
          chunks.push(step.value);
          got += step.value.length;
          onBytes(step.value.length);
          return next();
        });
      })();
    });
  }

  // ---- the first screen: program, package table, splash, first package -----
  var firstTotal = 0, firstGot = 0;
  function firstBytes(n) {
    firstGot += n;
    if (firstTotal) bar.style.width = Math.min(100, (100 * firstGot) / firstTotal).toFixed(1) + '%';
  }
  function failed(e) {
    console.warn('page: ' + e.message);
    message.textContent = 'The game could not be loaded. Check the connection to the network, then try again.';
    message.hidden = false;
    retry.hidden = false;
  }
  retry.addEventListener('click', function () { location.reload(); });

  var wasm = fetchBytes('index.wasm', 0, firstBytes);
  var table = fetch('packages.json').then(function (r) {
    if (!r.ok) throw new Error('packages.json: HTTP ' + r.status);
    return r.json();
  });
  var packages = {};   // name -> { state: 'in' once stored, promise while coming, got: bytes so far }
  var fsReady = false, pendingFiles = [];

  function writeFiles(p, bytes) {
    p.files.forEach(function (f) {
      var names = [f[0]].concat(f.slice(3));
      names.forEach(function (name, i) {
        var path = '/assets/' + name, dir = path.slice(0, path.lastIndexOf('/'));
        if (dir !== '/assets') FS.createPath('/', dir.slice(1), true, true);
        // A name with the same contents as another is a link to it.
        if (i === 0) FS.writeFile(path, bytes.subarray(f[1], f[1] + f[2]));
        else FS.symlink('/assets/' + f[0], path);
      });
    });
  }
  var lastSplash;  // the loading screen's picture: the splash package is that one file
  function store(name, p, bytes) {
    if (name === 'splash') lastSplash = bytes;
    if (fsReady) writeFiles(p, bytes);
    else pendingFiles.push([p, bytes]);
    packages[name].state = 'in';
  }
  function fetchPackage(index, name, onBytes) {
    var state = packages[name] = packages[name] || {};
    if (state.state === 'in') return Promise.resolve();
    if (state.promise) return state.promise;
    var p = index.packages[name];
    state.got = 0;
    state.promise = fetchBytes(p.url, p.bytes, function (n) {
      state.got += n;
      if (onBytes) onBytes(n);
      if (state.onBytes) state.onBytes(n);
    }).then(function (bytes) { store(name, p, bytes); }, function (e) {
      state.promise = null;
      throw e;
    });
    return state.promise;
  }

  var first = table.then(function (index) {
    Module.bbIndex = index;
    // The game starts on its splash; the main screen's package follows
    // while the splash shows.
    firstTotal = index.wasm + index.packages.splash.bytes + index.packages.fonts.bytes;
    var splash = fetchPackage(index, 'splash', firstBytes).then(function () {
      // The bytes just fetched, shown without a second download.
      var img = document.getElementById('splash');
      img.src = URL.createObjectURL(new Blob([lastSplash], { type: 'image/png' }));
      img.hidden = false;
    });
    var fonts = fetchPackage(index, 'fonts', firstBytes);
    // After the program, so it takes no bandwidth from the first frame.
    Promise.all([splash, fonts, wasm]).then(function () {
      fetchPackage(index, 'shell').then(function () {
        if (Module.calledRun) Module.ccall('bb_web_package_in', null, ['string'], ['shell']);
      }, function () { /* asked for again by the game, with the wait's own message */ });
    });
    return Promise.all([splash, fonts]);
  });

  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function (r) { receive(r.instance, r.module); }, failed);
    return {};
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('bb-first-package');
    first.then(function () {
      // A language's package (lang.js) may have made it already.
      FS.createPath('/', 'assets', true, true);
      fsReady = true;
      pendingFiles.forEach(function (f) { writeFiles(f[0], f[1]); });
      pendingFiles = [];
      removeRunDependency('bb-first-package');
    }, failed);
  });
  first.catch(failed);
  wasm.catch(failed);

  // ---- a level's package: asked for by the game, else fetched when idle ----
  function needs(name) { return (Module.bbIndex.packages[name] || { needs: [] }).needs; }
  Module.bbPackageReady = function (name) {
    if (!Module.bbIndex || !Module.bbIndex.packages[name]) return true;  // no such package: nothing to wait for
    return needs(name).every(function (n) { return packages[n] && packages[n].state === 'in'; });
  };
  var waitTimer = null;
  Module.bbPackageWant = function (name) {
    var index = Module.bbIndex, list = needs(name);
    var total = 0, got = 0;
    list.forEach(function (n) {
      var s = packages[n] = packages[n] || {};
      total += index.packages[n].bytes;
      if (s.state === 'in') got += index.packages[n].bytes;
      else if (s.got) got += s.got;
    });
    function show() { waitBar.style.width = Math.min(100, (100 * got) / total).toFixed(1) + '%'; }
    list.forEach(function (n) { packages[n].onBytes = function (k) { got += k; show(); }; });
    show();
    waitMessage.hidden = waitRetry.hidden = true;
    // A package that is nearly in needs no bar flashing past.
    clearTimeout(waitTimer);
    waitTimer = setTimeout(function () { wait.hidden = false; }, 150);
    var chain = Promise.resolve();
    list.forEach(function (n) { chain = chain.then(function () { return fetchPackage(index, n); }); });
    chain.then(function () {
      clearTimeout(waitTimer);
      wait.hidden = true;
      list.forEach(function (n) { packages[n].onBytes = null; });
      Module.ccall('bb_web_package_in', null, ['string'], [name]);
    }, function (e) {
      console.warn('page: ' + e.message);
      clearTimeout(waitTimer);
      wait.hidden = false;
      waitMessage.textContent = 'The next pictures and sounds could not be loaded. Check the connection to the network, then try again.';
      waitMessage.hidden = waitRetry.hidden = false;
      waitRetry.onclick = function () { Module.bbPackageWant(name); };
    });
  };

  // Once the first screen is up, the other packages come one at a time when
  // the page is idle, the levels in their order; the service worker keeps
  // them, so the whole game plays offline after one visit.
  Module.bbPrefetched = false;
  function prefetch() {
    var index = Module.bbIndex;
    var rest = Object.keys(index.packages).filter(function (n) {
      return !packages[n] || packages[n].state !== 'in';
    }).sort(function (a, b) { return (index.packages[a].order || 0) - (index.packages[b].order || 0); });
    if (!rest.length) {
      // Those fetched before the worker took over are kept too (from the
      // browser's cache: their names never change).
      worker.then(function (w) {
        var urls = Object.keys(index.packages).map(function (n) { return index.packages[n].url; });
        if (!w) return (Module.bbPrefetched = true);
        var reply = new MessageChannel();
        reply.port1.onmessage = function () { Module.bbPrefetched = true; };
        w.postMessage({ keep: urls }, [reply.port2]);
      });
      return;
    }
    var idle = window.requestIdleCallback || function (f) { setTimeout(f, 50); };
    idle(function () {
      fetchPackage(index, rest[0]).then(prefetch, function (e) {
        // Offline or refused: tried again when a level asks for it.
        console.warn('page: ' + e.message + ' (fetched again when needed)');
      });
    });
  }
  Module.bbStartPrefetch = function () {
    Module.bbStartWorker();
    worker.then(function () { setTimeout(prefetch, 500); });
  };

  // The app shell and every package fetched are kept by the service worker,
  // registered once the first frame is up so it takes no bytes from it. A
  // new build's worker waits until the next start of the page (above), so
  // two builds' files never meet.
  // A new build's worker already waiting: it takes over now, before any of
  // this build's game runs, and the page starts again on the new build.
  if ('serviceWorker' in navigator && navigator.serviceWorker.controller) {
    navigator.serviceWorker.getRegistration().then(function (reg) {
      if (!reg || !reg.waiting) return;
      navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
      reg.waiting.postMessage('take-over');
    });
  }
  var worker = new Promise(function (resolve) {
    Module.bbStartWorker = function () {
      if (!('serviceWorker' in navigator)) return resolve(null);
      var sw = navigator.serviceWorker;
      sw.register('sw.js').then(function (reg) {
        if (sw.controller) return resolve(sw.controller);
        sw.addEventListener('controllerchange', function () { resolve(sw.controller); });
        // A worker that never takes over holds nothing back.
        setTimeout(function () { resolve(sw.controller); }, 5000);
      }, function (e) {
        console.warn('page: no service worker (' + e.message + '); the game needs the network');
        resolve(null);
      });
    };
  });
  // Full screen on the first touch or click, where the browser allows it.
  function fullScreen() {
    removeEventListener('pointerdown', fullScreen, true);
    var el = document.documentElement;
    if (document.fullscreenElement || !el.requestFullscreen) return;
    el.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () { /* refused: the page goes on in the window */ });
  }
  addEventListener('pointerdown', fullScreen, true);
})();
