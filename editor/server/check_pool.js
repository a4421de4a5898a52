// Worker threads that run checks, each one at a time. A check that is no
// longer wanted is stopped by ending its worker: the checker cannot be
// interrupted from outside otherwise.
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
  // workerFile: the script a worker runs (this very file when bundled).
  constructor(workerFile, size = Math.min(4, os.availableParallelism())) {
    this.workerFile = workerFile;
    this.size = size;
    this.idle = [];
    this.busy = new Set();
    this.queue = [];
    this.keepOneReady();
  }

  // A worker takes a while to start; one waits ready for the next check, also
  // after one was ended by a cancel.
  keepOneReady() {
    if (this.idle.length === 0 && this.busy.size < this.size) this.idle.push(this.startWorker());
  }

  // run(job) -> { promise, cancel() }; the promise resolves with the job's
  // result, with { cancelled: true } once cancelled, or with { files: [],
  // crash } when the worker itself failed (such as out of memory).
  run(job) {
    const task = { job, resolve: null, worker: null };
    const promise = new Promise((resolve) => {
      task.resolve = resolve;
    });
    this.queue.push(task);
    this.dispatch();
    return { promise, cancel: () => this.cancel(task) };
  }

  dispatch() {
    while (this.queue.length > 0 && (this.idle.length > 0 || this.busy.size < this.size)) {
      const task = this.queue.shift();
      const worker = this.idle.pop() || this.startWorker();
      task.worker = worker;
      worker.task = task;
      this.busy.add(worker);
      worker.postMessage(task.job);
    }
  }

  startWorker() {
    const worker = new Worker(this.workerFile);
    worker.on('message', (result) => this.finish(worker, result, true));
    worker.on('error', (error) => this.finish(worker, { files: [], crash: String((error && error.stack) || error) }, false));
    worker.on('exit', (code) => this.finish(worker, { files: [], crash: `the check's worker ended (exit code ${code})` }, false));
    return worker;
  }

  finish(worker, result, reusable) {
    const task = worker.task;
    worker.task = null;
    this.busy.delete(worker);
    if (reusable) {
      this.idle.push(worker);
    } else {
      this.idle = this.idle.filter((other) => other !== worker);
      discard(worker);
    }
    if (task) task.resolve(result);
    this.dispatch();
    this.keepOneReady();
  }

  cancel(task) {
    const queued = this.queue.indexOf(task);
    if (queued >= 0) {
      this.queue.splice(queued, 1);
      task.resolve(CANCELLED);
    } else if (task.worker && task.worker.task === task) {
      const worker = task.worker;
      worker.task = null;
      this.busy.delete(worker);
      discard(worker);
      task.resolve(CANCELLED);
      this.dispatch();
      this.keepOneReady();
    }
  }

  close() {
    for (const worker of [...this.idle, ...this.busy]) discard(worker);
    this.idle = [];
    this.busy.clear();
  }
}

module.exports = { CheckPool, CANCELLED };
