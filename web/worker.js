// The checker's worker. It compiles the WebAssembly once, as soon as it
// starts, and makes a fresh instance of the module for every check.
//
// Messages in:
//   { type: 'check', ghostName, args, files: [{ path, bytes }] }
//     path relative to ghost/master; bytes a Uint8Array (transferred).
//   { type: 'place', id, file, range }  the lines around a range of a file
//     of the last check, as the checker's places give it.
// Messages out:
//   { type: 'ready' } once compiled;  { type: 'failed', message } if not.
//   { type: 'progress', stage: 'checking' }
//   { type: 'result', status, report, stderr, crash, places }  report and
//     stderr as Uint8Array (the exact bytes), crash a message when the run
//     threw; places: for each report line, { file, range } (range absent
//     for a file that did not open), with suggestions (the names an
//     undefined talk, choice or variable may have meant) and readsAsText
//     (whether an undefined variable's name reads as text) where the
//     checker gives them; null when the places run failed.
//   { type: 'place', id, encoding: 'cp932' | 'utf8', lines }  see
//     place_lines.js; lines null when the file or its line is not known.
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

// start(moduleOptions) makes an instance of the compiled module with these
// options; a failed instantiation rejects, which the module's own promise
// never does.
async function withInstance(start) {
  const wasmModule = await compiledModule;
  return new Promise((resolve, reject) => {
    start({
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiate(wasmModule, imports)
          .then((instance) => receiveInstance(instance, wasmModule), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

// One folder name, whatever the ghost is called.
function folderName(name) {
  return name && !/[\/\0]/.test(name) && name !== '.' && name !== '..' ? name : 'ghost';
}

// One run of the checker (see checker_run.js) on a fresh instance.
function run(options) {
  return withInstance((moduleOptions) => runChecker(createDicheck, Object.assign({ moduleOptions }, options)));
}

// The report is the places document's lines. A name the checker takes that
// is not UTF-8 (such as an encoded surrogate) reads back as U+FFFD, and the
// lines are then no exact copy of the report: it comes from the program.
async function reportOf(places, options) {
  const lines = places.report.map((entry) => entry.line + '\n').join('');
  if (!lines.includes('\ufffd')) return new TextEncoder().encode(lines);
  const program = await run(options);
  if (program.status !== 0) throw new Error(program.crash || 'the report ended with ' + program.status);
  return program.stdout;
}

let lastFiles = new Map();
const decodedTexts = new Map();

async function check({ ghostName, args, files }) {
  lastFiles = new Map(files.map((file) => [file.path, file.bytes]));
  decodedTexts.clear();
  const options = { master: '/ghost/' + folderName(ghostName) + '/ghost/master', files, args };
  self.postMessage({ type: 'progress', stage: 'checking' });
  const checked = await run(Object.assign({ places: 'findings' }, options));
  // A run without places is shown as the program ends on these files, with
  // its own error output (no frames of the places entry point in it).
  const result = checked.places ? checked : await run(options);
  const { status, stderr, crash } = result;
  const report = checked.places ? await reportOf(checked.places, options) : result.stdout;
  const places = checked.places && checked.places.report.map(({ file, range, suggestions, readsAsText }) =>
    ({ file, range, suggestions, readsAsText }));
  self.postMessage({ type: 'result', status, report, stderr, crash, places }, [report.buffer, stderr.buffer]);
}

// The decoding module lives as long as the worker: it never runs main.
let decoder = null;

async function utf8OfCp932(bytes) {
  decoder = decoder || withInstance((moduleOptions) => createDicheck(Object.assign({ print() {}, printErr() {} }, moduleOptions)));
  return decodeCp932(await decoder, bytes);
}

// The file as its author wrote it: CP932 when all of it is valid CP932, as
// the checker decides, else UTF-8.
async function decodedText(path) {
  if (!decodedTexts.has(path)) {
    const bytes = lastFiles.get(path);
    const cp932 = await utf8OfCp932(bytes);
    const decoder = new TextDecoder('utf-8');
    decodedTexts.set(path, cp932
      ? { encoding: 'cp932', text: decoder.decode(cp932) }
      : { encoding: 'utf8', text: decoder.decode(bytes) });
  }
  return decodedTexts.get(path);
}

async function place({ id, file, range }) {
  if (!lastFiles.has(file)) {
    self.postMessage({ type: 'place', id, encoding: null, lines: null });
    return;
  }
  const { encoding, text } = await decodedText(file);
  self.postMessage({ type: 'place', id, encoding, lines: linesAround(text, range) });
}

function failedCheck(error) {
  self.postMessage({ type: 'result', status: -1, report: new Uint8Array(0), stderr: new Uint8Array(0),
    crash: String(error && error.message || error), places: null });
}

function failedPlace(error, { id }) {
  self.postMessage({ type: 'place', id, encoding: null, lines: null });
}

const handlers = {
  check: [check, failedCheck],
  place: [place, failedPlace],
};

self.onmessage = (event) => {
  const handler = handlers[event.data.type];
  if (!handler) return;
  const [start, failed] = handler;
  start(event.data).catch((error) => failed(error, event.data));
};
