// The page's service worker (sw.js in the page's folder): keeps one build's files, so that the
// page plays offline after one visit. Every file of a build has the build's hash in its name
// (?v=HASH), so the page that is shown fetches exactly its own build's files: the page itself
// comes from the network while there is one (a new build shows at once) and from this build's
// cache without it. A new build's worker caches its own files, takes over and deletes the older
// caches. The build writes @LULLAWAY_BUILD@ in (stamp_page.cmake).
'use strict';
const Build = '@LULLAWAY_BUILD@';
const CacheName = 'lullaway-' + Build;
const Files = ['./', 'lullaway.js', 'lullaway.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
               'icon-maskable.png'].map((name) => (name === './' ? name : name + '?v=' + Build));

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('lullaway-') && name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.open(CacheName).then((cache) => cache.match('./'))));
    return;
  }
  event.respondWith(caches.open(CacheName).then((cache) => cache.match(request)).then((hit) => hit || fetch(request)));
});
