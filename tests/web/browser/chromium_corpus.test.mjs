// The ghosts of the corpus checked in Chromium, as folders and as .nar
// archives: the page shows what dicheck-ghost prints, byte for byte, and
// makes no network request meanwhile.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import {
  checkArchive, checkFolder, copyTree, corpusGhosts, expectedReport, launchChromium, listFiles, loadsTried, paths,
  reportDiff, toCp932, usePage, utf8, why, writeZip, zipNar,
} from './support.mjs';

// The general-purpose flags of every central directory entry of a zip
// without a comment.
function centralFlags(zip) {
  const end = zip.length - 22;
  const flags = [];
  for (let i = 0, at = zip.readUInt32LE(end + 16); i < zip.readUInt16LE(end + 10); i++) {
    flags.push(zip.readUInt16LE(at + 8));
    at += 46 + zip.readUInt16LE(at + 28) + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return flags;
}

describe('corpus in Chromium', () => {
  const fixture = usePage(launchChromium);

  test('every ghost as a folder: the report of dicheck-ghost', { timeout: 120000 }, async () => {
    const { page } = fixture;
    const ghosts = corpusGhosts();
    assert.ok(ghosts.length > 0);
    for (const ghost of ghosts) {
      const got = await checkFolder(page, ghost);
      assert.equal(got.state, 'done', `${path.basename(ghost)}: ${why(got)}`);
      const expected = expectedReport(ghost);
      assert.ok(utf8(got.report).equals(expected),
        `${path.basename(ghost)}: ${reportDiff(utf8(got.report), expected)}`);
    }
  });

  test('.nar archives: made by zip, deflated and stored, and with CP932 names', { timeout: 60000 }, async (t) => {
    const { page, work } = fixture;
    const [first, second] = corpusGhosts();

    for (const stored of [false, true]) {
      await t.test(`zip -r of the ghost folder${stored ? ', stored' : ''}`, async () => {
        const nar = zipNar(first, path.join(work, `first-${stored}.nar`), { stored });
        const got = await checkArchive(page, nar);
        assert.equal(got.state, 'done', why(got));
        const expected = expectedReport(first);
        assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
      });
    }

    await t.test('entry names in CP932 without the UTF-8 flag', async () => {
      // A copy of the ghost with a Japanese-named dictionary in a Japanese
      // folder, each with a finding that names its file.
      const ghost = copyTree(second, path.join(work, 'second'));
      fs.mkdirSync(path.join(ghost, 'ghost/master/追加辞書'));
      fs.writeFileSync(path.join(ghost, 'ghost/master/dic_日本語.txt'), toCp932('＊日本語の話\r\n（日本語の変数）\r\n'));
      fs.writeFileSync(path.join(ghost, 'ghost/master/追加辞書/dic_ソ十表.txt'), toCp932('＊表\r\n（表の変数）\r\n'));
      const entries = listFiles(ghost).map(([name, file]) => [toCp932(name), fs.readFileSync(file)]);
      const nar = writeZip(path.join(work, 'second.nar'), entries);
      assert.equal(spawnSync('unzip', ['-tq', nar]).status, 0, 'unzip reads the archive');
      assert.deepEqual(centralFlags(fs.readFileSync(nar)).filter((flags) => flags & 0x800), [],
        'no entry has the UTF-8 flag');
      assert.ok(entries.some(([name]) => name.includes(0x5c) && name.includes(0x83)), 'a name holds CP932 bytes');

      const got = await checkArchive(page, nar);
      assert.equal(got.state, 'done', why(got));
      const expected = expectedReport(ghost);
      assert.match(expected.toString(), /dic_日本語\.txt/);
      assert.match(expected.toString(), /追加辞書\/dic_ソ十表\.txt/);
      assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
    });
  });

  test('a screenshot of the results', { timeout: 30000 }, async () => {
    const { page } = fixture;
    const ghost = corpusGhosts().find((dir) => expectedReport(dir).length > 0);
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'done');
    fs.mkdirSync(path.dirname(paths.screenshot), { recursive: true });
    await page.screenshot({ path: paths.screenshot, clip: { x: 0, y: 0, width: 1200, height: 900 } });
    const png = fs.readFileSync(paths.screenshot);
    assert.equal(png.toString('latin1', 1, 4), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1200, 900]);
  });

  // Last, so that it covers the page's load and every check above.
  test('no network request during all the checks', async () => {
    const { page } = fixture;
    assert.deepEqual(await loadsTried(page), { requests: [], refused: [] });
  });
});
