// The example VS Code task of the Windows zip against dicheck-ghost.exe under
// Wine: the task's command runs in a ghost's folder (the workspace) and in its
// ghost\master, the console set to UTF-8 first, and its problem matcher,
// applied as VS Code applies it to each line of the output (a JavaScript
// regular expression), finds every finding of the report at its place, in
// files that exist relative to the workspace folder.
//   node vscode_task_test.mjs <vscode-tasks.json> <dicheck-ghost.exe> <wine-run> <work dir>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const [tasksFile, ghostExe, wineRun, work] = process.argv.slice(2).map((word) => path.resolve(word));
const task = JSON.parse(fs.readFileSync(tasksFile, 'utf8')).tasks[0];

// A ghost whose report names a place of every kind, one of them after
// half-width kana in a CP932 file with CR LF lines.
const cp932 = (text) => spawnSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text }).stdout;
const files = {
  'dic_a.txt': Buffer.from('＊OnBoot\n＃dicheck-disable-next-line\nこんにちは\n＞どこ\n'),
  'dic_c.txt': Buffer.from('＊OnBoot\nあ\n＊＊\n＠\n（a\n'),
  'dic_k.txt': cp932('＊テ\r\nｶﾅ（未定義）\r\n'),
  'sub/dic_b.txt': Buffer.from('＊b\n（\n'),
};
const expected = [
  { file: 'dic_c.txt', line: 5, column: 1, severity: 'error', code: 'syntax-error' },
  { file: 'sub/dic_b.txt', line: 3, column: 1, severity: 'error', code: 'paren-not-closed' },
  { file: 'dic_a.txt', line: 4, column: 2, severity: 'warning', code: 'undefined-talk' },
  { file: 'dic_k.txt', line: 2, column: 4, severity: 'warning', code: 'undefined-variable' },
  { file: 'dic_a.txt', line: 2, column: 1, severity: 'warning', code: 'unused-directive' },
];

// The program and its arguments in the task's PowerShell command, after the
// console's code page is set to UTF-8, which the program writes.
function commandWords(command) {
  const match = /^\[Console\]::OutputEncoding = \[Text\.Encoding\]::UTF8; & '([^']+)'((?: [^ ]+)*)$/.exec(command);
  assert.ok(match, `a command of the form [Console]::OutputEncoding = [Text.Encoding]::UTF8; & 'PROGRAM' ARGUMENTS: ${command}`);
  return { program: match[1], args: match[2].split(' ').filter((word) => word !== '') };
}

test('the task runs dicheck-ghost.exe --format line in the workspace folder', () => {
  const { program, args } = commandWords(task.command);
  assert.equal(path.win32.basename(program), 'dicheck-ghost.exe');
  assert.deepEqual(args, ['--format', 'line']);
  assert.equal(task.options.cwd, '${workspaceFolder}');
});

for (const where of ['the ghost\'s folder', 'ghost/master']) {
  test(`its problem matcher finds every finding at its place, the workspace being ${where}`, () => {
    fs.mkdirSync(work, { recursive: true });
    const ghost = fs.mkdtempSync(path.join(work, 'ghost-'));
    const master = path.join(ghost, 'ghost', 'master');
    for (const [name, bytes] of Object.entries(files)) {
      fs.mkdirSync(path.dirname(path.join(master, name)), { recursive: true });
      fs.writeFileSync(path.join(master, name), bytes);
    }
    const workspace = where === 'ghost/master' ? master : ghost;
    const prefix = where === 'ghost/master' ? '' : 'ghost/master/';
    const run = spawnSync(wineRun, [ghostExe, ...commandWords(task.command).args],
      { cwd: workspace, stdio: ['ignore', 'pipe', 'inherit'] });
    assert.equal(run.status, 1);
    const lines = new TextDecoder('utf-8', { fatal: true }).decode(run.stdout).split('\r\n');
    assert.equal(lines.pop(), '', 'every line ends with CR LF');
    const { problemMatcher: matcher } = task;
    assert.deepEqual(matcher.fileLocation, ['relative', '${workspaceFolder}']);
    const { pattern } = matcher;
    const found = lines.map((line) => {
      const match = new RegExp(pattern.regexp).exec(line);
      assert.ok(match, `the matcher reads ${line}`);
      const problem = { file: match[pattern.file], line: Number(match[pattern.line]), column: Number(match[pattern.column]),
        severity: match[pattern.severity], code: match[pattern.code] };
      assert.ok(fs.existsSync(path.join(workspace, problem.file)), `${problem.file} is relative to the workspace`);
      assert.ok(match[pattern.message].length > 0);
      return problem;
    });
    assert.deepEqual(found, expected.map((problem) => ({ ...problem, file: prefix + problem.file })));
  });
}
