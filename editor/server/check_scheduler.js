// When checks run: a request waits a moment, so that a burst of changes
// gives one check, and every new request supersedes the check already
// running for the same key, whose result is then never delivered.
'use strict';

class CheckScheduler {
  // start(key, partial) -> { promise, cancel() }, where partial(result)
  // passes on a result before the final one; deliver(key, result, final)
  // gets the results of the latest check of a key only.
  constructor({ start, deliver, timers = { setTimeout, clearTimeout } }) {
    this.start = start;
    this.deliver = deliver;
    this.timers = timers;
    this.pending = new Map();
    this.running = new Map();
    this.idleWaiters = new Map();
  }

  // Resolves once no check of the key waits or runs: its latest result has
  // been delivered, or the key is forgotten.
  idle(key) {
    if (!this.pending.has(key) && !this.running.has(key)) return Promise.resolve();
    return new Promise((resolve) => {
      if (!this.idleWaiters.has(key)) this.idleWaiters.set(key, []);
      this.idleWaiters.get(key).push(resolve);
    });
  }

  settle(key) {
    if (this.pending.has(key) || this.running.has(key)) return;
    for (const resolve of this.idleWaiters.get(key) || []) resolve();
    this.idleWaiters.delete(key);
  }

  request(key, delay) {
    this.timers.clearTimeout(this.pending.get(key));
    this.supersede(key);
    this.pending.set(key, this.timers.setTimeout(() => this.begin(key), delay));
  }

  // Nothing more for this key: no waiting request, no running check.
  forget(key) {
    this.timers.clearTimeout(this.pending.get(key));
    this.pending.delete(key);
    this.supersede(key);
    this.settle(key);
  }

  supersede(key) {
    const check = this.running.get(key);
    if (!check) return;
    this.running.delete(key);
    check.cancel();
  }

  begin(key) {
    this.pending.delete(key);
    const check = this.start(key, (result) => {
      if (this.running.get(key) === check) this.deliver(key, result, false);
    });
    this.running.set(key, check);
    check.promise.then((result) => {
      if (this.running.get(key) !== check) return;
      this.running.delete(key);
      this.deliver(key, result, true);
      this.settle(key);
    });
  }
}

module.exports = { CheckScheduler };
