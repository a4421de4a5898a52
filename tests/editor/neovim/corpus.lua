-- A corpus ghost in Neovim (NVIM_TEST_ARG is its folder): the diagnostics of
-- all its files are dicheck-ghost's report line for line, each of the kind
-- and severity of its line, and each at its place in the buffer as Neovim
-- shows it: a variable or jump finding marks its name, a syntax error the
-- line and column the report gives, a "（" never closed the end of the file.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')
-- The server names a ghost by its real path.
local root = vim.loop.fs_realpath(vim.env.NVIM_TEST_ARG)

local KINDS = {
  ['syntax error'] = { 'syntax-error', vim.diagnostic.severity.ERROR },
  ['"）" expected'] = { 'paren-not-closed', vim.diagnostic.severity.ERROR },
  ['not found'] = { 'not-found', vim.diagnostic.severity.ERROR },
  ['unused variable'] = { 'unused-variable', vim.diagnostic.severity.WARN },
  ['undefined variable'] = { 'undefined-variable', vim.diagnostic.severity.WARN },
  ['undefined talk'] = { 'undefined-talk', vim.diagnostic.severity.WARN },
  ['undefined choice'] = { 'undefined-choice', vim.diagnostic.severity.WARN },
}

-- Why the text at a finding's range stands for its name, or nil.
local function names_it(text, finding, rules)
  if text == finding.name then return 'the name' end
  -- loop assigns TALKカウンタ and is placed at TALK.
  if text .. 'カウンタ' == finding.name then return 'a loop counter' end
  -- A reference's lines read as one: each line end goes with the tabs after it.
  if text:gsub('\n\t*', '') == finding.name then return 'a name over a line end' end
  -- Where the replace list put a reference, the range holds what it replaced.
  if #rules > 0 and t.apply_rules(rules, text):find(finding.name, 1, true) then return 'a replaced text' end
end

-- The place of a finding without a name, or nil with what is wrong.
local function placed(buffer, diagnostic, finding, rules)
  local lines = vim.api.nvim_buf_get_lines(buffer, 0, -1, false)
  if finding.kind == 'syntax error' then
    local line, col = tonumber(finding.fields[5]), tonumber(finding.fields[7])
    if diagnostic.lnum ~= line - 1 then return nil, 'not on the line of the report' end
    -- The report counts bytes of the prepared text: the same as the buffer's
    -- where the replace list changes nothing on the line. The place is the
    -- character that holds the byte the report names.
    local text = lines[line]
    if t.apply_rules(rules, text) == text and diagnostic.col ~= t.character_start(text, col - 1) then
      return nil, 'not at the character of the column of the report'
    end
    return true
  elseif finding.kind == '"）" expected' then
    local last = #lines
    if diagnostic.lnum == last - 1 and diagnostic.col == #lines[last] then return true end
    if diagnostic.lnum == last and diagnostic.col == 0 then return true end
    return nil, 'not at the end of the file'
  elseif finding.kind == 'not found' then
    return true
  end
  return nil, 'a finding of no known kind'
end

t.run({
  { 'the diagnostics of ' .. vim.fn.fnamemodify(root, ':t') .. ' are its report, each at its place', function()
    -- The checker's own choice: CP932 when all of a file is, else UTF-8.
    vim.o.fileencodings = 'ucs-bom,cp932,utf-8'
    local rules = t.replace_rules(root)
    local master = root .. '/ghost/master'
    local files = t.ghost_files(root)
    -- Opened before the client starts: Neovim places diagnostics by the text
    -- of the buffer, and reads a file that has none as bytes.
    local buffers = {}
    for _, file in ipairs(files) do buffers[file] = t.open(master .. '/' .. file) end
    local client = t.start(root)
    t.attach(client, buffers[files[1]])
    t.wait_checks(client, root, 1)

    local seen, problems = {}, {}
    local function problem(file, line, diagnostic, what)
      table.insert(problems, string.format('%s: %s at %d:%d-%d:%d: %s', file, line,
        diagnostic.lnum, diagnostic.col, diagnostic.end_lnum, diagnostic.end_col, what))
    end
    -- Every buffer, also those Neovim made for files the server published
    -- diagnostics for.
    for _, buffer in ipairs(vim.api.nvim_list_bufs()) do
      local file = vim.api.nvim_buf_get_name(buffer):sub(#master + 2)
      for _, diagnostic in ipairs(t.diagnostics(client, buffer)) do
        local line = t.report_line(diagnostic)
        table.insert(seen, line)
        local finding = t.parse_report_line(line)
        local kind = KINDS[finding.kind] or {}
        if diagnostic.code ~= kind[1] or diagnostic.severity ~= kind[2] or diagnostic.source ~= 'dicheck' then
          problem(file, line, diagnostic, string.format('code %s, severity %s, source %s',
            diagnostic.code, diagnostic.severity, diagnostic.source))
        end
        if finding.name then
          local text = t.diagnostic_text(buffer, diagnostic)
          if not names_it(text, finding, rules) then
            problem(file, line, diagnostic, string.format('holds %q', text))
          end
        else
          local ok, what = placed(buffer, diagnostic, finding, rules)
          if not ok then problem(file, line, diagnostic, what) end
        end
      end
    end
    local report = t.ghost_report(root)
    table.sort(seen)
    table.sort(report)
    t.ok(#report > 0, 'the ghost has findings')
    t.eq(seen, report, 'the report lines of the diagnostics')
    t.eq(problems, {}, 'diagnostics out of place')
  end },
})
