#!/usr/bin/env node
// Serves the page's folder over HTTP on the loopback interface only (a page must come over HTTP:
// a file:// page cannot fetch its own files). Only files inside the folder are served; the page's
// text, its WebAssembly and its data go out compressed when the browser accepts it (compressed once
// per version of a file).
//
//   node web/serve.js FOLDER [--port N]    (port 0, the default, takes any free port)
//
// Prints "Garden Siege: http://127.0.0.1:PORT/" once it listens. Also used by the page's tests,
// which require() it and call serve().
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
};
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.json', '.data']);

// `hook(url)` may answer a request itself (tests: a failed download) by returning
// {status, body, type}; otherwise the file is served.
function serve(folder, port = 0, hook = null) {
  const root = fs.realpathSync(folder);
  const packed = new Map(); // path -> {mtime, bytes}: compressed copies
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const answer = hook ? hook(url) : null;
    if (answer) {
      response.writeHead(answer.status, {'Content-Type': answer.type || 'text/plain'});
      response.end(answer.body || '');
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {'Allow': 'GET, HEAD'});
      response.end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(url.pathname);
    } catch (e) {
      name = '';
    }
    if (name.endsWith('/')) {
      name += 'index.html';
    }
    const file = path.join(root, path.normalize(name));
    let real;
    let stat;
    try {
      real = fs.realpathSync(file);
      stat = fs.statSync(real);
    } catch (e) {
      real = null;
    }
    // Nothing outside the folder, whatever the path says (.., links, encoded slashes).
    if (name.includes('\0') || real === null || !real.startsWith(root + path.sep) || !stat.isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const extension = path.extname(real);
    const headers = {'Content-Type': TYPES[extension] || 'application/octet-stream', 'Cache-Control': 'no-cache'};
    let bytes;
    if (COMPRESSED.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      // The file is read only to make a new compressed copy.
      let copy = packed.get(real);
      if (!copy || copy.mtime !== stat.mtimeMs) {
        copy = {mtime: stat.mtimeMs, bytes: zlib.gzipSync(fs.readFileSync(real), {level: 9})};
        packed.set(real, copy);
      }
      bytes = copy.bytes;
      headers['Content-Encoding'] = 'gzip';
    } else {
      bytes = fs.readFileSync(real);
    }
    headers['Content-Length'] = bytes.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : bytes);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const args = process.argv.slice(2);
  const folder = args[0];
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 0;
  if (!folder || !fs.existsSync(path.join(folder, 'index.html')) || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.js FOLDER [--port N]   (FOLDER holds the built page: index.html)');
    process.exit(2);
  }
  serve(folder, port).then((server) => {
    console.log(`Garden Siege: http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`Cannot serve the page: ${error.message}`);
    process.exit(1);
  });
}
