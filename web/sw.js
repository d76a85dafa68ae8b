// The page's service worker: it keeps one build's app shell and every
// package fetched, so the game plays with the network gone. Each build has
// a cache of its own; a new build's worker waits until the page hands over
// at its next start (loader.js), then the caches of the builds before go.
'use strict';
var BUILD = 'bb-@bb_build@';
var SHELL = @bb_shell@;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(BUILD).then(function (c) { return c.addAll(SHELL); }));
});

self.addEventListener('message', function (e) {
  if (e.data === 'take-over') return self.skipWaiting();
  // The page has every package: keep the ones not kept yet, then answer.
  if (e.data && e.data.keep) {
    e.waitUntil(caches.open(BUILD).then(function (c) {
      return Promise.all(e.data.keep.map(function (u) {
        return c.match(u).then(function (hit) { return hit || c.add(u); });
      }));
    }).then(function () { e.ports[0].postMessage('kept'); }, function () { e.ports[0].postMessage('failed'); }));
  }
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('bb-') === 0 && n !== BUILD; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var req = e.request, url = new URL(req.url);
  // Only the page's own files; a query (an analytics hit) is never kept.
  if (req.method !== 'GET' || url.origin !== location.origin) return;
  if (req.mode === 'navigate') {
    e.respondWith(caches.open(BUILD).then(function (c) {
      return c.match('index.html').then(function (hit) { return hit || fetch(req); });
    }));
    return;
  }
  if (url.search) return;
  e.respondWith(caches.open(BUILD).then(function (c) {
    return c.match(req).then(function (hit) {
      return hit || fetch(req).then(function (r) {
        if (r.ok) c.put(req, r.clone());
        return r;
      });
    });
  }));
});
