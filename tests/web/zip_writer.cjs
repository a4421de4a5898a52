// Zip archives made byte by byte for the tests of the page: entry names as
// the bytes given, with or without the UTF-8 flag (bit 11), each entry
// stored or deflated; no extra fields, no comment. CommonJS, so that both
// the page's Node tests and the browser tests (ESM) load it.
'use strict';
const zlib = require('node:zlib');

const LOCAL_HEADER = 0x04034b50;
const DIRECTORY_ENTRY = 0x02014b50;
const END_OF_DIRECTORY = 0x06054b50;
const FLAG_UTF8_NAME = 0x0800;
const STORED = 0;
const DEFLATED = 8;

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function u32(value) {
  const bytes = Buffer.alloc(4);
  bytes.writeUInt32LE(value);
  return bytes;
}

// entries: [{ name: bytes, content: bytes, utf8 = false, deflate = false }]
// -> the archive as a Buffer.
function zipBytes(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const { name: nameBytes, content, utf8 = false, deflate = false } of entries) {
    const name = Buffer.from(nameBytes);
    const data = deflate ? zlib.deflateRawSync(content) : Buffer.from(content);
    // The fields the local header and the directory entry share.
    const header = Buffer.alloc(26);
    header.writeUInt16LE(20, 0); // version needed
    header.writeUInt16LE(utf8 ? FLAG_UTF8_NAME : 0, 2);
    header.writeUInt16LE(deflate ? DEFLATED : STORED, 4);
    header.writeUInt32LE(0x00210000, 6); // 1980-01-01 00:00
    header.writeUInt32LE(crc32(content), 10);
    header.writeUInt32LE(data.length, 14);
    header.writeUInt32LE(content.length, 18);
    header.writeUInt16LE(name.length, 22);
    header.writeUInt16LE(0, 24); // no extra field
    const local = Buffer.concat([u32(LOCAL_HEADER), header, name, data]);
    // Version made by, the shared fields, no comment, disk 0, no attributes.
    const central = Buffer.concat([u32(DIRECTORY_ENTRY), Buffer.from([20, 0]), header, Buffer.alloc(10),
      u32(offset), name]);
    locals.push(local);
    centrals.push(central);
    offset += local.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(END_OF_DIRECTORY, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

module.exports = { zipBytes };
