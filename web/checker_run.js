// One check on a fresh instance of the checker's module: the files written
// into its memory under `master`, which becomes the current folder, then
// main (the report), an entry point that writes the places document, or the
// ghost module's check, with the command line `args`. Used by the page's
// worker and by the editor's server. A fresh instance per check leaves no
// state behind; the runs of one check may share one.
//
// runChecker(createDicheck, { master, files: [{ path, bytes }], args, places, ghost, moduleOptions })
//   -> Promise<{ status, stdout, stderr, crash, places, decisions }>
// (openChecker, below, makes an instance ahead for several runs.)
//   places: false for main; true for the whole places document (the report's
//   places with what their findings may have meant, and every file's
//   sections and names); 'findings' for the report's places with what their
//   findings may have meant, which take a fraction of the time.
//   ghost: instead, the ghost module's check of a ghost (see the module
//   ghost.web): { suppressions: the bytes of the ghost's suppressions file,
//   or null, suggestions: whether the findings hold what they may have
//   meant }; stdout is then what dicheck-ghost prints.
//   last: true for the ghost check that is the last run of its instance,
//   which then leaves the interpreter's state as it is instead of freeing
//   every object of it; no run may follow on that instance. keep: true for
//   a ghost check whose state the next run takes (see warm, below).
//   status: the exit status, -1 when the run threw; stdout and stderr: the
//   bytes written (Uint8Array); crash: the message of a throw, else null;
//   places: the parsed places document of a places run that ended with 0;
//   decisions: the parsed decisions of a ghost check that ended with 0
//   ({ findings, unusedDirectives, stale, times: the milliseconds of the
//   module's stages }); times: the milliseconds the run took to write the
//   files into the instance (write), to run (run) and to read the document
//   or the decisions back (read).
(function (root) {
  'use strict';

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
      this.bytes[this.length++] = byte < 0 ? byte + 256 : byte;
    }
    take() {
      return this.bytes.slice(0, this.length);
    }
  }

  function parentOf(path) {
    return path.slice(0, path.lastIndexOf('/'));
  }

  // Calls an exported entry point as C's main is called: argv in the
  // module's memory, the program's name first.
  function callEntry(module, entry, args) {
    const words = ['dicheck', ...args];
    const argv = module._malloc(4 * (words.length + 1));
    const strings = words.map((word) => {
      const size = module.lengthBytesUTF8(word) + 1;
      const pointer = module._malloc(size);
      module.stringToUTF8(word, pointer, size);
      return pointer;
    });
    strings.forEach((pointer, i) => module.HEAP32.set([pointer], (argv >> 2) + i));
    module.HEAP32.set([0], (argv >> 2) + words.length);
    try {
      return entry(words.length, argv);
    } finally {
      // An instance that lives on (the page's, for its listings) keeps no
      // command lines.
      strings.forEach((pointer) => module._free(pointer));
      module._free(argv);
    }
  }

  // Where a ghost check's own files lie, apart from the ghost's.
  const GHOST_FOLDER = '/dicheck';
  const SUPPRESSIONS_FILE = GHOST_FOLDER + '/suppressions';
  const DECISIONS_FILE = GHOST_FOLDER + '/decisions.json';
  // The check that readies an instance (see warm): one dictionary with a
  // talk and an undefined variable, so that every stage runs.
  const WARM_FOLDER = GHOST_FOLDER + '/warm';
  const WARM_DICTIONARY = 'dic.txt';
  const WARM_TEXT = '＊t\n（a）\n';

  // The ghost module's check on the files in place, its suppressions file
  // given to it.
  // The entry point of a ghost check, by what becomes of the interpreter's
  // state after it.
  function ghostEntry(module, { last, keep }) {
    if (keep) return module._dicheck_ghost_keep;
    return last ? module._dicheck_ghost_last : module._dicheck_ghost;
  }

  function callGhostCheck(module, { suppressions, suggestions }, args, entry) {
    module.FS.mkdirTree(GHOST_FOLDER);
    const words = ['check', '--decisions', DECISIONS_FILE];
    if (suggestions) words.push('--suggestions', 'yes');
    if (suppressions) {
      module.FS.writeFile(SUPPRESSIONS_FILE, suppressions);
      words.push('--suppressions', SUPPRESSIONS_FILE);
    }
    return callEntry(module, entry, [...words, '--', ...args]);
  }

  function callRun(module, { args, places, ghost, ...atEnd }) {
    if (ghost) return callGhostCheck(module, ghost, args, ghostEntry(module, atEnd));
    if (!places) return module.callMain(args);
    return callEntry(module, places === 'findings' ? module._dicheck_findings : module._dicheck_places, args);
  }

  const utf8 = new TextDecoder('utf-8');

  // os.exit and the end of main leave through an ExitStatus.
  function statusOf(error) {
    return error && error.name === 'ExitStatus' && Number.isInteger(error.status) ? error.status : null;
  }

  // Writes the files into the instance and runs main or an entry point on
  // them: the run's result, as runChecker gives it.
  function runOn(module, sinks, { master, files, ...options }) {
    sinks.stdout = new ByteSink();
    sinks.stderr = new ByteSink();
    let status;
    let crash = null;
    const started = performance.now();
    let ran = started;
    let written = started;
    try {
      module.FS.mkdirTree(master);
      for (const file of files) {
        const path = master + '/' + file.path;
        module.FS.mkdirTree(parentOf(path));
        // The program only reads the files: MEMFS may keep the arrays as they are.
        module.FS.writeFile(path, file.bytes, { canOwn: true });
      }
      module.FS.chdir(master);
      written = performance.now();
      try {
        status = callRun(module, options);
      } catch (error) {
        status = statusOf(error);
        if (status === null) throw error;
      } finally {
        ran = performance.now();
      }
    } catch (error) {
      status = -1;
      crash = String(error && error.message || error);
    }
    const out = sinks.stdout.take();
    let document = null;
    let decisions = null;
    if (status === 0 && (options.places || options.ghost)) {
      try {
        if (options.ghost) decisions = JSON.parse(utf8.decode(module.FS.readFile(DECISIONS_FILE)));
        else document = JSON.parse(utf8.decode(out));
      } catch (error) {
        crash = 'the checker\'s document does not read: ' + error.message;
        status = -1;
      }
    }
    const times = { write: written - started, run: ran - written, read: performance.now() - ran };
    return { status, stdout: out, stderr: sinks.stderr.take(), crash, places: document, decisions, times };
  }

  // The ghost module's choice of files for a listing (see ghost.files.choose
  // in the checker's modules): { choice } or { problem }.
  function chooseOn(module, sinks, paths, folderName) {
    sinks.stdout = new ByteSink();
    sinks.stderr = new ByteSink();
    const folder = folderName === undefined ? [] : ['--folder', folderName];
    // The state stays for the next listing, or the next run, with the
    // modules it loaded.
    const status = callEntry(module, module._dicheck_ghost_keep, ['files', ...folder, '--', ...paths]);
    if (status !== 0) throw new Error('the choice of files ended with ' + status + ': ' + utf8.decode(sinks.stderr.take()));
    return JSON.parse(utf8.decode(sinks.stdout.take()));
  }

  function newInstance(createDicheck, moduleOptions, sinks) {
    return createDicheck(Object.assign({
      print() {},
      printErr() {},
      // The end of a run leaves the instance, never the process.
      quit(code, toThrow) {
        throw toThrow;
      },
      stdout: (byte) => sinks.stdout.push(byte),
      stderr: (byte) => sinks.stderr.push(byte),
    }, moduleOptions));
  }

  async function runChecker(createDicheck, { moduleOptions = {}, ...options }) {
    const sinks = { stdout: new ByteSink(), stderr: new ByteSink() };
    let module;
    try {
      module = await newInstance(createDicheck, moduleOptions, sinks);
    } catch (error) {
      return { status: -1, stdout: new Uint8Array(0), stderr: sinks.stderr.take(), crash: String(error && error.message || error), places: null, decisions: null, times: null };
    }
    return runOn(module, sinks, options);
  }

  // An instance made ahead of its runs, for a check that runs the entry
  // points one after the other: a run of an entry point that ends with
  // status 0 leaves the instance as it found it (the interpreter of each run
  // is its own), while main, or a run that does not end with 0, ends it.
  //   openChecker(createDicheck, moduleOptions)
  //     -> Promise<{ run(options), choose(paths, folderName), decodeCp932(bytes) }>
  //   run takes runChecker's options but moduleOptions, gives its result;
  //   choose gives the ghost module's choice of files for a listing;
  //   decodeCp932 as below; warm readies the instance for its next run, a
  //   ghost check: a small check loads every module a check needs and
  //   makes the grammar, on an interpreter's state that the next run takes
  //   (the page does it while it reads a ghost's files); whether it did.
  async function openChecker(createDicheck, moduleOptions = {}) {
    const sinks = { stdout: new ByteSink(), stderr: new ByteSink() };
    const module = await newInstance(createDicheck, moduleOptions, sinks);
    let usable = true;
    const checkUsable = () => {
      if (!usable) throw new Error('the checker\'s instance has ended');
    };
    return {
      run(options) {
        checkUsable();
        const result = runOn(module, sinks, options);
        usable = Boolean(options.places || options.ghost) && result.status === 0 && !options.last;
        return result;
      },
      choose(paths, folderName) {
        checkUsable();
        usable = false;
        const chosen = chooseOn(module, sinks, paths, folderName);
        usable = true;
        return chosen;
      },
      decodeCp932(bytes) {
        return decodeCp932(module, bytes);
      },
      warm() {
        const files = [{ path: WARM_DICTIONARY, bytes: new TextEncoder().encode(WARM_TEXT) }];
        return this.run({ master: WARM_FOLDER, files, args: ['--', WARM_DICTIONARY],
          ghost: { suppressions: null, suggestions: true }, keep: true }).status === 0;
      },
    };
  }

  // The UTF-8 of `bytes` read as CP932 exactly as the checker reads a file,
  // through an instance of its module that never runs main; null when they
  // are no valid CP932.
  function decodeCp932(module, bytes) {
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

  root.runChecker = runChecker;
  root.openChecker = openChecker;
  root.decodeCp932 = decodeCp932;
  if (typeof module === 'object' && module.exports) module.exports = { runChecker, openChecker, decodeCp932 };
})(typeof self !== 'undefined' ? self : globalThis);
