// The checker's worker. It compiles the WebAssembly once, as soon as it
// starts, and makes a fresh instance of the module for every check.
//
// Messages in:
//   { type: 'check', ghostName, args, files: [{ path, bytes }] }
//     path relative to ghost/master; bytes a Uint8Array (transferred).
//   { type: 'place', id, finding }  where a finding of the last check points.
// Messages out:
//   { type: 'ready' } once compiled;  { type: 'failed', message } if not.
//   { type: 'progress', stage: 'checking' }
//   { type: 'result', status, report, stderr, crash }  report and stderr as
//     Uint8Array (the exact bytes), crash a message when the run threw.
//   { type: 'place', id, encoding: 'cp932' | 'utf8', place }  see
//     source_place.js; place null when the file is not known.
'use strict';

const compiledModule = (() => {
  const text = atob(self.DICHECK_WASM_BASE64);
  self.DICHECK_WASM_BASE64 = null;
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return WebAssembly.compile(bytes);
})();

compiledModule.then(
  () => self.postMessage({ type: 'ready' }),
  (error) => self.postMessage({ type: 'failed', message: String(error) }));

// A growing buffer for the bytes the program writes.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(4096);
    this.length = 0;
  }
  push(byte) {
    if (byte === null || byte === undefined) return;
    if (this.length === this.bytes.length) {
      const larger = new Uint8Array(this.bytes.length * 2);
      larger.set(this.bytes);
      this.bytes = larger;
    }
    this.bytes[this.length++] = byte;
  }
  take() {
    return this.bytes.slice(0, this.length);
  }
}

function newInstance(overrides) {
  return compiledModule.then((wasmModule) => new Promise((resolve, reject) => {
    createDicheck(Object.assign({
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(wasmModule, imports)
          .then((instance) => receiveInstance(instance, wasmModule), reject);
        return {};
      },
      print() {},
      printErr() {},
    }, overrides)).then(resolve, reject);
  }));
}

// One folder name, whatever the ghost is called.
function folderName(name) {
  return name && !/[\/\0]/.test(name) && name !== '.' && name !== '..' ? name : 'ghost';
}

function parentOf(path) {
  return path.slice(0, path.lastIndexOf('/'));
}

let lastFiles = new Map();
const decodedTexts = new Map();

async function check({ ghostName, args, files }) {
  lastFiles = new Map(files.map((file) => [file.path, file.bytes]));
  decodedTexts.clear();
  const stdout = new ByteSink();
  const stderr = new ByteSink();
  const module = await newInstance({
    stdout: (byte) => stdout.push(byte),
    stderr: (byte) => stderr.push(byte),
  });
  const master = '/ghost/' + folderName(ghostName) + '/ghost/master';
  module.FS.mkdirTree(master);
  for (const file of files) {
    const path = master + '/' + file.path;
    module.FS.mkdirTree(parentOf(path));
    // The program only reads the files: MEMFS may keep the arrays as they are.
    module.FS.writeFile(path, file.bytes, { canOwn: true });
  }
  module.FS.chdir(master);
  self.postMessage({ type: 'progress', stage: 'checking' });
  let status;
  let crash = null;
  try {
    status = module.callMain(args);
  } catch (error) {
    status = -1;
    crash = String(error && error.message || error);
  }
  const report = stdout.take();
  const errors = stderr.take();
  self.postMessage({ type: 'result', status, report, stderr: errors, crash }, [report.buffer, errors.buffer]);
}

// The decoding module lives as long as the worker: it never runs main.
let decoder = null;

async function decodeCp932(bytes) {
  decoder = decoder || newInstance({});
  const module = await decoder;
  const input = module._malloc(bytes.length + 1);
  const room = 3 * bytes.length + 1;
  const output = module._malloc(room);
  try {
    if (!input || !output) return null;
    module.HEAPU8.set(bytes, input);
    const length = module._dicheck_decode_cp932(input, bytes.length, output, room);
    return length < 0 ? null : module.HEAPU8.slice(output, output + length);
  } finally {
    module._free(input);
    module._free(output);
  }
}

// The file as its author wrote it: CP932 when all of it is valid CP932, as
// the checker decides, else UTF-8.
async function decodedText(path) {
  if (!decodedTexts.has(path)) {
    const bytes = lastFiles.get(path);
    const cp932 = await decodeCp932(bytes);
    const decoder = new TextDecoder('utf-8');
    decodedTexts.set(path, cp932
      ? { encoding: 'cp932', text: decoder.decode(cp932) }
      : { encoding: 'utf8', text: decoder.decode(bytes) });
  }
  return decodedTexts.get(path);
}

async function place({ id, finding }) {
  if (!lastFiles.has(finding.file)) {
    self.postMessage({ type: 'place', id, encoding: null, place: null });
    return;
  }
  const { encoding, text } = await decodedText(finding.file);
  const result = finding.kind === 'syntax' || finding.kind === 'paren'
    ? placeOfError(text, finding.line, finding.col)
    : placeOfVariable(text, finding.name, finding.tag, finding.row);
  self.postMessage({ type: 'place', id, encoding, place: result });
}

function failedCheck(error) {
  self.postMessage({ type: 'result', status: -1, report: new Uint8Array(0), stderr: new Uint8Array(0),
    crash: String(error && error.message || error) });
}

function failedPlace(error, { id }) {
  self.postMessage({ type: 'place', id, encoding: null, place: null });
}

const handlers = {
  check: [check, failedCheck],
  place: [place, failedPlace],
};

self.onmessage = (event) => {
  const handler = handlers[event.data.type];
  if (!handler) return;
  const [run, failed] = handler;
  run(event.data).catch((error) => failed(error, event.data));
};
