// The bytes that stand for open documents in a check, made on the server's
// thread, whose one decoder lives as long as the server: the workers that
// run checks then need none.
'use strict';
const { cp932Codec } = require('./codec.js');
const { documentBytes } = require('./document_bytes.js');
const { readRegularFile } = require('./disk.js');

// texts: [[path, text]] -> { [path]: bytes }
async function openDocumentBytes(texts) {
  if (texts.length === 0) return {};
  const cp932 = await cp932Codec();
  return Object.fromEntries(texts.map(([filePath, text]) => [filePath, documentBytes(text, readRegularFile(filePath), cp932)]));
}

module.exports = { openDocumentBytes };
