# The Linux program's tests: the MPRIS link against a real mpv on a private
# session bus, and the Qt window and dialogs on the offscreen platform.
if(WIN32 OR NOT TARGET spintallies_mpris)
  return()
endif()
find_package(Qt6 QUIET COMPONENTS Core DBus Widgets Test)

# A silent MPRIS player of our own with the quirks of real ones (frozen or no
# position, no track id, duplicate signals, a hang), driven by the tests.
add_executable(mpris-test-player ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpris_test_player.cpp)
target_link_libraries(mpris-test-player PRIVATE Qt6::Core Qt6::DBus)

# Plain text work of the link, and the link against mpv.
file(GLOB linux_mpris_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpris_*_test.cpp)
add_executable(linux_mpris_tests ${linux_mpris_sources} ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpv_player.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt_gtest_main.cpp)
target_link_libraries(linux_mpris_tests PRIVATE spintallies_mpris spintallies_app test_support GTest::gtest)
add_dependencies(linux_mpris_tests mpris-test-player)
target_compile_definitions(linux_mpris_tests PRIVATE
  MPRIS_TEST_PLAYER="$<TARGET_FILE:mpris-test-player>"
  SPINTALLIES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  SPINTALLIES_BINARY_DIR="${PROJECT_BINARY_DIR}")
# Every run gets its own session bus, so no desktop player is seen and none is disturbed.
find_program(DBUS_RUN_SESSION dbus-run-session)
if(DBUS_RUN_SESSION)
  add_test(NAME linux_mpris COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:linux_mpris_tests>)
  set_tests_properties(linux_mpris PROPERTIES TIMEOUT 600)
else()
  message(WARNING "dbus-run-session not found: the MPRIS tests are not registered")
endif()

# The window and dialogs on the offscreen platform (Qt Test).
if(TARGET spintallies_qt AND TARGET Qt6::Test)
  add_executable(linux_qt_tests ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt_window_test.cpp)
  set_target_properties(linux_qt_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(linux_qt_tests PRIVATE spintallies_qt test_support Qt6::Test)
  target_compile_definitions(linux_qt_tests PRIVATE SPINTALLIES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SPINTALLIES_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME linux_qt_window COMMAND linux_qt_tests)
  set_tests_properties(linux_qt_window PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# The open window counting a play from mpv: offscreen, on a private session bus.
if(TARGET spintallies_qt AND TARGET Qt6::Test AND DBUS_RUN_SESSION)
  add_executable(linux_qt_mpv_tests ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt_mpv_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpv_player.cpp)
  set_target_properties(linux_qt_mpv_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(linux_qt_mpv_tests PRIVATE spintallies_qt test_support Qt6::Test)
  add_dependencies(linux_qt_mpv_tests mpris-test-player)
  target_compile_definitions(linux_qt_mpv_tests PRIVATE MPRIS_TEST_PLAYER="$<TARGET_FILE:mpris-test-player>")
  add_test(NAME linux_qt_mpv COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:linux_qt_mpv_tests>)
  set_tests_properties(linux_qt_mpv PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()

# Start at login and a tray that comes after the program.
if(TARGET spintallies_qt)
  add_executable(linux_start_tests ${CMAKE_CURRENT_SOURCE_DIR}/linux/start_at_login_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt_gtest_main.cpp)
  target_link_libraries(linux_start_tests PRIVATE spintallies_qt GTest::gtest)
  add_test(NAME linux_start_at_login COMMAND linux_start_tests)
endif()

# The time one tick takes against the players on the bus (a figure, not a test).
add_executable(mpris-tick-delay ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpris_tick_delay.cpp)
target_link_libraries(mpris-tick-delay PRIVATE spintallies_mpris spintallies_app test_support)

# The Players page of the options dialog, against test players on a private session bus.
if(TARGET spintallies_qt AND TARGET Qt6::Test AND DBUS_RUN_SESSION)
  add_executable(linux_qt_players_tests ${CMAKE_CURRENT_SOURCE_DIR}/linux/qt_players_page_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/linux/mpv_player.cpp)
  set_target_properties(linux_qt_players_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(linux_qt_players_tests PRIVATE spintallies_qt test_support Qt6::Test)
  add_dependencies(linux_qt_players_tests mpris-test-player)
  target_compile_definitions(linux_qt_players_tests PRIVATE MPRIS_TEST_PLAYER="$<TARGET_FILE:mpris-test-player>")
  add_test(NAME linux_qt_players COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:linux_qt_players_tests>)
  set_tests_properties(linux_qt_players PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
