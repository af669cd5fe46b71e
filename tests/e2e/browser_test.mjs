// The web build played in headless Chromium: loads the engine fix level from the page address,
// drags its first part onto its slot with a finger (phone, devicePixelRatio 3) and with the
// mouse (desktop), and checks what the game says through Module.toytrainQuery and its log.
// Then the page as an app: served compressed, installable, started offline, updated whole.
// Usage: node browser_test.mjs   (expects build/web from scripts/build-web.sh)
// Screenshots go to build/web-test/.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { chromium } from "playwright-core";
import { freePort } from "./free_port.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const site = path.join(root, "build/web");
const shots = path.join(root, "build/web-test");
const SLOW = 120_000;  // a 2-core machine rendering WebGL in software is slow to start
const OFFER = { x: -2.4, y: -1.48 };

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${!ok && detail !== undefined ? `: ${JSON.stringify(detail)}` : ""}`);
  if (!ok) failures++;
  return ok;
}

// scripts/serve-web.sh (serving dir) on a free loopback port; tries again if another process
// took the port.
async function serve(dir = site) {
  for (let attempt = 0; attempt < 5; attempt++) {
    const port = await freePort();
    const server = spawn(path.join(root, "scripts/serve-web.sh"), [dir], {
      env: { ...process.env, PORT: String(port), SERVE_WEB_QUIET: "1" },
      stdio: ["ignore", "ignore", "inherit"],
      detached: true,  // its own process group, so stopping it takes python with it
    });
    let exited = false;
    server.on("exit", () => { exited = true; });
    const url = `http://127.0.0.1:${port}/`;
    for (let i = 0; i < 100 && !exited; i++) {
      try {
        const r = await fetch(url + "toytrain.js", { method: "HEAD" });
        if (r.ok) return { url, stop: () => { try { process.kill(-server.pid, "SIGTERM"); } catch {} } };
      } catch {}
      await new Promise((r) => setTimeout(r, 100));
    }
    try { process.kill(-server.pid, "SIGTERM"); } catch {}
  }
  throw new Error("could not start scripts/serve-web.sh");
}

function chromiumPath() {
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("chromium is not on PATH (apt-get install chromium)");
  }
}

// The page as the test sees it. Everything goes through the CDP session's Runtime.evaluate,
// which (unlike page.evaluate) is not a user gesture, so the page's sound policy sees only
// the touches and clicks the test makes.
class Game {
  constructor(page, cdp, label) {
    Object.assign(this, { page, cdp, label, problems: [] });
    page.on("pageerror", (e) => this.problems.push(`page error: ${e.message}`));
    page.on("console", (m) => {
      if (m.type() === "error") this.problems.push(`console error: ${m.text()} (${m.location().url || "?"})`);
    });
  }

  static async open(context, label) {
    const page = await context.newPage();
    return new Game(page, await context.newCDPSession(page), label);
  }

  async eval(expression, timeout = 60_000) {
    // A page that navigates while asked (the worker's reload when a new build takes over) can
    // leave the question unanswered for ever: after the timeout it counts as a page still loading.
    let timer;
    const unanswered = new Promise((_, no) => { timer = setTimeout(() => no(new Error(`no answer: ${expression}`)), timeout); });
    const r = await Promise.race([
      this.cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true }), unanswered,
    ]).finally(() => clearTimeout(timer));
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description || r.exceptionDetails.text);
    return r.result.value;
  }

  query(name) { return this.eval(`Module.toytrainQuery(${JSON.stringify(name)})`); }
  state() { return this.eval("Module.toytrainState()"); }
  async log(level) {
    const lines = (await this.eval("Module.toytrainLog(0)")).lines;
    return lines.filter((l) => l.level === level).map((l) => l.text);
  }
  frame() { return this.eval("new Promise((r) => requestAnimationFrame(() => r()))"); }

  // Polls an expression (or a promise of a value) until it is true; false (not a throw) on
  // timeout, so the checks after it still report what they see.
  async until(expression, timeout) {
    const end = Date.now() + timeout;
    do {
      try {
        if (await this.eval(`Promise.resolve(${expression}).then((v) => !!v)`)) return true;
      } catch {}  // the page is still loading
      await new Promise((r) => setTimeout(r, 100));
    } while (Date.now() < end);
    return false;
  }

  screenshot(name) { return this.page.screenshot({ path: path.join(shots, name) }); }

  // Loads the page (url) or loads it again (no url) and waits for the game to run.
  async run(url) {
    await (url ? this.page.goto(url) : this.page.reload());
    if (!check(await this.until('document.body.dataset.state === "running"', SLOW), `${this.label}: the game runs`))
      throw new Error(`${this.label}: the game did not start: ${JSON.stringify(this.problems)}`);
  }

  // Loads the level and waits for the first part to rest on the tray, ready to be picked up:
  // the level attaches its drag behaviour when the part's move to the offer spot completes.
  async start(url) {
    await this.run(url);
    const ready = `(() => {
      const p = Module.toytrainQuery("common1");
      return p.found && p.behaviours >= 1 &&
        Math.abs(p.world[0] - ${OFFER.x}) < 1e-3 && Math.abs(p.world[1] - ${OFFER.y}) < 1e-3;
    })()`;
    if (!check(await this.until(ready, SLOW), `${this.label}: the first part waits on the tray`, await this.query("common1")))
      throw new Error(`${this.label}: the level did not offer its first part`);
    check(await this.eval('getComputedStyle(document.getElementById("loading")).display === "none"'),
      `${this.label}: the loading screen is gone once the level plays`);
  }

  // A tap: the finger down on the button's middle and up again, once the button reacts.
  async tap(name) {
    const ready = await this.until(`(() => { const b = Module.toytrainQuery(${JSON.stringify(name)});
      return b.found && b.active && b.button && b.button.enabled; })()`, SLOW);
    if (!check(ready, `${this.label}: ${name} reacts`, await this.query(name))) return;
    const b = await this.query(name);
    const at = [{ x: b.tap_css[0], y: b.tap_css[1], id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at });
    await this.frame();
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await this.frame();
  }

  // The part landed: it belongs to "new", is hidden, no longer takes touches, its slot shows,
  // and a second later the level brings the next part in (its log line "1").
  async checkPlaced() {
    const label = this.label;
    // The snap happens within the drag itself; the next part follows after 1 s of game time.
    const placed = await this.until('Module.toytrainQuery("common1").parent === "new"', 30_000);
    const part = await this.query("common1");
    const slot = await this.query("common1a");
    check(part.parent === "new", `${label}: the part was placed under "new"`, part.parent);
    check(part.sprite && part.sprite.alpha === 0 && !part.collider, `${label}: the placed part is hidden and inert`, part);
    check(slot.sprite && slot.sprite.alpha === 1, `${label}: its slot shows the part`, slot.sprite);
    await this.until('Module.toytrainLog(0).lines.some((l) => l.level === "debug" && l.text === "1")', placed ? SLOW : 1);
    const debug = await this.log("debug");
    check(debug.length === 1 && debug[0] === "1", `${label}: the next part came in once`, debug);
  }

  async touchDrag(from, to, steps = 12) {
    await this.touchHold(from, to, steps);
    await this.touchLift();
  }

  // A finger that goes down and moves but stays on the glass; touchLift ends it.
  async touchHold(from, to, steps = 12) {
    const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
    await this.frame();
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.cdp.send("Input.dispatchTouchEvent", {
        type: "touchMove", touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }),
      });
      await this.frame();
    }
  }

  async touchLift() {
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await this.frame();
  }

  async mouseDrag(from, to, steps = 12) {
    await this.page.mouse.move(from.x, from.y);
    await this.page.mouse.down();
    await this.frame();
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.page.mouse.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
      await this.frame();
    }
    await this.page.mouse.up();
    await this.frame();
  }
}

const cssPoint = (o) => ({ x: o.css[0], y: o.css[1] });

async function phone(browser, base) {
  const label = "phone";
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const game = await Game.open(context, label);
  await game.start(`${base}?scene=8&colour=red&seed=3&bogus=1`);

  let s = await game.state();
  check(s.scene === 8, `${label}: ?scene=8 started the engine fix level`, s.scene);
  check(s.css[0] === 844 && s.css[1] === 390 && s.canvas[0] === 2532 && s.canvas[1] === 1170,
    `${label}: the canvas fills the page at devicePixelRatio 3`, { css: s.css, canvas: s.canvas });
  const common = await game.query("common");
  check(common.sprite && common.sprite.frame === "red1", `${label}: ?colour=red dressed the engine red`, common.sprite);
  const errors = await game.log("error");
  check(errors.some((t) => t.includes("bogus=1") && t.includes("ignored")), `${label}: an unknown parameter is logged and ignored`, errors);
  check(s.audio === "suspended", `${label}: sound waits for the first touch`, s.audio);

  await game.screenshot("phone-before.png");
  await game.touchDrag(cssPoint(await game.query("common1")), cssPoint(await game.query("common1a")));
  await game.checkPlaced();
  // Only touchend counts as a gesture on phones; the shell resumes the sound there.
  await game.until('Module.toytrainState().audio === "running"', 10_000);
  s = await game.state();
  check(s.audio === "running", `${label}: the touch started the sound`, s.audio);
  await game.screenshot("phone-after.png");

  // Turning the phone: the backing store follows the new CSS size.
  await game.page.setViewportSize({ width: 390, height: 844 });
  await game.until("(([w, h]) => w === 1170 && h === 2532)(Module.toytrainState().canvas)", 30_000);
  s = await game.state();
  check(s.canvas[0] === 1170 && s.canvas[1] === 2532, `${label}: the canvas follows an orientation change`, s.canvas);
  await game.frame();
  await game.frame();
  await game.screenshot("phone-portrait.png");

  // Hiding the page pauses the game's sound; showing it again resumes.
  const visibility = async (hidden) => {
    await game.eval(`(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => ${hidden} });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "${hidden ? "hidden" : "visible"}" });
      document.dispatchEvent(new Event("visibilitychange"));
    })()`);
    return (await game.state()).visible;
  };
  check((await visibility(true)) === false && (await visibility(false)) === true,
    `${label}: the game follows the page's visibility`);

  const unexpected = game.problems.filter((p) => !p.includes("bogus=1"));
  check(unexpected.length === 0, `${label}: no page errors`, unexpected);
  await context.close();
}

// A phone held upright (9:19.5): an interstitial's X lies on the screen, a finger closes it.
async function uprightAdvert(browser, base) {
  const label = "upright advert";
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const game = await Game.open(context, label);
  await game.run(`${base}?scene=8&colour=red&seed=3&overlay=interstitial`);
  const shown = await game.until('Module.toytrainQuery("ads_sim_close").active', SLOW);
  check(shown, `${label}: the interstitial shows`);
  const x = await game.query("ads_sim_close");
  check(shown && x.css[0] > 0 && x.css[0] < 390 && x.css[1] > 0 && x.css[1] < 844,
    `${label}: its X lies on the upright screen`, x.css);
  await game.screenshot("upright-advert.png");
  if (shown) await game.touchDrag(cssPoint(x), cssPoint(x), 1);
  const closed = await game.until('!Module.toytrainQuery("ads_sim_full_screen").active', 30_000);
  check(closed, `${label}: a tap on its X closes it`);
  await game.until('Module.toytrainLog(0).lines.some((l) => l.text === "HandleInterstitialClosed event received")', 10_000);
  check((await game.log("info")).includes("HandleInterstitialClosed event received"),
    `${label}: the ads manager hears it closed`);
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// The store link from the web: through the parental gate, an https page, opened while the
// tap still counts as the user's own (window.open itself is a stand-in that writes down). The
// browser speaks German: the gate asks in German words, and the page's own texts are German.
async function storeLink(browser, base) {
  const label = "store link";
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: "de-DE",
  });
  await context.addInitScript(() => {
    window.__opened = [];
    window.open = (url) => {
      window.__opened.push({ url: String(url), activation: navigator.userActivation ? navigator.userActivation.isActive : null });
      return null;
    };
  });
  const game = await Game.open(context, label);
  await game.run(`${base}?scene=8&colour=red&seed=3&overlay=gate`);
  const open = await game.until('Module.toytrainQuery("parental_gate_words").found', SLOW);
  check(open, `${label}: the gate shows`);
  const page = await game.eval('[document.documentElement.lang, document.getElementById("turn").textContent]');
  check(page[0] === "de" && page[1] === "\u21bb Drehen Sie das Gerät quer", `${label}: the page speaks German`, page);
  const names = ["null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun"];
  const words = open ? (await game.query("parental_gate_words")).text : "";
  const digits = words.split(", ").map((w) => names.indexOf(w));
  check(digits.length === 3 && digits.every((d) => d >= 0), `${label}: three German number words`, words);
  for (const d of digits) {
    const b = await game.query(`parental_gate_digit${d}`);
    await game.touchDrag(cssPoint(b), cssPoint(b), 1);
  }
  await game.until("window.__opened.length > 0", 10_000);
  const opened = await game.eval("window.__opened");
  check(opened.length === 1 && opened[0].url === "https://play.google.com/store/apps/details?id=org.toytrain.workshop",
    `${label}: the store's https page opens once`, opened);
  check(opened.length === 1 && opened[0].activation !== false, `${label}: while the tap still counts as the user's`, opened);
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

async function desktop(browser, base) {
  const label = "desktop";
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const game = await Game.open(context, label);
  await game.start(`${base}?scene=8&colour=red&seed=3`);
  const s = await game.state();
  check(s.canvas[0] === 1280 && s.canvas[1] === 720, `${label}: the canvas is 1280x720`, s.canvas);
  const part = await game.query("common1");
  // 112.5 px per unit at 720 px tall: the offer spot lands where the camera says.
  check(Math.abs(part.css[0] - (640 + OFFER.x * 112.5)) < 1 && Math.abs(part.css[1] - (360 - OFFER.y * 112.5)) < 1,
    `${label}: the probe's CSS position matches the camera`, part.css);
  await game.mouseDrag(cssPoint(part), cssPoint(await game.query("common1a")));
  await game.checkPlaced();
  await game.screenshot("desktop-after.png");

  // Offline only once the whole game has arrived and is kept: a download cut off half-way (or
  // the worker's script fetch) would be an error of the test's own making.
  check(await game.until(WORKER_READY, SLOW), `${label}: the whole game arrived and is kept for offline play`);
  await context.setOffline(true);
  const offline = (await game.state()).network;
  await context.setOffline(false);
  const online = (await game.state()).network;
  check(offline === "none" && online === "local", `${label}: network reachability follows navigator.onLine`, { offline, online });
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// The delivery level on a phone: once the overlay has gone and the camera has shown the line,
// the green pieces pulse; a finger carries one straight down onto the conveyor, which takes it
// while the finger is still down, and it rides away to "delivered".
async function delivery(browser, base) {
  const label = "delivery";
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const game = await Game.open(context, label);
  await game.run(`${base}?scene=4&colour=green&seed=3`);
  check(await game.until("Module.toytrainState().scene === 4", SLOW), `${label}: ?scene=4 started the delivery level`);
  await waitForGreenPieces(game);
  const dimmed = await game.query("red1");
  check(dimmed.behaviours === 1 && dimmed.sprite && dimmed.sprite.alpha === 0.5,
    `${label}: another colour's piece is dimmed and cannot be dragged`, dimmed);
  await game.screenshot("delivery-before.png");
  await deliverGreenPiece(game);
  await game.screenshot("delivery-after.png");
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// Offered: a green piece carries its drag behaviour beside its drop behaviour.
async function waitForGreenPieces(game) {
  const offered = await game.until('Module.toytrainQuery("green2").behaviours >= 2', SLOW);
  if (!check(offered, `${game.label}: the green pieces are offered`, await game.query("green2")))
    throw new Error(`${game.label}: the level did not offer its pieces`);
}

async function deliverGreenPiece(game) {
  const label = game.label;
  const piece = await game.query("green2");
  const track = await game.query("touch_track");
  await game.touchHold(cssPoint(piece), { x: piece.css[0], y: track.css[1] }, 16);
  const held = await game.query("green2");
  check(!held.collider && held.behaviours === 1, `${label}: the track took the piece under the finger`, held);
  await game.touchLift();
  const delivered = await game.until('Module.toytrainQuery("green2").parent === "delivered"', 30_000);
  const after = await game.query("green2");
  check(delivered && Math.abs(after.world[0] - 18.78) < 1e-3 && Math.abs(after.world[1] + 1.67) < 1e-3,
    `${label}: the piece rode to the delivery point and counts as delivered`, after);
  check((await game.query("delivered")).children === 1, `${label}: one piece delivered`);
  check((await game.log("debug")).includes("delivered"), `${label}: the delivery is logged`);
}

// The loading screen shows until the game draws; ?seconds ends the run with a goodbye. The
// store is read from localStorage: a damaged one is reported and the game plays on.
async function loadingAndEnd(browser, base) {
  const label = "ending";
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(() => localStorage.setItem("toytrain", "no key-value lines here"));
  const game = await Game.open(context, label);
  let release;
  const held = new Promise((r) => { release = r; });
  await game.page.route("**/content/plan.json", async (route) => { await held; await route.continue(); });
  await game.page.goto(`${base}?scene=8&seconds=1.5&step=1`);
  const loading = 'getComputedStyle(document.getElementById("loading")).display !== "none"';
  check(await game.until(loading, SLOW), `${label}: the page shows it is loading`);
  check(await game.eval("document.body.dataset.state === undefined"), `${label}: nothing runs before the content arrives`);
  await game.screenshot("loading.png");
  release();
  check(await game.until('document.body.dataset.state === "ended"', SLOW), `${label}: the run ends`);
  const s = await game.state();
  // The game's own clock stands still while a scene waits for its files; the page's does not.
  check(!s.running && Math.abs(s.shell_time - 1.5) < 1e-6 && s.time > 0 && s.time <= s.shell_time + 1e-6,
    `${label}: ?seconds=1.5 with ?step=1 ran 1.5 s on the page's clock`, s);
  const text = await game.eval('document.getElementById("message").innerText');
  check(/Thanks for playing/.test(text), `${label}: the page says goodbye`, text);
  await game.screenshot("ended.png");
  const errors = await game.log("error");
  check(errors.length === 1 && errors[0].startsWith("settings: stored settings"),
    `${label}: the damaged store in localStorage is reported once`, errors);
  const unexpected = game.problems.filter((p) => !p.includes("settings: stored settings"));
  check(unexpected.length === 0, `${label}: no page errors`, unexpected);
  await context.close();
}

// The first load: what the logo's first frame draws before the game starts, the hat's trick and
// then the menu's files while the logo plays, everything else after them, in the background.
// With the hat's pages held back on the way, the words pop up and the hat holds its first frame
// (never a frame that is not here); once they come it plays. With the menu's held back, the
// logo rests behind the loading screen; once they come the menu slides in, while the rest is
// still held; a scene asked for before its files are here waits behind the loading screen, the
// menu still under it, and loads once they arrive.
async function background(browser, base) {
  const label = "background";
  const plan = JSON.parse(fs.readFileSync(path.join(site, "content/plan.json"), "utf8"));
  const bundleOf = Object.fromEntries(Object.entries(plan.bundles).flatMap(([b, files]) => files.map(([f]) => [f, b])));
  const hat = plan.next;
  const menu = [...new Set(plan.scenes["0"].map((f) => bundleOf[f]))].filter((b) => plan.later.includes(b) && !hat.includes(b));
  const rest = plan.later.filter((b) => !menu.includes(b) && !hat.includes(b));
  check(hat.length > 0 && menu.length > 0 && rest.length > 0, `${label}: the hat's and the menu's pages come after the start`, plan.next);
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const game = await Game.open(context, label);
  const asked = new Set();
  let releaseHat, releaseMenu, release;
  const heldHat = new Promise((r) => { releaseHat = r; });
  const heldMenu = new Promise((r) => { releaseMenu = r; });
  const held = new Promise((r) => { release = r; });
  await game.page.route("**/*", async (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (plan.later.includes(name)) {
      asked.add(name);
      await (hat.includes(name) ? heldHat : menu.includes(name) ? heldMenu : held);
    }
    await route.continue();
  });
  await game.run(`${base}?seed=3`);
  // Long past the words (1.5 s) and the hat's second (its trick would be over by 2.5 s).
  check(await game.until("Module.toytrainState().time > 3", SLOW), `${label}: the logo plays`);
  const held0 = await game.query("HatAnim");
  const playing = 'getComputedStyle(document.getElementById("loading")).display === "none" && document.body.dataset.waiting === undefined';
  check(held0.sprite.frame === "hat_0" && (await game.eval(playing)), `${label}: the hat holds its first frame while its pages are on their way`, held0);
  await game.screenshot("logo-hat-waiting.png");
  releaseHat();
  check(await game.until('Module.toytrainQuery("HatAnim").sprite.frame !== "hat_0"', SLOW), `${label}: the hat plays once they come`);
  const resting = 'Module.toytrainState().time > 4 && document.body.dataset.waiting === "0" && ' +
    'getComputedStyle(document.getElementById("loading")).display !== "none"';
  check(await game.until(resting, SLOW), `${label}: after the hat the logo rests behind the loading screen`);
  const away = await game.query("MainMenu");
  check(away.world[0] === 18 && (await game.query("HatAnim")).sprite.frame === "hat_11",
    `${label}: the menu stays away meanwhile, the hat on its last frame`, away);
  await game.screenshot("logo-waiting.png");
  releaseMenu();
  const arrived = await game.until('Module.toytrainQuery("MainMenu").world[0] === 0', SLOW);
  check(arrived && (await game.query("privacy_panel")).active, `${label}: the menu comes while the rest is on its way`);
  check(rest.some((b) => asked.has(b)), `${label}: the rest was asked for once the game ran`, [...asked]);
  const later = (names) => `${names}.filter((n) => ${JSON.stringify(rest)}.includes(n))`;
  const done = `performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.slice(1))`;
  const fetched = await game.eval(later(done));
  check(fetched.length === 0, `${label}: none of it had arrived`, fetched);

  await game.tap("privacy_ok");
  await game.until('Module.toytrainQuery("Play").world[1] === -1.75', SLOW);  // arrived, not on its way in
  await game.tap("Play");
  const waiting = 'document.body.dataset.waiting === "1" && getComputedStyle(document.getElementById("loading")).display !== "none"';
  check(await game.until(waiting, SLOW), `${label}: the selection waits behind the loading screen`);
  await game.frame();
  await game.frame();
  const s = await game.state();
  check(s.scene === 0 && (await game.query("MainMenu")).found, `${label}: the menu stays under it meanwhile`, s);
  await game.screenshot("waiting.png");

  release();
  check(await game.until("Module.toytrainState().scene === 1", SLOW), `${label}: the selection loads once its files arrive`,
    (await game.state()).scene);
  check(await game.until('document.body.dataset.waiting === undefined && getComputedStyle(document.getElementById("loading")).display === "none"', SLOW),
    `${label}: the loading screen goes with it`);
  check(await game.until(`${later(done)}.length === ${rest.length}`, SLOW),
    `${label}: and the rest of the game arrives in the background`);
  check((await game.log("error")).length === 0, `${label}: no error lines`, await game.log("error"));
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// ---------------------------------------------------------------------------- the page as an app

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The files a phone must receive compressed; the content is compressed only as far as it goes.
const COMPRESSED = ["toytrain.js", "toytrain.wasm"];

// One raw request (no decoding on the way), for the server's own answers.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    const u = new URL(url);
    const req = http.request({ host: u.hostname, port: u.port, path: u.pathname + u.search, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

// What `./play --web` serves: each coding to a browser that asks for it, the file itself to one
// that does not, the types browsers insist on, and nothing outside the page's folder.
async function serving(base) {
  const label = "serving";
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
  const cases = [  // Accept-Encoding, coding expected
    ["br", "br"], ["gzip, deflate, br", "br"], ["gzip", "gzip"], ["br;q=0, gzip", "gzip"],
    ["*", "br"], ["identity", "none"], [undefined, "none"], ["gzip;q=0, br;q=0", "none"],
  ];
  const types = { "toytrain.js": "text/javascript", "toytrain.wasm": "application/wasm",
    "content/plan.json": "application/json", "content/bundles/start.packed": "application/octet-stream",
    "manifest.webmanifest": "application/manifest+json" };
  for (const [name, type] of Object.entries(types)) {
    const file = fs.readFileSync(path.join(site, name));
    for (const [accept, coding] of cases) {
      if (coding !== "none" && !fs.existsSync(path.join(site, name + (coding === "br" ? ".br" : ".gz")))) continue;
      const r = await get(base + name, accept === undefined ? {} : { "accept-encoding": accept });
      const got = r.headers["content-encoding"] || "none";
      const same = r.status === 200 && got === coding && decode[got](r.body).equals(file);
      check(same && r.headers["content-type"].startsWith(type) && /accept-encoding/i.test(r.headers.vary || ""),
        `${label}: ${name} to "${accept ?? "(no Accept-Encoding)"}" goes out as ${coding}, whole, typed, Vary`,
        { status: r.status, got, type: r.headers["content-type"], vary: r.headers.vary, bytes: r.body.length });
    }
  }
  for (const name of COMPRESSED)
    check(fs.existsSync(path.join(site, name + ".br")) && fs.existsSync(path.join(site, name + ".gz")),
      `${label}: the build wrote ${name}.br and ${name}.gz`);
  const outside = ["/../README.md", "/%2e%2e/README.md", "/..%2fREADME.md", "/..%5cREADME.md", "/.git/HEAD",
    "/%00", "/%ff", "//etc/passwd", "/nothing-here.js"];
  for (const p of outside) {
    const r = await get(base.replace(/\/$/, "") + p);
    check(r.status === 404 && !r.body.includes("Toy Train"), `${label}: ${p} is not found`, r.status);
  }
}

// A phone with the worker off: the script and the wasm arrive compressed (fewer bytes on the
// wire than in the file) and the game plays from them.
async function compressed(browser, base) {
  const label = "compressed";
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const game = await Game.open(context, label);
  await game.start(`${base}?scene=8&colour=red&seed=3`);
  const entries = await game.eval(`performance.getEntriesByType("resource").map((e) => ({
    name: new URL(e.name).pathname.slice(1), transfer: e.transferSize, encoded: e.encodedBodySize, decoded: e.decodedBodySize }))`);
  for (const name of COMPRESSED) {
    const e = entries.find((x) => x.name === name);
    const size = fs.statSync(path.join(site, name)).size;
    check(e && e.decoded === size && e.transfer > 0 && e.transfer < size && e.encoded < size,
      `${label}: ${name} arrived compressed`, e);
  }
  await game.touchDrag(cssPoint(await game.query("common1")), cssPoint(await game.query("common1a")));
  await game.checkPlaced();
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

const WORKER_READY = `navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.active && r.active.state === "activated")`;
const CACHES = "caches.keys().then((k) => k.filter((n) => n.startsWith('toytrain-')).sort())";

// Put on a phone's home screen and played on a plane: the manifest names the app and its
// icons, the worker is active after the first load, and with the network gone a reload starts
// the game, which plays the delivery level's first drag by touch.
async function offline(browser, base) {
  const label = "offline";
  const context = await browser.newContext(PHONE);
  const game = await Game.open(context, label);
  await game.run(`${base}?scene=4&colour=green&seed=3`);

  const manifest = await game.eval(`fetch(document.querySelector('link[rel="manifest"]').href).then((r) => r.json())`);
  check(manifest.name === "Toy Train Workshop" && manifest.short_name && manifest.short_name.length <= 12,
    `${label}: the manifest names the game`, [manifest.name, manifest.short_name]);
  check(manifest.display === "fullscreen" && manifest.orientation === "landscape" && manifest.start_url,
    `${label}: the manifest asks for full screen, landscape`, manifest);
  check([manifest.theme_color, manifest.background_color].every((c) => /^#[0-9a-f]{6}$/i.test(c || "")),
    `${label}: the manifest has theme and background colours`);
  const icons = await game.eval(`Promise.all(${JSON.stringify(manifest.icons)}.map((i) => new Promise((ok) => {
    const img = new Image();
    img.onload = () => ok({ ...i, width: img.naturalWidth, height: img.naturalHeight });
    img.onerror = () => ok({ ...i, width: 0 });
    img.src = new URL(i.src, ${JSON.stringify(base)}).href;
  })))`);
  for (const [size, purpose] of [[192, "any"], [512, "any"], [512, "maskable"]])
    check(icons.some((i) => i.sizes === `${size}x${size}` && (i.purpose || "any").split(" ").includes(purpose) &&
      i.width === size && i.height === size), `${label}: a ${purpose} icon of ${size} px loads at its size`, icons);

  check(await game.until(WORKER_READY, SLOW), `${label}: the service worker is active after the first load`);
  const kept = await game.eval(`${CACHES}.then((k) => k.length === 1 && caches.open(k[0])).then((c) => c && c.keys())
    .then((r) => (r || []).map((q) => new URL(q.url).pathname.slice(1)))`);
  const plan = JSON.parse(fs.readFileSync(path.join(site, "content/plan.json"), "utf8"));
  const whole = ["index.html", "toytrain.js", "toytrain.wasm", "content/plan.json",
    ...Object.keys(plan.files)];
  check(whole.every((f) => kept.includes(f)), `${label}: one cache holds the page, script, wasm and all the content`,
    whole.filter((f) => !kept.includes(f)));

  await context.setOffline(true);
  await game.run();
  await game.until("Module.toytrainState().scene === 4", SLOW);
  const s = await game.state();
  check(s.network === "none" && s.scene === 4 && (await game.eval("!!navigator.serviceWorker.controller")),
    `${label}: with no network the reload started the delivery level from the worker`, s);
  await waitForGreenPieces(game);
  await deliverGreenPiece(game);
  await game.screenshot("offline-delivered.png");
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// A new build reaches a page as a whole set, on the load after it is found. The served folder
// is a copy of the build; "rebuilding" changes the page and the script and runs the build's last
// step (scripts/finish-web.py) over the copy again. A half-copied deploy (a file that is not
// the one the new worker lists) is refused and the old set plays on.
async function update(browser) {
  const label = "update";
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "toytrain-site-"));
  fs.cpSync(site, dir, { recursive: true, preserveTimestamps: true });
  const server = await serve(dir);
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  try {
    const game = await Game.open(context, label);
    const builds = () => game.eval(`[document.querySelector('meta[name="toytrain-build"]')?.content ?? "1",
      String(self.toytrainScriptBuild ?? "1")]`);
    // Asks for an update check and reports how the new worker ends: installed or redundant.
    // Chromium may hold a page's update check back for a minute after the worker took over.
    const checkForUpdate = () => game.eval(`navigator.serviceWorker.getRegistration().then(async (r) => {
      await r.update().catch(() => {});
      const w = r.installing;
      if (!w) return r.waiting ? "installed" : "none";
      return new Promise((ok) => {
        const seen = () => { if (w.state === "installed" || w.state === "redundant") ok(w.state); };
        w.addEventListener("statechange", seen);
        seen();
      });
    })`, SLOW);
    await game.run(`${server.url}?scene=8&seed=3`);
    check(await game.until(WORKER_READY, SLOW), `${label}: the first build is kept`);
    const first = await game.eval(CACHES);

    const edit = (name, change) => {
      const file = path.join(dir, name);
      fs.writeFileSync(file, change(fs.readFileSync(file, "utf8")));
    };
    edit("index.html", (t) => t.replace("<title>", '<meta name="toytrain-build" content="2">\n<title>'));
    edit("toytrain.js", (t) => t + '\nself.toytrainScriptBuild = "2";\n');
    execFileSync("python3", [path.join(root, "scripts/finish-web.py"), dir, path.join(root, "web/sw.js.in")]);

    // Half copied: the content on the server is not the file the new worker lists.
    const data = path.join(dir, "content/bundles/later.text");
    const good = fs.readFileSync(data);
    const { atime, mtime } = fs.statSync(data);
    fs.appendFileSync(data, "half");
    await game.run();
    check(JSON.stringify(await builds()) === '["1","1"]', `${label}: the load after a rebuild still plays the first set`);
    check((await checkForUpdate()) === "redundant", `${label}: a set that does not match its build is refused`);
    check(JSON.stringify(await game.eval(CACHES)) === JSON.stringify(first), `${label}: and the first set stays alone`);

    fs.writeFileSync(data, good);
    fs.utimesSync(data, atime, mtime);
    await game.run();
    check(JSON.stringify(await builds()) === '["1","1"]', `${label}: while the new set downloads the page plays the old one whole`);
    check((await checkForUpdate()) === "installed", `${label}: the new set is fetched and checked`);
    // The take-over answers the load with one refresh, never a loop of them.
    const loads = [];
    const counted = (frame) => { if (frame === game.page.mainFrame()) loads.push(Date.now()); };
    game.page.on("framenavigated", counted);
    await game.run();
    game.page.off("framenavigated", counted);
    check(loads.length <= 2, `${label}: the new build takes over with at most one refresh`, loads.length);
    check(JSON.stringify(await builds()) === '["2","2"]', `${label}: the next load plays the new page and script together`);
    check(await game.until(`${CACHES}.then((k) => k.length === 1 && k[0] !== ${JSON.stringify(first[0])})`, 30_000),
      `${label}: only the new set is kept`, await game.eval(CACHES));
    check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  } finally {
    await context.close();
    server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The exit dialog's tick ends the game: the page thanks and offers to play again, which starts
// the game anew; after the end the browser's Back leaves the page instead of being kept.
async function backAfterTheEnd(browser, base) {
  const label = "after the end";
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const game = await Game.open(context, label);
  // Where the browser was before the game: a blank page, which asks the server for nothing
  // (a file of ours shown as a page makes the browser ask for /favicon.ico, late).
  const before = "about:blank";
  await game.page.goto(before);
  await game.run(`${base}?seed=3`);
  for (let round = 1; round <= 2; ++round) {
    await game.until('Module.toytrainQuery("MainMenu").world[0] === 0', SLOW);
    const panel = await game.query("privacy_panel");
    if (panel.found && panel.active) await game.tap("privacy_ok");
    await game.until('Module.toytrainQuery("Play").world[1] === -1.75', SLOW);
    // A touch on the hills first: the page takes over Back only once a finger has been down.
    const hills = [{ x: 300, y: 140, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
    await game.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: hills });
    await game.frame();
    await game.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await game.eval("history.back()");
    check(await game.until('Module.toytrainQuery("ExitDialog").world[0] === 0', SLOW),
      `${label}: Back opens the exit dialog (round ${round})`, await game.query("ExitDialog"));
    await game.tap("exit_yes");
    check(await game.until('document.body.dataset.state === "ended"', SLOW), `${label}: the tick ends the game (round ${round})`);
    const again = await game.eval(`(() => { const b = document.getElementById("again");
      return { shown: getComputedStyle(b).display !== "none", text: b.innerText }; })()`);
    check(again.shown && again.text === "Play again", `${label}: the end screen offers to play again`, again);
    if (round === 1) {
      await game.screenshot("after-the-end.png");
      await game.page.click("#again");
      check(await game.until('document.body.dataset.state === "running"', SLOW), `${label}: play again starts the game anew`);
    }
  }
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await game.eval("history.back()");
  const left = await game.until(`location.href === ${JSON.stringify(before)}`, SLOW);
  check(left || game.page.url() === before, `${label}: after the end, Back leaves the page`, game.page.url());
  await context.close();
}

// A child's way in on a phone, by touch, from the logo: the menu arrives behind the privacy
// panel, OK, Play, the wobbling padlock, the train, a colour, and the delivery level loads;
// the next start of the page opens the menu without the panel.
async function fromTheLogo(browser, base) {
  const label = "front end";
  const context = await browser.newContext({
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const game = await Game.open(context, label);
  await game.run(`${base}?seed=3`);
  check((await game.state()).scene === 0, `${label}: the game opens at the logo`);
  const arrived = await game.until('Module.toytrainQuery("MainMenu").world[0] === 0', SLOW);
  check(arrived && (await game.query("privacy_panel")).active, `${label}: the menu arrives behind the privacy panel`);
  await game.screenshot("front-panel.png");

  const tap = (name) => game.tap(name);
  const reaches = async (scene) =>
    check(await game.until(`Module.toytrainState().scene === ${scene}`, SLOW), `${label}: scene ${scene} loads`,
      (await game.state()).scene);

  await tap("privacy_ok");
  check(!(await game.query("privacy_panel")).active, `${label}: OK closes the panel`);
  await game.until('Module.toytrainQuery("Play").world[1] === -1.75', SLOW);
  await game.screenshot("front-menu.png");
  // The browser's Back opens the exit dialog; its play arrow sends it away again.
  await game.eval("history.back()");
  check(await game.until('Module.toytrainQuery("ExitDialog").world[0] === 0', SLOW),
    `${label}: the browser's Back opens the exit dialog`, await game.query("ExitDialog"));
  await game.screenshot("front-exit.png");
  await tap("exit_no");
  check(await game.until('Module.toytrainQuery("ExitDialog").world[0] === 10', SLOW),
    `${label}: No sends the dialog away`, await game.query("ExitDialog"));
  await tap("Play");
  await reaches(1);
  // The loading overlay first; its interstitial is closed with its X, as a parent would.
  const overlayGone = `!Module.toytrainQuery("loading_overlay").active && !Module.toytrainQuery("ads_sim_close").active`;
  for (const end = Date.now() + SLOW; Date.now() < end && !(await game.eval(overlayGone));) {
    const close = await game.query("ads_sim_close");
    if (close.found && close.active) await tap("ads_sim_close");
    await new Promise((r) => setTimeout(r, 200));
  }
  await game.screenshot("front-selection.png");
  await tap("lock1");
  await tap("train1");
  await reaches(2);
  await tap("color4");
  await reaches(4);
  check((await game.log("info")).filter((t) => / loaded$/.test(t)).join(", ") ===
    "scene 0 loaded, scene 1 loaded, scene 2 loaded, scene 4 loaded", `${label}: the way the run took`,
    (await game.log("info")).filter((t) => / loaded$/.test(t)));

  await game.run();
  await game.until('Module.toytrainQuery("MainMenu").world[0] === 0', SLOW);
  check(!(await game.query("privacy_panel")).active, `${label}: on the next start the panel is not shown`);
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

// One whole round as a child plays it, from a fresh store: the autoplayer's fingers tap through
// the logo, the menu, the selection and the pickers, build the train and the wagon, answer the
// rating dialog and close the adverts, until the finale drives off.
const ROUND = ["0", "1", "2", "4", "7", "8", "1", "3", "5", "6", "9"].map((n) => `scene ${n} loaded`);

async function wholeRound(browser, base) {
  const label = "whole round";
  // A phone's shape and touch at one pixel per point: the round is long, and a software
  // renderer pays for every pixel.
  const context = await browser.newContext({ ...PHONE, deviceScaleFactor: 1 });
  const game = await Game.open(context, label);
  const started = Date.now();
  await game.run(`${base}?autoplay=1&seed=3`);
  const finale = 'Module.toytrainLog(0).lines.some((l) => l.text === "scene 9 loaded")';
  const reached = await game.until(finale, 15 * 60_000);
  const loads = (await game.log("info")).filter((t) => / loaded$/.test(t));
  check(reached, `${label}: the finale was reached (${Math.round((Date.now() - started) / 1000)} s)`, loads);
  check(loads.slice(0, ROUND.length).join(", ") === ROUND.join(", "), `${label}: every scene of the round in order`, loads);
  await game.screenshot("whole-round-finale.png");
  check((await game.log("error")).length === 0, `${label}: no error lines`, await game.log("error"));
  check(game.problems.length === 0, `${label}: no page errors`, game.problems);
  await context.close();
}

async function main() {
  for (const f of ["index.html", "toytrain.js", "toytrain.wasm", "content/plan.json"])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${path.join(site, f)} is missing: run scripts/build-web.sh`);
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve();
  const isRoot = typeof process.getuid === "function" && process.getuid() === 0;
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: !isRoot,
    // WebGL on the CPU; sound that waits for the page's first gesture, as Chrome does by default.
    args: ["--enable-unsafe-swiftshader", "--autoplay-policy=document-user-activation-required"],
    timeout: SLOW,
  });
  // BROWSER_TESTS=name,name runs only those scenarios (to chase one), the whole set otherwise.
  const only = (process.env.BROWSER_TESTS || "").split(",").filter(Boolean);
  const scenarios = { phone, fromTheLogo, backAfterTheEnd, uprightAdvert, storeLink, desktop, delivery,
    loadingAndEnd, background, serving, compressed, offline, update, wholeRound };
  for (const name of only)
    if (!(name in scenarios)) throw new Error(`BROWSER_TESTS: no scenario ${name} (${Object.keys(scenarios).join(", ")})`);
  try {
    for (const [name, scenario] of Object.entries(scenarios))
      if (only.length === 0 || only.includes(name))
        await (name === "serving" ? scenario(server.url) : scenario(browser, server.url));
  } finally {
    await browser.close();
    server.stop();
  }
  console.log(failures ? `${failures} browser check(s) failed` : "browser tests passed");
  console.log(`screenshots: ${shots}`);
  process.exit(failures ? 1 : 0);
}

main().catch((e) => {
  console.error(`FAIL ${e.stack || e}`);
  process.exit(1);
});
