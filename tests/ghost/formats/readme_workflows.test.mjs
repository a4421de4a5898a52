// The GitHub Actions jobs of README.md's "Checking ghosts in CI", each in a
// repository holding a ghost with a finding: every shell step in order, but
// the installation, which needs the network (dicheck-ghost is on PATH
// instead); on Linux under sh -e as in the job's container, the Windows
// job's under Wine's cmd, with dicheck-ghost.exe where the job expects it.
//   node readme_workflows.test.mjs <README.md> <dicheck-ghost> <dicheck-ghost.exe or -> <wine-run or -> <work dir>
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import test from 'node:test';
import { validateSarif } from './sarif_schema.mjs';

const require = createRequire(import.meta.url);
const YAML = require('yaml');
const [readme, ghostProgram, windowsProgram, wineRun, work] = process.argv.slice(2).map((word) => (word === '-' ? null : path.resolve(word)));

// The YAML blocks of the section, as parsed workflows.
const section = fs.readFileSync(readme, 'utf8').split('### GitHub Actions')[1].split('\n### ')[0];
const workflows = [...section.matchAll(/```yaml\n([\s\S]*?)```/g)].map((block) => YAML.parse(block[1]));
const NETWORK_STEPS = new Set(['Install dicheck']);

function repository(name) {
  const repo = path.join(work, name);
  fs.rmSync(repo, { recursive: true, force: true });
  fs.mkdirSync(path.join(repo, 'ghost', 'master'), { recursive: true });
  fs.writeFileSync(path.join(repo, 'ghost', 'master', 'dic_talk.txt'), '＊OnBoot\nこんにちは（天気）。\n');
  return repo;
}

// Runs the job's shell steps in `repo`; the output and status of the last.
function runSteps(job, repo) {
  let done = null;
  for (const step of job.steps) {
    if (!step.run || NETWORK_STEPS.has(step.name)) continue;
    if (step.shell === 'cmd') {
      done = spawnSync(wineRun, ['cmd', '/c', step.run], { cwd: repo });
    } else {
      assert.equal(step.shell, undefined, `${step.name}: the container's shell`);
      done = spawnSync('sh', ['-e', '-c', step.run], {
        cwd: repo, env: { ...process.env, PATH: `${path.dirname(ghostProgram)}:${process.env.PATH}`, LC_ALL: 'C.UTF-8' },
      });
    }
  }
  assert.ok(done, 'a shell step ran');
  return done;
}

const annotation = '::warning file=ghost/master/dic_talk.txt,line=2,col=7,endLine=2,endColumn=9,'
  + 'title=dicheck undefined-variable::';

test('three jobs: on Windows, on Linux and for code scanning', () => {
  assert.deepEqual(workflows.map((workflow) => [workflow.jobs.dicheck['runs-on'], workflow.jobs.dicheck.container ?? null]),
    [['windows-latest', null], ['ubuntu-latest', 'debian:12'], ['ubuntu-latest', 'debian:12']]);
});

test('on Windows: the annotations, and the job fails', { skip: !windowsProgram }, () => {
  const repo = repository('windows');
  fs.mkdirSync(path.join(repo, 'tools'));
  fs.copyFileSync(windowsProgram, path.join(repo, 'tools', 'dicheck-ghost.exe'));
  const done = runSteps(workflows[0].jobs.dicheck, repo);
  assert.equal(done.status, 1);
  const lines = done.stdout.toString('utf8').split('\r\n');
  assert.equal(lines.length, 2);
  assert.ok(lines[0].startsWith(annotation), lines[0]);
});

test('on Linux: the annotations, and the job fails', () => {
  const done = runSteps(workflows[1].jobs.dicheck, repository('linux'));
  assert.equal(done.status, 1);
  assert.match(done.stdout.toString('utf8'), new RegExp(`^${annotation.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}[^\\n]+\\n$`));
});

test('for code scanning: a valid SARIF log to upload, and the step succeeds', () => {
  const repo = repository('scan');
  const job = workflows[2].jobs.dicheck;
  assert.equal(job.permissions['security-events'], 'write');
  const done = runSteps(job, repo);
  assert.equal(done.status, 0, done.stderr.toString());
  const upload = job.steps.find((step) => step.uses && step.uses.startsWith('github/codeql-action/upload-sarif@'));
  const log = JSON.parse(fs.readFileSync(path.join(repo, upload.with.sarif_file), 'utf8'));
  assert.deepEqual(validateSarif(log), []);
  assert.deepEqual(log.runs[0].results.map((result) => result.locations[0].physicalLocation.artifactLocation.uri),
    ['ghost/master/dic_talk.txt']);
});
