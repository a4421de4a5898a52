// Quick fixes and rename on the largest ghost of the corpus, over stdio as
// an editor asks for them once the ghost is checked: the answer time of a
// code action on each finding that names something undefined (target
// 100 ms), and of a rename of its talk with the most references, across the
// ghost (target 1 s). Prints figures and their ratios to the targets; it
// never passes or fails.
//   node bench/editor/bench_edits.cjs [rounds]
// The paths come from DICHECK_LSP, DICHECK_WEB_MODULE and DICHECK_CORPUS.
'use strict';
const path = require('node:path');
const { performance } = require('node:perf_hooks');
const { SymbolKind } = require('../../editor/node_modules/vscode-languageserver');
const { LspClient, uriOf } = require('../../tests/editor/server/lsp_client.cjs');
const { largestGhost } = require('./largest_ghost.cjs');
const { median, spread } = require('./figures.cjs');

const rounds = Number(process.argv[2] ?? 5);
const TARGET_CODE_ACTION_MS = 100;
const TARGET_RENAME_MS = 1000;
const FIXED = new Set(['undefined-talk', 'undefined-choice', 'undefined-variable']);



async function timed(call) {
  const start = performance.now();
  const result = await call();
  return { took: performance.now() - start, result };
}

// Of the ghost's talks (from symbol search), the one with the most references.
async function mostNamedTalk(client) {
  const symbols = await client.request('workspace/symbol', { query: '' });
  let best = null;
  // Talks are functions in the symbols' kinds.
  for (const symbol of symbols.filter((s) => s.kind === SymbolKind.Function)) {
    const at = { textDocument: { uri: symbol.location.uri }, position: symbol.location.range.start };
    const references = await client.request('textDocument/references', { ...at, context: { includeDeclaration: true } });
    if (!best || references.length > best.count) best = { at, count: references.length, name: symbol.name };
  }
  return best;
}

async function main() {
  const ghost = await largestGhost(process.env.DICHECK_CORPUS);
  const client = await LspClient.start(process.env.DICHECK_LSP, ghost.root, { locale: 'en' });
  await client.until(() => client.messages('window/logMessage')
    .some((message) => message.params.message.startsWith(`dicheck: checked ${ghost.root}:`)), 'the first whole check', 60000);
  const findings = [...client.diagnostics.entries()]
    .flatMap(([uri, diagnostics]) => diagnostics.filter((d) => FIXED.has(d.code)).map((diagnostic) => ({ uri, diagnostic })));
  const codeActions = [];
  let actions = 0;
  for (let round = 0; round < rounds; round++) {
    for (const { uri, diagnostic } of findings) {
      const { took, result } = await timed(() => client.request('textDocument/codeAction',
        { textDocument: { uri }, range: diagnostic.range, context: { diagnostics: [diagnostic] } }));
      codeActions.push(took);
      if (round === 0) actions += result.length;
    }
  }
  const talk = await mostNamedTalk(client);
  const renames = [];
  let edits = 0;
  for (let round = 0; round < rounds; round++) {
    const { took, result } = await timed(() => client.request('textDocument/rename', { ...talk.at, newName: `ベンチ${round}` }));
    renames.push(took);
    edits = Object.values(result.changes).reduce((sum, list) => sum + list.length, 0);
  }
  await client.stop();

  console.log(`ghost: ${path.basename(ghost.root)}: ${ghost.dictionaries.length} dictionaries, ${(ghost.bytes / 1000).toFixed(0)} KB`);
  console.log(`${rounds} rounds; ${findings.length} findings with quick fixes (${actions} actions); ` +
    `the talk renamed: ${talk.name}, ${talk.count} references, ${edits} edits`);
  console.log();
  const codeAction = median(codeActions);
  const rename = median(renames);
  console.log(`code action answered:     ${spread(codeActions)}   (${(codeAction / TARGET_CODE_ACTION_MS).toFixed(2)} of the ${TARGET_CODE_ACTION_MS} ms target)`);
  console.log(`rename answered:          ${spread(renames)}   (${(rename / TARGET_RENAME_MS).toFixed(2)} of the ${TARGET_RENAME_MS} ms target)`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
