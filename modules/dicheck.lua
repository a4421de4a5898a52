-- dicheck: checks SATORI dictionary files and reports files that do not open,
-- syntax errors, and variables that are never read or never assigned.
-- Loading this module performs one whole run.
--
-- The places entry point runs this module with an observer, a table, instead
-- of the command-line words (which are strings); the observer's `arguments`,
-- when it has them, are the command line. The grammar then records
-- where each element, line and section begins, and the observer is told of
-- every prepared text, every report line and, in the first pass, every
-- occurrence of a name; it writes the run's result instead of the report.
local observer = type((...)) == "table" and (...) or nil

local lpeg = require "lpeglabel"
local relabel = require "relabel"
local Text = require "dicheck.text"
local ReportOutput = require "dicheck.report_output"
local reportName = require "dicheck.report_name"
local StringBuffer = require "string_buffer"
local argparse = require "argparse"
local choices = require "dicheck.choices"
local pluginNames = require "dicheck.plugins"

local P, R, S, V, T = lpeg.P, lpeg.R, lpeg.S, lpeg.V, lpeg.T
local Ct, Cg, Cp = lpeg.Ct, lpeg.Cg, lpeg.Cp

local Sep = "\t"
local NewLine = ReportOutput.NewLine

local concat, format = table.concat, string.format

local END = -P(1)

-- Dictionary grammar --------------------------------------------------------

local Ascii = R "\0\127"
local MBHead = R "\194\244"
local MBData = R "\128\191"
local NL = P "\n"
local Char = (Ascii + MBHead * MBData ^ 1) - NL
local Space = S " \t" + P "　"
local Tab = P "\t" + P "【タブ】"
local Equal = P "＝"
local Empty = Space ^ 0 * NL
-- Only full-width parentheses enclose references: SATORI reads "(" and ")"
-- as text.
local ValueHead = P "（"
local ValueTail = P "）"
local TalkHead = P "＊"
local WordListHead = P "＠"
local Head = TalkHead + WordListHead
-- A head's name runs to the first tab or the line end; "＊" and "＠" after the
-- first mark belong to it, as in SATORI.
local Name = (-(NL + Tab) * Char) ^ 1
local LogicalOperator = P "＆＆" + P "&&" + P "｜｜" + P "||"
local ComparisonOperator = P "＝＝" + P "==" + P "！＝" + P "!=" + P "＞＝" + P ">="
  + P "＜＝" + P "<=" + P "＞" + P ">" + P "＜" + P "<"
local Escape = P "φφ" ^ 0 * (P "φ" * (ValueHead + ValueTail)) ^ 1

-- With an observer, the record that p is part of also holds `at`, the
-- position where p begins; without one, p as it is.
local function at(p)
  if observer then
    return Cg(Cp(), "at") * p
  end
  return p
end

-- With an observer, a section also holds `stop`, the position after it.
local SectionStop = observer and Cg(Cp(), "stop") or P(true)
-- A talk always holds `start`, the position of its head: the analysis looks
-- for "\q[" choices only in the talks that hold one. (A position taken
-- before the talk's lines costs far less than one after them.)
local TalkStart = Cg(Cp(), "start")

-- One value rule: a row of element records, each a parenthesised group (read
-- with the inner rule) or a run of text that ends at the stop set.
local function valueRule(inner, stop)
  local group = ValueHead * Ct((V(inner) + NL) ^ 0) * (ValueTail + T "ValueTail")
  local text = (Escape + (Char - stop)) ^ 1
  return (Ct(at(Cg(group, "var") + Cg(text, "name")))) ^ 1
end

local function valueGrammar(outer, inner, outerStop)
  return P {
    outer,
    [outer] = valueRule(inner, outerStop),
    [inner] = valueRule(inner, ValueHead + ValueTail),
  }
end

local LValue = valueGrammar("lvalue1", "lvalue2", ValueHead + Equal + Tab)
local RValue = valueGrammar("rvalue1", "rvalue2", ValueHead)
local ConditionValue = valueGrammar("conditionvalue1", "conditionvalue2",
  ValueHead + Equal + Tab + LogicalOperator + ComparisonOperator)

local Condition1 = Ct(ConditionValue * (Ct(Cg(ComparisonOperator, "comparison")) * ConditionValue) ^ 0)
local Condition = Ct(Condition1 * (Ct(Cg(LogicalOperator, "logical")) * Condition1) ^ 0)
local Declare = P "＄" * Cg(Ct(LValue), "l") * (Tab + Equal) * Cg(Ct(RValue), "r") ^ 0
-- A talk line that begins with "＞" jumps to another talk, one that begins
-- with "＿" offers a choice. Such records are marked `jump` or `choice`, so
-- that the analysis looks at these lines only.
local JumpMark = "＞"
local TalkLine = -Head
  * (Cg(#P(JumpMark) * lpeg.Cc(true), "jump") + Cg(#P "＿" * lpeg.Cc(true), "choice")) ^ -1 * RValue
local Talk = Ct(TalkStart * TalkHead * at(Cg(Name ^ 0, "talktag")) * (Tab * Cg(Condition ^ 0, "condition")) ^ 0 * NL
  * (Ct(at((Declare + TalkLine) * NL)) + Empty) ^ 0 * SectionStop)
local Word = -Head * RValue
local WordList = Ct(WordListHead * at(Cg(Name, "wordtag")) * (Tab * Cg(Condition ^ 0, "condition")) ^ 0 * NL
  * (Ct(at(Word)) * NL + Empty) ^ 0 * SectionStop)
local Grammar = (-Head * Char ^ 1 * NL + Empty) ^ 0
  * Ct((Ct(Cg(Talk, "talk") + Cg(WordList, "word"))) ^ 0) * END

local Error = {
  ValueTail = "\"）\" expected:",
  fail = "syntax error:",
}

-- Reserved-name grammar -----------------------------------------------------
-- A name is reserved when some form, with any of its choices, describes the
-- whole name. Each form therefore carries the end test inside every choice
-- whose spellings can stop at different places; choices whose spellings
-- exclude one another need no such care.

-- The ordered choice of the patterns first .. last of a list. Ordered choice
-- is associative, so the halves are joined as a balanced tree: joining copies
-- both sides, and a long chain joined one by one copies its growing left side
-- at every step.
local function choiceOf(patterns, first, last)
  first, last = first or 1, last or #patterns
  if first == last then
    return patterns[first]
  end
  local middle = (first + last) // 2
  return choiceOf(patterns, first, middle) + choiceOf(patterns, middle + 1, last)
end

-- Every string or pattern given, each followed by the end test, as one choice.
local function whole(...)
  local choices = {}
  for i, alternative in ipairs { ... } do
    choices[i] = P(alternative) * END
  end
  return choiceOf(choices)
end

-- One or more characters before the first occurrence of `closing`, then it.
local function endingIn(closing)
  return (-P(closing) * Char) ^ 1 * closing
end

local VMinus = P "−" + P "－"
local VNumber = R "09" + P "０" + P "１" + P "２" + P "３" + P "４" + P "５" + P "６" + P "７" + P "８" + P "９"
local VInt = (VMinus ^ 0) ^ -1 * VNumber ^ 1
local X = (Char - P "」") ^ 1

local Surface = whole(VInt)
local SatoriValue = whole((S "RSAHC" + P "Ｒ" + P "Ｓ" + P "Ａ" + P "Ｈ" + P "Ｃ") * VNumber ^ 1)
local SatoriValue2 = whole((P "Value" + P "Reference") * VInt)
local SatoriValueCount = whole((S "ARS" + P "Ａ" + P "Ｒ" + P "Ｓ") * P "の数")
local Reserve = whole(P "次" * (P "から" * VNumber * P "回目") ^ 0 * P "のトーク")
local ReserveIf = whole(P "トーク「" * X * P "」の予約有無")
local Date = whole(P "現在" * (P "年" + P "月" + P "日" + P "時" + P "分" + P "秒" + P "曜日"))
local Elapse = whole(P "単純" ^ 0 * (P "起動" + P "累計" + P "ＯＳ起動") * (P "時" + P "分" + P "秒"))
local Random = whole(P "乱数" * VInt * P "～" * VInt)
local Start = whole "起動回数"
local LastTalk = whole "最終トークからの経過秒"
local Exist = whole((P "文" + P "単語群" + P "変数") * P "「" * X * P "」の存在")
-- The value of a variable that may never have been set: its own, or ０, or
-- nothing. Reading it thus reads the variable (see `standing`).
local VariableOr = whole(P "変数「" * X * (P "」か０" + P "」か空文字列"))
local Count = whole((P "文" + P "単語群") * P "「" * X * P "」の数")
local Teach = whole "教わること"
local Misc = whole(
  "引数区切り追加", "引数区切り削除", "スクリプトの一番頭", "呼び出し回数制限", "ジャンプ回数制限",
  "SAORI引数の計算", "デバッグ", "NOTIFYの自動保存", "コミュニケートの検索方法", "Log",
  "RequestLog", "OperationLog", "ResponseLog", "スコープ切り換え時", "さくらスクリプトによるスコープ切り換え時",
  "全タイマ解除", "トーク予約のキャンセル", "会話時サーフェス戻し", "今回は会話時サーフェス戻し", "辞書フォルダ",
  "辞書リロード", "辞書接頭辞", "辞書拡張子", "自動セーブ間隔", "手動セーブ",
  "セーブデータ暗号化", "自動挿入ウェイトタイプ", "自動挿入ウェイトの倍率", "喋り間隔", "喋り間隔誤差",
  "今回は喋らない", "見切れてても喋る", "トーク中のなでられ反応", "なでられ持続秒数", "なでられ反応回数",
  "なでられ時実行イベント", "自動アンカー", "今回は自動アンカー", "タイマ変数はセーブしない", "トーク開始時",
  "トーク終了時", "選択肢開始時", "選択肢終了時", "今回は会話時サーフィス戻し", "会話時サーフィス戻し",
  "今回は自動改行挿入", "自動改行挿入", "外部から実行可能なイベントの接頭辞", "括弧展開サイズ制限", "れしば送信",
  "れしばログ一時保存件数", "自動挿入ウエイトの倍率", "自動挿入ウエイトタイプ", "セーブデータ読み込み")
local Avoid = whole((P "文" + P "単語群") * P "「" * X * P "」の重複回避")
local BalloonOffset = whole(P "BalloonOffset" * VInt)
local ResponseHeader = whole(P "返信ヘッダ「" * X * P "」")
local Timer = whole(endingIn "タイマ")
local DefaultSurface = whole(P "デフォルトサーフェス" * VInt)
local SurfaceAdd = whole(P "サーフェス加算値" * VInt)
local CurrentSurface = whole(P "前回終了時" ^ 0 * P "サーフェス" * VInt)
local Exhaust = whole(P "単語群「" * X * P "」の重複回避枯渇")
local WindowHandle = whole(P "ウィンドウハンドル" * VInt)
local Ghost = whole(endingIn "の存在", endingIn "のサーフェス")
local Introduce = whole("導入済み",
  (P "ゴースト" + P "シェル" + P "バルーン" + P "フォント" + P "ヘッドライセンサ" + P "プラグイン")
  * P "「" * X * P "」の存在")
local IntroduceID = whole(P "導入済み" * P "プラグイン" * P "「" * X * P "」のID")
local Graph = whole(P "使ってるぞグラフ「" * X * P "」の"
  * (P "本体側の名前" + P "相方側の名前" + P "起動回数" + P "単純累計分" + P "起動割合" + P "状態"))
local Info = whole(
  "最終トークからの経過秒", "ゴースト起動時間累計ミリ秒", "Charset", "Sender", "Status",
  "ID", "里々のバージョン", "本体の所在", "pwd", "隣で起動しているゴースト",
  "起動しているゴースト数", "選択ラベル", "選択ID", "選択番号", "countTalk",
  "countNoNameTalk", "countEventTalk", "countOtherTalk", "countWords", "countWord",
  "countVariable", "countAnchor", "countParenthesis", "countLine")
local Byte = whole(P "バイト値、" * VInt)
-- Data of the running ghosts: "FMO", a digit, then anything. SATORI compares
-- after making full-width letters and digits half-width.
local FMO = whole((P "FMO" + P "ＦＭＯ") * VNumber * Char ^ 1)

local VGrammar = choiceOf {
  Surface, SatoriValue, SatoriValue2, SatoriValueCount, Reserve, ReserveIf, Date, Elapse, Random, Start,
  LastTalk, Exist, VariableOr, Count, Teach, Misc, Avoid, BalloonOffset, ResponseHeader, Timer, DefaultSurface,
  SurfaceAdd, CurrentSurface, Exhaust, WindowHandle, Ghost, Introduce, IntroduceID, Graph, Info, Byte, FMO,
}

local function isReserved(name)
  return VGrammar:match(name) ~= nil
end

-- The variable X that "変数「X」の存在", "変数「X」か０" and "変数「X」か空文字列"
-- look at.
local ExistenceRead = P "変数「" * lpeg.C(X) * (P "」の存在" + P "」か０" + P "」か空文字列") * END

-- SATORI's built-in calls that define or read names: the command, then the
-- one delimiter that separates its arguments.
local Delimiter = P "," + P "、" + P "､" + P "，"
local CallHead = lpeg.C(P "set" + P "単語の追加" + P "loop" + P "vncall") * lpeg.C(Delimiter)

-- The target of a jump runs to the first tab.
local JumpTarget = P(JumpMark) * lpeg.C((Char - Tab) ^ 0)

-- Run -----------------------------------------------------------------------

-- Every file's parse tree lives until the end of the run, so each collection
-- cycle marks all the trees made so far once more, while the texts they are
-- made from die as soon as they are matched. A pause between cycles somewhat
-- longer than the default 200 % means fewer such marks for some more memory;
-- the generational mode would keep a little less memory, at a higher cost in
-- time than those marks.
collectgarbage("incremental", 250)

local output = StringBuffer()

local function notFound(filename)
  return "not found:" .. Sep .. filename
end

local function getReplaceList(filename)
  local list = {}
  local text = Text.read(filename)
  if not text then
    return list, notFound(filename)
  end
  for line in text:gmatch("([^\n]*)\n") do
    local before, after = line:match("^([^\t]*)\t(.*)$")
    -- An empty text to find would match before every byte of every file.
    if before and before ~= "" then
      table.insert(list, { before = before, after = after })
    end
  end
  return list
end

-- The text with every stretch that `find(text, from)` gives (its first and
-- last byte, searched from `from` on, left to right, without overlap)
-- replaced by `replacement`. Much faster than gsub over whole files. Given
-- `edits`, a list, each replacement appends to it the positions of its first
-- byte in the text and in the result and the position after it in the text.
local function replaceStretches(text, replacement, find, edits)
  local start, stop = find(text, 1)
  if not start then
    return text
  end
  local pieces, from, length = {}, 1, 0
  while start do
    pieces[#pieces + 1] = text:sub(from, start - 1)
    pieces[#pieces + 1] = replacement
    if edits then
      length = length + (start - from)
      edits[#edits + 1] = start
      edits[#edits + 1] = length + 1
      edits[#edits + 1] = stop + 1
      length = length + #replacement
    end
    from = stop + 1
    start, stop = find(text, from)
  end
  pieces[#pieces + 1] = text:sub(from)
  return concat(pieces)
end

-- A comment runs from "＃" up to and including the next LF; the text always
-- ends with LF, so every comment has its end.
local function findComment(text, from)
  local start = text:find("＃", from, true)
  if start then
    return start, text:find("\n", start + 3, true)
  end
end

-- Every comment becomes the LF that ended it.
local function removeComments(text)
  return replaceStretches(text, "\n", findComment)
end

-- A rule replaces every occurrence of its text, left to right and without
-- overlap, as it stands: replace lists are plain text, as SATORI reads them.
local function applyRule(text, rule, edits)
  return replaceStretches(text, rule.after, function(subject, from)
    return subject:find(rule.before, from, true)
  end, edits)
end

local function parse(filename, replace_list)
  local text = Text.read(filename)
  if not text then
    return nil, notFound(filename)
  end
  text = removeComments(text)
  -- Where each rule changed the text, for the observer to place positions of
  -- the prepared text in the file.
  local edits
  if observer then
    edits = {}
    observer.prepared(filename, text, edits)
  end
  for i, rule in ipairs(replace_list) do
    if edits then
      edits[i] = { after = #rule.after }
    end
    text = applyRule(text, rule, edits and edits[i])
  end
  local tree, label, position = Grammar:match(text)
  if not tree then
    local line, col = relabel.calcline(text, position)
    return nil, table.concat({ Error[label], filename, "before", "line", line, "col", col }, Sep), position
  end
  tree.filename = filename
  tree.choiceTalks = choices.talksHolding(tree, text)
  return tree
end

local function holdsComma(name)
  return name:find(",", 1, true) or name:find("、", 1, true) or name:find("，", 1, true)
    or name:find("､", 1, true)
end

-- The standing of a text that begins one of SATORI's calls.
local Call = {}

-- Names that hold a comma and reserved names take no part in the analysis.
-- The answer depends on the name alone, so each distinct name is decided once,
-- on its first lookup: `standing[name]` is true when the name takes part;
-- otherwise `Call` when it begins a call (its command and delimiter), the
-- variable X when it is one of SATORI's reads of X, or false.
local standing = setmetatable({}, {
  __index = function(answers, name)
    local answer
    if CallHead:match(name) then
      answer = Call
    elseif holdsComma(name) then
      answer = false
    else
      answer = ExistenceRead:match(name) or not isReserved(name)
    end
    answers[name] = answer
    return answer
  end,
})

-- The command and arguments of a built-in call, given by the element list
-- inside its parentheses, whose first text begins with the command and its
-- delimiter (its standing is `Call`). The call is split at
-- the delimiter that follows the command, and only there; each argument is
-- a list of element records, with `text` the argument's text when it holds
-- no reference.
local function callOf(list)
  local head = list[1]
  local first = head.name
  local command, delimiter = CallHead:match(first)
  local arguments = {}
  local argument = { text = "" }
  -- The text of an element, split at the delimiter, from byte `from` on.
  local function addText(text, from, position)
    while true do
      local stop = text:find(delimiter, from, true)
      local piece = text:sub(from, stop and stop - 1)
      if piece ~= "" then
        argument[#argument + 1] = { name = piece, at = position and position + from - 1 }
        if argument.text then
          argument.text = argument.text .. piece
        end
      end
      if not stop then
        return
      end
      arguments[#arguments + 1] = argument
      argument = { text = "" }
      from = stop + #delimiter
    end
  end
  addText(first, #command + #delimiter + 1, head.at)
  for i = 2, #list do
    local element = list[i]
    if element.var then
      argument[#argument + 1] = element
      argument.text = nil
    else
      addText(element.name, 1, element.at)
    end
  end
  arguments[#arguments + 1] = argument
  return command, arguments
end

-- What a built-in call does to the analysis, for the argument at `index` of
-- `count` arguments: the kind of the name it holds ("definition", "read" or
-- "word group") and the suffix that makes the variable's name, or nothing.
local CallEffects = {
  set = function(index, count)
    if count == 2 and index == 1 then
      return "definition", ""
    end
  end,
  ["単語の追加"] = function(index, count)
    if count == 2 and index == 1 then
      return "word group"
    end
  end,
  loop = function(index, count)
    if count >= 2 and count <= 4 and index == 1 then
      return "definition", "カウンタ"
    end
  end,
  vncall = function(index)
    if index >= 2 then
      return "read", ""
    end
  end,
}

-- The target of a jump line (a text line record marked `jump`), when it is
-- written out, and its position where the record has one: nil when the
-- target is built at run time.
local function jumpTarget(record)
  local first = record[1].name
  local target = JumpTarget:match(first)
  -- With no tab in its text, the target goes on into a reference.
  if #JumpMark + #target == #first and record[2] then
    return nil
  end
  if target == "" or target:find("φ", 1, true) then
    return nil
  end
  return target, record[1].at and record[1].at + #JumpMark
end

-- Where the X of "変数「X」…" begins in the name.
local ExistenceOffset = #"変数「"

-- Appends a report line. The observer also learns what kind of line it is
-- (its first field), of which file and name, and where in the prepared text
-- (with the bytes the name takes there, when that is not the name itself).
local function addLine(line, kind, filename, name, position, length)
  output:append(line):append(NewLine)
  if observer then
    observer.finding(line, kind, filename, name, position, length)
  end
end

-- `plugins`: the call names that satori_conf.txt registers. Both passes give the first pass's names.
local function interpret(data, plugins, global)
  local result = { var = {}, talk = {}, section = {} }
  local vars, talks, sections = result.var, result.talk, result.section
  local firstVars, firstTalks, firstSections
  if global then
    firstVars, firstTalks, firstSections = global.var, global.talk, global.section
  end
  -- The observer hears of occurrences in the first pass only.
  local occurrence = not global and observer and observer.occurrence
  -- The report fields of the occurrences being visited, and the file as given.
  local filename, tag, line, given

  local function report(kind, name, position, length)
    addLine(concat({ kind, name, "at", filename, tag, format("%s行目", line) }, Sep), kind, given, name, position,
      length)
  end

  -- A talk or word-group name, a definition of the talk kind: entered in this
  -- pass's result. It counts only for a variable of the same name, which is
  -- tested itself, so it is never tested nor reported.
  local function registerTag(name, kind, position)
    local entry = talks[name]
    if not entry then
      entry = {}
      talks[name] = entry
    end
    if not global then
      entry.write = true
      if occurrence then
        occurrence(given, name, kind, true, position)
      end
    end
  end

  -- A variable's name, defined (`write` true) or read: entered in this
  -- pass's result and, in the second pass, reported when it has no
  -- counterpart anywhere. A name with an entry has passed `standing` already.
  -- A read is `false` when it is a reference, which may be one of SATORI's
  -- calls, and nil otherwise. `list`: the element list whose first element
  -- begins where the name stands (positions are there, and asked for, only
  -- with an observer); `length`: the bytes the name takes there when that is
  -- not the name itself.
  local registerCall, registerReads

  local function registerName(name, write, list, length)
    local entry = vars[name]
    if not entry then
      local answer = standing[name]
      if answer ~= true then
        -- A reference may be one of SATORI's calls, which do their work in
        -- both passes.
        if answer == Call then
          if write == false then
            registerCall(callOf(list))
          end
        elseif not global then
          local position = occurrence and list[1].at
          if occurrence and (answer or not holdsComma(name)) then
            occurrence(given, name, "satori", false, position)
          end
          -- SATORI's reads of a variable that may be unset need nothing.
          if answer and not write then
            registerName(answer, nil, { { at = position and position + ExistenceOffset } })
          end
        end
        return
      end
      entry = {}
      vars[name] = entry
    end
    if not global then
      if write then
        entry.write = true
      elseif entry.read or write == nil or not plugins[name] then
        entry.read = true
      else
        -- A registered plugin's name, read as a whole, calls the plugin.
        if occurrence then
          occurrence(given, name, "satori", false, list[1].at)
        end
        return
      end
      if occurrence then
        occurrence(given, name, "variable", write == true, list[1].at, length)
      end
    else
      -- A definition needs a read somewhere, a read needs a definition. Each
      -- map is looked up only while the answer is open: these lookups take
      -- most of the second pass over large trees.
      local counterpart = write and "read" or "write"
      local var = firstVars[name]
      if not (var and var[counterpart]) then
        local talk = firstTalks[name]
        if not (talk and talk[counterpart]) and (write ~= false or not plugins[name]) then
          report(write and "unused variable:" or "undefined variable:", name, observer and list[1].at, length)
        end
      end
    end
  end

  -- A built-in call: the names its arguments define or read, then the
  -- references inside the other arguments, left to right.
  function registerCall(command, arguments)
    local effect, count = CallEffects[command], #arguments
    for index = 1, count do
      local argument = arguments[index]
      local text = argument.text
      local kind, suffix
      if text and text ~= "" then
        kind, suffix = effect(index, count)
      end
      if kind == "word group" then
        registerTag(text, "word", argument[1].at)
      elseif kind then
        registerName(text .. suffix, kind == "definition" or nil, argument, #text)
      else
        registerReads(argument)
      end
    end
  end

  -- Reads of the references among a list of element records, in order; runs
  -- of text are passed over. A reference that holds one run of text names
  -- its variable; it may also be one of SATORI's calls, whose text holds a
  -- comma, which `registerName` looks at only for names that take no part.
  -- Otherwise it is a call when its first text begins like one, or else its
  -- nested references are read.
  function registerReads(list)
    for i = 1, #list do
      local inner = list[i].var
      if inner then
        local head = inner[1]
        local text = head and head.name
        if text and #inner == 1 then
          registerName(text, false, inner)
        elseif text and standing[text] == Call then
          registerCall(callOf(inner))
        else
          registerReads(inner)
        end
      end
    end
  end

  -- Reads of the references in a head line's condition: a Condition record,
  -- or the empty string or nothing when there is none.
  local function registerCondition(condition)
    if condition and condition ~= "" then
      for i = 1, #condition do
        registerReads(condition[i])
      end
    end
  end

  -- A jump line: in the second pass, reported when no talk has its target.
  local function registerJump(record)
    local target, position = jumpTarget(record)
    if not target then
      return
    end
    if global then
      if not firstSections[target] then
        report("undefined talk:", target, position)
      end
    elseif occurrence then
      occurrence(given, target, "talk", false, position)
    end
  end

  -- A choice whose ID must name a talk: in the second pass reported when no
  -- talk has it (most have one, so that is asked first), in the first an
  -- occurrence of that talk for the observer.
  local function checkChoice(id, position)
    if not global then
      if choices.namesTalk(id) then
        occurrence(given, id, "talk", false, position)
      end
    elseif not firstSections[id] and choices.namesTalk(id) then
      report("undefined choice:", id, position)
    end
  end

  for f = 1, #data do
    local file = data[f]
    given = file.filename
    filename = reportName(given)
    -- The talks that hold a "\q[": their lines may offer such choices,
    -- looked at where choices are.
    local holding = (global or occurrence) and file.choiceTalks
    for e = 1, #file do
      local entry = file[e]
      local word = entry.word
      if word then
        tag, line = word.wordtag, 0
        if tag ~= "" then
          registerTag(tag, "word", observer and word.at)
        end
        registerCondition(word.condition)
      else
        local talk = entry.talk
        tag, line = talk.talktag, 0
        local offers = holding and holding[e]
        if tag == "" then
          tag = "ランダムトーク"
        else
          registerTag(tag, "talk", observer and talk.at)
          if not global then
            sections[tag] = true
          end
        end
        registerCondition(talk.condition)
        for number = 1, #talk do
          local record = talk[number]
          line = number
          local l = record.l
          if not l then
            registerReads(record)
            if (global or occurrence) and record.jump then
              registerJump(record)
            end
            if (global or occurrence) and (record.choice or offers) then
              choices.visit(record, checkChoice)
            end
          else
            -- A declaration without its right side registers nothing.
            local r = record.r
            if r then
              -- A left side of one run of text is the variable it assigns.
              local element = #l == 1 and l[1]
              local name = element and element.name
              if name then
                registerName(name, true, l)
              else
                registerReads(l)
              end
              registerReads(r)
            end
          end
        end
      end
    end
  end
  return global or result
end

local function main(args)
  local data = {}
  local replace_list = {}
  if args.r then
    local message
    replace_list, message = getReplaceList(args.r)
    if message then
      addLine(message, "not found:", args.r)
    end
  end
  for _, filename in ipairs(args.input) do
    local tree, message, position = parse(filename, replace_list)
    if message then
      addLine(message, message:match("^[^\t]*"), filename, nil, position)
    else
      table.insert(data, tree)
      if observer then
        observer.parsed(filename, tree)
      end
    end
  end
  local plugins = pluginNames(data)
  return interpret(data, plugins, interpret(data, plugins))
end

local parser = argparse("dicheck", "Dicheck"):add_help(false)
parser:argument("input", "input files"):args("+")
parser:option("-r", "replace.txt")
-- Added last so that the options read "-r", then "-h".
parser:add_help(true)

local names = main(parser:parse(observer and observer.arguments))

if observer then
  observer.finish(names)
elseif output:strlen() > 0 then
  ReportOutput.write(output:tostring())
end
