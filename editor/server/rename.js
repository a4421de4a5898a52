// Rename of a variable, a talk or a word group across every file of its
// check: every occurrence that find references gives but SATORI's own, each
// checked against the text of its file first, so that a place the checker
// reads otherwise than it stands (a replace list, a loop's counter written
// without its suffix) is never edited blindly.
'use strict';
const { ResponseError, LSPErrorCodes } = require('vscode-languageserver');
const { rangeOf } = require('./name_index.js');
const { say } = require('./words.js');

// What a new name may not hold: SATORI's delimiters of a call's arguments,
// a tab in either spelling, a line break, and "（", which would begin a
// reference.
const FORBIDDEN = [',', '、', '､', '，', '\t', '【タブ】', '\n', '\r', '（'];
// The kinds of name that rename changes.
const RENAMED = new Set(['variable', 'talk', 'word']);

const refuse = (language, key, values) => new ResponseError(LSPErrorCodes.RequestFailed, say(language, key, values));

// The line without its line end.
const lineOf = (text, line) => (text.split(/\r\n|\r|\n/)[line] ?? '');

// Whether a place that holds no name is inside a name built at run time: a
// jump whose target holds a reference, or a reference that holds another.
function builtAtRunTime(lineText, character) {
  if (lineText.startsWith('＞') && lineText.includes('（')) return true;
  // The "（" still open at the place, the innermost last.
  const opens = [];
  for (let i = 0; i < character; i++) {
    if (lineText[i] === '（') opens.push(i);
    else if (lineText[i] === '）') opens.pop();
  }
  if (opens.length === 0) return false;
  for (let i = opens[opens.length - 1] + 1; i < lineText.length; i++) {
    if (lineText[i] === '（') return true;
    if (lineText[i] === '）') return false;
  }
  return false;
}

// The name at a position that rename may change: the occurrence, or a
// ResponseError that says why not. lineText: the text of the position's line.
function renameTarget(index, file, position, lineText, language) {
  const at = index.occurrenceAt(file, position);
  if (!at) {
    return refuse(language, builtAtRunTime(lineText, position.character) ? 'renameRunTime' : 'renameNoName');
  }
  if (!RENAMED.has(at.kind)) return refuse(language, 'renameSatori', { name: at.name });
  return at;
}

function prepareRename(index, file, position, lineText, language) {
  const target = renameTarget(index, file, position, lineText, language);
  if (target instanceof ResponseError) throw target;
  return { range: rangeOf(target.range), placeholder: target.name };
}

// The edit that renames the name at a position to `newName`. files:
// textOf(file) -> Promise<the file's text as the editor has it>;
// unwritableIn(file) -> Promise<(text) -> the first character of it the
// file cannot hold, or null>; uriOf(file) -> its URI.
async function rename(index, file, position, newName, lineText, { textOf, unwritableIn, uriOf }, language) {
  const target = renameTarget(index, file, position, lineText, language);
  if (target instanceof ResponseError) throw target;
  const { name } = target;
  const forbidden = FORBIDDEN.find((mark) => newName.includes(mark));
  if (newName === '' || forbidden) throw refuse(language, 'renameBadName', { name: newName });
  const occurrences = index.occurrencesOf(name).filter((o) => RENAMED.has(o.kind));
  const kinds = new Set(occurrences.map((o) => o.kind));
  if (newName !== name && index.occurrencesOf(newName).some((o) => kinds.has(o.kind))) {
    throw refuse(language, 'renameTaken', { name: newName });
  }
  const changes = {};
  const texts = new Map();
  for (const occurrence of occurrences) {
    if (!texts.has(occurrence.file)) {
      // A CP932 file would save a character CP932 lacks as "?".
      const character = (await unwritableIn(occurrence.file))(newName);
      if (character !== null) throw refuse(language, 'renameNotInFile', { name: newName, character, file: occurrence.file });
      texts.set(occurrence.file, await textOf(occurrence.file));
    }
    const [line, start, endLine, end] = occurrence.range;
    // A name whose reference goes on over a line end is not written as it reads.
    const written = endLine === line ? lineOf(texts.get(occurrence.file), line).slice(start, end) : null;
    // A loop's counter stands as the start of its variable's name; the rest
    // of both names must then agree.
    const rest = written !== null && name.startsWith(written) ? name.slice(written.length) : null;
    if (rest === null || !newName.endsWith(rest) || newName.length === rest.length && rest !== '') {
      throw refuse(language, 'renameNotAsWritten', { name, file: occurrence.file, line: line + 1 });
    }
    const uri = uriOf(occurrence.file);
    (changes[uri] = changes[uri] || []).push({ range: rangeOf(occurrence.range), newText: newName.slice(0, newName.length - rest.length) });
  }
  return { changes };
}

module.exports = { prepareRename, rename };
