-- What a finding says, for every kind of report line, in both languages:
-- the values read back from the line (file names and names with tabs
-- included), no value left out, the names it may have meant, and how to
-- print a name as text.
--   lua5.4 messages_test.lua   (LUA_PATH_5_4 naming modules/)
local messages = require "places.messages"
local fieldsOf = require "places.report_fields"

local failures = 0

local function check(name, got, want)
  if got ~= want then
    failures = failures + 1
    print(("FAIL %s\n  got:  %s\n  want: %s"):format(name, tostring(got), tostring(want)))
  end
end

-- { entry, its fields as "key=value" sorted, the English sentence }
local cases = {
  { { code = "not-found", line = "not found:\tdic_x.txt" }, "", "This file could not be opened or read." },
  { { code = "syntax-error", line = "syntax error:\tsub/dic a.txt\tbefore\tline\t12\tcol\t7" }, "col=7 line=12",
    "The text stops being valid just before line 12, byte 7." },
  { { code = "paren-not-closed", line = "\"）\" expected:\tdic\tx.txt\tbefore\tline\t3\tcol\t1" }, "col=1 line=3",
    "A \"（\" is never closed before the file ends." },
  { { code = "unused-variable", name = "起動済み", line = "unused variable:\t起動済み\tat\tdic_talk.txt\tOnBoot\t2行目" },
    "name=起動済み row=2 tag=OnBoot",
    "The variable \"起動済み\" is set but never used (line 2 of OnBoot, counted from its head line)." },
  { { code = "undefined-variable", name = "a\tb", line = "undefined variable:\ta\tb\tat\tdic\tx.txt\tランダムトーク\t0行目" },
    "name=a\tb row=0 tag=ランダムトーク",
    "The variable \"a\tb\" is used but never set (line 0 of ランダムトーク, counted from its head line)." },
  { { code = "undefined-talk", name = "100%", line = "undefined talk:\t100%\tat\tdic_menu.txt\tメニュー\t3行目" },
    "name=100% row=3 tag=メニュー",
    "The jump \"＞100%\" goes to a talk that does not exist: no file has \"＊100%\" (line 3 of メニュー, counted from its head line)." },
  { { code = "undefined-choice", name = "ユーザ設定", line = "undefined choice:\tユーザ設定\tat\tdic_menu.txt\tしゃべり頻度\t7行目" },
    "name=ユーザ設定 row=7 tag=しゃべり頻度",
    "The choice \"ユーザ設定\" leads to a talk that does not exist: no file has \"＊ユーザ設定\" (line 7 of しゃべり頻度, counted from its head line)." },
  { { code = "unused-directive", line = "unused directive:\tdic\t1.txt\tline\t12" }, "line=12",
    "The \"＃dicheck-\" directive on line 12 hides nothing, or names a code that does not exist: remove or fix it." },
}

local function fieldsText(entry)
  local pieces = {}
  for key, value in pairs(fieldsOf(entry)) do
    pieces[#pieces + 1] = key .. "=" .. value
  end
  table.sort(pieces)
  return table.concat(pieces, " ")
end

for _, case in ipairs(cases) do
  local entry, fields, english = table.unpack(case)
  check(entry.code .. ": fields", fieldsText(entry), fields)
  check(entry.code .. ": English", messages.of(entry, "en").say, english)
  for _, language in ipairs(messages.Languages) do
    local said = messages.of(entry, language)
    check(entry.code .. " in " .. language .. ": every value given", said.say:find("{%w+}"), nil)
    if entry.name then
      check(entry.code .. " in " .. language .. ": the name", said.say:find(entry.name, 1, true) ~= nil, true)
    end
    check(entry.code .. " in " .. language .. ": nothing meant", said.didYouMean, nil)
    check(entry.code .. " in " .. language .. ": one line", messages.text(entry, language), said.say)
  end
end

-- What an undefined variable may have meant, and how to print it as text.
local meant = { code = "undefined-variable", name = "天気", suggestions = { "天気予報", "元気" }, readsAsText = true,
  line = "undefined variable:\t天気\tat\tdic.txt\tOnBoot\t1行目" }
local said = { en = messages.of(meant, "en"), ja = messages.of(meant, "ja") }
check("did you mean, in English", said.en.didYouMean, "Did you mean: 天気予報, 元気")
check("did you mean, in Japanese", said.ja.didYouMean, "もしかして: 天気予報、元気")
check("print as text, in English", said.en.printAsText, "To print it as text, write both brackets with φ: φ（天気φ）")
check("one line, in English", messages.text(meant, "en"), said.en.say .. " Did you mean: 天気予報, 元気")
check("one line, in Japanese", messages.text(meant, "ja"), said.ja.say .. "もしかして: 天気予報、元気")
check("no suggestions, no advice", messages.of({ code = "undefined-talk", name = "x", suggestions = {},
  line = "undefined talk:\tx\tat\td.txt\tt\t1行目" }, "en").didYouMean, nil)

if failures > 0 then
  os.exit(1)
end
print("messages: all cases passed")
