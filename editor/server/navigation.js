// Go to definition and find references, by name across all files of a
// check and across kinds: a reference （挨拶） finds the talk ＊挨拶 and any
// ＄挨拶＝. SATORI's own names have no definition.
'use strict';
const { rangeOf } = require('./name_index.js');

function locationOf(occurrence, uriOf) {
  return { uri: uriOf(occurrence.file), range: rangeOf(occurrence.range) };
}

function definitions(index, file, position, uriOf) {
  const at = index.occurrenceAt(file, position);
  if (!at || at.kind === 'satori') return [];
  return index.occurrencesOf(at.name)
    .filter((occurrence) => occurrence.definition && occurrence.kind !== 'satori')
    .map((occurrence) => locationOf(occurrence, uriOf));
}

function references(index, file, position, includeDeclaration, uriOf) {
  const at = index.occurrenceAt(file, position);
  if (!at) return [];
  return index.occurrencesOf(at.name)
    .filter((occurrence) => includeDeclaration || !occurrence.definition)
    .map((occurrence) => locationOf(occurrence, uriOf));
}

module.exports = { definitions, references };
