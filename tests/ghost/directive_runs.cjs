// The runs of directive_cases.json that the page and the language server
// can show: those without options (the others write the suppressions file,
// which a surface only reads) that end with a report (status 0 or 1), each
// with the ghost's files as the runs before left them.
//   plainRuns() -> [{ name, files: { path: Buffer }, stdout }]
//   writeGhost(root, files): the files below a new folder `root`.
//   suppressedLines(program, env, files, stdout): the lines the suppressions
//     file suppresses, in report order: what dicheck-ghost (run with `env`)
//     prints without the file, less what it prints with it.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const SUPPRESSIONS = 'dicheck-suppressions.txt';
const table = JSON.parse(fs.readFileSync(path.join(__dirname, 'directive_cases.json'), 'utf8'));

function bytesOf(content) {
  if (typeof content === 'string') return Buffer.from(content, 'utf8');
  const text = content.crlf ? content.text.replace(/\n/g, '\r\n') : content.text;
  if (!content.cp932) return Buffer.from(text, 'utf8');
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
  if (run.status !== 0) throw new Error(`iconv cannot write ${text} in CP932`);
  return run.stdout;
}

function plainRuns() {
  const runs = [];
  for (const entry of table.cases) {
    const files = Object.fromEntries(Object.entries(entry.files).map(([file, content]) => [file, bytesOf(content)]));
    // A suppressions file that is a folder is what the surfaces, which read
    // files only, never see.
    if ((entry.folders || []).includes(SUPPRESSIONS)) continue;
    entry.runs.forEach((run, i) => {
      if (run.options.length === 0 && run.status <= 1) {
        runs.push({ name: `${entry.name}, run ${i + 1}`, files: { ...files }, stdout: run.stdout });
      }
      if (run.suppressions !== undefined) files[SUPPRESSIONS] = Buffer.from(run.suppressions, 'utf8');
    });
  }
  return runs;
}

function writeGhost(root, files) {
  for (const [file, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
    fs.writeFileSync(path.join(root, file), bytes);
  }
  return root;
}

const linesOf = (text) => text.split('\n').filter((line) => line !== '');

function suppressedLines(program, env, files, stdout) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-unsuppressed-'));
  const without = { ...files };
  delete without[SUPPRESSIONS];
  writeGhost(path.join(folder, 'ghost'), without);
  const run = spawnSync(program, [path.join(folder, 'ghost')], { env });
  fs.rmSync(folder, { recursive: true, force: true });
  if (run.status > 1) throw new Error(`dicheck-ghost ended with ${run.status}: ${run.stderr}`);
  const left = linesOf(stdout);
  return linesOf(run.stdout.toString('utf8')).filter((line) => {
    const at = left.indexOf(line);
    if (at < 0) return true;
    left.splice(at, 1);
    return false;
  });
}

module.exports = { plainRuns, writeGhost, suppressedLines, SUPPRESSIONS };
