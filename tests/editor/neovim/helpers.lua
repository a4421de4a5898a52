-- What the Neovim tests share: the server started as Neovim's own LSP client
-- starts it, waits on what it sends, buffers opened as a user opens them, the
-- text under a diagnostic, dicheck-ghost's report, and the runner that runs a
-- file's cases from VimEnter and ends Neovim with the number that failed.
-- Neovim 0.7 has no vim.lsp.start: start_client and buf_attach_client.
local M = {}

M.node = vim.env.DICHECK_NODE or 'node'
M.server = vim.env.DICHECK_LSP
M.ghost_program = vim.env.DICHECK_GHOST
M.lua_cpath = vim.env.DICHECK_LUA_CPATH
M.fixtures = vim.env.NVIM_TEST_SOURCE .. '/fixtures'
M.temp = vim.env.NVIM_TEST_TEMP

local function say(text)
  io.stdout:write(text, '\n')
  io.stdout:flush()
end

local function show(value)
  return type(value) == 'string' and string.format('%q', value) or vim.inspect(value)
end

function M.eq(actual, expected, what)
  if not vim.deep_equal(actual, expected) then
    error(string.format('%s:\n  expected %s\n  got      %s', what or 'value', show(expected), show(actual)), 2)
  end
end

function M.ok(value, what)
  if not value then error(what or 'expected a true value', 2) end
  return value
end

-- Waits, handling Neovim's events, until condition() returns a true value,
-- and returns it.
function M.wait(what, condition, timeout)
  local value
  local done = vim.wait(timeout or 30000, function()
    value = condition()
    return value
  end, 5)
  if not done then error('timed out waiting for ' .. what, 2) end
  return value
end

-- Lines of a report or file, without their line ends.
function M.lines(text)
  local lines = {}
  for line in (text .. '\n'):gmatch('(.-)\r?\n') do table.insert(lines, line) end
  if lines[#lines] == '' then table.remove(lines) end
  return lines
end

function M.read(path)
  local file = assert(io.open(path, 'rb'))
  local bytes = file:read('*a')
  file:close()
  return bytes
end

function M.write(path, bytes)
  local file = assert(io.open(path, 'wb'))
  file:write(bytes)
  file:close()
end

-- A fresh copy of a fixture ghost, which a test may change.
local copies = 0
function M.copy_fixture(name)
  copies = copies + 1
  local target = string.format('%s/copy%d', M.temp, copies)
  vim.fn.mkdir(target, 'p')
  vim.fn.system({ 'cp', '-R', M.fixtures .. '/' .. name, target })
  M.eq(vim.v.shell_error, 0, 'copying the fixture ' .. name)
  return target .. '/' .. name
end

-- dicheck-ghost's report lines for a ghost's folder.
function M.ghost_report(root)
  local output = vim.fn.system(string.format('LUA_CPATH=%s %s %s',
    vim.fn.shellescape(M.lua_cpath), vim.fn.shellescape(M.ghost_program), vim.fn.shellescape(root)))
  M.ok(vim.v.shell_error <= 1, 'dicheck-ghost failed on ' .. root .. ': ' .. output)
  return M.lines(output)
end

-- The files dicheck-ghost checks in a ghost, relative to its ghost/master,
-- found as it finds them.
function M.ghost_files(root)
  local master = root .. '/ghost/master'
  local found = vim.fn.systemlist(string.format(
    "cd %s && LC_ALL=C find . \\( -name 'dic*.txt' -o -path ./satori_conf.txt \\) ! -type d -print | LC_ALL=C sort",
    vim.fn.shellescape(master)))
  return vim.tbl_map(function(path) return path:sub(3) end, found)
end

-- The start of a client as a user's configuration writes it. Each client
-- keeps what the server said in window/logMessage (logs, and those of type
-- Error in errors too) and window/showMessage (shown).
function M.start(root, options)
  options = options or {}
  local client = { logs = {}, errors = {}, shown = {}, root = root }
  client.id = vim.lsp.start_client({
    name = 'dicheck',
    cmd = { M.node, M.server, '--stdio' },
    root_dir = root,
    flags = { debounce_text_changes = 0 },
    -- Neovim sends no locale; a user who wants another language adds it here.
    before_init = function(params) params.locale = options.locale or 'ja' end,
    handlers = {
      ['window/logMessage'] = function(_, result)
        table.insert(client.logs, result.message)
        if result.type == vim.lsp.protocol.MessageType.Error then table.insert(client.errors, result.message) end
      end,
      ['window/showMessage'] = function(_, result) table.insert(client.shown, result) end,
    },
    on_exit = function(code) client.exit_code = code end,
  })
  M.ok(client.id, 'the client did not start')
  client.namespace = vim.lsp.diagnostic.get_namespace(client.id)
  M.wait('the server to initialize', function()
    local lsp_client = vim.lsp.get_client_by_id(client.id)
    return lsp_client and lsp_client.initialized
  end)
  return client
end

function M.stop(client)
  vim.lsp.stop_client(client.id)
  M.wait('the server to stop', function() return client.exit_code ~= nil end)
end

-- The number of checks of label (a ghost's folder, or a file checked alone)
-- the server has logged so far.
function M.checks(client, label)
  local prefix = 'dicheck: checked ' .. label .. ':'
  local count = 0
  for _, message in ipairs(client.logs) do
    if message:sub(1, #prefix) == prefix then count = count + 1 end
  end
  return count
end

function M.wait_checks(client, label, count)
  M.wait(string.format('check %d of %s; the server logged:\n%s', count, label, table.concat(client.logs, '\n')),
    function() return M.checks(client, label) >= count end)
end

-- Opens a file in a buffer of its own as :edit does, with ++enc=encoding when
-- given, else by 'fileencodings'; returns the buffer.
function M.open(path, encoding)
  vim.cmd('edit ' .. (encoding and ('++enc=' .. encoding .. ' ') or '') .. vim.fn.fnameescape(path))
  return vim.api.nvim_get_current_buf()
end

-- Puts the cursor on the first character of the nth occurrence of text on a
-- line (from 0) of a buffer, in its window.
function M.cursor_on(buffer, line, text, nth)
  vim.api.nvim_set_current_buf(buffer)
  local found = 0
  for _ = 1, nth or 1 do
    found = vim.api.nvim_buf_get_lines(buffer, line, line + 1, false)[1]:find(text, found + 1, true)
    M.ok(found, text .. ' is not on line ' .. line)
  end
  vim.api.nvim_win_set_cursor(0, { line + 1, found - 1 })
end

function M.attach(client, buffer)
  M.ok(vim.lsp.buf_attach_client(buffer, client.id), 'attaching the client')
end

-- The buffer's diagnostics from this client, as Neovim keeps them: 0-based
-- lines, byte columns.
function M.diagnostics(client, buffer)
  return vim.diagnostic.get(buffer, { namespace = client.namespace })
end

function M.report_line(diagnostic)
  local lsp = diagnostic.user_data and diagnostic.user_data.lsp
  return lsp and lsp.data and lsp.data.reportLine
end

-- The buffer's text from (line, col) to (end_line, end_col), 0-based, byte
-- columns.
function M.text_at(buffer, line, col, end_line, end_col)
  local lines = vim.api.nvim_buf_get_lines(buffer, line, end_line + 1, false)
  if #lines == 0 then return nil end
  if #lines == 1 then return lines[1]:sub(col + 1, end_col) end
  lines[1] = lines[1]:sub(col + 1)
  lines[#lines] = lines[#lines]:sub(1, end_col)
  return table.concat(lines, '\n')
end

-- UTF-16 code units in the first `bytes` bytes of a line (all of it without).
function M.utf16(line, bytes)
  local _, units = vim.str_utfindex(line, bytes)
  return units
end

-- The byte column (from 0) where the character that holds byte column
-- `col` of a UTF-8 line begins.
function M.character_start(line, col)
  while col > 0 and (line:byte(col + 1) or 0) >= 0x80 and line:byte(col + 1) < 0xC0 do col = col - 1 end
  return col
end

function M.diagnostic_text(buffer, diagnostic)
  return M.text_at(buffer, diagnostic.lnum, diagnostic.col, diagnostic.end_lnum, diagnostic.end_col)
end

-- The buffer's diagnostics as sorted { code, line, text it marks }.
function M.findings(client, buffer)
  local found = {}
  for _, diagnostic in ipairs(M.diagnostics(client, buffer)) do
    table.insert(found, { diagnostic.code, diagnostic.lnum, M.diagnostic_text(buffer, diagnostic) })
  end
  table.sort(found, function(a, b) return vim.inspect(a) < vim.inspect(b) end)
  return found
end

-- A copy of a fixture ghost with some of its dictionaries open (by
-- 'fileencodings', or with ++enc=encoding), a client started on the ghost
-- and attached to each, and the ghost checked once.
function M.open_fixture(name, files, encoding)
  local root = M.copy_fixture(name)
  local buffers = {}
  for _, file in ipairs(files) do buffers[file] = M.open(root .. '/ghost/master/' .. file, encoding) end
  local client = M.start(root)
  for _, file in ipairs(files) do M.attach(client, buffers[file]) end
  M.wait_checks(client, root, 1)
  return root, client, buffers
end

-- Types keys in a buffer as in Normal mode, and waits for the check of the
-- changed text.
function M.type(client, buffer, keys)
  local checks = M.checks(client, client.root)
  vim.api.nvim_set_current_buf(buffer)
  vim.cmd('silent normal! ' .. keys)
  M.wait_checks(client, client.root, checks + 1)
end

-- A report line's fields; for variable and jump lines also the name, which
-- may hold a tab itself: the four fields after it never do.
function M.parse_report_line(line)
  local fields = vim.split(line, '\t', { plain = true })
  local finding = { kind = fields[1]:gsub(':$', ''), fields = fields }
  if #fields >= 6 and fields[#fields - 3] == 'at' then
    finding.name = table.concat(fields, '\t', 2, #fields - 4)
    finding.file, finding.tag, finding.row = fields[#fields - 2], fields[#fields - 1], fields[#fields]
  end
  return finding
end

-- Every occurrence of from in text replaced by to, as plain text.
local function replace_plain(text, from, to)
  local parts, start = {}, 1
  while true do
    local first, last = text:find(from, start, true)
    if not first then break end
    table.insert(parts, text:sub(start, first - 1))
    table.insert(parts, to)
    start = last + 1
  end
  table.insert(parts, text:sub(start))
  return table.concat(parts)
end

-- The replace list of a ghost as { from, to } pairs in its order, read as a
-- buffer so that it is decoded as the dictionaries are; {} without one.
function M.replace_rules(root)
  local path = root .. '/ghost/master/replace.txt'
  if vim.fn.filereadable(path) == 0 then return {} end
  local rules = {}
  for _, line in ipairs(vim.api.nvim_buf_get_lines(M.open(path), 0, -1, false)) do
    local from, to = line:match('^([^\t]*)\t(.*)$')
    if from and from ~= '' then table.insert(rules, { from, to }) end
  end
  return rules
end

function M.apply_rules(rules, text)
  for _, rule in ipairs(rules) do text = replace_plain(text, rule[1], rule[2]) end
  return text
end

-- A request to the server on a buffer, as Neovim's own functions send it;
-- the result, or nil.
function M.request(client, buffer, method, params)
  local responses, err = vim.lsp.buf_request_sync(buffer, method, params, 10000)
  M.ok(responses, method .. ': ' .. tostring(err))
  local response = responses[client.id]
  M.ok(response, method .. ': no response')
  M.ok(not response.err, method .. ': ' .. vim.inspect(response.err))
  return response.result
end

-- Runs the cases { { name, function }, ... } one after another from VimEnter
-- (nested, so that the buffers they open run their autocommands), each in a
-- clean editor, and ends Neovim with the number of cases that failed.
function M.run(cases)
  vim.o.swapfile = false
  vim.o.hidden = true
  vim.api.nvim_create_autocmd('VimEnter', {
    nested = true,
    once = true,
    callback = function()
      local failed = 0
      for _, case in ipairs(cases) do
        local started = vim.loop.hrtime()
        local ok, message = xpcall(case[2], debug.traceback)
        -- Neovim clears a stopped client's diagnostics later, in its buffers.
        for _, client in ipairs(vim.lsp.get_active_clients()) do client.stop(true) end
        vim.wait(5000, function() return #vim.lsp.get_active_clients() == 0 end, 5)
        vim.wait(20)
        vim.cmd('silent! %bwipeout!')
        local took = string.format('(%.2f s)', (vim.loop.hrtime() - started) / 1e9)
        if ok then
          say('ok - ' .. case[1] .. ' ' .. took)
        else
          failed = failed + 1
          say('not ok - ' .. case[1] .. ' ' .. took .. '\n' .. message)
        end
      end
      vim.cmd('cquit ' .. failed)
    end,
  })
end

return M
