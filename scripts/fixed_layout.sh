# Sourced first by every script that starts Wine programs; runs the script
# again, once, with the kernel's address-space randomisation switched off for
# it and everything it starts.
#
# Wine's loader as Debian ships it has no preloader to hold the low address
# space: it is a fixed-address program just below 2 GB, and the kernel puts
# its heap anywhere in the gigabyte above it. About one start in several
# thousand finds that heap over the page Windows programs expect their shared
# user data at (0x7ffe0000); the program then dies before it runs ("failed to
# map the shared user data"), and a parent that started it sees error 1359.
# With the layout fixed the heap always follows the loader, far below that
# page. Where the kernel refuses the switch (a sandbox that forbids changing
# the personality) the scripts run as they are. A script started by one that
# has the layout fixed inherits it and only reads its personality (a shell
# builtin: every Wine start of a run goes through here).
if read -r personality 2>/dev/null </proc/$$/personality &&
  [ $((0x$personality & 0x40000)) -eq 0 ] && setarch -R true 2>/dev/null; then
  exec setarch -R "${BASH:-sh}" "$0" "$@"
fi
