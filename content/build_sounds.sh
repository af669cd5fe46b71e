#!/usr/bin/env bash
# Builds the game's sounds into content/sounds/*.ogg and content/sounds/sounds.json.
#
#   bash content/build_sounds.sh
#
# Debian packages used: sox, festival with the festvox-us-slt-hts voice, vorbis-tools (oggenc),
# gawk. Everything is synthesised here (sox synth for tones and noise, festival's HTS voice for
# the spoken words), so the output is the same on every run.
set -euo pipefail

PACKAGES=(sox festival festvox-us-slt-hts vorbis-tools gawk)
need=()
for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
if ((${#need[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        apt-get update
        apt-get install -y "${need[@]}"
    else
        echo "build_sounds: missing packages; run: sudo apt-get update && sudo apt-get install -y ${need[*]}" >&2
        exit 1
    fi
fi

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OUT="$HERE/sounds"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$OUT"
SR=44100
export LC_ALL=C
# Repeatable noise and dither, so a rebuild gives the same files.
export SOX_OPTS="-R"

calc() { gawk "BEGIN { printf \"%.6f\", $1 }"; }
# MIDI note number -> Hz.
hz() { calc "440 * 2 ^ (($1 - 69) / 12)"; }

# Bell-like note: a sine with a soft octave and a touch of the fifth above it, fast attack,
# logarithmic (ringing) decay. args: out.wav midi seconds [delay]
bell() {
    local f; f=$(hz "$2")
    sox -n -r $SR -c 1 -b 16 "$1" synth "$3" sine "$f" sine "$(calc "$f * 2")" sine "$(calc "$f * 3")" \
        remix 1v0.7,2v0.22,3v0.06 fade l 0.004 "$3" "$(calc "$3 - 0.004")" pad "${4:-0}"
}
# Mellow mallet note (triangle under a sine): args out.wav midi seconds [delay]
mallet() {
    local f; f=$(hz "$2")
    sox -n -r $SR -c 1 -b 16 "$1" synth "$3" sine "$f" triangle "$f" sine "$(calc "$f * 4")" \
        remix 1v0.6,2v0.3,3v0.05 fade p 0.006 "$3" "$(calc "$3 - 0.006")" pad "${4:-0}"
}
# Plucked string: args out.wav midi seconds [delay]
pluck() {
    local f; f=$(hz "$2")
    sox -n -r $SR -c 1 -b 16 "$1" synth "$3" pluck "$f" fade l 0.002 "$3" "$(calc "$3 - 0.01")" pad "${4:-0}"
}
# Pop: a fast upward sine sweep with a quick ringing decay. args out.wav from_hz to_hz seconds [delay]
pop() {
    sox -n -r $SR -c 1 -b 16 "$1" synth "$4" sine "$2-$3" fade l 0.003 "$4" "$(calc "$4 - 0.004")" pad "${5:-0}"
}

# Mixes the given wavs (already padded to their start times) into one, softens the top end
# and normalises the peak. args: out.wav peak_db in.wav...
mixdown() {
    local out=$1 peak=$2; shift 2
    if (($# == 1)); then
        sox "$1" -r $SR -c 1 -b 16 "$TMP/mix.wav" lowpass 7000
    else
        sox -m "$@" -r $SR -c 1 -b 16 "$TMP/mix.wav" lowpass 7000
    fi
    sox "$TMP/mix.wav" "$out" gain -n "$peak"
}

encode() {  # args: name in.wav
    # A fixed stream serial number keeps the file the same from build to build.
    oggenc -Q -q 3 -s $((1000 + ${#CLIPS[@]})) -o "$OUT/$1.ogg" "$2"
    CLIPS+=("$1")
    SECONDS_OF["$1"]=$(soxi -D "$2")
}

declare -a CLIPS=()
declare -A SECONDS_OF=()
t() { echo "$TMP/$1.wav"; }

# ---------------------------------------------------------------- cheers and pops (random1..16)
# Each is a short phrase of notes; the notes are written "kind midi seconds delay".
phrase() {  # args: name peak_db "kind midi secs delay" ...
    local name=$1 peak=$2; shift 2
    local parts=() i=0
    for entry in "$@"; do
        read -r kind a b c d <<<"$entry"
        local w; w=$(t "${name}_$i")
        case $kind in
            bell) bell "$w" "$a" "$b" "$c" ;;
            mallet) mallet "$w" "$a" "$b" "$c" ;;
            pluck) pluck "$w" "$a" "$b" "$c" ;;
            pop) pop "$w" "$a" "$b" "$c" "$d" ;;
        esac
        parts+=("$w"); i=$((i + 1))
    done
    mixdown "$(t "$name")" "$peak" "${parts[@]}"
    encode "$name" "$(t "$name")"
}

phrase random1 -3 "bell 84 0.45 0" "bell 88 0.4 0.09"
phrase random2 -3 "pop 380 1150 0.2 0"
phrase random3 -3 "mallet 72 0.3 0" "mallet 76 0.3 0.07" "mallet 79 0.3 0.14" "bell 84 0.42 0.21"
phrase random4 -3 "mallet 79 0.12 0" "mallet 72 0.62 0.12" "mallet 76 0.62 0.12" "mallet 79 0.62 0.12" \
    "bell 84 0.6 0.12"
phrase random5 -3 "bell 84 0.25 0" "bell 86 0.25 0.05" "bell 88 0.25 0.1" "bell 91 0.25 0.15" \
    "bell 93 0.3 0.2" "bell 96 0.38 0.25"
phrase random6 -3 "pop 420 1000 0.13 0" "pop 520 1300 0.15 0.12"
phrase random7 -3 "bell 81 0.6 0"
phrase random8 -3 "mallet 77 0.28 0" "mallet 81 0.28 0.08" "bell 84 0.36 0.16"
phrase random9 -3 "pluck 79 0.3 0" "pluck 83 0.3 0.08" "pluck 86 0.38 0.16"
phrase random10 -3 "pop 600 1500 0.32 0" "bell 91 0.3 0.12"
phrase random11 -3 "mallet 72 0.25 0" "mallet 79 0.25 0.09" "mallet 84 0.3 0.18"
phrase random12 -3 "pop 300 760 0.12 0" "pop 360 900 0.12 0.1" "pop 440 1100 0.14 0.2"
phrase random13 -3 "bell 76 0.7 0" "bell 80 0.7 0.03" "bell 83 0.7 0.06"
phrase random14 -3 "mallet 74 0.25 0" "mallet 78 0.25 0.08" "mallet 81 0.25 0.16" "bell 86 0.34 0.24"
phrase random15 -3 "mallet 81 0.12 0" "mallet 74 0.66 0.13" "mallet 78 0.66 0.13" "mallet 81 0.66 0.13" \
    "bell 86 0.64 0.13"
phrase random16 -3 "pop 400 1200 0.14 0" "bell 88 0.3 0.1" "bell 93 0.3 0.16"

# ---------------------------------------------------------------- button clicks (btn1..6)
# A wooden "tok": a low sine body, a short inharmonic overtone and a tiny filtered noise tick.
click() {  # args: name body_hz seconds
    local name=$1 f=$2 d=$3
    sox -n -r $SR -c 1 -b 16 "$(t "${name}_b")" synth "$d" sine "$f" sine "$(calc "$f * 2.76")" \
        remix 1v0.8,2v0.25 fade l 0.001 "$d" "$(calc "$d - 0.002")"
    sox -n -r $SR -c 1 -b 16 "$(t "${name}_n")" synth 0.012 pinknoise fade l 0.0005 0.012 0.011 \
        bandpass 2200 1.2 vol 0.5 pad 0 "$(calc "$d - 0.012")"
    mixdown "$(t "$name")" -4 "$(t "${name}_b")" "$(t "${name}_n")"
    encode "$name" "$(t "$name")"
}
click btn1 620 0.09
click btn2 760 0.08
click btn3 900 0.07
click btn4 540 0.12
click btn5 1040 0.06
click btn6 820 0.1

# ---------------------------------------------------------------- pop and whoosh
phrase pop -3 "pop 260 980 0.15 0"

# Whoosh: band-limited noise swelling in and out, with a faint rising tone under it.
sox -n -r $SR -c 1 -b 16 "$(t whoosh_n)" synth 0.4 pinknoise bandpass 900 0.9 lowpass 3000 fade h 0.2 0.4 0.2
sox -n -r $SR -c 1 -b 16 "$(t whoosh_t)" synth 0.4 sine 220-520 fade h 0.18 0.4 0.22 vol 0.15
mixdown "$(t whoosh)" -3 "$(t whoosh_n)" "$(t whoosh_t)"
encode whoosh "$(t whoosh)"

# ---------------------------------------------------------------- end_scene fanfare
phrase end_scene -3 "mallet 67 0.16 0" "mallet 72 0.16 0.14" "mallet 76 0.16 0.28" "mallet 79 0.3 0.42" \
    "mallet 76 0.16 0.72" "mallet 79 0.9 0.86" "mallet 84 1.0 0.86" "mallet 88 1.0 0.86" "bell 91 0.9 0.86" \
    "mallet 48 1.0 0.86" "mallet 60 1.0 0.86"

# ---------------------------------------------------------------- train: whistle, then chuffs
sox -n -r $SR -c 1 -b 16 "$(t whistle)" synth 0.7 sine 740 sine 880 sine 1110 remix 1v0.4,2v0.4,3v0.25 \
    tremolo 6 20 fade h 0.06 0.7 0.25
chuffs=()
for i in $(seq 0 8); do
    w=$(t "chuff_$i")
    delay=$(calc "0.55 + $i * 0.25")
    vol=$(calc "0.55 + 0.45 * ($i % 2 == 0)")
    sox -n -r $SR -c 1 -b 16 "$w" synth 0.2 brownnoise synth 0.2 pinknoise mix lowpass 1400 highpass 120 \
        fade p 0.02 0.2 0.16 vol "$vol" pad "$delay"
    chuffs+=("$w")
done
sox -n -r $SR -c 1 -b 16 "$(t train_tail)" trim 0 2.8
mixdown "$(t train)" -3 "$(t whistle)" "${chuffs[@]}" "$(t train_tail)"
encode train "$(t train)"

# ---------------------------------------------------------------- bg_sound: a gentle loop
# 8 bars of 4/4 at 100 bpm (19.2 s): C - Am - F - G twice, a music-box melody over soft
# chords and bass. Rendered twice and the second pass kept, so the reverb tail of the end
# is already in the start and the loop has no seam.
BEAT=0.6
MELODY=(
    "76 1" "79 1" "81 1" "79 1"     "76 1" "72 1" "74 2"
    "72 1" "74 1" "76 1" "79 1"     "81 2" "79 2"
    "76 1" "79 1" "84 1" "81 1"     "79 1" "76 1" "74 2"
    "72 1" "76 1" "74 1" "71 1"     "72 3" "0 1"
)
CHORDS=("48 52 55" "45 48 52" "41 45 48" "43 47 50" "48 52 55" "45 48 52" "41 45 48" "43 47 50")
render_line() {  # args: out.wav kind "midi beats"... (midi 0 = rest)
    local out=$1 kind=$2; shift 2
    local files=() i=0
    for entry in "$@"; do
        read -r m b <<<"$entry"
        local w="$TMP/line_${kind}_$i.wav" d; d=$(calc "$b * $BEAT")
        if [[ $m == 0 ]]; then
            sox -n -r $SR -c 1 -b 16 "$w" trim 0 "$d"
        elif [[ $kind == melody ]]; then
            mallet "$w" "$m" "$d"
        else
            local f; f=$(hz "$m")
            sox -n -r $SR -c 1 -b 16 "$w" synth "$d" sine "$f" fade h 0.02 "$d" "$(calc "$d * 0.6")"
        fi
        files+=("$w"); i=$((i + 1))
    done
    sox "${files[@]}" "$out"
}
render_line "$TMP/melody.wav" melody "${MELODY[@]}"
bass=()
pad_notes=()
for c in "${CHORDS[@]}"; do
    read -r r third fifth <<<"$c"
    bass+=("$((r - 12)) 2" "$((r - 5)) 2")
done
render_line "$TMP/bass.wav" bass "${bass[@]}"
for n in 0 1 2; do
    notes=()
    for c in "${CHORDS[@]}"; do
        read -r -a ch <<<"$c"
        notes+=("$((ch[n] + 12)) 4")
    done
    render_line "$TMP/chord$n.wav" "chord$n" "${notes[@]}"
done
# Volumes add up to less than 1 so the mix never clips before the final normalisation.
sox -m -v 0.5 "$TMP/melody.wav" -v 0.26 "$TMP/bass.wav" -v 0.07 "$TMP/chord0.wav" -v 0.07 "$TMP/chord1.wav" \
    -v 0.07 "$TMP/chord2.wav" "$TMP/loop1.wav"
LOOP=$(calc "32 * $BEAT")
sox "$TMP/loop1.wav" "$TMP/loop1.wav" "$TMP/loop_twice.wav" gain -6 lowpass 5000 reverb 35 50 60
sox "$TMP/loop_twice.wav" "$TMP/loop2.wav" trim "$LOOP" "$LOOP"
sox "$TMP/loop2.wav" -r $SR -c 1 -b 16 "$(t bg_sound)" gain -n -14
encode bg_sound "$(t bg_sound)"

# ---------------------------------------------------------------- voices
# A natural female voice (festival's statistical HTS voice, not a formant synthesiser),
# slowed a little and lifted by a semitone for a young ear, warmed in the low end, evened out
# so every word carries, with a small room. The voice on its own is flat for a child (its
# pitch moves 2 to 4 semitones across "Yay!"): each clip gets an exclamation's tune, a rise of
# 5 semitones through its first quarter and a fall of 9 from there, so the pitch moves about
# 6 semitones or more across a word (content/tools/pitch_span.py measures it).
# The praise words and the colour of a placement start 0.25 s into their clip: a placement
# plays a cheer and a word together, and the word then lands after the cheer's bright attack
# instead of under it.
RISE=500 FALL=-900  # cents
say() {  # args: name lead_in_seconds text
    local raw="$TMP/$1_raw.wav" cut="$TMP/$1_cut.wav"
    echo "$3" | text2wave -eval '(voice_cmu_us_slt_arctic_hts)' -o "$raw"
    sox "$raw" -r 22050 -c 1 -b 16 "$cut" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse tempo -s 0.85
    # bend: each (start, cents, length) counts from the end of the bend before it: the rise
    # from 3 % to 25 % of the word, the fall from 28 % to 73 %, so even a short vowel between
    # two stops ("Black!") gets both.
    local d; d=$(soxi -D "$cut")
    sox "$cut" "$TMP/$1_v.wav" \
        bend -f 50 -o 32 "$(calc "$d * 0.03")",$RISE,"$(calc "$d * 0.22")" "$(calc "$d * 0.03")",$FALL,"$(calc "$d * 0.45")" \
        pitch 100 bass +4 150 treble -2 \
        compand 0.01,0.2 -60,-60,-30,-18,0,-6 -4 -60 0.02 reverb 15 50 40 pad "$2" 0.12
    sox "$TMP/$1_v.wav" "$(t "$1")" gain -n -1
    encode "$1" "$(t "$1")"
}
say voice1 0.25 "Yay!"
say voice2 0.25 "Well done!"
say voice3 0.25 "Super!"
say voice4 0.25 "Great!"
say voice5 0.25 "Wow!"
say voice6 0.25 "Hooray!"
say voice7 0.25 "You did it!"
say letsplay 0.02 "Let's play!"

# ---------------------------------------------------------------- try_again
# A wrong drop: two soft low notes falling a fourth, gentle and quiet, never a buzzer.
phrase try_again -9 "mallet 67 0.18 0" "mallet 62 0.32 0.14"

# ---------------------------------------------------------------- toot
# A train tapped in the depot: two short blasts of the toy whistle (the train clip's chord).
for i in 0 1; do
    sox -n -r $SR -c 1 -b 16 "$(t "toot_$i")" synth 0.2 sine 740 sine 880 sine 1110 remix 1v0.4,2v0.4,3v0.25 \
        tremolo 7 15 fade h 0.03 0.2 0.08 pad "$(calc "$i * 0.26")"
done
mixdown "$(t toot)" -4 "$(t toot_0)" "$(t toot_1)"
encode toot "$(t toot)"

# ---------------------------------------------------------------- not_now
# A tap on something that cannot act yet: two soft low taps a tone apart, quieter still and
# shorter than try_again, so it says "not now" without any sting.
phrase not_now -12 "mallet 62 0.12 0" "mallet 60 0.18 0.13"

# ---------------------------------------------------------------- naming words
# What the voice names, each clip called after what it says: the four colours (a placement
# says the part's colour first, so they start after the cheer's attack too), every kind of
# part the levels place, and the finale's two halves ("A red train!" "And a yellow wagon!").
for colour in red yellow green black; do
    say "say_$colour" 0.25 "${colour^}!"
done
PART_WORDS=(wheel door roof window bumper lamp ladder bench flag nut bolt box barrel present base wagon cab
    boiler face step coach dome chimney hook)
for word in "${PART_WORDS[@]}"; do
    say "say_$word" 0.02 "${word^}!"
done
say say_coal_car 0.02 "Coal car!"
for colour in red yellow green black; do
    say "say_a_${colour}_train" 0.3 "A $colour train!"
    say "say_and_a_${colour}_wagon" 0.02 "And a $colour wagon!"
done

# ---------------------------------------------------------------- sounds.json
{
    echo "{"
    echo '  "clips": {'
    n=${#CLIPS[@]}
    for i in "${!CLIPS[@]}"; do
        c=${CLIPS[$i]}
        sep=","; ((i == n - 1)) && sep=""
        printf '    "%s": {"file": "%s.ogg", "seconds": %.3f}%s\n' "$c" "$c" "${SECONDS_OF[$c]}" "$sep"
    done
    echo "  }"
    echo "}"
} >"$OUT/sounds.json"
echo "build_sounds: ${#CLIPS[@]} clips in $OUT"
