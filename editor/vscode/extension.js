'use strict';
// The VS Code side of dicheck: starts the language server shipped inside the
// extension with VS Code's own Node, and watches how dictionaries were decoded.
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

async function activate(context) {
  const server = { module: context.asAbsolutePath('dicheck-lsp.js'), transport: TransportKind.ipc };
  // The server registers the files it watches itself.
  client = new LanguageClient('dicheck', 'dicheck', { run: server, debug: server }, {
    documentSelector: [{ scheme: 'file', language: 'satori' }, { scheme: 'untitled', language: 'satori' }],
  });
  context.subscriptions.push(
    vscode.workspace.onDidOpenTextDocument((document) => checkDecoding(document)));
  vscode.workspace.textDocuments.forEach((document) => checkDecoding(document));
  await client.start();
}

function deactivate() {
  return client?.stop();
}

// The checker reads a dictionary as CP932 when all of it is valid CP932, else
// as UTF-8. The defaults in package.json make VS Code guess between the two
// only; releases before files.candidateGuessEncodings guess among all it
// knows, and may take a short CP932 file for a Latin one. Such a document is
// named to the user, who can reopen it in the encoding the checker uses.
// VS Code reads CP932's user-defined characters but writes each as "?", so
// a file that has them is named too.
const told = new Set();

async function checkDecoding(document) {
  if (document.languageId !== 'satori' || document.uri.scheme !== 'file' || document.isDirty) return;
  const key = document.uri.toString();
  if (told.has(key)) return;
  let bytes;
  try {
    bytes = await vscode.workspace.fs.readFile(document.uri);
  } catch {
    return;
  }
  const expected = decodeAsChecker(bytes);
  if (expected === null || document.isDirty) return;
  const name = vscode.workspace.asRelativePath(document.uri);
  const ja = vscode.env.language.startsWith('ja');
  const lines = (text) => text.replace(/\r\n?/g, '\n');
  if (lines(document.getText()) !== lines(expected.text)) {
    told.add(key);
    const message = ja
      ? `${name} は ${expected.label} ですが、別のエンコードで開かれました。「エンコード付きで再度開く」で ${expected.label} を選ぶと、書かれたとおりに表示されます。`
      : `${name} is ${expected.label} but was opened in another encoding. Choose ${expected.label} under "Reopen with Encoding" to show it as written.`;
    const action = ja ? 'エンコードを変更' : 'Change Encoding';
    if (await vscode.window.showWarningMessage(message, action) === action) {
      await vscode.window.showTextDocument(document);
      await vscode.commands.executeCommand('workbench.action.editor.changeEncoding');
    }
    return;
  }
  const userDefined = expected.cp932 ? (expected.text.match(/[\ue000-\uf8ff]/g) ?? []).length : 0;
  if (userDefined > 0) {
    told.add(key);
    await vscode.window.showWarningMessage(ja
      ? `${name} には CP932 の外字（ユーザー定義文字）が ${userDefined} 字あります。VS Code で保存すると、それぞれ「?」になります。`
      : `${name} has ${userDefined} user-defined CP932 characters; saving it in VS Code writes each of them as "?".`);
  }
}

// The text as the checker reads it, or null where the decoders of this Node
// cannot tell (no Shift_JIS decoder, or a byte order mark, which VS Code
// honours before anything else).
function decodeAsChecker(bytes) {
  if (bytes.length >= 3 && bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return null;
  let shiftJis;
  try {
    shiftJis = new TextDecoder('shift_jis', { fatal: true });
  } catch {
    return null;
  }
  try {
    return { text: shiftJis.decode(bytes), label: 'Japanese (Shift JIS)', cp932: true };
  } catch {
    return { text: new TextDecoder('utf-8').decode(bytes), label: 'UTF-8', cp932: false };
  }
}

module.exports = { activate, deactivate };
