// Which checks there are and what they found: one per ghost, and one per
// open dictionary that no ghost checks. Each check's latest result is kept
// for the requests about names, and its diagnostics are published.
'use strict';
const path = require('node:path');
const { CANCELLED } = require('./check_pool.js');
const { CheckScheduler } = require('./check_scheduler.js');
const { NameIndex } = require('./name_index.js');
const { diagnosticsOf } = require('./diagnostics.js');
const { ghostRootOf, ghostsOfFolder, isGhostRoot, masterOf } = require('./ghosts.js');
const { joinRelative, normalPath, relativeInside } = require('./paths.js');

// Typing comes in bursts; a change on disk often comes with others.
const DOCUMENT_DELAY = 50;
const DISK_DELAY = 100;

const ghostKey = (root) => 'ghost:' + root;

// The report entries of a file, by the file as the checker was given it.
const findingsOf = (report) => (file) => report.filter((entry) => entry.file === file);
const aloneKey = (filePath) => 'alone:' + filePath;

function isInside(folder, filePath) {
  return relativeInside(folder, filePath) !== null;
}

class GhostChecks {
  // pool: a CheckPool. hooks: openPaths() -> the paths of the open
  // documents; openBytes(paths) -> Promise<{ [path]: bytes }> standing for
  // their files; publish(path, diagnostics); failed(target, result) for a run
  // that ended with the checker's error; checked(target, result) for one
  // that gave a result.
  constructor(pool, hooks, language) {
    this.pool = pool;
    this.hooks = hooks;
    this.language = language;
    this.targets = new Map();
    this.results = new Map();
    this.owners = new Map();
    this.scheduler = new CheckScheduler({
      start: (key, partial) => this.start(this.targets.get(key), partial),
      deliver: (key, result, final) => this.deliver(key, result, final),
    });
  }

  // A check of the target with its open documents (for a ghost, those of
  // its ghost/master and those beside it, such as its suppressions file);
  // cancelled before the documents are ready, it never starts.
  start(target, partial) {
    const open = this.hooks.openPaths().filter((filePath) => (target.kind === 'ghost'
      ? isInside(masterOf(target.root), filePath) || path.dirname(filePath) === target.root : filePath === target.path));
    let check = null;
    let cancelled = false;
    const promise = this.hooks.openBytes(open).then((openFiles) => {
      if (cancelled) return CANCELLED;
      check = this.pool.run({ target, openFiles, lastChoice: target.lastChoice || null }, partial);
      return check.promise;
    }).catch((error) => ({ files: [], crash: String((error && error.stack) || error) }));
    const cancel = () => {
      cancelled = true;
      if (check) check.cancel();
    };
    return { promise, cancel };
  }

  addGhost(root, delay = 0) {
    const key = ghostKey(root);
    if (!this.targets.has(key)) this.targets.set(key, { kind: 'ghost', root });
    this.scheduler.request(key, delay);
  }

  discover(folder) {
    for (const root of ghostsOfFolder(folder)) this.addGhost(root);
  }

  // The check whose files hold this path: { result, file } or null; the
  // result's `findings(file)` gives the report entries of a file, with what
  // they may have meant once the names have come.
  checkOf(filePath) {
    const result = this.results.get(this.owners.get(filePath));
    return result ? { result, file: relativeInside(result.folder, filePath) } : null;
  }

  // Resolves once the check whose files hold this path has delivered its
  // latest result, so that an edit is made on the text as it now stands.
  settled(filePath) {
    const key = this.owners.get(filePath) || aloneKey(filePath);
    return this.scheduler.idle(key);
  }

  allResults() {
    return [...this.results.values()];
  }

  documentOpened(filePath) {
    this.documentChanged(filePath, 0);
  }

  documentChanged(filePath, delay = DOCUMENT_DELAY) {
    if (this.targets.has(aloneKey(filePath))) {
      this.scheduler.request(aloneKey(filePath), delay);
      return;
    }
    const root = ghostRootOf(path.dirname(filePath));
    if (root) this.addGhost(root, delay);
    else this.addAlone(filePath, delay);
  }

  // Back to the file on disk; a dictionary checked alone is no longer checked.
  documentClosed(filePath) {
    const key = aloneKey(filePath);
    if (this.targets.has(key)) this.remove(key);
    else if (this.owners.has(filePath)) this.scheduler.request(this.owners.get(filePath), 0);
  }

  // A file or folder changed on disk: below ghost/master, or beside it in
  // the ghost's folder, where its suppressions file lies.
  diskChanged(changedPath, isNewFolder) {
    let touched = false;
    for (const [key, target] of this.targets) {
      if (target.kind !== 'ghost') continue;
      const master = masterOf(target.root);
      if (isInside(master, changedPath) || master === changedPath || isInside(changedPath, master)
        || path.dirname(changedPath) === target.root) {
        this.scheduler.request(key, DISK_DELAY);
        touched = true;
      }
    }
    if (touched) return;
    const root = ghostRootOf(changedPath);
    if (root) this.addGhost(root, DISK_DELAY);
    else if (isNewFolder) this.discover(changedPath);
  }

  addAlone(filePath, delay) {
    const key = aloneKey(filePath);
    if (!this.targets.has(key)) this.targets.set(key, { kind: 'alone', path: filePath });
    this.scheduler.request(key, delay);
  }

  remove(key) {
    this.scheduler.forget(key);
    this.targets.delete(key);
    this.publishResult(key, null);
  }

  // A check's findings come first and give the diagnostics; its names come
  // after them, for the requests about names.
  deliver(key, result, final) {
    if (result.cancelled || !this.targets.has(key)) return;
    const target = this.targets.get(key);
    const document = result.phase === 'names' ? result.places : result.decisions;
    if (result.chosen) target.lastChoice = result.chosen;
    if (!document && !result.error) {
      this.hooks.failed(target, result);
      return;
    }
    if (result.phase === 'names') {
      this.indexNames(key, result);
    } else {
      this.publishResult(key, result);
      if (target.kind === 'ghost') {
        this.settleOpenDocuments(target.root, result);
        // A ghost whose ghost/master has gone is checked no more.
        if (result.error && !isGhostRoot(target.root)) this.remove(key);
      }
    }
    if (final) this.hooks.checked(target, result);
  }

  // The names, and the findings with what they may have meant.
  indexNames(key, result) {
    const entry = this.results.get(key);
    if (!entry) return;
    entry.index = new NameIndex(result.places, result.files, entry.index);
    entry.findings = findingsOf(result.places.report);
  }

  // Open documents of a ghost that its check leaves out are checked alone;
  // those it now takes are no longer.
  settleOpenDocuments(root, result) {
    const taken = new Set(result.files.map((file) => normalPath(joinRelative(result.folder, file))));
    for (const filePath of this.hooks.openPaths()) {
      const alone = this.targets.has(aloneKey(filePath));
      if (taken.has(filePath)) {
        if (alone) this.remove(aloneKey(filePath));
      } else if (!alone && ghostRootOf(path.dirname(filePath)) === root) {
        this.addAlone(filePath, 0);
      }
    }
  }

  // Publishes a result's diagnostics (none for null), and clears them for
  // the files of the previous result that have none now, unless another
  // check has taken the file and published its own.
  publishResult(key, result) {
    const previous = this.results.get(key);
    for (const [filePath, owner] of this.owners) {
      if (owner === key) this.owners.delete(filePath);
    }
    const published = new Set();
    if (result && result.decisions) {
      const diagnostics = diagnosticsOf(result.decisions, this.language);
      for (const file of result.files) {
        this.owners.set(normalPath(joinRelative(result.folder, file)), key);
      }
      for (const [file, list] of diagnostics) {
        const filePath = normalPath(joinRelative(result.folder, file));
        this.hooks.publish(filePath, list);
        published.add(filePath);
      }
      // The names of the check before, and what its findings may have
      // meant, serve until this check's come.
      const index = previous ? previous.index : new NameIndex({ files: [] });
      const findings = previous ? previous.findings : findingsOf([]);
      this.results.set(key, { folder: result.folder, index, published, findings });
    } else {
      this.results.delete(key);
    }
    for (const filePath of previous ? previous.published : []) {
      const owner = this.results.get(this.owners.get(filePath));
      if (!published.has(filePath) && !(owner && owner.published.has(filePath))) this.hooks.publish(filePath, []);
    }
  }

  close() {
    for (const key of this.targets.keys()) this.scheduler.forget(key);
  }
}

module.exports = { GhostChecks };
