# `charts` and `history` of spintallies-cli on small statistics folders (charts/):
# each case copies a folder, runs the command on it, compares the output with
# the expected file and checks that the folder is unchanged.
set(charts_cli_dir ${CMAKE_CURRENT_SOURCE_DIR}/charts)

# add_charts_cli_test(NAME FIXTURE EXIT EXPECTED STDERR_REGEX ARGS...)
# EXPECTED: a file under the fixture's expected/ folder, or "-" for no check
# of the output; STDERR_REGEX: "-" for no check of the error output.
function(add_charts_cli_test name fixture exit_code expected stderr_regex)
  string(REPLACE ";" "|" args "${ARGN}")
  set(expected_path "")
  if(NOT expected STREQUAL "-")
    set(expected_path ${charts_cli_dir}/${fixture}/expected/${expected})
  endif()
  set(stderr_check "")
  if(NOT stderr_regex STREQUAL "-")
    set(stderr_check ${stderr_regex})
  endif()
  add_test(NAME charts_cli.${name}
    COMMAND ${CMAKE_COMMAND}
      -DCLI=$<TARGET_FILE:spintallies-cli>
      -DFIXTURE=${charts_cli_dir}/${fixture}/data
      -DWORK=${CMAKE_CURRENT_BINARY_DIR}/charts_cli/${name}
      -DEXPECTED_EXIT=${exit_code}
      -DEXPECTED=${expected_path}
      -DSTDERR_REGEX=${stderr_check}
      -DARGS=${args}
      -P ${charts_cli_dir}/run_case.cmake)
endfunction()

# The worked example: one song abc/def/ghi, counting since 2002-03-04, played on
# 2002-03-11 (week 2, month 1). All nine charts in both formats.
foreach(kind tracks artists albums)
  foreach(period week month alltime)
    foreach(format text json)
      if(format STREQUAL "text")
        set(ext txt)
      else()
        set(ext json)
      endif()
      add_charts_cli_test(worked_example.${kind}.${period}.${format} worked_example 0
        ${kind}-${period}.${ext} -
        charts --today 2002-03-11 --kind ${kind} --period ${period} --format ${format})
    endforeach()
  endforeach()
endforeach()

# Five songs over two weeks: movement marks, case-free groups, empty names,
# Windows-1252 texts printed as UTF-8, Entries from prefs.dat (3) and --entries.
add_charts_cli_test(movement.tracks_week movement 0 tracks-week.txt -
  charts --today 2002-03-11 --entries 0)
add_charts_cli_test(movement.artists_week movement 0 artists-week.txt -
  charts --today 2002-03-11 --kind artists --entries 0)
add_charts_cli_test(movement.albums_week movement 0 albums-week.txt -
  charts --today 2002-03-11 --kind albums --entries 0)
add_charts_cli_test(movement.entries_from_prefs movement 0 tracks-week-prefs.txt -
  charts --today 2002-03-11)
add_charts_cli_test(movement.entries_option movement 0 tracks-week-entries2.json -
  charts --today 2002-03-11 --entries 2 --format json)
add_charts_cli_test(movement.no_cut_below_one movement 0 tracks-month-all.txt -
  charts --today 2002-03-11 --entries -1 --period month)

# Misuse (exit 2) and failures (exit 1).
add_charts_cli_test(errors.unknown_kind worked_example 2 - "kind"
  charts --today 2002-03-11 --kind songs)
add_charts_cli_test(errors.unknown_period worked_example 2 - "period"
  charts --today 2002-03-11 --period decade)
add_charts_cli_test(errors.unknown_format worked_example 2 - "format"
  charts --today 2002-03-11 --format xml)
add_charts_cli_test(errors.entries_not_a_number worked_example 2 - "entries"
  charts --today 2002-03-11 --entries many)
add_charts_cli_test(errors.entries_out_of_range worked_example 2 - "entries"
  charts --today 2002-03-11 --entries 99999999999)
add_charts_cli_test(errors.bad_today worked_example 2 - "today"
  charts --today 2002-13-01)
add_charts_cli_test(errors.damaged_statistics damaged 1 - "^spintallies-cli: local.dat: "
  charts --today 2002-03-11)
add_charts_cli_test(errors.no_such_folder worked_example 1 - "no such folder"
  charts --today 2002-03-11 --folder ${CMAKE_CURRENT_BINARY_DIR}/charts_cli/no-such-folder)

# Charts of any period (--at, --period year) and the history of one entry, on
# the same five songs. Week 2 by date is the current week's chart.
add_charts_cli_test(at.artists_first_week movement 0 artists-at-first-week.txt -
  charts --today 2002-03-11 --at 2002-03-05 --kind artists --entries 0)
add_charts_cli_test(at.albums_second_week movement 0 albums-at-second-week.txt -
  charts --today 2002-03-11 --at 2002-03-16 --kind albums --entries 0)
add_charts_cli_test(at.tracks_year_json movement 0 tracks-year-entries2.json -
  charts --today 2002-03-11 --period year --format json --entries 2)
add_charts_cli_test(at.tracks_alltime_first_week movement 0 tracks-alltime-at-first-week.txt -
  charts --today 2002-03-11 --period alltime --at 2002-03-09)
add_charts_cli_test(history.artist_in_any_case movement 0 history-artist-abba.txt -
  history --today 2002-03-11 --artist abba)
add_charts_cli_test(history.track_json movement 0 history-track-waterloo.json -
  history --today 2002-03-11 --title WATERLOO --format json)
add_charts_cli_test(errors.at_before_the_start movement 2 - "before the statistics begin"
  charts --today 2002-03-11 --at 2002-03-02)
add_charts_cli_test(errors.at_no_date movement 2 - "--at"
  charts --today 2002-03-11 --at 2002-3-5)
add_charts_cli_test(errors.history_names_nothing movement 2 - "--title, --album or --artist"
  history --today 2002-03-11)
add_charts_cli_test(errors.history_no_such_artist movement 1 - "no artist of that name"
  history --today 2002-03-11 --artist nobody)
add_charts_cli_test(errors.report_year_before_the_start movement 2 - "before the statistics begin"
  report --today 2002-03-11 --year 2001)
