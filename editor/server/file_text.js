// A file's text as the checker reads it, for the edits of a file that is not
// open: CP932 when all of it is valid CP932, else UTF-8 (a byte order mark
// left out, as editors show it). '' when it cannot be read. And what text
// an edit may write into a file: a CP932 file holds only CP932's characters
// (an editor saves any other as "?").
'use strict';
const { cp932Codec } = require('./codec.js');
const { readRegularFile } = require('./disk.js');

async function fileText(filePath) {
  const bytes = readRegularFile(filePath);
  if (!bytes) return '';
  const cp932 = await cp932Codec();
  const text = cp932.decode(bytes);
  return text !== null ? text : new TextDecoder('utf-8').decode(bytes);
}

// -> Promise<(text) => the first character of `text` that the file on disk
// cannot hold, or null>
async function unwritableIn(filePath) {
  const bytes = readRegularFile(filePath);
  const cp932 = await cp932Codec();
  if (!bytes || cp932.decode(bytes) === null) return () => null;
  return (text) => [...text].find((character) => cp932.encode(character) === null) ?? null;
}

module.exports = { fileText, unwritableIn };
