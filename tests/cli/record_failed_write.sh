# A write that fails for real (a folder holds the temporary file's name) leaves
# the old local.dat as it was.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
mkdir local.dat.new
run record --today 2002-03-12 --artist abc --title def --album ghi
expect_rc 1
expect_stderr_has "local.dat"
worked_example >expected
expect_same_file local.dat expected
