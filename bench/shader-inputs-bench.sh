#!/usr/bin/env bash
# What setting the shader inputs costs: the frame rate of a shader that declares every input
# against the same shader with constants in their place, alternating in one run, on a virtual
# display. Prints each pair's ratio and their median; the goal is at least 0.99. Also prints the
# memory allocations per frame, which should be 0.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${PARVANE_BENCH_BUILD:-$top/build}
. "$top/tools/wine-env.sh"
wine_env_up "$build/wine-bench" 1280x720 inputs
rounds=${PARVANE_BENCH_ROUNDS:-15}
seconds=${PARVANE_BENCH_SECONDS:-1.5}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The same shader twice: once reading the inputs, once reading uniforms of other names, which
# the program does not know and never sets, so that the two do the same work on the GPU.
shader() {
  sed "s/\\bi\\([A-Z]\\)/$1\\1/g; s/\\bu_/$2/g" <<'GLSL'
uniform vec3 iResolution;
uniform float iTime;
uniform float iTimeDelta;
uniform int iFrame;
uniform vec4 iMouse;
uniform vec4 iDate;
uniform float iFrameRate;
uniform vec2 u_resolution;
uniform float u_time;
uniform vec2 u_mouse;
void main()
{
    vec2 uv = gl_FragCoord.xy / max(iResolution.xy, vec2(1.0)) + 0.001 * (iMouse.xy + u_mouse + u_resolution);
    gl_FragColor = vec4(uv, fract(iTime + iTimeDelta + u_time + float(iFrame) + iDate.w + iFrameRate), 1.0);
}
GLSL
}
shader i u_ >"$work/inputs.frag"
shader z z_ >"$work/constants.frag"

rate() {
  (cd "$work" && wine "$build/bench/FrameRateDemo.exe" "$seconds" "$1") </dev/null
}

ratios=()
for round in $(seq "$rounds"); do
  with=$(rate inputs.frag)
  without=$(rate constants.frag)
  ratio=$(awk -v a="${with%% *}" -v b="${without%% *}" 'BEGIN { printf "%.4f", a / b }')
  echo "round $round: with inputs $with; without $without; ratio $ratio"
  ratios+=("$ratio")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "shader inputs: frame-rate ratio, median of $rounds: $median (goal: at least 0.99)"
