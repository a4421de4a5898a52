-- Parse trees, failure labels and positions, line and column, and reserved
-- names, checked on the checker's own stage modules.
-- usage: lua5.4 lua_level_test.lua (with the modules on LUA_PATH_5_4)

local Grammar = require("dicheck.grammar").build(false).Grammar
local load = require("dicheck.load")
local Reserved = require("dicheck.reserved")
local dump = require("dump")
local calcline = require("relabel").calcline

local failures, checks = 0, 0

local function check(name, got, want)
  checks = checks + 1
  if got ~= want then
    failures = failures + 1
    print(("FAIL %s\n  got:  %s\n  want: %s"):format(name, got, want))
  end
end

local function match(text)
  local tree, label, position = Grammar:match(text)
  if tree then
    return dump(tree)
  end
  return label .. " at " .. position
end

-- Texts are prepared text: LF line ends, the appended LF included.
local trees = {
  { "no section", "\n", "{}" },
  { "prose before sections", "some prose\n（unclosed\n＄x\t\n\n", "{}" },
  { "talk and word group",
    "＊挨拶\nこんにちは（ユーザ名）さん\n\n＄回数＝（回数）1\n＠ユーザ名\n太郎\n\n",
    '{{talk={{{name="こんにちは"},{var={{name="ユーザ名"}}},{name="さん"}},'
      .. '{l={{name="回数"}},r={{var={{name="回数"}}},{name="1"}}},start=1,talktag="挨拶"}},'
      .. '{word={{{name="太郎"}},wordtag="ユーザ名"}}}' },
  { "condition with operators", "＊\t（a）＞＝３＆＆（b）\n\n",
    '{{talk={condition={{{var={{name="a"}}},{comparison="＞＝"},{name="３"}},{logical="＆＆"},'
      .. '{{var={{name="b"}}}}},start=1,talktag=""}}}' },
  { "last condition kept", "＊a\tb\tc\n\n", '{{talk={condition={{{name="c"}}},start=1,talktag="a"}}}' },
  { "empty last condition", "＊a\tb\t\n\n", '{{talk={condition="",start=1,talktag="a"}}}' },
  { "no condition", "＊a\n\n", '{{talk={start=1,talktag="a"}}}' },
  { "tab spelled out", "＊a【タブ】（b）!=c||d\n\n",
    '{{talk={condition={{{var={{name="b"}}},{comparison="!="},{name="c"}},{logical="||"},{{name="d"}}},start=1,talktag="a"}}}' },
  { "word group condition", "＠w\tx\n\n", '{{word={condition={{{name="x"}}},wordtag="w"}}}' },
  { "escapes", "＊\nφ（a）\n（aφ）b）\nφφ（x\nφa（b）\n\n",
    '{{talk={{{name="φ（a）"}},{{var={{name="aφ）b"}}}},{{name="φφ（x"}},'
      .. '{{name="φa"},{var={{name="b"}}}},start=1,talktag=""}}}' },
  { "unopened close and empty group", "＊\na）b\n（）\n\n",
    '{{talk={{{name="a）b"}},{{var={}}},start=1,talktag=""}}}' },
  { "half-width parentheses are text", "＊\n(x)φ(\n（a(1)）\n\n",
    '{{talk={{{name="(x)φ("}},{{var={{name="a(1)"}}}},start=1,talktag=""}}}' },
  { "marks in head names", "＊a＊b\n＊＊t\t＠c\n＠＠w\n\n",
    '{{talk={start=1,talktag="a＊b"}},{talk={condition={{{name="＠c"}}},start=10,talktag="＊t"}},{word={wordtag="＠w"}}}' },
  { "declarations", "＊\n＄a=b\n＄a＝\n＄a＝b＝c\n＄a\tb\n＄＝b\n＄（x）y＝1\n＄a\tb\tc\n\n",
    '{{talk={{l={{name="a"}},r={{name="b"}}},{l={{name="a"}}},{l={{name="a"}},r={{name="b＝c"}}},'
      .. '{l={{name="a"}},r={{name="b"}}},{{name="＄＝b"}},{l={{var={{name="x"}}},{name="y"}},r={{name="1"}}},'
      .. '{l={{name="a"}},r={{name="b\\tc"}}},start=1,talktag=""}}}' },
  -- "=" splits only a line without a tab, "【タブ】" or "＝" anywhere, at its
  -- first "=" outside references.
  { "declarations at =", "＊\n＄a=b＝c\n＄a=1\tb\n＄（x=y）z=1=2\n＄（v＝w）=1\n＄=1\n＄a=\n\n",
    '{{talk={{l={{name="a=b"}},r={{name="c"}}},{l={{name="a=1"}},r={{name="b"}}},'
      .. '{l={{var={{name="x=y"}}},{name="z"}},r={{name="1=2"}}},{{name="＄"},{var={{name="v＝w"}}},{name="=1"}},'
      .. '{{name="＄=1"}},{l={{name="a"}}},start=1,talktag=""}}}' },
  { "word groups know no declarations", "＠w\n＄a＝b\n\n", '{{word={{{name="＄a＝b"}},wordtag="w"}}}' },
  { "blank line is text", "＊\n  \n　\n\n\n", '{{talk={{{name="  "}},{{name="　"}},start=1,talktag=""}}}' },
  -- A group's lines are one line, without the tabs that begin them.
  { "group over lines", "＊\n（a\nb）c\n\n", '{{talk={{{var={{name="ab"}}},{name="c"}},start=1,talktag=""}}}' },
  { "group takes in a head", "＊a\n（x\n＊b\ny）\n\n", '{{talk={{{var={{name="x＊by"}}}},start=1,talktag="a"}}}' },
  { "group's lines joined without their tabs", "＊\n（\n\tset\n\t,v\n\t,1\t\n）\n（when,（v）\n\t（w））\n\n",
    '{{talk={{{var={{name="set,v,1\\t"}}}},{{var={{name="when,"},{var={{name="v"}}},{var={{name="w"}}}}}},'
      .. 'start=1,talktag=""}}}' },
  { "nested groups", "＊\n（a（b（c）））\n\n",
    '{{talk={{{var={{name="a"},{var={{name="b"},{var={{name="c"}}}}}}}},start=1,talktag=""}}}' },
  { "head chars inside groups", "＊\n（＄＝\t＠）\n\n", '{{talk={{{var={{name="＄＝\\t＠"}}}},start=1,talktag=""}}}' },
}
for _, case in ipairs(trees) do
  check("tree: " .. case[1], match(case[2]), case[3])
end

-- Failures: label and byte position in the prepared text.
local failing = {
  { "half-width parenthesis does not close", "＊\n（a)\n\n", "ValueTail at 12" },
  { "word group without tag", "＠\n\n", "fail at 5" },
  { "group left open", "＊\n（あ\n\n", "ValueTail at 13" },
  { "group left open up to a bad byte", "＊\n（a\xFFb\n\n", "ValueTail at 9" },
  { "bad byte in body", "＊\nab\xFFc\n\n", "fail at 7" },
  { "bad byte first", "\xFF\n", "fail at 1" },
  { "equals in condition", "＊\ta＝b\n\n", "fail at 9" },
  { "operator without operand", "＊\ta＞\n\n", "fail at 9" },
  { "bad byte before sections", "prose\xFF\n＊\n", "fail at 6" },
  { "group left open in a condition", "＊\t（a\n", "ValueTail at 10" },
}
for _, case in ipairs(failing) do
  check("failure: " .. case[1], match(case[2]), case[3])
end

-- Comment removal gives what the plain substitution of "＃" up to the next LF gives.
local commented = {
  "\n", "a＃b\nc\n", "＃\n＃＃\n\n", "（x＃）y\n＃\nz＃a＃b\n", "\xEF\xBC\x83\xEF\n＃\xFF\n", "#a\n＃\n",
}
for _, text in ipairs(commented) do
  check(("removeComments(%q)"):format(text), load.removeComments(text), (text:gsub("＃.-\n", "\n")))
end

-- Rules are plain text: every occurrence, left to right, without overlap.
local rules = {
  { "a", "b", "aab ab\n", "bbb bb\n" },
  { "ab", "", "aab ab\n", "a \n" },
  { "aa", "b", "aaa\n", "ba\n" },
  { "名前", "なまえ", "名前a名前\n", "なまえaなまえ\n" },
  { "a.", "%0", "ab a.\n", "ab %0\n" },
  { "^a", "%1", "a^a\n", "a%1\n" },
  { "(a)", "%%", "(a)a()\n", "%%a()\n" },
  { "[a", "]", "[a[b\n", "][b\n" },
  { "a%", "x", "a%a%%\n", "xx%\n" },
  { "\n", "\t\t", "a\nb\n", "a\t\tb\t\t" },
  { "zz", "y", "aab\n", "aab\n" },
}
for _, rule in ipairs(rules) do
  check(("applyRule(%q, %q, %q)"):format(rule[1], rule[2], rule[3]),
    load.applyRule(rule[3], { before = rule[1], after = rule[2] }), rule[4])
end

-- Positions to line and column: columns count bytes.
local lines = {
  { "\nabc", 1, "1:1" },
  { "abc", 3, "1:3" },
  { "ab\ncd", 3, "2:1" },
  { "ab\ncd", 5, "2:2" },
  { "＊a\n", 4, "1:4" },
  { "ab\n", 4, "2:1" },
  { "ab\ncd", 9, "2:2" },
  { "", 2, "1:1" },
}
for _, case in ipairs(lines) do
  local line, col = calcline(case[1], case[2])
  check(("calcline(%q, %d)"):format(case[1], case[2]), line .. ":" .. col, case[3])
end

local reserved = {
  "１０", "−５", "－－3", "R1", "Ｓ０", "C12", "Value−1", "Reference0", "Ａの数", "次のトーク",
  "次から2回目のトーク", "次から1回目から２回目のトーク", "次から12回目のトーク", "次から１２３回目のトーク", "トーク「朝」の予約有無", "現在曜日", "現在日",
  "単純ＯＳ起動分", "起動時", "単純単純累計秒", "乱数1～６", "乱数−1～－２", "起動回数",
  "最終トークからの経過秒", "変数「a」の存在", "変数「天気」か０", "変数「a」か空文字列", "単語群「名前」の数", "教わること", "文「x」の重複回避",
  "BalloonOffset3", "返信ヘッダ「X-Y」", "さくらのサーフェス", "サーフェス10", "前回終了時サーフェス0",
  "デフォルトサーフェス2", "サーフェス加算値−1", "ウィンドウハンドル0", "お知らせタイマ", "全タイマ",
  "全タイマ解除", "countWord", "countWords", "Log", "RequestLog", "今回は自動アンカー",
  "喋り間隔", "喋り間隔誤差", "単語群「名前」の重複回避枯渇", "導入済み", "導入済みプラグイン「名前」のID",
  "1タイマ", "使ってるぞグラフ「タイマ」の状態", "使ってるぞグラフ「a」の起動割合", "Aの存在のサーフェス",
  "ゴースト「さくら」の存在", "シェル「x」の存在", "Aの存在", "バイト値、1",
  "FMO0name", "ＦＭＯ１keroname", "FMO12", "FMO1sakura.surface", "Aの数", "Rの数", "Sの数",
}
for _, name in ipairs(reserved) do
  check("reserved: " .. name, Reserved.isReserved(name), true)
end

local not_reserved = {
  "", "-1", "Ｈの数", "次から回目のトーク", "R-1", "R", "Value", "乱数1～", "現在", "a",
  "喋り間隔誤差x", "countWordz", "Aの存在Bの存在", "aタイマbタイマ", "タイマ", "の存在",
  "現在時刻", "起動回数x", "Ｒ−1", "単語群「a」の重複回避枯渇x",
  "FMO", "FMO1", "FMOname", "ＦＭＯ", "fmo0name", "Hの数",
  "変数「」か０", "変数「a」b」か０", "変数「a」か０x", "変数「a」か空文字", "単語群「a」か０",
}
for _, name in ipairs(not_reserved) do
  check("not reserved: " .. name, Reserved.isReserved(name), false)
end

print(("%d checks, %d failed"):format(checks, failures))
os.exit(failures == 0 and 0 or 1)
