// A headless Chromium driven through the DevTools protocol over a pipe (--remote-debugging-pipe:
// messages are JSON separated by NUL bytes on file descriptors 3 and 4), for the page's tests.
// No browser driver package is needed: the protocol's few calls that the tests make are here.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const CHROMIUM = process.env.GS_CHROMIUM || '/usr/bin/chromium';

class Browser {
  static launch(extraFlags = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gs-chromium-'));
    const flags = [
      '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      // WebGL on the CPU (SwiftShader behind ANGLE), the same on every machine.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      ...extraFlags,
    ];
    // Chromium's sandbox cannot run as root; as any other user it stays on.
    if (process.getuid && process.getuid() === 0) {
      flags.push('--no-sandbox');
    }
    flags.push('about:blank');
    const child = spawn(CHROMIUM, flags, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
    return new Browser(child, profile);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    let buffered = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      for (let end = buffered.indexOf(0); end >= 0; end = buffered.indexOf(0)) {
        const message = JSON.parse(buffered.subarray(0, end).toString('utf8'));
        buffered = buffered.subarray(end + 1);
        this.receive(message);
      }
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk).slice(-20000);
    });
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    this.exited.then(() => {
      for (const {reject, method} of this.pending.values()) {
        reject(new Error(`the browser ended during ${method}: ${this.stderr.slice(-2000)}`));
      }
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (call) {
        if (message.error) {
          call.reject(new Error(`${call.method}: ${message.error.message}`));
        } else {
          call.resolve(message.result);
        }
      }
      return;
    }
    for (const listener of this.listeners) {
      listener(message);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) {
      message.sessionId = sessionId;
    }
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A new window of `width` x `height` CSS pixels at `scale` device pixels each (a window of its
  // own, so that minimising it hides this page only).
  async newPage(width = 800, height = 480, scale = 1) {
    const {targetId} = await this.send('Target.createTarget', {url: 'about:blank', newWindow: true});
    const {sessionId} = await this.send('Target.attachToTarget', {targetId, flatten: true});
    const page = new Page(this, targetId, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: scale, mobile: false});
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((resolve) => setTimeout(resolve, 3000))]);
    } catch (e) {
      // already gone
    }
    if (this.child.exitCode === null) {
      this.child.kill('SIGKILL');
    }
    await this.exited;
    // The browser's helpers may still be finishing their writes to the profile for a moment.
    for (let attempt = 0; ; attempt++) {
      try {
        fs.rmSync(this.profile, {recursive: true, force: true});
        break;
      } catch (error) {
        if (attempt === 20) {
          throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
  }
}

class Page {
  constructor(browser, targetId, sessionId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    // Every console message, exception and browser log entry of the page: {level, text}.
    this.console = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) {
        return;
      }
      const p = message.params;
      if (message.method === 'Runtime.consoleAPICalled') {
        const text = p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ');
        this.console.push({level: p.type, text});
      } else if (message.method === 'Runtime.exceptionThrown') {
        const d = p.exceptionDetails;
        this.console.push({level: 'error', text: (d.exception && d.exception.description) || d.text});
      } else if (message.method === 'Log.entryAdded') {
        this.console.push({level: p.entry.level, text: `${p.entry.text} ${p.entry.url || ''}`.trim()});
      }
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // The console's errors and warnings.
  problems() {
    return this.console.filter((m) => m.level === 'error' || m.level === 'warning');
  }

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) {
      const d = result.exceptionDetails;
      throw new Error(`${expression}: ${(d.exception && d.exception.description) || d.text}`);
    }
    return result.result.value;
  }

  async goto(url) {
    await this.send('Page.navigate', {url});
  }

  // Waits until `expression` is truthy (polled); returns its value.
  async waitFor(expression, timeoutMs = 15000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.evaluate(expression).catch(() => undefined);
      if (value) {
        return value;
      }
      if (Date.now() > until) {
        throw new Error(`timed out waiting for ${expression}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // The page's pixels, one per device pixel, as PNG bytes.
  async screenshot(width = 800, height = 480) {
    const {data} = await this.send('Page.captureScreenshot',
      {format: 'png', clip: {x: 0, y: 0, width, height, scale: 1}, captureBeyondViewport: false});
    return Buffer.from(data, 'base64');
  }

  async close() {
    await this.browser.send('Target.closeTarget', {targetId: this.targetId});
  }
}

module.exports = {Browser, Page};
