#!/usr/bin/env node
// Measures the page in headless Chromium: the time from navigation to the title (frames at the
// browser's pace), and the CPU time of the game's frames (stepping, drawing and WebGL's calls, as
// the page's script sees them, timed over a block of frames) on the title and on a play field under
// fire, with the renderer's draw calls and quads of the last frame. A measurement, not a test: it prints its numbers and asserts none.
// Its native twin is BM_DeviceFrameGles in garden-siege-bench (the same host, game, renderer and
// taps on Mesa's GLES): run both in one session to set them side by side.
//
//   node bench/web/page-frames.js build-web/page [frames]
'use strict';

const path = require('path');
const {Browser} = require('../../tests/web/browser.js');
const {serve} = require('../../web/serve.js');

const folder = process.argv[2];
const frames = Number(process.argv[3] || 600);
if (!folder) {
  console.error('usage: page-frames.js PAGE_FOLDER [frames]');
  process.exit(2);
}

async function main() {
  const server = await serve(path.resolve(folder));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = Browser.launch();
  try {
    const page = await browser.newPage();
    // What came over the network (compressed as served), by file.
    const sizes = new Map();
    const urls = new Map();
    browser.listeners.push((message) => {
      if (message.sessionId !== page.sessionId) {
        return;
      }
      if (message.method === 'Network.responseReceived') {
        urls.set(message.params.requestId, message.params.response.url);
      } else if (message.method === 'Network.loadingFinished') {
        const url = urls.get(message.params.requestId) || '?';
        sizes.set(path.basename(new URL(url).pathname) || 'index.html', message.params.encodedDataLength);
      }
    });
    await page.send('Network.enable', {});
    await page.send('Network.setCacheDisabled', {cacheDisabled: true});
    const begin = Date.now();
    await page.goto(base);
    await page.waitFor("window.gardenPage && gardenPage.state === 'running' && gardenPage.status().screen === 'title'", 30000);
    const titleMs = Date.now() - begin;
    await page.close();

    const manual = await browser.newPage();
    await manual.goto(base + '?manual');
    await manual.waitFor("window.gardenPage && gardenPage.state === 'running'");
    // `count` frames timed as one block (the page's clock is too coarse for one frame), then the
    // renderer's counters of the last frame.
    const measure = async (count, everyFrame) => manual.evaluate(`(() => {
        const begin = performance.now();
        for (let i = 0; i < ${count}; i++) {
          ${everyFrame}
          gardenPage.step(1);
        }
        const ms = (performance.now() - begin) / ${count};
        const s = gardenPage.status();
        return {ms, drawCalls: s.drawCalls, quads: s.quads};
      })()`);
    await manual.evaluate('gardenPage.step(121)');
    const title = await measure(frames, '');
    // Into play: the start button, then a finger down every 6 frames at a spread of points, lifted
    // in the next frame (the same taps as BM_DeviceFrameGles).
    for (const [type, x, y] of [['mousePressed', 400, 405], ['mouseReleased', 400, 405]]) {
      await manual.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1});
    }
    await manual.evaluate('gardenPage.step(120)');
    const tap = `{
        const x = 200 + (i * 37) % 400, y = 80 + (i * 53) % 250;
        if (i % 6 === 0) Module._gs_web_pointer(0, 1, x, y);
        if (i % 6 === 1) Module._gs_web_pointer(2, 1, x, y);
      }`;
    // Half a minute of play first, so that the field fills with zombies, coins and bullets.
    await measure(1800, tap);
    const play = await measure(frames, tap);
    const fmt = (r) => `${(r.ms * 1000).toFixed(1)} us a frame; the last frame: ${r.drawCalls} draw calls, ${r.quads} quads`;
    let total = 0;
    for (const [file, bytes] of sizes) {
      console.log(`downloaded ${file}: ${bytes} bytes`);
      total += bytes;
    }
    console.log(`downloaded in all: ${total} bytes`);
    console.log(`navigation to the title: ${titleMs} ms`);
    console.log(`title: ${fmt(title)}`);
    console.log(`play under fire: ${fmt(play)}`);
    console.log(`screen at the end: ${(await manual.evaluate('gardenPage.status()')).screen}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
