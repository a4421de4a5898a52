// The checker's worker. It unpacks and compiles the WebAssembly once, as
// soon as it starts, and makes a fresh instance of the module for every
// check.
//
// Messages in:
//   { type: 'choose', paths, folderName }  the ghost module's choice of
//     files for a listing (see chooseOn in checker_run.js).
//   { type: 'check', ghostName, args, files: [{ path, bytes }], suppressions }
//     path relative to ghost/master; bytes a Uint8Array (transferred);
//     suppressions: the bytes of the ghost's suppressions file, or null.
//   { type: 'place', id, file, range }  the lines around a range of a file
//     of the last check, as the checker's places give it.
// Messages out:
//   { type: 'ready' } once compiled;  { type: 'failed', message } if not.
//   { type: 'choice', choice, problem, crash }  as the module chose, or the
//     message of a failure.
//   { type: 'progress', stage: 'checking' }
//   { type: 'result', status, report, stderr, crash, decisions, times }
//     report (what dicheck-ghost prints) and stderr as Uint8Array (the exact
//     bytes), crash a message when the run threw; decisions: the ghost
//     module's (see checker_run.js), its findings with suggestions (the
//     names an undefined talk, choice or variable may have meant) and
//     readsAsText (whether an undefined variable's name reads as text); null
//     when the check failed. times: where the check's time went, for the
//     page's benchmark: received and posted, when the worker took the check
//     and posted its result (milliseconds on the clock of
//     performance.timeOrigin, which the page shares), instance, the
//     milliseconds it waited for its instance of the checker, and the run's
//     times (see checker_run.js).
//   { type: 'place', id, encoding: 'cp932' | 'utf8', lines }  see
//     place_lines.js; lines null when the file or its line is not known.
'use strict';

// The page holds the WebAssembly gzipped, in base64: unpacked by the
// browser as it is compiled.
const compiledModule = (() => {
  const text = atob(self.DICHECK_WASM_GZIP_BASE64);
  self.DICHECK_WASM_GZIP_BASE64 = null;
  const gzipped = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) gzipped[i] = text.charCodeAt(i);
  const unpacked = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream('gzip'));
  return WebAssembly.compileStreaming(new Response(unpacked, { headers: { 'Content-Type': 'application/wasm' } }));
})();

compiledModule.then(
  () => {
    self.postMessage({ type: 'ready' });
    prepareInstances();
  },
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

// A fresh instance for one check (see checker_run.js).
function freshChecker() {
  return withInstance((moduleOptions) => openChecker(createDicheck, moduleOptions));
}

// A fresh instance readied for the check (see warm in checker_run.js); one
// that could not be readied is made again, as it is.
async function readiedChecker() {
  const checker = await freshChecker();
  try {
    if (checker.warm()) return checker;
  } catch (error) {
    // Readying is a head start only.
  }
  return freshChecker();
}

// The instance of the next check, made and readied ahead, when the worker
// is idle: as it starts, and after each check.
let upcoming = null;

let lastFiles = new Map();
const decodedTexts = new Map();

// A moment that the page's clock tells too.
const sharedNow = () => performance.timeOrigin + performance.now();

async function check({ ghostName, args, files, suppressions }) {
  const received = sharedNow();
  lastFiles = new Map(files.map((file) => [file.path, file.bytes]));
  decodedTexts.clear();
  self.postMessage({ type: 'progress', stage: 'checking' });
  const checker = await (upcoming || freshChecker());
  upcoming = null;
  const instance = sharedNow() - received;
  const result = checker.run({ master: '/ghost/' + folderName(ghostName) + '/ghost/master', files, args, ghost: { suppressions, suggestions: true }, last: true });
  const { status, stdout: report, stderr, crash, decisions } = result;
  const times = { received, instance, ...result.times, posted: sharedNow() };
  self.postMessage({ type: 'result', status, report, stderr, crash, decisions, times }, [report.buffer, stderr.buffer]);
  setTimeout(prepareInstances);
}

// The instance for listings and decoding lives as long as the worker: it
// never runs main.
let resident = null;

function residentChecker() {
  resident = resident || withInstance((moduleOptions) => openChecker(createDicheck, moduleOptions));
  return resident;
}

// Both instances, unless they are there; a failure to make one is the
// check's or the listing's to report.
function prepareInstances() {
  residentChecker().catch(() => {});
  if (!upcoming) {
    upcoming = readiedChecker();
    upcoming.catch(() => {});
  }
}

async function choose({ paths, folderName }) {
  const chosen = (await residentChecker()).choose(paths, folderName);
  self.postMessage({ type: 'choice', choice: chosen.choice || null, problem: chosen.problem || null, crash: null });
}

async function utf8OfCp932(bytes) {
  return (await residentChecker()).decodeCp932(bytes);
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
    crash: String(error && error.message || error), decisions: null });
}

function failedChoice(error) {
  self.postMessage({ type: 'choice', choice: null, problem: null, crash: String(error && error.message || error) });
}

function failedPlace(error, { id }) {
  self.postMessage({ type: 'place', id, encoding: null, lines: null });
}

const handlers = {
  choose: [choose, failedChoice],
  check: [check, failedCheck],
  place: [place, failedPlace],
};

self.onmessage = (event) => {
  const handler = handlers[event.data.type];
  if (!handler) return;
  const [start, failed] = handler;
  start(event.data).catch((error) => failed(error, event.data));
};
