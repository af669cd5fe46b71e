// Heap allocations per frame across an autoplay run of the browser build, counted as
// bench_allocs counts the desktop's: the page's own operator new counts every C++ allocation
// (src/app/main_web.cpp), and a frame runs from the start of one animation frame's game step to
// the next one's, so what the page does between them (touches, fetched files arriving) is in
// it. Scene loads are left out, and so is a frame that takes in content its scene started
// without (the glyph page, which arrives while the logo plays: game::FrameAllocations).
// Headless Chromium, WebGL on the CPU, fixed 1/60 s steps (the same game time as the desktop's
// headless run), every --ads mode side by side in one browser.
//
//     node bench/web_allocs.mjs [--trace N] [--site DIR] [SECONDS] [MODE...]
//     (the page in build/web by default: scripts/build-web.sh)
//
// Prints one line per mode: "mode=fill frames=N load_frames=N allocating_frames=N allocations=N
// apart=N" (apart: what the page reading ahead allocated, which the desktop does on a worker),
// and each allocating frame it saw last on stderr ("fill: frame 240 scene 0: 3 allocations").
// Nothing asks the game anything while it runs: a question would allocate in a frame.
//
// --site DIR runs another build of the page. --trace N prints, on stderr, the script stack of
// the first N allocations of each counted frame (src/app/main_web.cpp). The shipped build has
// no function names; one linked with --profiling-funcs names every wasm frame:
//     WEB_LINK_FLAGS=--profiling-funcs WEB_OUT=build/web-names scripts/build-web.sh
//     node bench/web_allocs.mjs --trace 5 --site build/web-names 60 fill
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
// The browser test's own locked playwright-core (tests/e2e: npm ci).
const { chromium } = createRequire(path.join(root, "tests/e2e/package.json"))("playwright-core");

const args = process.argv.slice(2);
let trace = 0, site = path.join(root, "build/web");
while (args[0] === "--trace" || args[0] === "--site") {
  const option = args.shift(), value = args.shift() ?? "";
  if (option === "--site") site = path.resolve(value);
  else trace = /^\d+$/.test(value) ? Number(value) : NaN;
}
const seconds = args.length && /^\d+(\.\d+)?$/.test(args[0]) ? Number(args.shift()) : 120;
const modes = args.length ? args : ["fill", "nofill", "fail", "slow", "offline"];
for (const m of modes)
  if (!["fill", "nofill", "fail", "slow", "offline"].includes(m) || Number.isNaN(trace)) {
    console.error("usage: node bench/web_allocs.mjs [--trace N] [--site DIR] [SECONDS] [fill|nofill|fail|slow|offline ...]");
    process.exit(2);
  }

// scripts/serve-web.sh on a loopback port of this run's own (another one if that is taken).
async function serve() {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = 20000 + ((process.pid * 7 + attempt * 131) % 20000);
    const server = spawn(path.join(root, "scripts/serve-web.sh"), [site], {
      env: { ...process.env, PORT: String(port), SERVE_WEB_QUIET: "1" }, stdio: ["ignore", "ignore", "ignore"], detached: true,
    });
    let exited = false;
    server.on("exit", () => { exited = true; });
    const url = `http://127.0.0.1:${port}/`;
    for (let i = 0; i < 100 && !exited; i++) {
      try {
        if ((await fetch(url + "toytrain.js", { method: "HEAD" })).ok) return { url, stop: () => process.kill(-server.pid, "SIGTERM") };
      } catch {}
      await new Promise((r) => setTimeout(r, 100));
    }
    try { process.kill(-server.pid, "SIGTERM"); } catch {}
  }
  throw new Error("scripts/serve-web.sh did not start");
}

async function run(browser, base, mode) {
  // A small landscape phone at one pixel per point: a software renderer pays for every pixel.
  const context = await browser.newContext({ viewport: { width: 640, height: 360 }, deviceScaleFactor: 1, hasTouch: true,
    serviceWorkers: "block" });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (trace) {
    await page.addInitScript((n) => { window.toytrainAllocTrace = n; }, trace);
    page.on("console", (m) => { if (m.text().startsWith("---")) console.error(`${mode}: ${m.text()}`); });
  }
  await page.goto(`${base}?autoplay=1&seed=3&colour=green&step=1&ads=${mode}&seconds=${seconds}`);
  // Game time runs at most 60 frames a second of the page's: allow a slow machine ten times that.
  await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: seconds * 10_000 + 120_000, polling: 1000 });
  const a = await page.evaluate(() => Module.toytrainAllocations());
  await context.close();
  for (const [frame, scene, n] of a.last) console.error(`${mode}: frame ${frame} scene ${scene}: ${n} allocations`);
  if (errors.length) console.error(`${mode}: page errors: ${errors.join("; ")}`);
  return `mode=${mode} frames=${a.frames} load_frames=${a.load_frames} allocating_frames=${a.allocating_frames} allocations=${a.allocations} apart=${a.apart}`;
}

const server = await serve();
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim(),
  headless: true,
  chromiumSandbox: !(process.getuid && process.getuid() === 0),
  // Pages that are not in front still get every animation frame.
  args: ["--enable-unsafe-swiftshader", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows"],
});
try {
  for (const line of await Promise.all(modes.map((m) => run(browser, server.url, m)))) console.log(line);
} finally {
  await browser.close();
  server.stop();
}
