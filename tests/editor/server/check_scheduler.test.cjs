// Debouncing and superseding: a burst of requests gives one check, and a
// check that a newer request overtakes is cancelled and never delivered,
// neither its final result nor one before it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { CheckScheduler } = require('../../../editor/server/check_scheduler.js');

// Timers that run only when the test moves time on.
function fakeTimers() {
  let now = 0;
  let timers = [];
  return {
    setTimeout(run, delay) {
      const timer = { run, at: now + delay };
      timers.push(timer);
      return timer;
    },
    clearTimeout(timer) {
      timers = timers.filter((other) => other !== timer);
    },
    advance(time) {
      now += time;
      const due = timers.filter((timer) => timer.at <= now);
      timers = timers.filter((timer) => timer.at > now);
      for (const timer of due) timer.run();
    },
  };
}

// A scheduler whose checks end when the test says so.
function scheduler() {
  const timers = fakeTimers();
  const started = [];
  const delivered = [];
  const instance = new CheckScheduler({
    start(key, partial) {
      const check = { key, partial, cancelled: false };
      check.promise = new Promise((resolve) => {
        check.finish = resolve;
      });
      check.cancel = () => {
        check.cancelled = true;
        check.finish({ cancelled: true });
      };
      started.push(check);
      return check;
    },
    deliver: (key, result, final) => delivered.push(final ? [key, result] : [key, result, 'partial']),
    timers,
  });
  return { instance, timers, started, delivered };
}

const settle = () => new Promise((resolve) => setImmediate(resolve));

test('a burst of requests within the delay starts one check', async () => {
  const { instance, timers, started, delivered } = scheduler();
  for (let i = 0; i < 10; i++) {
    instance.request('ghost', 150);
    timers.advance(20);
  }
  assert.equal(started.length, 0);
  timers.advance(150);
  assert.equal(started.length, 1);
  started[0].finish('result');
  await settle();
  assert.deepEqual(delivered, [['ghost', 'result']]);
});

test('a request while a check runs cancels it, and only the newer result is delivered', async () => {
  const { instance, timers, started, delivered } = scheduler();
  instance.request('ghost', 0);
  timers.advance(0);
  instance.request('ghost', 150);
  assert.equal(started[0].cancelled, true);
  // A check that ends on its own after being overtaken is not delivered either.
  instance.request('other', 0);
  timers.advance(0);
  const overtaken = started[1];
  instance.request('other', 150);
  overtaken.finish('old');
  timers.advance(150);
  assert.equal(started.length, 4);
  for (const check of started.slice(2)) check.finish(`new ${check.key}`);
  await settle();
  assert.deepEqual(delivered.sort(), [['ghost', 'new ghost'], ['other', 'new other']]);
});

test('checks of different keys do not overtake each other', async () => {
  const { instance, timers, started, delivered } = scheduler();
  instance.request('first', 0);
  timers.advance(0);
  instance.request('second', 0);
  timers.advance(0);
  assert.deepEqual(started.map((check) => check.cancelled), [false, false]);
  started[1].finish('second result');
  started[0].finish('first result');
  await settle();
  assert.deepEqual(delivered, [['second', 'second result'], ['first', 'first result']]);
});

test('a key forgotten has neither a waiting request nor a running check', async () => {
  const { instance, timers, started, delivered } = scheduler();
  instance.request('ghost', 0);
  timers.advance(0);
  instance.request('ghost', 150);
  instance.forget('ghost');
  timers.advance(1000);
  assert.equal(started.length, 1);
  assert.equal(started[0].cancelled, true);
  await settle();
  assert.deepEqual(delivered, []);
});

test('results before the final one pass while the check is the latest', async () => {
  const { instance, timers, started, delivered } = scheduler();
  instance.request('ghost', 0);
  timers.advance(0);
  started[0].partial('findings');
  instance.request('ghost', 0);
  started[0].partial('late findings');
  timers.advance(0);
  started[1].partial('new findings');
  started[1].finish('names');
  await settle();
  assert.deepEqual(delivered, [['ghost', 'findings', 'partial'], ['ghost', 'new findings', 'partial'], ['ghost', 'names']]);
});

test('idle: at once without checks, else after the latest result of the key is delivered, or the key forgotten', async () => {
  const { instance, timers, started, delivered } = scheduler();
  let idle = false;
  await instance.idle('ghost');
  instance.request('ghost', 50);
  instance.idle('ghost').then(() => { idle = true; });
  timers.advance(50);
  instance.request('ghost', 50);
  timers.advance(50);
  started[0].finish('overtaken');
  await settle();
  assert.equal(idle, false);
  started[1].finish('latest');
  await settle();
  assert.equal(idle, true);
  assert.deepEqual(delivered, [['ghost', 'latest']]);

  let forgotten = false;
  instance.request('other', 50);
  instance.idle('other').then(() => { forgotten = true; });
  instance.forget('other');
  await settle();
  assert.equal(forgotten, true);
});
