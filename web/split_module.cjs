// Splits the web build's module for the page: its glue without the
// WebAssembly, which the glue carries as a data URL, and the WebAssembly
// gzipped, in base64. The worker unpacks it once, as it starts: the page is
// then less than half as large, and unpacking takes a few milliseconds. The
// same module always gives the same bytes.
//   node split_module.cjs dicheck-web.js glue.js wasm.gz.base64
'use strict';
const fs = require('node:fs');
const zlib = require('node:zlib');

const [moduleFile, glueFile, wasmFile] = process.argv.slice(2);
const glue = fs.readFileSync(moduleFile, 'latin1');
const start = 'wasmBinaryFile="data:application/octet-stream;base64,';
const at = glue.indexOf(start);
if (at < 0 || glue.indexOf(start, at + 1) >= 0) {
  throw new Error(`${moduleFile}: expected the WebAssembly once as a data URL`);
}
const from = at + start.length;
const to = glue.indexOf('"', from);
const base64 = glue.slice(from, to);
if (!/^[A-Za-z0-9+/=]+$/.test(base64)) throw new Error(`${moduleFile}: the data URL holds no base64`);
const wasm = Buffer.from(base64, 'base64');
fs.writeFileSync(glueFile, glue.slice(0, from) + glue.slice(to), 'latin1');
fs.writeFileSync(wasmFile, zlib.gzipSync(wasm, { level: zlib.constants.Z_BEST_COMPRESSION }).toString('base64'));
