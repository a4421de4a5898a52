// Reads a ghost archive (.nar, .zip): the container is read here, deflated
// entries are inflated by the browser's DecompressionStream.
//
// listZipEntries(bytes) -> [{ path, entry }] for the files of the archive,
//   synchronously; throws an ArchiveError when it is no readable zip.
// extractZipEntry(bytes, entry) -> Promise of the entry's bytes; rejects with
//   an ArchiveError when the entry is damaged or cannot be read.
(function (root) {
  'use strict';

  const END_OF_DIRECTORY = 0x06054b50;
  const ZIP64_LOCATOR = 0x07064b50;
  const ZIP64_END_OF_DIRECTORY = 0x06064b50;
  const DIRECTORY_ENTRY = 0x02014b50;
  const LOCAL_HEADER = 0x04034b50;
  const ZIP64_EXTRA = 0x0001;
  const FLAG_ENCRYPTED = 0x0001;
  const FLAG_UTF8_NAME = 0x0800;
  const STORED = 0;
  const DEFLATED = 8;
  const MAX_COMMENT = 0xffff;

  class ArchiveError extends Error {
    constructor(reason, detail) {
      super(reason + (detail ? ': ' + detail : ''));
      this.reason = reason;
      this.detail = detail || '';
    }
  }

  function fail(reason, detail) {
    throw new ArchiveError(reason, detail);
  }

  function findEndOfDirectory(view) {
    const last = view.byteLength - 22;
    const first = Math.max(0, last - MAX_COMMENT);
    for (let at = last; at >= first; at--) {
      if (view.getUint32(at, true) === END_OF_DIRECTORY) return at;
    }
    return fail('not-zip');
  }

  function uint64(view, at) {
    const value = view.getUint32(at, true) + view.getUint32(at + 4, true) * 0x100000000;
    if (!Number.isSafeInteger(value)) fail('damaged', 'size out of range');
    return value;
  }

  // Where the central directory lies and how many entries it has, from the
  // end record or, for a zip64 archive, from the record it points to.
  function readDirectoryPlace(view) {
    const end = findEndOfDirectory(view);
    let count = view.getUint16(end + 10, true);
    let size = view.getUint32(end + 12, true);
    let offset = view.getUint32(end + 16, true);
    const locator = end - 20;
    if ((count === 0xffff || size === 0xffffffff || offset === 0xffffffff) &&
        locator >= 0 && view.getUint32(locator, true) === ZIP64_LOCATOR) {
      const record = uint64(view, locator + 8);
      if (record + 56 > view.byteLength || view.getUint32(record, true) !== ZIP64_END_OF_DIRECTORY) {
        fail('damaged', 'zip64 end record');
      }
      count = uint64(view, record + 32);
      size = uint64(view, record + 40);
      offset = uint64(view, record + 48);
    }
    if (offset + size > view.byteLength) fail('damaged', 'central directory out of the file');
    return { count, offset };
  }

  // The sizes and offset an entry gives as 0xffffffff are in its zip64 extra
  // field, in this order.
  function applyZip64(view, extraStart, extraEnd, entry) {
    for (let at = extraStart; at + 4 <= extraEnd;) {
      const id = view.getUint16(at, true);
      const length = view.getUint16(at + 2, true);
      if (id === ZIP64_EXTRA) {
        let field = at + 4;
        for (const key of ['size', 'compressedSize', 'localOffset']) {
          if (entry[key] === 0xffffffff && field + 8 <= at + 4 + length) {
            entry[key] = uint64(view, field);
            field += 8;
          }
        }
      }
      at += 4 + length;
    }
  }

  const utf8 = new TextDecoder('utf-8');
  const cp932 = new TextDecoder('shift_jis');

  // Folders separated by "/" (some Windows tools write "\"), without empty or
  // "." parts; null for a name that climbs out with "..".
  function normalisePath(name) {
    const parts = name.replace(/\\/g, '/').split('/').filter((part) => part !== '' && part !== '.');
    return parts.includes('..') ? null : parts.join('/');
  }

  function listZipEntries(bytes) {
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    if (bytes.byteLength < 22) fail('not-zip');
    const { count, offset } = readDirectoryPlace(view);
    if (count === 0) fail('empty');
    const files = [];
    let at = offset;
    for (let i = 0; i < count; i++) {
      if (at + 46 > view.byteLength || view.getUint32(at, true) !== DIRECTORY_ENTRY) {
        fail('damaged', 'central directory entry ' + (i + 1));
      }
      const flags = view.getUint16(at + 8, true);
      const nameLength = view.getUint16(at + 28, true);
      const extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true);
      const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
      const entry = {
        flags,
        method: view.getUint16(at + 10, true),
        crc: view.getUint32(at + 16, true),
        compressedSize: view.getUint32(at + 20, true),
        size: view.getUint32(at + 24, true),
        localOffset: view.getUint32(at + 42, true),
        name: (flags & FLAG_UTF8_NAME ? utf8 : cp932).decode(nameBytes),
      };
      applyZip64(view, at + 46 + nameLength, at + 46 + nameLength + extraLength, entry);
      at += 46 + nameLength + extraLength + commentLength;
      const path = normalisePath(entry.name);
      if (path && !/[\\/]$/.test(entry.name)) files.push({ path, entry });
    }
    return files;
  }

  const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();

  function crc32(bytes) {
    let crc = 0xffffffff;
    for (let i = 0; i < bytes.length; i++) crc = CRC_TABLE[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  async function inflate(data) {
    const stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  async function extractZipEntry(bytes, entry) {
    if (entry.flags & FLAG_ENCRYPTED) fail('encrypted', entry.name);
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const local = entry.localOffset;
    if (local + 30 > view.byteLength || view.getUint32(local, true) !== LOCAL_HEADER) {
      fail('damaged', entry.name);
    }
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + entry.compressedSize > view.byteLength) fail('damaged', entry.name);
    const data = bytes.subarray(start, start + entry.compressedSize);
    let content;
    if (entry.method === STORED) {
      // A copy: the entry's bytes live on when the archive is gone.
      content = data.slice();
    } else if (entry.method === DEFLATED) {
      try {
        content = await inflate(data);
      } catch (error) {
        fail('damaged', entry.name);
      }
    } else {
      fail('method', entry.name);
    }
    if (content.length !== entry.size || crc32(content) !== entry.crc) fail('damaged', entry.name);
    return content;
  }

  root.ArchiveError = ArchiveError;
  root.listZipEntries = listZipEntries;
  root.extractZipEntry = extractZipEntry;
  if (typeof module === 'object' && module.exports) {
    module.exports = { ArchiveError, listZipEntries, extractZipEntry };
  }
})(typeof self !== 'undefined' ? self : globalThis);
