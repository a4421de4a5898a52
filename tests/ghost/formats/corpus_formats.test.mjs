// dicheck-ghost's formats on every ghost of the corpus beside the project:
// the SARIF log validates against the SARIF 2.1.0 schema, the JSON document
// parses and its report lines are the report (with the suppressed ones
// besides), and every place of the line format holds the finding's name in
// the file as written (after the replace list), as the editor's ranges do.
//   node corpus_formats.test.mjs <dicheck-ghost> <corpus>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { validateSarif } from './sarif_schema.mjs';

const [program, corpus] = process.argv.slice(2);
const ghosts = fs.readdirSync(corpus).filter((name) => fs.existsSync(path.join(corpus, name, 'ghost', 'master'))).sort();

function run(ghost, ...args) {
  const done = spawnSync(program, [...args, ghost], { cwd: corpus, maxBuffer: 1 << 28 });
  assert.ok(done.status === 0 || done.status === 1, `${ghost} ${args}: status ${done.status}: ${done.stderr}`);
  return done.stdout.toString('utf8');
}

// The text of a file as its author sees it: CP932 when all of it is, else
// UTF-8; its lines as arrays of code points.
function linesOf(file) {
  const bytes = fs.readFileSync(file);
  let text;
  try {
    text = new TextDecoder('shift_jis', { fatal: true }).decode(bytes);
  } catch {
    text = new TextDecoder('utf-8').decode(bytes);
  }
  return text.replace(/^\ufeff/, '').split(/\r\n|\r|\n/).map((line) => Array.from(line));
}

function textAt(lines, line, column, endLine, endColumn) {
  if (line === endLine) return lines[line - 1].slice(column - 1, endColumn - 1).join('');
  return [lines[line - 1].slice(column - 1).join(''), ...lines.slice(line, endLine - 1).map((l) => l.join('')),
    lines[endLine - 1].slice(0, endColumn - 1).join('')].join('\n');
}

// The replace list's rules, applied in order as the checker applies them.
function replaceRules(master) {
  const file = path.join(master, 'replace.txt');
  if (!fs.existsSync(file)) return [];
  return linesOf(file).map((line) => line.join('')).filter((line) => line.includes('\t'))
    .map((line) => [line.slice(0, line.indexOf('\t')), line.slice(line.indexOf('\t') + 1)])
    .filter(([before]) => before !== '');
}
const replaced = (rules, text) => rules.reduce((result, [before, after]) => result.split(before).join(after), text);

// Why the text at a place stands for its name, or null.
function namesIt(text, name, rules) {
  // A reference's lines read as one: each line end goes with the tabs after it.
  const joined = text.replace(/\n\t*/g, '');
  if (joined === name) return 'the name';
  // loop assigns TALKカウンタ and is placed at TALK.
  if (joined + 'カウンタ' === name) return 'a loop counter';
  // Where the replace list put a reference, the place holds what it replaced.
  if (rules.length > 0 && replaced(rules, joined).includes(name)) return 'a replaced text';
  return null;
}

const LINE = /^(.*):(\d+):(\d+): (error|warning): (.*) \[([a-z-]+)\]$/;

for (const ghost of ghosts) {
  test(ghost, () => {
    const report = run(ghost).split('\n').filter((line) => line !== '');
    assert.ok(report.length > 0, 'the ghost has findings');

    const log = JSON.parse(run(ghost, '--format', 'sarif'));
    assert.deepEqual(validateSarif(log), [], 'the SARIF log is valid');
    assert.equal(log.runs[0].results.length, report.length);

    const document = JSON.parse(run(ghost, '--format', 'json'));
    const { findings } = document.ghosts[0];
    assert.deepEqual(findings.filter((finding) => !finding.suppressed).map((finding) => finding.reportLine), report);

    const shown = findings.filter((finding) => !finding.suppressed);
    const lines = run(ghost, '--format', 'line').split('\n').filter((line) => line !== '');
    assert.equal(lines.length, shown.length);
    const master = path.join(corpus, ghost, 'ghost', 'master');
    const rules = replaceRules(master);
    const texts = new Map();
    const misplaced = [];
    lines.forEach((line, i) => {
      const match = LINE.exec(line);
      assert.ok(match, `a line of the format: ${line}`);
      const [, file, lineNumber, column, severity, message, code] = match;
      const finding = shown[i];
      assert.deepEqual([file, Number(lineNumber), Number(column), severity, message, code],
        [finding.file, finding.line, finding.column, finding.severity, finding.message, finding.code]);
      if (finding.name === null) return;
      const onDisk = path.join(corpus, file);
      if (!texts.has(onDisk)) texts.set(onDisk, linesOf(onDisk));
      const text = textAt(texts.get(onDisk), finding.line, finding.column, finding.endLine, finding.endColumn);
      if (!namesIt(text, finding.name, rules)) misplaced.push(`${line}: holds ${JSON.stringify(text)}`);
    });
    assert.deepEqual(misplaced, []);
  });
}
