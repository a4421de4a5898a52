// The example VS Code task of the Windows zip against dicheck-ghost.exe under
// Wine: the task's command runs in a ghost's ghost\master, and its problem
// matchers, applied as VS Code applies them to each line of the output
// (JavaScript regular expressions), find every place the output names, in
// files that exist relative to the workspace folder.
//   node vscode_task_test.mjs <vscode-tasks.json> <dicheck-ghost.exe> <wine-run> <work dir>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

const [tasksFile, ghostExe, wineRun, work] = process.argv.slice(2);
const task = JSON.parse(fs.readFileSync(tasksFile, 'utf8')).tasks[0];

// A ghost whose report names places of every kind the matchers take.
const files = {
  'dic_a.txt': '＊OnBoot\n＃dicheck-disable-next-line\nこんにちは\n',
  'dic_c.txt': '＊OnBoot\nあ\n＊＊\n＠\n（a\n',
  'sub/dic_b.txt': '＊b\n（\n',
};
const expected = [
  { message: 'syntax error:', file: 'dic_c.txt', line: 5, column: 1 },
  { message: '"）" expected:', file: 'sub/dic_b.txt', line: 4, column: 1 },
  { message: 'unused directive', file: 'dic_a.txt', line: 2 },
];

// The program and its arguments in the task's PowerShell command.
function commandWords(command) {
  const match = /^& '([^']+)'((?: [^ ]+)*)$/.exec(command);
  assert.ok(match, `a command of the form & 'PROGRAM' ARGUMENTS: ${command}`);
  return { program: match[1], args: match[2].split(' ').filter((word) => word !== '') };
}

test('the task runs dicheck-ghost.exe in the workspace folder', () => {
  assert.equal(path.win32.basename(commandWords(task.command).program), 'dicheck-ghost.exe');
  assert.equal(task.options.cwd, '${workspaceFolder}');
});

test('its problem matchers find every place dicheck-ghost.exe names', () => {
  fs.mkdirSync(work, { recursive: true });
  const master = path.join(fs.mkdtempSync(path.join(work, 'ghost-')), 'ghost', 'master');
  for (const [name, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(master, name)), { recursive: true });
    fs.writeFileSync(path.join(master, name), text);
  }
  const run = spawnSync(wineRun, [ghostExe, ...commandWords(task.command).args],
    { cwd: master, stdio: ['ignore', 'pipe', 'inherit'] });
  assert.equal(run.status, 1);
  const lines = new TextDecoder('shift_jis').decode(run.stdout).split('\r\n');
  assert.equal(lines.pop(), '', 'every line ends with CR LF');
  const found = [];
  for (const line of lines) {
    for (const matcher of task.problemMatcher) {
      assert.deepEqual(matcher.fileLocation, ['relative', '${workspaceFolder}']);
      const { pattern } = matcher;
      const match = new RegExp(pattern.regexp).exec(line);
      if (!match) continue;
      const problem = { message: match[pattern.message], file: match[pattern.file], line: Number(match[pattern.line]) };
      if (pattern.column) problem.column = Number(match[pattern.column]);
      assert.ok(fs.existsSync(path.join(master, problem.file)), `${problem.file} is relative to ghost/master`);
      found.push(problem);
    }
  }
  assert.deepEqual(found, expected);
});
