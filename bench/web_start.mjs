// The web game's first seconds on an emulated phone link, against a minimal WebGL page of our
// own (bench/web_peer: a page, a script, one texture), both served by scripts/serve-web.py
// from this machine and loaded in Debian's Chromium with a cold cache (a new browser context
// each run), through Chromium's network emulation (CDP Network.emulateNetworkConditions).
//
//   node bench/web_start.mjs [SITE_DIR]     (default build/web; bench/run.sh --web runs it)
//   RUNS=N  runs of each page per link (default 5)
//
// Per link (10 Mbit/s 50 ms, 1.6 Mbit/s 150 ms), medians of the runs:
//   first frame    the page's clock when the game's first picture is drawn (the logo), and
//                  the peer's; their ratio
//   menu in place  every file of the menu (content/plan.json's scene 0) arrived and the
//                  game running; and, for the record, the menu's slide over the logo ended
//   all content    every file of the plan arrived, against the line-rate time of the bytes the
//                  page received (bodies as sent, all files, page and script and wasm too)
// Prints one JSON object per line (the runs, then "summary") and a table on stderr.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { freePort } from "../tests/e2e/free_port.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
// The browser tests' Playwright (tests/e2e/run-browser-tests.sh installs it).
const { chromium } = createRequire(path.join(root, "tests/e2e/package.json"))("playwright-core");

const site = path.resolve(process.argv[2] || path.join(root, "build/web"));
const RUNS = Number(process.env.RUNS || 5);
const LINKS = [
  { name: "10 Mbit/s 50 ms", bits: 10e6, latency: 50 },
  { name: "1.6 Mbit/s 150 ms", bits: 1.6e6, latency: 150 },
];
const TIMEOUT = 120_000;

async function serve(dir) {
  const port = await freePort();
  const server = spawn("python3", [path.join(root, "scripts/serve-web.py"), dir, String(port)], {
    env: { ...process.env, SERVE_WEB_QUIET: "1" }, stdio: ["ignore", "ignore", "inherit"],
  });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 100; i++) {
    try {
      if ((await fetch(url, { method: "HEAD" })).ok) return { url, stop: () => server.kill("SIGTERM") };
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill("SIGTERM");
  throw new Error("web_start: scripts/serve-web.py did not answer on " + url);
}

// The peer's folder: its page and script and the game's icon, with brotli copies as the
// build makes them for the game, so both go out the same way.
function peerSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "web-peer-"));
  for (const f of ["index.html", "peer.js"]) fs.copyFileSync(path.join(here, "web_peer", f), path.join(dir, f));
  fs.copyFileSync(path.join(root, "web/icon-512.png"), path.join(dir, "icon-512.png"));
  for (const f of ["index.html", "peer.js"]) {
    const data = fs.readFileSync(path.join(dir, f));
    fs.writeFileSync(path.join(dir, f + ".br"), zlib.brotliCompressSync(data, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }));
  }
  return dir;
}

// The files the page fetches for the plan: a bundle stands for the files it holds.
function planUnits(plan, names) {
  const unitOf = {};
  for (const [unit, members] of Object.entries(plan.bundles || {}))
    for (const [member] of members) unitOf[member] = unit;
  return [...new Set(names.map((n) => unitOf[n] || n))];
}

// Before the page's own script: the moment the game says its first picture is up, and each
// animation frame after it until the menu has slid over the logo (the probe's answer).
function hooks() {
  const bench = (window.__bench = { first: null, slid: null });
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      const page = m.toytrainPage;
      m.toytrainPage = function (state, detail) {
        if (state === "running" && bench.first === null) {
          bench.first = performance.now();
          const look = () => {
            const menu = module.toytrainQuery("MainMenu");
            if (menu.found && menu.world[0] === 0) bench.slid = performance.now();
            else requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        }
        return page.call(this, state, detail);
      };
    },
  });
}

async function emulate(context, page, link) {
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: link.latency,
    downloadThroughput: link.bits / 8, uploadThroughput: link.bits / 8,
  });
  return cdp;
}

async function until(page, expression) {
  await page.waitForFunction(expression, null, { timeout: TIMEOUT, polling: 50 });
}

async function runGame(browser, url, link, plan) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await context.addInitScript(hooks);
  await emulate(context, page, link);
  await page.goto(url + "?seed=3", { waitUntil: "commit" });
  const all = planUnits(plan, Object.keys(plan.files));
  const menu = planUnits(plan, plan.scenes["0"]);
  const arrived = (names) => `(() => { const got = new Set(performance.getEntriesByType("resource")
    .filter((e) => e.responseEnd > 0).map((e) => new URL(e.name).pathname.slice(1)));
    return ${JSON.stringify(names)}.every((n) => got.has(n)); })()`;
  await until(page, `${arrived(all)} && window.__bench.slid !== null`);
  const r = await page.evaluate(({ all, menu }) => {
    const entries = performance.getEntriesByType("resource");
    const end = (names) => Math.max(...entries.filter((e) => names.includes(new URL(e.name).pathname.slice(1)))
      .map((e) => e.responseEnd));
    const nav = performance.getEntriesByType("navigation")[0];
    const bytes = entries.reduce((s, e) => s + e.encodedBodySize, nav.encodedBodySize);
    return { first: __bench.first, slid: __bench.slid, menuFiles: end(menu), all: end(all), bytes, requests: entries.length + 1 };
  }, { all, menu });
  await context.close();
  const lineRate = (r.bytes * 8) / link.bits * 1000;
  return { page: "game", link: link.name, first_ms: r.first, menu_ms: Math.max(r.first, r.menuFiles), slid_ms: r.slid,
    all_ms: r.all, bytes: r.bytes, requests: r.requests, line_rate_ms: lineRate };
}

async function runPeer(browser, url, link) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await emulate(context, page, link);
  await page.goto(url, { waitUntil: "commit" });
  await until(page, "window.peerFirstFrame !== undefined");
  const first = await page.evaluate(() => window.peerFirstFrame);
  await context.close();
  return { page: "peer", link: link.name, first_ms: first };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function main() {
  const plan = JSON.parse(fs.readFileSync(path.join(site, "content/plan.json"), "utf8"));
  const peerDir = peerSite();
  const game = await serve(site);
  const peer = await serve(peerDir);
  const isRoot = typeof process.getuid === "function" && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
    headless: true, chromiumSandbox: !isRoot, args: ["--enable-unsafe-swiftshader"], timeout: TIMEOUT,
  });
  const summary = [];
  try {
    for (const link of LINKS) {
      const games = [], peers = [];
      for (let i = 0; i < RUNS; i++) {  // side by side: a peer run beside each game run
        const p = await runPeer(browser, peer.url, link);
        const g = await runGame(browser, game.url, link, plan);
        peers.push(p);
        games.push(g);
        console.log(JSON.stringify(p));
        console.log(JSON.stringify(g));
      }
      const m = (k, runs = games) => median(runs.map((r) => r[k]));
      summary.push({
        link: link.name, runs: RUNS, first_ms: m("first_ms"), peer_first_ms: m("first_ms", peers),
        first_ratio: median(games.map((g, i) => g.first_ms / peers[i].first_ms)),
        menu_ms: m("menu_ms"), slid_ms: m("slid_ms"), all_ms: m("all_ms"), line_rate_ms: m("line_rate_ms"),
        all_ratio: median(games.map((g) => g.all_ms / g.line_rate_ms)), bytes: m("bytes"), requests: m("requests"),
      });
    }
  } finally {
    await browser.close();
    game.stop();
    peer.stop();
    fs.rmSync(peerDir, { recursive: true, force: true });
  }
  console.log(JSON.stringify({ summary }));
  const ms = (x) => `${(x / 1000).toFixed(2)} s`;
  for (const s of summary)
    console.error(`  ${s.link} (${s.runs} runs, medians): first frame ${ms(s.first_ms)} / peer ${ms(s.peer_first_ms)} = ` +
      `${s.first_ratio.toFixed(2)}; menu in place ${ms(s.menu_ms)} (slid in ${ms(s.slid_ms)}); all content ` +
      `${ms(s.all_ms)} / line rate ${ms(s.line_rate_ms)} = ${s.all_ratio.toFixed(2)} (${s.bytes} bytes, ${s.requests} requests)`);
}

main().catch((e) => {
  console.error(`web_start: ${e.stack || e}`);
  process.exit(1);
});
