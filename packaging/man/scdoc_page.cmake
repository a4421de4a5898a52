# Makes one manual page from its scdoc source:
#   cmake -DSCDOC=<scdoc> -DSOURCE=<page.scd> -DPAGE=<page> -P scdoc_page.cmake
# The page appears whole or not at all, so that a failed run leaves nothing
# the next build would take as up to date.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${PAGE}.part
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${PAGE}.part)
  message(FATAL_ERROR "scdoc could not make ${PAGE} from ${SOURCE}")
endif()
file(RENAME ${PAGE}.part ${PAGE})
