# The year in review in a real headless browser (skipped when chromium is
# absent; scripts/setup.sh installs it). Screenshots go to test-artifacts/report.
if(TARGET spintallies-cli)
  find_program(SPINTALLIES_BASH bash)
  add_test(NAME report.in_browser
           COMMAND ${SPINTALLIES_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/report/in_browser.sh
                   $<TARGET_FILE:spintallies-cli> ${PROJECT_BINARY_DIR}/test-artifacts/report)
  set_tests_properties(report.in_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 COST 45)
endif()
if(TARGET spintallies-cli)
  add_test(NAME report.listening_in_browser
           COMMAND ${SPINTALLIES_BASH} ${CMAKE_CURRENT_SOURCE_DIR}/report/listening_in_browser.sh
                   $<TARGET_FILE:spintallies-cli> ${PROJECT_BINARY_DIR}/test-artifacts/report)
  set_tests_properties(report.listening_in_browser PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 COST 30)
endif()
