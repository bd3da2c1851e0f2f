// The offline copy: every file of the page is cached on the first visit, so the next one starts
// without the network. scripts/web-build writes this build's file list and version into the line below.
const BUILD = self.STARWRECK_BUILD || { version: 'dev', files: [] };
const CACHE = 'starwreck-' + BUILD.version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD.files)).then(() => self.skipWaiting()));
});

// A new build's worker drops the copies of older builds.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('starwreck-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The cached copy first (it is this build's), the network for anything else; the address's query (the
// game's command line) does not make another file.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
      .then((hit) => hit || fetch(event.request)));
});
