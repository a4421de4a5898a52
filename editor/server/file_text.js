// A file's text as the checker reads it, for the edits of a file that is not
// open: CP932 when all of it is valid CP932, else UTF-8 (a byte order mark
// left out, as editors show it). '' when it cannot be read.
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

module.exports = { fileText };
