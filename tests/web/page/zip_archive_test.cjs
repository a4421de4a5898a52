// The zip reader on archives made here: stored and deflated entries, names
// in CP932 and in UTF-8, folders, and archives that are damaged or empty.
'use strict';
const assert = require('node:assert/strict');
// The page's sources: web/ of this tree, unless the build names them.
const web = process.env.DICHECK_WEB_SOURCES ?? `${__dirname}/../../../web`;
const { listZipEntries, extractZipEntry, ArchiveError } = require(`${web}/zip_archive.js`);
const { zipBytes } = require('../zip_writer.cjs');

// entries: [{ name: Buffer, utf8, content: Buffer, deflate }]. A Uint8Array,
// whose slice() copies the bytes to damage (a Buffer's would share them).
const makeZip = (entries) => new Uint8Array(zipBytes(entries));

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
