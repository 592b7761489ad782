#!/usr/bin/env bash
# ./run's system set-up for 32-bit programs (cmake/system-setup.sh), each case in a scratch root of
# its own with fake apt-get, dpkg, dpkg-query, mount, umount and sudo first on PATH, and a fake
# `as` and `ld` whose "32-bit program" runs as the case's kernel would run one: natively, under a
# registered qemu, or not at all. The machine running it is never changed.
#   tests/run/system_setup_test.sh SCRATCH_FOLDER
# The scratch folder must be one where programs may run (the build folder). The test runs itself
# in a user and mount namespace of its own (unshare -rm) to mount file systems noexec there; where
# it cannot, those cases skip.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
if [ $# -lt 1 ]; then
    echo "usage: $0 SCRATCH_FOLDER" >&2
    exit 2
fi
scratch=$(realpath -m "$1")
if [ "${2:-}" != --in-namespace ] && unshare -rm true 2>/dev/null; then
    exec unshare -rm bash "$0" "$scratch" --in-namespace
fi
namespace=0
[ "${2:-}" = --in-namespace ] && namespace=1
# The cases say themselves whether they run in CI.
unset CI

failures=0
skipped=()
current=""
fail() {
    echo "system_setup_test: FAILED: $current: $*" >&2
    failures=$((failures + 1))
}

# What the machine running the test has, to see it unchanged at the end.
system_state() {
    ls -la /etc/apt/sources.list.d 2>&1
    dpkg --print-foreign-architectures 2>&1
    ls /proc/sys/fs/binfmt_misc 2>&1
}
system_before=$(system_state)

rm -rf "$scratch"
mkdir -p "$scratch"
noexec=$scratch/noexec
mkdir -p "$noexec"
if ((namespace)) && ! mount -t tmpfs -o noexec tmpfs "$noexec" 2>/dev/null; then
    namespace=0
fi

# A scratch root as a Debian 12 machine has it; the case's words say what differs:
#   native32      the kernel runs 32-bit programs itself
#   qemu7 qemu10  qemu-user-static of that version installed
#   mounted       binfmt_misc mounted;  registered: qemu-i386 registered too (implies mounted)
#   i386 wine32   the i386 architecture added; 32-bit Wine installed
#   update-fails install-fails  apt-get update / apt-get install fails
#   qemu-broken   a 32-bit program does not run even under a registered qemu
#   tmp-noexec build-noexec     the temporary / build folder is mounted noexec
make_root() { # folder, words...
    local root=$1 word
    shift
    mkdir -p "$root"/{bin,etc/apt/sources.list.d,binfmt,packages,state}
    : >"$root/log"
    : >"$root/arches"
    printf 'ID=debian\nVERSION_CODENAME=bookworm\n' >"$root/etc/os-release"
    printf 'Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-updates\nComponents: main\n' \
        >"$root/etc/apt/sources.list.d/debian.sources"
    for word in "$@"; do
        case $word in
        native32 | update-fails | install-fails | qemu-broken) : >"$root/state/$word" ;;
        qemu7) echo '1:7.2+dfsg-7+deb12u7' >"$root/packages/qemu-user-static" ;;
        qemu10) echo '1:10.0.2+ds-1~bpo12+1' >"$root/packages/qemu-user-static" ;;
        mounted) : >"$root/binfmt/register" ;;
        registered)
            : >"$root/binfmt/register"
            printf 'enabled\ninterpreter /usr/bin/qemu-i386-static\nflags: F\n' >"$root/binfmt/qemu-i386"
            ;;
        i386) echo i386 >"$root/arches" ;;
        wine32)
            echo 1 >"$root/packages/wine32:i386"
            echo 1 >"$root/packages/wine32-preloader:i386"
            ;;
        tmp-noexec | build-noexec) ;;
        *) echo "make_root: unknown word $word" >&2 && exit 2 ;;
        esac
    done
    write_fakes "$root"
}

write_fakes() { # root
    local root=$1 bin=$1/bin
    cat >"$bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
    cat >"$bin/apt-get" <<EOF
#!/bin/bash
echo "apt-get \$*" >>$root/log
if [[ " \$* " == *" update "* ]] && [ -e $root/state/update-fails ]; then
    echo "E: The repository 'http://mirror.example/debian bookworm-backports Release' does not have a Release file." >&2
    exit 100
fi
if [[ " \$* " == *" install "* ]]; then
    [ -e $root/state/install-fails ] && exit 100
    skip=0 seen=0
    for arg; do
        if ((skip)); then skip=0; continue; fi
        case \$arg in
        -t | -o) skip=1 ;;
        -*) ;;
        install) seen=1 ;;
        qemu-user-static) echo '1:10.0.2+ds-1~bpo12+1' >"$root/packages/\$arg" ;;
        *) ((seen)) && echo 1 >"$root/packages/\$arg" ;;
        esac
    done
fi
exit 0
EOF
    cat >"$bin/dpkg-query" <<EOF
#!/bin/bash
# dpkg-query -W -f=FORMAT PACKAGE
package=$root/packages/\${*: -1}
[ -f "\$package" ] || exit 1
case \$2 in
*Status*) printf 'install ok installed' ;;
*Version*) tr -d '\n' <"\$package" ;;
esac
EOF
    cat >"$bin/dpkg" <<EOF
#!/bin/bash
case \$1 in
--print-foreign-architectures) cat $root/arches && exit 0 ;;
esac
echo "dpkg \$*" >>$root/log
case \$1 in
--add-architecture) echo "\$2" >>$root/arches ;;
--remove-architecture) sed -i "/^\$2\\\$/d" $root/arches ;;
esac
EOF
    cat >"$bin/mount" <<EOF
#!/bin/sh
echo "mount \$*" >>$root/log
: >$root/binfmt/register
EOF
    cat >"$bin/umount" <<EOF
#!/bin/sh
echo "umount \$*" >>$root/log
rm -f $root/binfmt/register
EOF
    cat >"$bin/as" <<'EOF'
#!/bin/sh
while [ $# -gt 0 ]; do
    [ "$1" = -o ] && : >"$2"
    shift
done
EOF
    # The "32-bit program": ends with 42, as the real probe does, where the case's kernel would
    # run it; the registration counts once written and until withdrawn with -1.
    cat >"$bin/ld" <<EOF
#!/bin/sh
while [ \$# -gt 0 ]; do
    [ "\$1" = -o ] && output=\$2
    shift
done
cat >"\$output" <<'PROBE'
#!/bin/sh
[ -e $root/state/native32 ] && exit 42
[ -e $root/state/qemu-broken ] && exit 126
grep -qs -- -1 $root/binfmt/qemu-i386 && exit 126
{ [ -e $root/binfmt/qemu-i386 ] || grep -qs ':qemu-i386:' $root/binfmt/register; } && exit 42
exit 126
PROBE
chmod +x "\$output"
EOF
    chmod +x "$bin"/*
}

# Runs provide_32bit_programs in the case's root as ./run test does, with the answer given at a
# terminal (tty:y, tty:n) or none (no terminal), CI=true (ci) or --allow-system-setup (option).
# Leaves root/status, root/why and root/out (everything it said).
run_case() { # root, how, words...
    local root=$1 how=$2 build=$1/build tmp=$1/tmp
    shift 2
    [[ " $* " == *" build-noexec "* ]] && build=$noexec/build
    [[ " $* " == *" tmp-noexec "* ]] && tmp=$noexec/tmp
    mkdir -p "$build" "$tmp"
    # shellcheck disable=SC2016 # the call's own expansions
    {
        echo 'set -euo pipefail'
        printf '. %q\n' "$source_dir/cmake/system-setup.sh"
        printf 'setup_apt_list=%q\n' "$root/etc/apt/sources.list"
        printf 'setup_apt_sources=%q\n' "$root/etc/apt/sources.list.d"
        printf 'setup_binfmt=%q\n' "$root/binfmt"
        printf 'setup_os_release=%q\n' "$root/etc/os-release"
        printf 'export PATH=%q:"$PATH" TMPDIR=%q\n' "$root/bin" "$tmp"
        [ "$how" = ci ] && echo 'export CI=true'
        [ "$how" = option ] && echo 'allow_system_setup=1'
        echo 'status=0'
        printf 'provide_32bit_programs %q "./run test" || status=$?\n' "$build"
        printf 'echo "$status" >%q\n' "$root/status"
        printf 'printf "%%s\\n" "$why_no_32bit" >%q\n' "$root/why"
    } >"$root/call.sh"
    case $how in
    tty:*) printf '%s\n' "${how#tty:}" | script -qec "bash $(printf %q "$root/call.sh")" /dev/null \
        >"$root/out" 2>&1 || true ;;
    *) bash "$root/call.sh" </dev/null >"$root/out" 2>&1 || true ;;
    esac
    if [ ! -s "$root/status" ]; then
        fail "the call itself failed: $(cat "$root/out")"
        echo 99 >"$root/status"
    fi
}

# Checks, each failing the current case with what it saw.
expect_status() { # 0 or nonzero
    local status
    status=$(cat "$root/status")
    if [ "$1" = 0 ] && [ "$status" != 0 ]; then
        fail "it said 32-bit programs do not run ($status): $(cat "$root/why") / $(cat "$root/out")"
    elif [ "$1" != 0 ] && [ "$status" = 0 ]; then
        fail "it said 32-bit programs run: $(cat "$root/out")"
    fi
}
expect_in() { # file, extended regular expression
    grep -Eq -- "$2" "$1" 2>/dev/null || fail "no /$2/ in ${1#"$root"/}: $(cat "$1" 2>/dev/null)"
}
expect_not_in() { # file, extended regular expression
    if grep -Eq -- "$2" "$1" 2>/dev/null; then fail "/$2/ in ${1#"$root"/}: $(cat "$1")"; fi
}
# Nothing of the system changed: no command that changes it, no file written.
expect_untouched() {
    [ -s "$root/log" ] && fail "it changed the system: $(cat "$root/log")"
    [ -e "$root/etc/apt/sources.list.d/backports.sources" ] && fail "it wrote backports.sources"
    expect_not_in "$root/binfmt/register" qemu-i386
}
expect_registered() {
    expect_in "$root/binfmt/register" '^:qemu-i386:M::\\x7fELF.*:/usr/bin/qemu-i386-static:F$'
}

cases_run=0
run() { # name, how, words...
    current=$1
    root=$scratch/case$cases_run
    cases_run=$((cases_run + 1))
    make_root "$root" "${@:3}"
    run_case "$root" "$2" "${@:3}"
}
needs_namespace() {
    ((namespace)) && return 0
    skipped+=("run_script: $current: no user and mount namespace here (unshare -rm) to mount a noexec file system")
    return 1
}

# A temporary folder mounted noexec says nothing about 32-bit programs: the probe runs in the build
# folder, and no emulation is set up where they run natively.
current="temporary folder noexec, 32-bit programs run"
if needs_namespace; then
    run "$current" none native32 i386 wine32 tmp-noexec
    expect_status 0
    expect_untouched
fi
# A build folder where nothing may run is told apart from a kernel that runs no 32-bit code.
current="build folder noexec"
if needs_namespace; then
    run "$current" ci build-noexec
    expect_status 1
    expect_untouched
    expect_in "$root/why" 'no program may run in .*noexec'
fi

# In CI everything is set up, as on a fresh machine whose kernel runs no 32-bit code.
run "fresh machine, kernel without 32-bit code, CI" ci qemu7
expect_status 0
expect_in "$root/etc/apt/sources.list.d/backports.sources" '^URIs: http://mirror.example/debian$'
expect_in "$root/etc/apt/sources.list.d/backports.sources" '^Suites: bookworm-backports$'
expect_in "$root/log" 'install .*-t bookworm-backports qemu-user-static'
expect_in "$root/log" '^mount -t binfmt_misc binfmt_misc '
expect_registered
expect_in "$root/log" 'dpkg --add-architecture i386'
expect_in "$root/log" 'install .*wine32:i386 wine32-preloader:i386'
expect_in "$root/out" "32-bit programs run under qemu's emulation: bookworm-backports qemu-user-static 1:10"

# The same with the option, or a yes at a terminal (asked once); no or nothing changes nothing.
for how in option tty:y; do
    run "fresh machine, $how" "$how" qemu7
    expect_status 0
    expect_registered
    expect_in "$root/log" 'install .*wine32:i386'
done
[ "$(grep -c '(y/N)' "$root/out")" = 1 ] || fail "not asked exactly once: $(cat "$root/out")"
expect_in "$root/out" 'qemu registered for every 32-bit x86 program'
for how in none tty:n; do
    run "fresh machine, $how" "$how" qemu7
    expect_status 1
    expect_untouched
    expect_in "$root/why" 'not allowed.*\(\./run test --allow-system-setup allows it\)'
done
# Natively running 32-bit code needs the i386 architecture added, which is asked too.
run "32-bit programs run natively, no i386 architecture, no terminal" none native32
expect_status 1
expect_untouched

# A failed step is said, fails, and takes back what this run added.
run "apt-get update fails" ci qemu7 update-fails
expect_status 1
[ -e "$root/etc/apt/sources.list.d/backports.sources" ] && fail "backports.sources left behind"
expect_in "$root/etc/apt/sources.list.d/debian.sources" 'Suites: bookworm bookworm-updates'
expect_in "$root/out" 'failed: apt-get update.*backports.sources removed'
expect_not_in "$root/log" '^mount'
expect_not_in "$root/binfmt/register" qemu-i386

run "registered, and a 32-bit program still does not run" ci qemu10 qemu-broken
expect_status 1
expect_in "$root/binfmt/qemu-i386" '^-1$'
expect_in "$root/log" '^umount '
expect_in "$root/out" "registration withdrawn; binfmt_misc unmounted"
expect_not_in "$root/log" 'wine32'

run "32-bit Wine fails to install" ci native32 install-fails
expect_status 1
expect_in "$root/log" 'dpkg --remove-architecture i386'
[ -s "$root/arches" ] && fail "the i386 architecture left added"

# After a restart qemu's registration is gone while wine32:i386 stays: mended with consent, told
# in one line how without it.
after_restart=(qemu10 mounted i386 wine32)
run "after a restart, CI" ci "${after_restart[@]}"
expect_status 0
expect_registered
expect_in "$root/out" 'wine32:i386 is installed.*setting up .* again'
expect_not_in "$root/log" 'apt-get'
run "after a restart, no terminal" none "${after_restart[@]}"
expect_status 1
expect_untouched
[ "$(grep -c 'wine32:i386 is installed' "$root/out")" = 1 ] || fail "not told in one line: $(cat "$root/out")"
expect_in "$root/out" 'wine32:i386 is installed.*\./run test --allow-system-setup registers qemu again'

current="the machine running the test"
[ "$(system_state)" = "$system_before" ] || fail "changed: before: $system_before; after: $(system_state)"

if ((failures)); then
    echo "system_setup_test: $failures failed" >&2
    exit 1
fi
echo "system_setup_test: $cases_run cases passed"
if ((${#skipped[@]})); then
    printf 'morvek skipped test: %s\n' "${skipped[@]}"
    exit 77
fi
