// run.mjs — the browser build's checks in Debian's headless chromium (scripts/test.sh web).
// Serves build/web (and the desktop tests' input scripts) from a local server of its own, runs
// the page, and compares it with the desktop program built beside it (build/web-host, or the
// desktop build BRICKVOLLEY_WEB_HOST names, as for scripts/web.sh).
//   node run.mjs [NAME...]     the named checks only (load, picture, replay, save, secondTab, sound,
//                              fullScreen, clicks, taps, adverts;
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
const native = path.resolve(root, process.env.BRICKVOLLEY_WEB_HOST || 'build/web-host', 'bin/brickvolley');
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

// ---- the advert servers: one that answers (the house catalogue, after `delay` ms, to any
// origin), one that reads each request and never answers. Both note every request, by format,
// and when the page closed its connection.
function adServer(answers, delay = 600) {
  const seen = [];
  const srv = http.createServer((req, res) => {
    const format = new URL(req.url, 'http://x').searchParams.get('format');
    const r = { format, at: Date.now(), closedAt: 0, answeredAt: 0 };
    seen.push(r);
    req.socket.on('close', () => { r.closedAt = Date.now(); });
    if (!answers) return;  // never answers
    setTimeout(() => {
      res.writeHead(200, { 'Content-Type': 'application/xml', 'Access-Control-Allow-Origin': '*',
                           'Cache-Control': 'no-store' });
      res.end(fs.readFileSync(path.join(root, 'data/ads/catalogue.xml')));
      r.answeredAt = Date.now();
    }, delay);
  });
  srv.keepAliveTimeout = 0;
  return new Promise((r) => srv.listen(0, '127.0.0.1', () => r({
    srv, seen, address: `http://127.0.0.1:${srv.address().port}/ads`,
    of: (format) => seen.filter((x) => x.format === format),
    close: () => { srv.closeAllConnections(); srv.close(); },
  })));
}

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
  const log = { lines: [], errors: [], at: [] };  // at: ms after navigation of each line
  let t0 = Date.now();
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  page.on('console', (m) => {
    log.lines.push(m.text());
    log.at.push(Date.now() - t0);
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push('page error: ' + e.message));
  if (!reuse) await page.emulate({ viewport: { ...viewport, hasTouch: touch, isMobile: touch },
                                   userAgent: await browser.userAgent() });
  t0 = Date.now();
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

// The PNG the page wrote to its own /shot.png (kept in the temporary folder as NAME).
async function pageScreenshot(page, name) {
  const b64 = await page.evaluate(() => btoa(String.fromCharCode(...FS.readFile('/shot.png'))));
  const png = Buffer.from(b64, 'base64');
  fs.writeFileSync(path.join(tmp, name), png);
  return png;
}

// Compares two PNG files pixel by pixel (decoded by the browser), or only the part `area`
// ({ x0, y0, x1, y1 }, pixels, y down) of them: the same picture when at most 0.5 % of the pixels
// differ by more than 2 levels in a channel.
async function comparePictures(page, a, b, area = null) {
  const r = await page.evaluate(async (a64, b64, area) => {
    const pixels = async (s) => {
      const bytes = Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
      const bmp = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext('2d');
      g.drawImage(bmp, 0, 0);
      return { w: bmp.width, h: bmp.height, d: g.getImageData(0, 0, bmp.width, bmp.height).data };
    };
    const x = await pixels(a64), y = await pixels(b64);
    if (x.w !== y.w || x.h !== y.h) return { size: `${x.w}x${x.h} against ${y.w}x${y.h}` };
    let differ = 0, any = 0, max = 0, total = 0;
    const box = { x0: x.w, y0: x.h, x1: -1, y1: -1 };
    for (let i = 0; i < x.d.length; i += 4) {
      const px = (i / 4) % x.w, py = Math.floor(i / 4 / x.w);
      if (area && (px < area.x0 || px > area.x1 || py < area.y0 || py > area.y1)) continue;
      total++;
      let m = 0;
      for (let k = 0; k < 3; k++) m = Math.max(m, Math.abs(x.d[i + k] - y.d[i + k]));
      if (m > 0) any++;
      if (m > 2) {
        differ++;
        box.x0 = Math.min(box.x0, px); box.x1 = Math.max(box.x1, px);
        box.y0 = Math.min(box.y0, py); box.y1 = Math.max(box.y1, py);
      }
      max = Math.max(max, m);
    }
    return { total, differ, any, max, box };
  }, a.toString('base64'), b.toString('base64'), area);
  if (r.size) return { same: false, differ: Infinity, text: 'picture sizes differ: ' + r.size };
  const share = (100 * r.differ) / r.total;
  return { same: share <= 0.5, differ: r.differ, any: r.any,
           text: `${r.any} of ${r.total} pixels differ at all, ${r.differ} (${share.toFixed(3)} %) by more than 2 levels (largest ${r.max})` +
                 (r.differ ? `, within x ${r.box.x0}..${r.box.x1}, y ${r.box.y0}..${r.box.y1}` : '') };
}

const checks = {
  // The page loads, shows the main menu, and logs no error on the way; the launch's times.
  async load() {
    const { page, log, elapsed } = await open(pageUrl([], { 'env.BRICKVOLLEY_TRACE_START': '1' }),
                                              { until: /start: first scene frame shown/ });
    const first = await page.evaluate(() => window.bvStarted);
    const firstFrame = log.at[log.lines.findIndex((l) => l.includes('start: first frame shown'))];
    await new Promise((r) => setTimeout(r, 1000));
    const memory = await page.evaluate(() => ({ wasm: HEAP8.length, js: performance.memory ? performance.memory.usedJSHeapSize : 0 }));
    await page.browserContext().close();
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    if (firstFrame === undefined) throw new Error('no first frame line on the console');
    const mb = (n) => (n / 1048576).toFixed(0) + ' MB';
    return `after navigation: runtime ready ${Math.round(first)} ms, first frame ${firstFrame} ms, main menu ${elapsed} ms; ` +
           `memory: wasm heap ${mb(memory.wasm)}, JavaScript heap ${mb(memory.js)}`;
  },

  // The main menu's picture is the desktop's headless one of the same frame, to the last pixel:
  // the same drawing code and the same glyph rasteriser (scripts/web/deps.sh, build_freetype)
  // leave no level of difference, so any at all is a fault to find.
  async picture() {
    const args = ['--input', '/input.txt', '--frames', '90', '--screenshot', '/shot.png'];
    const shot = path.join(tmp, 'native.png');
    spawnSync(native, ['--headless', '--input', path.join(tmp, 'empty.txt'), '--frames', '90', '--screenshot', shot],
              { env: { ...process.env, BRICKVOLLEY_DATA_DIR: path.join(tmp, 'picture') } });
    const { page, log } = await open(pageUrl(args, { input: '/tmp/empty.txt' }), { until: /screenshot of frame 89/ });
    const pagePng = await pageScreenshot(page, 'page.png');
    const result = await comparePictures(page, fs.readFileSync(shot), pagePng);
    await page.browserContext().close();
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    if (result.any !== 0) throw new Error(result.text + `; pictures in ${tmp}`);
    return result.text;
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

  // A stage won is on the stage select after a reload: its star is drawn there, as the desktop
  // draws it from the same save.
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
    const wonDir = path.join(tmp, 'save');
    const want = runNative(['--headless', ...win.map((a) => (a === '/input.txt' ? path.join(scriptsDir, 'oneball_stage1_clear.txt') : a))],
                           wonDir);
    const diff = differences(want, won);
    if (diff.length) throw new Error('the stage 1 reports differ: ' + diff.join('; '));
    await saveConfirmed(page);
    // Reloaded: the stage select, drawn, as the desktop draws it from its own save of the same
    // win, and unlike the one of a fresh save (whose stage 1 has no star).
    const shotArgs = ['--scene', 'StageMenu', '--frames', '30', '--screenshot', '/shot.png', '--report'];
    const again = await open(pageUrl(shotArgs), { page, until: /^\{"scene"/ });
    const menu = reportOf(again.log.lines);
    if (!menu || menu.playable !== 2) throw new Error('after the reload: ' + JSON.stringify(menu));
    const pagePng = await pageScreenshot(page, 'stages-page.png');
    const nativeShot = (dir, name) => {
      const file = path.join(tmp, name);
      runNative(['--headless', '--scene', 'StageMenu', '--frames', '30', '--screenshot', file, '--report'], dir);
      return fs.readFileSync(file);
    };
    // Stage 1's cell, bottom left; the next cell's pulse follows the page's own clock, so it is
    // left out.
    const cell = { x0: 20, y0: 775, x1: 122, y1: 875 };
    const withStar = await comparePictures(page, nativeShot(wonDir, 'stages-won.png'), pagePng, cell);
    const fresh = await comparePictures(page, nativeShot(path.join(tmp, 'save-fresh'), 'stages-fresh.png'), pagePng, cell);
    await context.close();
    if (!withStar.same) throw new Error(`stage 1's cell after the reload is not the desktop's with the win: ${withStar.text}; pictures in ${tmp}`);
    if (fresh.same) throw new Error(`stage 1's cell after the reload looks like a fresh save's: ${fresh.text}`);
    return `stage 1 won with ${won.stars} star(s), the desktop's report field for field (${Object.keys(won).length} fields); ` +
           `reloaded, stage 1's cell on the stage select is the desktop's with that win (${withStar.text}), ` +
           `not a fresh save's (${fresh.text})`;
  },

  // A second tab of the same browser profile is told the game is open elsewhere, loads nothing
  // of the game and writes nothing; the first plays on.
  async secondTab() {
    const { page: first } = await open(pageUrl([], { 'env.BRICKVOLLEY_TRACE_START': '1' }),
                                       { until: /start: first scene frame shown/ });
    const context = first.browserContext();
    const second = await context.newPage();
    await second.goto(base);
    await second.waitForFunction(() => window.bvElsewhere === true, { timeout: 20000 });
    const seen = await second.evaluate(() => ({
      message: getComputedStyle(document.getElementById('message')).display !== 'none' ? document.getElementById('message').textContent : '',
      game: performance.getEntriesByType('resource').filter((e) => /brickvolley\.(js|wasm|data)/.test(e.name)).length,
      fs: typeof FS !== 'undefined', writes: Module.bvSave.requested,
    }));
    await first.bringToFront();  // a tab in the background gets no frames
    const before = await first.evaluate(() => Module.bvFrame);
    await new Promise((r) => setTimeout(r, 500));
    const after = await first.evaluate(() => Module.bvFrame);
    await context.close();
    if (!/already open in another tab/.test(seen.message)) throw new Error('the second tab was not told: ' + JSON.stringify(seen));
    if (seen.game || seen.fs || seen.writes) throw new Error('the second tab loaded or wrote something: ' + JSON.stringify(seen));
    if (!(after > before)) throw new Error('the first tab stopped');
    return `the second tab says "${seen.message.slice(0, 40)}…", loaded none of the game, wrote nothing; the first ran on`;
  },

  // Sound starts at the first click, as browsers require: the audio context waits until then.
  // (The other checks run with autoplay allowed; this one in a browser of its own that is not.)
  async sound() {
    const strict = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
      args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--enable-unsafe-swiftshader'] });
    try {
      const page = await (await strict.createBrowserContext()).newPage();
      await page.setViewport({ width: 540, height: 960 });
      const errors = [];
      let shown = false;
      page.on('console', (m) => {
        if (m.type() === 'error') errors.push(m.text());
        if (m.text().includes('start: first scene frame shown')) shown = true;
      });
      page.on('pageerror', (e) => errors.push(e.message));
      // Nothing is evaluated in the page before the game is up: the driver's own calls count as
      // the page's user activation, and an audio context made after one starts at once.
      await page.goto(pageUrl([], { 'env.BRICKVOLLEY_TRACE_START': '1' }));
      for (const t = Date.now(); !shown; await new Promise((r) => setTimeout(r, 20)))
        if (Date.now() - t > 60000) throw new Error('no main menu in 60 s; ' + JSON.stringify(errors));
      await new Promise((r) => setTimeout(r, 500));
      const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
      const before = await audio();
      await page.mouse.click(20, 20);  // a corner of the main menu with no button
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 }).catch(() => {});
      const after = await audio();
      if (errors.length) throw new Error('console errors: ' + errors.join(' | '));
      if (before !== 'suspended' || after !== 'running')
        throw new Error(`audio before the first click "${before}", after it "${after}"`);
      return `audio "${before}" until the first click, then "${after}"`;
    } finally {
      await strict.close();
    }
  },

  // F11 uses the browser's full screen (the canvas's requestFullscreen), and F11 again leaves it.
  async fullScreen() {
    const { page, log } = await open(pageUrl([], { 'env.BRICKVOLLEY_TRACE_START': '1' }),
                                     { until: /start: first scene frame shown/ });
    const element = () => page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.id || document.fullscreenElement.tagName : ''));
    await page.mouse.click(20, 20);
    await page.keyboard.press('F11');
    // A loaded machine may take seconds to run the frame that reads the key.
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 15000 }).catch(() => {});
    const on = await element();
    await page.keyboard.press('F11');
    await page.waitForFunction(() => !document.fullscreenElement, { timeout: 15000 }).catch(() => {});
    const off = await element();
    await page.browserContext().close();
    if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
    if (!on) throw new Error('F11 did not enter the browser\'s full screen');
    if (off) throw new Error('F11 again did not leave the full screen');
    return `F11: full screen on ${on}, F11 again: off`;
  },
};

// Adverts from the http provider through the browser's fetch, which never holds a frame: against
// a server that answers (slowly), play's banner and the rewarded advert come from it while the
// frames go on; against one that never answers, the rewarded request goes first (the banner's
// request in flight is closed for it), play waits behind the offer five seconds at most, and
// then the banner is asked again. The offer is the "+1" button that seed 5 shows at stage 1's
// start, tapped as a player does.
async function adverts() {
  const answering = await adServer(true), silent = await adServer(false);
  const playArgs = ['--mode', 'OneBall', '--stage', '1', '--seed', '5'];
  const run = async (server, extra = {}) => {
    const { page, log } = await open(pageUrl(playArgs, { ads: 'http', 'env.BRICKVOLLEY_AD_SERVER': server.address, ...extra }));
    const report = async () => JSON.parse(await page.evaluate(() => Module.ccall('bvPlayReport', 'string', [], [])));
    const frame = () => page.evaluate(() => Module.bvFrame);
    const until = async (what, test, timeout = 30000) => {
      for (const t = Date.now(); ; await new Promise((r) => setTimeout(r, 20))) {
        if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
        const r = page && (await page.evaluate(() => Module.bvScene === 'GamePlay')) ? await report() : {};
        if (test(r)) return r;
        if (Date.now() - t > timeout) throw new Error(`waited ${timeout} ms for ${what}; at ${JSON.stringify(r).slice(0, 400)}`);
      }
    };
    await until('the offer', (r) => r.rewardOffer === true);
    const tapOffer = async () => {
      const box = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height };
      });
      const scale = Math.min(box.w / 540, box.h / 960);
      await page.mouse.click(box.x + (box.w - 540 * scale) / 2 + 185 * scale,
                             box.y + (box.h - 960 * scale) / 2 + 908 * scale, { delay: 30 });
    };
    return { page, log, report, frame, until, tapOffer };
  };

  let told;
  {
    const { page, frame, until, tapOffer } = await run(answering);
    const banner = await until('the banner from the server', (r) => r.bannerShown === true);
    const b = answering.of('banner')[0];
    if (!b || !b.answeredAt) throw new Error('the banner did not come from the server: ' + JSON.stringify(answering.seen));
    const before = await frame();
    const tapped = Date.now();
    await tapOffer();
    const shown = await until('the rewarded advert', (r) => r.rewardedStatus === 'Show');
    const during = (await frame()) - before;
    await page.browserContext().close();
    if (answering.of('rewarded').length !== 1) throw new Error('rewarded requests: ' + JSON.stringify(answering.seen));
    // The server took 600 ms over each answer: a request that held the page would stop the frames.
    if (during < 20) throw new Error(`only ${during} frames while the rewarded request was in flight`);
    told = `answering server: play's banner from it (${banner.adProvider}), the rewarded advert shown ` +
           `${Date.now() - tapped} ms after the tap, ${during} frames drawn meanwhile (${shown.rewardedStatus})`;
  }
  {
    const { page, log, frame, until, tapOffer } = await run(silent, { 'env.BRICKVOLLEY_AD_TIMEOUT_MS': '60000' });
    for (const t = Date.now(); !silent.of('banner').length; await new Promise((r) => setTimeout(r, 20)))
      if (Date.now() - t > 20000) throw new Error('no banner request: ' + JSON.stringify(silent.seen));
    const before = await frame();
    const tapped = Date.now();
    await tapOffer();
    await until('the rewarded request', () => silent.of('rewarded').length === 1, 5000);
    const r1 = silent.of('rewarded')[0], b1 = silent.of('banner')[0];
    await until('the request given up', (r) => r.rewardedStatus === 'FailToLoad', 10000);
    const waited = Date.now() - tapped, during = (await frame()) - before;
    await until('the banner asked again', () => silent.of('banner').length >= 2, 5000);
    await new Promise((r) => setTimeout(r, 300));
    const gaveUp = log.lines.filter((l) => l.includes('rewarded advert failed to load: no answer within 5 s')).length;
    await page.browserContext().close();
    if (!b1.closedAt || b1.closedAt > r1.at + 1000) throw new Error('the banner request in flight was not closed for the rewarded one');
    if (!r1.closedAt || r1.closedAt > silent.of('banner')[1].at + 1000) throw new Error('the given-up rewarded request was not closed');
    if (gaveUp !== 1) throw new Error(`the "no answer within 5 s" line ${gaveUp} times`);
    if (waited < 4900 || waited > 7000) throw new Error(`given up ${waited} ms after the tap`);
    if (during < 200) throw new Error(`only ${during} frames in the ${waited} ms of the wait`);
    told += `; silent server: the banner's request closed ${r1.at - b1.closedAt} ms before the rewarded one came, ` +
            `given up ${waited} ms after the tap with ${during} frames drawn meanwhile, its request closed, the banner asked again`;
  }
  answering.close();
  silent.close();
  return told;
}

// The new player's whole path (tests/e2e/scripts/new_player_path.txt) played with real input:
// the page's own mouse, or its touch screen under phone emulation, and its keyboard's Escape as
// the back key. Each step waits for the scene it needs and then for as many frames as the
// script leaves there (the page's frame count, Module.bvFrame); the presses are at view pixels
// (540 x 960, y up, as the scripts write them), a drag's length in screen pixels (see drag). In a
// page the last back key opens no exit question: the path ends on the main menu with no panel.
async function newPlayerPath(viewport, touch) {
  const pathFrames = 3200;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({ viewport: { ...viewport, hasTouch: touch, isMobile: touch }, userAgent: await browser.userAgent() });
  // The frame limit comes after the path's end: the report then says where the game is.
  const { log } = await open(pageUrl(['--seed', '1', '--ads', 'off', '--frames', String(pathFrames), '--report']), { page });
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const state = () => page.evaluate(() => ({ scene: Module.bvScene, frame: Module.bvFrame }));
  const waitFor = async (what, test, timeout = 60000) => {
    const t = Date.now();
    for (;;) {
      if (log.errors.length) throw new Error('console errors: ' + log.errors.join(' | '));
      const s = await state();
      if (s.frame !== undefined && test(s)) return s;
      if (Date.now() - t > timeout) throw new Error(`waited ${timeout} ms for ${what}; at ${JSON.stringify(s)}`);
      await pause(10);
    }
  };
  const scene = (name) => waitFor('the scene ' + name, (s) => s.scene === name);
  const frame = (n) => waitFor('frame ' + n, (s) => s.frame >= n);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  // Where the 9:16 view lies in the page: letterboxed into the canvas.
  const scale = Math.min(box.w / 540, box.h / 960);
  const left = box.x + (box.w - 540 * scale) / 2, top = box.y + (box.h - 960 * scale) / 2;
  const at = (x, yUp) => ({ x: left + x * scale, y: top + (960 - yUp) * scale });
  const press = async (x, yUp) => {
    const p = at(x, yUp);
    if (touch) await page.touchscreen.tap(p.x, p.y);
    else await page.mouse.click(p.x, p.y, { delay: 30 });
  };
  // A drag as a hand makes it, and as the scripts write it: one step a frame, six steps, from a
  // touch-down at x0 (pixels of the drawn view: canvas pixels, CSS pixels on the software path)
  // in the band where a shot starts, dx pixels across: the aim turns a degree a pixel.
  const nextFrame = async () => { const f = (await state()).frame; await frame(f + 1); };
  const drawn = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { pixelsPerCss: c.width / c.getBoundingClientRect().width, width: Math.floor(Math.min(c.width, (c.height * 9) / 16)) };
  });
  let view;  // measured once the game draws (the canvas has its size)
  const drag = async (x0, dx) => {
    const a = { x: left + x0 / view.pixelsPerCss, y: at(0, 300).y };
    const b = { x: a.x + dx / view.pixelsPerCss, y: a.y };
    const step = (i) => ({ x: a.x + ((b.x - a.x) * i) / 6, y: a.y });
    if (touch) await page.touchscreen.touchStart(a.x, a.y);
    else { await page.mouse.move(a.x, a.y); await page.mouse.down(); }
    for (let i = 1; i <= 6; i++) {
      await nextFrame();
      const p = step(i);
      if (touch) await page.touchscreen.touchMove(p.x, p.y);
      else await page.mouse.move(p.x, p.y);
    }
    await nextFrame();
    if (touch) await page.touchscreen.touchEnd();
    else await page.mouse.up();
  };
  const back = () => page.keyboard.press('Escape');

  let s = await scene('SelectGameMode');
  await frame(s.frame + 30);
  // The picture fills the canvas at this pixel ratio: its far corner is drawn too.
  const corner = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(c.width - 2, c.height - 2, 1, 1).data;
    return { rgb: [d[0], d[1], d[2]], alpha: d[3], w: c.width, h: c.height };
  });
  if (corner.alpha !== 255) throw new Error(`the canvas's far corner is not drawn (${corner.w} x ${corner.h})`);
  // A canvas that is not 9:16 (the phone's) has bars, in the game's loading colour as the page's.
  if (corner.w * 16 !== corner.h * 9 && corner.rgb.some((v, i) => Math.abs(v - [14, 18, 40][i]) > 1))
    throw new Error(`the letterbox bar is ${corner.rgb}, not the game's loading colour`);
  await press(270, 500);                       // One Ball
  s = await scene('StageMenu');
  await frame(s.frame + 45);
  await press(70, 135);                        // stage 1, bottom left
  const play = await scene('GamePlay');
  // A few shots clear stage 1 (the result panel's Next opens stage 2): the desktop's script
  // (tests/e2e/scripts/oneball_stage1_clear.txt) on a 540-pixel view; on a phone's 390-pixel one,
  // where a touch lands on whole pixels of another grid, a clear found for it (find_clear.py
  // OneBall 1 --view-width 390). [touch-down x, pixels across]
  const clears = { 540: [[270, -36], [270, -24], [390, -72]], 390: [[108, -36], [282, 72], [282, -60], [43, 72]] };
  view = await drawn();
  const script = clears[view.width];
  if (!script) throw new Error(`no stage 1 clear for a ${view.width}-pixel-wide view`);
  const report = async () => JSON.parse(await page.evaluate(() => Module.ccall('bvPlayReport', 'string', [], [])));
  for (const [i, [x0, dx]] of script.entries()) {
    await frame(play.frame + 10 + 420 * i);
    await drag(x0, dx);
  }
  // A real drag takes longer than the script's frame a step (the more so by touch), so each shot
  // leaves a few frames later than the script's: the win is waited for, a little beyond the
  // script's frame.
  const lastShot = play.frame + 10 + 420 * (script.length - 1);
  await frame(lastShot + 415);
  let won = await report();
  for (let f = lastShot + 416; !won.won && f <= lastShot + 515; f++) {
    await frame(f);
    won = await report();
  }
  if (!won.won) throw new Error(`stage 1 not won by the ${script.length} shots: ` + JSON.stringify(won).slice(0, 300));
  const wonAt = (await state()).frame;
  await frame(wonAt + 150);
  await press(270, 340);                       // the result panel's Next: stage 2
  await frame(wonAt + 250);
  const shots = `stage 1 won in ${script.length} shots, Next`;
  const paused = (await state()).frame;
  await press(497, 847);                       // pause
  await frame(paused + 40);
  await press(270, 525);                       // the pause panel's Menu
  s = await scene('StageMenu');
  await frame(s.frame + 30);
  await back();                                // to the main menu
  s = await scene('SelectGameMode');
  await frame(s.frame + 40);
  await press(270, 180);                       // Options
  await frame(s.frame + 80);
  await press(270, 680);                       // its Sound button
  await frame(s.frame + 120);
  await back();                                // the options closed
  await frame(s.frame + 160);
  await back();                                // a page asks nothing: no exit question
  const end = await waitFor('the path\'s end', (x) => x.frame >= s.frame + 200);
  if (end.frame >= pathFrames) throw new Error(`the path took longer than its ${pathFrames} frames`);
  await waitFor('the report', () => log.lines.some((l) => l.startsWith('{"scene"')), 120000);
  const r = reportOf(log.lines);
  await saveConfirmed(page);
  // The stage select of the same save, reloaded.
  const stages = reportOf((await open(pageUrl(['--scene', 'StageMenu', '--frames', '3', '--report']),
                                      { page, until: /^\{"scene"/ })).log.lines);
  await context.close();
  if (r.scene !== 'SelectGameMode' || r.menuPanel !== 'None' || r.errors !== 0)
    throw new Error('not on the main menu with no panel at the end: ' + JSON.stringify(r));
  if (!stages || stages.playable !== 2) throw new Error('stage select after the path: ' + JSON.stringify(stages));
  return `One Ball, ${shots}, pause, Menu, back, Options, Sound, back, back: ` +
         `main menu with no panel at frame ${r.frame}; reloaded, ${stages.playable} stages playable`;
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
checks.clicks = () => newPlayerPath({ width: 540, height: 960, deviceScaleFactor: 1 }, false);
checks.taps = () => newPlayerPath({ width: 390, height: 844, deviceScaleFactor: 3 }, true);
checks.adverts = adverts;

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
// BV_WEB_KEEP=1 keeps the pictures and saves of a run that passed too (they are kept after a failure).
if (!failed && !process.env.BV_WEB_KEEP) fs.rmSync(tmp, { recursive: true, force: true });
else console.log(`web: the checks' files are in ${tmp}`);
process.exit(failed ? 1 : 0);
