// What the quick fixes need to know of a directive line to edit it. The
// ghost module decides what a directive means (modules/ghost/); this only
// finds a line's kind and where its list of codes or names ends.
'use strict';

const HEAD = '＃dicheck-';

// lineText -> { kind, listStart, listEnd } or null when the line is no
// directive: kind as written after the head; the list lies from listStart
// (after the kind) to listEnd (before its trailing spaces and a reason).
function directiveLine(lineText) {
  if (!lineText.startsWith(HEAD)) return null;
  const kind = lineText.slice(HEAD.length).match(/^[A-Za-z-]*/)[0];
  const reason = lineText.search(/[ \t]--([ \t]|$)/);
  const listStart = HEAD.length + kind.length;
  const listEnd = Math.max(listStart, (reason < 0 ? lineText : lineText.slice(0, reason)).trimEnd().length);
  return { kind, listStart, listEnd };
}

module.exports = { directiveLine, HEAD };
