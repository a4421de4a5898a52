-- Text conversion: hands out the back end that suits the platform, told
-- apart by the directory separator.
if package.config:sub(1, 1) == "\\" then
  return require("conv.windows_wrap")
end
return require("conv.iconv")
