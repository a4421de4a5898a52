// The table of suggestion cases through the page in Chromium: each finding
// of a case's kind and name says the names it may have meant, in their
// order, and an undefined variable whose name reads as text how to print it;
// in Japanese, and in English after the switch.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { createRequire } from 'node:module';
import { checkFolder, launchChromium, usePage, why, writeTree } from './support.mjs';

const { suggestionCases } = createRequire(import.meta.url)('../../suggestions/suggestion_cases.cjs');

const REPORT_KINDS = { talk: 'undefined talk:', choice: 'undefined choice:', variable: 'undefined variable:' };

// The advice lines of the finding whose report line reports `name` as `kind`.
const adviceOf = (page, kind, name) => page.evaluate((start) => {
  const finding = [...document.querySelectorAll('.finding')]
    .find((button) => button.querySelector('.report-line').textContent.startsWith(start));
  return finding ? [...finding.querySelectorAll('.advice')].map((node) => node.textContent) : null;
}, `${REPORT_KINDS[kind]}\t${name}\t`);

const WORDS = {
  ja: { meant: (names) => `もしかして: ${names.join('、')}`, text: (name) => `φ（${name}φ）` },
  en: { meant: (names) => `Did you mean: ${names.join(', ')}`, text: (name) => `φ（${name}φ）` },
};

function assertAdvice(advice, c, words) {
  assert.ok(advice, `${c.kind} ${c.name}: no finding`);
  const meant = advice.filter((line) => line === words.meant(c.suggestions));
  assert.equal(meant.length, c.suggestions.length > 0 ? 1 : 0, `${c.kind} ${c.name}: ${JSON.stringify(advice)}`);
  const printing = advice.filter((line) => line.endsWith(words.text(c.name)));
  assert.equal(printing.length, c.readsAsText ? 1 : 0, `${c.kind} ${c.name}: ${JSON.stringify(advice)}`);
  assert.equal(advice.length, meant.length + printing.length, `${c.kind} ${c.name}: ${JSON.stringify(advice)}`);
}

describe('suggestions in Chromium', () => {
  const fixture = usePage(launchChromium);

  test('every case of the table, in both languages', { timeout: 120000 }, async () => {
    const { page, work } = fixture;
    for (const [i, c] of suggestionCases().entries()) {
      const ghost = writeTree(path.join(work, `case${i}`), { 'ghost/master/dic.txt': c.dictionary });
      const got = await checkFolder(page, ghost);
      assert.equal(got.state, 'done', why(got));
      await page.select('#language', 'ja');
      assertAdvice(await adviceOf(page, c.kind, c.name), c, WORDS.ja);
      await page.select('#language', 'en');
      assertAdvice(await adviceOf(page, c.kind, c.name), c, WORDS.en);
    }
  });
});
