-- Writes a synthetic ghost of a given size for the scale benchmark:
--   lua5.4 generate.lua <dir> <megabytes>
-- makes <dir>/ghost/master/dic0000.txt ... and <dir>/ghost/master/replace.txt.
-- The output depends only on the size: the random sequence has a fixed seed.
-- Two files in three are converted to CP932 with the iconv command, half of
-- all files get CR LF line ends, and about one file in forty holds a syntax
-- error, as in the dictionaries of real ghosts; in such a file one talk in
-- ten has a condition that does not parse, which SATORI loads without it.

local dir, megabytes = arg[1], tonumber(arg[2])
if not dir or not megabytes or megabytes <= 0 then
  io.stderr:write("usage: lua5.4 generate.lua <dir> <megabytes>\n")
  os.exit(2)
end

local FILE_BYTES = 128 * 1024
local total_bytes = math.floor(megabytes * 1024 * 1024)
local file_count = math.max(1, total_bytes // FILE_BYTES)
local bytes_per_file = total_bytes // file_count

-- A 64-bit linear congruential generator: the same sequence on every machine.
local state = 20240601
local function random(n)
  state = state * 6364136223846793005 + 1442695040888963407
  return (state >> 33) % n + 1
end
local function pick(list)
  return list[random(#list)]
end
local function chance(percent)
  return random(100) <= percent
end

local words = {
  "こんにちは", "おはよう", "こんばんは", "ありがとう", "今日は", "いい天気", "だね", "かな",
  "そうだよ", "ふむ", "なるほど", "……", "、", "。", "！", "？", "お茶", "紅茶", "散歩", "本",
  "音楽", "時計", "窓の外", "明日", "昨日", "少し", "とても", "眠い", "楽しい", "静か",
  "雨", "晴れ", "雪", "風", "夜", "朝", "猫", "犬", "お菓子", "ケーキ", "プログラム", "メール",
  "ゴースト", "シェル", "バルーン", "マスター", "ユーザー", "設定", "予定", "約束", "思い出",
  "また", "でも", "だから", "ところで", "それで", "ちょっと", "ずっと", "きっと", "たぶん",
}
local scripts = { "\\w9", "\\w5", "\\n", "\\n[half]", "\\s[0]", "\\s[5]", "\\s[10]", "\\_w[500]", "\\e" }
local reserved = {
  "Ｒ０", "Ｒ１", "現在時", "現在分", "起動回数", "乱数１～１０", "最終トークからの経過秒",
  "単純累計分", "サーフェス0", "Value1",
}
local variable_stems = { "好感度", "呼び名", "回数", "気分", "話題", "前回の話題", "お気に入り", "天気予報" }
local word_stems = { "食べ物", "飲み物", "場所", "季節", "色", "動物", "挨拶", "ひとこと" }
local talk_stems = { "OnBoot", "OnClose", "OnMouseDoubleClick", "メニュー", "雑談", "お茶会", "天気の話" }
local replace_marks = { "ｗ１", "ｗ３", "ｗ５", "ｗ９", "【タブ】" }

-- Every file assigns its own variables and defines its own word groups and
-- talks; reads go to any file's names.
local VARS_PER_FILE, WORDS_PER_FILE, TALKS_PER_FILE = 24, 12, 16
local function variable(i) return variable_stems[i % #variable_stems + 1] .. i end
local function word_group(i) return word_stems[i % #word_stems + 1] .. i end
local function talk_name(i) return talk_stems[i % #talk_stems + 1] .. i end

local function any_variable() return variable(random(file_count * VARS_PER_FILE) - 1) end
local function any_word_group() return word_group(random(file_count * WORDS_PER_FILE) - 1) end

-- A reference, read by the checker: mostly variables and word groups, some
-- names the engine provides, some nested or compound, and rarely a name that
-- nothing defines.
local function reference()
  local r = random(100)
  if r <= 40 then return "（" .. any_variable() .. "）" end
  if r <= 70 then return "（" .. any_word_group() .. "）" end
  if r <= 82 then return "（" .. pick(reserved) .. "）" end
  if r <= 88 then return "（（" .. any_variable() .. "））" end
  if r <= 93 then return "（" .. pick(word_stems) .. "（" .. any_variable() .. "））" end
  if r <= 97 then return "（compare,（Ｒ０）,（" .. any_variable() .. "））" end
  if r <= 99 then return "（単語群「" .. pick(word_stems) .. "」の数）" end
  return "（" .. pick(variable_stems) .. "の未定義" .. random(1000) .. "）"
end

local function text(min, max)
  local parts = {}
  for i = 1, min + random(max - min + 1) - 1 do
    local r = random(100)
    if r <= 16 then
      parts[i] = reference()
    elseif r <= 26 then
      parts[i] = pick(scripts)
    elseif r <= 28 then
      parts[i] = pick(replace_marks)
    else
      parts[i] = pick(words)
    end
  end
  return table.concat(parts)
end

local function condition()
  local r = random(4)
  if r == 1 then return "（" .. any_variable() .. "）＞＝" .. random(9) end
  if r == 2 then return "（" .. any_variable() .. "）＝＝" .. pick(words) end
  if r == 3 then return "（" .. any_variable() .. "）＜５＆＆（" .. any_variable() .. "）！＝０" end
  return "（現在時）>=" .. random(23)
end

local function assignment(name)
  local separator = chance(70) and "＝" or "\t"
  local value = chance(50) and tostring(random(100)) or text(1, 4)
  return "＄" .. name .. separator .. value
end

-- Whether the talks of the file being made may have a condition that does
-- not parse.
local broken_conditions = false

local function talk(lines, tag, own_variable)
  local head = "＊" .. tag
  if broken_conditions and chance(10) then
    head = head .. "\t（" .. any_variable() .. "）＞"
  elseif chance(15) then
    head = head .. "\t" .. condition()
  end
  lines[#lines + 1] = head
  for _ = 1, 2 + random(7) do
    local r = random(100)
    if r <= 12 then
      lines[#lines + 1] = assignment(chance(97) and own_variable() or "一時メモ" .. random(100000))
    elseif r <= 16 then
      lines[#lines + 1] = "＞" .. talk_name(random(file_count * TALKS_PER_FILE) - 1) .. "\t（" .. any_variable() .. "）＝＝１"
    elseif r <= 19 then
      lines[#lines + 1] = "＃" .. text(1, 5)
    elseif r <= 22 then
      lines[#lines + 1] = ""
    elseif r <= 25 then
      lines[#lines + 1] = "：" .. text(3, 12) .. "＃" .. text(1, 3)
    else
      lines[#lines + 1] = (chance(50) and "：" or "") .. text(3, 12)
    end
  end
  lines[#lines + 1] = ""
end

local function word_list(lines, name)
  local head = "＠" .. name
  if chance(5) then head = head .. "\t" .. condition() end
  lines[#lines + 1] = head
  for _ = 1, 3 + random(8) do
    lines[#lines + 1] = chance(85) and pick(words) .. pick(words) or text(1, 3)
  end
  lines[#lines + 1] = ""
end

local function syntax_error(lines)
  if chance(50) then
    lines[#lines + 1] = "＊" .. pick(talk_stems) .. "＊" .. pick(words)
  else
    lines[#lines + 1] = "：" .. pick(words) .. "（" .. pick(variable_stems)
  end
end

-- Bytes the text takes on disk: a three-byte UTF-8 character is two bytes in
-- CP932, and CR LF adds one byte per line.
local function disk_size(text_utf8, line_count, cp932, crlf)
  local size = #text_utf8
  if cp932 then size = size - select(2, text_utf8:gsub("[\224-\239]", "")) end
  if crlf then size = size + line_count end
  return size
end

local function shell_quote(s)
  return "'" .. s:gsub("'", "'\\''") .. "'"
end

local function write_file(path, content)
  local file = assert(io.open(path, "wb"))
  assert(file:write(content))
  assert(file:close())
end

local function write_dictionary(path, content, cp932)
  if not cp932 then
    write_file(path, content)
    return
  end
  write_file(path .. ".utf8", content)
  local command = "iconv -f UTF-8 -t CP932 " .. shell_quote(path .. ".utf8") .. " > " .. shell_quote(path)
  assert(os.execute(command), "iconv failed: " .. command)
  assert(os.remove(path .. ".utf8"))
end

local function generate_file(index)
  local cp932 = index % 3 ~= 0
  local crlf = index % 2 == 1
  local with_error = index % 40 == 7
  broken_conditions = with_error
  local lines = {
    "＃ ------------------------------------------------",
    "＃ 辞書 " .. index,
    "＃ ------------------------------------------------",
    "",
  }

  local first_variable = index * VARS_PER_FILE
  local function own_variable()
    return variable(first_variable + random(VARS_PER_FILE) - 1)
  end
  lines[#lines + 1] = "＊初期化" .. index
  for i = 0, VARS_PER_FILE - 1 do
    lines[#lines + 1] = assignment(variable(first_variable + i))
  end
  lines[#lines + 1] = ""
  for i = 0, WORDS_PER_FILE - 1 do
    word_list(lines, word_group(index * WORDS_PER_FILE + i))
  end
  for i = 0, TALKS_PER_FILE - 1 do
    talk(lines, talk_name(index * TALKS_PER_FILE + i), own_variable)
  end

  local size = disk_size(table.concat(lines, "\n"), #lines, cp932, crlf)
  local error_at = with_error and bytes_per_file // 2 or math.huge
  while size < bytes_per_file do
    local before = #lines
    if size >= error_at then
      syntax_error(lines)
      error_at = math.huge
    elseif chance(65) then
      talk(lines, chance(40) and "" or pick(talk_stems), own_variable)
    else
      word_list(lines, any_word_group())
    end
    local added = table.concat(lines, "\n", before + 1, #lines) .. "\n"
    size = size + disk_size(added, #lines - before, cp932, crlf)
  end

  local content = table.concat(lines, crlf and "\r\n" or "\n") .. (crlf and "\r\n" or "\n")
  write_dictionary(string.format("%s/dic%04d.txt", dir, index), content, cp932)
end

local function generate_replace_list()
  local lines = { "【タブ】\t\t", "" }
  for digit, wide in ipairs { "１", "２", "３", "４", "５", "６", "７", "８", "９" } do
    lines[#lines + 1] = "ｗ" .. wide .. "\t\\w" .. digit
  end
  lines[#lines + 1] = "＜改行＞\t\\n"
  write_dictionary(dir .. "/replace.txt", table.concat(lines, "\r\n") .. "\r\n", true)
end

dir = dir .. "/ghost/master"
assert(os.execute("mkdir -p " .. shell_quote(dir)))
for index = 0, file_count - 1 do
  generate_file(index)
end
generate_replace_list()
