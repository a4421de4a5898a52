// CP932 as the checker reads it, through the decoder the web module exports.
// Encoding uses the same decoder backwards, so that text encoded here reads
// back as exactly that text.
'use strict';

const { decodeCp932 } = require('../../web/checker_run.js');

const SINGLE_BYTES = 0x100;
const isLeadByte = (byte) => (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
const isTrailByte = (byte) => byte >= 0x40 && byte <= 0xfc && byte !== 0x7f;

function createCp932Codec(module) {
  let encodingTable = null;

  // The text of `bytes` read as CP932, or null when they are no valid CP932.
  function decode(bytes) {
    const utf8 = decodeCp932(module, bytes);
    return utf8 === null ? null : Buffer.from(utf8.buffer, utf8.byteOffset, utf8.length).toString('utf8');
  }

  // Every character CP932 has, to the first byte sequence that reads as it.
  function buildEncodingTable() {
    const table = new Map();
    const add = (bytes) => {
      const text = decode(bytes);
      if (text !== null && [...text].length === 1 && !table.has(text)) table.set(text, bytes);
    };
    for (let byte = 0; byte < SINGLE_BYTES; byte++) {
      if (!isLeadByte(byte)) add(Uint8Array.of(byte));
    }
    for (let lead = 0; lead < SINGLE_BYTES; lead++) {
      if (!isLeadByte(lead)) continue;
      for (let trail = 0; trail < SINGLE_BYTES; trail++) {
        if (isTrailByte(trail)) add(Uint8Array.of(lead, trail));
      }
    }
    return table;
  }

  // `text` in CP932, or null when it holds a character CP932 does not have.
  function encode(text) {
    encodingTable = encodingTable || buildEncodingTable();
    const parts = [];
    let length = 0;
    for (const character of text) {
      const bytes = encodingTable.get(character);
      if (!bytes) return null;
      parts.push(bytes);
      length += bytes.length;
    }
    const result = new Uint8Array(length);
    let offset = 0;
    for (const bytes of parts) {
      result.set(bytes, offset);
      offset += bytes.length;
    }
    return result;
  }

  return { decode, encode };
}

module.exports = { createCp932Codec };
