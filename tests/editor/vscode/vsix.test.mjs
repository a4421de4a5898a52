// The .vsix as built: what it holds, that its client needs nothing from
// outside the extension, and that packing it again in another folder, under
// another umask, gives the same bytes.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { builtinModules } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const source = path.resolve(here, '../../..');
const build = process.env.DICHECK_BUILD ?? path.join(source, 'build');
const version = /project\(dicheck VERSION ([0-9.]+)/.exec(fs.readFileSync(path.join(source, 'CMakeLists.txt'), 'utf8'))[1];
const vsix = process.env.DICHECK_VSIX ?? path.join(build, `dicheck-${version}.vsix`);
const server = process.env.DICHECK_LSP ?? path.join(build, 'dicheck-lsp.js');

function unzip(...args) {
  const run = spawnSync('unzip', args, { maxBuffer: 1 << 26 });
  assert.equal(run.status, 0, `unzip ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}
const entry = (name) => unzip('-p', vsix, name);

describe('the .vsix', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dicheck-vsix-'));
  after(() => fs.rmSync(work, { recursive: true, force: true }));

  test('holds the manifest, the client, the server, the grammar, the README with its picture and the licences', () => {
    assert.deepEqual(unzip('-Z1', vsix).toString().trim().split('\n').sort(), [
      '[Content_Types].xml', 'extension.vsixmanifest', 'extension/LICENSE.txt', 'extension/ThirdPartyNotices.txt',
      'extension/dicheck-lsp.js', 'extension/extension.js', 'extension/language-configuration.json',
      'extension/package.json', 'extension/readme.md', 'extension/screenshot-quick-fix.png', 'extension/screenshot.png',
      'extension/syntaxes/satori.tmLanguage.json',
    ]);
    assert.deepEqual(entry('extension/dicheck-lsp.js'), fs.readFileSync(server), 'the server is the one built');
    const notices = entry('extension/ThirdPartyNotices.txt').toString();
    for (const name of ['vscode-languageclient', 'vscode-jsonrpc', 'vscode-languageserver-protocol', 'Lua']) {
      assert.match(notices, new RegExp(name), `the notices name ${name}`);
    }
  });

  test("its manifest has the project's version, VS Code 1.91 and the language satori with the CP932 defaults", () => {
    const manifest = JSON.parse(entry('extension/package.json'));
    assert.equal(manifest.name, 'dicheck');
    assert.equal(manifest.version, version);
    assert.equal(manifest.engines.vscode, '^1.91.0');
    assert.deepEqual(manifest.activationEvents, ['onLanguage:satori']);
    assert.equal(manifest.main, './extension.js');
    const [language] = manifest.contributes.languages;
    assert.equal(language.id, 'satori');
    assert.deepEqual(language.filenamePatterns, ['**/ghost/master/**/dic*.txt', '**/satori_conf.txt']);
    const defaults = manifest.contributes.configurationDefaults['[satori]'];
    assert.equal(defaults['files.encoding'], 'shiftjis');
    assert.equal(defaults['files.autoGuessEncoding'], true);
    assert.deepEqual(defaults['files.candidateGuessEncodings'], ['utf8', 'shiftjis']);
    assert.ok(manifest.contributes.grammars.some((grammar) => grammar.language === 'satori'));
    assert.equal(manifest.dependencies, undefined, 'nothing for VS Code to install');
  });

  test('its client loads only vscode and modules of Node itself, and starts the server file of the extension', () => {
    const client = entry('extension/extension.js').toString();
    const required = new Set([...client.matchAll(/\brequire\(["']([^"']+)["']\)/g)].map((match) => match[1]));
    const outside = [...required].filter((name) => name !== 'vscode' && !builtinModules.includes(name.replace(/^node:/, '')));
    assert.deepEqual(outside, []);
    assert.ok(required.has('vscode'));
    assert.match(client, /asAbsolutePath\("dicheck-lsp\.js"\)/);
  });

  test('packed again in another folder, under umask 077, it is the same byte for byte', () => {
    const again = path.join(work, 'another build', 'dicheck.vsix');
    const definitions = {
      SOURCE_DIR: path.join(source, 'editor/vscode'), EDITOR_DIR: path.join(source, 'editor'), SERVER: server,
      VERSION: version, ESBUILD: process.env.ESBUILD ?? 'esbuild', NODE: process.execPath,
      STRIP_NONDETERMINISM: process.env.STRIP_NONDETERMINISM ?? 'strip-nondeterminism', PROJECT_DIR: source,
      STAGE: path.join(work, 'another build', 'stage'), OUTPUT: again,
    };
    fs.mkdirSync(path.dirname(again), { recursive: true });
    const cmake = process.env.CMAKE ?? 'cmake';
    const args = [...Object.entries(definitions).map(([name, value]) => `-D${name}=${value}`),
      '-P', path.join(source, 'editor/vscode/package_vsix.cmake')];
    // The date of the entries as the build gave them, which was the last
    // commit's when the .vsix was made (entries are dated in UTC).
    const listed = unzip('-Z', '-T', vsix).toString().split('\n').find((line) => line.endsWith(' extension/package.json'));
    const [, date, time] = /(\d{8})\.(\d{6})/.exec(listed);
    const epoch = Date.UTC(date.slice(0, 4), date.slice(4, 6) - 1, date.slice(6), time.slice(0, 2), time.slice(2, 4), time.slice(4)) / 1000;
    const run = spawnSync('sh', ['-c', 'umask 077 && exec "$@"', 'sh', cmake, ...args],
      { encoding: 'utf8', env: { ...process.env, SOURCE_DATE_EPOCH: String(epoch), TZ: 'Etc/GMT-14' } });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.ok(fs.readFileSync(again).equals(fs.readFileSync(vsix)), `${again} differs from ${vsix}`);
  });
});
