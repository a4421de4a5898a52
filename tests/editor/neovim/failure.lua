-- A check that ends with the checker's error, in Neovim: the server says so
-- once (window/showMessage) and in its log, keeps running and answering,
-- and its next check that succeeds brings the diagnostics back.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')

local TALK, VARS = 'dic_talk.txt', 'dic_vars.txt'
-- Deeper than the checker's matcher goes: the run ends with its error.
local DEEP = string.rep('（', 100000)
local UNDEFINED = { { 'undefined-variable', 1, '気分' } }

local function said_once(client)
  t.wait('the server to say the check failed', function() return #client.shown > 0 end)
  t.eq(#client.shown, 1, 'messages shown')
  t.eq(client.shown[1].type, vim.lsp.protocol.MessageType.Error, 'the type of the message')
  t.ok(client.shown[1].message:find('^dicheck: '), 'the message: ' .. client.shown[1].message)
  t.wait('the log entry', function() return #client.errors > 0 end)
end

-- The server is still there and answers.
local function serving(client, buffer)
  t.eq(client.exit_code, nil, 'the server\'s exit')
  t.cursor_on(buffer, 1, '天気')
  return t.request(client, buffer, 'textDocument/hover', vim.lsp.util.make_position_params())
end

local cases = {
  { 'a buffer the checker fails on: the last findings stay, and undo checks again', function()
    local _, client, buffers = t.open_fixture('sample', { TALK, VARS })
    local talk, vars = buffers[TALK], buffers[VARS]
    t.eq(t.findings(client, talk), UNDEFINED, 'the findings before')
    local checks = t.checks(client, client.root)

    vim.api.nvim_buf_set_lines(vars, -1, -1, false, { '＊深い', DEEP })
    said_once(client)
    t.eq(t.checks(client, client.root), checks, 'checks that gave a result')
    t.eq(t.findings(client, talk), UNDEFINED, 'the findings of the last check that succeeded')
    local hover = serving(client, talk)
    t.ok(hover and hover.contents.value:find('天気', 1, true), 'hover on 天気 after the failure')

    t.type(client, vars, 'u')
    t.eq(t.findings(client, talk), UNDEFINED, 'the findings after undo')
    t.type(client, vars, 'Go＄気分＝上々')
    t.eq(t.findings(client, talk), {}, 'the findings after an assignment')
    t.eq(#client.shown, 1, 'messages shown')
  end },

  { 'a replace list on disk the checker fails on: the server answers, and checks again once it is mended', function()
    local root = t.copy_fixture('sample')
    local replace = root .. '/ghost/master/replace.txt'
    t.write(replace, 'ｸﾓﾘ\t' .. DEEP .. '\n')
    local talk = t.open(root .. '/ghost/master/' .. TALK)
    local client = t.start(root)
    t.attach(client, talk)
    said_once(client)
    t.eq(t.checks(client, root), 0, 'checks that gave a result')
    t.eq(t.findings(client, talk), {}, 'findings')
    serving(client, talk)

    -- Neovim 0.7 watches no files: the mended list is read at the next change.
    t.write(replace, 'ｸﾓﾘ\t曇り\n')
    t.type(client, talk, 'Go')
    t.eq(t.findings(client, talk), UNDEFINED, 'the findings with the mended list')
    local hover = serving(client, talk)
    t.ok(hover and hover.contents.value:find('天気', 1, true), 'hover on 天気')
    t.eq(#client.shown, 1, 'messages shown')
  end },
}

t.run(cases)
