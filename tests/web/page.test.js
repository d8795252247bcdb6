// The game's page in headless Chromium: the built page (GS_WEB_PAGE) served on the loopback,
// compared with the software renderer's pictures (GS_WEB_REFERENCE, made by scripts/check-web.sh
// with the headless desktop program: title-121.png and title-181.png, the title after 120 and 180
// frames, the page's frames 121 and 181 since its first frame steps 0; play-421.png, the play
// field 5 s after a click on the title and one on the start button, seed 1).
// Run by scripts/check-web.sh; frames are stepped at exactly 1/60 s through gardenPage.step().
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const {after, before, describe, test} = require('node:test');

const {Browser} = require('./browser.js');
const {decodePng, psnr} = require('./png.js');
const {serve} = require('../../web/serve.js');

const PAGE = process.env.GS_WEB_PAGE;
const REFERENCE = process.env.GS_WEB_REFERENCE;
const MIN_PSNR = 38;

let server;
let base;
let browser;
// Requests that the server fails on purpose: path -> status.
const failing = new Map();

before(async () => {
  assert.ok(PAGE && fs.existsSync(path.join(PAGE, 'index.html')), 'GS_WEB_PAGE names the built page');
  assert.ok(REFERENCE && fs.existsSync(path.join(REFERENCE, 'title-121.png')), 'GS_WEB_REFERENCE holds the pictures');
  server = await serve(PAGE, 0, (url) => {
    if (url.pathname === '/lock-check.html') {
      return {status: 200, type: 'text/html', body: '<!doctype html><link rel="icon" href="data:,">'};
    }
    return failing.has(url.pathname) ? {status: failing.get(url.pathname)} : null;
  });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = Browser.launch();
});

after(async () => {
  await browser.close();
  server.close();
});

// Waits on `page` until no tab holds the game's lock (a closed tab lets it go a moment later).
async function waitLockFree(page) {
  await page.goto(base + 'lock-check.html'); // an empty document of the page's origin
  await page.waitFor("navigator.locks.query().then((s) => !s.held.some((l) => l.name === 'garden-siege'))");
}

// A tab on the page, running once the game has started (or failed). Unless `lockFree` is false, it
// first waits until no tab holds the game's lock.
async function open(query = '?manual', lockFree = true) {
  const page = await browser.newPage();
  if (lockFree) {
    await waitLockFree(page);
  }
  const started = Date.now();
  await page.goto(base + query);
  await page.waitFor("window.gardenPage && ['running', 'failed'].includes(gardenPage.state)");
  page.startMs = Date.now() - started;
  return page;
}

const status = (page) => page.evaluate('gardenPage.status()');
const step = (page, frames) => page.evaluate(`gardenPage.step(${frames})`);

// Steps until `predicate(status)` holds, at most `limit` frames.
async function stepUntil(page, predicate, limit = 600) {
  for (let done = 0; done < limit; done += 10) {
    const s = await step(page, 10);
    if (predicate(s)) {
      return s;
    }
  }
  throw new Error(`not reached in ${limit} frames: ${JSON.stringify(await status(page))}`);
}

async function click(page, x, y) {
  const at = {x, y, button: 'left', clickCount: 1};
  await page.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
  await page.send('Input.dispatchMouseEvent', {type: 'mousePressed', ...at});
  await page.send('Input.dispatchMouseEvent', {type: 'mouseReleased', ...at});
}

// One touch event with every finger that is down (`points`: [{x, y, id}]).
async function touch(page, type, points) {
  await page.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

async function pictureAgainst(page, name) {
  const shown = decodePng(await page.screenshot());
  return psnr(shown, decodePng(fs.readFileSync(path.join(REFERENCE, name))));
}

// Without a GPU (--disable-gpu) the browser composites in software: it reads each WebGL frame back
// from its GPU process, and the software GL notes that read as a "GPU stall" (with a GPU the note is
// gone; the page itself never reads pixels). That note is the browser's, not the page's.
const COMPOSITOR_NOTE = /^\[\.WebGL-\w+\]GL Driver Message \(OpenGL, Performance, \w+, High\): GPU stall due to ReadPixels/;

// Each 2 x 2 block of `picture` averaged into one pixel.
function halved(picture) {
  const width = picture.width >> 1;
  const height = picture.height >> 1;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 4; k++) {
        const at = (dy, dx) => picture.rgba[((2 * y + dy) * picture.width + 2 * x + dx) * 4 + k];
        rgba[(y * width + x) * 4 + k] = (at(0, 0) + at(0, 1) + at(1, 0) + at(1, 1) + 2) >> 2;
      }
    }
  }
  return {width, height, rgba};
}

function assertQuietConsole(page) {
  const problems = page.problems().filter((m) => !COMPOSITOR_NOTE.test(m.text));
  assert.deepEqual(problems, [], 'no error or warning in the console');
}

// Runs `body` on a new tab and closes the tab however it ends (the tab holds the game's lock).
async function withPage(query, body, lockFree = true) {
  const page = await open(query, lockFree);
  try {
    return await body(page);
  } finally {
    await page.close();
  }
}

// To play: a first click on the title away from its buttons (the gesture that lets the page
// sound: the title's music starts), then the start button.
async function play(page) {
  await step(page, 121);
  await click(page, 600, 250);
  await page.waitFor('gardenAudio.started.music === 1');
  await click(page, 400, 405);
  return stepUntil(page, (s) => s.screen === 'play');
}

async function setHidden(page, hidden) {
  const {windowId} = await browser.send('Browser.getWindowForTarget', {targetId: page.targetId});
  await browser.send('Browser.setWindowBounds', {windowId, bounds: {windowState: hidden ? 'minimized' : 'normal'}});
}

describe('the page', () => {
  test('draws the title as the software renderer does, also after a lost WebGL context', async () => {
    await withPage('?manual', async (page) => {
    assert.equal((await status(page)).state, 'running');
    const title = await step(page, 121);
    assert.equal(title.screen, 'title');
    const before = await pictureAgainst(page, 'title-121.png');
    console.log(`title against the software renderer: PSNR ${before.toFixed(2)} dB; ` +
                `${title.drawCalls} draw calls, ${title.quads} quads`);
    assert.ok(before >= MIN_PSNR, `PSNR ${before} dB`);

    await page.evaluate(`gardenPage.lose = document.getElementById('canvas').getContext('webgl')
                           .getExtension('WEBGL_lose_context'); gardenPage.lose.loseContext(); true`);
    await step(page, 30);
    await page.evaluate('gardenPage.lose.restoreContext(); true');
    await page.waitFor(`gardenPage.contextsRestored === 1`);
    await step(page, 30);
    const again = await pictureAgainst(page, 'title-181.png');
    console.log(`title after the context came back: PSNR ${again.toFixed(2)} dB`);
    assert.ok(again >= MIN_PSNR, `PSNR ${again} dB after the context came back`);
    assertQuietConsole(page);
    });
  });

  test('plays the same game as the desktop program: the same zombies from the same seed', async () => {
    await withPage('?manual&seed=1', async (page) => {
      await step(page, 121);
      await click(page, 600, 250);
      await click(page, 400, 405); // both clicks reach the game in the next frame, as in the script
      assert.equal((await step(page, 300)).screen, 'play');
      const alike = await pictureAgainst(page, 'play-421.png');
      console.log(`play field against the software renderer: PSNR ${alike.toFixed(2)} dB`);
      assert.ok(alike >= MIN_PSNR, `PSNR ${alike} dB`);
      assertQuietConsole(page);
    });
  });

  test('starts by a click, fires by taps and by a drag while a second finger presses the bet', async () => {
    await withPage('?manual', async (page) => {
    const playing = await play(page);
    assert.equal(playing.bet, 1);

    await click(page, 400, 200);
    const tapped = await step(page, 5);
    assert.ok(tapped.gold < playing.gold, `a tap fires (gold ${playing.gold} -> ${tapped.gold})`);

    await page.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await touch(page, 'touchStart', [{x: 300, y: 200, id: 1}]);
    await step(page, 2);
    await touch(page, 'touchStart', [{x: 300, y: 200, id: 1}, {x: 280, y: 451, id: 2}]);
    await step(page, 1);
    // A touch end lists the fingers lifted: finger 2 on the bet button.
    await touch(page, 'touchEnd', [{x: 280, y: 451, id: 2}]);
    const pressed = await step(page, 1);
    assert.equal(pressed.bet, 2, 'the second finger pressed the bet button');
    let gold = pressed.gold;
    for (let i = 1; i <= 8; i++) {
      await touch(page, 'touchMove', [{x: 300 + 20 * i, y: 200 + 5 * i, id: 1}]);
      gold = (await step(page, 10)).gold;
    }
    await touch(page, 'touchEnd', [{x: 460, y: 240, id: 1}]);
    assert.ok(gold < pressed.gold, `the drag fires at the new bet (gold ${pressed.gold} -> ${gold})`);

    // Escape is the back key: in play it opens the pause dialog over the field.
    await page.send('Input.dispatchKeyEvent', {type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27});
    await page.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27});
    assert.equal((await step(page, 2)).fieldPaused, true, 'Escape opened the pause dialog');

    // Both musics (the title's, heard from the first click on, and play's) and the shots' effects
    // really started on Web Audio, and were asked for in the game's order.
    await page.waitFor('gardenAudio.started.music >= 2 && gardenAudio.started.effects >= 1');
    const heard = (await page.evaluate('gardenAudio.log')).map(([what, name]) => `${what} ${name}`);
    const order = heard.filter((entry, i) => entry !== heard[i - 1]);
    assert.deepEqual(order, ['music sound/start.mp3', 'effect button.mp3', 'music sound/changjing1.mp3',
                             'effect sound/pao1.mp3']);
    assertQuietConsole(page);
    });
  });

  test('a hidden page pauses and saves, and a reload keeps the gold', async () => {
    await withPage('?manual', async (page) => {
    await play(page);
    await click(page, 400, 200);
    const fired = await step(page, 5);
    const saves = fired.saves;
    await setHidden(page, true);
    const hidden = await page.waitFor(`(s => s.paused && s.saves > ${saves} && !s.syncing && s)(gardenPage.status())`);
    assert.equal(await page.evaluate('gardenAudio.music.state'), 'paused', 'the music pauses with the page');
    await setHidden(page, false);
    const shown = await page.waitFor('(s => !s.paused && s)(gardenPage.status())');
    assert.equal(shown.gold, hidden.gold);
    assert.equal(await page.evaluate('gardenAudio.music.state'), 'playing', 'and comes back with it');

    await page.send('Page.reload');
    await page.waitFor("window.gardenPage && gardenPage.state === 'running'");
    const reloaded = await step(page, 121);
    assert.equal(reloaded.screen, 'title');
    assert.equal(reloaded.gold, hidden.gold, 'the gold saved when the page was hidden');
    assertQuietConsole(page);
    });
  });

  test('a closed tab keeps the gold it had, and a high-density screen draws and takes clicks in device pixels', async () => {
    let closedWith;
    await withPage('?manual', async (page) => {
      await play(page);
      await click(page, 400, 200);
      closedWith = (await step(page, 5)).gold;
    }); // closed while running: the page is hidden on its way out, and saves
    const page = await browser.newPage(800, 480, 2);
    try {
      await waitLockFree(page);
      await page.goto(base + '?manual');
      await page.waitFor("window.gardenPage && gardenPage.state === 'running'");
      const title = await step(page, 121);
      assert.equal(title.gold, closedWith, 'the gold of the closed tab');
      assert.deepEqual(await page.evaluate('[canvas.width, canvas.height]'), [1600, 960]);
      const sharp = decodePng(await page.screenshot()); // in device pixels
      assert.equal(sharp.width, 1600);
      const reference = decodePng(fs.readFileSync(path.join(REFERENCE, 'title-121.png')));
      const alike = psnr(halved(sharp), reference);
      console.log(`title at two device pixels a point, halved, against the software renderer: PSNR ${alike.toFixed(2)} dB`);
      assert.ok(alike >= 30, `PSNR ${alike} dB`);
      await click(page, 600, 250);
      await click(page, 400, 405);
      assert.equal((await stepUntil(page, (s) => s.screen === 'play')).screen, 'play', 'the start button took the click');
      assertQuietConsole(page);
    } finally {
      await page.close();
    }
  });

  test('reaches the title by itself, and a second tab says the game is open elsewhere', async () => {
    await withPage('', async (first) => {
    const title = await first.waitFor("(s => s.screen === 'title' && s)(gardenPage.status())").catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await status(first))} ${await first.evaluate('document.visibilityState')}`);
    });
    const titleMs = first.startMs + 0;
    console.log(`navigation to running: ${first.startMs} ms; title after ${title.frames} frames`);
    assert.ok(titleMs < 10000);
    await withPage('', async (second) => {
      const refused = await status(second);
      assert.equal(refused.state, 'failed');
      assert.match(refused.error, /already open in another tab/);
      assert.equal(await second.evaluate("document.getElementById('message').textContent"), refused.error);
    }, false);
    assertQuietConsole(first);
    });
  });

  test('shows a loading bar that fills while the files arrive', async () => {
    const page = await browser.newPage();
    try {
      await waitLockFree(page);
      // About 3 MB/s: the pack takes a second or so to arrive.
      await page.send('Network.enable', {});
      await page.send('Network.emulateNetworkConditions',
        {offline: false, latency: 20, downloadThroughput: 3e6, uploadThroughput: 1e6});
      await page.goto(base + '?manual');
      // The navigation has begun, not ended: wait for the new document's bar.
      await page.waitFor("location.search === '?manual' && document.getElementById('fill') !== null");
      const seen = [];
      for (let state = ''; state !== 'running';) {
        const [width, hidden, now] = await page.evaluate(
          "[document.getElementById('fill').style.width, document.getElementById('loading').hidden, window.gardenPage && gardenPage.state]");
        seen.push(hidden ? 'gone' : width);
        state = now;
        assert.notEqual(state, 'failed');
        await new Promise((resolve) => setTimeout(resolve, 40));
      }
      const fractions = seen.filter((w) => /%$/.test(w)).map((w) => parseFloat(w));
      assert.ok(fractions.some((f) => f > 0 && f < 100), `a bar part way: ${seen.join(' ')}`);
      assert.deepEqual(fractions, [...fractions].sort((a, b) => a - b), 'it only grows');
      assert.equal(await page.evaluate("document.getElementById('loading').hidden"), true, 'gone once running');
      assertQuietConsole(page);
    } finally {
      await page.close();
    }
  });

  test('says in one sentence when a file cannot be downloaded, storage is refused or WebGL is missing', async () => {
    for (const file of ['/garden-siege.data', '/garden-siege.wasm', '/garden-siege.js']) {
      failing.set(file, 404);
      await withPage('?manual', async (missing) => {
        failing.clear();
        const failed = await status(missing);
        assert.equal(failed.state, 'failed', file);
        assert.equal(failed.error, 'The game\'s files could not be downloaded; check the connection and reload the page.');
        assert.equal(await missing.evaluate("document.getElementById('message').textContent"), failed.error);
      });
    }

    const page = await browser.newPage();
    try {
      await page.send('Page.addScriptToEvaluateOnNewDocument', {
        source: "Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});",
      });
      await page.goto(base + '?manual');
      await page.waitFor("window.gardenPage && gardenPage.state === 'running'");
      assert.equal((await step(page, 121)).screen, 'title', 'the game runs without its store');
      assert.match(await page.evaluate("document.getElementById('notice').textContent"), /refused to store/);
    } finally {
      await page.close();
    }

    const noWebgl = Browser.launch(['--disable-webgl']);
    try {
      const page = await noWebgl.newPage();
      await page.goto(base);
      await page.waitFor("window.gardenPage && gardenPage.state === 'failed'");
      assert.equal(await page.evaluate("document.getElementById('message').textContent"),
                   'This browser cannot show the game because WebGL is not available.');
    } finally {
      await noWebgl.close();
    }
  });
});
