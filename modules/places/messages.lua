-- What a finding says, in Japanese and English: the one source of the
-- sentences that dicheck-ghost's formats, the page and the language server
-- show for the report's lines. {name} marks where a value goes in.
--
-- messages.Languages: the languages, "ja" and "en".
-- messages.of(entry, language) -> { say, didYouMean, printAsText }
--   entry: a report entry (places.report_places) or an unused directive's
--   (ghost.decisions); say: its sentence; didYouMean: the names it may have
--   meant, when the entry has suggestions (places.meant), else nil;
--   printAsText: how to print an undefined variable's name as text, when it
--   reads as text, else nil.
-- messages.text(entry, language) -> the sentence with the names it may have
--   meant after it, as one line.
local fieldsOf = require "places.report_fields"

local messages = {}

messages.Languages = { "ja", "en" }

local Words = {
  ja = {
    ["not-found"] = "このファイルを開けないか、読めませんでした。",
    ["syntax-error"] = "{line} 行目 {col} バイト目の手前で、書き方が正しくなくなっています。",
    ["paren-not-closed"] = "「（」が閉じられないまま、ファイルが終わっています。",
    ["unused-variable"] = "変数「{name}」に値を入れていますが、どこでも使われていません（{tag} の {row} 行目）。",
    ["undefined-variable"] = "変数「{name}」を使っていますが、どこでも値を入れていません（{tag} の {row} 行目）。",
    ["undefined-talk"] = "「＞{name}」で飛ぶ先のトークがありません。「＊{name}」はどのファイルにもありません（{tag} の {row} 行目）。",
    ["undefined-choice"] = "選択肢「{name}」を選んでも、行き先のトークがありません。「＊{name}」はどのファイルにもありません（{tag} の {row} 行目）。",
    ["unused-directive"] = "{line} 行目の「＃dicheck-」の指示は、どの項目も隠していないか、ないコードを挙げています。消すか直してください。",
    didYouMean = "もしかして: {names}",
    nameSeparator = "、",
    printAsText = "文として表示するなら、括弧を両方とも φ で書きます: φ（{name}φ）",
    withMeant = "{say}{meant}",
  },
  en = {
    ["not-found"] = "This file could not be opened or read.",
    ["syntax-error"] = "The text stops being valid just before line {line}, byte {col}.",
    ["paren-not-closed"] = "A \"（\" is never closed before the file ends.",
    ["unused-variable"] = "The variable \"{name}\" is set but never used (line {row} of {tag}, counted from its head line).",
    ["undefined-variable"] = "The variable \"{name}\" is used but never set (line {row} of {tag}, counted from its head line).",
    ["undefined-talk"] = "The jump \"＞{name}\" goes to a talk that does not exist: no file has \"＊{name}\" (line {row} of {tag}, counted from its head line).",
    ["undefined-choice"] = "The choice \"{name}\" leads to a talk that does not exist: no file has \"＊{name}\" (line {row} of {tag}, counted from its head line).",
    ["unused-directive"] = "The \"＃dicheck-\" directive on line {line} hides nothing, or names a code that does not exist: remove or fix it.",
    didYouMean = "Did you mean: {names}",
    nameSeparator = ", ",
    printAsText = "To print it as text, write both brackets with φ: φ（{name}φ）",
    withMeant = "{say} {meant}",
  },
}

-- A template with its marks filled in from `values`; a mark without a value
-- stays as it is. Values go in as they are, "%" included.
local function fill(template, values)
  return (template:gsub("{(%w+)}", values))
end

function messages.of(entry, language)
  local words = Words[language]
  local said = { say = fill(words[entry.code], fieldsOf(entry)) }
  local suggestions = entry.suggestions
  if suggestions and #suggestions > 0 then
    said.didYouMean = fill(words.didYouMean, { names = table.concat(suggestions, words.nameSeparator) })
  end
  if entry.readsAsText then
    said.printAsText = fill(words.printAsText, { name = entry.name })
  end
  return said
end

function messages.text(entry, language)
  local said = messages.of(entry, language)
  if not said.didYouMean then
    return said.say
  end
  return fill(Words[language].withMeant, { say = said.say, meant = said.didYouMean })
end

return messages
