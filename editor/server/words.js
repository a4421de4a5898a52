// What the server says, in Japanese or English: the page's words where the
// page says the same (web/messages.js), and the server's own beside them.
// What a finding says comes with it from the checker's modules.
'use strict';
require('../../web/messages.js');

const { MESSAGES: PAGE, fillMessage } = globalThis;

const OWN = {
  ja: {
    hoverVariable: '変数「{name}」— 値を入れている場所: {assigned} か所、使っている場所: {read} か所',
    hoverTalk: 'トーク「{name}」— この名前のトーク: {sections} 個',
    hoverWordGroup: '単語群「{name}」— 単語: {words} 個',
    hoverSatori: '「{name}」は里々が用意している名前です。',
    kindVariable: '変数',
    kindTalk: 'トーク',
    kindWordGroup: '単語群',
    unnamedTalk: 'ランダムトーク',
    checkFailed: '{ghost} を調べられませんでした。',
    fixChangeTo: '「{name}」に直す',
    fixPrintAsText: '文として表示する',
    fixIgnore: 'この指摘を無視する',
    fixIgnoreEverywhere: 'どこでも無視する',
    fixRemoveDirective: 'ディレクティブを取り除く',
    renameNoName: 'ここには名前を変えられる名前がありません。',
    renameRunTime: 'この名前は実行するときに組み立てられるので、名前を変えられません。',
    renameSatori: '「{name}」は里々が用意している名前なので、名前を変えられません。',
    renameBadName: '「{name}」は名前にできません。区切り（, 、 ､ ，）、タブ、改行、「（」は入れられません。',
    renameTaken: '「{name}」はもう同じ種類の別のものの名前です。名前を変えると二つが一つになってしまいます。',
    renameNotAsWritten: '「{name}」が書かれたとおりに読まれていない場所があるので（{file} の {line} 行目）、名前を変えられません。',
    renameNotInFile: '「{name}」の「{character}」は CP932 にない文字なので、CP932 のファイル {file} には書けません。',
  },
  en: {
    hoverVariable: 'Variable "{name}" — places that set it: {assigned}; places that use it: {read}',
    hoverTalk: 'Talk "{name}" — sections of this name: {sections}',
    hoverWordGroup: 'Word group "{name}" — words: {words}',
    hoverSatori: '"{name}" is a name SATORI provides.',
    kindVariable: 'variable',
    kindTalk: 'talk',
    kindWordGroup: 'word group',
    unnamedTalk: 'random talk',
    checkFailed: '{ghost} could not be checked.',
    fixChangeTo: 'Change to {name}',
    fixPrintAsText: 'Print as text',
    fixIgnore: 'Ignore this finding',
    fixIgnoreEverywhere: 'Ignore everywhere',
    fixRemoveDirective: 'Remove directive',
    renameNoName: 'There is no name to rename here.',
    renameRunTime: 'This name is built when SATORI runs it, so it cannot be renamed.',
    renameSatori: '"{name}" is a name SATORI provides, so it cannot be renamed.',
    renameBadName: '"{name}" cannot be a name: it may hold no delimiter (, 、 ､ ，), tab, line break or "（".',
    renameTaken: '"{name}" already names something else of the same kind; renaming would make the two one.',
    renameNotAsWritten: '"{name}" is not read as it is written in one place ({file}, line {line}), so it cannot be renamed.',
    renameNotInFile: '"{name}" cannot be written into {file}, a CP932 file: CP932 has no "{character}".',
  },
};

// Japanese for a Japanese locale ("ja", "ja-JP"); without one from the
// client, the locale of the server's environment decides.
function languageOf(locale, env = process.env) {
  const chosen = locale || env.LC_ALL || env.LC_MESSAGES || env.LANG || '';
  return /^ja([-_.@]|$)/i.test(chosen) ? 'ja' : 'en';
}

// The words of `key` with {name} marks filled in from `values`, as text.
function say(language, key, values) {
  return fillMessage(OWN[language][key] ?? PAGE[language][key], values);
}

module.exports = { languageOf, say };
