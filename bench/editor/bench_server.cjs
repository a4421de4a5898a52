// The language server on the largest ghost of the corpus, over stdio as an
// editor drives it: from its start to the initialize answer, to the first
// diagnostics and to the end of the first whole check; from a change in an
// open document to its new diagnostics, against the Linux program's whole
// run on the same files (measured in turn, round by round, so that the load
// of a busy machine falls on both alike); and the server's peak memory.
// With DICHECK_LSP_BEFORE (the server of another build, such as the one
// before a change), that server's start and changes too, in the same rounds,
// and the ratios of the two, with their goal.
// Prints figures and their ratios to the targets; it never passes or fails.
//   node bench/editor/bench_server.cjs [rounds] [changes per round]
// The paths come from DICHECK_LSP, DICHECK_PROGRAM (build/dicheck),
// DICHECK_WEB_MODULE (the web build's module, whose ghost module chooses the
// files), DICHECK_LUA_CPATH and DICHECK_CORPUS.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const { LspClient } = require('../../tests/editor/server/lsp_client.cjs');
const { fileText } = require('../../tests/editor/server/support.cjs');
const { largestGhost } = require('./largest_ghost.cjs');
const { median, spread } = require('./figures.cjs');

const rounds = Number(process.argv[2] ?? 5);
const changes = Number(process.argv[3] ?? 5);
const server = process.env.DICHECK_LSP;
const serverBefore = process.env.DICHECK_LSP_BEFORE;
const program = process.env.DICHECK_PROGRAM;
const corpus = process.env.DICHECK_CORPUS;
const env = { ...process.env, LUA_CPATH: process.env.DICHECK_LUA_CPATH };

const TARGET_CHANGE_S = 1;
const TARGET_CHANGE_RATIO = 3;
const TARGET_START_S = 2;
const TARGET_MEMORY_MB = 200;
// Against the server before a change, when it is given.
const TARGET_BEFORE_RATIO = 1.1;



// dicheck as dicheck-ghost runs it: inside ghost/master, on the same files.
function programRun() {
  const start = performance.now();
  const run = spawnSync(program, ghost.args, { cwd: ghost.master, env, maxBuffer: 1 << 26 });
  const took = performance.now() - start;
  if (run.status !== 0) throw new Error(`dicheck failed: ${run.stderr}`);
  return { took, report: run.stdout.toString('utf8') };
}

// Peak and current resident memory of a process, worker threads included.
function memoryOf(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)[1]);
  return { peak: kb('VmHWM') / 1024, now: kb('VmRSS') / 1024 };
}

const reportLines = (client) => [...client.diagnostics.values()].flat().map((d) => d.data.reportLine).sort();
const checkedLines = (client, since) => client.messages('window/logMessage', since)
  .filter((message) => message.params.message.startsWith(`dicheck: checked ${ghost.root}:`));

// One server's round: its start, its first diagnostics and whole check, and
// its changes; times are pushed into `times`, the peaks returned.
async function serverRound(file, round, times, expected) {
  const start = performance.now();
  const client = await LspClient.start(file, ghost.root, { locale: 'en' });
  times.initialize.push(performance.now() - start);
  await client.until(() => client.messages('textDocument/publishDiagnostics').length > 0, 'the first diagnostics', 60000);
  times.first.push(performance.now() - start);
  await client.until(() => checkedLines(client, 0).length > 0, 'the first whole check', 60000);
  times.whole.push(performance.now() - start);
  const peakFirst = memoryOf(client.child.pid).peak;
  if (JSON.stringify(reportLines(client)) !== JSON.stringify(expected)) {
    throw new Error('the server\'s diagnostics are not the program\'s report');
  }

  client.open(edited, text);
  await client.until(() => checkedLines(client, 0).length > 1, 'the check of the open document', 60000);
  for (let change = 0; change < changes; change++) {
    // Each change reads a variable of its own: its diagnostic is new.
    const name = `ベンチ${round}_${change}`;
    const since = client.notifications.length;
    const sent = performance.now();
    client.change(edited, `${text}\n＊\n（${name}）\n`);
    await client.until(() => client.diagnosticsOf(edited).some((d) => d.data.reportLine.includes(`\t${name}\t`)),
      'the new diagnostics', 60000);
    times.change.push(performance.now() - sent);
    await client.until(() => checkedLines(client, since).length > 0, 'the whole check after the change', 60000);
    times.changeWhole.push(performance.now() - sent);
  }
  const memory = memoryOf(client.child.pid);
  await client.stop();
  return { peakFirst, peak: memory.peak, settled: memory.now };
}

const newTimes = () => ({ initialize: [], first: [], whole: [], change: [], changeWhole: [] });
let ghost;
let edited;
let text;

async function main() {
  ghost = await largestGhost(corpus);
  // The document that changes: the largest dictionary.
  edited = ghost.dictionaries
    .map((file) => path.join(ghost.master, file))
    .sort((a, b) => fs.statSync(b).size - fs.statSync(a).size)[0];
  text = fileText(edited);

  const times = { program: [], ...newTimes() };
  const before = newTimes();
  let peak = 0;
  let peakFirst = 0;
  let settled = 0;
  for (let round = 0; round < rounds; round++) {
    const { took, report } = programRun();
    times.program.push(took);
    const expected = report.split('\n').filter((line) => line !== '').sort();
    // Each server goes first in every other round.
    const order = serverBefore && round % 2 ? ['before', 'this'] : ['this', 'before'];
    for (const which of order) {
      if (which === 'before') {
        if (serverBefore) await serverRound(serverBefore, round, before, expected);
        continue;
      }
      const peaks = await serverRound(server, round, times, expected);
      peak = Math.max(peak, peaks.peak);
      peakFirst = Math.max(peakFirst, peaks.peakFirst);
      settled = Math.max(settled, peaks.settled);
    }
  }

  const program_ = median(times.program);
  const change = median(times.change);
  const first = median(times.first);
  const all = fs.readdirSync(ghost.master, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile());
  const allBytes = all.reduce((sum, entry) => sum + fs.statSync(path.join(entry.parentPath ?? entry.path, entry.name)).size, 0);
  console.log(`ghost: ${path.basename(ghost.root)}: ${ghost.dictionaries.length} dictionaries, ${(ghost.bytes / 1000).toFixed(0)} KB` +
    `${ghost.args.includes('-r') ? ', with its replace list' : ''} (its ghost/master: ${all.length} files, ${(allBytes / 1000).toFixed(0)} KB)`);
  console.log(`open document that changes: ${path.relative(ghost.master, edited)} (${(fs.statSync(edited).size / 1024).toFixed(0)} KB)`);
  console.log(`${rounds} rounds, ${changes} changes each; load at the end: ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  console.log();
  console.log(`dicheck, whole run on the same files:     ${spread(times.program)}`);
  console.log(`start to initialize answered:             ${spread(times.initialize)}`);
  console.log(`start to first diagnostics:               ${spread(times.first)}   (${(first / 1000 / TARGET_START_S).toFixed(2)} of the ${TARGET_START_S} s target)`);
  console.log(`start to first whole check (names too):   ${spread(times.whole)}`);
  console.log(`change to its new diagnostics:            ${spread(times.change)}   (${(change / 1000 / TARGET_CHANGE_S).toFixed(2)} of the ${TARGET_CHANGE_S} s target)`);
  console.log(`  against dicheck's whole run:            ${(change / program_).toFixed(2)}   (${(change / program_ / TARGET_CHANGE_RATIO).toFixed(2)} of the ${TARGET_CHANGE_RATIO}x target); ` +
    `the fastest of each: ${(Math.min(...times.change) / Math.min(...times.program)).toFixed(2)}`);
  console.log(`change to its whole check (names too):    ${spread(times.changeWhole)}`);
  console.log(`server's peak memory (VmHWM):             ${peak.toFixed(1)} MB   (${(peak / TARGET_MEMORY_MB).toFixed(2)} of the ${TARGET_MEMORY_MB} MB target)`);
  console.log(`  after the first whole check:            ${peakFirst.toFixed(1)} MB; resident after the last change ${settled.toFixed(1)} MB`);
  if (serverBefore) {
    const ratio = (key) => (median(times[key]) / median(before[key])).toFixed(3);
    const goal = `(at most ${TARGET_BEFORE_RATIO})`;
    console.log(`server before (${serverBefore}):`);
    console.log(`  start to first diagnostics:             ${spread(before.first)}   ratio this / before ${ratio('first')} ${goal}`);
    console.log(`  start to first whole check:             ${spread(before.whole)}   ratio ${ratio('whole')}`);
    console.log(`  change to its new diagnostics:          ${spread(before.change)}   ratio ${ratio('change')} ${goal}`);
    console.log(`  change to its whole check:              ${spread(before.changeWhole)}   ratio ${ratio('changeWhole')}`);
  }
  console.log('(a change waits the server\'s debounce of typing before its check begins)');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
