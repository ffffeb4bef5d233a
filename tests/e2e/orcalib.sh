# The real Orca beside the program, for end-to-end checks of what a blind player hears. Source it
# after lib.sh. Orca speaks into speech-dispatcher, which says nothing (its only voice runs `true`,
# with ALSA's null device behind it), and writes every utterance to its debug log as a line
# "SPEECH OUTPUT: '...'"; the checks read those lines. Orca's log is a file it opens itself, which
# Python buffers by blocks unless it is a terminal: Orca writes to the terminal of `script`, which
# copies each line to the log at once.
#   orca_start                  speech-dispatcher and Orca, until Orca says that it is on
#   orca_key KEY...             real keys (xdotool) to the focused window; speech before them is
#                               no longer looked at
#   wait_spoken SECONDS PHRASE  until an utterance since the last keys holds PHRASE (in any case;
#                               -w after it: as a whole word)
#   spoken                      the utterances since the last keys, one a line
# Source lib.sh first, then this, then call orca_session.
# shellcheck shell=bash disable=SC2034

ORCA_PID=
ORCA_SCRIPT=
SPEECHD_PID=
ORCA_LOG=
ORCA_FROM=0

# orca_session "$0" "$@": unless already inside one, runs the calling script again in a D-Bus
# session of its own whose services (the accessibility bus, dconf) see a home of their own, so that
# switching accessibility on touches no real settings; returns the script's status.
orca_session() {
    [ -z "${ORCA_E2E_HOME:-}" ] || return 0
    local home status=0
    home=$(mktemp -d)
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    env -u AT_SPI_BUS_ADDRESS -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON -u QT_ACCESSIBILITY \
        ORCA_E2E_HOME="$home" HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$home/run" dbus-run-session -- bash "$@" || status=$?
    rm -rf "$home"
    exit "$status"
}

orca_cleanup() {
    local pid deadline=$((SECONDS + 5))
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
    speech-dispatcher --run-single --timeout 0 --config-dir "$conf" \
        --communication-method unix_socket --socket-path "$socket" >"$conf/stdout.log" 2>&1 &
    SPEECHD_PID=$!
    wait_until 10 "speech-dispatcher's socket" test -S "$socket"
}

# orca_start: Orca with a fresh profile of its own (no braille), speaking into speechd_start's
# server; returns once it has said that it is on and has finished starting.
orca_start() {
    [ -n "$SPEECHD_PID" ] || speechd_start
    ORCA_LOG="$E2E_WORK/orca.log"
    ORCA_FROM=0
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
    PATH="$E2E_WORK/orca-bin:$PATH" script -qfec "orca --user-prefs $E2E_WORK/orca-prefs \
        --disable braille --disable braille-monitor --debug-file /dev/tty" "$ORCA_LOG" \
        </dev/null >/dev/null 2>&1 &
    ORCA_SCRIPT=$!
    local deadline=$((SECONDS + 20))
    until orca_started; do
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$ORCA_SCRIPT" 2>/dev/null; then
            echo "--- the end of Orca's log:" >&2
            tail -n 20 "$ORCA_LOG" >&2
            fail "Orca did not start within 20 s"
        fi
        sleep 0.05
    done
    ORCA_PID=$(pgrep -P "$ORCA_SCRIPT" | head -n 1)
}

# Orca has said that it is on and runs its event loop: until then it still looks at windows
# on its own, and one that goes away meanwhile ends it.
orca_started() {
    orca_said "Screen reader on" && grep -q "ORCA: Starting ATSPI registry" "$ORCA_LOG"
}

# spoken: what Orca said since the last orca_key (or since it started), one utterance a line.
spoken() {
    [ -n "$ORCA_LOG" ] || return 0
    # The utterance is quoted, then may come its voice settings: "{...}", "[{...}]", " voice=...".
    sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\([[{ ].*\)\{0,1\}\r\{0,1\}\$/\1/p" \
        "$ORCA_LOG" | tail -n +$((ORCA_FROM + 1))
}

all_spoken() {
    local from=$ORCA_FROM
    ORCA_FROM=0
    spoken
    ORCA_FROM=$from
}

# orca_said PHRASE [-w]: an utterance since the last keys holds PHRASE, in any case (with -w as
# a whole word).
orca_said() {
    spoken | grep -qiF ${2:+"$2"} -- "$1"
}

# orca_mark: what was said so far is not looked at again.
orca_mark() {
    ORCA_FROM=$(all_spoken | wc -l)
}

orca_key() {
    orca_mark
    xdotool key "$@"
}

# wait_spoken SECONDS PHRASE [-w]: with -w, PHRASE is a whole word of an utterance.
wait_spoken() {
    local deadline=$((SECONDS + $1))
    until orca_said "$2" "${3:-}"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "--- Orca said since the last keys:" >&2
            spoken >&2
            fail "waited $1 s for Orca to say \"$2\""
        fi
        sleep 0.05
    done
}

# not_spoken SECONDS PHRASE: Orca does not say PHRASE within that time.
not_spoken() {
    local deadline=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$deadline" ]; do
        ! orca_said "$2" || fail "Orca said \"$2\": $(spoken | tr '\n' '|')"
        sleep 0.05
    done
}
