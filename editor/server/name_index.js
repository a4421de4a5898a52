// The names of one check, from its places document: every occurrence by
// file and by name, and the sections (talks and word groups) of each file.
'use strict';

// An LSP range from the places document's [line, start, end line, end].
function rangeOf([line, start, endLine, end]) {
  return { start: { line, character: start }, end: { line: endLine, character: end } };
}

// Whether a places range holds a position, its end included (where a cursor
// right after a name stands).
function covers([line, start, endLine, end], position) {
  const afterStart = position.line > line || (position.line === line && position.character >= start);
  const beforeEnd = position.line < endLine || (position.line === endLine && position.character <= end);
  return afterStart && beforeEnd;
}

class NameIndex {
  // The index takes the places document over: its occurrences learn their
  // file. A file of `checked` that does not parse now (while a "（" is being typed,
  // say) keeps its names and sections from `previous`, the index before.
  constructor(places, checked = [], previous = null) {
    this.files = new Map();
    this.byName = new Map();
    for (const file of places.files) {
      for (const occurrence of file.names) occurrence.file = file.file;
      this.addFile(file.file, file.names, file.sections);
    }
    for (const file of checked) {
      const kept = previous && !this.files.has(file) && previous.files.get(file);
      if (kept) this.addFile(file, kept.names, kept.sections);
    }
  }

  addFile(file, names, sections) {
    this.files.set(file, { names, sections });
    for (const occurrence of names) {
      const same = this.byName.get(occurrence.name);
      if (same) same.push(occurrence);
      else this.byName.set(occurrence.name, [occurrence]);
    }
  }

  // The occurrence at a position, or null.
  occurrenceAt(file, position) {
    const entry = this.files.get(file);
    if (!entry) return null;
    return entry.names.find(({ range }) => covers(range, position)) || null;
  }

  occurrencesOf(name) {
    return this.byName.get(name) || [];
  }

  sectionsOf(file) {
    const entry = this.files.get(file);
    return entry ? entry.sections : [];
  }

  allSections() {
    return [...this.files.entries()].flatMap(([file, entry]) => entry.sections.map((section) => ({ ...section, file })));
  }
}

module.exports = { NameIndex, rangeOf, covers };
