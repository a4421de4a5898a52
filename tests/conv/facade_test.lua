-- The conv facade where the separator is "/", and the iconv and nkf back ends.
local check = require("check")
local stubs = require("stubs")

local conv = require("conv")
check.equal("the facade gives the iconv back end", conv, require("conv.iconv"))
check.equal("the nkf back end is not loaded", package.loaded["conv.nkf"], nil)
check.equal("the Windows back end is not loaded", package.loaded["conv.windows_wrap"], nil)

-- The iconv back end over the real iconv module.
local conversions = {
  -- name, text, to, from, expected
  {"CP932 to UTF-8", "\x82\xA0abc", "UTF-8", "CP932", "\xE3\x81\x82abc"},
  {"UTF-8 to CP932", "\xE3\x81\x82abc", "CP932", "UTF-8", "\x82\xA0abc"},
  {"zero byte in the middle", "a\0\x82\xA0", "UTF-8", "CP932", "a\0\xE3\x81\x82"},
  {"empty text stays the empty string", "", "UTF-8", "CP932", ""},
  {"lone lead byte", "abc\x82", "UTF-8", "CP932", nil},
  {"0xFF as UTF-8", "\xFF", "CP932", "UTF-8", nil},
  {"character CP932 lacks", "a\u{4E02}b", "CP932", "UTF-8", nil},
  {"unknown encoding", "abc", "UTF-8", "NO-SUCH-ENCODING", nil},
  {"text not a string", 12, "UTF-8", "CP932", nil},
}
for _, case in ipairs(conversions) do
  local name, text, to, from, expected = table.unpack(case)
  check.equal(name, conv.conv(text, to, from), expected)
end

-- The iconv back end over a stand-in that records what it is asked.
local function iconv_stub(converted, err)
  local stub = {calls = {}}
  function stub.new(to, from)
    table.insert(stub.calls, {to = to, from = from, count = select("#", to, from)})
    if converted == nil then
      return nil
    end
    return {
      iconv = function(_, text)
        table.insert(stub.calls, {text = text})
        return converted, err
      end,
    }
  end
  return stub
end

local stubbed = {
  -- name, text, converter's results (nil: no converter), expected
  {"a non-string text still makes a converter", {}, {"converted"}, nil},
  {"no converter", "abc", nil, nil},
  {"an error drops the partial text", "abc", {"partial", "invalid sequence"}, nil},
  {"success passes the text on", "abc", {"converted"}, "converted"},
  {"an empty result is kept", "", {""}, ""},
}
for _, case in ipairs(stubbed) do
  local name, text, results, expected = table.unpack(case)
  local stub = iconv_stub(table.unpack(results or {}))
  local backend = stubs.load("conv.iconv", {iconv = stub})
  check.equal(name, backend.conv(text, "UTF-8", "CP932"), expected)
  local new_call = stub.calls[1] or {}
  check.equal(name .. ": converter made with the names",
              tostring(new_call.to) .. "<-" .. tostring(new_call.from), "UTF-8<-CP932")
  local convert_call = stub.calls[2]
  check.equal(name .. ": text converted",
              convert_call and convert_call.text,
              type(text) == "string" and results ~= nil and text or nil)
end

local stub = iconv_stub("converted")
stubs.load("conv.iconv", {iconv = stub}).conv("abc", "UTF-8")
check.equal("an absent source name is passed on", stub.calls[1].from, nil)
check.equal("both positions are passed", stub.calls[1].count, 2)
stubs.load("conv.iconv", {iconv = stub}).conv("abc", "UTF-8", "CP932")
stubs.load("conv.iconv", {iconv = stub}).conv("abc", "UTF-8", "CP932")
check.equal("a new converter for every call", #stub.calls, 2 + 4)

-- The nkf back end over a stand-in.
local function nkf_stub(result)
  local stub = {options = {}}
  function stub.setoption(options)
    table.insert(stub.options, options)
    return "ignored"
  end
  function stub.convert(text)
    stub.converted = text
    return result
  end
  return stub
end

local options = {
  -- name, to, from, expected option string
  {"both names", "UTF-8", "CP932", "--ic=CP932 --oc=UTF-8"},
  {"no source name", "UTF-8", nil, "--oc=UTF-8"},
  {"false as source name", "UTF-8", false, "--oc=UTF-8"},
  {"the other direction", "CP932", "UTF-8", "--ic=UTF-8 --oc=CP932"},
}
for _, case in ipairs(options) do
  local name, to, from, expected = table.unpack(case)
  local nkf = nkf_stub("result")
  local backend = stubs.load("conv.nkf", {nkf = nkf})
  check.equal(name .. ": result passed back", backend.conv("text", to, from), "result")
  check.equal(name .. ": options", table.concat(nkf.options, "|"), expected)
  check.equal(name .. ": text handed over", nkf.converted, "text")
end

-- assert's message behind the position in the back end's source
local assertion_failed = '^%[string "conv%.nkf"%]:%d+: assertion failed!$'
local nkf = nkf_stub(nil)
local nkf_backend = stubs.load("conv.nkf", {nkf = nkf})
check.equal("nkf: a nil result is passed back", nkf_backend.conv("text", "UTF-8"), nil)
check.equal("nkf: a non-string text gives nil", nkf_backend.conv(12, "UTF-8"), nil)
check.equal("nkf: no options set for a non-string text", #nkf.options, 1)
check.raises("nkf: the target is asserted", assertion_failed, nkf_backend.conv, "text", nil)
check.raises("nkf: false as target", assertion_failed, nkf_backend.conv, "text", false)

check.finish("conv facade and back ends")
