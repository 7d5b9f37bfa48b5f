# spintallies-cli identify: the window-text examples, run as the program is run.
if(NOT TARGET spintallies-cli)
  return()
endif()
set(identify_cli $<TARGET_FILE:spintallies-cli>)

add_test(NAME identify.numbered_artist_and_title
  COMMAND ${identify_cli} identify --title "3. 07 - Band - Song - Winamp")
set_tests_properties(identify.numbered_artist_and_title PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\{\"source\":\"window title\",\"artist\":\"Band\",\"title\":\"Song\",\"album\":\"\"\\}\n$")

add_test(NAME identify.title_without_separator
  COMMAND ${identify_cli} identify --title "5. Just A Song - Winamp")
set_tests_properties(identify.title_without_separator PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\{\"source\":\"window title\",\"artist\":\"\",\"title\":\"Just A Song \",\"album\":\"\"\\}\n$")

add_test(NAME identify.text_format
  COMMAND ${identify_cli} identify --format text --title "12. Café Band - Song - Winamp [Paused]")
set_tests_properties(identify.text_format PROPERTIES
  PASS_REGULAR_EXPRESSION "^source: window title\nartist: Café Band\ntitle: Song\nalbum: \n$")

# Names the player reports count when the file has no tags, album included.
add_test(NAME identify.player_names
  COMMAND ${identify_cli} identify --title "Band - Song" --player-artist "Кино" --player-title "Мама"
          --player-album "Альбом")
set_tests_properties(identify.player_names PROPERTIES
  PASS_REGULAR_EXPRESSION "^\\{\"source\":\"player\",\"artist\":\"Кино\",\"title\":\"Мама\",\"album\":\"Альбом\"\\}\n$")

# Misuse exits with 2, a file that cannot be read with 1.
add_test(NAME identify.unknown_format
  COMMAND ${CMAKE_COMMAND} -DEXPECT_CODE=2 -P ${CMAKE_CURRENT_SOURCE_DIR}/identify/expect_exit.cmake
          ${identify_cli} identify --format xml)
add_test(NAME identify.unreadable_file
  COMMAND ${CMAKE_COMMAND} -DEXPECT_CODE=1 -P ${CMAKE_CURRENT_SOURCE_DIR}/identify/expect_exit.cmake
          ${identify_cli} identify ${CMAKE_CURRENT_BINARY_DIR}/no-such-file.mp3)
