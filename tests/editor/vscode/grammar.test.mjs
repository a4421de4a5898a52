// The extension's TextMate grammar, run by VS Code's own engine
// (vscode-textmate and vscode-oniguruma from code-server's modules) over a
// dictionary that has every construct it colours.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const grammarFile = path.resolve(here, '../../../editor/vscode/syntaxes/satori.tmLanguage.json');
const vscodeModules = path.join(here, 'node_modules/code-server/lib/vscode/node_modules');

const dictionary = [
  'この行は見出しの前＃ コメント',
  '＊OnBoot\t（起動回数）＞＝２＆＆（A）＝＝x',
  '\\0\\s[0]（挨拶（R0））、φ（ユーザφ）さん。\\e＃ 行末のコメント',
  '＄起動済み＝1',
  '＄（X）の値\t（話題）',
  '＞話題\t（天気）＝＝晴れ',
  '＿選択肢\tジャンプ先',
  '：\\1はい',
  '（複数行の',
  '参照）',
  '＠挨拶',
  '＄こんにちは',
  'やあ（名前）',
];

describe('the SATORI grammar', () => {
  const lines = [];

  before(async () => {
    const require = createRequire(path.join(vscodeModules, 'x.js'));
    let textmate;
    let oniguruma;
    try {
      textmate = require('vscode-textmate');
      oniguruma = require('vscode-oniguruma');
    } catch (error) {
      throw new Error(`code-server is missing in tests/editor/vscode/node_modules: run scripts/setup.sh (${error.message})`);
    }
    const wasm = fs.readFileSync(require.resolve('vscode-oniguruma/release/onig.wasm'));
    await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
    const registry = new textmate.Registry({
      onigLib: Promise.resolve({
        createOnigScanner: (patterns) => new oniguruma.OnigScanner(patterns),
        createOnigString: (text) => new oniguruma.OnigString(text),
      }),
      loadGrammar: async () => textmate.parseRawGrammar(fs.readFileSync(grammarFile, 'utf8'), grammarFile),
    });
    const grammar = await registry.loadGrammar('source.satori');
    let state = textmate.INITIAL;
    for (const text of dictionary) {
      const { tokens, ruleStack } = grammar.tokenizeLine(text, state);
      state = ruleStack;
      lines.push(tokens.map((token) => ({ text: text.slice(token.startIndex, token.endIndex), scopes: token.scopes })));
    }
  });

  // The scopes of the token that is exactly `text` on line `line`.
  const scopes = (line, text) => {
    const token = lines[line].find((candidate) => candidate.text === text);
    assert.ok(token, `no token "${text}" on line ${line}: ${JSON.stringify(lines[line].map((t) => t.text))}`);
    return token.scopes;
  };
  const has = (line, text, scope) => assert.ok(scopes(line, text).includes(scope),
    `"${text}" on line ${line} has ${scopes(line, text).join(' ')}, not ${scope}`);
  const hasNot = (line, text, prefix) => assert.ok(!scopes(line, text).some((scope) => scope.startsWith(prefix)),
    `"${text}" on line ${line} has ${scopes(line, text).join(' ')}`);

  test('text before the first head is no section; a comment runs from ＃ to the line end', () => {
    hasNot(0, 'この行は見出しの前', 'meta.section');
    has(0, '＃', 'punctuation.definition.comment.satori');
    has(0, ' コメント', 'comment.line.satori');
  });

  test("a talk's head: its mark, its name, and its condition with references and operators", () => {
    has(1, '＊', 'keyword.control.talk.satori');
    has(1, 'OnBoot', 'entity.name.function.talk.satori');
    has(1, '起動回数', 'variable.other.satori');
    has(1, '起動回数', 'meta.condition.satori');
    has(1, '＞＝', 'keyword.operator.comparison.satori');
    has(1, '＆＆', 'keyword.operator.logical.satori');
    has(1, '＝＝', 'keyword.operator.comparison.satori');
  });

  test('references nest; φ escapes a parenthesis; Sakura Script; a comment at the end of a talk line', () => {
    has(2, '挨拶', 'meta.reference.satori');
    const inner = scopes(2, 'R0');
    assert.equal(inner.filter((scope) => scope === 'meta.reference.satori').length, 2, inner.join(' '));
    has(2, 'φ（', 'constant.character.escape.satori');
    has(2, 'φ）', 'constant.character.escape.satori');
    hasNot(2, 'ユーザ', 'meta.reference');
    has(2, '\\s[0]', 'constant.language.sakura-script.satori');
    has(2, ' 行末のコメント', 'comment.line.satori');
  });

  test('assignments: the name up to ＝ or a tab, references in the name and in the value', () => {
    has(3, '＄', 'keyword.operator.assignment.satori');
    has(3, '起動済み', 'variable.other.assignment.satori');
    has(3, '＝', 'keyword.operator.assignment.satori');
    has(4, 'X', 'variable.other.assignment.satori');
    has(4, 'の値', 'variable.other.assignment.satori');
    has(4, '\t', 'keyword.operator.assignment.satori');
    has(4, '話題', 'meta.reference.satori');
    hasNot(4, '話題', 'variable.other.assignment');
  });

  test('a jump with its target and condition; a choice with its label and target; a speaker change', () => {
    has(5, '＞', 'keyword.control.jump.satori');
    has(5, '話題', 'entity.name.function.jump.satori');
    has(5, '天気', 'meta.condition.satori');
    has(6, '＿', 'keyword.control.choice.satori');
    has(6, '選択肢', 'string.unquoted.choice.satori');
    has(6, 'ジャンプ先', 'entity.name.function.choice.satori');
    has(7, '：', 'keyword.other.speaker.satori');
  });

  test('a reference goes on over a line end, as the checker reads it', () => {
    has(9, '参照', 'meta.reference.satori');
  });

  test('a word group: its head; its lines are words, where ＄ assigns nothing', () => {
    has(10, '＠', 'keyword.control.word-group.satori');
    has(10, '挨拶', 'entity.name.type.word-group.satori');
    hasNot(10, '挨拶', 'meta.section.talk');
    hasNot(11, '＄こんにちは', 'meta.assignment');
    has(11, '＄こんにちは', 'meta.section.word-group.satori');
    has(12, '名前', 'meta.reference.satori');
  });
});
