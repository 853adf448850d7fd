// run.mjs — the browser build's checks in Debian's headless chromium (scripts/test.sh web).
// Serves build/web (and the desktop tests' input scripts) from a local server of its own, runs
// the page, and compares it with the desktop program built beside it (build/web-host).
//   node run.mjs [NAME...]     the named checks only (load, picture, replay, save, clicks, taps;
//                              bench, by name only: the play frame in a page, after
//                              cmake --build --preset wasm --target bv_play_page)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const webDir = path.join(root, 'build/web');
const scriptsDir = path.join(root, 'tests/e2e/scripts');
const native = path.join(root, 'build/web-host/bin/brickvolley');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'bv-web-test-'));
fs.writeFileSync(path.join(tmp, 'empty.txt'), '# no input: the frames alone\n');

// ---- the local server
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain' };
// The page that runs the play benchmark's frame (build/wasm/bin/bv_play_page.js).
const benchPage = `<!doctype html><script>var Module = { locateFile: (p) => '/bench/' + p,
  print: (t) => console.log(t), printErr: (t) => console.log(t),
  preRun: [() => { ENV.BRICKVOLLEY_RESOURCES = '/resources'; }] };</script>
<script src="/bench/bv_play_page.js"></script>`;
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://x');
  if (url.pathname === '/bench/page.html') {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(benchPage);
    return;
  }
  let file;
  if (url.pathname.startsWith('/bench/')) file = path.join(root, 'build/wasm/bin', path.basename(url.pathname));
  else if (url.pathname.startsWith('/scripts/')) file = path.join(scriptsDir, path.basename(url.pathname));
  else if (url.pathname.startsWith('/tmp/')) file = path.join(tmp, path.basename(url.pathname));
  else file = path.join(webDir, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
  fs.readFile(file, (err, body) => {
    if (err) { console.log('web test server: no ' + req.url); res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(body);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

function pageUrl(args, extra = {}) {
  const q = new URLSearchParams();
  for (const a of args) q.append('arg', a);
  for (const [k, v] of Object.entries(extra)) q.append(k, v);
  return base + '?' + q.toString();
}

// ---- the browser
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
         '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
});

// Opens a page and collects its console; resolves when `until` (a regular expression) appears on
// the console, or throws after `timeout` ms.
async function open(url, { viewport = { width: 540, height: 960, deviceScaleFactor: 1 }, until, timeout = 60000,
                          page: reuse, touch = false } = {}) {
  // Each check gets a browser context of its own: its own storage, its own one-copy lock.
  const page = reuse || await (await browser.createBrowserContext()).newPage();
  const log = { lines: [], errors: [] };
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  if (!reuse) await page.emulate({ viewport: { ...viewport, hasTouch: touch, isMobile: touch },
                                   userAgent: await browser.userAgent() });
  const t0 = Date.now();
  await page.goto(url);
  if (until) {
    while (!log.lines.some((l) => until.test(l))) {
      if (log.errors.length) throw new Error('console error: ' + log.errors.join(' | '));
      if (Date.now() - t0 > timeout) throw new Error(`no ${until} in ${timeout} ms; console: ${log.lines.slice(-5).join(' | ')}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }
  return { page, log, elapsed: Date.now() - t0 };
}

const reportOf = (lines) => {
  const l = lines.find((x) => x.startsWith('{"scene"') || x.startsWith('{'));
  return l ? JSON.parse(l) : null;
};

function runNative(args, dataDir) {
  const r = spawnSync(native, args, { env: { ...process.env, BRICKVOLLEY_DATA_DIR: dataDir }, encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`desktop program: status ${r.status}: ${r.stderr}`);
  return r.stdout.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l))[0];
}

// Fields of two reports that differ (the frame counts of a run that quit are compared too).
function differences(a, b, prefix = '') {
  const out = [];
  for (const k of new Set([...Object.keys(a || {}), ...Object.keys(b || {})])) {
    const x = a?.[k], y = b?.[k];
    if (x && y && typeof x === 'object' && typeof y === 'object') out.push(...differences(x, y, prefix + k + '.'));
    else if (JSON.stringify(x) !== JSON.stringify(y)) out.push(`${prefix}${k}: desktop ${JSON.stringify(x)}, page ${JSON.stringify(y)}`);
  }
  return out;
}

// Waits until every write of the save has been written back to IndexedDB.
async function saveConfirmed(page) {
  await page.waitForFunction(() => {
    const s = window.Module && Module.bvSave;
    return s && s.requested > 0 && s.confirmed === s.requested && !s.busy;
  }, { timeout: 30000 });
}

const checks = {
  // The page loads, shows the main menu, and logs no error on the way.
  async load() {
    const { page, log, elapsed } = await open(pageUrl([], { 'env.BRICKVOLLEY_TRACE_START': '1' }),
                                              { until: /start: first scene frame shown/ });
    const first = await page.evaluate(() => window.bvStarted);
    await new Promise((r) => setTimeout(r, 1000));
    await page.browserContext().close();
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    return `main menu ${elapsed} ms after navigation (runtime ready at ${Math.round(first)} ms)`;
  },

  // The main menu's picture is the desktop's headless one of the same frame.
  async picture() {
    const args = ['--input', '/input.txt', '--frames', '90', '--screenshot', '/shot.png'];
    const shot = path.join(tmp, 'native.png');
    spawnSync(native, ['--headless', '--input', path.join(tmp, 'empty.txt'), '--frames', '90', '--screenshot', shot],
              { env: { ...process.env, BRICKVOLLEY_DATA_DIR: path.join(tmp, 'picture') } });
    const { page, log } = await open(pageUrl(args, { input: '/tmp/empty.txt' }), { until: /screenshot of frame 89/ });
    const pagePng = await page.evaluate(() => btoa(String.fromCharCode(...FS.readFile('/shot.png'))));
    fs.writeFileSync(path.join(tmp, 'page.png'), Buffer.from(pagePng, 'base64'));
    const nativePng = fs.readFileSync(shot).toString('base64');
    const result = await page.evaluate(async (a, b) => {
      const pixels = async (b64) => {
        const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
        const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const c = new OffscreenCanvas(bmp.width, bmp.height);
        const g = c.getContext('2d');
        g.drawImage(bmp, 0, 0);
        return { w: bmp.width, h: bmp.height, d: g.getImageData(0, 0, bmp.width, bmp.height).data };
      };
      const x = await pixels(a), y = await pixels(b);
      if (x.w !== y.w || x.h !== y.h) return { size: `${x.w}x${x.h} against ${y.w}x${y.h}` };
      let differ = 0, any = 0, max = 0;
      for (let i = 0; i < x.d.length; i += 4) {
        let m = 0;
        for (let k = 0; k < 3; k++) m = Math.max(m, Math.abs(x.d[i + k] - y.d[i + k]));
        if (m > 0) any++;
        if (m > 2) differ++;
        max = Math.max(max, m);
      }
      return { total: x.w * x.h, differ, any, max };
    }, nativePng, pagePng);
    await page.browserContext().close();
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    if (result.size) throw new Error('picture sizes differ: ' + result.size);
    const share = (100 * result.differ) / result.total;
    const text = `${result.any} of ${result.total} pixels differ at all, ${result.differ} (${share.toFixed(3)} %) by more than 2 levels (largest ${result.max})`;
    if (share > 0.5) throw new Error(text + `; pictures in ${tmp}`);
    return text;
  },

  // A scripted replay in the page gives the desktop's report: the new player's path up to frame
  // 1870 (after that the script's back key opens the exit question, which a page never asks).
  async replay() {
    const args = ['--seed', '1', '--ads', 'off', '--frames', '1870', '--input', '/input.txt', '--report'];
    const want = runNative(['--headless', '--seed', '1', '--ads', 'off', '--frames', '1870', '--input',
                            path.join(scriptsDir, 'new_player_path.txt'), '--report'], path.join(tmp, 'replay'));
    const { page, log } = await open(pageUrl(args, { input: '/scripts/new_player_path.txt' }),
                                     { until: /^\{"scene"/, timeout: 120000 });
    const got = reportOf(log.lines);
    await page.browserContext().close();
    const diff = differences(want, got);
    if (diff.length) throw new Error('the reports differ: ' + diff.join('; '));
    return `the new player's path: the same report (${Object.keys(got).length} fields, frame ${got.frame})`;
  },

  // A stage won is on the stage select after a reload.
  async save() {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const win = ['--mode', 'OneBall', '--stage', '1', '--seed', '1', '--frames', '1400', '--input', '/input.txt', '--report'];
    const first = await open(pageUrl(win, { input: '/scripts/oneball_stage1_clear.txt' }),
                             { page, until: /^\{"scene"/, timeout: 120000 });
    const won = reportOf(first.log.lines);
    if (!won || won.won !== true) throw new Error('stage 1 was not won: ' + JSON.stringify(won));
    // The same stage as the desktop plays it: every field of the play report.
    const want = runNative(['--headless', ...win.map((a) => (a === '/input.txt' ? path.join(scriptsDir, 'oneball_stage1_clear.txt') : a))],
                           path.join(tmp, 'save'));
    const diff = differences(want, won);
    if (diff.length) throw new Error('the stage 1 reports differ: ' + diff.join('; '));
    await saveConfirmed(page);
    const again = await open(pageUrl(['--scene', 'StageMenu', '--frames', '3', '--report']),
                             { page, until: /^\{"scene"/ });
    const menu = reportOf(again.log.lines);
    await context.close();
    if (!menu || menu.playable !== 2) throw new Error('after the reload: ' + JSON.stringify(menu));
    return `stage 1 won with ${won.stars} star(s), the desktop's report field for field (${Object.keys(won).length} fields); after the reload stage 2 is playable`;
  },
};

// The new player's first steps with real input: One Ball, stage 1, one shot. `input` presses at
// view pixels (540 x 960, y up, as the scripts write them) through the page's own mouse or
// touch screen; the run's report at its frame limit says where the game got to.
async function firstSteps(viewport, touch) {
  const url = pageUrl(['--seed', '1', '--ads', 'off', '--frames', '600', '--report'],
                      { 'env.BRICKVOLLEY_TRACE_START': '1' });
  const { page, log } = await open(url, { viewport, touch, until: /start: first scene frame shown/ });
  // Where the 9:16 view lies in the page: letterboxed into the canvas.
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / 540, box.h / 960);
  const left = box.x + (box.w - 540 * scale) / 2, top = box.y + (box.h - 960 * scale) / 2;
  const at = (x, yUp) => ({ x: left + x * scale, y: top + (960 - yUp) * scale });
  const press = async (x, yUp) => {
    const p = at(x, yUp);
    if (touch) await page.touchscreen.tap(p.x, p.y);
    else await page.mouse.click(p.x, p.y, { delay: 40 });
  };
  const drag = async (x0, y0, x1, y1) => {
    const a = at(x0, y0), b = at(x1, y1);
    if (touch) {
      await page.touchscreen.touchStart(a.x, a.y);
      for (let i = 1; i <= 6; i++) await page.touchscreen.touchMove(a.x + ((b.x - a.x) * i) / 6, a.y + ((b.y - a.y) * i) / 6);
      await page.touchscreen.touchEnd();
    } else {
      await page.mouse.move(a.x, a.y);
      await page.mouse.down();
      await page.mouse.move(b.x, b.y, { steps: 6 });
      await page.mouse.up();
    }
  };
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  await pause(800);
  await press(270, 500);           // One Ball
  await pause(1500);
  await press(70, 135);            // stage 1, bottom left of the stage select
  await pause(2500);
  await drag(270, 300, 234, 300);  // a shot up and to the left
  while (!log.lines.some((l) => l.startsWith('{"scene"'))) {
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    await pause(50);
  }
  const r = reportOf(log.lines);
  await page.browserContext().close();
  if (r.scene !== 'GamePlay' || r.mode !== 'OneBall' || r.stage !== 1)
    throw new Error('not playing OneBall stage 1: ' + JSON.stringify(r));
  if (!(r.ballsInFlight > 0 || r.rowsScrolled > 0)) throw new Error('the shot did not go: ' + JSON.stringify(r));
  return `One Ball, stage 1 and a shot (${r.ballsInFlight} ball(s) in flight, ${r.rowsScrolled} row(s) scrolled at frame ${r.frame})`;
}
// The play benchmark's frame in a page (bench/web/PlayPageBench.cpp): a measurement, printed, not
// judged; asked for by name only (`node web/test/run.mjs bench`).
const measurements = {
  async bench() {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const lines = [];
    page.on('console', (m) => { if (m.text().startsWith('play frame')) lines.push(m.text()); });
    await page.goto(base + 'bench/page.html');
    const t0 = Date.now();
    while (lines.length < 2) {
      if (Date.now() - t0 > 120000) throw new Error('no result in 120 s: ' + lines.join('; '));
      await new Promise((r) => setTimeout(r, 200));
    }
    await context.close();
    return lines.join('; ');
  },
};
checks.clicks = () => firstSteps({ width: 540, height: 960, deviceScaleFactor: 1 }, false);
checks.taps = () => firstSteps({ width: 390, height: 844, deviceScaleFactor: 3 }, true);

const wanted = process.argv.slice(2).length ? process.argv.slice(2) : Object.keys(checks);
Object.assign(checks, measurements);
let failed = 0;
for (const name of wanted) {
  const t = Date.now();
  try {
    const what = await checks[name]();
    console.log(`web ${name}: ok (${((Date.now() - t) / 1000).toFixed(1)} s): ${what}`);
  } catch (e) {
    failed++;
    console.log(`web ${name}: FAILED (${((Date.now() - t) / 1000).toFixed(1)} s): ${e.message}`);
  }
}
await browser.close();
server.close();
if (!failed) fs.rmSync(tmp, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
