// Completion of a name after "（" (a variable, talk or word group) and after
// the "＞" that begins a jump line (a talk: SATORI jumps to talks only).
'use strict';
const { CompletionItemKind } = require('vscode-languageserver');
const { say } = require('./words.js');

const OPEN = '（';
const CLOSE = '）';
const JUMP = '＞';

const KINDS = {
  variable: { item: CompletionItemKind.Variable, word: 'kindVariable' },
  talk: { item: CompletionItemKind.Function, word: 'kindTalk' },
  word: { item: CompletionItemKind.Enum, word: 'kindWordGroup' },
};

// Where the name being written starts in `before` (the line up to the
// cursor), and which kinds it can be; null when no name is being written.
function nameContext(before) {
  const open = before.lastIndexOf(OPEN);
  if (open >= 0 && before.indexOf(CLOSE, open) < 0) return { start: open + OPEN.length, kinds: ['variable', 'talk', 'word'] };
  if (before.startsWith(JUMP) && !before.includes('\t')) return { start: JUMP.length, kinds: ['talk'] };
  return null;
}

// Every name of a kind: the talks and word groups that have a section (or
// a 単語の追加), and the variables that are set or used.
function namesOf(index, kind) {
  const names = new Set();
  for (const [name, occurrences] of index.byName) {
    if (name === '') continue;
    const has = kind === 'variable'
      ? occurrences.some((o) => o.kind === 'variable')
      : occurrences.some((o) => o.kind === kind && o.definition);
    if (has) names.add(name);
  }
  return names;
}

function completions(index, before, line, language) {
  const context = nameContext(before);
  if (!context) return [];
  const range = { start: { line, character: context.start }, end: { line, character: before.length } };
  return context.kinds.flatMap((kind) => [...namesOf(index, kind)].map((name) => ({
    label: name,
    kind: KINDS[kind].item,
    detail: say(language, KINDS[kind].word),
    filterText: name,
    textEdit: { range, newText: name },
  })));
}

module.exports = { completions };
