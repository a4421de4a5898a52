// Symbols: a file's talks and word groups with the ranges of their sections
// (for the outline and breadcrumbs), and a check's talks, word groups and
// variables for the workspace.
'use strict';
const { SymbolKind } = require('vscode-languageserver');
const { rangeOf } = require('./name_index.js');
const { say } = require('./words.js');

const WORKSPACE_LIMIT = 1000;

const KINDS = {
  talk: { symbol: SymbolKind.Function, word: 'kindTalk' },
  word: { symbol: SymbolKind.Enum, word: 'kindWordGroup' },
  variable: { symbol: SymbolKind.Variable, word: 'kindVariable' },
};

function sectionName(section, language) {
  return section.name === '' ? say(language, 'unnamedTalk') : section.name;
}

// lineLength(line): the length of a line of the document as it is now,
// which may have changed since the check.
function documentSymbols(index, file, lineLength, language, hierarchical, uri) {
  return index.sectionsOf(file).map((section) => {
    const [head, last] = section.lines;
    const range = { start: { line: head, character: 0 }, end: { line: last, character: lineLength(last) } };
    const name = sectionName(section, language);
    const kind = KINDS[section.kind];
    if (!hierarchical) return { name, kind: kind.symbol, location: { uri, range } };
    return {
      name,
      detail: say(language, kind.word),
      kind: kind.symbol,
      range,
      selectionRange: rangeOf(section.range),
    };
  });
}

function matches(name, query) {
  return name.toLowerCase().includes(query.toLowerCase());
}

// Of each check (indexes: [{ index, uriOf }]) its sections and every place
// that sets a variable, whose names hold the query.
function workspaceSymbols(indexes, query, language) {
  const found = [];
  const add = (name, kind, file, range, uriOf) => {
    if (found.length < WORKSPACE_LIMIT && matches(name, query)) {
      found.push({ name, kind: KINDS[kind].symbol, containerName: file, location: { uri: uriOf(file), range: rangeOf(range) } });
    }
  };
  for (const { index, uriOf } of indexes) {
    for (const section of index.allSections()) add(sectionName(section, language), section.kind, section.file, section.range, uriOf);
    for (const occurrences of index.byName.values()) {
      for (const o of occurrences) {
        if (o.kind === 'variable' && o.definition) add(o.name, 'variable', o.file, o.range, uriOf);
      }
    }
  }
  return found;
}

module.exports = { documentSymbols, workspaceSymbols };
