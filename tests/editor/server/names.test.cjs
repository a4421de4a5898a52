// Definition, references, hover, symbols and completion on the fixture
// ghost "names", by name across its files and kinds; columns in UTF-16,
// after 𠮷 and half-width kana.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { fixture, startServer, uriOf } = require('./support.cjs');

const root = fixture('names');
const master = path.join(root, 'ghost', 'master');
const TALK = 'dic_talk.txt';
const WORDS = 'dic_words.txt';
const VARS = 'dic_vars.txt';
const HIERARCHICAL = { textDocument: { documentSymbol: { hierarchicalDocumentSymbolSupport: true } } };

const at = (file, line, character) => ({ textDocument: { uri: uriOf(path.join(master, file)) }, position: { line, character } });
// A location as [file, line, start, end].
const place = ({ uri, range }) => [path.basename(new URL(uri).pathname), range.start.line, range.start.character, range.end.character];

async function serve(t, options) {
  const client = await startServer(t, root, options);
  await client.checked(root);
  return client;
}

test('definition: all definitions of the name, of any kind; none for SATORI\'s own', async (t) => {
  const client = await serve(t);
  const cases = [
    ['a reference to a word group, after 𠮷 and half-width kana', at(TALK, 1, 12), [[WORDS, 0, 1, 3]]],
    ['the end of a name', at(TALK, 1, 13), [[WORDS, 0, 1, 3]]],
    ['a variable set in another file', at(TALK, 8, 6), [[VARS, 1, 1, 5]]],
    ['a jump', at(TALK, 4, 2), [[TALK, 7, 1, 4]]],
    ['a reference to a talk of two sections', at(WORDS, 7, 1), [[VARS, 3, 1, 3], [VARS, 6, 1, 3]]],
    ['a variable read where it is set', at(TALK, 2, 8), [[TALK, 2, 1, 5]]],
    ['a head, to itself', at(TALK, 7, 2), [[TALK, 7, 1, 4]]],
    ['a name SATORI provides', at(TALK, 8, 15), []],
    ['no name', at(TALK, 8, 0), []],
  ];
  for (const [what, params, expected] of cases) {
    const locations = (await client.request('textDocument/definition', params)) || [];
    assert.deepEqual(locations.map(place).sort(), expected.sort(), what);
  }
  await client.stop();
});

test('references: every use and definition of the name in the ghost', async (t) => {
  const client = await serve(t);
  const cases = [
    [at(TALK, 2, 2), true, [[TALK, 2, 1, 5], [TALK, 2, 7, 11]]],
    [at(TALK, 2, 2), false, [[TALK, 2, 7, 11]]],
    [at(WORDS, 0, 1), true, [[WORDS, 0, 1, 3], [TALK, 1, 11, 13]]],
    [at(VARS, 3, 1), true, [[VARS, 3, 1, 3], [VARS, 6, 1, 3], [WORDS, 7, 1, 3]]],
  ];
  for (const [params, includeDeclaration, expected] of cases) {
    const locations = await client.request('textDocument/references', { ...params, context: { includeDeclaration } });
    assert.deepEqual(locations.map(place).sort(), expected.sort());
  }
  await client.stop();
});

test('hover says what a name is, in the client\'s language', async (t) => {
  const cases = [
    [at(TALK, 1, 12), '単語群「天気」— 単語: 3 個', 'Word group "天気" — words: 3'],
    [at(WORDS, 7, 2), 'トーク「挨拶」— この名前のトーク: 2 個', 'Talk "挨拶" — sections of this name: 2'],
    [at(TALK, 2, 8), '変数「訪問回数」— 値を入れている場所: 1 か所、使っている場所: 1 か所',
      'Variable "訪問回数" — places that set it: 1; places that use it: 1'],
    [at(TALK, 1, 17), '変数「晴れ具合」— 値を入れている場所: 0 か所、使っている場所: 1 か所',
      'Variable "晴れ具合" — places that set it: 0; places that use it: 1'],
    [at(TALK, 8, 15), '「現在時」は里々が用意している名前です。', '"現在時" is a name SATORI provides.'],
  ];
  for (const [locale, column] of [['ja', 1], ['en', 2]]) {
    const client = await serve(t, { locale });
    for (const row of cases) {
      const hover = await client.request('textDocument/hover', row[0]);
      assert.equal(hover.contents.value, row[column]);
    }
    assert.equal(await client.request('textDocument/hover', at(TALK, 6, 0)), null);
    await client.stop();
  }
});

test('document symbols: the file\'s talks and word groups with their sections', async (t) => {
  const client = await serve(t, { capabilities: HIERARCHICAL });
  const file = path.join(master, WORDS);
  client.open(file, fs.readFileSync(file, 'utf8'));
  await client.checked(root, 0, 2);
  const symbols = await client.request('textDocument/documentSymbol', { textDocument: { uri: uriOf(file) } });
  const shown = symbols.map((s) => [s.name, s.kind, s.detail, s.range.start.line, s.range.end.line,
    s.selectionRange.start.character, s.selectionRange.end.character]);
  assert.deepEqual(shown, [['天気', 10, '単語群', 0, 5, 1, 3], ['ランダムトーク', 12, 'トーク', 6, 8, 1, 1]]);
  await client.stop();
});

test('document symbols for a client without their hierarchy: symbols with locations', async (t) => {
  const client = await serve(t, { locale: 'en' });
  const file = path.join(master, VARS);
  client.open(file, fs.readFileSync(file, 'utf8'));
  await client.checked(root, 0, 2);
  const symbols = await client.request('textDocument/documentSymbol', { textDocument: { uri: uriOf(file) } });
  const shown = symbols.map((s) => [s.name, s.kind, s.location.uri, s.location.range.start.line, s.location.range.end.line]);
  assert.deepEqual(shown, [['OnFirstBoot', 12, uriOf(file), 0, 2], ['挨拶', 12, uriOf(file), 3, 5], ['挨拶', 12, uriOf(file), 6, 8]]);
  await client.stop();
});

test('workspace symbols: the ghost\'s talks, word groups and variables', async (t) => {
  const client = await serve(t, { locale: 'en' });
  const cases = [
    ['挨拶', [['挨拶', 12, VARS, 3], ['挨拶', 12, VARS, 6]]],
    ['onb', [['OnBoot', 12, TALK, 0]]],
    ['数', [['使わない変数', 13, TALK, 3], ['訪問回数', 13, TALK, 2]]],
    ['天', [['天気', 10, WORDS, 0]]],
  ];
  for (const [query, expected] of cases) {
    const symbols = await client.request('workspace/symbol', { query });
    const shown = symbols.map((s) => [s.name, s.kind, path.basename(new URL(s.location.uri).pathname), s.location.range.start.line]);
    assert.deepEqual(shown.sort(), expected.sort(), query);
  }
  await client.stop();
});

// While a "（" is being typed its file does not parse: the names it had at
// the check before stay.
test('completion after "（" offers every kind of name, after "＞" the talks', async (t) => {
  const client = await serve(t);
  const file = path.join(master, WORDS);
  const text = fs.readFileSync(file, 'utf8') + '（天\n＞お\n';
  client.open(file, text);
  await client.checked(root, 0, 2);
  const labels = async (line, character) => {
    const items = await client.request('textDocument/completion', { textDocument: { uri: uriOf(file) }, position: { line, character } });
    for (const item of items) assert.deepEqual(item.textEdit.range.start, { line, character: 1 });
    return items.map((item) => [item.label, item.kind]).sort();
  };
  const talks = [['OnBoot', 3], ['OnFirstBoot', 3], ['お別れ', 3], ['挨拶', 3]];
  const variables = [['ユーザ名', 6], ['使わない変数', 6], ['天気', 6], ['挨拶', 6], ['晴れ具合', 6], ['訪問回数', 6]];
  assert.deepEqual(await labels(8, 2), [...talks, ...variables, ['天気', 13]].sort());
  assert.deepEqual(await labels(9, 2), talks.sort());
  assert.deepEqual(await client.request('textDocument/completion', { textDocument: { uri: uriOf(file) }, position: { line: 7, character: 4 } }), []);
  await client.stop();
});
