// The ghost of format_cases.json through every format of dicheck-ghost, or
// through the ghost module as the page and the language server run it in
// the web build.
//   node format_cases.test.mjs linux <dicheck-ghost> <work dir>
//   node format_cases.test.mjs wine <dicheck-ghost.exe> <work dir> <wine-run>
//   node format_cases.test.mjs web <dicheck-web.js> <work dir>
// On Linux the ghost is named by a relative folder with ":" in its name, under
// Wine by its absolute Windows path (a drive, so ":" again), so that the
// escapes of GitHub's properties are proved with the paths.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import test from 'node:test';
import { validateSarif } from './sarif_schema.mjs';

const require = createRequire(import.meta.url);
const [mode, programArgument, workArgument, wineRun] = process.argv.slice(2);
const program = path.resolve(programArgument);
const table = JSON.parse(fs.readFileSync(new URL('../format_cases.json', import.meta.url), 'utf8'));
const onWindows = mode === 'wine';
const findings = table.findings.filter((finding) => !(onWindows && finding.only));

function bytesOf(content) {
  if (typeof content === 'string') return Buffer.from(content, 'utf8');
  const text = content.crlf ? content.text.replace(/\n/g, '\r\n') : content.text;
  if (!content.cp932) return Buffer.from(text, 'utf8');
  const run = spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
  assert.equal(run.status, 0, `iconv writes ${text} in CP932`);
  return run.stdout;
}

fs.rmSync(workArgument, { recursive: true, force: true });
fs.mkdirSync(workArgument, { recursive: true });
const work = fs.realpathSync(workArgument);
const folderName = onWindows ? 'g' : 'g:1';
const root = path.join(work, folderName);
for (const [file, content] of Object.entries(table.files)) {
  fs.mkdirSync(path.dirname(path.join(root, file)), { recursive: true });
  fs.writeFileSync(path.join(root, file), bytesOf(content));
}
for (const [file, target] of Object.entries(table.links)) fs.symlinkSync(target, path.join(root, file));

// The ghost as given, and the start of the paths of its files.
const ghost = onWindows ? `Z:${root.replace(/\//g, '\\')}` : folderName;
const prefix = onWindows ? `Z:${root}/` : `${folderName}/`;

// Runs the program in the work folder; stdout as bytes. With one ghost,
// nothing is written on standard error.
function run(...args) {
  const command = onWindows ? [path.resolve(wineRun), program, ...args] : [program, ...args];
  const done = spawnSync(command[0], command.slice(1), { cwd: work });
  if (args.filter((word) => word === ghost).length === 1) assert.equal(done.stderr.toString(), '');
  return { status: done.status, stdout: done.stdout };
}

// What is not on Windows' CR LF lines, in UTF-8 without a byte order mark.
function utf8Lines(stdout) {
  assert.notDeepEqual([...stdout.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'no byte order mark');
  const text = new TextDecoder('utf-8', { fatal: true }).decode(stdout);
  const lines = text.split(onWindows ? '\r\n' : '\n');
  assert.equal(lines.pop(), '', 'every line ends');
  for (const line of lines) assert.doesNotMatch(line, /[\r\n]/);
  return lines;
}

const shown = findings.filter((finding) => !finding.suppressed);
const escaped = (text, signs) => text.replace(signs, (c) => `%${c.charCodeAt(0).toString(16).toUpperCase().padStart(2, '0')}`);

const formats = {
  line: (finding, language) => `${prefix}${finding.file}:${finding.place[0]}:${finding.place[1]}: ${finding.severity}: `
    + `${finding[language]} [${finding.code}]`,
  github: (finding, language) => {
    const property = (text) => escaped(text, /[%\r\n:,]/g);
    const [line, col, endLine, endColumn] = finding.place;
    return `::${finding.severity} file=${property(prefix + finding.file)},line=${line},col=${col},endLine=${endLine},`
      + `endColumn=${endColumn},title=${property('dicheck ' + finding.code)}::${escaped(finding[language], /[%\r\n]/g)}`;
  },
};

// The finding of a row as the JSON document has it.
const jsonOf = (finding, language) => ({
  file: prefix + finding.file,
  line: finding.place[0],
  column: finding.place[1],
  endLine: finding.place[2],
  endColumn: finding.place[3],
  code: finding.code,
  severity: finding.severity,
  message: finding[language],
  name: finding.name ?? null,
  tag: finding.tag ?? null,
  reportLine: finding.reportLine,
  suggestions: finding.suggestions ?? [],
  suppressed: finding.suppressed ?? false,
});

if (mode !== 'web') {
  test('report: the lines that are not suppressed, as dicheck writes them, status 1', () => {
    const { status, stdout } = run(ghost);
    assert.equal(status, 1);
    const text = onWindows ? new TextDecoder('shift_jis').decode(stdout).replace(/\r\n/g, '\n') : stdout.toString();
    assert.equal(text, shown.map((finding) => finding.reportLine + '\n').join(''));
  });

  for (const [format, lineOf] of Object.entries(formats)) {
    for (const language of ['en', 'ja']) {
      test(`${format} in ${language}: a line per finding that is not suppressed, status 1`, () => {
        const { status, stdout } = run(`--format=${format}`, '--lang', language, ghost);
        assert.equal(status, 1);
        assert.deepEqual(utf8Lines(stdout), shown.map((finding) => lineOf(finding, language)));
      });
    }
  }

  test('github: the escapes, written out', { skip: onWindows }, () => {
    const { stdout } = run('--format', 'github', '--lang', 'en', ghost);
    assert.ok(utf8Lines(stdout).includes('::warning file=g%3A1/ghost/master/dic_50%25%2Cx.txt,line=2,col=2,endLine=2,'
      + 'endColumn=5,title=dicheck undefined-variable::The variable "割合%25" is used but never set (line 1 of t, '
      + 'counted from its head line).'));
  });

  for (const language of ['en', 'ja']) {
    test(`json in ${language}: every finding, suppressed ones marked`, () => {
      const { status, stdout } = run('--format', 'json', `--lang=${language}`, ghost, ghost);
      assert.equal(status, 1);
      const lines = utf8Lines(stdout);
      assert.equal(lines.length, 1, 'one document for both runs of the ghost');
      const document = JSON.parse(lines[0]);
      const ghostRecord = { path: ghost, findings: findings.map((finding) => jsonOf(finding, language)) };
      assert.deepEqual(document, { version: document.version, ghosts: [ghostRecord, ghostRecord] });
      assert.match(document.version, /^\d+\.\d+\.\d+$/);
    });
  }

  test('sarif: one valid run, a result per finding, suppressions by kind', () => {
    const { status, stdout } = run('--format', 'sarif', ghost);
    assert.equal(status, 1);
    const log = JSON.parse(utf8Lines(stdout).join('\n'));
    assert.deepEqual(validateSarif(log), []);
    assert.equal(log.runs.length, 1);
    const [{ tool, results, columnKind }] = log.runs;
    assert.equal(columnKind, 'unicodeCodePoints');
    assert.equal(tool.driver.name, 'dicheck');
    const rules = tool.driver.rules.map((rule) => rule.id);
    assert.deepEqual([...rules].sort(), ['not-found', 'paren-not-closed', 'syntax-error', 'undefined-choice',
      'undefined-talk', 'undefined-variable', 'unused-directive', 'unused-variable']);
    for (const rule of tool.driver.rules) assert.match(rule.shortDescription.text, /^[\x20-\x7e（＃]+$/, 'English');
    const uri = (file) => (onWindows ? `file:///${prefix}` : prefix.replace(':', '%3A')) + file.replace('%', '%25').replace(',', '%2C');
    // The locale's language here: Japanese under Wine, as on a Japanese Windows.
    const language = onWindows ? 'ja' : 'en';
    assert.deepEqual(results, findings.map((finding) => ({
      ruleId: finding.code,
      ruleIndex: rules.indexOf(finding.code),
      level: finding.severity,
      message: { text: finding[language] },
      locations: [{ physicalLocation: {
        artifactLocation: { uri: uri(finding.file) },
        region: { startLine: finding.place[0], startColumn: finding.place[1], endLine: finding.place[2],
          endColumn: finding.place[3] },
      } }],
      ...(finding.suppressed ? { suppressions: [{ kind: { file: 'external', directive: 'inSource' }[finding.suppressed] }] } : {}),
    })));
    for (const result of results) {
      assert.equal(tool.driver.rules[result.ruleIndex].defaultConfiguration.level, result.level);
    }
  });
}

if (mode === 'web') {
  test('the ghost module as the page and the language server run it: the same findings, places and words', async () => {
    const { openChecker } = require('../../../web/checker_run.js');
    const createDicheck = require(program);
    const master = path.join(root, 'ghost', 'master');
    const listed = (folder, base = '') => fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
      entry.isDirectory() ? listed(path.join(folder, entry.name), `${base}${entry.name}/`) : [`${base}${entry.name}`]);
    const checker = await openChecker(createDicheck);
    const { choice } = checker.choose(listed(root), folderName);
    const files = choice.files.filter((file) => fs.existsSync(path.join(master, file)))
      .map((file) => ({ path: file, bytes: new Uint8Array(fs.readFileSync(path.join(master, file))) }));
    const suppressions = new Uint8Array(fs.readFileSync(path.join(root, choice.suppressions)));
    const { status, decisions } = checker.run({ master: '/ghost/g/ghost/master', files, args: choice.arguments,
      ghost: { suppressions, suggestions: true } });
    assert.equal(status, 0);
    const entries = decisions.findings.concat(decisions.unusedDirectives);
    const said = (entry, language) => [entry.messages[language].say, entry.messages[language].didYouMean]
      .filter(Boolean).join(language === 'en' ? ' ' : '');
    assert.deepEqual(entries.map((entry) => ({
      file: entry.file, code: entry.code, line: entry.line, range: entry.range ?? null,
      suppressed: entry.covered ? 'directive' : entry.suppressed ? 'file' : false,
      en: said(entry, 'en'), ja: said(entry, 'ja'),
    })), findings.map((finding) => ({
      file: finding.file.replace(/^ghost\/master\//, ''), code: finding.code, line: finding.reportLine,
      range: finding.code === 'not-found' ? null : finding.utf16 ?? finding.place.map((n) => n - 1),
      suppressed: finding.suppressed ?? false, en: finding.en, ja: finding.ja,
    })));
  });
}
