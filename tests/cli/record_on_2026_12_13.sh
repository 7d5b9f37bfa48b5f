# A local.dat whose start day is 37319 loads and records a play dated 2026-12-13:
# week 1294 and month 298 of a count begun on 4 March 2002.
source "$(dirname "$0")/common.bash"
worked_example >local.dat
run record --folder . --today 2026-12-13 --artist ABC --title Def --album GHI
expect_rc 0
grep -qF "(Week of 13–19 Dec 2026, December 2026)" out || fail "wrong week or month"
{
  printf ' 37319\xff\xff\x01\xfe\xffabc\xffdef\xffghi\xff'
  printf '\x00\x00\x01\xfe'; head -c $((2 * 1291)) /dev/zero; printf '\x01\xfe\xff'  # weeks 1-1294
  printf '\x01\xfe'; head -c $((2 * 296)) /dev/zero; printf '\x01\xfe\xff'            # months 1-298
  printf '\x02\xfe\xffrookie\r\n'
} >expected
expect_same_file local.dat expected
