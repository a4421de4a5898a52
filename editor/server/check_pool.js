// Worker threads that run checks. Each worker serves one check and is then
// ended: that frees the memory of the checker's instance at once, which the
// collector would free only late, and it is how a check that is no longer
// wanted stops (the checker cannot be interrupted from outside otherwise).
'use strict';
const os = require('node:os');
const { Worker } = require('node:worker_threads');

const CANCELLED = Object.freeze({ cancelled: true });

// What a worker still says once it is ended is of no interest.
function discard(worker) {
  worker.removeAllListeners();
  worker.on('error', () => {});
  worker.terminate();
}

class CheckPool {
  // workerFile: the script a worker runs (this very file when bundled);
  // size: how many checks run at once.
  constructor(workerFile, size = Math.min(4, os.availableParallelism())) {
    this.workerFile = workerFile;
    this.size = size;
    this.busy = new Set();
    this.queue = [];
    // A worker takes a while to start: one waits ready for the next check.
    this.ready = this.startWorker();
  }

  // run(job, partial) -> { promise, cancel() }; the promise resolves with
  // the job's final result, with { cancelled: true } once cancelled, or with
  // { files: [], crash } when the worker itself failed (such as out of
  // memory); partial(result) gets the results before the final one.
  run(job, partial) {
    const task = { job, partial, resolve: null, worker: null };
    const promise = new Promise((resolve) => {
      task.resolve = resolve;
    });
    this.queue.push(task);
    this.dispatch();
    return { promise, cancel: () => this.cancel(task) };
  }

  dispatch() {
    while (this.queue.length > 0 && this.busy.size < this.size) {
      const task = this.queue.shift();
      const worker = this.ready || this.startWorker();
      this.ready = null;
      task.worker = worker;
      worker.task = task;
      this.busy.add(worker);
      worker.postMessage(task.job);
    }
  }

  startWorker() {
    const worker = new Worker(this.workerFile);
    worker.on('message', ({ result, final }) => {
      if (final) this.finish(worker, result);
      else if (worker.task) worker.task.partial(result);
    });
    worker.on('error', (error) => this.finish(worker, { files: [], crash: String((error && error.stack) || error) }));
    worker.on('exit', (code) => this.finish(worker, { files: [], crash: `the check's worker ended (exit code ${code})` }));
    return worker;
  }

  // The end of a worker, with the result of its task if it had one.
  finish(worker, result) {
    const task = worker.task;
    discard(worker);
    this.busy.delete(worker);
    if (this.ready === worker) this.ready = null;
    if (task && task.worker === worker) task.resolve(result);
    this.dispatch();
    // The next worker starts once no check needs the memory any more; not
    // for a waiting worker that ended by itself, which would end again.
    if (task && !this.ready && this.busy.size === 0) this.ready = this.startWorker();
  }

  cancel(task) {
    const queued = this.queue.indexOf(task);
    if (queued >= 0) {
      this.queue.splice(queued, 1);
      task.resolve(CANCELLED);
    } else if (task.worker && this.busy.has(task.worker)) {
      const worker = task.worker;
      task.worker = null;
      task.resolve(CANCELLED);
      this.finish(worker, CANCELLED);
    }
  }

  close() {
    for (const worker of [...this.busy, this.ready].filter(Boolean)) discard(worker);
    this.busy.clear();
    this.ready = null;
    this.queue = [];
  }
}

module.exports = { CheckPool, CANCELLED };
