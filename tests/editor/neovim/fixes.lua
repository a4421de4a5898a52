-- Quick fixes and rename in Neovim on the fixture ghost "fixes" of the
-- server's tests (a CP932 CR LF file and a UTF-8 LF file), through Neovim's
-- own functions: vim.lsp.buf.code_action, its menu answered with the
-- preferred action as apply = true would, and vim.lsp.buf.rename, whose edit
-- Neovim applies to the open buffer and to the file it loads, saved then.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')

local CP932, UTF8 = 'dic_cp932.txt', 'dic_utf8.txt'

local function open_fixes(files)
  vim.o.fileencodings = 'ucs-bom,utf-8,cp932'
  local target = t.temp .. '/fixes' .. vim.loop.hrtime()
  vim.fn.mkdir(target, 'p')
  vim.fn.system({ 'cp', '-R', vim.env.NVIM_TEST_SOURCE .. '/../fixtures/fixes', target })
  t.eq(vim.v.shell_error, 0, 'copying the fixture')
  local root = target .. '/fixes'
  local buffers = {}
  for _, file in ipairs(files) do buffers[file] = t.open(root .. '/ghost/master/' .. file) end
  local client = t.start(root, { locale = 'en' })
  for _, file in ipairs(files) do t.attach(client, buffers[file]) end
  t.wait_checks(client, root, 1)
  return root, client, buffers
end

-- Runs vim.lsp.buf.code_action with its menu answered by the preferred
-- action; returns the titles the menu offered.
local function apply_preferred(client, buffer)
  local offered
  local select = vim.ui.select
  vim.ui.select = function(items, opts, on_choice)
    offered = vim.tbl_map(function(item) return opts.format_item(item) end, items)
    for _, item in ipairs(items) do
      if item[2].isPreferred then return on_choice(item) end
    end
    on_choice(nil)
  end
  local checks = t.checks(client, client.root)
  local ok, message = pcall(function()
    vim.api.nvim_set_current_buf(buffer)
    vim.lsp.buf.code_action()
    t.wait('the code action', function() return offered end)
    t.wait_checks(client, client.root, checks + 1)
  end)
  vim.ui.select = select
  if not ok then error(message, 0) end
  return offered
end

local cases = {
  { 'a code action applied: the preferred change, its warning gone, the rest kept', function()
    local _, client, buffers = open_fixes({ UTF8 })
    local buffer = buffers[UTF8]
    local before = t.findings(client, buffer)
    t.cursor_on(buffer, 3, 'ア衣装')
    local offered = apply_preferred(client, buffer)
    t.eq(offered, { 'Change to あ衣装', 'Print as text', 'Ignore this finding', 'Ignore everywhere' }, 'the actions offered')
    t.eq(vim.api.nvim_buf_get_lines(buffer, 3, 4, false)[1], '（あ衣装）を着る。（あ衣装）だった。', 'the line changed')
    local after = vim.tbl_filter(function(f) return not vim.deep_equal(f, { 'undefined-variable', 3, 'ア衣装' }) end, before)
    t.eq(t.findings(client, buffer), after, 'the findings after the fix')
  end },

  { 'vim.lsp.buf.rename of a talk: both files, the CP932 one loaded by Neovim and saved as CP932 with CR LF', function()
    local root, client, buffers = open_fixes({ UTF8 })
    local buffer = buffers[UTF8]
    t.cursor_on(buffer, 6, '喋り頻度決定')
    local checks = t.checks(client, root)
    vim.lsp.buf.rename('しゃべり頻度')
    t.wait('the rename', function()
      return vim.api.nvim_buf_get_lines(buffer, 6, 7, false)[1] == '＞しゃべり頻度'
    end)
    t.eq(vim.api.nvim_buf_get_lines(buffer, 5, 9, false),
      { '＿はい\tしゃべり頻度', '＞しゃべり頻度', '＊赤呼ばれた', '\\q[はい,しゃべり頻度]（現在時）' }, 'the UTF-8 file')
    vim.cmd('silent wall')
    t.wait_checks(client, root, checks + 1)
    local bytes = t.read(root .. '/ghost/master/' .. CP932)
    local expected = table.concat({ '＊しゃべり頻度', '今日は（名前付け済）です。', '（彼女はそう言った。）', '＊メニュー',
      '＿選ぶ\tしゃベリ頻度決定', '＞しゃベリ頻度決定', '（名前付け済み）を見た。', '＿戻る\tしゃべり頻度', '＞しゃべり頻度', '＞メニューー', '' }, '\r\n')
    t.eq(bytes, vim.fn.iconv(expected, 'utf-8', 'cp932'), 'the CP932 file as saved')
    local report = t.ghost_report(root)
    t.eq(#vim.tbl_filter(function(line) return line:find('喋り頻度決定', 1, true) end, report), 0, 'no finding names the old talk')
  end },
}

t.run(cases)
