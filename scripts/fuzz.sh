#!/usr/bin/env bash
# Fuzzes every reader of bytes from outside with libFuzzer (clang's -fsanitize=fuzzer,address,
# undefined; the fuzz preset), each for SECONDS, side by side (at most 8 at once, fewer on a
# machine with fewer cores; FUZZ_JOBS=N to choose), each starting from the real content files
# it reads and the inputs that broke it before. Prints, per target, the inputs tried and the
# findings (crashes, hangs, memory blow-ups, sanitizer reports), kept in
# build/fuzz/run/NAME/findings/: copy each into tests/fuzz/regressions/NAME/, where CTest
# replays it on every run, and mend the reader.
#   scripts/fuzz.sh [SECONDS [TARGET...]]    default 60 s, every target; status 1 when any
#                                            target found anything
set -euo pipefail
cd "$(dirname "$0")/.."
all=(scene_file atlas pack_index page sound sound_manifest glyph_page settings)
usage() { echo "usage: scripts/fuzz.sh [SECONDS [TARGET...]]   targets: ${all[*]}" >&2; exit 2; }
seconds=${1:-60}
case "$seconds" in *[!0-9]*|"") usage ;; esac
shift $(($# > 0 ? 1 : 0))
targets=("${@:-${all[@]}}")
for t in "${targets[@]}"; do [[ " ${all[*]} " == *" $t "* ]] || usage; done
cores=$(nproc)
jobs=${FUZZ_JOBS:-$((cores < 8 ? cores : 8))}

run=build/fuzz/run
mkdir -p "$run"
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$jobs" $(printf -- '--target fuzz_%s ' "${targets[@]}"); } \
        >"$run/build.log" 2>&1; then
    tail -30 "$run/build.log" >&2
    exit 1
fi

# The real files each reader is given, as the corpus to start from.
seeds() {
    case "$1" in
        scene_file) ls content/scenes/*.json ;;
        atlas) ls content/atlases/*.json ;;
        pack_index) ls build/fuzz/packs/index.json ;;
        page) find build/fuzz/packs -name '*.page' -size -300k ;;
        sound) ls content/sounds/*.ogg tests/platform/fixtures/audio/*.ogg ;;
        sound_manifest) ls content/sounds/sounds.json ;;
        glyph_page) ls content/fonts/*.glyphs ;;
        settings) ls tests/fuzz/seeds/settings.txt ;;
    esac
    [ -d "tests/fuzz/regressions/$1" ] && find "tests/fuzz/regressions/$1" -type f
    return 0
}
max_len() {
    case "$1" in page) echo 300000 ;; glyph_page) echo 80000 ;; settings) echo 4096 ;; *) echo 65536 ;; esac
}

# JSON readers get a dictionary: its tokens, edge numbers and every key the real files use.
json_dict() {
    python3 - "$@" <<'PY'
import json, re, sys
words = {'{', '}', '[', ']', ':', ',', 'true', 'false', 'null', '1e400', '-1e400', '2147483647',
         '-2147483648', '4294967296', '1e38', '-1', '0.5'}
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            words.add('"%s"' % k)
            walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)
    elif isinstance(v, str) and re.fullmatch(r'[A-Za-z0-9_./ -]{1,24}', v):
        words.add('"%s"' % v)
for path in sys.argv[2:]:
    walk(json.load(open(path)))
with open(sys.argv[1], 'w') as out:
    for w in sorted(words):
        out.write('"%s"\n' % w.replace('\\', '\\\\').replace('"', '\\"'))
PY
}

fuzz_one() {
    local name=$1 dir=$run/$1
    mkdir -p "$dir/corpus" "$dir/findings"
    seeds "$name" | xargs -r cp -t "$dir/corpus/"
    local dict=()
    case "$name" in
        scene_file|atlas|pack_index|sound_manifest)
            json_dict "$dir/json.dict" $(seeds "$name" | grep '\.json$')
            dict=(-dict="$dir/json.dict") ;;
    esac
    ls "$dir/findings" >"$dir/before.txt"
    # Fork mode goes on after a finding, so one run reports everything it found in its time.
    "build/fuzz/fuzz_$name" "$dir/corpus" "${dict[@]}" -max_total_time="$seconds" -fork=1 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$name")" \
        -artifact_prefix="$dir/findings/" -print_final_stats=1 >"$dir/last-run.log" 2>&1 || true
}

running=0
for name in "${targets[@]}"; do
    fuzz_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-16s %8s %14s %9s\n' target seconds inputs findings
for name in "${targets[@]}"; do
    dir=$run/$name
    tried=$(grep -Eo '^#[0-9]+' "$dir/last-run.log" | tail -1 | tr -d '#')
    found=$(ls "$dir/findings" | grep -vxFf "$dir/before.txt" | wc -l || true)
    printf '%-16s %8s %14s %9s\n' "$name" "$seconds" "${tried:-0}" "$found"
    if [ "$found" -gt 0 ]; then
        status=1
        ls "$dir/findings" | grep -vxFf "$dir/before.txt" | sed "s|^|    $dir/findings/|"
    fi
done
echo "fuzz: logs in $run/NAME/last-run.log"
exit $status
