-- A CP932 dictionary with CR LF line ends in Neovim, opened as a Japanese
-- user opens one: its text shows, the diagnostics mark their names after
-- half-width kana (one byte in the file, three in the buffer, one UTF-16
-- unit), text typed into it is checked as the file will be saved, and the
-- saved file gives dicheck-ghost the report the buffer showed.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')

local FILE = 'dic_cp932.txt'
local TEXT = { '＊OnClose', 'ｶﾀｶﾅの（未定義）です。', '＄使わない＝１' }

local WAYS = {
  { 'opened with ++enc=cp932', function() return 'cp932' end },
  { 'found by fileencodings=ucs-bom,utf-8,cp932', function()
    vim.o.fileencodings = 'ucs-bom,utf-8,cp932'
  end },
}

local cases = {}
for _, way in ipairs(WAYS) do
  table.insert(cases, { 'a CP932 buffer ' .. way[1] .. ': its text, its diagnostics, typing and saving', function()
    local root, client, buffers = t.open_fixture('sample', { FILE }, way[2]())
    local buffer = buffers[FILE]
    t.eq(vim.bo[buffer].fileencoding, 'cp932', 'fileencoding')
    t.eq(vim.bo[buffer].fileformat, 'dos', 'fileformat')
    t.eq(vim.api.nvim_buf_get_lines(buffer, 0, -1, false), TEXT, 'the text Neovim shows')
    t.eq(t.findings(client, buffer), {
      { 'undefined-variable', 1, '未定義' },
      { 'unused-variable', 2, '使わない' },
    }, 'the findings of the file')

    -- A reference after more half-width kana, and the variable set.
    vim.api.nvim_win_set_cursor(0, { 2, 0 })
    t.type(client, buffer, 'Aｶﾅの（ｶﾅ変数）')
    t.type(client, buffer, 'Go＄未定義＝ﾊﾝｶｸ')
    t.eq(t.findings(client, buffer), {
      { 'undefined-variable', 1, 'ｶﾅ変数' },
      { 'unused-variable', 2, '使わない' },
    }, 'the findings of the unsaved text')
    local shown = vim.tbl_map(t.report_line, t.diagnostics(client, buffer))

    vim.cmd('silent write')
    local bytes = t.read(root .. '/ghost/master/' .. FILE)
    t.ok(bytes:find('\r\n', 1, true) and not bytes:find('[^\r]\n'), 'the file keeps its CR LF line ends')
    t.ok(bytes:find(vim.fn.iconv('ｶﾀｶﾅの（未定義）です。ｶﾅの（ｶﾅ変数）', 'utf-8', 'cp932'), 1, true),
      'the file is CP932')
    table.sort(shown)
    local report = vim.tbl_filter(function(line) return t.parse_report_line(line).file == FILE end, t.ghost_report(root))
    t.eq(shown, report, 'dicheck-ghost\'s report of the saved file')
  end })
end

t.run(cases)
