// CP932 through the web module's decoder: every character it has encodes
// back to bytes that read as it, and an open document's text is written in
// the encoding of its file on disk.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { createCp932Codec } = require('../../../editor/server/cp932.js');
const { documentBytes } = require('../../../editor/server/document_bytes.js');
const { fixture } = require('./support.cjs');

const createDicheck = require(process.env.DICHECK_WEB_MODULE);
const codecReady = createDicheck({ print() {}, printErr() {} }).then(createCp932Codec);
const cp932File = fs.readFileSync(fixture('cp932/ghost/master/dic_cp932.txt'));
const utf8 = (text) => Buffer.from(text, 'utf8');
const BOM = Buffer.from([0xef, 0xbb, 0xbf]);

test('every CP932 character encodes to bytes that decode to it', async () => {
  const codec = await codecReady;
  let characters = 0;
  for (let lead = 0x81; lead <= 0xfc; lead++) {
    for (let trail = 0x40; trail <= 0xfc; trail++) {
      const text = codec.decode(Uint8Array.of(lead, trail));
      if (text === null) continue;
      characters++;
      assert.equal(codec.decode(codec.encode(text)), text, `${lead.toString(16)}${trail.toString(16)}`);
    }
  }
  assert.ok(characters > 7000, `${characters} double-byte characters`);
  assert.deepEqual(Buffer.from(codec.encode(codec.decode(cp932File))), cp932File);
  assert.equal(codec.encode('𠮷'), null);
});

test('an open document is written in its file\'s encoding', async () => {
  const codec = await codecReady;
  const edited = 'ｶﾀｶﾅの（既定）\r\n＄使う＝（使う）';
  const cases = [
    ['a CP932 file: CP932', cp932File, edited, Buffer.from(codec.encode(edited))],
    ['a CP932 file, with a character CP932 lacks: UTF-8', cp932File, '𠮷（x）', utf8('𠮷（x）')],
    ['an ASCII file, valid CP932 too: CP932', utf8('*\n'), edited, Buffer.from(codec.encode(edited))],
    ['a UTF-8 file: UTF-8', utf8('＊𠮷\n'), edited, utf8(edited)],
    ['a UTF-8 file with a byte order mark: with it', Buffer.concat([BOM, utf8('＊\n')]), edited,
      Buffer.concat([BOM, utf8(edited)])],
    ['no file on disk: UTF-8', null, edited, utf8(edited)],
  ];
  for (const [what, disk, text, expected] of cases) {
    assert.deepEqual(Buffer.from(documentBytes(text, disk, codec)), expected, what);
  }
});
