# The product's bundle, in the order the host stores it.
set(DICHECK_BUNDLE_ENTRIES
  dicheck            ${PROJECT_SOURCE_DIR}/modules/dicheck.lua
  dicheck.after_list ${PROJECT_SOURCE_DIR}/modules/dicheck/after_list.lua
  dicheck.analysis   ${PROJECT_SOURCE_DIR}/modules/dicheck/analysis.lua
  dicheck.choices    ${PROJECT_SOURCE_DIR}/modules/dicheck/choices.lua
  dicheck.delimiters ${PROJECT_SOURCE_DIR}/modules/dicheck/delimiters.lua
  dicheck.grammar    ${PROJECT_SOURCE_DIR}/modules/dicheck/grammar.lua
  dicheck.input_boxes ${PROJECT_SOURCE_DIR}/modules/dicheck/input_boxes.lua
  dicheck.load       ${PROJECT_SOURCE_DIR}/modules/dicheck/load.lua
  dicheck.name_patterns ${PROJECT_SOURCE_DIR}/modules/dicheck/name_patterns.lua
  dicheck.named      ${PROJECT_SOURCE_DIR}/modules/dicheck/named.lua
  dicheck.plugins    ${PROJECT_SOURCE_DIR}/modules/dicheck/plugins.lua
  dicheck.report     ${PROJECT_SOURCE_DIR}/modules/dicheck/report.lua
  dicheck.text       ${PROJECT_SOURCE_DIR}/modules/dicheck/text.lua
  dicheck.report_name   ${PROJECT_SOURCE_DIR}/modules/dicheck/report_name.lua
  dicheck.report_output ${PROJECT_SOURCE_DIR}/modules/dicheck/report_output.lua
  dicheck.reserved   ${PROJECT_SOURCE_DIR}/modules/dicheck/reserved.lua
  class.init         ${PROJECT_SOURCE_DIR}/modules/class/init.lua
  conv.iconv         ${PROJECT_SOURCE_DIR}/modules/conv/iconv.lua
  conv.init          ${PROJECT_SOURCE_DIR}/modules/conv/init.lua
  conv.nkf           ${PROJECT_SOURCE_DIR}/modules/conv/nkf.lua
  conv.windows_wrap  ${PROJECT_SOURCE_DIR}/modules/conv/windows_wrap.lua
  string_buffer.init ${PROJECT_SOURCE_DIR}/modules/string_buffer/init.lua
  relabel            ${PROJECT_SOURCE_DIR}/modules/relabel.lua
  argparse           ${ARGPARSE_LUA}
  conv.windows       NATIVE:luaopen_conv_windows
  lpeglabel          NATIVE:luaopen_lpeglabel
  nfkc               NATIVE:luaopen_nfkc
)
