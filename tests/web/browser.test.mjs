// The page in a real browser: Debian's chromium, headless on SwiftShader (software WebGL 2), driven by
// playwright-core over the DevTools protocol, the page served on 127.0.0.1. A finger drags the astronaut
// to the first node and it mines; after a reload the ore it carried is still there; a screenshot shows
// the scene. Everything waits in frames the game reports, never in wall time (the time limits below only
// stop a hung browser). Browser and server are stopped by their process ids.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';

const ROOT = resolve(new URL('../..', import.meta.url).pathname);
const SITE = process.env.STARWRECK_WEB_DIR || join(ROOT, 'build/web');
const TOOLS = process.env.STARWRECK_WEB_TOOLS || join(ROOT, 'build/web-tools');
const CHROMIUM = process.env.STARWRECK_CHROMIUM || '/usr/bin/chromium';
const HUNG = 15 * 60 * 1000; // only a browser that stopped drawing takes this long

// A phone held upright: 360 x 640 CSS pixels at 1.5 device pixels each, so the canvas is 540 x 960.
const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 1.5, isMobile: true, hasTouch: true };
// Where the thumb rests (as the bot's: low on the left, clear of the buttons) and how far it drags.
const ANCHOR = { x: 90, y: 450 };
const DRAG = 50;

let server;
let browserServer;
let browser;
let site;

function stop(child) {
  if (child && child.exitCode === null && child.signalCode === null) process.kill(child.pid, 'SIGTERM');
}

before(async () => {
  assert.ok(existsSync(join(SITE, 'index.html')), `${SITE} has no page: scripts/web-build`);
  server = spawn('python3', [join(ROOT, 'scripts/web/serve.py'), SITE, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  site = await new Promise((done, fail) => {
    server.stdout.once('data', (d) => done(d.toString().trim()));
    server.once('exit', (code) => fail(new Error(`the web server ended (${code})`)));
  });
  const { chromium } = createRequire(join(TOOLS, 'package.json'))('playwright-core');
  // As root chromium runs only without its sandbox; playwright adds --no-sandbox when it is off.
  browserServer = await chromium.launchServer({
    executablePath: CHROMIUM,
    chromiumSandbox: process.geteuid() !== 0,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  browser = await chromium.connect(browserServer.wsEndpoint());
});

after(async () => {
  if (browser) await browser.close().catch(() => {});
  if (browserServer) stop(browserServer.process());
  stop(server);
});

const state = (page) => page.evaluate(() => Module.starwreckState());

// Waits until the game has drawn `count` more frames than `from` (or `count` in all).
async function frames(page, count, from = 0) {
  await page.waitForFunction(
    (n) => window.Module && Module.calledRun && Module._starwreck_state && Module.starwreckState() && Module.starwreckState().frames >= n,
    from + count,
    { timeout: HUNG, polling: 100 },
  );
  return state(page);
}

const carried = (s) => s.saved.Player_IRON_KEY || 0;

async function open(context, query = '') {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(site + query);
  return { page, log };
}

test('one finger walks to the first node and mines; a reload keeps the ore; the screen shows the scene', async (t) => {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  const { page, log } = await open(context, '?args=--seed+7');
  let s = await frames(page, 10);
  assert.deepEqual(s.canvas, [540, 960], 'canvas: CSS size times the device pixel ratio');
  t.diagnostic(`first frame ${s.firstFrameMs.toFixed(0)} ms after navigation`);
  assert.equal(carried(s), 0, 'a fresh game carries nothing');

  // The nearest node with ore in it.
  const [px, , pz] = s.player;
  const node = s.nodes
    .filter((n) => n.amount > 0)
    .sort((a, b) => Math.hypot(a.x - px, a.z - pz) - Math.hypot(b.x - px, b.z - pz))[0];
  assert.ok(node, 'the level has a node to mine');

  const touch = await context.newCDPSession(page);
  const finger = (type, x, y) =>
    touch.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
  assert.ok(s.soundReady, 'the sounds are made after the first frame');
  // The loudest sample the mixer hands to Web Audio, measured around the glue's pull.
  await page.evaluate(() => {
    const render = Module._starwreck_audio_render;
    Module.testPeak = 0;
    Module._starwreck_audio_render = (at, count) => {
      render(at, count);
      for (const v of Module.HEAPF32.subarray(at >> 2, (at >> 2) + count)) Module.testPeak = Math.max(Module.testPeak, Math.abs(v));
    };
  });
  await finger('touchStart', ANCHOR.x, ANCHOR.y);
  s = await frames(page, 15, s.frames); // the joystick shows after a moment's hold
  // Steer like a thumb: the drag points the way to the node (the screen's up is the level's +z), and
  // is corrected every few frames until the laser has brought ore in.
  const startFrame = s.frames;
  while (carried(s) === 0) {
    assert.ok(s.frames - startFrame < 3000, `no ore after 3000 frames; the astronaut is at ${s.player}, the node at ${node.x}, ${node.z}`);
    const dx = node.x - s.player[0];
    const dz = node.z - s.player[2];
    const length = Math.hypot(dx, dz);
    if (length > 0.8) await finger('touchMove', ANCHOR.x + (DRAG * dx) / length, ANCHOR.y - (DRAG * dz) / length);
    else await finger('touchMove', ANCHOR.x, ANCHOR.y); // at the node: stand still and mine
    s = await frames(page, 5, s.frames);
  }
  await finger('touchEnd');
  // Let it mine a little more while standing there, then read what it carries and what the node holds.
  s = await frames(page, 60, s.frames);
  const mined = carried(s);
  const left = s.nodes.find((n) => n.name === node.name).amount;
  assert.ok(mined > 0, 'the astronaut carries iron');
  assert.ok(left < node.amount, `the node gave ore (${node.amount} -> ${left})`);
  // The sound runs (a browser that waits for a gesture is given one by the first touch), and mining is heard.
  const sound = await page.evaluate(() => ({ state: Module.starwreckAudio.context.state, peak: Module.testPeak }));
  assert.equal(sound.state, 'running', 'the sound context runs');
  assert.ok(sound.peak > 0.01, `the mixer plays (peak ${sound.peak})`);

  // The screenshot: letterboxed game colours, not a blank or a single-coloured canvas.
  const png = await page.screenshot();
  const colours = await page.evaluate(async (b64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + b64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const { data } = g.getImageData(0, 0, image.width, image.height);
    const buckets = new Set();
    let dark = 0;
    let bright = 0;
    let blue = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, gr, b] = [data[i], data[i + 1], data[i + 2]];
      buckets.add((r >> 4) * 256 + (gr >> 4) * 16 + (b >> 4));
      if (r + gr + b < 30) dark++;
      if (r > 220 && gr > 220 && b > 220) bright++;
      if (b > r + 20 && b > gr) blue++;
    }
    const n = data.length / 4;
    return { buckets: buckets.size, dark: dark / n, bright: bright / n, blue: blue / n };
  }, png.toString('base64'));
  t.diagnostic(`screenshot colours: ${JSON.stringify(colours)}`);
  assert.ok(colours.buckets > 200, 'many colours: a lit 3D scene, not a cleared screen');
  assert.ok(colours.dark < 0.3, 'mostly not black');
  assert.ok(colours.bright > 0.001, 'white: the astronaut and the labels');
  assert.ok(colours.blue > 0.01, 'the landing deck is blue-grey');

  // The figures of the note (reported, never asserted).
  const timing = await page.evaluate(
    () =>
      new Promise((done) => {
        const times = [];
        const step = (now) => {
          times.push(now);
          if (times.length < 61) requestAnimationFrame(step);
          else done(times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b)[30]);
        };
        requestAnimationFrame(step);
      }),
  );
  s = await state(page);
  t.diagnostic(
    `median frame ${timing.toFixed(1)} ms; CPU per frame ${s.medianFrameCpuMs.toFixed(2)} ms ` +
      `(the game ${s.medianGameCpuMs.toFixed(2)} ms); wasm memory ${(s.memoryBytes / 1048576).toFixed(0)} MB, ` +
      `${(s.heapUsedBytes / 1048576).toFixed(1)} MB of it in use`,
  );

  // Reload once the ore is in a copy in IndexedDB (the autosave makes one within 5 s of play): the new
  // page reads it back. The copy begun as a page unloads is not waited for: IndexedDB work started then
  // is not promised to finish, and in headless Chromium it does not.
  const copies = await page.evaluate(() => Module.starwreckSyncs);
  const beforeCopy = s.frames;
  while ((await page.evaluate(() => Module.starwreckSyncs)) === copies) {
    assert.ok(s.frames - beforeCopy < 600, 'the autosave copies the save to IndexedDB within 10 s of play');
    s = await frames(page, 30, s.frames);
  }
  await page.reload();
  s = await frames(page, 10);
  assert.ok(carried(s) >= mined, `after the reload it carries ${carried(s)} iron, before it ${mined}`);
  assert.ok(s.nodes.find((n) => n.name === node.name).amount <= left, 'and the node stays mined');
  assert.ok(!log.some((l) => l.startsWith('page error')), log.filter((l) => l.startsWith('page error')).join('\n'));
});

test('a second visit starts without the network', async (t) => {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  const first = await open(context);
  await frames(first.page, 5);
  // The offline copy is complete once the page's service worker is active.
  await first.page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await first.page.close();
  await context.setOffline(true);
  const second = await open(context);
  const s = await frames(second.page, 5);
  assert.ok(s.frames >= 5, 'the game runs from the offline copy');
  assert.ok(!second.log.some((l) => l.startsWith('page error')), second.log.join('\n'));
});

test('a hidden tab pauses the game and saves it; shown again, it goes on', async (t) => {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  const { page } = await open(context, '?args=--seed+7');
  await frames(page, 30);
  // What the browser does when the player switches to another app or tab.
  const setHidden = (hidden) =>
    page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  // The browser's own animation frames, counted in the page.
  const browserFrames = (n) =>
    page.evaluate(
      (count) =>
        new Promise((done) => {
          let k = 0;
          const step = () => (++k >= count ? done() : requestAnimationFrame(step));
          requestAnimationFrame(step);
        }),
      n,
    );
  const copies = await page.evaluate(() => Module.starwreckSyncs);
  await setHidden(true);
  const hidden = await state(page);
  assert.equal(hidden.hidden, true);
  assert.equal(hidden.pendingSaves, 0, 'hiding the tab saved every change');
  await page.waitForFunction((n) => Module.starwreckSyncs > n, copies, { timeout: HUNG, polling: 'raf' });
  await browserFrames(30);
  const later = await state(page);
  assert.equal(later.frames, hidden.frames, 'no game frames while hidden');
  assert.equal(later.gameTime, hidden.gameTime, 'no game time while hidden');
  await setHidden(false);
  const back = await frames(page, 10, later.frames);
  assert.ok(back.gameTime > later.gameTime, 'shown again, the game goes on');
});

test('bad scene data stops the page with the line the desktop prints', async (t) => {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  const { page } = await open(context, '?args=--scene+/assets/no-such-scene.json');
  await page.waitForFunction(() => document.querySelector('#loading.failed'), null, { timeout: HUNG, polling: 100 });
  const line = await page.textContent('#status');
  assert.match(line, /^starwreck: bad scene data: .*no-such-scene\.json/);
});

test('a second tab does not start a second game on the same save', async (t) => {
  const context = await browser.newContext(PHONE);
  t.after(() => context.close());
  const first = await open(context);
  await frames(first.page, 5);
  const second = await open(context);
  await second.page.waitForFunction(() => document.querySelector('#loading.failed'), null, { timeout: HUNG, polling: 100 });
  assert.match(await second.page.textContent('#status'), /already open in another tab/);
  assert.equal(await second.page.evaluate(() => Module.calledRun || false), false, 'no game in the second tab');
  // Once the first tab is gone, a new one plays.
  await first.page.close();
  const third = await open(context);
  const s = await frames(third.page, 5);
  assert.ok(s.frames >= 5);
});
