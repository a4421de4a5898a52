// The server thread's one CP932 codec, made when first needed and kept as
// long as the server: an instance of the checker's module that never runs
// main.
'use strict';
const createDicheck = require('../../web/dicheck-web.js');
const { createCp932Codec } = require('./cp932.js');

let codec = null;

// -> Promise<{ decode, encode }> (see cp932.js)
function cp932Codec() {
  codec = codec || createDicheck({ print() {}, printErr() {} }).then(createCp932Codec);
  return codec;
}

module.exports = { cp932Codec };
