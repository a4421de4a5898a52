// The language server: LSP over the transport the client chose (--stdio,
// --node-ipc, --socket), with the checks in worker threads.
'use strict';
const {
  CodeActionKind, createConnection, DidChangeWatchedFilesNotification, FileChangeType, MessageType,
  ShowMessageNotification, TextDocuments, TextDocumentSyncKind,
} = require('vscode-languageserver/node');
const { TextDocument } = require('vscode-languageserver-textdocument');
const { CheckPool } = require('./check_pool.js');
const { openDocumentBytes } = require('./open_document_bytes.js');
const { GhostChecks } = require('./ghost_checks.js');
const { definitions, references } = require('./navigation.js');
const { hover } = require('./hover.js');
const { quickFixes } = require('./quick_fixes.js');
const { prepareRename, rename } = require('./rename.js');
const { fileText, unwritableIn } = require('./file_text.js');
const { documentSymbols, workspaceSymbols } = require('./symbols.js');
const { completions } = require('./completion.js');
const { languageOf, say } = require('./words.js');
const { joinRelative, pathOfUri, uriOfPath } = require('./paths.js');
const { isFolder } = require('./disk.js');

const TRIGGERS = ['（', '＞'];
// The command of a quick fix in a file that is not open: the server has the
// client apply its edit (workspace/applyEdit), which opens the file there.
const APPLY_EDIT = 'dicheck.applyEdit';

function folderPaths(params) {
  const uris = params.workspaceFolders
    ? params.workspaceFolders.map((folder) => folder.uri)
    : [params.rootUri].filter(Boolean);
  return uris.map(pathOfUri).filter(Boolean);
}

function firstLine(text) {
  return text.split('\n').find((line) => line.trim() !== '') || '';
}

const USAGE = 'usage: node dicheck-lsp.js --stdio | --node-ipc | --socket=PORT | --pipe=NAME\n';

// The connection over the transport on the command line, or null after
// saying how to give one.
function connectionOrUsage() {
  try {
    return createConnection();
  } catch {
    process.stderr.write(USAGE);
    process.exitCode = 2;
    return null;
  }
}

function startServer(workerFile) {
  const connection = connectionOrUsage();
  if (!connection) return;
  const documents = new TextDocuments(TextDocument);
  const openUris = new Map();
  const openedVersions = new Map();
  const lastFailure = new Map();
  const pool = new CheckPool(workerFile);
  let language = 'en';
  let hierarchicalSymbols = false;
  let watchesFiles = false;
  let checks = null;

  const uriOf = (filePath) => openUris.get(filePath) || uriOfPath(filePath);

  function openPaths() {
    return documents.all().map((document) => pathOfUri(document.uri)).filter(Boolean);
  }

  function openBytes(paths) {
    return openDocumentBytes(paths.map((filePath) => [filePath, documents.get(openUris.get(filePath)).getText()]));
  }

  const labelOf = (target) => (target.kind === 'ghost' ? target.root : target.path);

  // A failed run is said once, until the check of that target succeeds again.
  function failed(target, result) {
    const label = labelOf(target);
    const detail = result.crash
      ? say(language, 'errorCrashed', { detail: result.crash })
      : `${say(language, 'errorRun', { status: result.status })} ${firstLine(result.stderr)}`;
    const message = `dicheck: ${say(language, 'checkFailed', { ghost: label })} ${detail}`;
    connection.console.error(`${message}\n${result.stderr || result.crash || ''}`);
    if (lastFailure.get(label) !== message) {
      connection.sendNotification(ShowMessageNotification.type, { type: MessageType.Error, message });
    }
    lastFailure.set(label, message);
  }

  function checked(target, result) {
    lastFailure.delete(labelOf(target));
    const found = result.places ? `${result.files.length} files, ${result.places.report.length} report lines` : result.error;
    connection.console.log(`dicheck: checked ${labelOf(target)}: ${found}`);
  }

  function publish(filePath, diagnostics) {
    connection.sendDiagnostics({ uri: uriOf(filePath), diagnostics });
  }

  // The check of a document and the document's name in it, or null.
  function checkAt(uri) {
    const filePath = pathOfUri(uri);
    return filePath && checks.checkOf(filePath);
  }

  // The same once the checks of the document's text have come: an edit is
  // made from the places of the text as it now stands.
  async function settledCheckAt(uri) {
    const filePath = pathOfUri(uri);
    if (filePath) await checks.settled(filePath);
    return checkAt(uri);
  }

  function fileUriOf(result) {
    return (file) => uriOf(joinRelative(result.folder, file));
  }

  // A file's text as the editor has it: the open document's, else the file's.
  async function textOfPath(filePath) {
    const document = documents.get(uriOf(filePath));
    return document ? document.getText() : fileText(filePath);
  }

  // The document's lines without their ends, and the file's line end (a
  // file without one gets SATORI's CR LF).
  async function documentLines(uri) {
    const text = await textOfPath(pathOfUri(uri));
    return { lines: text.split(/\r\n|\r|\n/), lineEnd: (text.match(/\r\n|\r|\n/) || ['\r\n'])[0] };
  }

  // A document's lines, without their line ends; '' past its end.
  async function linesOf(uri) {
    const { lines } = await documentLines(uri);
    return (line) => lines[line] ?? '';
  }

  connection.onInitialize((params) => {
    const capabilities = params.capabilities || {};
    language = languageOf(params.locale);
    hierarchicalSymbols = Boolean(capabilities.textDocument?.documentSymbol?.hierarchicalDocumentSymbolSupport);
    watchesFiles = Boolean(capabilities.workspace?.didChangeWatchedFiles?.dynamicRegistration);
    checks = new GhostChecks(pool, { openPaths, openBytes, publish, failed, checked }, language);
    connection.onInitialized(() => {
      if (watchesFiles) {
        connection.client.register(DidChangeWatchedFilesNotification.type, { watchers: [{ globPattern: '**/*' }] });
      }
      for (const folder of folderPaths(params)) checks.discover(folder);
      if (capabilities.workspace?.workspaceFolders) {
        connection.workspace.onDidChangeWorkspaceFolders((event) => {
          for (const folder of event.added) {
            const folderPath = pathOfUri(folder.uri);
            if (folderPath) checks.discover(folderPath);
          }
        });
      }
    });
    return {
      capabilities: {
        textDocumentSync: TextDocumentSyncKind.Incremental,
        definitionProvider: true,
        referencesProvider: true,
        hoverProvider: true,
        documentSymbolProvider: true,
        workspaceSymbolProvider: true,
        completionProvider: { triggerCharacters: TRIGGERS },
        codeActionProvider: { codeActionKinds: [CodeActionKind.QuickFix] },
        executeCommandProvider: { commands: [APPLY_EDIT] },
        renameProvider: { prepareProvider: true },
        workspace: { workspaceFolders: { supported: true, changeNotifications: true } },
      },
      serverInfo: { name: 'dicheck' },
    };
  });

  documents.onDidOpen(({ document }) => {
    const filePath = pathOfUri(document.uri);
    if (!filePath) return;
    openUris.set(filePath, document.uri);
    openedVersions.set(document.uri, document.version);
    checks.documentOpened(filePath);
  });
  documents.onDidChangeContent(({ document }) => {
    const filePath = pathOfUri(document.uri);
    // Opening a document also reports its content, which the open has checked.
    if (!filePath || openedVersions.get(document.uri) === document.version) return;
    openedVersions.delete(document.uri);
    checks.documentChanged(filePath);
  });
  documents.onDidClose(({ document }) => {
    const filePath = pathOfUri(document.uri);
    if (!filePath) return;
    openUris.delete(filePath);
    openedVersions.delete(document.uri);
    checks.documentClosed(filePath);
  });

  connection.onDidChangeWatchedFiles(({ changes }) => {
    for (const change of changes) {
      const filePath = pathOfUri(change.uri);
      if (filePath) checks.diskChanged(filePath, change.type === FileChangeType.Created && isFolder(filePath));
    }
  });

  connection.onDefinition(({ textDocument, position }) => {
    const at = checkAt(textDocument.uri);
    return at ? definitions(at.result.index, at.file, position, fileUriOf(at.result)) : null;
  });
  connection.onReferences(({ textDocument, position, context }) => {
    const at = checkAt(textDocument.uri);
    return at ? references(at.result.index, at.file, position, context.includeDeclaration, fileUriOf(at.result)) : null;
  });
  connection.onHover(({ textDocument, position }) => {
    const at = checkAt(textDocument.uri);
    return at ? hover(at.result.index, at.result.findings(at.file), at.file, position, language) : null;
  });
  connection.onCodeAction(async ({ textDocument, context }) => {
    const at = await settledCheckAt(textDocument.uri);
    if (!at) return null;
    const unwritable = await unwritableIn(pathOfUri(textDocument.uri));
    const actions = quickFixes(at.result.findings(at.file), context.diagnostics, await documentLines(textDocument.uri),
      (name) => unwritable(name) === null, textDocument.uri, language);
    if (documents.get(textDocument.uri)) return actions;
    return actions.map(({ edit, ...action }) =>
      ({ ...action, command: { title: action.title, command: APPLY_EDIT, arguments: [edit] } }));
  });
  connection.onPrepareRename(async ({ textDocument, position }) => {
    const at = await settledCheckAt(textDocument.uri);
    if (!at) return null;
    const lineText = (await linesOf(textDocument.uri))(position.line);
    return prepareRename(at.result.index, at.file, position, lineText, language);
  });
  connection.onRenameRequest(async ({ textDocument, position, newName }) => {
    const at = await settledCheckAt(textDocument.uri);
    if (!at) return null;
    const files = {
      textOf: (file) => textOfPath(joinRelative(at.result.folder, file)),
      unwritableIn: (file) => unwritableIn(joinRelative(at.result.folder, file)),
      uriOf: fileUriOf(at.result),
    };
    const lineText = (await linesOf(textDocument.uri))(position.line);
    return rename(at.result.index, at.file, position, newName, lineText, files, language);
  });
  connection.onExecuteCommand(async ({ command, arguments: [edit] = [] }) => {
    if (command === APPLY_EDIT && edit) await connection.workspace.applyEdit(edit);
    return null;
  });
  connection.onDocumentSymbol(({ textDocument }) => {
    const at = checkAt(textDocument.uri);
    const document = documents.get(textDocument.uri);
    if (!at || !document) return null;
    const lineLength = (line) => document.getText({ start: { line, character: 0 }, end: { line: line + 1, character: 0 } })
      .replace(/\r?\n$|\r$/, '').length;
    return documentSymbols(at.result.index, at.file, lineLength, language, hierarchicalSymbols, textDocument.uri);
  });
  connection.onWorkspaceSymbol(({ query }) => workspaceSymbols(
    checks.allResults().map((result) => ({ index: result.index, uriOf: fileUriOf(result) })), query, language));
  connection.onCompletion(({ textDocument, position }) => {
    const at = checkAt(textDocument.uri);
    const document = documents.get(textDocument.uri);
    if (!at || !document) return null;
    const before = document.getText({ start: { line: position.line, character: 0 }, end: position });
    return completions(at.result.index, before, position.line, language);
  });

  connection.onShutdown(() => {
    checks.close();
    pool.close();
  });

  // Whatever goes wrong in one request or check, the server goes on.
  process.on('uncaughtException', (error) => connection.console.error(`dicheck: ${error.stack || error}`));
  process.on('unhandledRejection', (error) => connection.console.error(`dicheck: ${(error && error.stack) || error}`));

  documents.listen(connection);
  connection.listen();
  connection.console.log('dicheck language server started');
}

module.exports = { startServer };
