-- The names SATORI provides itself: numbered values, counters, date and time
-- readings, settings, and names built from a fixed frame around a part the
-- dictionary chooses. A dictionary may read or assign them without defining
-- them anywhere.
--
-- reserved.isReserved(name): whether SATORI provides the name.
-- reserved.existenceRead(name): the variable X when the name is one of
--   SATORI's reads of a variable that may be unset ("変数「X」の存在",
--   "変数「X」か０", "変数「X」か空文字列"), else nil.
-- reserved.ExistenceOffset: where that X begins in the name.
local lpeg = require "lpeglabel"
local Char = require("dicheck.grammar").Char

local P, R, S = lpeg.P, lpeg.R, lpeg.S

local END = -P(1)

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
-- SATORI reserves the next talk after any count of talks.
local Reserve = whole(P "次" * (P "から" * VNumber ^ 1 * P "回目") ^ 0 * P "のトーク")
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

-- The variable X that "変数「X」の存在", "変数「X」か０" and "変数「X」か空文字列"
-- look at.
local ExistenceRead = P "変数「" * lpeg.C(X) * (P "」の存在" + P "」か０" + P "」か空文字列") * END

return {
  isReserved = function(name)
    return VGrammar:match(name) ~= nil
  end,
  existenceRead = function(name)
    return ExistenceRead:match(name)
  end,
  ExistenceOffset = #"変数「",
}
