// The page's server: only the files of its folder, with the types a browser needs, compressed when
// asked, on the loopback interface.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {after, before, test} = require('node:test');

const {serve} = require('../../web/serve.js');

let folder;
let outside;
let server;

// A raw GET of `target` exactly as written (no client-side clean-up of the path).
function get(target, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({host: '127.0.0.1', port: server.address().port, path: target, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    });
    request.on('error', reject);
    request.end();
  });
}

before(async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'gs-serve-'));
  folder = path.join(root, 'page');
  outside = path.join(root, 'secret.txt');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html>');
  fs.writeFileSync(path.join(folder, 'game.wasm'), Buffer.alloc(4096, 7));
  fs.writeFileSync(outside, 'not for the page');
  fs.symlinkSync(outside, path.join(folder, 'link.txt'));
  server = await serve(folder);
});

after(() => {
  server.close();
  fs.rmSync(path.dirname(folder), {recursive: true, force: true});
});

test('listens on the loopback interface only', () => {
  assert.equal(server.address().address, '127.0.0.1');
});

test('serves the folder with the types a browser needs', async () => {
  for (const [target, type] of [['/', 'text/html; charset=utf-8'], ['/index.html', 'text/html; charset=utf-8'],
    ['/game.wasm', 'application/wasm']]) {
    const response = await get(target);
    assert.equal(response.status, 200, target);
    assert.equal(response.headers['content-type'], type, target);
  }
});

test('serves nothing outside the folder, however the path is written', async () => {
  for (const target of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt', '/%2e%2e%2fsecret.txt',
    '/link.txt', '/missing.js', '/%00', '/%zz', `/${'../'.repeat(8)}etc/passwd`]) {
    const response = await get(target);
    assert.equal(response.status, 404, target);
    assert.ok(!response.body.toString().includes('not for the page'), target);
  }
});

test('compresses when the browser accepts it, and the bytes come back whole', async () => {
  const plain = await get('/game.wasm');
  const packed = await get('/game.wasm', {'Accept-Encoding': 'gzip, deflate'});
  assert.equal(plain.headers['content-encoding'], undefined);
  assert.equal(packed.headers['content-encoding'], 'gzip');
  assert.ok(packed.body.length < plain.body.length);
  assert.deepEqual(zlib.gunzipSync(packed.body), plain.body);
});
