-- Converts a 10 MB CP932 text to UTF-8 and back with both back ends of conv
-- and with the iconv program, and prints the throughput of each.
local windows_backend = require("conv.windows_wrap")
local iconv_backend = require("conv.iconv")

local target_size = 10 * 1000 * 1000
local runs = 5

-- A deterministic mix like a dictionary's: kanji, kana, ASCII, line ends.
local function dictionary_like_block(size)
  local seed = 12345
  local function random(n)
    seed = (seed * 1103515245 + 12345) % 2147483648
    return seed % n
  end
  local function double_byte(lead, trail_count)
    local trail = 0x40 + random(trail_count)
    if trail >= 0x7F then
      trail = trail + 1
    end
    return string.char(lead, trail)
  end
  local pieces, length = {}, 0
  while length < size do
    local kind = random(100)
    local piece
    if kind < 30 then
      piece = double_byte(0x89 + random(15), 188) -- JIS level 1 kanji
    elseif kind < 60 then
      piece = string.char(0x82, 0x9F + random(83)) -- hiragana
    elseif kind < 70 then
      piece = double_byte(0x83, 86) -- katakana
    elseif kind < 73 then
      piece = string.char(0xA6 + random(58)) -- half-width katakana
    elseif kind < 97 then
      piece = string.char(0x20 + random(95)) -- ASCII
    else
      piece = "\n"
    end
    pieces[#pieces + 1] = piece
    length = length + #piece
  end
  pieces[#pieces + 1] = "\n"
  return table.concat(pieces)
end

local block = dictionary_like_block(1000 * 1000)
local cp932_text = string.rep(block, (target_size + #block - 1) // #block)

local function best_time(convert)
  local best, result = math.huge, nil
  for _ = 1, runs do
    local start = os.clock()
    result = convert()
    best = math.min(best, os.clock() - start)
  end
  return best, result
end

local function write_file(path, text)
  local file = assert(io.open(path, "wb"))
  file:write(text)
  file:close()
end

local function read_file(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("a")
  file:close()
  return text
end

-- The iconv program's user and system time, from the shell's time keyword.
local function iconv_program(to, from, text)
  local input, output = os.tmpname(), os.tmpname()
  write_file(input, text)
  local command = string.format(
    "bash -c 'TIMEFORMAT=\"%%3U %%3S\"; { time iconv -f %s -t %s %s > %s; } 2>&1'",
    from, to, input, output)
  local best = math.huge
  for _ = 1, runs do
    local pipe = assert(io.popen(command))
    local report = pipe:read("a")
    pipe:close()
    local user, system = report:match("([%d.]+) ([%d.]+)")
    best = math.min(best, assert(tonumber(user), report) + tonumber(system))
  end
  local result = read_file(output)
  os.remove(input)
  os.remove(output)
  return best, result
end

local utf8_text = assert(iconv_backend.conv(cp932_text, "UTF-8", "CP932"))

local directions = {
  {"CP932 -> UTF-8", "UTF-8", "CP932", cp932_text},
  {"UTF-8 -> CP932", "CP932", "UTF-8", utf8_text},
}

local function rate(bytes, seconds)
  return bytes / 1e6 / seconds
end

print(string.format("conv benchmark: %.1f MB of CP932 text (%.1f MB as UTF-8), best of %d runs,",
                    #cp932_text / 1e6, #utf8_text / 1e6, runs))
print("CPU seconds; MB/s counts the input bytes of each direction")
print(string.format("%-16s %16s %16s %16s", "direction", "Windows back end", "iconv back end",
                    "iconv program"))
for _, direction in ipairs(directions) do
  local name, to, from, text = table.unpack(direction)
  local windows_time, windows_result = best_time(function()
    return windows_backend.conv(text, to, from)
  end)
  local iconv_time, iconv_result = best_time(function()
    return iconv_backend.conv(text, to, from)
  end)
  local program_time, program_result = iconv_program(to, from, text)
  assert(windows_result == program_result and iconv_result == program_result,
         name .. ": the results differ")
  print(string.format("%-16s %11.1f MB/s %11.1f MB/s %11.1f MB/s", name,
                      rate(#text, windows_time), rate(#text, iconv_time),
                      rate(#text, program_time)))
  print(string.format("%-16s %11.2f x    %11.2f x    %11s", "  vs program",
                      program_time / windows_time, program_time / iconv_time, "1.00 x"))
end
