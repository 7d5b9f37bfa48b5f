# Command-line tests: every tests/cli/*.sh case runs the built spintallies-cli.
if(TARGET spintallies-cli)
  find_program(SPINTALLIES_BASH bash)
  file(GLOB cli_cases CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cli/*.sh)
  foreach(case ${cli_cases})
    get_filename_component(case_name ${case} NAME_WE)
    add_test(NAME cli.${case_name}
             COMMAND ${SPINTALLIES_BASH} ${case} $<TARGET_FILE:spintallies-cli>)
  endforeach()
endif()
