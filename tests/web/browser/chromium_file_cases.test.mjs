// The shared table of which files of a ghost are checked: each case made
// into a folder and given to the page, which must check the files
// dicheck-ghost checks, in the same order, with the same replace list.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  checkFolder, dicheckGhost, launchChromium, paths, reportDiff, usePage, utf8, why, writeTree,
} from './support.mjs';

const table = fs.existsSync(paths.fileCases) ? JSON.parse(fs.readFileSync(paths.fileCases, 'utf8')) : null;

// Every dictionary reads a variable of its own (a number: a path may hold
// characters that SATORI reads inside a name), so the report lists the
// checked files in the order they were given; the replace list and other
// files keep their content.
function ghostOf(testCase, root) {
  const files = {};
  for (const [index, [name, content]] of Object.entries(testCase.files ?? {}).entries()) {
    const base = name.slice(name.lastIndexOf('/') + 1);
    const checked = /^dic.*\.txt$/.test(base) || base === 'satori_conf.txt';
    files[name] = checked ? `＊\n（読む_${index}）\n` : content;
  }
  return writeTree(root, files, testCase.folders ?? []);
}

describe('file selection table in Chromium', { skip: table ? false : `${paths.fileCases} does not exist yet` }, () => {
  const fixture = usePage(launchChromium);

  test('every case: the files dicheck-ghost checks', { timeout: 120000 }, async (t) => {
    const { page, work } = fixture;
    for (const [index, testCase] of (table?.cases ?? []).entries()) {
      await t.test(testCase.name, async () => {
        const ghost = ghostOf(testCase, path.join(work, String(index), 'ゴースト'));
        const given = path.join(ghost, testCase.given);
        const expected = dicheckGhost(given);
        const got = await checkFolder(page, given, 15000);
        if (testCase.arguments === null) {
          assert.equal(expected.status, 2, 'dicheck-ghost refuses it');
          assert.equal(got.state, 'error', `report: ${got.report}`);
          assert.ok(['no-dictionary', 'not-a-ghost'].includes(got.error), `reason ${got.error}`);
          return;
        }
        assert.equal(got.state, 'done', why(got));
        assert.ok(utf8(got.report).equals(expected.stdout), reportDiff(utf8(got.report), expected.stdout));
        // Each checked dictionary has its one line, in the order of the
        // table; the after-list is read as a list, and has none.
        const checked = testCase.arguments.slice(testCase.arguments.indexOf('--') + 1)
          .filter((file) => file !== 'replace_after.txt');
        const reported = got.report.split('\n').filter((line) => line.includes('読む_')).map((line) => line.split('\t')[3]);
        assert.deepEqual(reported, checked);
      });
    }
  });
});
