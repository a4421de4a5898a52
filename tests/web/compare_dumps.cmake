# Runs both cp932_dump programs and fails unless their dumps are the same.
execute_process(COMMAND ${NATIVE} ${WORK}/cp932_native.txt RESULT_VARIABLE native_status)
execute_process(COMMAND ${NODE} ${WEB} ${WORK}/cp932_web.txt RESULT_VARIABLE web_status)
if(NOT native_status EQUAL 0 OR NOT web_status EQUAL 0)
  message(FATAL_ERROR "cp932_dump failed: native ${native_status}, web ${web_status}")
endif()
execute_process(COMMAND diff ${WORK}/cp932_native.txt ${WORK}/cp932_web.txt
  OUTPUT_VARIABLE difference RESULT_VARIABLE diff_status)
if(NOT diff_status EQUAL 0)
  string(SUBSTRING "${difference}" 0 2000 difference)
  message(FATAL_ERROR "the web build converts CP932 otherwise:\n${difference}")
endif()
