// The page in Firefox, which uploads files but no folder: every ghost of the
// corpus as a .nar gives dicheck-ghost's report, hostile names stay text,
// and no network request is made.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  assertHostileShownAsText, checkArchive, corpusGhosts, expectedReport, hostileGhost, launchFirefox, loadsTried,
  reportDiff, usePage, utf8, why, zipNar,
} from './support.mjs';

describe('page in Firefox', () => {
  const fixture = usePage(launchFirefox);

  test('every ghost of the corpus as a .nar', { timeout: 180000 }, async () => {
    const { page, work } = fixture;
    for (const ghost of corpusGhosts()) {
      const nar = zipNar(ghost, path.join(work, `${path.basename(ghost)}.nar`));
      const got = await checkArchive(page, nar);
      assert.equal(got.state, 'done', `${path.basename(ghost)}: ${why(got)}`);
      const expected = expectedReport(ghost);
      assert.ok(utf8(got.report).equals(expected), `${path.basename(ghost)}: ${reportDiff(utf8(got.report), expected)}`);
    }
  });

  test('a hostile talk, file and variable name is shown as text', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    const ghost = hostileGhost(path.join(work, 'hostile'));
    await assertHostileShownAsText(page, await checkArchive(page, zipNar(ghost, path.join(work, 'hostile.nar'))), ghost);
  });

  // Last, so that it covers the page's load and every check above.
  test('no network request during all the checks', async () => {
    const { page } = fixture;
    assert.deepEqual(await loadsTried(page), { requests: [], refused: [] });
  });
});
