// The page's language: Japanese in a Japanese browser, English in an
// English one, and the switch at the top changes every text.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium, usePage } from './support.mjs';

// The texts a user reads first, and the page's language.
const texts = (page) => page.evaluate(() => ({
  lang: document.documentElement.lang,
  title: document.querySelector('h1').innerText,
  folder: document.querySelector('label[for=ghost-folder]').innerText,
  status: document.getElementById('status-text').innerText,
  switch: document.getElementById('language').value,
}));

const japanese = /[\u3040-\u30ff]/;

describe('language in Chromium', () => {
  const jaFixture = usePage(() => launchChromium({ lang: 'ja' }));
  const enFixture = usePage(() => launchChromium({ lang: 'en-US' }));

  test('a Japanese browser: Japanese; the switch: English', async () => {
    const ja = jaFixture.page;
    const start = await texts(ja);
    assert.equal(start.lang, 'ja');
    assert.equal(start.switch, 'ja');
    for (const key of ['title', 'folder', 'status']) assert.match(start[key], japanese, key);

    await ja.select('#language', 'en');
    const switched = await texts(ja);
    assert.equal(switched.lang, 'en');
    for (const key of ['title', 'folder', 'status']) {
      assert.notEqual(switched[key], start[key], key);
      assert.doesNotMatch(switched[key], japanese, key);
    }

    await ja.select('#language', 'ja');
    assert.deepEqual(await texts(ja), start, 'back to Japanese, the same texts');
  });

  test('an English browser starts in English, with the texts of the switch', async () => {
    const [ja, en] = [jaFixture.page, enFixture.page];
    const start = await texts(en);
    assert.equal(start.lang, 'en');
    assert.equal(start.switch, 'en');
    await ja.select('#language', 'en');
    assert.deepEqual(start, await texts(ja));
  });
});
