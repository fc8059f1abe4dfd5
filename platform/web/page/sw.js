// The offline cache: the first visit stores the page and what its first picture
// needs, and the page adds the other packages as it goes; later visits and
// visits without a network play from it. The build writes the version and the
// file list; a new build is a new cache, and the old one goes once it is in use.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'glacette-' + VERSION;

// A name with ?v= changes with its content, so any cache holds the right bytes;
// the others (the page itself above all) are fetched past the browser's HTTP
// cache, or a host that sends max-age would hand a new build's worker the old page.
function request(url) {
  return new Request(url, /[?&]v=/.test(url) ? {} : {cache: 'reload'});
}

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(c) {
    return Promise.all(FILES.map(function(url) {
      return fetch(request(url)).then(function(r) {
        if (!r.ok) throw new Error(url + ': HTTP ' + r.status);
        return c.put(url, r);
      });
    }));
  }).then(function() {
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
