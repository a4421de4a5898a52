-- The formats of dicheck-ghost's output (--format). Each is a table:
--   forTools: whether it writes the findings for other tools
--     (ghost.tool_findings), which a check then gives with code-point
--     columns and what the findings may have meant;
--   ghost(record, context): called after each ghost that was checked, in
--     order (optional);
--   finish(records, context): called once after every ghost (optional).
-- record: { ghost = the ghost as given, in UTF-8, printed = the lines the
--   report prints (ghost.decisions), findings = the findings for tools
--   (forTools only), problem = why the ghost was not checked, or nil };
-- context: { language = "ja" | "en", version = the program's version }.
local formats = {}

formats.Names = { "report", "line", "github", "json", "sarif" }

local Known = {}
for _, name in ipairs(formats.Names) do
  Known[name] = true
end

-- The format of a name, or nil when there is none of that name.
function formats.get(name)
  return Known[name] and require("ghost.formats." .. name) or nil
end

return formats
