// The offline cache: the first visit stores the whole game, later visits and
// visits without a network play from it. The build writes the version and the
// file list; a new build is a new cache, and the old one goes once it is in use.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'glacette-' + VERSION;

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(c) { return c.addAll(FILES); }).then(function() {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k.indexOf('glacette-') === 0 && k !== CACHE; })
                           .map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(e) {
  if (e.request.method !== 'GET') return;
  // The page itself with its query (a seed, a test's flags) is the same page.
  e.respondWith(caches.open(CACHE).then(function(c) {
    return c.match(e.request, {ignoreSearch: true}).then(function(hit) { return hit || fetch(e.request); });
  }));
});
