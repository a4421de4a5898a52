// The page in Chromium on ghosts made for the purpose: hostile names,
// Cancel, an empty folder, Japanese folder names, CP932 with the NEC and
// IBM characters, the marks of a CP932 dictionary under a replace list that
// changes lengths, a name whose bytes are not UTF-8, a run that ends with
// the checker's error, a jump to a talk that no file has, and the keyboard.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  assertHostileShownAsText, checkFolder, dicheckGhost, expectedReport, fromCp932, hostileGhost, instrument, launchChromium,
  reportDiff, savedReport, showPlace, state, toCp932, usePage, utf8, waitPlaceText, why, writeTree,
} from './support.mjs';

// A small ghost with one finding whose line is easy to recognise.
function smallGhost(root) {
  return writeTree(root, { 'ghost/master/dic_small.txt': '＊\n今日は（天気）です。\n' });
}

// A dictionary of about 40 MB without findings, long enough to check that
// Cancel comes in the middle of it.
function largeGhost(root) {
  let chunk = '';
  for (let i = 0; i < 1000; i++) chunk += `＊話題${i}\n（変数${i}）＝晴れ\n今日は（変数${i}）です。\n\n`;
  const times = Math.ceil((40 << 20) / Buffer.byteLength(chunk));
  return writeTree(root, { 'ghost/master/dic_large.txt': chunk.repeat(times) });
}

describe('page in Chromium', () => {
  const fixture = usePage(launchChromium);

  test('a hostile talk, file and variable name is shown as text', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    const ghost = hostileGhost(path.join(work, 'hostile'));
    await assertHostileShownAsText(page, await checkFolder(page, ghost), ghost);
  });

  test('Cancel during a long check, then a small check', { timeout: 90000 }, async () => {
    const { page, work } = fixture;
    const large = largeGhost(path.join(work, 'large'));
    const small = smallGhost(path.join(work, 'small'));
    const ends = await page.evaluate(() => window.__checkEnds);
    await (await page.$('#ghost-folder')).uploadFile(large);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'checking',
      { timeout: 60000, polling: 20 });
    const cancel = await page.$('#cancel');
    assert.ok(cancel && await cancel.isVisible(), 'a visible Cancel button while checking');
    await cancel.click();
    await page.waitForFunction(() => document.documentElement.dataset.state === 'idle', { timeout: 10000, polling: 20 });
    assert.equal(await page.evaluate(() => window.__checkEnds), ends, 'the check did not end by itself');

    const got = await checkFolder(page, small);
    assert.equal(got.state, 'done', why(got));
    assert.ok(utf8(got.report).equals(expectedReport(small)));
  });

  test('an empty folder: an error with its reason, and the page goes on', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    const empty = path.join(work, 'empty');
    fs.mkdirSync(empty);
    const got = await checkFolder(page, empty, 10000);
    assert.equal(got.state, 'error');
    assert.ok(got.error, 'a reason in data-error');
    const message = await page.$eval('#error-message', (node) => (node.hidden ? '' : node.innerText.trim()));
    assert.ok(message.length > 10, `a message: ${JSON.stringify(message)}`);

    const small = smallGhost(path.join(work, 'after-empty'));
    const next = await checkFolder(page, small);
    assert.equal(next.state, 'done');
    assert.ok(utf8(next.report).equals(expectedReport(small)));
    assert.equal(await page.$eval('#error-message', (node) => node.hidden || node.innerText.trim() === ''), true,
      'the message of the error is gone');
  });

  test('Japanese folder names', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    const ghost = writeTree(path.join(work, 'ゴースト「見本」'), {
      'ghost/master/dic_本体.txt': '＊起動\n（起動回数の記録）＝1\n',
      'ghost/master/辞書/会話/dic_会話.txt': '＊\n（天気）の話。\n',
      'ghost/master/辞書/dic_単語.txt': '＠単語\n（未定義の単語）\n',
      'ghost/master/replace.txt': '天気\t空模様\n',
    });
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'done', why(got));
    const expected = expectedReport(ghost);
    assert.match(expected.toString(), /辞書\/会話\/dic_会話\.txt/);
    assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
  });

  test('CP932 with NEC and IBM characters', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    // ① Ⅰ ㈱ ㍾ (NEC row 13) and ⅰ 纊 (IBM extensions; 0xFA5C ends in a backslash).
    const nameBytes = Buffer.from([0x87, 0x40, 0x87, 0x54, 0x87, 0x8a, 0x87, 0x8d, 0xfa, 0x40, 0xfa, 0x5c]);
    const name = fromCp932(nameBytes);
    assert.equal(name, '①Ⅰ㈱㍾ⅰ纊');
    const ghost = writeTree(path.join(work, 'cp932'), {
      'ghost/master/dic_機種依存.txt': Buffer.concat([
        toCp932('＊機種依存文字\r\n今日は（'), nameBytes, toCp932('）です。表示\r\n')]),
    });
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'done', why(got));
    const expected = expectedReport(ghost);
    assert.ok(expected.toString().includes(`\t${name}\t`));
    assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
    assert.ok((await page.$eval('#findings', (node) => node.innerText)).includes(name), 'the results name it');
    await showPlace(page, 0);
    await waitPlaceText(page, `今日は（${name}）です。表示`);
  });

  test('CP932 under a replace list that changes lengths: every mark is the name reported', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    // Replacements longer and shorter than what they replace, before and
    // after names on the same line, half-width kana, comments and CR LF.
    const ghost = writeTree(path.join(work, 'replaced'), {
      'ghost/master/replace.txt': '【ユーザ】\t（ユーザ名）\nですね\tだね\n',
      'ghost/master/dic_talk.txt': toCp932([
        '＃ 起動のトーク（コメントは読まれない（消えた変数））',
        '＊OnBoot',
        '【ユーザ】さん、ｶﾀｶﾅ（天気）ですね。【ユーザ】の（気分）ですね。＃（注釈）',
        '＄起動済み＝1【ユーザ】',
        '＊',
        'ですね（未設定）ですね',
        '＞存在しないトーク\t（条件）＝＝1',
        '＠ユーザ名',
        'ユーザ',
        '',
      ].join('\r\n')),
    });
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'done', why(got));
    const expected = expectedReport(ghost);
    assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));
    assert.ok((await savedReport(page)).equals(expected), 'Save report gives the same bytes');

    const buttons = await page.$$('#findings .finding');
    const pairs = [];
    for (const [n, button] of buttons.entries()) {
      await button.click();
      const marked = await page.waitForFunction((i) => {
        const item = document.querySelectorAll('#findings .finding')[i].parentElement;
        const mark = item.querySelector('.place mark');
        return mark && mark.textContent;
      }, { timeout: 10000, polling: 50 }, n);
      const reported = await button.$eval('.report-line', (line) => line.textContent.split('\t')[1]);
      pairs.push([reported, await marked.jsonValue()]);
    }
    assert.deepEqual(pairs.map(([reported]) => reported).sort(),
      ['天気', '存在しないトーク', '未設定', '条件', '気分', '起動済み'].sort());
    for (const [reported, marked] of pairs) assert.equal(marked, reported);
  });

  test('a name whose bytes are not UTF-8: the report of dicheck-ghost', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    // An encoded surrogate, which the checker takes as part of a name.
    const name = Buffer.concat([utf8('a'), Buffer.from([0xed, 0xa0, 0x80])]);
    const ghost = writeTree(path.join(work, 'not-utf8'), {
      'ghost/master/dic.txt': Buffer.concat([utf8('＊t\n（'), name, utf8('）\n')]),
    });
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'done', why(got));
    const expected = expectedReport(ghost);
    assert.ok(expected.includes(name), 'dicheck-ghost reports the name as it is');
    assert.ok((await savedReport(page)).equals(expected), 'Save report gives the bytes of dicheck-ghost');
  });

  test('a run that ends with an error of the checker: its error output as the program writes it', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    // Nested deeper than the matcher goes.
    const ghost = writeTree(path.join(work, 'deep'), {
      'ghost/master/dic.txt': `＊\n${'（'.repeat(1000)}a${'）'.repeat(1000)}\n`,
    });
    const got = await checkFolder(page, ghost);
    assert.equal(got.state, 'error', why(got));
    assert.equal(got.error, 'run-error');
    const program = dicheckGhost(ghost);
    assert.equal(program.status, 2, program.stderr);
    const written = program.stderr.slice(0, program.stderr.lastIndexOf('dicheck-ghost: '));
    assert.match(written, /stack traceback/);
    // Both run the ghost module's check: the same error and the same frames
    // down to the call that guards it; below it lie each program's own.
    const guarded = (text) => text.slice(0, text.indexOf("[C]: in function 'xpcall'"));
    assert.match(got.errorText, /in function 'xpcall'/);
    assert.equal(guarded(got.errorText), guarded(written));
  });

  // A finding that names a talk no file has, beside an undefined variable:
  // two kinds counted, each with its own label and words, the name marked.
  const missingTalks = [
    { what: 'a jump to a missing talk', folder: 'jump', kind: 'undefined_talk', line: 'undefined talk:',
      dictionary: '＊メニュー\n（天気）の話。\n＞しゃベリ頻度決定\n＊喋り頻度決定\n頻度を決めます。\n',
      name: 'しゃベリ頻度決定', placeText: '＞しゃベリ頻度決定',
      says: {
        ja: '「＞しゃベリ頻度決定」で飛ぶ先のトークがありません。「＊しゃベリ頻度決定」はどのファイルにもありません（メニュー の 2 行目）。',
        en: 'The jump "＞しゃベリ頻度決定" goes to a talk that does not exist: no file has "＊しゃベリ頻度決定" (line 2 of メニュー, counted from its head line).',
      } },
    { what: 'a choice to a missing talk', folder: 'choice', kind: 'undefined_choice', line: 'undefined choice:',
      dictionary: '＊メニュー\n（天気）の話。\n＿もどる\tユーザ設定\n＊喋り頻度決定\n頻度を決めます。\n',
      name: 'ユーザ設定', placeText: '＿もどる',
      says: {
        ja: '選択肢「ユーザ設定」を選んでも、行き先のトークがありません。「＊ユーザ設定」はどのファイルにもありません（メニュー の 2 行目）。',
        en: 'The choice "ユーザ設定" leads to a talk that does not exist: no file has "＊ユーザ設定" (line 2 of メニュー, counted from its head line).',
      } },
  ];
  for (const { what, folder, kind, line, dictionary, name, placeText, says } of missingTalks) {
    test(`${what}: its own words in both languages, and its line`, { timeout: 30000 }, async () => {
      const { page, work } = fixture;
      const ghost = writeTree(path.join(work, folder), { 'ghost/master/dic_menu.txt': dictionary });
      const got = await checkFolder(page, ghost);
      assert.equal(got.state, 'done', why(got));
      const expected = expectedReport(ghost);
      assert.match(expected.toString(), new RegExp(`^${line}\\t${name}\\t`, 'm'));
      assert.ok(utf8(got.report).equals(expected), reportDiff(utf8(got.report), expected));

      const shownIn = (language) => page.evaluate((lang) => {
        const words = MESSAGES[lang];
        const counted = [...document.querySelectorAll('#summary li')]
          .filter((item) => !item.classList.contains('zero')).map((item) => item.innerText);
        const findings = [...document.querySelectorAll('#findings .finding')]
          .map((button) => ({ kind: button.querySelector('.kind').innerText, text: button.innerText }));
        return { words, counted, findings, lang: document.documentElement.lang };
      }, language);
      for (const language of ['ja', 'en']) {
        await page.select('#language', language);
        const { words, counted, findings, lang } = await shownIn(language);
        assert.equal(lang, language);
        const label = words[`kind_${kind}`];
        assert.notEqual(label, words.kind_undefined_variable, `${language}: a label of its own`);
        assert.equal(counted.length, 2, `${language}: two kinds counted: ${counted}`);
        assert.ok(counted.some((item) => item.includes(label) && item.includes('1')), `${language}: ${counted}`);
        const finding = findings.find((shown) => shown.kind === label);
        assert.ok(finding, `${language}: a finding with the label ${label}: ${JSON.stringify(findings)}`);
        assert.ok(finding.text.includes(says[language]), `${language}: ${finding.text} says ${says[language]}`);
      }
      await page.select('#language', 'ja');

      await showPlace(page, 1);
      await waitPlaceText(page, placeText);
      const marked = await page.$$eval('#findings .place mark', (marks) => marks.map((mark) => mark.innerText));
      assert.deepEqual(marked, [name]);
    });
  }

  test('the keyboard: Tab to the folder button, Enter, Tab to a finding, Enter', { timeout: 30000 }, async () => {
    const { page, work } = fixture;
    const ghost = smallGhost(path.join(work, 'keyboard'));
    await page.reload();
    await instrument(page);
    const onFolderButton = () => page.evaluate(() => {
      const active = document.activeElement;
      return active?.id === 'ghost-folder' || active?.htmlFor === 'ghost-folder' ||
        active?.getAttribute('aria-controls') === 'ghost-folder';
    });
    let presses = 0;
    while (!await onFolderButton()) {
      assert.ok(++presses < 20, 'Tab reaches the folder button');
      await page.keyboard.press('Tab');
    }
    // What a keyboard user sees of it: the control, or its label when the
    // input itself is hidden, has a focus outline.
    const outline = await page.evaluate(() => {
      const active = document.activeElement;
      const shown = active.checkVisibility() && active.getBoundingClientRect().width > 2
        ? active : document.querySelector('label[for=ghost-folder]');
      return getComputedStyle(shown).outlineStyle;
    });
    assert.notEqual(outline, 'none', 'the focused folder button is outlined');
    // The chooser is caught once the browser has taken the request to catch
    // it, which a round trip through the page makes sure of.
    const chooser = page.waitForFileChooser({ timeout: 10000 });
    await page.evaluate(() => 0);
    await page.keyboard.press('Enter');
    await (await chooser).accept([ghost]);
    await page.waitForFunction(() => window.__checkEnds > 0, { timeout: 20000 });
    assert.equal(await state(page), 'done');

    const line = '今日は（天気）です。';
    const findingsText = () => page.$eval('#findings', (node) => node.innerText);
    assert.ok(!(await findingsText()).includes(line), 'the line is not shown before it is asked for');
    const inFindings = () => page.evaluate(() => document.getElementById('findings').contains(document.activeElement));
    presses = 0;
    while (!await inFindings()) {
      assert.ok(++presses < 30, 'Tab reaches a finding');
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Enter');
    await waitPlaceText(page, line);
  });
});
