# The system set-up that ./run test and ./run bench make for 32-bit Windows programs under Wine:
# where the kernel runs no 32-bit x86 code, qemu's user-mode emulation registered with the kernel
# (qemu from the release's backports), and 32-bit Wine from the i386 architecture's packages.
# Sourced by ./run and by its test (tests/run/system_setup_test.sh), which points the paths below
# into a scratch root.
#
# It changes the system's package sources and binfmt registrations only with consent: CI=true,
# ./run's --allow-system-setup, or a yes at the terminal. A failed step says what failed and takes
# back what this run added, so that the machine is left as it was found. The functions are called
# in `if` conditions, where set -e does not act: every step is checked where it is made.
# shellcheck shell=bash

# The system's files these functions read and change.
setup_apt_list=/etc/apt/sources.list
setup_apt_sources=/etc/apt/sources.list.d
setup_binfmt=/proc/sys/fs/binfmt_misc
setup_os_release=/etc/os-release
# 1 when ./run's command line allows the set-up (--allow-system-setup).
allow_system_setup=0
# The consent of this run once asked or known: "", yes or no.
setup_consent=""
# Why 32-bit programs do not run here, once provide_32bit_programs has said they do not.
why_no_32bit=""

# qemu's own entry for i386 ELF programs (its qemu-binfmt-conf.sh), the kernel reading the \x
# escapes. With the F flag the kernel opens the emulator once, so it also runs programs started in
# other mount namespaces.
qemu_i386_entry=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'

installed() { # package
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

as_root() { # command...
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

i386_packages_added() {
    dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386
}

# Bookworm's qemu 7.2 hangs Wine; version 10 does not.
qemu_new_enough() {
    dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null | grep -q '^1:\(1[0-9]\|[2-9][0-9]\)\.'
}

release_codename() {
    # shellcheck source=/dev/null
    (. "$setup_os_release" 2>/dev/null && echo "${VERSION_CODENAME:-}") || true
}

# How programs fare in a folder: "runs" when 32-bit x86 programs run there, "none" when they do
# not, "cannot-execute" when no program may run there at all (a file system mounted noexec, as
# temporary folders often are), which tells nothing of 32-bit programs. A copy of a native
# program tells the last apart; a three-instruction i386 program that ends with status 42 the
# first two. A Linux kernel with its 32-bit emulation off (booted with ia32_emulation=off, or built
# without it) runs no 32-bit program.
probe_32bit_programs() { # folder
    local dir status=0
    if ! mkdir -p "$1" || ! dir=$(mktemp -d "$1/probe.XXXXXX"); then
        echo cannot-execute
        return 0
    fi
    if ! cp /bin/true "$dir/native" || ! ("$dir/native") 2>/dev/null; then
        rm -rf "$dir"
        echo cannot-execute
        return 0
    fi
    # shellcheck disable=SC2016 # assembly, not shell: $1 and $42 are the instructions' operands
    printf '.globl _start\n_start:\n movl $1, %%eax\n movl $42, %%ebx\n int $0x80\n' >"$dir/probe.s"
    if as --32 -o "$dir/probe.o" "$dir/probe.s" && ld -m elf_i386 -o "$dir/probe" "$dir/probe.o"; then
        ("$dir/probe") 2>/dev/null || status=$?
    fi
    rm -rf "$dir"
    if [ "$status" -eq 42 ]; then
        echo runs
    else
        echo none
    fi
}

# Whether this run may change the system's package sources and binfmt registrations: asked once,
# at a terminal, with the changes it would make; known without asking in CI (CI=true) and with
# --allow-system-setup; refused otherwise.
system_setup_allowed() { # changes...
    local answer=""
    if [ -z "$setup_consent" ]; then
        if [ "${CI:-}" = true ] || [ "$allow_system_setup" = 1 ]; then
            setup_consent=yes
        elif [ -t 0 ]; then
            echo "./run: the 32-bit Windows programs' tests need these changes to this system:" >&2
            printf '  %s\n' "$@" >&2
            read -r -p "Make them? (y/N) " answer || answer=""
            case $answer in
            [yY]*) setup_consent=yes ;;
            *) setup_consent=no ;;
            esac
        else
            setup_consent=no
        fi
    fi
    [ "$setup_consent" = yes ]
}

# Takes back what a failed emulate_32bit_programs added, and says what failed and what it did.
take_back_emulation() { # step that failed, sources file written or "", mounted 0/1, registered 0/1
    local failed=$1 source=$2 mounted=$3 registered=$4 said=()
    if ((registered)); then
        if printf '%s' -1 | as_root tee "$setup_binfmt/qemu-i386" >/dev/null; then
            said+=("qemu-i386's registration withdrawn")
        else
            said+=("could not withdraw qemu-i386's registration (echo -1 >$setup_binfmt/qemu-i386)")
        fi
    fi
    if ((mounted)); then
        if as_root umount "$setup_binfmt"; then
            said+=("binfmt_misc unmounted")
        else
            said+=("could not unmount $setup_binfmt")
        fi
    fi
    if [ -n "$source" ]; then
        if as_root rm -f "$source"; then
            said+=("$source removed")
        else
            said+=("could not remove $source")
        fi
    fi
    local line="./run: setting up qemu's emulation of 32-bit programs failed: $failed" part
    for part in "${said[@]}"; do
        line+="; $part"
    done
    echo "$line" >&2
}

# qemu's emulation for 32-bit programs: qemu 10 from the release's backports where it is not
# installed (the backports suite from the same archive as the system's own Debian source),
# binfmt_misc mounted, qemu's entry registered, and then a 32-bit program run in the folder. Says
# in one line what it set up; on a failed step, takes back what it added and fails.
emulate_32bit_programs() { # folder to probe in
    local made=() source="" mounted=0 registered=0 codename uris
    if ! qemu_new_enough; then
        codename=$(release_codename)
        if [ -z "$codename" ]; then
            echo "./run: no VERSION_CODENAME in $setup_os_release to name the backports suite by" >&2
            return 1
        fi
        uris=$(awk '/^URIs:/ && !found { sub(/^URIs:[ \t]*/, ""); print; found = 1 }' \
            "$setup_apt_sources/debian.sources" 2>/dev/null || true)
        if [ -z "$uris" ]; then
            echo "./run: no Debian source in $setup_apt_sources/debian.sources to take the" \
                "backports suite from" >&2
            return 1
        fi
        if ! grep -rqs "$codename-backports" "$setup_apt_list" "$setup_apt_sources/"; then
            source=$setup_apt_sources/backports.sources
            if ! printf 'Types: deb\nURIs: %s\nSuites: %s-backports\nComponents: main\nSigned-By: %s\n' \
                "$uris" "$codename" /usr/share/keyrings/debian-archive-keyring.gpg |
                as_root tee "$source" >/dev/null; then
                take_back_emulation "writing $source" "$source" 0 0
                return 1
            fi
            made+=("$codename-backports")
        fi
        if ! as_root apt-get -o DPkg::Lock::Timeout=900 update -qq; then
            take_back_emulation "apt-get update (with $codename-backports)" "$source" 0 0
            return 1
        fi
        if ! as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 \
            install -y -qq --no-install-recommends -t "$codename-backports" qemu-user-static >/dev/null; then
            take_back_emulation "installing qemu-user-static from $codename-backports" "$source" 0 0
            return 1
        fi
        made+=("qemu-user-static $(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null)")
    fi
    if [ ! -e "$setup_binfmt/register" ]; then
        if ! as_root mount -t binfmt_misc binfmt_misc "$setup_binfmt"; then
            take_back_emulation "mounting binfmt_misc on $setup_binfmt" "$source" 0 0
            return 1
        fi
        mounted=1
        made+=("binfmt_misc mounted")
    fi
    if [ ! -e "$setup_binfmt/qemu-i386" ]; then
        if ! printf '%s' "$qemu_i386_entry" | as_root tee "$setup_binfmt/register" >/dev/null; then
            take_back_emulation "registering qemu-i386 in $setup_binfmt/register" "$source" "$mounted" 0
            return 1
        fi
        registered=1
        made+=("qemu-i386 registered with flag F")
    fi
    if [ "$(probe_32bit_programs "$1")" != runs ]; then
        take_back_emulation "a 32-bit program still does not run under it" "$source" "$mounted" "$registered"
        return 1
    fi
    if ((${#made[@]})); then
        echo "./run: 32-bit programs run under qemu's emulation: ${made[*]}"
    fi
}

# 32-bit Wine, from the i386 architecture's packages. Where this run added the architecture and
# the install fails, the architecture is taken back: its package lists, missing from a mirror,
# would make every later apt-get update fail.
install_32bit_wine() {
    local added=0
    if installed wine32:i386 && installed wine32-preloader:i386; then
        return 0
    fi
    echo "Installing: wine32:i386 wine32-preloader:i386"
    if ! i386_packages_added; then
        if ! as_root dpkg --add-architecture i386; then
            echo "./run: dpkg --add-architecture i386 failed" >&2
            return 1
        fi
        added=1
    fi
    if as_root apt-get -o DPkg::Lock::Timeout=900 update -qq &&
        as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
            --no-install-recommends wine32:i386 wine32-preloader:i386 >/dev/null; then
        return 0
    fi
    if ((added)); then
        if as_root dpkg --remove-architecture i386; then
            echo "./run: installing 32-bit Wine failed; the i386 architecture it added is removed" >&2
        else
            echo "./run: installing 32-bit Wine failed, and the i386 architecture it added could" \
                "not be removed (dpkg --remove-architecture i386)" >&2
        fi
    else
        echo "./run: installing 32-bit Wine failed" >&2
    fi
    return 1
}

# Whether 32-bit x86 programs run here, with 32-bit Wine installed: natively, or under qemu's
# emulation where the kernel runs none. Probes in a folder where programs may run (the build
# folder). Asks for consent once, for all the changes it would make; after a restart, which ends
# qemu's registration while wine32:i386 stays installed (wine then fails for 64-bit programs too),
# it registers qemu again with consent, and without it says how to. When 32-bit programs do not
# run, why_no_32bit says why.
provide_32bit_programs() { # folder, the command that --allow-system-setup follows
    local folder=$1 command=$2 probe changes=() stranded=0
    probe=$(probe_32bit_programs "$folder")
    if [ "$probe" = cannot-execute ]; then
        why_no_32bit="no program may run in $folder (is it on a file system mounted noexec?), so"
        why_no_32bit+=" whether 32-bit programs run here cannot be told"
        return 1
    fi
    if [ "$probe" = none ]; then
        installed wine32:i386 && stranded=1
        qemu_new_enough ||
            changes+=("a $(release_codename)-backports package source, and qemu-user-static from it")
        [ -e "$setup_binfmt/register" ] || changes+=("binfmt_misc mounted on $setup_binfmt")
        [ -e "$setup_binfmt/qemu-i386" ] ||
            changes+=("qemu registered for every 32-bit x86 program, until the next restart")
    fi
    i386_packages_added || changes+=("the i386 architecture added to dpkg, for wine32:i386")
    if ((${#changes[@]})) && ! system_setup_allowed "${changes[@]}"; then
        why_no_32bit="setting up 32-bit programs here changes this system's package sources or binfmt registrations,"
        why_no_32bit+=" which this run was not allowed to do ($command --allow-system-setup allows it)"
        if ((stranded)); then
            echo "./run: wine32:i386 is installed but no 32-bit program runs (qemu's registration" \
                "ends at each restart), so wine fails for 64-bit programs too: $command" \
                "--allow-system-setup registers qemu again, or apt-get remove wine32:i386" >&2
        fi
        return 1
    fi
    if [ "$probe" = none ]; then
        if ((stranded)); then
            echo "./run: wine32:i386 is installed but no 32-bit program runs (qemu's registration" \
                "ends at each restart): setting up qemu's emulation again"
        fi
        if ! emulate_32bit_programs "$folder"; then
            why_no_32bit="this machine's kernel runs no 32-bit x86 programs, and qemu's emulation"
            why_no_32bit+=" of them could not be set up"
            if ((stranded)); then
                echo "./run: wine32:i386 is installed, but no 32-bit program runs here;" \
                    "/usr/bin/wine then fails for 64-bit programs too. Remove it: apt-get remove wine32:i386" >&2
            fi
            return 1
        fi
    fi
    if ! install_32bit_wine; then
        why_no_32bit="32-bit Wine (wine32:i386) could not be installed"
        return 1
    fi
}
