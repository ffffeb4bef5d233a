# The real Orca beside the program, for end-to-end checks of what a blind player hears. Source it
# after lib.sh. Orca speaks into speech-dispatcher, which says nothing (its only voice runs `true`,
# with ALSA's null device behind it), and writes every utterance to its debug log as a line
# "SPEECH OUTPUT: '...'"; the checks read those lines. Orca's log is a file it opens itself, which
# Python buffers by blocks unless it is a terminal: Orca writes to the terminal of `script`, which
# copies each line to the log at once.
#   orca_start            speech-dispatcher and Orca, until Orca says that it is on
#   orca_key KEY...       real keys (xdotool) to the focused window; speech before them is no
#                         longer looked at
#   orca_note KEYS        for keys sent otherwise: names them in the kept speech
#   wait_heard PATTERN    until what Orca said since the last keys matches PATTERN
#   orca_heard PATTERN    whether it does now
#   times_heard PATTERN   how many times it does
#   orca_took_late        whether Orca took the last keys only after the window they open was up
#   orca_forgets          until Orca has let go of what it kept about the objects it presented
#   heard                 what Orca said since the last keys, its utterances on one line
#   lit TEXT              a PATTERN that matches TEXT as it is
#   language_of TEXT      the language Orca last spoke TEXT in, where it picks the voice by the
#                         language of what it reads (ORCA_SWITCHES set; Orca 51 on), else nothing
# A PATTERN is an extended regular expression, matched in any case against the utterances in
# one wording for every Orca from 43 to 51 (see heard_lines). A wait is a guard against a hang:
# it ends as soon as what it waits for is said, and fails after ORCA_GUARD seconds.
# With ORCA_SPEECH=FILE, the keys and what Orca said after each are kept in FILE; with
# ORCA_DEBUG_LOG=FILE, Orca's whole debug log.
# Source lib.sh first, then this, then call orca_session.
# shellcheck shell=bash disable=SC2034

ORCA_GUARD=60
ORCA_PID=
ORCA_SCRIPT=
SPEECHD_PID=
ORCA_LOG=
ORCA_FROM=0
ORCA_LOG_FROM=0
ORCA_KEPT=0
ORCA_SWITCHES=

# orca_session "$0" "$@": unless already inside one, runs the calling script again in a D-Bus
# session of its own whose services (the accessibility bus, dconf) and every program it starts
# see a home of their own, so that switching accessibility on, Orca and the window manager touch
# no real settings; returns the script's status.
orca_session() {
    [ -z "${ORCA_E2E_HOME:-}" ] || return 0
    local home status=0
    home=$(mktemp -d)
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state" "$home/run"
    chmod 700 "$home/run"
    env -u AT_SPI_BUS_ADDRESS -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u QT_ACCESSIBILITY \
        ORCA_E2E_HOME="$home" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
        XDG_STATE_HOME="$home/.local/state" XDG_RUNTIME_DIR="$home/run" \
        dbus-run-session -- bash "$@" || status=$?
    rm -rf "$home"
    exit "$status"
}

orca_cleanup() {
    local pid deadline=$((SECONDS + 5))
    keep_speech
    [ -z "${ORCA_DEBUG_LOG:-}" ] || [ -z "$ORCA_LOG" ] || cp "$ORCA_LOG" "$ORCA_DEBUG_LOG"
    for pid in $ORCA_PID $ORCA_SCRIPT $SPEECHD_PID; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $ORCA_SCRIPT $SPEECHD_PID; do
        wait "$pid" 2>/dev/null || true
    done
    # Orca is the child of script, not of this shell.
    while [ -n "$ORCA_PID" ] && kill -0 "$ORCA_PID" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.05
    done
    e2e_cleanup
}
trap orca_cleanup EXIT

# speechd_start: a speech-dispatcher that answers at once and makes no sound.
speechd_start() {
    local conf="$E2E_WORK/speechd" socket="$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock"
    mkdir -p "$conf/modules"
    cat >"$conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$conf"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "silent" "sd_generic" "silent.conf"
DefaultModule silent
EOF
    cat >"$conf/modules/silent.conf" <<EOF
GenericExecuteSynth "true"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "silent"
EOF
    # A voice for each language the program writes in, for an Orca that picks them.
    [ -z "$ORCA_SWITCHES" ] ||
        printf '%s\n' 'GenericLanguage "ru" "ru" "utf-8"' 'AddVoice "ru" "MALE1" "silent_ru"' \
            >>"$conf/modules/silent.conf"
    speech-dispatcher --run-single --timeout 0 --config-dir "$conf" \
        --communication-method unix_socket --socket-path "$socket" >"$conf/stdout.log" 2>&1 &
    SPEECHD_PID=$!
    wait_until "$ORCA_GUARD" "speech-dispatcher's socket" test -S "$socket"
}

# orca_start: Orca with a fresh profile of its own (no braille), speaking into speechd_start's
# server; returns once it has said that it is on and has finished starting.
orca_start() {
    # Where Orca can, it reads each control in the voice of its language (off by default).
    local speech=org.gnome.Orca.Speech:/org/gnome/orca/default/speech/
    if gsettings list-keys "$speech" 2>/dev/null | grep -x auto-language-switching-ui >/dev/null; then
        gsettings set "$speech" auto-language-switching-ui true
        ORCA_SWITCHES=1
    fi
    [ -n "$SPEECHD_PID" ] || speechd_start
    ORCA_LOG="$E2E_WORK/orca.log"
    ORCA_FROM=0
    ORCA_KEPT=0
    # Orca will not start beside another Orca of the same user (it asks pgrep), and --replace
    # would end that one: only the Orcas of this session count.
    mkdir -p "$E2E_WORK/orca-bin"
    cat >"$E2E_WORK/orca-bin/pgrep" <<'EOF'
#!/bin/sh
for pid in $(/usr/bin/pgrep "$@"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "ORCA_E2E_HOME=$ORCA_E2E_HOME" &&
        echo "$pid"
done
exit 0
EOF
    chmod +x "$E2E_WORK/orca-bin/pgrep"
    # script runs the command with SHELL, else the account's shell: nobody's refuses to run it.
    PATH="$E2E_WORK/orca-bin:$PATH" SHELL=/bin/bash script -qfec "orca --user-prefs $E2E_WORK/orca-prefs \
        --disable braille --disable braille-monitor --debug-file /dev/tty" "$ORCA_LOG" \
        </dev/null >/dev/null 2>&1 &
    ORCA_SCRIPT=$!
    local deadline=$((SECONDS + ORCA_GUARD))
    until orca_started; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$ORCA_SCRIPT" 2>/dev/null; then
            echo "--- the end of Orca's log:" >&2
            tail -n 20 "$ORCA_LOG" >&2
            fail "Orca did not start within $ORCA_GUARD s"
        fi
        sleep 0.05
    done
    ORCA_PID=$(pgrep -P "$ORCA_SCRIPT" | head -n 1)
}

# Orca has said that it is on and runs its event loop: until then it still looks at windows
# on its own, and one that goes away meanwhile ends it. (Orca 43 calls the loop the registry's.)
orca_started() {
    orca_heard "Screen reader on" &&
        grep -qE "ORCA: Starting (ATSPI registry|Atspi main event loop)" "$ORCA_LOG"
}

# all_spoken: every utterance so far, one a line, as Orca logged it.
all_spoken() {
    [ -n "$ORCA_LOG" ] || return 0
    # The utterance is quoted, then may come its voice settings: "{...}", "[{...}]", " voice=...".
    sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\([[{ ].*\)\{0,1\}\r\{0,1\}\$/\1/p" "$ORCA_LOG"
}

# spoken: the utterances since the last orca_key (or since Orca started), as Orca logged them.
spoken() {
    all_spoken | tail -n +$((ORCA_FROM + 1))
}

# in_one_wording: utterances, or a text to match, in the wording all Orcas share. Orca 51's log
# drops the space before , . : ) ] (it logs "Close :-(" as "Close:-("), and ends no utterance with
# a full stop; libatspi from 2.56 names the role "push button" "button".
in_one_wording() {
    sed -E -e 's/ +([],.:)])/\1/g' -e 's/\.$//' -e 's/(^|[^[:alnum:]])push button/\1button/g'
}

# heard_lines: the utterances since the last keys in that wording, one a line.
heard_lines() {
    spoken | in_one_wording
}

heard() {
    heard_lines | paste -sd ' ' -
}

# (grep reads all: one that stops early would make the pipeline fail.)
orca_heard() {
    heard | grep -iE -- "$1" >/dev/null
}

times_heard() {
    heard | grep -oiE -- "$1" | wc -l
}

language_of() {
    [ -n "$ORCA_SWITCHES" ] || return 0
    grep -F -- "SPEECH OUTPUT: '$1'{" "$ORCA_LOG" | tail -n 1 |
        sed -n "s/.*'lang': '\([a-z]*\)'.*/\1/p"
}

# lit TEXT: TEXT in that wording, its characters that mean something to a pattern escaped.
lit() {
    printf '%s\n' "$1" | in_one_wording | sed -E 's/[][\.*^$+?(){}|/]/\\&/g'
}

# orca_mark: what was said so far is not looked at again.
orca_mark() {
    ORCA_FROM=$(all_spoken | wc -l)
    ORCA_LOG_FROM=0
    [ -z "$ORCA_LOG" ] || ORCA_LOG_FROM=$(wc -l <"$ORCA_LOG")
}

# orca_logged TEXT: whether Orca's log has a line with TEXT since the last keys.
orca_logged() {
    tail -n +$((ORCA_LOG_FROM + 1)) "$ORCA_LOG" | grep -F -- "$1" >/dev/null
}

# Orca from 48 on takes keys from the X server beside the program. Busy, it may take one after the
# program has opened a window on it: it then says that window from what it holds at once (its
# focused control left unsaid, its labels maybe not yet showing) and moves to the focused control
# without a word.
orca_took_late() {
    orca_logged "INPUT EVENT MANAGER: Updating window and active window to"
}

# Orca 48 keeps what it worked out for an object for up to 2 s, and clears it all at once (and
# logs it): a window presented again before then is said from what was kept. (Other Orcas keep
# nothing so, and log nothing of it.)
orca_forgets() {
    grep -F "GENERATOR: Clearing cache." "$ORCA_LOG" >/dev/null || return 0
    local from deadline=$((SECONDS + ORCA_GUARD))
    from=$(wc -l <"$ORCA_LOG")
    until tail -n +$((from + 1)) "$ORCA_LOG" | grep -F "GENERATOR: Clearing cache." >/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "Orca kept what it had worked out for $ORCA_GUARD s"
        sleep 0.05
    done
}

orca_key() {
    orca_note "$*"
    orca_mark
    xdotool key "$@"
}

# orca_note KEYS: with ORCA_SPEECH set, what was said so far is kept, then the keys about to go.
orca_note() {
    keep_speech
    [ -z "${ORCA_SPEECH:-}" ] || echo "> $1" >>"$ORCA_SPEECH"
}

# keep_speech: with ORCA_SPEECH set, what Orca said since this was last called goes into it.
keep_speech() {
    [ -n "${ORCA_SPEECH:-}" ] && [ -n "$ORCA_LOG" ] || return 0
    local count
    count=$(all_spoken | wc -l)
    all_spoken | sed -n "$((ORCA_KEPT + 1)),${count}p" >>"$ORCA_SPEECH"
    ORCA_KEPT=$count
}

# wait_heard PATTERN
wait_heard() {
    local deadline=$((SECONDS + ORCA_GUARD))
    until orca_heard "$1"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "--- Orca said since the last keys:" >&2
            spoken >&2
            fail "waited $ORCA_GUARD s for Orca to say /$1/"
        fi
        sleep 0.05
    done
}
