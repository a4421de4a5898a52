// CP932 as the checker reads it, through the decoder the web module exports.
// Encoding uses the same decoder backwards, so that text encoded here reads
// back as exactly that text.
'use strict';

const SINGLE_BYTES = 0x100;
const isLeadByte = (byte) => (byte >= 0x81 && byte <= 0x9f) || (byte >= 0xe0 && byte <= 0xfc);
const isTrailByte = (byte) => byte >= 0x40 && byte <= 0xfc && byte !== 0x7f;

function createCp932Codec(module) {
  let encodingTable = null;

  // The text of `bytes` read as CP932, or null when they are no valid CP932.
  function decode(bytes) {
    const input = module._malloc(bytes.length + 1);
    const room = 3 * bytes.length + 1;
    const output = module._malloc(room);
    try {
      if (!input || !output) return null;
      module.HEAPU8.set(bytes, input);
      const length = module._dicheck_decode_cp932(input, bytes.length, output, room);
      return length < 0 ? null : Buffer.from(module.HEAPU8.subarray(output, output + length)).toString('utf8');
    } finally {
      module._free(input);
      module._free(output);
    }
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
