#!/usr/bin/env node
// The browser test: the page of `make web` in Debian's headless Chromium, driven through the
// DevTools protocol (puppeteer-core), at a phone's viewport with touch.
//
//   node tests/web/browser_test.cjs --web build-web --native build/tutorial [--out DIR]
//
// - The page fits the phone's screen (letterboxed portrait, nothing to scroll), and the game
//   starts: a touch on the title moves it on, and touches and drags alone play the first turn
//   (the page's automation channel only looks, the touches go through the browser).
// - The same automation script, run headless by the native program and by the page, gives the
//   same answers and pixel-identical screenshots.
// - The web app can be installed (its manifest, our icons, no installability error), plays with
//   no network after the first visit, and a second build served in its place takes over whole at
//   the next visit.
// Each check prints "ok NAME" or "FAIL NAME: why"; the last line is "N passed, N failed" and the
// exit status is 1 if any failed. The page's screenshots and figures go to --out.
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const CANVAS = {width: 720, height: 1280};
const POPUP_SCRIPT = 0, POPUP_SELECT_DECK = 1, POPUP_MENU = 5;
// Guards against a page that never answers; none of them is a measure of speed.
const PAGE_GUARD_MS = 120000;

// The browser: --chromium, else $CHROMIUM, else the first chromium on the PATH.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter))
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  return "/usr/bin/chromium";
}

function options() {
  const o = {web: "build-web", native: "build/tutorial", out: null, chromium: findChromium()};
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "");
    if (!(key in o) || argv[i + 1] === undefined) {
      console.error("usage: browser_test.cjs --web DIR --native PROGRAM [--out DIR] [--chromium PATH]");
      process.exit(2);
    }
    o[key] = path.resolve(argv[i + 1]);
  }
  o.out = o.out || path.join(o.web, "browser-test");
  return o;
}

// ---- A static server for the page and the test's scripts, on the loopback address only ----

const TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
               ".txt": "text/plain; charset=utf-8", ".data": "application/octet-stream",
               ".webmanifest": "application/manifest+json", ".png": "image/png"};

// `roots` may be changed while the server runs (a second build served in the first one's place);
// while `server.down` is set, every request is cut off, as with no network, and counted.
function serve(roots) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    if (server.down) {
      server.refused.push(url.pathname);
      req.socket.destroy();
      return;
    }
    let file = null;
    for (const [prefix, dir] of Object.entries(roots)) {
      if (!url.pathname.startsWith(prefix)) continue;
      const p = path.normalize(path.join(dir, decodeURIComponent(url.pathname.slice(prefix.length))));
      if (p.startsWith(dir + path.sep)) file = p;
      break;
    }
    fs.readFile(file || "", (err, data) => {
      if (err) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                          "Cache-Control": "no-store"});
      res.end(data);
    });
  });
  server.down = false;
  server.refused = [];
  return new Promise(resolve => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- PNG pixels (8-bit RGB or RGBA, not interlaced), for comparing screenshots ----

function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG file");
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString("ascii", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error("unsupported PNG layout");
    } else if (kind === "IDAT") {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? row[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (row[x] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = row[x * bpp];
      out[(y * width + x) * 4 + 1] = row[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = row[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? row[x * bpp + 3] : 255;
    }
    prev = row;
  }
  return {width, height, pixels: out};
}

// Pixels that differ between two PNG files, or a message if their sizes differ.
function comparePng(a, b) {
  const pa = decodePng(a), pb = decodePng(b);
  if (pa.width !== pb.width || pa.height !== pb.height)
    return `sizes differ: ${pa.width}x${pa.height} and ${pb.width}x${pb.height}`;
  let differ = 0;
  for (let i = 0; i < pa.pixels.length; i += 4)
    if (pa.pixels.readUInt32BE(i) !== pb.pixels.readUInt32BE(i)) ++differ;
  return differ === 0 ? null : `${differ} pixels differ`;
}

// ---- The page ----

async function openPage(browser, base, query) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const errors = [];
  page.on("pageerror", e => errors.push(e.message));
  await page.goto(`${base}/index.html${query}`);
  await page.waitForFunction("window.tutorial && (tutorial.firstFrameMs !== null || tutorial.ended)",
                             {timeout: PAGE_GUARD_MS});
  page.errors = errors;
  return page;
}

// Sends one automation line to the page and waits for its answer (matched by id).
let nextId = 1;
async function command(page, cmd) {
  const id = "t" + nextId++;
  const line = JSON.stringify({...cmd, id});
  return page.evaluate(async (line, id, guard) => {
    tutorial.send(line);
    const until = performance.now() + guard;
    for (;;) {
      for (const a of tutorial.answers) {
        const parsed = JSON.parse(a);
        if (parsed.id === id) return parsed;
      }
      if (tutorial.ended || performance.now() > until) return {ok: false, error: "no answer from the page"};
      await new Promise(r => setTimeout(r, 10));
    }
  }, line, id, PAGE_GUARD_MS);
}

// Canvas pixels to page coordinates through the page's letterbox.
async function toPage(page, [x, y]) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + x * r.width / CANVAS.width, y: r.top + y * r.height / CANVAS.height};
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// A finger down, held for a few frames, and up: as a person taps.
async function touchTap(page, at) {
  const p = await toPage(page, at);
  await page.touchscreen.touchStart(p.x, p.y);
  await sleep(100);
  await page.touchscreen.touchEnd();
  await sleep(100);
}

async function touchDrag(page, from, to) {
  const a = await toPage(page, from), b = await toPage(page, to);
  await page.touchscreen.touchStart(a.x, a.y);
  await sleep(100);
  for (let i = 1; i <= 12; ++i) {
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12);
    await sleep(40);
  }
  await sleep(100);
  await page.touchscreen.touchEnd();
  await sleep(200);
}

// The title takes touches once it has faded in (frame 35).
async function titleReady(page) {
  for (let q = await command(page, {cmd: "query"}); q.ok && q.frame < 35; q = await command(page, {cmd: "query"})) await sleep(50);
}

// The game's facts once it has left the title, or after a few seconds on it.
async function leftTitle(page) {
  let q = await command(page, {cmd: "query"});
  for (let i = 0; i < 50 && q.state === 0; ++i, q = await command(page, {cmd: "query"})) await sleep(50);
  return q;
}

function rectCentre(r) { return [r[0] + r[2] / 2, r[1] + r[3] / 2]; }

// A page on the title, ready for touches, with any kept duel set aside for a fresh one.
async function freshDuelPage(browser, base) {
  const page = await openPage(browser, base, "?automation&mute");
  await titleReady(page);
  const offer = await command(page, {cmd: "find", node: "ContinueOffer"});
  if (offer.active) await command(page, {cmd: "tap", node: "btnFresh"});
  return page;
}

// Plays as playerMove does until `done` holds for a query answer (or nothing more can be done for
// a long while); `onMove` hears each move made. Returns the last answer.
async function playUntil(page, done, onMove = async () => {}) {
  let q = await command(page, {cmd: "query"});
  for (let round = 0; round < 2000 && q.ok && !done(q); ++round) {
    const move = await playerMove(page);
    if (move) await onMove(move);
    else await sleep(50);
    q = await command(page, {cmd: "query"});
  }
  return q;
}

// What a player sees of the duel in a query answer: the state, life points and every list.
const boardOf = a => JSON.stringify(["state", "deck", "lp", "hand", "computer_hand", "board", "computer_board",
                                     "grave", "computer_grave"].map(k => k === "state" || k === "deck" || k === "lp" ? a[k]
    : a[k].map(c => [c.card, c.slot, c.face_up, c.def])));

// One move of a player who does what the guide asks: read on, pick the first deck, draw when the
// deck is armed, drag the cards the arrows point at, touch what is armed. Returns what was done,
// or null.
async function playerMove(page) {
  const q = await command(page, {cmd: "query"});
  if (!q.ok) throw new Error("query: " + q.error);
  if (q.state === 0) {
    await touchTap(page, [360, 640]);
    return "title";
  }
  if (q.state === 3 && q.popups.includes(POPUP_SELECT_DECK)) {
    const f = await command(page, {cmd: "find", node: "btnSelect_Y"});
    if (f.found && f.active && f.hit) {
      await touchTap(page, rectCentre(f.rect));
      return "deck";
    }
  }
  const arrowed = q.hand.find(c => c && c.arrow);
  if (arrowed && !q.popup_root) {
    const tip = arrowed.arrow;
    const slot = q.slots.player.reduce((best, s) =>
      Math.hypot(s.center[0] - tip[0], s.center[1] - tip[1]) < Math.hypot(best.center[0] - tip[0], best.center[1] - tip[1]) ? s : best);
    await touchDrag(page, arrowed.center, slot.center);
    return "drag";
  }
  if (q.popup_root && q.popups.includes(POPUP_SCRIPT)) {
    const f = await command(page, {cmd: "find", node: "Script"});
    if (f.found && f.active && f.hit) {
      await touchTap(page, rectCentre(f.rect));
      return "read";
    }
  }
  // An armed slot of the player's side: the deck (slot 9) to draw from, or a card to touch.
  const armed = q.popup_root ? null : q.slots.player.find(s => s.hit);
  if (armed) {
    await touchTap(page, armed.center);
    return armed.slot === 9 ? "draw" : "slot";
  }
  return null;
}

// ---- The offline build: its identity, the files its service worker caches, its manifest ----

const CACHE_PREFIX = "card-duel-tutorial-";
function buildOf(dir) {
  const m = /<meta name="tutorial-build" content="([0-9a-f]+)">/.exec(fs.readFileSync(path.join(dir, "index.html"), "utf8"));
  if (!m) throw new Error(`${dir}/index.html names no build`);
  return m[1];
}
function cachedFiles(dir) {
  const m = /const FILES = (\[.*\]);/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"));
  if (!m) throw new Error(`${dir}/sw.js lists no files`);
  return JSON.parse(m[1]);
}
function manifestOf(dir) { return JSON.parse(fs.readFileSync(path.join(dir, "manifest.webmanifest"), "utf8")); }

// A second build: the first one's files with a changed program, given its identity by the same
// step the build runs (cmake/web_offline.cmake).
function secondBuild(web) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tutorial-second-build-"));
  for (const f of ["tutorial.js", "tutorial.wasm", "tutorial.data", "icons"])
    fs.cpSync(path.join(web, f), path.join(dir, f), {recursive: true});
  fs.appendFileSync(path.join(dir, "tutorial.js"), "\nwindow.tutorialSecondBuild = true;\n");
  const root = path.resolve(__dirname, "..", "..");
  const r = childProcess.spawnSync("cmake", [`-DWEB_DIR=${dir}`, `-DPAGE_DIR=${path.join(root, "web")}`, "-P",
                                             path.join(root, "cmake", "web_offline.cmake")], {encoding: "utf8"});
  if (r.status !== 0) throw new Error("web_offline.cmake: " + r.stderr);
  return dir;
}

async function offlineReady(page) {
  await page.waitForFunction("tutorial.offline || tutorial.offlineError", {timeout: PAGE_GUARD_MS});
  const why = await page.evaluate(() => tutorial.offlineError);
  expect(!why, "no offline play: " + why);
}

async function cacheNames(page) { return page.evaluate(() => caches.keys()); }

// The page, opened again until the waiting build has taken over: that happens once no page of the
// old one is open, a moment after the last one closed.
async function openBuild(browser, base, query, build) {
  for (let tries = 0; ; ++tries) {
    const page = await openPage(browser, base, query);
    if (await page.evaluate(() => tutorial.build) === build || tries === 20) return page;
    await page.close();
    await sleep(250);
  }
}

// ---- The checks ----

const results = [];
// The browser the checks run in; a check's pages are closed after it, failed or not, so that a
// page left open (whose service worker then stays in charge) cannot fail the checks after it.
let checkBrowser = null;
async function check(name, fn) {
  const before = checkBrowser ? await checkBrowser.pages() : [];
  try {
    await fn();
    results.push(true);
    console.log(`ok ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
  if (checkBrowser)
    for (const p of await checkBrowser.pages())
      if (!before.includes(p) && !p.isClosed()) await p.close();
}
function expect(cond, why) {
  if (!cond) throw new Error(why);
}

function runNative(program, script, dir, env = process.env) {
  const r = childProcess.spawnSync(program, ["--headless", "--script", script], {cwd: dir, encoding: "utf8", env});
  if (r.status !== 0) throw new Error(`${program} exited with ${r.status}: ${r.stderr}`);
  return r.stdout.split("\n").filter(l => l !== "");
}

async function main() {
  const o = options();
  for (const f of ["index.html", "sw.js", "manifest.webmanifest", "tutorial.js", "tutorial.wasm", "tutorial.data"])
    if (!fs.existsSync(path.join(o.web, f))) {
      console.log(`FAIL browser build: ${path.join(o.web, f)} is missing (run make web)`);
      console.log("0 passed, 1 failed");
      process.exit(1);
    }
  fs.mkdirSync(o.out, {recursive: true});
  const testDir = __dirname;
  const roots = {"/test/": testDir, "/": o.web};
  const server = await serve(roots);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: o.chromium, headless: true,
    // Software WebGL is what a machine without a GPU has; no background connections (a closed
    // network refuses them). Chromium will not start as root with its sandbox, so only root goes
    // without it.
    args: ["--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run", ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
  checkBrowser = browser;
  const figures = {};
  try {
    await check("the first download is at most 3 MB gzipped", async () => {
      let gzip = 0;
      figures.bytes = {};
      // What the first visit downloads: the service worker and the files it caches.
      for (const f of ["sw.js", ...cachedFiles(o.web).map(f => f[0])]) {
        const data = fs.readFileSync(path.join(o.web, f));
        const packed = zlib.gzipSync(data, {level: 9}).length;
        figures.bytes[f] = {raw: data.length, gzip: packed};
        gzip += packed;
      }
      figures.bytes.total_gzip = gzip;
      expect(gzip <= 3 * 1024 * 1024, `${gzip} bytes gzipped`);
      // Fetched by the browser only when the game is added to a home screen.
      for (const icon of manifestOf(o.web).icons) figures.bytes[icon.src] = {raw: fs.statSync(path.join(o.web, icon.src)).size};
    });

    await check("the page fits a phone's screen, the title moves on at a touch, and the sound starts with it", async () => {
      const page = await openPage(browser, base, "?automation");
      expect(!page.errors.length, "page errors: " + page.errors.join("; "));
      expect(!(await page.evaluate(() => tutorial.ended)), "the run ended: " + (await page.evaluate(() => tutorial.log.join("\n"))));
      const layout = await page.evaluate(() => {
        const b = document.getElementById("canvas").getBoundingClientRect();
        return {left: b.left, top: b.top, width: b.width, height: b.height, innerWidth, innerHeight,
                scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight};
      });
      expect(layout.width <= layout.innerWidth + 0.5 && layout.height <= layout.innerHeight + 0.5,
             `the canvas ${layout.width}x${layout.height} overflows ${layout.innerWidth}x${layout.innerHeight}`);
      expect(Math.abs(layout.width / layout.height - 720 / 1280) < 0.01, "the canvas is not 720:1280");
      expect(Math.abs(layout.width - layout.innerWidth) < 1 || Math.abs(layout.height - layout.innerHeight) < 1,
             "the canvas does not fill the screen's width or height");
      expect(layout.scrollW <= layout.innerWidth && layout.scrollH <= layout.innerHeight, "the page scrolls");
      // The title takes touches once it has faded in.
      const w = await command(page, {cmd: "wait", until: {node_active: "imgTitleBackground"}, max_frames: 300});
      expect(w.ok, "the title never showed: " + JSON.stringify(w));
      await titleReady(page);
      await page.screenshot({path: path.join(o.out, "phone_title.png")});
      const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
      // A phone holds the sound back until a touch; the test's own calls count as user gestures
      // for Chromium, so the page is put back into that state first.
      await page.evaluate(() => Module.SDL2.audioContext.suspend());
      const audioBefore = await audio();
      expect(audioBefore === "suspended", `the sound is ${audioBefore} before the first touch`);
      await touchTap(page, [360, 640]);
      const audioAfter = await audio();
      expect(audioAfter === "running", `the sound is ${audioAfter} after the first touch`);
      const q = await leftTitle(page);
      expect(q.state >= 1, `still in state ${q.state} after the touch`);
      await page.close();
    });

    await check("a bad option in the address ends the run with the program's reason on the page", async () => {
      const page = await openPage(browser, base, "?state=99");
      await page.waitForFunction("tutorial.ended", {timeout: PAGE_GUARD_MS});
      const shown = await page.evaluate(() => ({status: tutorial.status, text: document.getElementById("message").textContent}));
      expect(shown.status === 2, `the run ended with ${shown.status}`);
      expect(/^tutorial: .*--state/.test(shown.text), `the page says: ${shown.text}`);
      await page.close();
    });

    await check("a mouse click on the title moves it on", async () => {
      const page = await openPage(browser, base, "?automation&mute");
      await titleReady(page);
      const p = await toPage(page, [360, 640]);
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await sleep(100);
      await page.mouse.up();
      const q = await leftTitle(page);
      expect(q.state >= 1, `still in state ${q.state} after the click`);
      await page.close();
    });

    await check("touches and drags play the first turn in the browser", async () => {
      const page = await openPage(browser, base, "?automation&mute");
      figures.first_frame_ms = Math.round(await page.evaluate(() => tutorial.firstFrameMs));
      const moves = [];
      let q = await command(page, {cmd: "query"});
      for (let round = 0; round < 2000 && q.ok && q.state < 9; ++round) {
        const move = await playerMove(page);
        if (process.env.BROWSER_TEST_VERBOSE) console.log(`  state ${q.state} popups ${q.popups} frame ${q.frame}: ${move}`);
        if (move) moves.push(move);
        else await sleep(50);
        q = await command(page, {cmd: "query"});
      }
      await page.screenshot({path: path.join(o.out, "phone_first_turn.png")});
      expect(q.state >= 9, `stopped in state ${q.state} after ${moves.length} moves (${moves.slice(-5).join(", ")})`);
      expect(q.board.length >= 2, `the board holds ${q.board.length} cards after the first summons`);
      expect(moves.includes("draw") && moves.includes("drag"), "the turn was played without a draw or a drag");
      const log = await page.evaluate(() => tutorial.log);
      expect(!log.some(l => /fault/.test(l)), "the game logged: " + log.join("; "));
      const spread = list => {
        list.sort((a, b) => a - b);
        const pick = p => Math.round(list[Math.min(list.length - 1, Math.floor(list.length * p))] * 10) / 10;
        return {count: list.length, median: pick(0.5), p95: pick(0.95), max: pick(1)};
      };
      figures.frame_ms = spread(await page.evaluate(() => tutorial.frameMs.slice()));
      figures.animation_frame_ms = spread(await page.evaluate(() => tutorial.tickMs.slice()));
      await page.close();
    });

    await check("a touch the browser cancels sends a held card home, and the next drag plays it", async () => {
      const page = await freshDuelPage(browser, base);
      const arrowedNow = a => a.popup_root ? null : a.hand.find(c => c && c.arrow);
      let q = await playUntil(page, arrowedNow);
      const card = arrowedNow(q);
      expect(card, `no card to drag came up (state ${q.state})`);
      const onBoard = q.board.length;
      // Held and carried over its slot, then the browser cancels the touch (as a phone does when a
      // call or a system gesture takes it): the card goes back, nothing is placed.
      const a = await toPage(page, card.center), b = await toPage(page, card.arrow);
      const cdp = await page.createCDPSession();
      const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {type, touchPoints: type === "touchCancel" ? [] : [{x, y}]});
      await touch("touchStart", a.x, a.y);
      await sleep(100);
      for (let i = 1; i <= 10; ++i) {
        await touch("touchMove", a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10);
        await sleep(40);
      }
      await touch("touchCancel");
      await sleep(1000);
      q = await command(page, {cmd: "query"});
      const home = q.hand.find(c => c && c.id === card.id);
      expect(home && Math.hypot(home.center[0] - card.center[0], home.center[1] - card.center[1]) < 2,
             `the card did not go home: ${JSON.stringify(home)} (it was at ${card.center})`);
      expect(q.board.length === onBoard, `a cancelled touch placed a card (${onBoard} to ${q.board.length} on the board)`);
      expect((await playerMove(page)) === "drag", "the next move was not the drag");
      await sleep(500);
      q = await command(page, {cmd: "query"});
      expect(q.board.length === onBoard + 1, `the drag after the cancel placed nothing (${q.board.length} on the board)`);
      const log = await page.evaluate(() => tutorial.log);
      expect(!log.some(l => /fault/.test(l)), "the game logged: " + log.join("; "));
      await page.close();
    });

    await check("a page reloaded in the middle of the duel offers to continue it, and continuing brings back the same board", async () => {
      const page = await freshDuelPage(browser, base);
      const q = await playUntil(page, a => a.state >= 9);
      expect(q.state >= 9, `the duel stopped in state ${q.state} before the reload`);
      await sleep(3000);  // the summons' animations end; the duel waits for the player
      const before = await command(page, {cmd: "query"});
      await page.reload();
      await page.waitForFunction("tutorial.firstFrameMs !== null || tutorial.ended", {timeout: PAGE_GUARD_MS});
      await titleReady(page);
      const offered = await command(page, {cmd: "find", node: "ContinueOffer"});
      expect(offered.active, "the title offers no continue after the reload");
      const resumed = await command(page, {cmd: "resume"});
      expect(resumed.ok, "resume: " + JSON.stringify(resumed));
      const after = await command(page, {cmd: "query"});
      expect(boardOf(after) === boardOf(before), `the board after continuing differs:\n  ${boardOf(before)}\n  ${boardOf(after)}`);
      await command(page, {cmd: "tap", node: "btnMenu"});
      await page.close();
    });

    await check("the pause menu sees a step again and starts a lesson, and the speed control and a hold speed the duel up", async () => {
      const page = await freshDuelPage(browser, base);
      const tapNode = async name => {
        const f = await command(page, {cmd: "find", node: name});
        expect(f.found && f.active && f.hit, `${name} cannot be touched: ${JSON.stringify(f)}`);
        await touchTap(page, rectCentre(f.rect));
      };
      // Right after the deck choice the cards are dealt and nothing is asked of the player: a
      // finger held on an empty spot plays the deal at the hold's speed until it is lifted.
      let held = null;
      let q = await playUntil(page, a => a.state >= 9, async move => {
        if (move !== "deck" || held !== null) return;
        const spot = await toPage(page, [20, 680]);
        await page.touchscreen.touchStart(spot.x, spot.y);
        held = false;
        for (let i = 0; i < 60 && !held; ++i, await sleep(50)) held = (await command(page, {cmd: "query"})).speed.hold;
        await page.touchscreen.touchEnd();
        await sleep(100);
        expect(!(await command(page, {cmd: "query"})).speed.hold, "the hold's speed outlived the finger");
      });
      expect(held, held === null ? "the deck was never chosen" : "a finger held during the deal did not speed it up");
      expect(q.state >= 9, `the duel stopped in state ${q.state}`);
      await sleep(3000);
      const before = await command(page, {cmd: "query"});
      await tapNode("btnSpeed");
      expect((await command(page, {cmd: "query"})).speed.base === 2, "the speed control did not set 2x");
      await tapNode("btnSpeed");
      expect((await command(page, {cmd: "query"})).speed.base === 1, "the speed control did not go back to 1x");

      await tapNode("btnMenu");
      await tapNode("btnRewind");
      q = await command(page, {cmd: "query"});
      expect(q.state === before.state && q.frame < before.frame && !q.popups.includes(POPUP_MENU),
             `seeing the step again left state ${q.state} frame ${q.frame} (from state ${before.state} frame ${before.frame}), popups ${q.popups}`);

      const lesson = 4;
      await tapNode("btnMenu");
      await tapNode("btnLessons");
      await tapNode(`btnLesson${lesson - 1}`);
      const inLesson = await command(page, {cmd: "query"});
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tutorial-native-"));
      const script = path.join(dir, "lesson.txt");
      fs.writeFileSync(script, JSON.stringify({cmd: "lesson", deck: 0, lesson}) + "\n" + JSON.stringify({cmd: "query"}) + "\n");
      const native = runNative(o.native, script, dir, {...process.env, XDG_DATA_HOME: dir, XDG_CONFIG_HOME: dir});
      fs.rmSync(dir, {recursive: true, force: true});
      const expected = JSON.parse(native[native.length - 1]);
      expect(boardOf(inLesson) === boardOf(expected),
             `lesson ${lesson} in the browser differs from the native one:\n  ${boardOf(expected)}\n  ${boardOf(inLesson)}`);
      expect(!page.errors.length, page.errors.join("; "));
      await page.close();
    });

    await check("the same script gives the same answers and pixels as the native program", async () => {
      const script = path.join(testDir, "same_answers.txt");
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tutorial-native-"));
      const native = runNative(o.native, script, dir);
      const page = await openPage(browser, base, "?headless&script=/test/same_answers.txt");
      await page.waitForFunction("tutorial.ended", {timeout: PAGE_GUARD_MS});
      const status = await page.evaluate(() => tutorial.status);
      expect(status === 0, `the page's run ended with ${status}: ` + (await page.evaluate(() => tutorial.log.join("\n"))));
      const answers = await page.evaluate(() => tutorial.answers);
      fs.writeFileSync(path.join(o.out, "answers_native.txt"), native.join("\n") + "\n");
      fs.writeFileSync(path.join(o.out, "answers_browser.txt"), answers.join("\n") + "\n");
      expect(answers.length === native.length, `${answers.length} answers in the browser, ${native.length} natively`);
      const differ = answers.findIndex((a, i) => a !== native[i]);
      expect(differ < 0, `answer ${differ + 1} differs:\n  native:  ${native[differ]}\n  browser: ${answers[differ]}`);
      const shots = fs.readFileSync(script, "utf8").split("\n").filter(l => l.startsWith("{"))
        .map(l => JSON.parse(l)).filter(c => c.cmd === "screenshot").map(c => c.path);
      expect(shots.length > 0, "the script takes no screenshot");
      const problems = [];
      for (const shot of shots) {
        const browserPng = Buffer.from(await page.evaluate(p => {
          const bytes = tutorial.file("/" + p);
          let s = "";
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          return btoa(s);
        }, shot), "base64");
        fs.writeFileSync(path.join(o.out, "browser_" + shot), browserPng);
        const diff = comparePng(fs.readFileSync(path.join(dir, shot)), browserPng);
        if (diff) problems.push(`${shot}: ${diff}`);
      }
      figures.screenshots_compared = shots.length;
      fs.rmSync(dir, {recursive: true, force: true});
      expect(!problems.length, problems.join("; "));
      await page.close();
    });

    await check("the web app can be installed: its manifest and icons are found and the browser names no installability error", async () => {
      const page = await openPage(browser, base, "?mute");
      await offlineReady(page);
      const cdp = await page.target().createCDPSession();
      const got = await cdp.send("Page.getAppManifest");
      expect(got.url.endsWith("/manifest.webmanifest"), "the page links no manifest: " + got.url);
      expect(!got.errors.length, "manifest errors: " + JSON.stringify(got.errors));
      const manifest = JSON.parse(got.data);
      expect(manifest.name === "카드 듀얼 튜토리얼" && manifest.short_name, `named ${manifest.name} / ${manifest.short_name}`);
      expect(["fullscreen", "standalone"].includes(manifest.display) && manifest.orientation === "portrait",
             `display ${manifest.display}, orientation ${manifest.orientation}`);
      const sizes = new Set();
      for (const icon of manifest.icons) {
        const png = decodePng(fs.readFileSync(path.join(o.web, icon.src)));
        expect(`${png.width}x${png.height}` === icon.sizes, `${icon.src} is ${png.width}x${png.height}, not ${icon.sizes}`);
        sizes.add(`${icon.sizes} ${icon.purpose}`);
      }
      for (const want of ["192x192 any", "512x512 any", "512x512 maskable"]) expect(sizes.has(want), "no icon " + want);
      const errors = (await cdp.send("Page.getInstallabilityErrors")).installabilityErrors;
      expect(!errors.length, "installability errors: " + JSON.stringify(errors));
      await cdp.detach();
      await page.close();
    });

    await check("after the first visit the game starts with no network: a reload shows the title and a tap moves it on", async () => {
      const page = await openPage(browser, base, "?automation&mute");
      await offlineReady(page);
      const build = await page.evaluate(() => tutorial.build);
      const cdp = await page.target().createCDPSession();
      await cdp.send("Network.enable");
      await cdp.send("Network.emulateNetworkConditions", {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      server.down = true;
      server.refused = [];
      try {
        await page.reload();
        await page.waitForFunction("tutorial.firstFrameMs !== null || tutorial.ended", {timeout: PAGE_GUARD_MS});
        expect(!(await page.evaluate(() => tutorial.ended)), "the run ended: " + (await page.evaluate(() => tutorial.log.join("\n"))));
        expect(await page.evaluate(() => tutorial.build) === build, "another build came up offline");
        await page.waitForFunction("tutorial.offline", {timeout: PAGE_GUARD_MS});
        expect(await page.evaluate(() => document.getElementById("note").classList.contains("hidden")),
               "the page tells again at every visit that it plays offline");
        const w = await command(page, {cmd: "wait", until: {node_active: "imgTitleBackground"}, max_frames: 300});
        expect(w.ok, "the title never showed offline: " + JSON.stringify(w));
        await titleReady(page);
        await page.screenshot({path: path.join(o.out, "phone_offline_title.png")});
        await touchTap(page, [360, 640]);
        const q = await leftTitle(page);
        expect(q.state >= 1, `still in state ${q.state} after the touch, offline`);
        // The browser may look for a new service worker; nothing else may need the network.
        const needed = server.refused.filter(p => p !== "/sw.js");
        expect(!needed.length, "the page asked the network for " + needed.join(", "));
      } finally {
        server.down = false;
        await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
        await cdp.detach();
      }
      await page.close();
    });

    // Last: the second build stays installed in the browser afterwards.
    await check("a second build served in the first one's place takes over whole at the next visit", async () => {
      const first = buildOf(o.web);
      const dir = secondBuild(o.web);
      const second = buildOf(dir);
      try {
        expect(second !== first, "the second build has the first one's identity " + first);
        let page = await openPage(browser, base, "?mute");
        await offlineReady(page);
        await page.close();
        roots["/"] = dir;
        // The first build's page, from its cache, finds the second build and caches it to come.
        page = await openPage(browser, base, "?mute");
        expect(await page.evaluate(() => tutorial.build) === first, "the first build's cache did not serve the page");
        expect(!(await page.evaluate(() => window.tutorialSecondBuild)), "the first build's page runs the second build's program");
        await page.waitForFunction(b => tutorial.update === b, {timeout: PAGE_GUARD_MS}, second);
        await page.close();
        // The next visit is the second build, whole, and the first one's cache is gone.
        page = await openBuild(browser, base, "?automation&mute", second);
        expect(await page.evaluate(() => tutorial.build) === second, "the next visit is still build " + first);
        expect(await page.evaluate(() => window.tutorialSecondBuild === true), "the second build's page runs the first build's program");
        await offlineReady(page);
        const names = await cacheNames(page);
        expect(JSON.stringify(names) === JSON.stringify([CACHE_PREFIX + second]), "the caches are " + JSON.stringify(names));
        const w = await command(page, {cmd: "wait", until: {node_active: "imgTitleBackground"}, max_frames: 300});
        expect(w.ok, "the second build's title never showed: " + JSON.stringify(w));
        await page.close();
      } finally {
        roots["/"] = o.web;
        fs.rmSync(dir, {recursive: true, force: true});
      }
    });
  } finally {
    await browser.close();
    server.close();
  }
  fs.writeFileSync(path.join(o.out, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log("browser figures: " + JSON.stringify(figures));
  const passed = results.filter(r => r).length, failed = results.length - passed;
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => {
  console.log(`FAIL browser test: ${e.stack || e.message}`);
  console.log(`${results.filter(r => r).length} passed, ${results.filter(r => !r).length + 1} failed`);
  process.exit(1);
});
