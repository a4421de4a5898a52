-- Names in Neovim on the fixture ghost "sample", through Neovim's own
-- functions as a user calls them: definition jumps or fills the quickfix
-- list, references fill it, hover opens its window, the symbols fill the
-- location and quickfix lists, and completion after "（" and "＞" offers the
-- ghost's names. Every place is asked from and read back at byte columns of
-- the buffer, after 𠮷 and half-width kana, through Neovim's UTF-16.
local t = dofile(vim.env.NVIM_TEST_SOURCE .. '/helpers.lua')

local TALK, VARS, WORDS = 'dic_talk.txt', 'dic_vars.txt', 'dic_words.txt'
local FILES = { TALK, VARS, WORDS }

local function open(locale)
  local root = t.copy_fixture('sample')
  local buffers = {}
  for _, file in ipairs(FILES) do buffers[file] = t.open(root .. '/ghost/master/' .. file) end
  local client = t.start(root, { locale = locale })
  for _, file in ipairs(FILES) do t.attach(client, buffers[file]) end
  t.wait_checks(client, root, 1)
  return client, buffers
end

-- Runs one of vim.lsp.buf's functions and waits until Neovim's own handler of
-- the method has done its work.
local function through_handler(method, call)
  local default = vim.lsp.handlers[method]
  local handled = false
  vim.lsp.handlers[method] = function(...)
    default(...)
    handled = true
  end
  local ok, message = pcall(function()
    call()
    t.wait(method, function() return handled end)
  end)
  vim.lsp.handlers[method] = default
  if not ok then error(message, 0) end
end

local function file_of(buffer)
  return vim.fn.fnamemodify(vim.api.nvim_buf_get_name(buffer), ':t')
end

-- A quickfix or location list item as { file, line from 0, the text at its
-- column as long as name }.
local function item_place(item, name)
  vim.fn.bufload(item.bufnr)
  local line = vim.api.nvim_buf_get_lines(item.bufnr, item.lnum - 1, item.lnum, false)[1]
  return { file_of(item.bufnr), item.lnum - 1, line:sub(item.col, item.col + #name - 1) }
end

local function sorted(list)
  table.sort(list, function(a, b) return vim.inspect(a) < vim.inspect(b) end)
  return list
end

-- Definition: [from file, line, name, nth occurrence], and the places of
-- the name's definitions as { file, line }.
local DEFINITIONS = {
  { 'a word group, after 𠮷 and half-width kana', TALK, 1, '天気', 1, { { WORDS, 0 } } },
  { 'a variable set in another file', TALK, 6, 'ユーザ名', 1, { { VARS, 1 } } },
  { 'a variable read where it is set', TALK, 2, '訪問回数', 2, { { TALK, 2 } } },
  { 'a jump to a talk of two sections', TALK, 3, 'お別れ', 1, { { TALK, 5 }, { VARS, 3 } } },
  { 'a talk\'s head, to every section of the name', VARS, 3, 'お別れ', 1, { { TALK, 5 }, { VARS, 3 } } },
}

-- References: the same, and every use and definition of the name.
local REFERENCES = {
  { 'a variable set and read on one line', TALK, 2, '訪問回数', 2, { { TALK, 2 }, { TALK, 2 } } },
  { 'a variable over two files', VARS, 1, 'ユーザ名', 1, { { TALK, 6 }, { VARS, 1 }, { VARS, 4 } } },
  { 'a word group and its reference', WORDS, 0, '天気', 1, { { TALK, 1 }, { WORDS, 0 } } },
  { 'a talk, its jump and its sections', TALK, 5, 'お別れ', 1, { { TALK, 3 }, { TALK, 5 }, { VARS, 3 } } },
}

-- Hover: [locale, file, line, name, the text of its window].
local HOVERS = {
  { 'ja', TALK, 1, '天気', '単語群「天気」— 単語: 3 個' },
  { 'ja', TALK, 3, 'お別れ', 'トーク「お別れ」— この名前のトーク: 2 個' },
  { 'ja', TALK, 2, '訪問回数', '変数「訪問回数」— 値を入れている場所: 1 か所、使っている場所: 1 か所' },
  { 'ja', TALK, 6, '現在時', '「現在時」は里々が用意している名前です。' },
  { 'en', TALK, 1, '天気', 'Word group "天気" — words: 3' },
  { 'en', TALK, 6, 'ユーザ名', 'Variable "ユーザ名" — places that set it: 1; places that use it: 2' },
}

-- The places a quickfix item may name: { file, line, name } for each.
local function expected_places(places, name)
  return sorted(vim.tbl_map(function(place) return { place[1], place[2], name } end, places))
end

local cases = {
  { 'definition: Neovim jumps to the one definition, or lists them all', function()
    local client, buffers = open()
    for _, row in ipairs(DEFINITIONS) do
      local what, file, line, name, nth, places = unpack(row)
      vim.fn.setqflist({}, ' ', { title = 'none' })
      t.cursor_on(buffers[file], line, name, nth)
      through_handler('textDocument/definition', vim.lsp.buf.definition)
      if #places > 1 then
        t.eq(vim.fn.getqflist({ title = 1 }).title, 'LSP locations', what .. ': the quickfix list')
        t.eq(sorted(vim.tbl_map(function(item) return item_place(item, name) end, vim.fn.getqflist())),
          expected_places(places, name), what .. ': the definitions listed')
        vim.cmd('cclose')
      end
      -- The jump goes to the first of them.
      local buffer, cursor = vim.api.nvim_get_current_buf(), vim.api.nvim_win_get_cursor(0)
      local there = { file_of(buffer), cursor[1] - 1 }
      t.ok(vim.tbl_contains(vim.tbl_map(vim.inspect, places), vim.inspect(there)), what .. ': jumped to ' .. vim.inspect(there))
      local under = vim.api.nvim_buf_get_lines(buffer, cursor[1] - 1, cursor[1], false)[1]:sub(cursor[2] + 1, cursor[2] + #name)
      t.eq(under, name, what .. ': the name under the cursor')
    end
    -- SATORI's own names have none: the cursor stays.
    t.cursor_on(buffers[TALK], 6, '現在時')
    local found = t.request(client, buffers[TALK], 'textDocument/definition', vim.lsp.util.make_position_params())
    t.eq(#(found or {}), 0, 'definitions of 現在時')
  end },

  { 'references: Neovim lists every use and definition of the name', function()
    local _, buffers = open()
    for _, row in ipairs(REFERENCES) do
      local what, file, line, name, nth, places = unpack(row)
      t.cursor_on(buffers[file], line, name, nth)
      through_handler('textDocument/references', vim.lsp.buf.references)
      t.eq(vim.fn.getqflist({ title = 1 }).title, 'References', what .. ': the quickfix list')
      t.eq(sorted(vim.tbl_map(function(item) return item_place(item, name) end, vim.fn.getqflist())),
        expected_places(places, name), what)
      vim.cmd('cclose')
    end
  end },

  { 'hover: Neovim shows what the name is, in the language the configuration asks for', function()
    for _, locale in ipairs({ 'ja', 'en' }) do
      local client, buffers = open(locale)
      for _, row in ipairs(HOVERS) do
        local row_locale, file, line, name, text = unpack(row)
        if row_locale == locale then
          t.cursor_on(buffers[file], line, name)
          through_handler('textDocument/hover', vim.lsp.buf.hover)
          local shown = {}
          for _, window in ipairs(vim.api.nvim_list_wins()) do
            if vim.api.nvim_win_get_config(window).relative ~= '' then
              table.insert(shown, table.concat(vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false), '\n'))
              vim.api.nvim_win_close(window, true)
            end
          end
          t.eq(shown, { text }, locale .. ': the hover window on ' .. name)
        end
      end
      t.stop(client)
    end
  end },

  { 'symbols: the outline of a file and the ghost\'s names, in the quickfix list', function()
    local client, buffers = open()
    local talk = buffers[TALK]
    vim.api.nvim_set_current_buf(talk)
    local symbols = t.request(client, talk, 'textDocument/documentSymbol',
      { textDocument = vim.lsp.util.make_text_document_params() })
    -- Neovim asks for the hierarchy: the sections, each from its head line
    -- up to the next section, named by the name in its head.
    local shown = {}
    for _, symbol in ipairs(symbols) do
      local selection = symbol.selectionRange
      local line = vim.api.nvim_buf_get_lines(talk, selection.start.line, selection.start.line + 1, false)[1]
      local from = vim.str_byteindex(line, selection.start.character, true)
      local to = vim.str_byteindex(line, selection['end'].character, true)
      table.insert(shown, { symbol.name, symbol.kind, symbol.range.start.line, symbol.range['end'].line, line:sub(from + 1, to) })
    end
    t.eq(shown, { { 'OnBoot', 12, 0, 4, 'OnBoot' }, { 'お別れ', 12, 5, 7, 'お別れ' } }, 'the symbols of dic_talk.txt')

    through_handler('textDocument/documentSymbol', vim.lsp.buf.document_symbol)
    t.eq(vim.tbl_map(function(item) return { item.lnum, item.text } end, vim.fn.getqflist()),
      { { 1, '[Function] OnBoot' }, { 6, '[Function] お別れ' } }, 'the quickfix list of the outline')
    vim.cmd('cclose')

    local QUERIES = {
      { 'お別', { { TALK, 5, '[Function] お別れ' }, { VARS, 3, '[Function] お別れ' } } },
      { 'ユーザ', { { VARS, 1, '[Variable] ユーザ名' } } },
      { '天', { { WORDS, 0, '[Enum] 天気' } } },
      { 'onfirst', { { VARS, 0, '[Function] OnFirstBoot' } } },
    }
    for _, query in ipairs(QUERIES) do
      through_handler('workspace/symbol', function() vim.lsp.buf.workspace_symbol(query[1]) end)
      local items = vim.tbl_map(function(item) return { file_of(item.bufnr), item.lnum - 1, item.text } end, vim.fn.getqflist())
      t.eq(sorted(items), sorted(query[2]), 'workspace symbols for ' .. query[1])
      vim.cmd('cclose')
    end
  end },

  -- While a "（" is being typed its file does not parse: the names of the
  -- check before it are offered.
  { 'completion: after "（" the ghost\'s variables, talks and word groups, after "＞" its talks', function()
    local client, buffers = open()
    local talk = buffers[TALK]
    local TALKS = { { 'OnBoot', 3 }, { 'OnClose', 3 }, { 'OnFirstBoot', 3 }, { 'お別れ', 3 } }
    local VARIABLES = { { '未定義', 6 }, { '使わない', 6 }, { 'ユーザ名', 6 }, { '天気', 6 }, { '気分', 6 }, { '訪問回数', 6 } }
    local TYPED = {
      { 'ｶﾞ𠮷（', '（', vim.list_extend(vim.list_extend({ { '天気', 13 } }, TALKS), VARIABLES) },
      { '＞お', '＞', TALKS },
    }
    for _, row in ipairs(TYPED) do
      t.type(client, talk, 'Go' .. row[1])
      local line = vim.api.nvim_buf_get_lines(talk, -2, -1, false)[1]
      local marker = line:find(row[2], 1, true)
      -- Where Neovim's omnifunc asks from: the end of what was typed.
      local position = { line = vim.api.nvim_buf_line_count(talk) - 1, character = t.utf16(line) }
      local items = t.request(client, talk, 'textDocument/completion',
        { textDocument = vim.lsp.util.make_text_document_params(), position = position })
      items = items.items or items
      t.eq(sorted(vim.tbl_map(function(item) return { item.label, item.kind } end, items)), sorted(row[3]),
        'the names offered after ' .. row[1])
      -- What an item puts in place starts after the "（" or "＞".
      for _, item in ipairs(items) do
        if item.textEdit then
          t.eq(item.textEdit.range.start, { line = position.line, character = t.utf16(line, marker + 2) },
            'where ' .. item.label .. ' goes')
        end
      end
      t.type(client, talk, 'u')
    end
  end },
}

t.run(cases)
