#!/usr/bin/env bash
# Fuzzes the scene-file loader with libFuzzer (clang's -fsanitize=fuzzer,address,undefined),
# starting from the real scene files, for a set time. Every crash, hang or sanitizer report
# is kept in build/fuzz/run/findings/; copy each into tests/fixtures/fuzz/ so the scene-file
# tests replay it.
#   scripts/fuzz-scene-file.sh [SECONDS] [WORKERS]     default 60 s, 2 worker processes
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
workers=${2:-2}
case "$seconds$workers" in
    *[!0-9]*|"") echo "usage: scripts/fuzz-scene-file.sh [SECONDS] [WORKERS]" >&2; exit 2 ;;
esac

run=build/fuzz/run
mkdir -p "$run/corpus" "$run/findings"
if ! { cmake --preset fuzz && cmake --build --preset fuzz -j "$(nproc)" --target fuzz_scene_file; } >"$run/build.log" 2>&1; then
    tail -30 "$run/build.log" >&2
    exit 1
fi
cp content/scenes/*.json "$run/corpus/"
cp tests/fixtures/fuzz/*.json "$run/corpus/" 2>/dev/null || true

# Dictionary: JSON tokens, edge numbers, and every key and short name the real scenes use.
python3 - "$run/scene_file.dict" content/scenes/*.json <<'PY'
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

before=$(ls "$run/findings" | wc -l)
log=$run/last-run.log
# Fork mode keeps going after a finding, so one run reports everything it found in its time.
build/fuzz/fuzz_scene_file "$run/corpus" -dict="$run/scene_file.dict" -max_total_time="$seconds" \
    -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$run/findings/" -print_final_stats=1 >"$log" 2>&1 || true
after=$(ls "$run/findings" | wc -l)
tried=$(grep -Eo '^#[0-9]+' "$log" | tail -1 | tr -d '#')
echo "fuzz-scene-file: ${seconds} s, ${workers} workers, ${tried:-0} inputs tried, $((after - before)) new findings (log: $log)"
[ "$after" -eq "$before" ]
