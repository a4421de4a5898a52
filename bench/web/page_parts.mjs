// The page's size by part: what its file holds (the markup, the styles, the
// JavaScript, the WebAssembly as it stands in the page) and what the
// WebAssembly holds (its code, the Lua bundle, NFKC's data, the CP932 table,
// the rest of its data), the latter found in the web build's tree.
//   pageParts(page file, web build folder) -> [[name, bytes, note?]]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

// The sizes of the sections of a WebAssembly binary, module or object, by
// their names ("code", "data", ...).
export function sectionSizes(bytes) {
  const names = { 10: 'code', 11: 'data' };
  const sizes = {};
  let at = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (!(byte & 0x80)) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    if (names[id]) sizes[names[id]] = (sizes[names[id]] ?? 0) + size;
    at += size;
  }
  return sizes;
}

function findFile(folder, name) {
  for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) {
      const found = findFile(full, name);
      if (found) return found;
    } else if (entry.name === name) {
      return full;
    }
  }
  return null;
}

const dataOf = (object) => (object ? sectionSizes(fs.readFileSync(object)).data ?? 0 : 0);

// The Lua sources the page's module bundles, as the bundle's list names them.
function luaBundleSize(webBuild) {
  const list = fs.readFileSync(path.join(webBuild, 'host', 'dicheck_web.bundle'), 'utf8').split('\n');
  return list.slice(1).map((line) => line.split('\t')[1])
    .filter((source) => source && !source.startsWith('NATIVE:'))
    .reduce((sum, source) => sum + fs.statSync(source).size, 0);
}

const elementText = (html, pattern) => pattern.exec(html)?.[1] ?? '';

// The WebAssembly that the worker's script holds, gzipped in base64: its
// text in the page (inPage, bytes) and the binary (wasm).
function wasmOfPage(workerSource) {
  const text = elementText(workerSource, /self\.DICHECK_WASM_GZIP_BASE64 = "([A-Za-z0-9+/=]*)"/);
  return { inPage: text.length, wasm: zlib.gunzipSync(Buffer.from(text, 'base64')) };
}

export function pageParts(pageFile, webBuild) {
  const html = fs.readFileSync(pageFile, 'utf8');
  const bytes = (text) => Buffer.byteLength(text, 'utf8');
  const style = elementText(html, /<style>([\s\S]*?)<\/style>/);
  const workerSource = elementText(html, /<script type="text\/plain" id="worker-source">([\s\S]*?)<\/script>/);
  const pageScript = elementText(html, /<script>([\s\S]*?)<\/script>/);
  const { inPage, wasm } = wasmOfPage(workerSource);
  const total = bytes(html);
  const script = bytes(workerSource) + bytes(pageScript) - inPage;
  const sections = sectionSizes(wasm);
  const lua = luaBundleSize(webBuild);
  const nfkc = dataOf(findFile(webBuild, 'utf8proc.c.o'));
  const cp932 = dataOf(findFile(webBuild, 'cp932_table.cpp.o'));
  return [
    ['page file', total],
    ['  WebAssembly, gzipped in base64', inPage, `${wasm.length} bytes of WebAssembly`],
    ['  JavaScript (the page, its worker, the glue of the module)', script],
    ['  styles', bytes(style)],
    ['  markup', total - inPage - script - bytes(style)],
    ['WebAssembly', wasm.length],
    ['  code', sections.code],
    ['  data', sections.data],
    ['    Lua bundle', lua],
    ['    NFKC data (utf8proc\'s tables)', nfkc],
    ['    CP932 table', cp932],
    ['    the rest', sections.data - lua - nfkc - cp932],
  ];
}
