// The zip reader on archives made here: stored and deflated entries, names
// in CP932 and in UTF-8, folders, and archives that are damaged or empty.
'use strict';
const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { listZipEntries, extractZipEntry, ArchiveError } = require('../zip_archive.js');

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let k = 0; k < 8; k++) crc = crc & 1 ? 0xedb88320 ^ (crc >>> 1) : crc >>> 1;
  }
  return ~crc >>> 0;
}

// entries: [{ name: Buffer, utf8, content: Buffer, deflate }]
function makeZip(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const entry of entries) {
    const data = entry.deflate ? zlib.deflateRawSync(entry.content) : entry.content;
    const fields = (header) => {
      header.writeUInt16LE(entry.utf8 ? 0x0800 : 0, header === local ? 6 : 8);
      header.writeUInt16LE(entry.deflate ? 8 : 0, header === local ? 8 : 10);
      header.writeUInt32LE(crc32(entry.content), header === local ? 14 : 16);
      header.writeUInt32LE(data.length, header === local ? 18 : 20);
      header.writeUInt32LE(entry.content.length, header === local ? 22 : 24);
      header.writeUInt16LE(entry.name.length, header === local ? 26 : 28);
    };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    fields(local);
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    fields(central);
    central.writeUInt32LE(offset, 42);
    locals.push(local, entry.name, data);
    centrals.push(central, entry.name);
    offset += local.length + entry.name.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...locals, directory, end]));
}

const text = Buffer.from('＊\n（変数）\n'.repeat(50));
const ghost = makeZip([
  { name: Buffer.from('ghost/'), content: Buffer.alloc(0) },
  { name: Buffer.from('ghost/master/dic_stored.txt'), content: text },
  { name: Buffer.from('ghost\\master\\dic_deflated.txt'), content: text, deflate: true },
  { name: Buffer.from([...Buffer.from('ghost/master/dic_'), 0x93, 0xfa, 0x96, 0x7b, ...Buffer.from('.txt')]), content: text },
  { name: Buffer.from('ghost/master/dic_日本.txt'), utf8: true, content: text, deflate: true },
  { name: Buffer.from('../outside/dic.txt'), content: text },
]);

async function reason(promiseOrCall) {
  try {
    await promiseOrCall();
  } catch (error) {
    assert.ok(error instanceof ArchiveError, String(error));
    return error.reason;
  }
  return 'none';
}

(async () => {
  const entries = listZipEntries(ghost);
  assert.deepEqual(entries.map((e) => e.path), [
    'ghost/master/dic_stored.txt', 'ghost/master/dic_deflated.txt', 'ghost/master/dic_日本.txt',
    'ghost/master/dic_日本.txt']);
  for (const { entry } of entries) assert.deepEqual(Buffer.from(await extractZipEntry(ghost, entry)), text);

  const damagedData = ghost.slice();
  const stored = entries[0].entry;
  damagedData[stored.localOffset + 30 + 'ghost/master/dic_stored.txt'.length + 5] ^= 0xff;
  const deflated = entries[1].entry;
  const damagedStream = ghost.slice();
  damagedStream.fill(0xff, deflated.localOffset + 60, deflated.localOffset + 70);
  const cases = [
    ['not a zip', () => listZipEntries(new TextEncoder().encode('just text, no archive here')), 'not-zip'],
    ['too short', () => listZipEntries(new Uint8Array(3)), 'not-zip'],
    ['empty', () => listZipEntries(makeZip([])), 'empty'],
    ['cut off', () => listZipEntries(ghost.slice(0, ghost.length - 30)), 'not-zip'],
    ['stored bytes changed', () => extractZipEntry(damagedData, stored), 'damaged'],
    ['deflated stream broken', () => extractZipEntry(damagedStream, deflated), 'damaged'],
    ['local header missing', () => extractZipEntry(ghost, { ...stored, localOffset: 1 }), 'damaged'],
    ['encrypted', () => extractZipEntry(ghost, { ...stored, flags: 1 }), 'encrypted'],
    ['unknown method', () => extractZipEntry(ghost, { ...stored, method: 12 }), 'method'],
  ];
  let failures = 0;
  for (const [name, run, expected] of cases) {
    const got = await reason(run);
    if (got !== expected) {
      failures++;
      console.error(`FAIL ${name}: ${got}, expected ${expected}`);
    }
  }
  console.log(`${cases.length + 1} cases, ${failures} failed`);
  process.exit(failures ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
