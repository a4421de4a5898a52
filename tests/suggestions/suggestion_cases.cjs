// The table of suggestion cases (suggestion_cases.tsv), for the tests that
// run it through the language server and the page: each case's kind, name,
// dictionary text, expected suggestions and, for a variable, whether its
// name reads as text (null for the other kinds).
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const CODES = { talk: 'undefined-talk', choice: 'undefined-choice', variable: 'undefined-variable' };

function suggestionCases() {
  return fs.readFileSync(path.join(__dirname, 'suggestion_cases.tsv'), 'utf8').split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => {
      const [kind, name, dictionary, suggestions, text] = line.split('\t');
      return {
        kind,
        code: CODES[kind],
        name,
        dictionary: dictionary.replace(/\\n/g, '\n').replace(/\\t/g, '\t') + '\n',
        suggestions: suggestions === '' ? [] : suggestions.split('|'),
        readsAsText: text === '' ? null : text === 'yes',
      };
    });
}

module.exports = { suggestionCases };
