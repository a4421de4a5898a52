// The SARIF 2.1.0 JSON schema of Microsoft's SARIF SDK, as its multitool's
// package ships it, compiled by Ajv with the formats it names.
//   validateSarif(log) -> the schema's errors, [] when the log is valid
import fs from 'node:fs';
import { createRequire } from 'node:module';
import Ajv2020 from 'ajv/dist/2020.js';
import addFormats from 'ajv-formats';

const require = createRequire(import.meta.url);
const schemaFile = require.resolve('@microsoft/sarif-multitool-linux/sarif-2.1.0.json');
const schema = JSON.parse(fs.readFileSync(schemaFile, 'utf8'));
const ajv = new Ajv2020({ allErrors: true, strict: false });
addFormats(ajv);
const validate = ajv.compile(schema);

export function validateSarif(log) {
  return validate(log) ? [] : validate.errors;
}
