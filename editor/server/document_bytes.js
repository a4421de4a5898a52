// The bytes that stand for an open document's unsaved text in its check:
// the text in the encoding of the file on disk, so that the checker reads
// it as it will read the saved file.
'use strict';

const BOM = Uint8Array.of(0xef, 0xbb, 0xbf);

const startsWithBom = (bytes) => bytes.length >= 3 && BOM.every((byte, i) => bytes[i] === byte);

// diskBytes: the file as it is on disk, or null when there is none.
function documentBytes(text, diskBytes, codec) {
  if (diskBytes && codec.decode(diskBytes) !== null) {
    const encoded = codec.encode(text);
    if (encoded) return encoded;
  }
  const utf8 = Buffer.from(text, 'utf8');
  // Editors hide a byte order mark and write it back on saving.
  if (diskBytes && startsWithBom(diskBytes) && !text.startsWith('\ufeff')) {
    return Buffer.concat([BOM, utf8]);
  }
  return utf8;
}

module.exports = { documentBytes };
