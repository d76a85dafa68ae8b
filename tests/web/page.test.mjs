// The page in a real headless Chromium, served from a loopback server: what a
// tablet sees and hears, the input paths, and progress kept over a reload.
// Needs the page (scripts/web) and the desktop program (for reference
// pictures). Prints the page's figures: load to first frame, download size,
// frame time per scene.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const pageDir = process.env.BB_PAGE_DIR || path.join(root, 'build-web/page');
const program = process.env.BB_PROGRAM || path.join(root, 'build/host/brightbeaker');
const chromium = process.env.BB_CHROMIUM || '/usr/lib/chromium/chromium';
const road = path.join(root, 'tools/road.replay');  // launch, level 1 played through, back at the level list
const tenLevels = path.join(root, 'tools/ten-levels.replay');  // the ten levels in a row

// A tablet's screen, not the design space's 4:3: the game stretches over it.
const viewport = { width: 1280, height: 800, hasTouch: true };
const design = { width: 1024, height: 768 };
const playButton = { x: 531, y: 499 };
const level1 = { x: 512, y: 359 };

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};
let server, origin, browser, scratch;
const requests = [];   // every URL any page asked for
const hits = [];       // analytics hits the server got
const problems = [];   // console errors, page errors, failed requests
const sent = { bytes: 0 };  // bytes of the bodies the server sent
const origins = [];         // the page's servers
let refusing = null;        // files the servers answer with 503 for now

// The page's folder as scripts/web --serve serves it: a compressed copy
// where there is one and the browser takes it.
// `site.dir` may change while it serves (a new build put in place).
function serve(site = { dir: pageDir }) {
  return new Promise((resolve) => {
    const s = http.createServer((req, res) => {
      const name = new URL(req.url, 'http://page').pathname.replace(/^\/$/, '/index.html');
      if (name === '/collect') {
        hits.push(req.url);
        res.writeHead(200, { 'Content-Type': 'image/gif' }).end();
        return;
      }
      if (refusing && refusing.test(name)) return res.writeHead(503).end();
      const recordings = { '/road.replay': road, '/ten-levels.replay': tenLevels };
      const file = recordings[name] || path.join(site.dir, path.normalize(name));
      if (!file.startsWith(site.dir) && !recordings[name]) {
        res.writeHead(403).end();
        return;
      }
      const accepted = req.headers['accept-encoding'] || '';
      const encoding = [['br', '.br'], ['gzip', '.gz']].find(([e, ext]) => accepted.includes(e) && fs.existsSync(file + ext));
      fs.readFile(encoding ? file + encoding[1] : file, (err, data) => {
        if (err) return res.writeHead(404).end();
        // Packages are named by their contents: kept for good. The rest is
        // checked again each time.
        const tag = `"${data.length}-${fs.statSync(file).mtimeMs}"`;
        const headers = {
          'Content-Type': types[path.extname(file)] || 'application/octet-stream', ETag: tag, Vary: 'Accept-Encoding',
          'Cache-Control': name.startsWith('/packages/') ? 'public, max-age=31536000, immutable' : 'no-cache',
        };
        if (req.headers['if-none-match'] === tag) return res.writeHead(304, headers).end();
        if (encoding) headers['Content-Encoding'] = encoding[0];
        sent.bytes += data.length;
        res.writeHead(200, headers).end(data);
      });
    });
    s.listen(0, '127.0.0.1', () => {
      origins.push(`http://127.0.0.1:${s.address().port}`);
      resolve({ server: s, origin: origins.at(-1), site });
    });
  });
}

// `expected`: game log lines this page is meant to write, not faults;
// `setup`: runs in the page before its own scripts, given `setupArg`;
// `aborts`: a list that takes this page's requests cut off by its own
// restart (a new build taking over reloads the page at once, dropping what
// the old one still fetched).
async function openPage(context, query = '', { expected = null, setup = null, setupArg, at = origin, aborts = null } = {}) {
  const page = await context.newPage();
  if (setup) await page.evaluateOnNewDocument(setup, setupArg);
  await page.setViewport(viewport);
  // Whatever reaches the speakers also feeds an analyser the test reads.
  await page.evaluateOnNewDocument(() => {
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const ctx = target.context;
        if (!ctx.bbAnalyser) {
          ctx.bbAnalyser = ctx.createAnalyser();
          ctx.bbAnalyser.fftSize = 2048;
          window.bbAudioContext = ctx;
        }
        connect.call(this, ctx.bbAnalyser);
      }
      return connect.call(this, target, ...rest);
    };
  });
  page.on('request', (r) => requests.push(r.url()));
  const note = (text) => problems.push(text.slice(0, 300));
  page.on('console', (m) => {
    if (m.type() === 'error') note(`console error: ${m.text()}`);
    // The game's own log: a line saying it could not load something is a fault here.
    if (m.type() === 'log' && /cannot|missing|not found|failed|could not/i.test(m.text()) && !(expected && expected.test(m.text())))
      note(`game log: ${m.text()}`);
  });
  page.on('pageerror', (e) => note(`page error: ${e.message}`));
  page.on('requestfailed', (r) => {
    if (aborts && r.failure()?.errorText === 'net::ERR_ABORTED') aborts.push(r.url());
    else note(`request failed: ${r.url()} (${r.failure()?.errorText})`);
  });
  await page.goto(`${at}/${query}`);
  return page;
}

const until = (page, fn, arg, timeout = 20000) => page.waitForFunction(fn, { timeout, polling: 100 }, arg);
const scenes = (page) => page.evaluate(() => Module.bbScenes.slice());
const waitScene = (page, name, timeout) =>
  until(page, (n) => typeof Module !== 'undefined' && Module.bbScenes && Module.bbScenes.at(-1) === n, name, timeout);
const trace = async (page) =>
  (await page.evaluate(() => FS.readFile('/trace.jsonl', { encoding: 'utf8' }))).split('\n').filter(Boolean).map((l) => JSON.parse(l));
const toPage = (p) => ({ x: (p.x * viewport.width) / design.width, y: (p.y * viewport.height) / design.height });

// Mean colour (r, g, b) of each cell of a 16 x 12 grid over a PNG, decoded by the page.
async function grid(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();  // the page's policy lets it show data: pictures, not fetch them
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, img.width, img.height).data;
    const cells = new Array(16 * 12 * 3).fill(0), counts = new Array(16 * 12).fill(0);
    for (let y = 0; y < img.height; y++)
      for (let x = 0; x < img.width; x++) {
        const cell = Math.floor((y * 12) / img.height) * 16 + Math.floor((x * 16) / img.width);
        for (let k = 0; k < 3; k++) cells[cell * 3 + k] += px[(y * img.width + x) * 4 + k];
        counts[cell]++;
      }
    return cells.map((v, i) => v / counts[Math.floor(i / 3)]);
  }, png.toString('base64'));
}
function difference(a, b) {
  let sum = 0, n = 0;
  for (let i = 0; i < a.length; i++) { sum += Math.abs(a[i] - b[i]); n++; }
  return sum / n;
}
const frame = (page) => page.screenshot({ type: 'png' });

// The desktop program's own picture of a moment, headless.
function reference(seconds) {
  const file = path.join(scratch, `ref-${seconds}.png`);
  execFileSync(program, ['--headless', '--seed', '1', '--settings', path.join(scratch, `ref-${seconds}.plist`),
    '--screenshot', `${seconds}:${file}`], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  return fs.readFileSync(file);
}

async function loudness(page, ms) {
  return page.evaluate(async (ms) => {
    const a = window.bbAudioContext && window.bbAudioContext.bbAnalyser;
    if (!a) return { peak: 0, state: 'no audio context' };
    const buf = new Float32Array(a.fftSize);
    let peak = 0;
    for (const end = performance.now() + ms; performance.now() < end;) {
      a.getFloatTimeDomainData(buf);
      for (const v of buf) peak = Math.max(peak, Math.abs(v));
      await new Promise((r) => setTimeout(r, 20));
    }
    return { peak, state: window.bbAudioContext.state };
  }, ms);
}

before(async () => {
  for (const f of ['index.html', 'index.js', 'index.wasm', 'packages.json', 'sw.js'])
    assert.ok(fs.existsSync(path.join(pageDir, f)), `${f} missing in ${pageDir}: build the page with scripts/web`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'bb-web-'));
  ({ server, origin } = await serve());
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('the splash and the main screen are drawn as the desktop draws them, stretched over the window', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context);
  await waitScene(page, 'SplashScreen');
  await until(page, () => Module.bbFirstFrameAt !== undefined);
  await new Promise((r) => setTimeout(r, 500));
  const splash = await grid(page, await frame(page));
  await waitScene(page, 'MainScreen');
  await new Promise((r) => setTimeout(r, 6000));  // its title and buttons have come in
  const main = await grid(page, await frame(page));

  const refSplash = await grid(page, reference(0.5));
  const refMain = await grid(page, reference(8));
  // Each frame is close to its own reference (moving bubbles and a leaf
  // apart: here under 0.5) and far from the other one (about 25).
  assert.ok(difference(splash, refSplash) < 3, `splash differs by ${difference(splash, refSplash)}`);
  assert.ok(difference(main, refMain) < 3, `main screen differs by ${difference(main, refMain)}`);
  assert.ok(difference(splash, refMain) > 15 && difference(main, refSplash) > 15, 'the two screens look alike');

  const m = await page.evaluate(() => ({ firstFrame: Module.bbFirstFrameAt }));
  console.log(`figure: page load to first frame ${m.firstFrame.toFixed(0)} ms`);
  await context.close();
});

test('a tap on Play sounds, brings the warning and the level list; Back, the back gesture and a hidden tab', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, '?trace');
  await waitScene(page, 'MainScreen');
  await new Promise((r) => setTimeout(r, 4000));
  const before = await grid(page, await frame(page));
  // A tablet's browser holds sound back until the first touch; headless
  // Chromium runs the audio context at once, so only the sound after the
  // tap is checked here.
  const p = toPage(playButton);
  await page.touchscreen.tap(p.x, p.y);
  const sound = await loudness(page, 1500);
  assert.equal(sound.state, 'running');
  assert.ok(sound.peak > 0.01, `the output is silent after the first tap (peak ${sound.peak})`);
  // The first tap also took the page to full screen.
  assert.equal(await page.evaluate(() => !!document.fullscreenElement), true, 'not full screen after the first tap');
  const events = await trace(page);
  assert.ok(events.some((e) => e.event === 'effect-play' && /without adult supervision/.test(e.file)),
    'the tap on Play did not bring the warning');
  const warning = await grid(page, await frame(page));
  assert.ok(difference(warning, before) > 5, 'nothing changed on the screen after the tap on Play');
  await waitScene(page, 'LevelScreen', 15000);
  await new Promise((r) => setTimeout(r, 2000));  // the list has come in

  // Escape is Back: the level list goes back to the main screen.
  await page.keyboard.press('Escape');
  await waitScene(page, 'MainScreen', 5000);
  // The back gesture too, once the level list is there again (by mouse this time).
  const q = toPage(playButton);
  await new Promise((r) => setTimeout(r, 3000));
  await page.mouse.click(q.x, q.y);
  await waitScene(page, 'LevelScreen', 15000);
  await new Promise((r) => setTimeout(r, 2000));
  await page.goBack();
  await waitScene(page, 'MainScreen', 5000);
  assert.equal(new URL(page.url()).origin, origin, 'the back gesture left the page');

  // A hidden tab sends the game to the background; shown again, it comes back.
  const volumes = async () => (await trace(page)).filter((e) => e.event === 'music-volume').map((e) => e.value);
  const visible = await volumes();
  const other = await context.newPage();
  await other.bringToFront();
  await until(page, () => document.visibilityState === 'hidden');
  // Silent while hidden, not only once shown again.
  const hidden = await volumes();
  assert.equal(hidden.length, visible.length + 1, `music volumes while hidden ${hidden}`);
  assert.equal(hidden.at(-1), 0, `music volumes while hidden ${hidden}`);
  await page.bringToFront();
  await until(page, () => document.visibilityState === 'visible');
  await new Promise((r) => setTimeout(r, 500));
  const shown = await volumes();
  assert.equal(shown.length, hidden.length + 1, `music volumes ${shown}`);
  assert.ok(shown.at(-1) > 0, `music volumes ${shown}`);
  await context.close();
});

// A server of its own, stopped after the first visit: the network is gone.
// The CPU runs four times slower meanwhile, as a cheap tablet's would.
test('after one visit, with the network gone, level 1 is played through from a recording, and a reload finds level 3 open', async () => {
  const own = await serve();
  const context = await browser.createBrowserContext();
  const page = await openPage(context, '', { at: own.origin });
  await until(page, () => typeof Module !== 'undefined' && Module.bbPrefetched === true, null, 60000);
  await page.evaluate(async () => { await fetch('road.replay'); });  // the recording is one of the page's files here
  own.server.closeAllConnections();
  await new Promise((r) => own.server.close(r));

  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${own.origin}/?replay=road.replay`);
  await until(page, () => typeof Module !== 'undefined' && Module.bbRunEnded === true, null, 150000);
  const seen = await scenes(page);
  assert.deepEqual(seen.slice(-2), ['Experiment1', 'LevelScreen'], `scenes ${seen}`);
  await until(page, () => Module.bbStores > 0 && !Module.bbStorePending());
  const { times, periods, heap, wasm } = await page.evaluate(() => ({
    times: Module.bbFrameTimes, periods: Module.bbFramePeriods,
    heap: performance.memory ? performance.memory.usedJSHeapSize : 0, wasm: Module.HEAP8.length,
  }));
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

  await page.reload();
  await until(page, () => typeof Module !== 'undefined' && Module.bbScenes && Module.bbScenes.length > 0);
  const stored = await page.evaluate(() => FS.readFile('/persist/settings.plist', { encoding: 'utf8' }));
  assert.match(stored, /<key>isLockedView3<\/key>\s*<false\/>/);
  await context.close();

  // The game's step on the main thread, and the whole frame period the
  // page saw (drawing on the GPU side included), heaviest scene first.
  const stats = (t) => {
    const s = [...t].sort((a, b) => a - b);
    return `mean ${(t.reduce((a, b) => a + b, 0) / t.length).toFixed(2)} ms, 95th percentile ${s[Math.floor(s.length * 0.95)].toFixed(2)} ms`;
  };
  const mean = (t) => t.reduce((a, b) => a + b, 0) / t.length;
  const rows = Object.keys(times).filter((k) => k && times[k].length >= 60 && periods[k]).sort((a, b) => mean(times[b]) - mean(times[a]));
  for (const k of rows) console.log(`figure: CPU 4x slower: ${k} (${times[k].length} frames): step ${stats(times[k])}; period ${stats(periods[k])}`);
  console.log(`figure: after level 1, the game's memory ${(wasm / 1048576).toFixed(1)} MiB, the page's script heap ${(heap / 1048576).toFixed(1)} MiB`);
});

// A quarter of an hour in real time: only with BB_TEN_LEVELS=1.
test('ten levels in a row: the memory stops growing once the kept sounds reach their bound', { skip: process.env.BB_TEN_LEVELS !== '1' && 'set BB_TEN_LEVELS=1 to play it (15 minutes)' }, async () => {
  const context = await browser.createBrowserContext();
  const problemsBefore = problems.length;
  const page = await openPage(context, '?replay=ten-levels.replay');
  // Asked every few seconds: one wait that long would outlast the protocol's own limit.
  for (const end = Date.now() + 1200000; !(await page.evaluate(() => typeof Module !== 'undefined' && Module.bbRunEnded));) {
    assert.ok(Date.now() < end, 'the ten levels did not end within 20 minutes');
    await new Promise((r) => setTimeout(r, 3000));
  }
  const { seen, memory, inUse } = await page.evaluate(() => ({
    seen: Module.bbScenes.slice(), memory: Module.bbSceneMemory.slice(), inUse: Module.bbSceneInUse.slice(),
  }));
  const cdp = await page.createCDPSession();
  const heap = await cdp.send('Runtime.getHeapUsage');
  await context.close();
  // The list back after each conclusion: a level's end.
  const atEnds = (values) => seen.map((s, i) => (s === 'LevelScreen' && /^Experiment/.test(seen[i - 1] || '') ? values[i] : null)).filter((m) => m !== null);
  const ends = atEnds(inUse);
  const mib = (b) => (b / 1048576).toFixed(1);
  console.log(`figure: the game's memory in use after each level: ${ends.map(mib).join(', ')} MiB; its heap ${atEnds(memory).map(mib).join(', ')} MiB; the script heap at the end ${mib(heap.usedSize)} MiB`);
  assert.equal(ends.length, 10, `scenes ${seen}`);
  // Every file each level asked for was in its packages.
  assert.deepEqual(problems.slice(problemsBefore), []);
  // The kept sounds fill their bound over the first levels; after that
  // nothing more may pile up. (The heap itself only grows: a level with
  // bigger pictures than the ones before raises it, and it says nothing of
  // what is still held.)
  assert.ok(ends[9] <= ends[2] * 1.1, `${mib(ends[9])} MiB in use after ten levels, ${mib(ends[2])} MiB after three`);
});

// Build B: this page with a build name of its own and a mark in its first
// and in its last file, as a new build would differ.
function newBuild() {
  const dir = path.join(scratch, 'build-b');
  fs.cpSync(pageDir, dir, { recursive: true });
  const edit = (f, from, to) => {
    const file = path.join(dir, f);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace(from, to));
    for (const ext of ['.br', '.gz']) fs.rmSync(file + ext, { force: true });
  };
  edit('index.html', '<title>', '<meta name="bb-build" content="B"><title>');
  edit('loader.js', "'use strict';", "'use strict';\n  window.bbBuild = 'B';");
  edit('sw.js', "var BUILD = 'bb-", "var BUILD = 'bb-B");
  return dir;
}

test('a new build is taken up whole at the next start, never mixed with the one before', async () => {
  const own = await serve({ dir: pageDir });
  const context = await browser.createBrowserContext();
  const aborts = [];
  const page = await openPage(context, '', { at: own.origin, aborts });
  await until(page, () => typeof Module !== 'undefined' && Module.bbPrefetched === true, null, 60000);
  const build = () => page.evaluate(async () => ({
    page: document.querySelector('meta[name=bb-build]') ? 'B' : 'A', loader: window.bbBuild || 'A',
    caches: (await caches.keys()).filter((n) => n.startsWith('bb-')).map((n) => (n.startsWith('bb-B') ? 'B' : 'A')),
  }));
  own.site.dir = newBuild();
  // The next visit is still wholly the first build; the new one gets ready beside it.
  await page.reload();
  await waitScene(page, 'MainScreen', 30000);
  const second = await build();
  assert.deepEqual({ page: second.page, loader: second.loader }, { page: 'A', loader: 'A' });
  assert.ok(second.caches.includes('A'), `caches ${second.caches}`);
  await until(page, async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null, 30000);
  // The one after that starts on the new build alone.
  await page.reload();
  await until(page, () => window.bbBuild === 'B' && typeof Module !== 'undefined' && Module.bbScenes && Module.bbScenes.includes('MainScreen'), null, 30000);
  assert.deepEqual(await build(), { page: 'B', loader: 'B', caches: ['B'] });
  // Only the hand-over may cut a fetch short, and only of the page's own files.
  assert.ok(aborts.every((u) => u.startsWith(`${own.origin}/`)), `cut off: ${aborts}`);
  await context.close();
  own.server.closeAllConnections();
  own.server.close();
});

test('settings the browser cannot store are reported, and the game goes on', async () => {
  const context = await browser.createBrowserContext();
  const refused = /^settings: the browser could not store the settings \(.*\); progress lasts until the page is closed$/;
  const game = await openPage(context, '', {
    expected: refused,
    setup: () => {
      IDBObjectStore.prototype.put = function () { throw new DOMException('quota exceeded', 'QuotaExceededError'); };
    },
  });
  await waitScene(game, 'MainScreen');
  const log = await game.evaluate(() => Module.bbLog.slice());
  assert.ok(log.some((l) => refused.test(l)), `no report of the refused store in ${log}`);
  assert.equal(await game.evaluate(() => Module.bbStores), 0);
  await context.close();
});

test('with an endpoint given, the page hit reaches it over the browser\'s fetch and its answer comes back', async () => {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `?analytics-endpoint=${encodeURIComponent(`${origin}/collect`)}`);
  await waitScene(page, 'MainScreen');
  await until(page, () => Module.bbLog.includes('Success. Thank You'));
  assert.equal(hits.length, 1);  // and none from the pages before, which had no endpoint
  assert.match(hits[0], /^\/collect\?v=1&.*&sr=1024x768&.*&cd=MAIN_SCREEN&/);
  await context.close();
});

test('the page plays in the chosen language, or the browser\'s, and fetches only that language\'s package', async () => {
  const packages = (urls) => urls.map((u) => new URL(u).pathname).filter((p) => /^\/lang-\w+\.(data|js)$/.test(p)).sort();
  const context = await browser.createBrowserContext();
  const page = await openPage(context, '?lang=de&replay=road.replay&trace');
  const instruction = () => {
    try {
      return FS.readFile('/trace.jsonl', { encoding: 'utf8' }).includes('"file":"Instruction1.mp3"');
    } catch (e) { return false; }
  };
  await until(page, instruction, null, 60000);
  const played = (await trace(page)).find((e) => e.event === 'effect-play' && e.file === 'Instruction1.mp3');
  assert.equal(played.lang, 'de', 'the German instruction clip');
  const log = await page.evaluate(() => Module.bbLog.slice());
  assert.ok(log.includes('String Zieh am Ballon. Schau, das Wasser steigt!'), 'the German instruction text');
  assert.deepEqual(packages(requests.filter((u) => /lang-/.test(u)).slice(-2)), ['/lang-de.data', '/lang-de.js']);
  await context.close();

  // A first visit from a French browser: its language, from the browser's.
  const before = requests.length;
  const french = await browser.createBrowserContext();
  const other = await openPage(french, '', {
    setup: () => {
      Object.defineProperty(navigator, 'languages', { get: () => ['fr-FR', 'fr'] });
      Object.defineProperty(navigator, 'language', { get: () => 'fr-FR' });
    },
  });
  await waitScene(other, 'MainScreen');
  const frLog = await other.evaluate(() => Module.bbLog.slice());
  assert.ok(frLog.includes('language: fr, from the locale'), `no French in ${frLog.slice(0, 12)}`);
  assert.ok(frLog.includes('LanguageID IsLocalAppLanguage true 1'));
  assert.deepEqual(packages(requests.slice(before)), ['/lang-fr.data', '/lang-fr.js']);
  await other.close();

  // The game keeps the language of that first visit, so the page does too:
  // the browser set to German since, or English asked for by name.
  const visits = [
    { query: '', browser: 'de-DE', language: 1, fetched: ['/lang-fr.data', '/lang-fr.js'] },
    { query: '?lang=en', browser: 'de-DE', language: 10, fetched: [] },
  ];
  for (const visit of visits) {
    const from = requests.length;
    const again = await openPage(french, visit.query, {
      setup: (code) => {
        Object.defineProperty(navigator, 'languages', { get: () => [code] });
        Object.defineProperty(navigator, 'language', { get: () => code });
      },
      setupArg: visit.browser,
    });
    await waitScene(again, 'MainScreen');
    const againLog = await again.evaluate(() => Module.bbLog.slice());
    assert.ok(againLog.includes(`LanguageID IsLocalAppLanguage true ${visit.language}`), `${visit.query}: ${againLog.slice(0, 12)}`);
    assert.deepEqual(packages(requests.slice(from)), visit.fetched, visit.query);
    await again.close();
  }
  await french.close();
});

const fast3g = { offline: false, latency: 562.5, downloadThroughput: (1.6 * 1000 * 1000 / 8) * 0.9, uploadThroughput: (750 * 1000 / 8) * 0.9 };
const MB = 1000 * 1000;

// In the browser's own profile (an incognito one cannot install), as a
// first visit: the bytes are the bodies the server sent, the service
// worker's included.
test('at "Fast 3G" the splash comes first with a bar of real bytes; the whole game follows in idle time; installable', async () => {
  const context = browser.defaultBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', fast3g);
  // What has arrived, as the page's own network counts it (the service
  // worker starts after the first frame).
  let arrived = 0;
  cdp.on('Network.dataReceived', (e) => { arrived += e.encodedDataLength; });
  sent.bytes = 0;
  const started = Date.now();
  await page.goto(`${origin}/`);
  // The splash picture and a moving bar stand in for the game while it comes.
  await until(page, () => !document.getElementById('splash').hidden && document.getElementById('splash').complete, null, 30000);
  const bar = await page.evaluate(() => parseFloat(document.getElementById('bar-fill').style.width));
  await until(page, () => typeof Module !== 'undefined' && Module.bbFirstFrameAt !== undefined, null, 60000);
  const firstFrame = Date.now() - started, before = arrived;
  console.log(`figure: at Fast 3G, first frame after ${(firstFrame / 1000).toFixed(1)} s, ${(before / MB).toFixed(2)} MB before it ` +
    `(the bar stood at ${bar.toFixed(0)} % when the splash showed)`);
  assert.ok(bar >= 0 && bar < 100, `the bar stood at ${bar}`);
  assert.ok(before <= 1.5 * MB, `${before} bytes before the first frame`);
  assert.ok(firstFrame <= 10000, `first frame after ${firstFrame} ms at Fast 3G`);
  // The rest at full speed: every package once, kept by the service worker.
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await until(page, () => Module.bbPrefetched === true, null, 60000);
  const index = JSON.parse(fs.readFileSync(path.join(pageDir, 'packages.json'), 'utf8'));
  const kept = await page.evaluate(async (urls) => {
    const names = await caches.keys();
    const c = await caches.open(names.find((n) => n.startsWith('bb-')));
    return (await Promise.all(urls.map((u) => c.match(u)))).filter(Boolean).length;
  }, Object.values(index.packages).map((p) => p.url));
  assert.equal(kept, Object.keys(index.packages).length, 'packages the service worker keeps');
  console.log(`figure: the whole game ${(sent.bytes / MB).toFixed(2)} MB over the wire, ${kept} packages kept for offline play`);
  assert.ok(sent.bytes <= 7 * MB, `${sent.bytes} bytes for the whole game`);
  // Chromium's own word on installing it: nothing in the way.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  await page.close();
});

// The program and the splash come first; a package refused after them is
// said over the splash, and Try again goes on.
test('a package that cannot be fetched is said in a sentence, and Try again goes on', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  refusing = /^\/packages\/shell-/;
  await page.goto(`${origin}/`);
  await until(page, () => !document.getElementById('wait-retry').hidden);
  const said = await page.evaluate(() => document.getElementById('wait-message').textContent);
  assert.match(said, /could not be loaded.*try again/i);
  assert.deepEqual(await scenes(page), ['SplashScreen']);
  refusing = null;
  await page.click('#wait-retry');
  await waitScene(page, 'MainScreen', 30000);
  assert.equal(await page.evaluate(() => document.getElementById('wait').hidden), true);
  await context.close();
});

test('the page asked for nothing outside its own folder and logged no error', () => {
  assert.ok(requests.length > 0);
  // The loading screen shows the splash it fetched as a blob of its own.
  const own = (u) => origins.some((o) => u.startsWith(`${o}/`) || u.startsWith(`blob:${o}/`));
  const outside = requests.filter((u) => !own(u) && !u.startsWith('data:'));
  assert.deepEqual(outside, []);
  assert.deepEqual(problems, []);
});
