// The table of directive and suppression cases (tests/ghost) through the
// page: its report, Copy and Save are what dicheck-ghost prints; what a
// directive covers is not shown; an unused directive is shown as its own
// kind, placed at its line; what the suppressions file suppresses is
// counted in the summary and shown by its switch.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { createRequire } from 'node:module';
import {
  checkFolder, launchChromium, paths, reportDiff, savedReport, showPlace, usePage, utf8, why,
} from './support.mjs';

const { plainRuns, writeGhost, suppressedLines } = createRequire(import.meta.url)('../../ghost/directive_runs.cjs');
const GHOST_ENV = { ...process.env, LUA_CPATH_5_4: paths.luaCpath };
const linesOf = (text) => text.split('\n').filter((line) => line !== '');
// The results are grouped by file; the report keeps its own order.
const sorted = (lines) => [...lines].sort();

// Each finding listed: its report line, its kind's label, whether it is
// shown as suppressed.
const listed = (page) => page.$$eval('#findings .finding-list > li', (items) => items.map((item) => ({
  line: item.querySelector('.report-line').textContent,
  kind: item.querySelector('.kind').textContent,
  suppressed: item.classList.contains('suppressed'),
})));

describe('directive and suppression cases in Chromium', () => {
  const fixture = usePage(launchChromium);

  test('every plain run of the table', { timeout: 120000 }, async (t) => {
    const { page, work } = fixture;
    for (const [index, run] of plainRuns().entries()) {
      await t.test(run.name, async () => {
        const ghost = writeGhost(path.join(work, 'directives', String(index), 'ghost'), run.files);
        const got = await checkFolder(page, ghost, 15000);
        assert.equal(got.state, 'done', why(got));
        const printed = utf8(run.stdout);
        assert.ok(utf8(got.report).equals(printed), reportDiff(utf8(got.report), printed));
        assert.ok((await savedReport(page)).equals(printed), 'Save report gives what dicheck-ghost prints');

        const shown = await listed(page);
        assert.deepEqual(sorted(shown.map((item) => item.line)), sorted(linesOf(run.stdout)));
        assert.ok(shown.every((item) => !item.suppressed));
        for (const item of shown) {
          assert.equal(item.kind === '使われていない指示', item.line.startsWith('unused directive:'), item.line);
        }
        // An unused directive's place: its line, its head marked.
        const directive = shown.findIndex((item) => item.line.startsWith('unused directive:'));
        if (directive >= 0) {
          await showPlace(page, directive);
          await page.waitForSelector('#findings .place .target mark', { timeout: 10000 });
          const [number, marked] = await page.$eval('#findings .place .target', (line) =>
            [line.querySelector('.number').textContent, line.querySelector('mark').textContent]);
          assert.equal(marked, '＃dicheck-');
          assert.match(number, new RegExp(`^${shown[directive].line.split('\t').pop()}[^0-9]`));
        }

        const suppressed = suppressedLines(paths.dicheckGhost, GHOST_ENV, run.files, run.stdout);
        const count = await page.$eval('#summary', (summary) => summary.querySelector('.suppressed-count')?.textContent ?? null);
        if (suppressed.length === 0) {
          assert.equal(count, null, 'no count of suppressed findings');
          return;
        }
        assert.match(count, new RegExp(`dicheck-suppressions\\.txt.*\\b${suppressed.length}\\b`));
        await page.click('#show-suppressed');
        const all = await listed(page);
        assert.deepEqual(sorted(all.filter((item) => item.suppressed).map((item) => item.line)), sorted(suppressed));
        assert.deepEqual(sorted(all.filter((item) => !item.suppressed).map((item) => item.line)), sorted(linesOf(run.stdout)));
        await page.click('#show-suppressed');
        assert.equal((await listed(page)).length, shown.length, 'the switch hides them again');
      });
    }
  });
});
