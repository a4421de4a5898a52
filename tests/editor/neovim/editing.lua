-- Typing in Neovim: the server gets the unsaved text as Neovim sends it
-- (incremental changes in UTF-16), checks the ghost with it, and the
-- diagnostics follow, also in files other than the edited one; undo takes
-- them back.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')

local cases = {
  { 'an assignment typed in one buffer removes the undefined variable of another, and undo brings it back', function()
    local root, client, buffers = t.open_fixture('sample', { 'dic_talk.txt', 'dic_vars.txt' })
    local talk, vars = buffers['dic_talk.txt'], buffers['dic_vars.txt']
    local undefined = { { 'undefined-variable', 1, '気分' } }
    t.eq(t.findings(client, talk), undefined, 'before the edit')
    local on_disk = t.read(root .. '/ghost/master/dic_vars.txt')

    t.type(client, vars, 'Go＄気分＝上々')
    t.eq(t.findings(client, talk), {}, 'after the assignment in dic_vars.txt')
    t.eq(t.findings(client, vars), {}, 'dic_vars.txt after the assignment')
    t.ok(vim.bo[vars].modified, 'dic_vars.txt is not saved')
    t.eq(t.read(root .. '/ghost/master/dic_vars.txt'), on_disk, 'dic_vars.txt on disk')

    t.type(client, vars, 'u')
    t.eq(t.findings(client, talk), undefined, 'after undo')
  end },
}

-- Each edit breaks the head line "＊お別れ<tab>𠮷ｶﾞ" (𠮷 is two UTF-16
-- units and four bytes, ｶ and ﾞ one unit and three bytes each) by typing at
-- its end; the syntax error is at the character after "＝": its byte column
-- in the buffer as Neovim placed it from the server's UTF-16 column.
local BROKEN = {
  { typed = '＝y', at = 'y' },
  { typed = '＝ｶ', at = 'ｶ' },
  { typed = '＝𠮷x', at = '𠮷' },
}
for _, edit in ipairs(BROKEN) do
  table.insert(cases, { 'typing "' .. edit.typed .. '" after 𠮷ｶﾞ gives a syntax error at "' .. edit.at .. '", and undo removes it', function()
    local _, client, buffers = t.open_fixture('sample', { 'dic_talk.txt' })
    local talk = buffers['dic_talk.txt']
    local line = 5
    local before = vim.api.nvim_buf_get_lines(talk, line, line + 1, false)[1]
    t.eq(before, '＊お別れ\t𠮷ｶﾞ', 'the head line')
    local others = t.findings(client, talk)

    vim.api.nvim_win_set_cursor(0, { line + 1, 0 })
    t.type(client, talk, 'A' .. edit.typed)
    local errors = vim.tbl_filter(function(d) return d.code == 'syntax-error' end, t.diagnostics(client, talk))
    t.eq(#errors, 1, 'syntax errors')
    t.eq({ errors[1].lnum, errors[1].col }, { line, #(before .. '＝') }, 'the syntax error\'s line and byte column')
    t.eq(t.diagnostic_text(talk, errors[1]), edit.at, 'the text the syntax error marks')
    t.eq(errors[1].severity, vim.diagnostic.severity.ERROR, 'severity')

    t.type(client, talk, 'u')
    t.eq(vim.api.nvim_buf_get_lines(talk, line, line + 1, false)[1], before, 'the line after undo')
    t.eq(t.findings(client, talk), others, 'the findings after undo')
  end })
end

t.run(cases)
