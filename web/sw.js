"use strict";
// The page's service worker. One build's files (page, program, data) live in one cache named for
// the build: the first visit fills it before the game starts, later visits are served from it
// with no network, and a new build fills a cache of its own while the old one goes on serving.
// The new build takes over only once no page of the old one is open, and the old cache then
// goes, so a page never mixes one build's program with another's data.
const BUILD = "@TUTORIAL_BUILD@";
const PREFIX = "card-duel-tutorial-";
const CACHE = PREFIX + BUILD;
// [name relative to this file, size in bytes]
const FILES = [@TUTORIAL_FILES@];
const NAMES = new Set(FILES.map(f => f[0]));
const SCOPE = new URL("./", self.location).href;

// Download progress for the pages waiting on the first visit.
async function report(loaded, total) {
  for (const client of await self.clients.matchAll({type: "window", includeUncontrolled: true}))
    client.postMessage({type: "progress", loaded, total});
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const total = FILES.reduce((n, f) => n + f[1], 0);
    let loaded = 0, reported = 0;
    const cache = await caches.open(CACHE);
    try {
      for (const [name] of FILES) {
        // Past the browser's own cache: an older build's file must not end up in this one.
        const response = await fetch(name, {cache: "no-store"});
        if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
        const reader = response.body.getReader();
        const chunks = [];
        for (;;) {
          const {done, value} = await reader.read();
          if (done) break;
          chunks.push(value);
          loaded += value.length;
          if (loaded - reported > total / 50) await report(reported = loaded, total);
        }
        const type = response.headers.get("Content-Type");
        await cache.put(name, new Response(new Blob(chunks), {headers: type ? {"Content-Type": type} : {}}));
      }
    } catch (e) {
      // All or nothing: a half-filled cache never serves.
      await caches.delete(CACHE);
      throw e;
    }
    await report(total, total);
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    // The first visit's page waits for this to start the game from the cache.
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(SCOPE)) return;
  let name = request.url.slice(SCOPE.length).replace(/[?#].*$/, "");
  if (request.mode === "navigate" && name === "") name = "index.html";
  // Anything else (an automation script, a file of another folder) goes to the network.
  if (!NAMES.has(name)) return;
  event.respondWith(caches.match(name, {cacheName: CACHE}).then(hit => hit || fetch(request)));
});

// The page asks which build this worker serves: its own, or one waiting to take over.
self.addEventListener("message", event => {
  if (event.data === "build" && event.ports[0]) event.ports[0].postMessage(BUILD);
});
